// The settings folder, the INI routines, the layout file names and GET_PRINT_INIFFNAME.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "platform/ini/IniFile.h"
#include "support/SettingsEnv.h"
#include "common/SetupFolder.h"

using namespace zvox;

namespace {

// Checks that a settings root resolves to a folder below the settings base, and that the INI files
// and print layout names built on it follow the same rule. The fixture adds nothing to
// SettingsEnv, which supplies base, home, out and defaultFolder(). The tests resolve a root first
// and then look at the disk, since a refused root must both answer an empty string and leave no
// folder behind. The tables write the folders as markers, replaced by the real paths in each loop.
class SetupFolder : public SettingsEnv {};

// The assertion returns from this helper only, so a failed open is reported while the calling test
// goes on. The file closes when f leaves scope, so the bytes are written out before the caller
// looks.
void writeFile(const QString& name, const QByteArray& bytes) {
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

TEST_F(SetupFolder, DefaultFolderIsMadeLevelByLevel) {
  // This has to come before the first call, which makes the folder as a side effect.
  EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/Quillmarsh")));
  EXPECT_EQ(GetSetupRootDir(QString()), defaultFolder());
  EXPECT_TRUE(QFileInfo(defaultFolder()).isDir());
  // A root of blanks counts as no root, so the default folder is used, and the second argument is
  // then added as one more level.
  EXPECT_EQ(GetSetupRootDir(QStringLiteral("   "), QStringLiteral("tempdata")), defaultFolder() + QStringLiteral("/tempdata"));
  EXPECT_TRUE(QFileInfo(defaultFolder() + QStringLiteral("/tempdata")).isDir());
}

TEST_F(SetupFolder, BaseIsMadeWhenMissingAndTrailingSeparatorsDropped) {
  const QString deeper = base + QStringLiteral("/not/yet");
  // Neither "not" nor "yet" exists below base. The two slashes at the end must go, because further
  // names are made by adding "/Quillmarsh" and the like to the answer.
  qputenv("ZELVO_PROGRAM_FILES", (deeper + QStringLiteral("//")).toLocal8Bit());
  EXPECT_EQ(SetupBaseDir(), deeper);
  EXPECT_EQ(GetSetupRootDir(QString()), deeper + QStringLiteral("/Quillmarsh/Zelvo"));
  EXPECT_TRUE(QFileInfo(deeper + QStringLiteral("/Quillmarsh/Zelvo")).isDir());
}

TEST_F(SetupFolder, RootsTable) {
  // "@base", "@home" and "@out" stand for the folders; an empty expectation is a refused root.
  const struct {
    QString root, expected;
  } cases[] = {
      {"reports/x", "@base/reports/x"},
      {"reports\\x", "@base/reports/x"},
      {"  reports//x\\\\ ", "@base/reports/x"},
      {"a/./b/../c", "@base/a/c"},
      {".", "@base"},
      {"../outside", ""},
      {"a/../../outside", ""},
      {"@home/printing", ""},  // the home folder is not the settings base
      {"@home", ""},
      {"@home/../elsewhere", ""},
      {"@base/r", "@base/r"},
      {"@home2", ""},  // a sibling whose name starts like home
      {"@out/zelvo", ""},
      {"/", ""},
      {"\\", ""},
      {"D:@out\\print", ""},
      {"E:\\", ""},
      {"C:@home\\win", ""},
      {"C:@base\\win", "@base/win"},
      {"linked", ""},             // a link inside the base that leads out of it
      {"linked/deeper", ""},
      {"@base/linked/deeper", ""},
      {"inside/deeper", "@base/inside/deeper"},  // a link that stays inside
  };
  // Both link targets are made before the links, so a refusal comes from where a link leads and
  // not from a target that is missing.
  ASSERT_TRUE(QDir().mkpath(out + QStringLiteral("/target")));
  ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/real")));
  ASSERT_TRUE(QFile::link(out + QStringLiteral("/target"), base + QStringLiteral("/linked")));
  ASSERT_TRUE(QFile::link(base + QStringLiteral("/real"), base + QStringLiteral("/inside")));
  for (const auto& c : cases) {
    QString root = c.root, expected = c.expected;
    // The drive forms go before the plain markers. "C:@base\win" becomes "C:", the base with
    // backslashes and "\win"; had @base been replaced first, "C:@base" would no longer be found
    // and the path would keep its forward slashes.
    root.replace(QStringLiteral("C:@base"), QStringLiteral("C:") + QString(base).replace(u'/', u'\\'));
    root.replace(QStringLiteral("C:@home"), QStringLiteral("C:") + QString(home).replace(u'/', u'\\'));
    root.replace(QStringLiteral("D:@out"), QStringLiteral("D:") + QString(out).replace(u'/', u'\\'));
    for (QString* s : {&root, &expected}) {
      // Plain replacement turns "@home2" into the home path with a 2 behind it, which gives the
      // sibling row its name.
      s->replace(QStringLiteral("@home"), home);
      s->replace(QStringLiteral("@base"), base);
      s->replace(QStringLiteral("@out"), out);
    }
    // The three functions must agree on every row: the resolved path, a yes exactly when that path
    // is not empty, and the same path from the call that makes the folder. "a/./b/../c" gives
    // base/a/c, because the single dot is dropped and the double dot takes b back.
    EXPECT_EQ(SetupFolderPath(root), expected) << c.root.toStdString();
    EXPECT_EQ(SetupRootAllowed(root), !expected.isEmpty()) << c.root.toStdString();
    EXPECT_EQ(GetSetupRootDir(root), expected) << c.root.toStdString();
    if (!expected.isEmpty()) {
      EXPECT_TRUE(QFileInfo(expected).isDir()) << c.root.toStdString();
    }
  }
  // Checked after the whole table, so a folder left behind by any refused row is noticed. The last
  // check looks beside base, where "../outside" and "a/../../outside" would lead.
  EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/zelvo")));
  EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/target/deeper"))) << "no folder made through the link";
  EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/printing")));
  EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("2")));
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(base).path() + QStringLiteral("/outside")));
}

