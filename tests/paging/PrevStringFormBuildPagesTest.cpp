// The page builder over whole tasks: page numbers and counts, texts that run on
// over pages, linked items, a saved three-page task and background images.
// Every check replays the stored page metafiles onto an image and looks at pixels.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "platform/emf/MetafilePlayer.h"
#include "platform/gdi/PainterCanvas.h"
#include "support/BuilderTestTask.h"
#include "support/RecordedTables.h"
#include "paging/PrevStringFormUnit.h"

namespace zvox {
namespace {

constexpr int kShrink = 4;  // pages are replayed at a quarter of the device size

struct Task : test::BuilderTask {
  TModiControl* Text(int l, int t, int w, int h, const QString& text, TPRNPageType type = cptPageData,
                     int fontHeight = -20) {
    TModiControl* m = Add(cdtText, l, t, w, h, type);
    TRichMemoEdit* e = m->TextControl();
    e->Text = text;
    e->FontName = QStringLiteral("Arial");
    e->FontHeight = fontHeight;
    e->FontColor = 0;
    return m;
  }
};

// The line step of a text item's font, as the text drawer steps.
int LineStep(int fontHeight) { return int(std::lround(std::abs(fontHeight) * 1.4)); }

QImage Replay(TZVPrinter& p, int page) { return test::ReplayPage(p, page, kShrink); }

QPoint ToImage(const TZVPrinter& p, int x, int y) {
  return {int(x * double(p.rFactScreenRateX) / kShrink), int(y * double(p.rFactScreentRateY) / kShrink)};
}

// Dark at the display-pixel point (x, y) of the page box?
bool DarkAt(const QImage& img, const TZVPrinter& p, int x, int y) {
  const QPoint q = ToImage(p, x, y);
  if (!img.rect().contains(q)) return false;
  return qGray(img.pixel(q)) < 100;
}

// Any dark pixel inside the display-pixel rectangle?
bool AnyDark(const QImage& img, const TZVPrinter& p, const QRect& r) {
  const QPoint a = ToImage(p, r.left(), r.top()), b = ToImage(p, r.right(), r.bottom());
  for (int y = std::max(0, a.y()); y <= std::min(img.height() - 1, b.y()); ++y)
    for (int x = std::max(0, a.x()); x <= std::min(img.width() - 1, b.x()); ++x)
      if (qGray(img.pixel(x, y)) < 100) return true;
  return false;
}

// The image cut to the display-pixel rectangle.
QImage Cut(const QImage& img, const TZVPrinter& p, const QRect& r) {
  const QPoint a = ToImage(p, r.left(), r.top()), b = ToImage(p, r.right(), r.bottom());
  return img.copy(QRect(a, b));
}

// Runs of dark rows in the display-pixel columns [x0, x1]: one per text line.
// Each band as (first row, last row) in display pixels.
std::vector<std::pair<int, int>> TextBands(const QImage& img, const TZVPrinter& p, int x0, int x1) {
  std::vector<std::pair<int, int>> bands;
  const int ix0 = ToImage(p, x0, 0).x(), ix1 = std::min(img.width() - 1, ToImage(p, x1, 0).x());
  const double toDisplay = kShrink / double(p.rFactScreentRateY);
  int start = -1;
  for (int y = 0; y <= img.height(); ++y) {
    bool dark = false;
    for (int x = ix0; y < img.height() && x <= ix1 && !dark; ++x) dark = qGray(img.pixel(x, y)) < 128;
    if (dark && start < 0) start = y;
    if (!dark && start >= 0) {
      bands.push_back({int(start * toDisplay), int((y - 1) * toDisplay)});
      start = -1;
    }
  }
  return bands;
}

// A data shape on each of `pages` pages keeps the task that long.
void SpreadDataOver(Task& t, int pages) {
  for (int i = 0; i < pages; ++i) t.Shape(20, 700, 10, 10)->intBeginPage = i;
}

// ---- page numbers and counts

TEST(BuildPagesNumbers, PageNumberAndCountOnEveryPage) {
  struct Case {
    const char* name;
    TPRNPageType type;
    const char* text;
    int startPage, startValue, pages;
    std::vector<QString> want;  // per page; empty: nothing drawn
    int dataPages = -1;         // pages with data items; -1: every page
  } cases[] = {
      {"page # of &", cptPageNo, "Page # of &", 1, 1, 3, {"Page 1 of 3", "Page 2 of 3", "Page 3 of 3"}},
      {"numbering starts on page 2", cptPageNo, "Page # of &", 2, 1, 4,
       {"", "Page 1 of 3", "Page 2 of 3", "Page 3 of 3"}},
      {"numbers start at 5", cptPageNo, "Page # of &", 1, 5, 3, {"Page 5 of 7", "Page 6 of 7", "Page 7 of 7"}},
      {"start page 3 and start value 10", cptPageNo, "Page # of &", 3, 10, 4,
       {"", "", "Page 10 of 11", "Page 11 of 11"}},
      {"the number alone", cptPageNo, "No. #", 1, 1, 2, {"No. 1", "No. 2"}},
      {"no marker: the number is appended", cptPageNo, "P", 1, 1, 2, {"P1", "P2"}},
      {"the count alone", cptPageCount, "Total &", 1, 1, 3, {"Total 3", "Total 3", "Total 3"}},
      {"a count item with a page number marker", cptPageCount, "of #", 2, 1, 3, {"", "of 2", "of 2"}},
      {"every-page items only: the printed page counts", cptPageNo, "Page # of &", 1, 1, 1, {"Page 1 of 1"}, 0},
  };
  const QRect where(200, 40, 400, 40);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Task t;
    SpreadDataOver(t, c.dataPages < 0 ? c.pages : c.dataPages);
    TModiControl* no = t.Text(where.x(), where.y(), where.width(), where.height(), QString::fromUtf8(c.text), c.type);
    no->intNumberStartPage = c.startPage;
    no->intStartNumberValue = c.startValue;
    ASSERT_TRUE(t.form.BuildPages(true));
    TZVPrinter& p = *t.form.ZVPrinter();
    ASSERT_EQ(p.PageCount(), c.pages);
    for (int page = 1; page <= c.pages; ++page) {
      SCOPED_TRACE(page);
      const QImage img = Replay(p, page);
      const QString& want = c.want[page - 1];
      if (want.isEmpty()) {
        EXPECT_FALSE(AnyDark(img, p, where));
        continue;
      }
      // The same words as plain data text at the same place, built alone.
      Task ref;
      ref.Text(where.x(), where.y(), where.width(), where.height(), want);
      ASSERT_TRUE(ref.form.BuildPages(true));
      TZVPrinter& rp = *ref.form.ZVPrinter();
      const QImage expected = Cut(Replay(rp, 1), rp, where);
      ASSERT_TRUE(AnyDark(Replay(rp, 1), rp, where));
      EXPECT_EQ(Cut(img, p, where), expected) << "page " << page << " should read " << want.toStdString();
    }
  }
}

// The comparison above tells numbers apart: two texts that differ in one digit
// do not give the same pixels.
TEST(BuildPagesNumbers, DifferentNumbersGiveDifferentPixels) {
  const QRect where(200, 40, 400, 40);
  auto render = [&](const char* text) {
    Task t;
    t.Text(where.x(), where.y(), where.width(), where.height(), QString::fromUtf8(text));
    EXPECT_TRUE(t.form.BuildPages(true));
    TZVPrinter& p = *t.form.ZVPrinter();
    return Cut(Replay(p, 1), p, where);
  };
  EXPECT_NE(render("Page 1 of 3"), render("Page 2 of 3"));
  EXPECT_NE(render("Page 1 of 3"), render("Page 1 of 4"));
}

// The count needed by "&" is the count of pages actually built.
TEST(BuildPagesNumbers, TheCountComesFromADryRunOfTheSameBuild) {
  Task t;
  SpreadDataOver(t, 5);
  t.Text(200, 40, 400, 40, QStringLiteral("Page # of &"), cptPageNo);
  ASSERT_TRUE(t.form.BuildPages(true));
  EXPECT_EQ(t.form.PageCountOfDryRun(), 5);
  EXPECT_EQ(t.form.ZVPrinter()->PageCount(), 5);
}

// A table whose head shows the page count is counted by a dry run first; without counting
// cells there is no dry run.
TEST(BuildPagesNumbers, ATableThatShowsItsPageCountIsCountedFirst) {
  for (bool counts : {true, false}) {
    SCOPED_TRACE(counts);
    Task t;
    zvo::test::RecordedTable table(QStringLiteral("table-pages"));
    ASSERT_TRUE(table.head());
    if (!counts)
      for (TPRNTrode* tree : {table.main(), table.head(), table.foot()}) tree->blExistTBPageCount = false;
    TModiControl* item = t.Add(cdtTable, 20, 20, 400, 60, cptPageData);  // three 20-px rows a page
    item->WEBFormData = std::move(table.web);
    ASSERT_TRUE(t.form.BuildPages(true));
    const int pages = t.form.ZVPrinter()->PageCount();
    EXPECT_EQ(pages, 4);
    EXPECT_EQ(t.form.PageCountOfDryRun(), counts ? pages : 0);
    TPRNTrode* cell = zvo::test::findTrodeById(item->WEBFormData.HeadTrode.get(), QStringLiteral("hc"));
    ASSERT_TRUE(cell && !cell->Childs.empty());
    EXPECT_EQ(cell->Childs[0]->strTDataCellValue, counts ? QStringLiteral("4") : QStringLiteral("0"));
  }
}

// ---- multi-page texts

TEST(BuildPagesText, AMultiPageTextContinuesOverPages) {
  struct Case {
    const char* name;
    int lines, top, secondTopOff;
  } cases[] = {
      {"fits one page", 10, 100, 0},
      {"runs over three pages", 100, 100, 0},
      {"following pages start higher", 100, 300, -250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Task t;
    QStringList rows;
    for (int i = 1; i <= c.lines; ++i) rows << QStringLiteral("ROW %1 ABC").arg(i);
    TModiControl* m = t.Text(100, c.top, 400, 20000, rows.join(QLatin1Char('\n')), cptMulPage);
    m->pSecondOffUnit2.iTopOffC = c.secondTopOff;
    ASSERT_TRUE(t.form.BuildPages(true));
    TZVPrinter& p = *t.form.ZVPrinter();
    const int H = p.DataHeightScrPixs(), ls = LineStep(-20);
    ASSERT_GT(H, 0);
    int total = 0;
    for (int page = 1; page <= p.PageCount(); ++page) {
      SCOPED_TRACE(page);
      const QImage img = Replay(p, page);
      const auto bands = TextBands(img, p, 100, 500);
      ASSERT_FALSE(bands.empty());
      const int top = page == 1 ? c.top : c.top + c.secondTopOff;
      // Each page's lines start at the item's place on that page, one line step apart.
      EXPECT_NEAR(bands.front().first, top, ls) << "first line on page " << page;
      for (size_t i = 1; i < bands.size(); ++i) EXPECT_NEAR(bands[i].first - bands[i - 1].first, ls, 2);
      // Nothing runs off the page bottom, and a page that is followed by another is full.
      EXPECT_LE(bands.back().second, H);
      if (page < p.PageCount()) EXPECT_GT(bands.back().second, H - 3 * ls);
      total += int(bands.size());
    }
    // Every line once: none lost between pages, none repeated.
    EXPECT_EQ(total, c.lines);
    const int firstPageLines = (H - c.top - ls) / ls + 1;
    if (c.lines <= firstPageLines) EXPECT_EQ(p.PageCount(), 1);
    else EXPECT_GT(p.PageCount(), 1);
  }
}

// ---- linked items

TEST(BuildPagesLinks, ALinkedItemGoesBelowWhatItsLinkPrinted) {
  struct Case {
    const char* name;
    int linkLines, linkHeight;  // the link: a text of this many lines in a box this tall
    TPRNPageType linkType;
    int gap;                    // the linked shape's own top: its distance below the link
    int wantPage;               // where the shape lands
    bool belowLastLine;         // right below the link's last line, else at the link's top plus the gap
  } cases[] = {
      {"room left in the link's box", 5, 400, cptPageData, 20, 1, true},
      {"a longer link pushes it further down", 12, 600, cptPageData, 20, 1, true},
      // The new page places it at the link's top plus its own top.
      {"no room left: the next page", 5, 5 * 28, cptPageData, 20, 2, false},
      {"after a text that ran over two pages", 40, 20000, cptMulPage, 30, 2, true},
  };
  const int ls = LineStep(-20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Task t;
    QStringList rows;
    for (int i = 1; i <= c.linkLines; ++i) rows << QStringLiteral("ROW %1").arg(i);
    const int linkTop = c.linkType == cptMulPage ? 300 : 100;
    TModiControl* link = t.Text(100, linkTop, 300, c.linkHeight, rows.join(QLatin1Char('\n')), c.linkType);
    TModiControl* shape = t.Shape(150, c.gap, 100, 30);  // right of the link's lines
    shape->linkedCon = link;
    shape->intLinkItemLevel = 1;
    ASSERT_TRUE(t.form.BuildPages(true));
    TZVPrinter& p = *t.form.ZVPrinter();
    ASSERT_GE(p.PageCount(), c.wantPage);
    const QImage img = Replay(p, c.wantPage);
    const int left = 100 + 150;  // the link's left plus the shape's own left
    int top = linkTop + c.gap;
    if (c.belowLastLine) {
      // Its top follows the bottom of the link's last line on that page.
      const auto bands = TextBands(img, p, 100, 140);  // the link's lines only, left of the shape
      ASSERT_FALSE(bands.empty());
      top = bands.back().first + ls + c.gap;
      EXPECT_GT(top, bands.back().second);
    }
    EXPECT_TRUE(DarkAt(img, p, left + 10, top + 5)) << "shape at " << top;
    EXPECT_TRUE(DarkAt(img, p, left + 90, top + 25));
    EXPECT_FALSE(DarkAt(img, p, left + 10, top - 8)) << "nothing just above the shape";
    EXPECT_FALSE(DarkAt(img, p, left + 10, top + 40)) << "nothing just below the shape";
    // It is drawn once: not at its own unlinked place, nor on any other page.
    for (int page = 1; page <= p.PageCount(); ++page) {
      if (page == c.wantPage) continue;
      EXPECT_FALSE(AnyDark(Replay(p, page), p, QRect(left, 0, 100, p.DataHeightScrPixs()))) << page;
    }
  }
}

// An every-page item linked to a text repeats the design gap below what the
// text printed, on each page the text was output on and on no other.
TEST(BuildPagesLinks, AnEveryPageItemFollowsItsLinkOnEachOfItsPages) {
  Task t;
  QStringList rows;
  for (int i = 1; i <= 40; ++i) rows << QStringLiteral("ROW %1").arg(i);
  TModiControl* link = t.Text(100, 300, 300, 200, rows.join(QLatin1Char('\n')), cptMulPage);
  TModiControl* mark = t.Shape(250, 520, 50, 20, cptHeadFoot);  // 20 below the link's box, 150 right
  mark->linkedCon = link;
  mark->intLinkItemLevel = 1;
  t.Shape(20, 700, 10, 10)->intBeginPage = 6;  // the task goes on after the text ends
  ASSERT_TRUE(t.form.BuildPages(true));
  TZVPrinter& p = *t.form.ZVPrinter();
  ASSERT_EQ(p.PageCount(), 7);
  const int ls = LineStep(-20);
  int lines = 0;
  for (int page = 1; page <= p.PageCount(); ++page) {
    SCOPED_TRACE(page);
    const QImage img = Replay(p, page);
    const auto bands = TextBands(img, p, 100, 200);
    lines += int(bands.size());
    if (bands.empty()) {
      EXPECT_FALSE(AnyDark(img, p, QRect(250, 0, 50, p.DataHeightScrPixs()))) << "no text, no mark";
      continue;
    }
    const int top = bands.back().first + ls + 20;
    EXPECT_TRUE(DarkAt(img, p, 255, top + 3)) << "mark at " << top;
    EXPECT_TRUE(DarkAt(img, p, 295, top + 17));
    EXPECT_FALSE(DarkAt(img, p, 255, top - 6));
    EXPECT_FALSE(DarkAt(img, p, 255, top + 26));
  }
  EXPECT_EQ(lines, 40);
}

// ---- a saved three-page task

TEST(BuildPagesSave, AThreePageInvoiceSavedAsOneImageShowsItemsWhereTheyWereSet) {
  Task t;
  t.rec->SData.blPositionBaseOnPaper = true;  // positions count from the paper's edge
  auto px = [](double mm) { return int(std::lround(mm * 96 / 25.4)); };
  // Header bar and footer line on every page, a page number, a body block per page.
  t.Shape(px(20), px(10), px(170), px(8), cptHeadFoot);
  t.Shape(px(20), px(280), px(170), px(3), cptHeadFoot);
  t.Text(px(150), px(20), px(40), px(8), QStringLiteral("# / &"), cptPageNo);
  struct Block {
    double x, y, w, h;
  } blocks[] = {{30, 60, 40, 20}, {100, 120, 50, 30}, {40, 200, 60, 15}};
  for (int i = 0; i < 3; ++i) {
    TModiControl* m = t.Shape(px(blocks[i].x), px(blocks[i].y), px(blocks[i].w), px(blocks[i].h));
    m->intBeginPage = i;
  }
  ASSERT_TRUE(t.form.BuildPages(true));
  TZVPrinter& p = *t.form.ZVPrinter();
  ASSERT_EQ(p.PageCount(), 3);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("invoice.png"));
  p.FirstPage = 1;
  p.LastPage = 3;
  ASSERT_TRUE(p.SaveToMetaFile(file));
  const QImage saved(file);
  ASSERT_FALSE(saved.isNull());
  const int pageH = p.PaperHeightPixs();
  ASSERT_EQ(saved.height(), 3 * pageH);
  ASSERT_EQ(saved.width(), p.PaperWidthPixs());
  auto dark = [&](int page, double xmm, double ymm) {
    return qGray(saved.pixel(px(xmm), (page - 1) * pageH + px(ymm))) < 100;
  };
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    EXPECT_TRUE(dark(page, 22, 12)) << "header";
    EXPECT_TRUE(dark(page, 188, 16)) << "header right end";
    EXPECT_FALSE(dark(page, 18, 12)) << "left of the header";
    EXPECT_FALSE(dark(page, 22, 20)) << "below the header";
    EXPECT_TRUE(dark(page, 100, 281.5)) << "footer";
    EXPECT_FALSE(dark(page, 100, 285)) << "below the footer";
    // The page number text lies in its box.
    bool number = false;
    for (double x = 150; x < 165 && !number; x += 0.25)
      for (double y = 20; y < 26 && !number; y += 0.25) number = dark(page, x, y);
    EXPECT_TRUE(number) << "page number";
    for (int i = 0; i < 3; ++i) {
      const Block& b = blocks[i];
      const bool here = i == page - 1;
      EXPECT_EQ(dark(page, b.x + 2, b.y + 2), here) << "block " << i;
      EXPECT_EQ(dark(page, b.x + b.w - 2, b.y + b.h - 2), here) << "block " << i;
      EXPECT_FALSE(dark(page, b.x + b.w + 2, b.y + b.h / 2)) << "right of block " << i;
    }
  }
}

