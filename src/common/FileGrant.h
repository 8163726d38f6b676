#pragma once
// What a page's access to a local file is keyed and checked by: the file's
// canonical path, names that cannot be a grant key, and the consent store.
#include <QString>

namespace zvox {

// Control characters (NUL, line breaks, tabs ...) have no place in a file name:
// a question would not show the name the kernel gets.
bool HasControlCharacters(const QString& name);

// The name as a person must read it: control and direction characters escaped,
// so a question shows every character the file name holds, in order.
QString VisibleName(const QString& name);

// Where a file goes: its folder as the kernel resolves it (links followed) and
// the name. Empty when the folder does not exist.
QString CanonicalTarget(const QString& name);

// The file's canonical absolute path: an existing file with every link resolved,
// else CanonicalTarget. Relative names are read from the current folder. Empty
// for an empty name or when no folder holds it.
QString GrantKey(const QString& name);

// A key that the consent store can hold as it stands: no control character,
// "=", "[" or "]" (each would make the store read another key or section).
bool GrantKeyAllowed(const QString& key);

// True when the file is the consent store: the store's base name in any case,
// the same file (device and inode, also through links), or the store's path.
bool IsConsentStore(const QString& key, const QString& storeFileName);

}  // namespace zvox
