/*
 * Checks the paper table from several sides: lookups by code, display name, PWG name and size must
 * lead to the expected entries, and the table's own rows must be unique and agree with libcups.
 * Sizes are whole tenths of a millimetre, so 2159 is 215.9 mm. Lookups hand back a pointer to an
 * entry, or null when nothing matches. The tests share no state and can run in any order.
 */
#include <cups/cups.h>
#include <cups/pwg.h>
#include <gtest/gtest.h>

#include <QSet>
#include <cmath>

#include "platform/spooler/PaperTable.h"

namespace zvo::spooler {
namespace {

struct Known {
  int code;
  const char* name;
  const char* pwg;
  int width;
  int length;
};

TEST(PaperTable, CodeNameAndPwgNameFindTheSameEntry) {
  const Known cases[] = {
      {1, "Letter", "na_letter_8.5x11in", 2159, 2794},     {5, "Legal", "na_legal_8.5x14in", 2159, 3556},
      {8, "A3", "iso_a3_297x420mm", 2970, 4200},           {9, "A4", "iso_a4_210x297mm", 2100, 2970},
      {11, "A5", "iso_a5_148x210mm", 1480, 2100},          {13, "B5 (JIS)", "jis_b5_182x257mm", 1820, 2570},
      {20, "Envelope #10", "na_number-10_4.125x9.5in", 1048, 2413},
      {27, "Envelope DL", "iso_dl_110x220mm", 1100, 2200}, {70, "A6", "iso_a6_105x148mm", 1050, 1480},
  };
  for (const Known& k : cases) {
    SCOPED_TRACE(k.name);
    const PaperEntry* byCode = paperByCode(k.code);
    // An assertion rather than an expectation, because the lines below dereference the pointer.
    ASSERT_NE(byCode, nullptr);
    EXPECT_STREQ(byCode->name, k.name);
    EXPECT_STREQ(byCode->pwgName, k.pwg);
    EXPECT_EQ(byCode->widthMM10, k.width);
    EXPECT_EQ(byCode->lengthMM10, k.length);
    // Comparing pointers, not fields, proves that each lookup lands on the very same entry. This
    // line and the next also require name lookup to ignore case and surrounding blanks.
    EXPECT_EQ(paperByName(QString::fromLatin1(k.name).toLower()), byCode);
    EXPECT_EQ(paperByName(QStringLiteral("  %1 ").arg(QString::fromLatin1(k.name).toUpper())), byCode);
    EXPECT_EQ(paperByPwgName(QString::fromLatin1(k.pwg)), byCode);
  }
}

TEST(PaperTable, UnknownCodesAndNamesFindNothing) {
  for (int code : {0, -1, 2, 256, 257, 9999}) EXPECT_EQ(paperByCode(code), nullptr) << code;
  // The last name is a valid PWG name, which the display name lookup must still reject.
  for (const char* name : {"", "A9", "Letterx", "iso_a4_210x297mm"}) EXPECT_EQ(paperByName(QString::fromLatin1(name)), nullptr) << name;
  EXPECT_EQ(paperByPwgName(QStringLiteral("ISO_A4_210x297mm")), nullptr);  // PWG names are lower case
}

TEST(PaperTable, CodesAndNamesAreUnique) {
  QSet<int> codes;
  QSet<QString> names;
  for (const PaperEntry& e : paperTable()) {
    EXPECT_FALSE(codes.contains(e.code)) << e.code;
    // Names are compared in lower case because lookup ignores case: two rows differing only in
    // case would be ambiguous.
    EXPECT_FALSE(names.contains(QString::fromLatin1(e.name).toLower())) << e.name;
    codes.insert(e.code);
    names.insert(QString::fromLatin1(e.name).toLower());
    EXPECT_GT(e.code, 0);
    EXPECT_LT(e.code, 256);
  }
}

// libcups reads the size out of each PWG name; ours must be the same to a tenth of a millimetre.
TEST(PaperTable, SizesAgreeWithLibcups) {
  for (const PaperEntry& e : paperTable()) {
    pwg_media_t* m = pwgMediaForPWG(e.pwgName);
    ASSERT_NE(m, nullptr) << e.pwgName;
    // libcups counts hundredths of a millimetre, hence the factor of 10, and 5 is half a tenth,
    // the most that rounding can cost. Envelope #10 is 4.125 in or 104.775 mm wide: the table's
    // 1048 becomes 10480, within 3 of the libcups value.
    EXPECT_LE(std::abs(m->width - e.widthMM10 * 10), 5) << e.pwgName << " width " << m->width;
    EXPECT_LE(std::abs(m->length - e.lengthMM10 * 10), 5) << e.pwgName << " length " << m->length;
  }
}

TEST(PaperTable, SizeLookupTakesEitherOrientationWithinTolerance) {
  struct Case {
    int w, l, tolerance, code;
  } cases[] = {
      {2100, 2970, 0, 9}, {2970, 2100, 0, 9}, {2099, 2970, 2, 9}, {2099, 2970, 0, 0},
      {1482, 2099, 3, 11}, {2159, 2794, 0, 1}, {1000, 1000, 10, 0},
  };
  for (const Case& c : cases) {
    const PaperEntry* e = paperBySize(c.w, c.l, c.tolerance);
    EXPECT_EQ(e ? e->code : 0, c.code) << c.w << "x" << c.l;
  }
}

TEST(PaperTable, CustomMediaNamesUseMillimetres) {
  EXPECT_EQ(customMediaName(1000, 1500), QStringLiteral("Custom.100x150mm"));
  // A tenth is written only when it isn't zero: 2105 gives 210.5, while 2970 gives 297.
  EXPECT_EQ(customMediaName(2105, 2970), QStringLiteral("Custom.210.5x297mm"));
  EXPECT_EQ(customMediaName(5, 3001), QStringLiteral("Custom.0.5x300.1mm"));
}

}  // namespace
}  // namespace zvo::spooler