// ---- background images

TEST(BuildPagesBackground, OnEveryPageOrTheFirstOnly) {
  struct Case {
    const char* name;
    int inPrint, inPreview;
    bool forPrint;
    std::vector<bool> want;
  } cases[] = {
      {"printed on every page", 1, 0, true, {true, true, true}},
      {"printed on the first page", 2, 0, true, {true, false, false}},
      {"not printed", 0, 0, true, {false, false, false}},
      {"preview only: absent when printing", 0, 1, true, {false, false, false}},
      {"preview only: shown in the preview", 0, 1, false, {true, true, true}},
      {"preview, first page", 0, 2, false, {true, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Task t;
    SpreadDataOver(t, 3);
    QImage bk(60, 40, QImage::Format_RGB32);
    bk.fill(Qt::black);
    t.form.PrwBKBitmap = bk;
    t.form.PrwBKBitmapRect = QRect(QPoint(300, 400), QPoint(360, 440));
    t.rec->ShowModeOption.intBkImagePrint = c.inPrint;
    t.rec->ShowModeOption.intBkImageInPrew = c.inPreview;
    ASSERT_TRUE(t.form.BuildPages(c.forPrint));
    TZVPrinter& p = *t.form.ZVPrinter();
    ASSERT_EQ(p.PageCount(), 3);
    for (int page = 1; page <= 3; ++page) {
      const QImage img = Replay(p, page);
      EXPECT_EQ(DarkAt(img, p, 330, 420), c.want[page - 1]) << page;
      EXPECT_FALSE(DarkAt(img, p, 330, 460)) << page;
      EXPECT_FALSE(DarkAt(img, p, 280, 420)) << page;
    }
  }
}

}  // namespace
}  // namespace zvox
