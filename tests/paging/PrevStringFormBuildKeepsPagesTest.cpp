// The page builder keeps its pages: whole tasks built page by page are compared,
// drawing call by drawing call, with what an earlier build of the same tasks
// stored (fixtures in tests/fixtures/paging, written by this test when
// ZELVO_WRITE_PAGE_FIXTURES names a folder). Also: what a page takes in the
// page store depends on what stands on it, not on how many pages the task has.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <functional>

#include "support/BuilderTestTask.h"
#include "support/PageTrace.h"
#include "support/TestSupport.h"

namespace zvox {
namespace {

struct Task : test::BuilderTask {
  TModiControl* Text(int l, int t, int w, int h, const QString& text, TPRNPageType type = cptPageData,
                     int fontHeight = -14, TAlignment align = taLeftJustify) {
    TModiControl* m = Add(cdtText, l, t, w, h, type);
    TRichMemoEdit* e = m->TextControl();
    e->Text = text;
    e->FontName = QStringLiteral("Arial");
    e->FontHeight = fontHeight;
    e->FontColor = 0;
    e->Alignment = align;
    return m;
  }
  TModiControl* Line(int l, int t, int w, TPenStyle style) {
    TModiControl* m = Add(cdtShape, l, t, w, 0, cptPageData);
    m->ShapeControl()->Shape.SetShapeType(cstDownLine);
    m->ShapeControl()->Shape.Pen.Style = style;
    return m;
  }
  TModiControl* Frame(int l, int t, int w, int h) {
    TModiControl* m = Add(cdtShape, l, t, w, h, cptPageData);
    m->ShapeControl()->Shape.SetShapeType(cstRect);
    m->ShapeControl()->Shape.Brush.Style = bsClear;
    return m;
  }
};

// The invoice of the benchmark: header, footer and "Page # of &" on every page;
// per page a frame and 25 lines of text with their amounts, a dashed rule under each.
void Invoice(Task& t, int pages) {
  t.Text(40, 20, 620, 30, QStringLiteral("Invoice 2024-0042, Example Trading Ltd."), cptHeadFoot, -18);
  t.Text(40, 950, 620, 24, QStringLiteral("Thank you for your order."), cptHeadFoot);
  t.Text(460, 920, 200, 24, QStringLiteral("Page # of &"), cptPageNo, -14, taRightJustify);
  for (int p = 0; p < pages; ++p) {
    t.Frame(30, 60, 640, 850)->intBeginPage = p;
    for (int i = 0; i < 25; ++i) {
      const int y = 80 + i * 32, n = p * 25 + i + 1;
      t.Text(45, y, 420, 24, QStringLiteral("Item %1: article %2, quantity %3").arg(n).arg(1000 + n).arg(n % 7 + 1))
          ->intBeginPage = p;
      t.Text(480, y, 170, 24, QStringLiteral("%1.%2").arg(n * 37 % 9000 + 10).arg(n % 100, 2, 10, QLatin1Char('0')),
             cptPageData, -14, taRightJustify)
          ->intBeginPage = p;
      t.Line(45, y + 27, 605, psDash)->intBeginPage = p;
    }
  }
}

// Items that fall on no page, on every page, on page lists, in a later strip and
// linked over pages; with `angled`, one item with an angle of its own.
void Mixed(Task& t, bool angled) {
  for (int p = 0; p < 6; ++p) t.Text(40, 100, 300, 24, QStringLiteral("data of page %1").arg(p + 1))->intBeginPage = p;
  t.Text(40, 20, 300, 24, QStringLiteral("every page"), cptHeadFoot);
  t.Frame(20, 10, 660, 40)->SetptPageType(cptHeadFoot);
  t.Text(400, 20, 250, 24, QStringLiteral("# / &"), cptPageNo)->intNumberStartPage = 2;
  t.Text(40, 140, 300, 24, QStringLiteral("on no page"))->strPageIndex = QStringLiteral("0");
  t.Text(40, 170, 300, 24, QStringLiteral("odd pages and 4"))->strPageIndex = QStringLiteral("odd,4");
  t.Text(40, 200, 300, 24, QStringLiteral("the last page"))->strPageIndex = QStringLiteral("last");
  t.Text(40, 230, 300, 24, QStringLiteral("before the last"))->strPageIndex = QStringLiteral("last-1");
  t.Text(40, 260, 300, 24, QStringLiteral("hidden"))->SetVisible(false);
  t.Text(40, 290, 300, 24, QStringLiteral("preview only"))->blPreviewOnly = true;
  if (angled) t.Text(40, 320, 300, 24, QStringLiteral("angle 180"))->intAngleOfPageInside = 180;
  // A text over about three pages, not drawn on page 1, and items linked to it.
  QString lines;
  for (int i = 0; i < 90; ++i) lines += QStringLiteral("running line %1\n").arg(i + 1);
  TModiControl* run = t.Text(360, 360, 300, 600, lines, cptMulPage);
  run->strPageUnIndex = QStringLiteral("1");
  run->pSecondOffUnit2.iTopOffC = 40;
  TModiControl* below = t.Text(0, 10, 250, 24, QStringLiteral("below the running text"));
  below->linkedCon = run;
  below->intLinkItemLevel = 1;
  TModiControl* beside = t.Text(300, 360, 50, 24, QStringLiteral("beside"), cptHeadFoot);
  beside->linkedCon = run;
  beside->intLinkItemLevel = 1;
  TModiControl* rule = t.Line(360, 965, 300, psDot);
  rule->linkedCon = run;
  rule->intLinkItemLevel = 1;
  // The second group begins after the last page of the first.
  t.Text(40, 400, 300, 24, QStringLiteral("second group"))->intBeginPageA = 1;
  TModiControl* later = t.Text(40, 430, 300, 24, QStringLiteral("second group, its second page"));
  later->intBeginPageA = 1;
  later->intBeginPage = 1;
  t.Line(40, 470, 300, psSolid)->intBeginPageA = 1;
}

struct Build {
  const char* name;
  std::function<void(Task&)> make;
  bool forPrint;
  bool wholeTrace;  // the fixture keeps every line, not only a digest per page
};

const Build kBuilds[] = {
    /* 1 */ {"invoice-40", [](Task& t) { Invoice(t, 40); }, true, false},
    /* 2 */ {"mixed-print", [](Task& t) { Mixed(t, true); }, true, true},
    /* 3 */ {"mixed-preview", [](Task& t) { Mixed(t, true); }, false, true},
    /* 4 */ {"mixed-unturned-print", [](Task& t) { Mixed(t, false); }, true, true},
    /* 5 */ {"mixed-unturned-preview", [](Task& t) { Mixed(t, false); }, false, true},
};

// One line per page (count and digest of its drawing calls), or the calls themselves.
QStringList Describe(TZVPrinter& p, bool wholeTrace) {
  QStringList out{QStringLiteral("pages %1").arg(p.PageCount())};
  for (int page = 1; page <= p.PageCount(); ++page) {
    const QStringList calls = test::TracePage(p, page);
    if (wholeTrace)
      for (const QString& c : calls) out << QStringLiteral("%1: %2").arg(page).arg(c);
    else
      out << QStringLiteral("page %1 calls %2 digest %3").arg(page).arg(calls.size()).arg(test::TraceDigest(calls));
  }
  return out;
}

QStringList ReadLines(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
  while (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  return lines;
}

TEST(BuildKeepsPages, EveryPageAsStoredBefore) {
  const QString writeTo = qEnvironmentVariable("ZELVO_WRITE_PAGE_FIXTURES");
  for (const Build& b : kBuilds) {
    SCOPED_TRACE(b.name);
    Task t;
    b.make(t);
    ASSERT_TRUE(t.form.BuildPages(b.forPrint));
    const QStringList got = Describe(*t.form.ZVPrinter(), b.wholeTrace);
    const QString file = QStringLiteral("%1.pages").arg(QLatin1String(b.name));
    if (!writeTo.isEmpty()) {
      QFile f(QDir(writeTo).filePath(file));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write((got.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
      continue;
    }
    const QStringList want = ReadLines(zvo::test::fixturePath(QStringLiteral("paging/") + file));
    ASSERT_FALSE(want.isEmpty()) << "missing fixture " << file.toStdString();
    ASSERT_EQ(got.front(), want.front());
    for (int i = 1; i < std::min(got.size(), want.size()); ++i)
      ASSERT_EQ(got[i].toStdString(), want[i].toStdString()) << "line " << i;
    EXPECT_EQ(got.size(), want.size());
  }
}

// The traces tell pages apart: a task whose one text differs gives another digest.
TEST(BuildKeepsPages, TheTraceSeesAChangedText) {
  auto digest = [](const QString& text) {
    Task t;
    t.Text(40, 100, 300, 24, text);
    EXPECT_TRUE(t.form.BuildPages(true));
    return test::TraceDigest(test::TracePage(*t.form.ZVPrinter(), 1));
  };
  EXPECT_EQ(digest(QStringLiteral("12.50")), digest(QStringLiteral("12.50")));
  EXPECT_NE(digest(QStringLiteral("12.50")), digest(QStringLiteral("12.60")));
}

// A page of 25 lines with their amounts and rules takes the same few bytes in
// the store whether its task has 10 pages or 300.
TEST(BuildKeepsPages, APageTakesWhatStandsOnIt) {
  struct Case {
    int pages;
  } cases[] = {{/* 1 */ 10}, {/* 2 */ 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pages);
    Task t;
    Invoice(t, c.pages);
    ASSERT_TRUE(t.form.BuildPages(true));
    TZVPrinter& p = *t.form.ZVPrinter();
    ASSERT_EQ(p.PageCount(), c.pages);
    TzvoStream* s = p.PageList()->Stream();
    ASSERT_NE(s, nullptr);
    const double perPage = double(s->Size() - TzvoPageList::HeaderSize) / c.pages;
    EXPECT_LE(perPage, 50.0 * 1024) << "bytes a page: " << perPage;
    for (int page : {1, c.pages / 2, c.pages}) {
      const auto bytes = p.PageList()->GetPage(page);
      ASSERT_TRUE(bytes);
      EXPECT_LE(bytes->size(), 50 * 1024) << "page " << page;
    }
  }
}

}  // namespace
}  // namespace zvox
