// The window's fixed texts: lock and role texts, positions of the tool-enable
// text, shortened picture paths and the caption table itself.
#include <gtest/gtest.h>

#include <QSet>

#include "design/DesignTables.h"
#include "design/DesignWindow.h"

using namespace zvox;
using namespace zvox::design;

// Calls the design window's text helpers and tables directly, so no window is opened. The group
// number picks the language of a text: 1 is English, 0 and 2 are the two Chinese scripts. A lock
// text comes from the two orientations and the role suffix is appended to it. The remaining tests
// fix how enable positions are counted, how a path is shortened and how large and how complete the
// tables are.
TEST(DesignTablesTest, LockAndRoleTexts) {
  struct Case {
    int row;
    TPRNHorzOrient h;
    TPRNVertOrient v;
    TPRNPageType role;
    int group;
    const char16_t* expected;
  };
  const Case cases[] = {
      {1, chnClient, cvnTop, cptHeadFoot, 1, u"Left-Top-Right fixed,Header"},
      {2, chnLeft, cvnTop, cptPageData, 1, u"Left-Top fixed"},
      {3, chnRight, cvnCenter, cptPageNo, 0, u"右边距固定-垂直居中-页号"},
      {4, chnCenter, cvnBottom, cptHeadFoot, 2, u"水平居中-下邊距固定-頁腳"},
      {5, chnCenter, cvnClient, cptHeadFoot, 1, u"Hori-center,Top-Bottom fixed,HeaderFooter"},
      {6, chnClient, cvnClient, cptMulPage, 0, u"左、右、上、下边距固定-多页项"},
      {7, chnLeft, cvnBottom, cptPageCount, 2, u"左、下邊距固定-頁數"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // The suffix depends on the vertical lock too: cptHeadFoot reads Header with cvnTop, 頁腳 with
    // cvnBottom and HeaderFooter with cvnClient, while cptPageData adds nothing.
    EXPECT_EQ(LockText(c.h, c.v, c.group) + RoleSuffix(c.role, c.v, c.group), QString::fromUtf16(c.expected));
  }
}

TEST(DesignTablesTest, PositionsOfTheToolEnableText) {
  const QString text = QStringLiteral("01111111000000");
  EXPECT_FALSE(PositionOn(text, 1, false));
  EXPECT_TRUE(PositionOn(text, 1, true)) << "the design window counts 1 to 13 as on";
  EXPECT_TRUE(PositionOn(text, 2, false));
  EXPECT_FALSE(PositionOn(text, 9, false));
  EXPECT_TRUE(PositionOn(text, 13, true));
  EXPECT_FALSE(PositionOn(text, 14, true)) << "but not the close button";
  EXPECT_EQ(ToolGroupTable().size(), 14u);
  // The default characters in row order must spell the option's default text, so a new or moved
  // row needs the same change there.
  QString defaults;
  for (const ToolGroupRow& r : ToolGroupTable()) defaults += QLatin1Char(r.defaultChar);
  EXPECT_EQ(defaults, TShowOption().strSetupEnabless);
}

TEST(DesignTablesTest, ShortenedPaths) {
  const QString forty = QStringLiteral("/pictures/folder/subfolder/picture01.png");
  ASSERT_EQ(forty.size(), 40);
  // The limit counts the kept characters and the dots come on top: 30 gives 3 + 3 + 27 = 33
  // characters. A limit of 2 leaves the path as it is.
  EXPECT_EQ(DesignWindow::ShortenMiddle(forty, 30), forty.left(3) + QStringLiteral("...") + forty.right(27));
  EXPECT_EQ(DesignWindow::ShortenMiddle(forty, 40), forty);
  EXPECT_EQ(DesignWindow::ShortenMiddle(forty, 2), forty);
}

TEST(DesignTablesTest, EveryCaptionRowIsOneComponentPropertyWithThreeTexts) {
  QSet<QString> seen;
  for (const CaptionRow& r : CaptionTable()) {
    const QString key = QString::fromLatin1(r.component) + QString::number(static_cast<int>(r.property));
    EXPECT_FALSE(seen.contains(key)) << r.component;
    seen.insert(key);
    for (int g = 0; g < 3; ++g) EXPECT_FALSE(CaptionText(r, g).isEmpty()) << r.component << g;
  }
  EXPECT_EQ(BarCodeTypeNames().size(), 26u);
  EXPECT_EQ(BarCodeTypeNames()[24], QStringLiteral("QRCode"));
  EXPECT_EQ(InsertTable().size(), 14u);
}
