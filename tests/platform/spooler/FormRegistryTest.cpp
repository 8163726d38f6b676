/*
 * Checks a store of custom paper forms, kept per printer in an ini file. Each test works on a path
 * in its own temporary folder, and registries opened over the same path share their state only
 * through that file. Forms are added by name and get a code, which later lookups, replacements and
 * removals are checked against. Several tests use a second registry or edit the file directly, to
 * show that answers come from the file's present content.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "platform/spooler/FormRegistry.h"
#include "platform/ini/IniFile.h"
#include "platform/spooler/PaperTable.h"
#include "platform/spooler/SpoolerTypes.h"

namespace zvo::spooler {
namespace {

class FormRegistryTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  // The folder "sub" does not exist at first, so the registry has to create it when it first
  // writes.
  QString file() const { return dir.filePath(QStringLiteral("sub/forms.ini")); }
};

TEST_F(FormRegistryTest, AddedFormsGetCodesFromTheFirstFormCodeAndPersist) {
  FormRegistry forms(file());
  EXPECT_TRUE(forms.forms(QStringLiteral("P")).empty());
  const PaperForm a = forms.addOrSetForm(QStringLiteral("P"), QStringLiteral("ZelvoCustomPage"), 2100, 2970);
  const PaperForm b = forms.addOrSetForm(QStringLiteral("P"), QStringLiteral("Label"), 1000, 500);
  EXPECT_EQ(a.code, FirstFormCode);
  EXPECT_EQ(b.code, FirstFormCode + 1);
  // Giving only width and length makes the whole sheet the imageable area, so right and bottom
  // equal the size.
  EXPECT_EQ(a.imageRight, 2100);
  EXPECT_EQ(a.imageBottom, 2970);

  // Another registry over the same file sees them, in order; another printer has none.
  FormRegistry again(file());
  const auto list = again.forms(QStringLiteral("P"));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], a);
  EXPECT_EQ(list[1], b);
  EXPECT_TRUE(again.forms(QStringLiteral("Q")).empty());
  // Stored as a key per form: code, size, imageable area.
  EXPECT_EQ(ini::IniFile(file()).readString(QStringLiteral("Forms:P"), QStringLiteral("Label")),
            QStringLiteral("258,1000,500,0,0,1000,500"));
}

// A registry reads its file once and again when it changed: what another registry (or another
// process) writes, or the file taken away, is in its next answer.
TEST_F(FormRegistryTest, ChangesByOthersAreInTheNextAnswer) {
  FormRegistry mine(file());
  FormRegistry other(file());
  // Asks only "mine", which never writes in this test, so each new answer must come from the file.
  auto names = [&] {
    QStringList n;
    for (const PaperForm& f : mine.forms(QStringLiteral("P"))) n << f.name;
    return n;
  };
  struct Row {
    int row;
    std::function<void()> change;
    QStringList names;
  };
  // The rows run in order and build on each other: row 4 removes the form of row 2, and row 7
  // writes after row 6 took the file away.
  const std::vector<Row> rows = {
      {1, [] {}, {}},
      {2, [&] { other.addOrSetForm(QStringLiteral("P"), QStringLiteral("A"), 1000, 1000); }, {QStringLiteral("A")}},
      {3, [&] { other.addOrSetForm(QStringLiteral("P"), QStringLiteral("B"), 1000, 1000); },
       {QStringLiteral("A"), QStringLiteral("B")}},
      {4, [&] { other.removeForm(QStringLiteral("P"), QStringLiteral("A")); }, {QStringLiteral("B")}},
      // Written by hand, in place, the same size as before.
      {5, [&] {
         // The file object closes when the lambda returns, so the new bytes are written before
         // names() asks.
         QFile f(file());
         ASSERT_TRUE(f.open(QIODevice::ReadWrite));
         QByteArray text = f.readAll();
         text.replace("B=", "C=");
         f.seek(0);
         f.write(text);
       }, {QStringLiteral("C")}},
      {6, [&] { QFile::remove(file()); }, {}},
      {7, [&] { other.addOrSetForm(QStringLiteral("P"), QStringLiteral("D"), 1000, 1000); }, {QStringLiteral("D")}},
  };
  for (const Row& r : rows) {
    r.change();
    EXPECT_EQ(names(), r.names) << "row " << r.row;
  }
}

TEST_F(FormRegistryTest, ReplacingAFormKeepsItsCodeAndFirstSpelling) {
  FormRegistry forms(file());
  forms.addOrSetForm(QStringLiteral("P"), QStringLiteral("First"), 1000, 1000);
  const PaperForm second = forms.addOrSetForm(QStringLiteral("P"), QStringLiteral("Second"), 1000, 1000);
  // Names match without regard to case, so this replaces "Second" instead of adding a third form.
  const PaperForm replaced = forms.addOrSetForm(QStringLiteral("P"), QStringLiteral("SECOND"), 2000, 1500);
  EXPECT_EQ(replaced.code, second.code);
  EXPECT_EQ(replaced.name, QStringLiteral("Second"));
  EXPECT_EQ(replaced.widthMM10, 2000);
  ASSERT_EQ(forms.forms(QStringLiteral("P")).size(), 2u);
  EXPECT_EQ(forms.form(QStringLiteral("P"), QStringLiteral("second"))->lengthMM10, 1500);
}

TEST_F(FormRegistryTest, RemovedFormsAreGoneAndTheirCodesNotReusedWhileHigherOnesExist) {
  FormRegistry forms(file());
  forms.addOrSetForm(QStringLiteral("P"), QStringLiteral("A"), 1000, 1000);
  forms.addOrSetForm(QStringLiteral("P"), QStringLiteral("B"), 1000, 1000);
  EXPECT_TRUE(forms.removeForm(QStringLiteral("P"), QStringLiteral("a")));
  EXPECT_FALSE(forms.removeForm(QStringLiteral("P"), QStringLiteral("a")));
  EXPECT_FALSE(forms.form(QStringLiteral("P"), QStringLiteral("A")).has_value());
  // A had the first code and B the second. With A gone, C still gets the code after B's, not the
  // free one.
  EXPECT_EQ(forms.addOrSetForm(QStringLiteral("P"), QStringLiteral("C"), 1000, 1000).code, FirstFormCode + 2);
}

TEST_F(FormRegistryTest, UnusableFormsAreRefused) {
  FormRegistry forms(file());
  struct Case {
    // Fields are name, code, width, length, then the left, top, right and bottom edges. In the
    // last two rows the right edge is 1001 on a sheet 1000 wide, and 400 with a left edge of 500.
    PaperForm form;
  } cases[] = {
      {{QStringLiteral(""), 0, 1000, 1000, 0, 0, 1000, 1000}},
      {{QStringLiteral("a=b"), 0, 1000, 1000, 0, 0, 1000, 1000}},
      {{QStringLiteral("a]"), 0, 1000, 1000, 0, 0, 1000, 1000}},
      {{QStringLiteral("two\nlines"), 0, 1000, 1000, 0, 0, 1000, 1000}},
      {{QStringLiteral("zero"), 0, 0, 1000, 0, 0, 0, 1000}},
      {{QStringLiteral("outside"), 0, 1000, 1000, 0, 0, 1001, 1000}},
      {{QStringLiteral("inverted"), 0, 1000, 1000, 500, 0, 400, 1000}},
  };
  for (const Case& c : cases) {
    try {
      forms.addOrSetForm(QStringLiteral("P"), c.form);
      ADD_FAILURE() << "accepted " << c.form.name.toStdString();
    } catch (const SpoolerError& e) {
      EXPECT_EQ(e.code(), ErrorCode::BadRequest);
    }
  }
  // A refused form must leave no entry behind.
  EXPECT_TRUE(forms.forms(QStringLiteral("P")).empty());
}

}  // namespace
}  // namespace zvo::spooler
