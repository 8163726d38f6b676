// Text-mode pages: the text runs of each page (rows, line ends, blank fill),
// multi-page texts, page counts and the preview metafiles.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QThread>
#include <cmath>
#include <QRegularExpression>
#include <memory>

#include "platform/emf/MetafilePlayer.h"
#include "platform/gdi/PainterCanvas.h"
#include "support/BuilderTestTask.h"
#include "paging/PrevStringFormUnit.h"
#include "support/PrinterTestEnv.h"

namespace zvox {
namespace {

// Each test fills one or two of these and then calls BuildPages on its form. The text mode flag is
// set in the constructor, so it is already on when the first item is added.
struct Task : test::BuilderTask {
  Task() {
    rec->SData.blTextModePrint = true;
  }
  // Gives all items the same font, so texts in different tasks take rows of the same height and
  // their line counts can be compared. The returned item can still be changed, for instance in
  // bounds, visibility or first page, as long as that happens before BuildPages.
  TModiControl* Text(const QString& text, int l, int t, int w, int h, TPRNPageType type = cptPageData) {
    TModiControl* m = Add(cdtText, l, t, w, h, type);
    m->TextControl()->Text = text;
    m->TextControl()->FontName = QStringLiteral("Arial");
    m->TextControl()->FontHeight = -12;
    return m;
  }
};

// The page as the text output writes it: a run ending in "\r" ends its line,
// a blank-row run writes that many lines of one blank; the last line may be open.
struct Printed {
  QStringList lines;
  bool lastOpen = false;
};

// Strips blanks at the end only. Blanks in front stay, because they bring a text to its column,
// and a row of nothing but blanks becomes an empty string, which TextLines then leaves out.
QString TrimRight(QString s) {
  while (!s.isEmpty() && s.back() == QLatin1Char(' ')) s.chop(1);
  return s;
}

// Replays the runs in list order and collects text in cur until something ends the line. The runs
// "ab", "c\r", a blank-row run of 2 and "d" give the lines "abc", "", "" and "d", with lastOpen
// true because "d" has no line end.
Printed Print(const TTextPageRec& page) {
  Printed out;
  QString cur;
  bool open = false;
  for (const TPrntPt& run : page.txtList) {
    if (run.iNextNullRows > 0) {
      for (int i = 0; i < run.iNextNullRows; ++i) {
        // The first blank row also closes text still waiting in cur: after an open "ab", a
        // blank-row run of 2 gives "ab" and one empty line, not two empty ones.
        out.lines << TrimRight(cur + QStringLiteral(" "));
        cur.clear();
        open = false;
      }
    } else if (run.strText.endsWith(QLatin1Char('\r'))) {
      out.lines << TrimRight(cur + run.strText.chopped(1));
      cur.clear();
      open = false;
    } else {
      cur += run.strText;
      open = true;
    }
  }
  // Without this the page's last text would be lost, as no later run closes it. A page that ends
  // in "\r" or in blank rows gets no extra line here.
  if (open) out.lines << TrimRight(cur);
  out.lastOpen = open;
  return out;
}

// The non-blank lines of all pages, in order.
QStringList TextLines(const TZVPrinter& p) {
  // Blank rows are gone from the result, so it shows which texts came out and in what order, but
  // not how far down the page they stand.
  QStringList all;
  for (const TTextPageRec& page : p.TextDataPages)
    for (const QString& l : Print(page).lines)
      if (!l.isEmpty()) all << l;
  return all;
}

// Numbered(3) gives "L01\nL02\nL03". Every line has its own label, so a lost, doubled or swapped
// line shows up in a plain string comparison.
QString Numbered(int n) {
  QStringList l;
  for (int i = 1; i <= n; ++i) l << QStringLiteral("L%1").arg(i, 2, 10, QLatin1Char('0'));
  return l.join(QLatin1Char('\n'));
}

TEST(TextModePages, RowsAndLineEnds) {
  struct Case {
    const char* name;
    QString text;
    QStringList want;  // the lines as printed, blanks trimmed
  } cases[] = {
      {"one line", QStringLiteral("abc"), {QStringLiteral("abc")}},
      {"three lines", QStringLiteral("abc\nde\nf"), {QStringLiteral("abc"), QStringLiteral("de"), QStringLiteral("f")}},
      {"an empty line keeps its row", QStringLiteral("ab\n\ncd"),
       {QStringLiteral("ab"), QString(), QStringLiteral("cd")}},
  };
  for (const Case& c : cases) {
    Task t;
    t.Text(c.text, 0, 0, 600, 900);
    ASSERT_TRUE(t.form.BuildPages(true)) << c.name;
    TZVPrinter* p = t.form.ZVPrinter();
    ASSERT_EQ(p->TextDataPages.size(), 1u) << c.name;
    const Printed out = Print(p->TextDataPages[0]);
    // Only empty lines at the end are dropped before the comparison. The one between "ab" and "cd"
    // in the third case has to survive, so a row that vanished would fail the test.
    QStringList lines = out.lines;
    while (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    EXPECT_EQ(lines, c.want) << c.name;
    // Every row ends in "\r" except the page's last, which stays open.
    EXPECT_TRUE(out.lastOpen) << c.name;
    const TPrntPt& last = p->TextDataPages[0].txtList.back();
    EXPECT_EQ(last.iNextNullRows, 0) << c.name;
    EXPECT_FALSE(last.strText.endsWith(QLatin1Char('\r'))) << c.name;
    // Text runs carry the item's font; the preview has one page.
    EXPECT_TRUE(p->TextDataPages[0].txtList.front().txtFontdata.blIsFont) << c.name;
    EXPECT_EQ(p->TextDataPages[0].txtList.front().txtFontdata.textFontName, QStringLiteral("Arial")) << c.name;
    EXPECT_EQ(p->PageCount(), 1) << c.name;
  }
}

TEST(TextModePages, ARowBelowTheTextStartsWithBlankRows) {
  Task t;
  t.Text(QStringLiteral("top"), 0, 0, 600, 40);
  t.Text(QStringLiteral("low"), 0, 300, 600, 40);
  ASSERT_TRUE(t.form.BuildPages(true));
  const TTextPageRec& page = t.form.ZVPrinter()->TextDataPages.at(0);
  const Printed out = Print(page);
  // At least three lines means at least one blank row between the two texts. The loop below checks
  // just those inner rows, without the first and the last line.
  ASSERT_GE(out.lines.size(), 3);
  EXPECT_EQ(out.lines.front(), QStringLiteral("top"));
  EXPECT_EQ(out.lines.back(), QStringLiteral("low"));
  for (int i = 1; i + 1 < out.lines.size(); ++i) EXPECT_TRUE(out.lines[i].isEmpty()) << i;
  // Rows without text are single blank-row runs.
  int nullRuns = 0;
  for (const TPrntPt& run : page.txtList)
    if (run.iNextNullRows > 0) {
      EXPECT_EQ(run.iNextNullRows, 1);
      EXPECT_TRUE(run.strText.isEmpty());
      ++nullRuns;
    }
  // Holds only if each blank line comes from a blank-row run of its own: 10 printed lines need 8
  // such runs. A blank row written as ordinary text with a line end would make the count too
  // small.
  EXPECT_EQ(nullRuns, out.lines.size() - 2);
}

TEST(TextModePages, MultiPageTextContinuesOtherTextsDrop) {
  struct Case {
    const char* name;
    TPRNPageType type;
    bool continues;
  } cases[] = {{"multi-page text", cptMulPage, true}, {"data text", cptPageData, false}};
  // The value -1 means that no case has run yet. The first case stores its line count and the
  // second must reach the same one, so the page type may change what happens after the break but
  // not where it falls.
  int firstPageLines = -1;
  for (const Case& c : cases) {
    Task t;
    t.Text(Numbered(40), 0, 0, 600, 150, c.type);
    ASSERT_TRUE(t.form.BuildPages(true)) << c.name;
    TZVPrinter* p = t.form.ZVPrinter();
    const QStringList lines = TextLines(*p);
    // Each label contains an "L", so the filter counts text lines and skips the blank fill. The
    // two checks that follow make sure the page break really falls inside the text; otherwise the
    // rest would prove nothing.
    const int onFirst = int(Print(p->TextDataPages[0]).lines.filter(QStringLiteral("L")).size());
    ASSERT_GT(onFirst, 1) << c.name;
    ASSERT_LT(onFirst, 40) << c.name;
    if (firstPageLines < 0) firstPageLines = onFirst;
    EXPECT_EQ(onFirst, firstPageLines) << c.name;  // the same lines fit either way
    if (c.continues) {
      EXPECT_GT(p->TextDataPages.size(), 1u) << c.name;
      EXPECT_EQ(lines.join(QLatin1Char('\n')), Numbered(40)) << c.name;  // every line once, in order
      // Every page but the last is filled with blank lines to the page height.
      for (size_t i = 0; i + 1 < p->TextDataPages.size(); ++i) {
        const TPrntPt& last = p->TextDataPages[i].txtList.back();
        EXPECT_GT(last.iNextNullRows, 0) << c.name << " page " << i + 1;
      }
      EXPECT_EQ(p->TextDataPages.back().txtList.back().iNextNullRows, 0) << c.name;
    } else {
      EXPECT_EQ(p->TextDataPages.size(), 1u) << c.name;
      // The dropped text must be the tail: if 9 lines fit, exactly L01 to L09 remain.
      EXPECT_EQ(lines.join(QLatin1Char('\n')), Numbered(onFirst)) << c.name;
    }
    EXPECT_EQ(p->PageCount(), int(p->TextDataPages.size())) << c.name;
  }
}

TEST(TextModePages, PageCountNeededBuildsTwiceWithTheFinalCount) {
  Task t;
  t.Text(Numbered(40), 0, 100, 600, 150, cptMulPage);
  // Added after the long text but placed above it, so its line must come first on every page. The
  // & stands for the total, which is known only once all pages have been laid out, hence the dry
  // run checked below.
  t.Text(QStringLiteral("Page # of &"), 0, 0, 600, 30, cptPageNo);
  ASSERT_TRUE(t.form.BuildPages(true));
  TZVPrinter* p = t.form.ZVPrinter();
  const int n = int(p->TextDataPages.size());
  ASSERT_GT(n, 1);
  EXPECT_EQ(t.form.PageCountOfDryRun(), n);
  for (int i = 0; i < n; ++i) {
    const QStringList lines = Print(p->TextDataPages[size_t(i)]).lines;
    ASSERT_FALSE(lines.isEmpty());
    // arg fills the lowest open place marker first, so page 2 of 3 must read "Page 2 of 3". A
    // total left over from an unfinished count would fail on the early pages.
    EXPECT_EQ(lines.front(), QStringLiteral("Page %1 of %2").arg(i + 1).arg(n)) << i;
  }
}

TEST(TextModePages, ACharacterWithoutRoomDropsTheRestOfItsLine) {
  const QString text = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
  Task t;
  t.Text(text, 0, 0, 900, 40);
  ASSERT_TRUE(t.form.BuildPages(true));
  // The page width is in the same pixels as the item bounds, so the second task can place its item
  // relative to the right edge.
  const int pageW = t.form.ZVPrinter()->DataWidthScrPixs();
  const QStringList whole = TextLines(*t.form.ZVPrinter());
  ASSERT_FALSE(whole.isEmpty());
  // The same line starting near the right edge finds cells for a prefix only.
  Task u;
  TModiControl* m = u.Text(text, 0, 0, 900, 40);
  // The item keeps its width of 900 and so reaches far beyond the page; the page edge cuts the
  // line, not the item's own width. The left edge is set twice, in pixels and as ten times that
  // value, so that both agree.
  m->SetBounds(pageW - 40, 0, 900, 40);
  m->Seti10Left((pageW - 40) * 10);
  ASSERT_TRUE(u.form.BuildPages(true));
  const QStringList cut = TextLines(*u.form.ZVPrinter());
  ASSERT_EQ(cut.size(), 1);
  const QString kept = cut.front().trimmed();  // blank cells lead up to the item's column
  EXPECT_FALSE(kept.isEmpty());
  EXPECT_LT(kept.size(), whole.front().size());
  EXPECT_TRUE(whole.front().startsWith(kept)) << kept.toStdString();
}

TEST(TextModePages, TextAlreadyInTheRowStopsALineRunningIntoIt) {
  const QString text = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
  Task t;
  t.Text(QStringLiteral("XY"), 100, 0, 200, 40);  // placed first: equal tops keep list order
  // Starts at column 0 and is wide enough to run across the place at 100 where "XY" already
  // stands. A single resulting line shows that both share one row, and its end must still be "XY".
  t.Text(text, 0, 0, 650, 40);
  ASSERT_TRUE(t.form.BuildPages(true));
  const QStringList lines = TextLines(*t.form.ZVPrinter());
  ASSERT_EQ(lines.size(), 1);
  const QString line = lines.front();
  ASSERT_TRUE(line.endsWith(QStringLiteral("XY"))) << line.toStdString();
  const QString kept = line.chopped(2).trimmed();
  EXPECT_FALSE(kept.isEmpty());
  EXPECT_LT(kept.size(), text.size());
  EXPECT_TRUE(text.startsWith(kept)) << line.toStdString();
}

TEST(TextModePages, TextWrapsToTheItemWidth) {
  struct Case {
    const char* name;
    int width;
    // A range and not one number, since the place of a line break depends on the measured widths
    // of the characters.
    int minLines, maxLines;
  } cases[] = {{"wide", 650, 1, 1}, {"half", 330, 2, 3}, {"narrow", 120, 3, 6}};
  const QString text = QStringLiteral("the quick brown fox jumps over the lazy dog and back again, twice");
  for (const Case& c : cases) {
    Task t;
    TModiControl* m = t.Text(text, 0, 0, c.width, 400);
    ASSERT_TRUE(t.form.BuildPages(true)) << c.name;
    const QStringList lines = TextLines(*t.form.ZVPrinter());
    EXPECT_GE(lines.size(), c.minLines) << c.name;
    EXPECT_LE(lines.size(), c.maxLines) << c.name;
    // BuildPages leaves one entry per wrapped line on the item, so this list must agree with the
    // lines that reached the page.
    EXPECT_EQ(m->tmpTextAreass.size(), lines.size()) << c.name;
    // Blanks are removed on both sides because the lines are joined without a separator and a
    // break can swallow the blank it falls on. What remains shows that wrapping lost and repeated
    // no other character.
    EXPECT_EQ(lines.join(QString()).remove(QLatin1Char(' ')), QString(text).remove(QLatin1Char(' '))) << c.name;
  }
}

TEST(TextModePages, NoVisibleTextGivesNoPagesOrEmptyOnes) {
  Task t;
  // A form without items is refused, while a form whose only item is hidden builds successfully
  // and just prints no text.
  EXPECT_FALSE(t.form.BuildPages(true));  // no items
  Task u;
  u.Text(QStringLiteral("hidden"), 0, 0, 600, 40)->SetVisible(false);
  ASSERT_TRUE(u.form.BuildPages(true));
  EXPECT_TRUE(TextLines(*u.form.ZVPrinter()).isEmpty());
}

TEST(TextModePages, PreviewPagesShowTheText) {
  Task t;
  t.Text(Numbered(40), 0, 0, 600, 150, cptMulPage);
  ASSERT_TRUE(t.form.BuildPages(false));
  TZVPrinter* p = t.form.ZVPrinter();
  ASSERT_EQ(p->PageCount(), int(p->TextDataPages.size()));
  for (int n = 1; n <= p->PageCount(); ++n) {
    const QImage img = test::ReplayPage(*p, n, 8);
    ASSERT_FALSE(img.isNull()) << n;
    // The text starts in the top left corner of its item at 0, 0, so dark pixels are looked for in
    // that corner of the image, on continued pages too.
    EXPECT_GT(zvo::test::darkIn(img, QRect(0, 0, img.width() / 4, img.height() / 4), 160), 0) << n;
  }
}

// A word as pdftotext -bbox places it: its sheet (from 1) and its top left in mm.
struct PlacedWord {
  int sheet = 0;
  double leftMM = 0, topMM = 0;
};

// Maps each word to its places, in the order of the sheets. If the tool cannot be started the
// output is empty and so is the map, which makes the caller's count check fail.
QMap<QString, QList<PlacedWord>> WordsOnSheets(const QString& pdf) {
  QProcess tool;
  tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  tool.waitForFinished(-1);
  const QString out = QString::fromUtf8(tool.readAllStandardOutput());
  QMap<QString, QList<PlacedWord>> words;
  static const QRegularExpression tag(QStringLiteral(
      "<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
  int sheet = 0;
  for (auto it = tag.globalMatch(out); it.hasNext();) {
    const auto m = it.next();
    // The pattern matches either a page tag or a word. A page tag only moves the sheet counter on,
    // so the words after it belong to that sheet.
    if (m.captured(0).startsWith(QStringLiteral("<page"))) {
      ++sheet;
      continue;
    }
    // PDF coordinates are in points of 1/72 inch, so 72 points become 25.4 mm.
    const double pt = 25.4 / 72;
    words[m.captured(3)] << PlacedWord{sheet, m.captured(1).toDouble() * pt, m.captured(2).toDouble() * pt};
  }
  return words;
}

class TextModeOnAPagePrinter : public PrinterEnvTest {};

// The printer's text output puts each text page on its own sheet, every item
// where the grid put it (no device margins: the paper's edge is the printable area's).
TEST_F(TextModeOnAPagePrinter, ItemsLandAtTheirPlacesOnEverySheet) {
  struct Case {
    // Page 0 marks an item that is expected on both sheets; other values name its only sheet.
    int page;
    const char* word;
    double leftMM, topMM;
    TPRNPageType type;
  } cases[] = {
      {1, "ALPHA", 10, 10, cptPageData},  {1, "BRAVO", 50, 50, cptPageData},   {1, "CHARLIE", 30, 200, cptPageData},
      {2, "DELTA", 10, 10, cptPageData},  {2, "ECHO", 120, 150, cptPageData},  {0, "FOOTER", 20, 280, cptHeadFoot},
  };
  const int ppi = TZVPrinter::ScreenPixelsPerInch();
  // Rounds to whole pixels: at 96 pixels per inch 10 mm is 37.8, so 38, which is 10.05 mm again.
  // The final comparison converts the rounded value back, so this rounding does not use up the
  // tolerance.
  auto px = [ppi](double mm) { return int(std::lround(mm / 25.4 * ppi)); };
  Task t;
  for (const Case& c : cases) {
    TModiControl* m = t.Text(QString::fromLatin1(c.word), px(c.leftMM), px(c.topMM), 300, 30, c.type);
    // The item's first page is set one lower than the sheet number: sheet 2 needs the value 1.
    if (c.page > 1) m->intBeginPage = c.page - 1;
  }
  ASSERT_TRUE(t.form.BuildPages(true));
  TZVPrinter* p = t.form.ZVPrinter();
  ASSERT_EQ(p->iDevDPI_Y, 600);
  ASSERT_EQ(p->TextDataPages.size(), 2u);
  p->FirstPage = 1;
  p->LastPage = 2;
  // The job, queued or already printed (the spooler may be quicker than a look at its queue).
  const qsizetype before = spooledJobs().size();
  ASSERT_TRUE(p->PrintTextMode(0));
  // Skips the jobs that were there before, so only this print is examined. Exactly one is
  // expected, with both sheets in it.
  const QList<int> made = spooledJobs().mid(before);
  ASSERT_EQ(made.size(), 1);
  const QString pdf = spooler().jobDataFile(made[0]);
  const auto words = WordsOnSheets(pdf);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(testing::Message() << "row " << i + 1 << " " << c.word);
    const QList<PlacedWord> seen = words.value(QString::fromLatin1(c.word));
    const QList<int> sheets = c.page ? QList<int>{c.page} : QList<int>{1, 2};
    ASSERT_EQ(seen.size(), sheets.size());
    for (qsizetype k = 0; k < seen.size(); ++k) {
      // Display pixels are whole: the item's own place is px(mm) back in mm.
      SCOPED_TRACE(testing::Message() << "sheet " << sheets[k]);
      EXPECT_EQ(seen[k].sheet, sheets[k]);
      EXPECT_NEAR(seen[k].leftMM, px(c.leftMM) * 25.4 / ppi, 1.0);
      EXPECT_NEAR(seen[k].topMM, px(c.topMM) * 25.4 / ppi, 1.0);
    }
  }
}

}  // namespace
}  // namespace zvox