TEST_F(SetupFolder, RootIgnoresTheSubFolder) {
  // With a root given, the second argument has no effect: the answer is base/r, and no tempdata is
  // made below it.
  EXPECT_EQ(GetSetupRootDir(QStringLiteral("r"), QStringLiteral("tempdata")), base + QStringLiteral("/r"));
  EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/r/tempdata")));
}

TEST_F(SetupFolder, AnUnsetHomeOpensNothing) {
  // Every absolute path lies below "/", so a home of "/" must not open the whole disk: out/r stays
  // refused while base/r still resolves.
  qputenv("HOME", "/");
  EXPECT_EQ(SetupFolderPath(out + QStringLiteral("/r")), QString());
  EXPECT_EQ(SetupFolderPath(base + QStringLiteral("/r")), base + QStringLiteral("/r"));
}

TEST_F(SetupFolder, FolderThatCannotBeMadeGivesEmpty) {
  // A plain file takes the name of the first folder level, so nothing can be made below it. The
  // failure has to travel as an empty string through every function that builds on the folder.
  writeFile(base + QStringLiteral("/Quillmarsh"), "a file where the folder goes");
  EXPECT_EQ(GetSetupRootDir(QString()), QString());
  EXPECT_EQ(GetPrintIniFileName(false, QString(), QStringLiteral("T")), QString());
  EXPECT_EQ(FileAccessSetupsFileName(), QString());
  EXPECT_EQ(CustmSetupValue(true, QString(), QStringLiteral("SetupInterface"), QStringLiteral("K"), QStringLiteral("1")),
            QString());
  EXPECT_EQ(CustmSetupValue(false, QString(), QStringLiteral("SetupInterface"), QStringLiteral("K"), QString()), QString());
  // An empty folder joined to "/CustmSetup.ini" would name a file in the root of the disk, so the
  // write has to stop before it uses such a name.
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/CustmSetup.ini")));
}

TEST_F(SetupFolder, ConsentStoreStaysInTheDefaultFolder) {
  // The function takes no root, so a caller's root cannot move this file.
  EXPECT_EQ(FileAccessSetupsFileName(), defaultFolder() + QStringLiteral("/FileAccessSetups.ini"));
}

