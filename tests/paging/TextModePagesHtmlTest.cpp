// Text mode with HTML content, driven through the control: a task of HTML tables and HTML
// text printed in text mode to the embedded PDF printer, read back with pdftotext.
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "control/DisplayUnit.h"
#include "support/PrinterTestEnv.h"

using zvo::com::Variant;

namespace zvox {
namespace {

class TextModeHtmlTest : public PrinterEnvTest {
 protected:
  void SetUp() override {
    PrinterEnvTest::SetUp();
    control = std::make_unique<TZelvoX>();
  }
  void TearDown() override {
    control.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PrinterEnvTest::TearDown();
  }
  Variant call(const char* name, std::vector<Variant> args = {}) {
    return control->invoke(QString::fromLatin1(name), zvo::com::InvokeKind::Method, std::move(args));
  }
  // Prints the task and answers the words of the printed PDF's text, page by page.
  std::vector<QStringList> printedWords() {
    const QStringList before = QDir(spooler().spoolFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    EXPECT_EQ(call("PRINT"), Variant(true));
    QStringList pdfs = QDir(spooler().spoolFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    for (const QString& b : before) pdfs.removeAll(b);
    if (pdfs.size() != 1) {
      ADD_FAILURE() << "one new PDF expected, found " << pdfs.size();
      return {};
    }
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QDir(spooler().spoolFolder()).filePath(pdfs[0]), QStringLiteral("-")});
    p.waitForFinished(60000);
    std::vector<QStringList> pages;
    QStringList texts = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!texts.isEmpty() && texts.back().trimmed().isEmpty()) texts.removeLast();  // after the last page's end
    for (const QString& page : texts)
      pages.push_back(page.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts));
    return pages;
  }

  std::unique_ptr<TZelvoX> control;
};

TEST_F(TextModeHtmlTest, TablesAndHtmlTextAreListedInReadingOrder) {
  const struct Case {
    int n;
    const char* member;  // the HTML item, at 10, 10 (px), 500 x 400
    const char* html;
    const char* below;   // a plain text item at 10, 300 (px), when given
    const char* words;   // the printed words, page by page ("|")
  } cases[] = {
      {1, "ADD_PRINT_TABLE",
       "<table border=1><tr><td>a1</td><td>b1</td><td>c1</td></tr><tr><td>a2</td><td>b2</td><td>c2</td></tr></table>",
       nullptr, "a1 b1 c1 a2 b2 c2"},
      // A cell spanning two rows stands at the top of its rows; the cell to its right comes after it.
      {2, "ADD_PRINT_TABLE",
       "<table><tr><td rowspan=2 style='vertical-align:top'>tall</td><td>r1</td></tr><tr><td>r2</td></tr>"
       "<tr><td>low</td><td>end</td></tr></table>",
       nullptr, "tall r1 r2 low end"},
      // A wide first column, then a cell spanning the row.
      {3, "ADD_PRINT_TABLE",
       "<table><tr><td style='width:300px'>left</td><td>right</td></tr><tr><td colspan=2>whole row</td></tr></table>",
       nullptr, "left right whole row"},
      {4, "ADD_PRINT_HTM", "<p>first paragraph</p><p>second <b>bold</b></p><ul><li>item</li></ul>", nullptr,
       "first paragraph second bold item"},
      // A text item below the HTML item comes after it.
      {5, "ADD_PRINT_HTM", "<div>upper</div>", "lower", "upper lower"},
      // A forced break puts what follows on the next page, and only that.
      {6, "ADD_PRINT_HTM", "<div>one</div><div style='page-break-before:always'>two</div>", nullptr, "one|two"},
      {7, "ADD_PRINT_HTM", "<div>one</div><div style='page-break-after:always'>two</div><div>three</div>", nullptr,
       "one two|three"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.n);
    call("PRINT_INIT", {Variant("text mode html")});
    call("SET_PRINT_MODE", {Variant("TEXT_ONLY_MODE"), Variant(true)});
    call(k.member, {Variant(10), Variant(10), Variant(500), Variant(280), Variant(k.html)});
    if (k.below) call("ADD_PRINT_TEXT", {Variant(10), Variant(300), Variant(300), Variant(30), Variant(k.below)});
    QStringList pages;
    for (const QStringList& words : printedWords()) pages << words.join(QLatin1Char(' '));
    EXPECT_EQ(pages.join(QLatin1Char('|')).toStdString(), k.words);
  }
}

// Rows below the item's height go on to the next page: each row once, in order.
TEST_F(TextModeHtmlTest, RowsBelowTheItemHeightContinueOnTheNextPage) {
  QString html = QStringLiteral("<table>");
  QStringList want;
  for (int i = 1; i <= 30; ++i) {
    html += QStringLiteral("<tr><td>row%1</td></tr>").arg(i);
    want << QStringLiteral("row%1").arg(i);
  }
  html += QStringLiteral("</table>");
  call("PRINT_INIT", {Variant("text mode rows")});
  call("SET_PRINT_MODE", {Variant("TEXT_ONLY_MODE"), Variant(true)});
  call("ADD_PRINT_TABLE", {Variant(10), Variant(10), Variant(500), Variant(300), Variant(html)});
  const std::vector<QStringList> pages = printedWords();
  // About 22 px a row: 30 rows over three item heights of 300 px.
  ASSERT_EQ(pages.size(), 3u);
  QStringList all;
  for (const QStringList& p : pages) all += p;
  EXPECT_GE(pages[0].size(), 10);
  EXPECT_GE(pages[1].size(), 10);
  EXPECT_EQ(all.join(QLatin1Char(' ')).toStdString(), want.join(QLatin1Char(' ')).toStdString());
}

}  // namespace
}  // namespace zvox
