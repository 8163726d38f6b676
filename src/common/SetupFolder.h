#pragma once
// The settings folder, the small INI routines every part uses, the per-task
// layout file names, and the member that answers the setup layout file name.
#include <QString>
#include <memory>

#include "common/TypesUnit.h"
#include "platform/com/Variant.h"

namespace zvo::ini { class IniFile; }

namespace zvox {

using zvo::com::Variant;

// A string value under the local machine's root; empty when the key or value
// is missing. The registry layer knows only the local machine.
QString RegistryString(const QString& keyPath, const QString& valueName);

// The settings base: the registry's ProgramFilesDir, without trailing separators.
QString SetupBaseDir();

// The folder a settings root names, not created: without a root the base,
// "Quillmarsh", the product folder and the sub-folder when given; with one the
// root itself (the sub-folder is ignored). A relative root lies under the base;
// an absolute one ("/...", "\...", or a drive such as "D:\..." read from "/")
// must lie in the base too, and neither may lead out of it through a link.
// Empty when the root is refused.
QString SetupFolderPath(const QString& root, const QString& subFolder = {});
bool SetupRootAllowed(const QString& root);

// SetupFolderPath with every level created; empty when it cannot be made.
QString GetSetupRootDir(const QString& root, const QString& subFolder = {});

// The consent store: always in the default settings folder, so a page cannot
// choose where its own permissions are read from. Empty when no folder.
QString FileAccessSetupsFileName();

// An INI object for the name, or none when the name is blank.
std::shared_ptr<zvo::ini::IniFile> OpenIniFile(const QString& fileName);
// Empty unless the object exists and fileName exists on disk.
QString ReadIniString(const zvo::ini::IniFile* ini, const QString& fileName, const QString& section,
                      const QString& key);
// Writes when the object exists; true when written.
bool WriteIniString(zvo::ini::IniFile* ini, const QString& section, const QString& key, const QString& value);
// ReadIniString on the task's open layout file.
QString ReadTaskIniString(const QString& section, const QString& key, const TprnSetup& setup);
// True when no such file exists afterwards.
bool DeleteFileIfExists(const QString& fileName);

// CustmSetup.ini in the root's settings folder: writes (and answers empty) or
// reads. Without a folder nothing is read or written.
QString CustmSetupValue(bool write, const QString& root, const QString& section, const QString& key,
                        const QString& value);

// A task name as one safe file-name part: ASCII letters and digits, CJK,
// blank, "-", "_" and "." stay; every other character becomes its UTF-8 bytes
// as "%XX"; a name of dots only is encoded whole.
QString SafeFileNamePart(const QString& name);

// The folder, "/PrintDesigns_" (design) or "/PrintSetups_", the trimmed and
// made-safe task name and ".ini"; empty for a blank name or without a folder.
QString GetPrintIniFileName(bool design, const QString& root, const QString& taskName);

// GET_PRINT_INIFFNAME: the setup layout file name for the record's root.
Variant GET_PRINT_INIFFNAME_Value(TZvoRec& rec, const Variant& taskName);

}  // namespace zvox
