// Reading: case, repeated names, trimming, BOM, missing files.
#include "platform/ini/IniFile.h"

#include <QDir>

#include "IniFixture.h"

using zvo::ini::IniFile;

namespace {

class IniRead : public IniFixture {};

TEST_F(IniRead, SectionsAndKeysCompareWithoutCase) {
  put("[PrnSetup]\nPaperSize=9\n[Straße]\nÄpfel=süß\n");
  IniFile ini(path());
  EXPECT_EQ(ini.readString("PRNSETUP", "papersize"), "9");
  EXPECT_EQ(ini.readString("prnsetup", "PAPERSIZE"), "9");
  EXPECT_EQ(ini.readString("STRASSE", "äpfel", "none"), "none");  // folding, not German rules
  EXPECT_EQ(ini.readString("straße", "äPFEL"), "süß");
  EXPECT_TRUE(ini.sectionExists("prnSETUP"));
  EXPECT_TRUE(ini.valueExists("PRNsetup", "PAPERsize"));
  EXPECT_FALSE(ini.valueExists("PRNSETUP", "Copies"));
}

TEST_F(IniRead, FirstOfRepeatedNamesWins) {
  // K repeats k and [a] repeats [A], since names compare without case. The file therefore shows
  // one section with one key, and the key "only" is out of reach because it stands in the hidden
  // copy.
  put("[A]\nk=first\nK=second\n[a]\nk=third\nonly=later\n");
  IniFile ini(path());
  EXPECT_EQ(ini.readString("A", "k"), "first");
  // Only the first section of a name is seen, as in the profile API.
  EXPECT_FALSE(ini.valueExists("A", "only"));
  EXPECT_EQ(ini.readSection("a"), QStringList{"k"});
  EXPECT_EQ(ini.readSections(), QStringList{"A"});
}

TEST_F(IniRead, LinesAreParsedLikeTheProfileApi) {
  // A line splits at its first equals sign, so the value of key keeps its second one and url keeps
  // both of its own. A semicolon makes a comment only at the start of a line; inside url it is
  // plain data. Lines without an equals sign or without a name give no key.
  put("top=outside\n"
      "  [ Spaced ]  \n"
      "  key  =  a = b  \n"
      "\tempty=\n"
      "; k2=comment\n"
      "no equals sign\n"
      "=nameless\n"
      "url=http://x/?a=1;b=2\n");
  IniFile ini(path());
  EXPECT_FALSE(ini.valueExists("", "top"));  // before any section: no key
  EXPECT_EQ(ini.readString("Spaced", "key"), "a = b");
  EXPECT_EQ(ini.readString(" spaced ", " KEY "), "a = b");
  EXPECT_TRUE(ini.valueExists("Spaced", "empty"));
  // The key exists with an empty value, so the answer is the empty text and not the default, which
  // is only for keys that are absent.
  EXPECT_EQ(ini.readString("Spaced", "empty", "default"), "");
  EXPECT_FALSE(ini.valueExists("Spaced", "k2"));
  EXPECT_FALSE(ini.valueExists("Spaced", "; k2"));
  EXPECT_EQ(ini.readString("Spaced", "url"), "http://x/?a=1;b=2");
  EXPECT_EQ(ini.readSection("Spaced"), (QStringList{"key", "empty", "url"}));
}

TEST_F(IniRead, Utf8WithBomAndCrLf) {
  // If the BOM stayed in the text, the first line would not begin with a bracket and the section
  // would be missed. A CR left in place would end up in the value.
  put("\xEF\xBB\xBF[打印]\r\n名称=打印控件\r\n");
  IniFile ini(path());
  EXPECT_EQ(ini.readSections(), QStringList{"打印"});
  EXPECT_EQ(ini.readString("打印", "名称"), "打印控件");
}

TEST_F(IniRead, MissingFileReadsEmptyAndIsNotCreated) {
  const QString name = path("absent.ini");
  IniFile ini(name);
  EXPECT_EQ(ini.fileName(), name);
  EXPECT_EQ(ini.readString("S", "k", "dflt"), "dflt");
  EXPECT_EQ(ini.readInteger("S", "k", 7), 7);
  EXPECT_FALSE(ini.sectionExists("S"));
  EXPECT_TRUE(ini.readSections().isEmpty());
  // Removing something from a file that does not exist succeeds, because the wanted state already
  // holds. It must not create the file on the way.
  EXPECT_TRUE(ini.eraseSection("S"));
  EXPECT_TRUE(ini.deleteKey("S", "k"));
  EXPECT_FALSE(QFile::exists(name));
  IniFile inMissingFolder(path("no/such/folder/x.ini"));
  EXPECT_EQ(inMissingFolder.readString("S", "k", "d"), "d");
  EXPECT_FALSE(QDir(path("no")).exists());
}

TEST_F(IniRead, SeesChangesMadeThroughAnotherObject) {
  // Both objects name the same file, and the reader looks at it before it exists. That early
  // answer must not stick once the writer has stored something.
  IniFile reader(path()), writer(path());
  EXPECT_EQ(reader.readString("S", "k", "none"), "none");
  for (const char* value : {"1", "2", "3"}) {  // same size, written quickly: still seen
    ASSERT_TRUE(writer.writeString("S", "k", value));
    EXPECT_EQ(reader.readString("S", "k"), value);
  }
  // Here the file is changed without any IniFile, and then removed altogether. The reader has to
  // notice both, so it cannot rely on being told of writes.
  put("[S]\nk=edited\n");
  EXPECT_EQ(reader.readString("S", "k"), "edited");
  ASSERT_TRUE(QFile::remove(path()));
  EXPECT_FALSE(reader.valueExists("S", "k"));
}

}  // namespace
