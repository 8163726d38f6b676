// Writing: order and comments kept, erase and delete, errors.
#include "platform/ini/IniFile.h"

#include <QDir>

#include "IniFixture.h"

using zvo::ini::IniFile;

namespace {

class IniEdit : public IniFixture {};

TEST_F(IniEdit, RewriteKeepsOrderCommentsAndSpelling) {
  put("; settings\n"
      "[Second]\n"
      "B=1\n"
      "a=2\n"
      "; after the keys\n"
      "\n"
      "[First]\n"
      "z=3\n");
  IniFile ini(path());
  ASSERT_TRUE(ini.writeString("second", "A", "two"));   // replaced in place, stored spelling kept
  ASSERT_TRUE(ini.writeString("SECOND", "c", " new "));  // after the section's last key
  ASSERT_TRUE(ini.writeString("Third", "x", "4"));       // new section at the end
  // The new key c goes straight after a=two, ahead of the comment and the blank line that close
  // the section, so those keep their place before [First]. The names given as "second" and
  // "SECOND" both find [Second], and neither call changes how the header or the key a is spelled.
  EXPECT_EQ(take(),
            "; settings\n"
            "[Second]\n"
            "B=1\n"
            "a=two\n"
            "c= new \n"
            "; after the keys\n"
            "\n"
            "[First]\n"
            "z=3\n"
            "[Third]\n"
            "x=4\n");
  EXPECT_EQ(ini.readSections(), (QStringList{"Second", "First", "Third"}));
  EXPECT_EQ(ini.readSection("Second"), (QStringList{"B", "a", "c"}));
  EXPECT_EQ(ini.readString("Second", "c"), "new");  // surrounding blanks are not part of a value
}

TEST_F(IniEdit, WriteCreatesTheFileButNotItsFolder) {
  IniFile ini(path("new.ini"));
  ASSERT_TRUE(ini.writeString("名称", "键", "打印控件"));
  EXPECT_EQ(take("new.ini"), "[名称]\n键=打印控件\n");
  EXPECT_EQ(IniFile(path("new.ini")).readString("名称", "键"), "打印控件");

  // Two folder levels are absent here. The write reports failure through its return value, and the
  // check on the upper level shows that not even part of the path was made.
  IniFile deep(path("missing/folder/x.ini"));
  EXPECT_FALSE(deep.writeString("S", "k", "v"));
  EXPECT_FALSE(QDir(path("missing")).exists());
}

TEST_F(IniEdit, KeepsBytesOfUntouchedLinesAndLineEnds) {
  // A BOM is dropped; CR LF stays; bytes that are not UTF-8 in other lines survive unchanged.
  put("\xEF\xBB\xBF[S]\r\nk=old\r\ngbk=\xB4\xF2\xD3\xA1\r\n");
  IniFile ini(path());
  // Only the line of k may change. The bytes stored under gbk are not valid UTF-8, so decoding the
  // whole file and encoding it again would damage them. The replaced line must also end in CR LF
  // like its neighbours.
  ASSERT_TRUE(ini.writeString("S", "k", "new"));
  EXPECT_EQ(take(), "[S]\r\nk=new\r\ngbk=\xB4\xF2\xD3\xA1\r\n");
}

TEST_F(IniEdit, EraseSectionRemovesEveryCopy) {
  // Both [A] and [a] match the name. The note goes too, because a section's lines run from its
  // header up to the next header, here [B].
  put("[A]\nk=1\n; note\n[B]\nk=2\n[a]\nk=3\n");
  IniFile ini(path());
  ASSERT_TRUE(ini.eraseSection("a"));
  EXPECT_EQ(take(), "[B]\nk=2\n");
  EXPECT_FALSE(ini.sectionExists("A"));
  // Erasing a section that is not there counts as success, and the bytes must stay exactly as they
  // were.
  const QByteArray before = take();
  ASSERT_TRUE(ini.eraseSection("A"));  // nothing left to erase
  EXPECT_EQ(take(), before);
}

TEST_F(IniEdit, DeleteKeyLeavesNoHiddenDuplicate) {
  // Lookups see only the first k, so removing just k=1 would bring K=2 to light and the key would
  // seem to survive its deletion. Both lines of the section must go, while the k in [B] stays.
  put("[A]\nk=1\nother=x\nK=2\n[B]\nk=3\n");
  IniFile ini(path());
  ASSERT_TRUE(ini.deleteKey("a", "K"));
  EXPECT_FALSE(ini.valueExists("A", "k"));
  EXPECT_EQ(ini.readString("B", "k"), "3");
  EXPECT_EQ(take(), "[A]\nother=x\n[B]\nk=3\n");
  // An absent key and an absent section are both reported as success, with the file unchanged.
  ASSERT_TRUE(ini.deleteKey("A", "absent"));
  ASSERT_TRUE(ini.deleteKey("Absent", "k"));
  EXPECT_EQ(take(), "[A]\nother=x\n[B]\nk=3\n");
}

TEST_F(IniEdit, WritesLeaveNoTemporaryFiles) {
  IniFile ini(path());
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(ini.writeInteger("S", QStringLiteral("k%1").arg(i), i));
  // The listing includes hidden files, so a leftover with a leading dot would show up as well.
  // Comparing the whole list leaves room for test.ini alone after twenty writes.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"test.ini"});
  EXPECT_EQ(ini.readSection("S").size(), 20);
}

TEST_F(IniEdit, RewriteKeepsThePermissions) {
  put("[S]\nk=1\n");
  const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
  ASSERT_TRUE(QFile::setPermissions(path(), mode));
  IniFile ini(path());
  ASSERT_TRUE(ini.writeString("S", "k", "2"));
  // Qt also reports what the current user may do, in the bits 0x0F00. The mode set above is
  // 0x6040; read back by the owner it comes as 0x6640, and the mask brings it back to 0x6040.
  EXPECT_EQ(QFile::permissions(path()) & 0xF0FF, mode);  // owner, group, others (not the "user" bits)
}

TEST_F(IniEdit, UnwritableTargetsFailAndChangeNothing) {
  put("not a folder", "plain");
  ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.ini"));
  // Four ways a target cannot be written: its folder is absent, its parent is a plain file, the
  // name belongs to a folder, and the name is empty. Reads from the same targets must fall back to
  // the default.
  for (const QString& name : {path("absent/x.ini"), path("plain/x.ini"), path("folder.ini"), QString()}) {
    IniFile ini(name);
    EXPECT_FALSE(ini.writeString("S", "k", "v")) << name.toStdString();
    EXPECT_FALSE(ini.writeBool("S", "k", true)) << name.toStdString();
    EXPECT_EQ(ini.readString("S", "k", "d"), "d") << name.toStdString();
  }
  EXPECT_EQ(take("plain"), "not a folder");
  // The folder must still be empty, so a failed write may not leave a partial file inside it.
  EXPECT_TRUE(QDir(path("folder.ini")).isEmpty());
}

TEST_F(IniEdit, RefusesNamesAndValuesThatWouldBreakTheFile) {
  put("[S]\nk=1\n");
  IniFile ini(path());
  // Each row would read back as something else if it were stored. A line break in the value would
  // begin a new line, as the first row does to smuggle in a section. The key "k=" with value "v"
  // would give the line k==v, which splits at its first equals sign into k and "=v". A blank key
  // trims to nothing.
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"S", "k", "a\n[Injected]\nx=1"}, {"S", "k", "a\rb"}, {"S", "k=", "v"}, {"S]", "k", "v"},
      {"S\nT", "k", "v"},               {"", "k", "v"},     {"S", " ", "v"},
  };
  for (const auto& c : cases) EXPECT_FALSE(ini.writeString(c.section, c.key, c.value)) << c.section << c.key << c.value;
  EXPECT_EQ(take(), "[S]\nk=1\n");
}

}  // namespace
