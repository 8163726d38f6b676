#pragma once
// First pinyin letters of Chinese text, by the GB2312 position of each character.
#include <QString>

namespace zvox {

// Level-one GB2312 characters become their initial in upper case, single-byte
// characters stay, other double-byte characters are dropped.
QString GetFirstPinyin(const QString& text);

}  // namespace zvox