// Characters that are not kept are written as the percent form of their UTF-8 bytes: é is C3 A9
// and gives %C3%A9. Ideographs, kana and hangul stay, while full-width brackets do not. A name
// made of dots alone has each dot encoded, because "." and ".." mean folders; ".hidden" keeps its
// dot.
TEST(SafeFileNamePart, Table) {
  const struct {
    QString name, expected;
  } cases[] = {
      {"Invoice 2024-01_a.b", "Invoice 2024-01_a.b"},
      {"打印任务", "打印任务"},
      {"かなカナ한글", "かなカナ한글"},
      {"a/b", "a%2Fb"},
      {"..\\x", "..%5Cx"},
      {".", "%2E"},
      {"..", "%2E%2E"},
      {"...", "%2E%2E%2E"},
      {".hidden", ".hidden"},
      {"a%b", "a%25b"},
      {"é", "%C3%A9"},
      {"a:b*?", "a%3Ab%2A%3F"},
      {"tab\there", "tab%09here"},
      {"（一）", "%EF%BC%88一%EF%BC%89"},
      {QString::fromUtf8("\xF0\x9F\x98\x80"), "%F0%9F%98%80"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SafeFileNamePart(c.name), c.expected) << c.name.toStdString();
  // Different names stay different ("%" itself is encoded).
  EXPECT_NE(SafeFileNamePart(QStringLiteral("a/b")), SafeFileNamePart(QStringLiteral("a%2Fb")));
}

TEST_F(SetupFolder, PrintIniFileNames) {
  const QString folder = defaultFolder();
  const struct {
    bool design;
    // The task is trimmed before use, and a blank one gives no name at all instead of a bare
    // "PrintSetups_.ini".
    QString root, task, expected;
  } cases[] = {
      {false, "", "  Task1 ", "@def/PrintSetups_Task1.ini"},
      {true, "", "Task1", "@def/PrintDesigns_Task1.ini"},
      {false, "", "", ""},
      {false, "", "   ", ""},
      {false, "reports", "T", "@base/reports/PrintSetups_T.ini"},
      {true, "@home/z", "T", ""},  // the home folder is no settings root
      {true, "@base/z", "T", "@base/z/PrintDesigns_T.ini"},
      {false, "@out", "T", ""},
      {false, "", "../../evil", "@def/PrintSetups_..%2F..%2Fevil.ini"},
      {false, "", "..", "@def/PrintSetups_%2E%2E.ini"},
  };
  for (const auto& c : cases) {
    QString root = c.root, expected = c.expected;
    for (QString* s : {&root, &expected}) {
      s->replace(QStringLiteral("@def"), folder);
      s->replace(QStringLiteral("@home"), home);
      s->replace(QStringLiteral("@base"), base);
      s->replace(QStringLiteral("@out"), out);
    }
    // With its slashes encoded, "../../evil" is a single file name, so the file stays in the
    // default folder.
    const QString name = GetPrintIniFileName(c.design, root, c.task);
    EXPECT_EQ(name, expected) << c.task.toStdString();
    if (!name.isEmpty()) {
      // The folder of an answered name must exist already, so a caller can write the file without
      // making it.
      EXPECT_TRUE(QFileInfo(QFileInfo(name).path()).isDir());
    }
  }
}

TEST_F(SetupFolder, MemberAnswersTheSetupFileName) {
  TZvoRec rec(nullptr);
  const QString folder = defaultFolder();
  const struct {
    // Unset, null and blank arguments all mean no task. A number is used through its text, so 12
    // gives PrintSetups_12.ini.
    Variant arg;
    QString root, expected;
  } cases[] = {
      {Variant(), "", ""},
      {Variant::null(), "", ""},
      {Variant(QStringLiteral("  ")), "", ""},
      {Variant(QStringLiteral(" 名单 ")), "", "@def/PrintSetups_名单.ini"},
      {Variant::fromInteger(zvo::com::VarType::I4, 12), "", "@def/PrintSetups_12.ini"},
      {Variant(QStringLiteral("T")), "sub", "@base/sub/PrintSetups_T.ini"},
      {Variant(QStringLiteral("T")), "@out", ""},
  };
  for (const auto& c : cases) {
    // The root comes from the record and not from an argument, so each row sets it before the
    // call.
    rec.strLogoRootDir = QString(c.root).replace(QStringLiteral("@out"), out);
    QString expected = c.expected;
    expected.replace(QStringLiteral("@def"), folder).replace(QStringLiteral("@base"), base);
    const Variant v = GET_PRINT_INIFFNAME_Value(rec, c.arg);
    // The answer has to be text even when there is no name to give.
    ASSERT_TRUE(v.isText());
    EXPECT_EQ(v.textValue(), expected) << c.arg.toText().toStdString();
  }
}

TEST_F(SetupFolder, OpenIniFileNeedsAName) {
  // A blank name gives a null pointer, so callers must test the result.
  EXPECT_EQ(OpenIniFile(QString()), nullptr);
  EXPECT_EQ(OpenIniFile(QStringLiteral(" \t ")), nullptr);
  const QString name = base + QStringLiteral("/missing.ini");
  const auto ini = OpenIniFile(name);
  ASSERT_NE(ini, nullptr);
  EXPECT_EQ(ini->fileName(), name);
  // Opening makes no file, and a missing one is no error: a result that is not null does not prove
  // that the file exists.
  EXPECT_FALSE(QFileInfo::exists(name));
}

TEST_F(SetupFolder, ReadAndWriteIniStrings) {
  const QString name = base + QStringLiteral("/a.ini");
  const auto ini = OpenIniFile(name);
  EXPECT_FALSE(WriteIniString(nullptr, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
  // The file is not there before the first write, so the same key reads empty here and "v"
  // afterwards.
  EXPECT_EQ(ReadIniString(ini.get(), name, QStringLiteral("S"), QStringLiteral("K")), QString());
  EXPECT_TRUE(WriteIniString(ini.get(), QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
  // Section and key are matched without regard to case.
  EXPECT_EQ(ReadIniString(ini.get(), name, QStringLiteral("s"), QStringLiteral("k")), QStringLiteral("v"));
  EXPECT_EQ(ReadIniString(nullptr, name, QStringLiteral("S"), QStringLiteral("K")), QString());
  // The named file must exist, whatever the object holds.
  EXPECT_EQ(ReadIniString(ini.get(), base + QStringLiteral("/other.ini"), QStringLiteral("S"), QStringLiteral("K")),
            QString());
  // A missing key reads like a missing file, so the empty result alone cannot tell a caller which
  // it was.
  EXPECT_EQ(ReadIniString(ini.get(), name, QStringLiteral("S"), QStringLiteral("none")), QString());

  TprnSetup setup;
  // The setup carries both things ReadIniString needs, the object and the file name; until they
  // are set the answer is empty.
  EXPECT_EQ(ReadTaskIniString(QStringLiteral("S"), QStringLiteral("K"), setup), QString());
  setup.theINIFile = ini;
  setup.strIniFileName = name;
  EXPECT_EQ(ReadTaskIniString(QStringLiteral("S"), QStringLiteral("K"), setup), QStringLiteral("v"));

  // The folder "no" does not exist, and the write has to report that with false.
  const auto lost = OpenIniFile(base + QStringLiteral("/no/folder.ini"));
  EXPECT_FALSE(WriteIniString(lost.get(), QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
}

TEST_F(SetupFolder, DeleteFileIfExists) {
  const QString name = base + QStringLiteral("/gone.txt");
  // Nothing to delete counts as success: true means that the name is free, not that a file was
  // removed.
  EXPECT_TRUE(DeleteFileIfExists(name));
  writeFile(name, "x");
  EXPECT_TRUE(DeleteFileIfExists(name));
  EXPECT_FALSE(QFileInfo::exists(name));
  // A folder of that name is not a file that can be deleted.
  const QString folder = base + QStringLiteral("/stays");
  ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inner")));
  EXPECT_FALSE(DeleteFileIfExists(folder));
  EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST_F(SetupFolder, CustmSetupValuesLiveInTheRootsFolder) {
  const QString section = QStringLiteral("SetupInterface");
  EXPECT_EQ(CustmSetupValue(false, QString(), section, QStringLiteral("SelectListWidth"), QString()), QString());
  // A successful write answers an empty string too, so only reading the value back shows that it
  // was stored.
  EXPECT_EQ(CustmSetupValue(true, QString(), section, QStringLiteral("SelectListWidth"), QStringLiteral("180")), QString());
  EXPECT_EQ(CustmSetupValue(true, QStringLiteral("r"), section, QStringLiteral("SelectListWidth"), QStringLiteral("90")),
            QString());
  // Both values are written before either is read, so one file shared by the two roots would show
  // 90 here.
  EXPECT_EQ(CustmSetupValue(false, QString(), section, QStringLiteral("SelectListWidth"), QString()), QStringLiteral("180"));
  EXPECT_EQ(CustmSetupValue(false, QStringLiteral("r"), section, QStringLiteral("selectlistwidth"), QString()),
            QStringLiteral("90"));
  // Reading through a new IniFile shows that the values reached the disk under these names.
  EXPECT_EQ(zvo::ini::IniFile(defaultFolder() + QStringLiteral("/CustmSetup.ini")).readString(section, QStringLiteral("SelectListWidth")),
            QStringLiteral("180"));
  EXPECT_EQ(zvo::ini::IniFile(base + QStringLiteral("/r/CustmSetup.ini")).readString(section, QStringLiteral("SelectListWidth")),
            QStringLiteral("90"));
  // A refused root reads and writes nothing.
  EXPECT_EQ(CustmSetupValue(true, out + QStringLiteral("/x"), section, QStringLiteral("K"), QStringLiteral("1")), QString());
  // Nothing in this test makes out, so a refused write that created its folder on the way would
  // show.
  EXPECT_FALSE(QFileInfo::exists(out));
}

}  // namespace
