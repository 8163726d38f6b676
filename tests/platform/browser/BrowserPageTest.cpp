// The page against the real browser: geometry, line boxes, form values, waits and their
// deadlines, refused files, crashes, pictures.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QRawFont>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <cmath>
#include <csignal>
#include <thread>
#include <set>
#include <vector>

#include "support/LocalServer.h"
#include "support/TestSupport.h"
#include "platform/browser/BrowserPage.h"
#include "platform/browser/BrowserProcess.h"
#include "platform/browser/ChromiumPage.h"

using nlohmann::json;
using namespace zvo::browser;

using zvo::test::LocalServer;
using zvo::test::httpResponse;

namespace {

// A file that can't be opened is a non-fatal failure here: readAll then gives an empty string and
// the test goes on with an empty page, so look at this failure before the ones that follow it.
QString fixtureHtml(const QString& name) {
  QFile f(zvo::test::fixturePath(QStringLiteral("html/") + name));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
  return QString::fromUtf8(f.readAll());
}

// Depth-first search in document order; the first match wins. The result points into the
// snapshot's own tree, so it may be kept only as long as that Snapshot lives. On a temporary, as
// in findById(page->snapshot().doc["root"], ...), it is good for that one expression and no
// longer.
const json* findById(const json& node, const std::string& id) {
  // A null root counts as "not found"; json::value() throws when called on anything but an object.
  if (node.is_null()) return nullptr;
  // "t" is the DOM node type, 1 for elements and 3 for text. "a" holds the attributes and may be
  // absent, hence the contains check before the lookup.
  if (node.value("t", 0) == 1 && node.contains("a") && node["a"].value("id", std::string()) == id) return &node;
  if (node.contains("c"))
    for (const json& child : node["c"])
      if (const json* hit = findById(child, id)) return hit;
  return nullptr;
}

// Nodes don't carry their styles: "s" is an index into the shared table doc["styles"], so several
// nodes can point at one entry. at() throws for a missing or out-of-range index, which fails the
// test at the lookup.
const json& styleOf(const Snapshot& s, const json& node) { return s.doc["styles"].at(node.at("s").get<size_t>()); }

// The k-th element of the name in document order, as the snapshot walks it.
const json* nthNamed(const json& node, const std::string& name, int& k) {
  if (node.value("t", 0) != 1) return nullptr;
  // The name is compared first, so k goes down only on elements of that name, and as a reference
  // it carries the count from one subtree to the next. With k = 1 and "td", the first td compares
  // 1 with 0 and leaves 0, and the second one matches. The caller's k is used up by the search.
  if (node.value("n", std::string()) == name && k-- == 0) return &node;
  if (node.contains("c"))
    for (const json& child : node["c"])
      if (const json* hit = nthNamed(child, name, k)) return hit;
  return nullptr;
}

// The snapshot's style of an element holds the browser's own computed values, but for those the
// script normalises (compared by their own rules in the tests). element: a script expression that
// gives the element.
void expectComputedStyle(BrowserPage& page, const Snapshot& snap, const json* node, const QString& element) {
  // These differ in spelling by design: the snapshot writes "#ff0000" where the browser answers
  // "rgb(255, 0, 0)", and "lr-tb" for its horizontal writing mode. A property that the snapshot
  // script starts to rewrite has to be added here, and then needs a check of its own.
  static const std::set<std::string> normalised = {"background-color", "color", "border-top-color",
                                                   "border-right-color", "border-bottom-color", "border-left-color",
                                                   "writing-mode", "text-align", "text-decoration"};
  // ASSERT_NE returns from this helper and not from the test that called it, which is also why the
  // helper has to return void.
  ASSERT_NE(node, nullptr) << element.toStdString();
  const json& style = styleOf(snap, *node);
  // The argument list has one entry, the whole array of names, so the script reads every property
  // in a single round trip. The element expression is pasted into the script text as it stands and
  // is evaluated in the page.
  const json computed = page.evaluate(
      QStringLiteral("function (names) { const cs = getComputedStyle(%1);"
                     " const o = {}; for (const n of names) o[n] = cs.getPropertyValue(n); return o; }")
          .arg(element),
      json::array({BrowserPage::snapshotStyleNames()}));
  for (const std::string& name : BrowserPage::snapshotStyleNames()) {
    if (normalised.count(name)) continue;
    EXPECT_EQ(style.at(name), computed.at(name)) << element.toStdString() << " " << name;
  }
}

// A snapshot rectangle is left, top, right, bottom with the right and bottom edges outside the
// box, while QRect's two-point constructor takes the last point inside it, hence the -1. [10, 20,
// 114, 74] becomes a QRect at 10, 20 of 104 by 54, and [0, 0, 0, 0] one of size zero.
QRect rectOf(const json& r) {
  return QRect(QPoint(r[0].get<int>(), r[1].get<int>()), QPoint(r[2].get<int>() - 1, r[3].get<int>() - 1));
}

// Sends a real press and release through the browser's input instead of calling element.click(),
// so the page counts as touched by a user. The new-window and leave-page tests depend on that. The
// point is in viewport pixels, so the page should not be scrolled.
void click(ChromiumPage& page, int x, int y) {
  for (const char* type : {"mousePressed", "mouseReleased"})
    BrowserProcess::instance().call("Input.dispatchMouseEvent",
                                    {{"type", type}, {"x", x}, {"y", y}, {"button", "left"}, {"clickCount", 1}},
                                    page.sessionId(), deadlineIn(5000));
}

// Runs the loop until the function answers a non-null value, for at most ms.
json waitForValue(BrowserPage& page, const QString& function, int ms) {
  // The function is evaluated at least once, even with ms at 0. When time runs out the result is
  // null, so the caller's comparison reports the failure.
  const Deadline end = deadlineIn(ms);
  json v = page.evaluate(function);
  while (v.is_null() && Clock::now() < end) {
    // A condition that is never true turns waitUntil into a 50 ms pause during which the loop
    // still runs. A plain sleep would hold up the browser's messages on this thread.
    BrowserProcess::instance().waitUntil([] { return false; }, deadlineIn(50));
    v = page.evaluate(function);
  }
  return v;
}

// The limits the tests wait by: short, so a stall shows in seconds.
class BrowserPageTest : public ::testing::Test {
 protected:
  // Limits are one setting for the whole program, so the values found here are kept and put back
  // in TearDown. Tests can therefore change them further and leave through a failed ASSERT without
  // affecting the next test.
  void SetUp() override {
    saved_ = limits();
    Limits l = saved_;
    l.callMs = 15000;
    // The upper bounds on elapsed time in the stall tests are worked out from this value, so a
    // larger one makes those tests slower and their bounds looser.
    l.answerMs = 2000;
    setLimits(l);
  }
  void TearDown() override { setLimits(saved_); }

  LoadOutcome loadHtml(BrowserPage& page, const QString& html, int limitMs = 20000) {
    LoadRequest r;
    r.html = html;
    r.limitMs = limitMs;
    return page.load(r);
  }
  LoadOutcome loadUrl(BrowserPage& page, const QString& url, int limitMs = 20000) {
    LoadRequest r;
    r.url = url;
    r.limitMs = limitMs;
    return page.load(r);
  }
  // The limits from before SetUp, not the shortened ones; setLimits(saved_) in the middle of a
  // test therefore also drops SetUp's changes.
  Limits saved_;
};

// ---- geometry

TEST_F(BrowserPageTest, RectanglesOfVisibleElementsMatchTheirLayoutAndTheirPixels) {
  auto page = openPage();
  page->setViewport(QSize(800, 600));
  ASSERT_TRUE(loadHtml(*page, fixtureHtml(QStringLiteral("boxes.html"))).complete());
  // Scrolled away first: rectangles are document pixels whatever the scroll position.
  page->evaluate(QStringLiteral("function () { window.scrollTo(0, 1500); }"));
  const Snapshot snap = page->snapshot();
  struct Row {
    int row;
    const char* id;
    QRect box;      // l, t, r, b as left, top, width, height
    QRgb fill;      // 0: not checked by pixels
  } rows[] = {
      {1, "a", QRect(10, 20, 104, 54), qRgb(255, 0, 0)},
      {2, "b", QRect(17, 27, 20, 10), qRgb(0, 255, 0)},
      {3, "c", QRect(0, 2000, 50, 50), qRgb(0, 0, 255)},
      // 10.5 .. 30.75 and 300.5 .. 320.75: each edge rounded to the nearest, halves up.
      {4, "d", QRect(11, 301, 20, 20), qRgb(255, 255, 0)},
      {5, "f", QRect(300, 100, 64, 40), 0},
  };
  // Row 4 shows that edges are rounded and not sizes: 10.5 and 30.75 become 11 and 31, which gives
  // a width of 20. Vertically 300.5 and 320.75 become 301 and 321.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.row);
    const json* node = findById(snap.doc["root"], row.id);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(rectOf(node->at("r")), row.box);
    EXPECT_FALSE(node->contains("cr")) << "one client rectangle, equal to the box";
    // 0 can't be mistaken for a colour, since qRgb sets the alpha byte to 0xff even for black.
    if (!row.fill) continue;
    // The renderer's own pixels: the middle of the box has its fill, at twice the density.
    const std::vector<Picture> pics = page->capture(row.box);
    // Each box is smaller than the 800 by 600 viewport, so it comes as one picture. Row 3 lies at
    // y = 2000, far below the viewport, and is still captured by its document position.
    ASSERT_EQ(pics.size(), 1u);
    EXPECT_EQ(pics[0].scale, 2.0);
    EXPECT_EQ(pics[0].image.size(), row.box.size() * 2);
    const QImage& img = pics[0].image;
    // The middle keeps clear of borders and of child boxes. For row 1 it is document point 62, 47,
    // pixel 104, 54 of a 208 by 108 image, while box "b" covers only 17 to 36 across. The mask
    // drops the alpha byte.
    EXPECT_EQ(img.pixel(img.width() / 2, img.height() / 2) & 0xffffff, row.fill & 0xffffff);
  }
  const json* hidden = findById(snap.doc["root"], "e");
  ASSERT_NE(hidden, nullptr);
  // An element without a layout box has a zero rectangle and an empty "cr" list. That differs from
  // a missing "cr", which stands for one client rectangle equal to the box, so readers must not
  // treat the two alike.
  EXPECT_EQ(hidden->at("r"), json::array({0, 0, 0, 0}));
  EXPECT_EQ(hidden->at("cr"), json::array());
  EXPECT_EQ(styleOf(snap, *hidden).at("display"), "none");
  // Styles as the readers compare them.
  const json& a = styleOf(snap, *findById(snap.doc["root"], "a"));
  EXPECT_EQ(a.at("background-color"), "#ff0000");
  EXPECT_EQ(a.at("border-top-color"), "#000080");
  EXPECT_EQ(a.at("border-top-width"), "2px");
  EXPECT_EQ(a.at("writing-mode"), "lr-tb");
  const json& f = styleOf(snap, *findById(snap.doc["root"], "f"));
  EXPECT_EQ(f.at("background-color"), "transparent");
  EXPECT_EQ(f.at("border-left-color"), "#123456");
  // Inline styles hold only what the element's style attribute sets.
  const json* an = findById(snap.doc["root"], "a");
  // "i" indexes the same table as "s": one table serves both computed and inline styles.
  const json& inlineA = snap.doc["styles"].at(an->at("i").get<size_t>());
  EXPECT_EQ(inlineA.at("border-top-width"), "2px");
  EXPECT_FALSE(inlineA.contains("margin-top"));
  EXPECT_EQ(snap.doc["doc"].at("compatMode"), "CSS1Compat");
  EXPECT_EQ(snap.doc["doc"].at("dpi"), 96);
}

// The snapshot's styles are the browser's computed values, also where the script takes a value
// without asking for it (the width of a side without a border, the direction of the text) or
// splits one answer into four sides (colours and calc() with spaces, one to four values, sides
// that differ) and the list style into its parts (quoted marker, address with a space).
TEST_F(BrowserPageTest, SnapshotStylesAreTheBrowsersComputedValues) {
  auto page = openPage();
  page->setViewport(QSize(800, 600));
  ASSERT_TRUE(loadHtml(*page, QStringLiteral(
      "<!DOCTYPE html><html><head><style>#s3 { border: 6px solid; border-right-style: hidden; }</style></head><body>"
      "<div id=s1 style='border: 5px hidden red'>a</div>"
      "<div id=s2 style='border-top: 3px none; border-left: thick solid blue'>b</div>"
      "<div id=s3>c</div>"
      "<span id=s4 style='border-style: dotted hidden double none; border-width: 1px 2px 3px 4px'>d</span>"
      "<div id=s5 dir=rtl style='text-align: start'>e</div>"
      "<div id=s6 dir=rtl style='text-align: end'>f</div>"
      "<div id=s7 dir=rtl>g</div>"
      "<div id=s8 style='text-align: end'>h</div>"
      "<table style='border-collapse: collapse'><tr><td id=s9 style='border: 2px hidden'>i</td>"
      "<td id=s10 style='border: 3px solid'>j</td></tr></table>"
      "<div id=s11 style='border-top: 2px dashed rgba(255,0,0,0.5); border-left: 3px double color(srgb 1 0 0);"
      " margin: 1px 2px 3px; padding: 5%'>k</div>"
      "<div id=s12 style='display: none; margin: calc(10% + 5px) auto; padding: 1em 2em'>l</div>"
      "<ul id=s13 style=\"list-style: inside '- a b' url('x y.png'); margin: 0 0 0 -3.5px\"><li>m</li></ul>"
      "<div id=s14 style='border-style: solid; border-color: transparent red currentcolor blue;"
      " border-width: 1px 2px 3px'>n</div>"
      "</body></html>")).complete());
  const Snapshot snap = page->snapshot();
  struct Row {
    int row;
    const char* id;
    const char* align;  // the normalised text-align
  } rows[] = {
      {1, "s1", "left"}, {2, "s2", "left"}, {3, "s3", "left"}, {4, "s4", "left"}, {5, "s5", "right"},
      {6, "s6", "left"}, {7, "s7", "right"}, {8, "s8", "right"}, {9, "s9", "left"}, {10, "s10", "left"},
      {11, "s11", "left"}, {12, "s12", "left"}, {13, "s13", "left"}, {14, "s14", "left"},
  };
  // Each row goes through the full comparison with getComputedStyle and then through text-align,
  // which that comparison skips because it is normalised.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.row);
    expectComputedStyle(*page, snap, findById(snap.doc["root"], row.id),
                        QStringLiteral("document.getElementById('%1')").arg(QLatin1String(row.id)));
    // The keywords start and end are resolved against the text direction: start in right-to-left
    // text (s5) is right, end there (s6) is left, and end in left-to-right text (s8) is right. s7
    // sets no alignment and follows its direction to the right.
    EXPECT_EQ(styleOf(snap, *findById(snap.doc["root"], row.id)).at("text-align"), row.align);
  }
  // The declared widths are 1, 2, 3 and 4 px, but the styles are dotted, hidden, double and none.
  // A side whose style is hidden or none computes to width 0, so right and left lose their 2 and 4
  // px.
  const json& s4 = styleOf(snap, *findById(snap.doc["root"], "s4"));
  EXPECT_EQ(s4.at("border-top-width"), "1px");
  EXPECT_EQ(s4.at("border-right-width"), "0px");
  EXPECT_EQ(s4.at("border-bottom-width"), "3px");
  EXPECT_EQ(s4.at("border-left-width"), "0px");
  // Colours of sides that differ, each the side's own.
  struct Colour {
    int row;
    const char* id;
    const char* side;
    const char* colour;
  } colours[] = {
      {1, "s11", "border-top-color", "#ff0000"},   {2, "s11", "border-right-color", "#000000"},
      {3, "s11", "border-left-color", "color(srgb 1 0 0)"}, {4, "s14", "border-top-color", "transparent"},
      {5, "s14", "border-right-color", "#ff0000"}, {6, "s14", "border-bottom-color", "#000000"},
      {7, "s14", "border-left-color", "#0000ff"},
  };
  // The half-transparent red of s11 comes out as plain "#ff0000", its alpha dropped, while the
  // fully transparent side of s14 stays "transparent". A color() value is passed through as the
  // browser writes it. The side of s11 without a colour takes the text colour, black.
  for (const Colour& c : colours) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(styleOf(snap, *findById(snap.doc["root"], c.id)).at(c.side), c.colour);
  }
}

TEST_F(BrowserPageTest, ElementsOfOneKindKeepTheirOwnComputedStyles) {
  auto page = openPage();
  page->setViewport(QSize(800, 600));
  // The k-th element of the name: its style in the snapshot, and one of its values.
  const auto named = [](const Snapshot& snap, const char* name, int k) {
    // nthNamed counts its k down by reference; here it uses up the lambda's own copy, so the loop
    // counters of the callers stay as they are.
    return nthNamed(snap.doc["root"], name, k);
  };
  const auto value = [&](const Snapshot& snap, const char* name, int k, const char* property) {
    const json* node = named(snap, name, k);
    // A missing element reads as "(none)", so an equality check fails with a readable message
    // instead of following a null pointer.
    return node ? styleOf(snap, *node).at(property).get<std::string>() : std::string("(none)");
  };
  // Nothing here looks at an element's place, so like elements are read once, but their boxes,
  // which give their margins and paddings, each time. No element has an id, which would set it apart.
  ASSERT_TRUE(loadHtml(*page, QStringLiteral(
      "<!DOCTYPE html><html><head><style>td div { margin-left: 10%; padding-right: 5% }"
      " div.c { margin: 0 auto; width: fit-content } p { text-align: start }</style></head><body>"
      "<table style='width: 400px; border-spacing: 0'><colgroup><col style='width: 100px'><col></colgroup>"
      "<tr><td><div>a</div></td><td><div>b</div></td></tr>"
      "<tr><td><div>c</div></td><td><div>d</div></td></tr></table>"
      "<div class=c>short</div><div class=c>a much longer line of text</div>"
      "<p dir=auto>abc</p><p dir=auto>\u05d0\u05d1\u05d2</p>"
      "</body></html>")).complete());
  const Snapshot snap = page->snapshot();
  for (const char* name : {"td", "div", "p"}) {
    // Runs until the snapshot has no further element of the name. The index fits
    // getElementsByTagName because both count in document order.
    for (int k = 0;; ++k) {
      const json* node = named(snap, name, k);
      if (!node) break;
      SCOPED_TRACE(std::string(name) + " " + std::to_string(k));
      expectComputedStyle(*page, snap, node,
                          QStringLiteral("document.getElementsByTagName('%1')[%2]").arg(QLatin1String(name)).arg(k));
    }
  }
  // The four table cells hold divs 0 to 3 and the two div.c follow as 4 and 5. One and the same
  // rule gives each pair different pixels: 10% of a narrow and of a wide cell, and the auto
  // margins left over by a short and by a long text.
  EXPECT_NE(value(snap, "div", 0, "margin-left"), value(snap, "div", 1, "margin-left"));  // columns of two widths
  EXPECT_NE(value(snap, "div", 4, "margin-left"), value(snap, "div", 5, "margin-left"));  // boxes of two widths
  // The two paragraphs have the same name and attributes. With dir=auto the first letter with a
  // direction decides, so the Hebrew text turns right-to-left and its start becomes right. Reusing
  // the first paragraph's style for the second would give left.
  EXPECT_EQ(value(snap, "p", 0, "text-align"), "left");
  EXPECT_EQ(value(snap, "p", 1, "text-align"), "right");

  // Rules that look at an element's place among its siblings.
  ASSERT_TRUE(loadHtml(*page, QStringLiteral(
      "<!DOCTYPE html><html><head><style>tr:nth-child(even) td { background: #eeeeee } p + p { color: red }"
      " li ~ li { font-size: 20px }</style></head><body>"
      "<table><tr><td>1</td></tr><tr><td>2</td></tr><tr><td>3</td></tr></table>"
      "<p>a</p><p>b</p><ul><li>x</li><li>y</li></ul></body></html>")).complete());
  const Snapshot places = page->snapshot();
  struct Row {
    int row;
    const char* name;
    int k;
    const char* property;
    const char* value;
  } rows[] = {
      {1, "td", 0, "background-color", "transparent"}, {2, "td", 1, "background-color", "#eeeeee"},
      {3, "td", 2, "background-color", "transparent"}, {4, "p", 0, "color", "#000000"},
      {5, "p", 1, "color", "#ff0000"},                 {6, "li", 0, "font-size", "16px"},
      {7, "li", 1, "font-size", "20px"},
  };
  // Elements of one name differ here only by their place. If a style read for td 0 were reused for
  // its like, td 1 in the even row would come out transparent instead of "#eeeeee".
  for (const Row& row : rows) {
    SCOPED_TRACE(row.row);
    EXPECT_EQ(value(places, row.name, row.k, row.property), row.value);
  }

  // Container queries and container units follow each container's own width: grid items alike but
  // for the columns they fall in.
  ASSERT_TRUE(loadHtml(*page, QStringLiteral(
      "<!DOCTYPE html><html><head><style>.g { display: grid; grid-template-columns: 100px 300px }"
      " .g > div { container-type: inline-size } @container (min-width: 150px) { p { color: red } }"
      "</style></head><body><div class=g><div><p>a</p><span style='font-size: 10cqw'>x</span></div>"
      "<div><p>b</p><span style='font-size: 10cqw'>y</span></div></div></body></html>")).complete());
  const Snapshot queries = page->snapshot();
  // The containers are 100 and 300 px wide. The query for at least 150 px matches just the second,
  // so only its paragraph turns red, and 10cqw is 10 px in the first and 30 px in the second.
  EXPECT_EQ(value(queries, "p", 0, "color"), "#000000");
  EXPECT_EQ(value(queries, "p", 1, "color"), "#ff0000");
  EXPECT_NE(value(queries, "span", 0, "font-size"), value(queries, "span", 1, "font-size"));
}

TEST_F(BrowserPageTest, LineBoxesOfAWrappedTextHoldTheirCharacters) {
  auto page = openPage();
  ASSERT_TRUE(loadHtml(*page, fixtureHtml(QStringLiteral("wrap.html"))).complete());
  const Snapshot snap = page->snapshot();
  const json* p = findById(snap.doc["root"], "w");
  ASSERT_NE(p, nullptr);
  const json& text = p->at("c").at(0);
  ASSERT_EQ(text.at("t"), 3);
  const std::string v = text.at("v").get<std::string>();
  const json& lines = text.at("l");
  // Fatal on purpose of the loop below: it reads expected[k] for each line, and that array has
  // three entries.
  ASSERT_EQ(lines.size(), 3u);
  const char* expected[] = {"alpha beta", "gamma", "delta"};
  // Qt's own measure of the face: the first line is ten advances wide.
  QFont mono(QStringLiteral("DejaVu Sans Mono"));
  mono.setPixelSize(20);
  // Needs DejaVu Sans Mono on the machine; with another face in its place, Qt's measure and the
  // browser's could disagree.
  const double advance = QFontMetricsF(mono).horizontalAdvance(QLatin1Char('a'));
  for (size_t k = 0; k < lines.size(); ++k) {
    SCOPED_TRACE(k + 1);
    // "s" and "e" are a half-open range of characters in "v". They are used as byte positions in
    // the UTF-8 string, which works because the text is plain ASCII. The space at a wrap belongs
    // to one of the lines, so the piece is trimmed before the comparison.
    const size_t s = lines[k].at("s").get<size_t>(), e = lines[k].at("e").get<size_t>();
    QString held = QString::fromStdString(v.substr(s, e - s)).trimmed();
    EXPECT_EQ(held.toStdString(), expected[k]);
    const QRect r = rectOf(lines[k].at("r"));
    EXPECT_EQ(r.left(), 12);
    // Both edges are rounded to whole pixels and each may move by up to half a pixel, so the width
    // can be off by 1. "alpha beta" has ten characters and so measures ten advances.
    EXPECT_NEAR(r.width(), advance * QString::fromLatin1(expected[k]).size(), 1.0);
    if (k > 0) {
      // QRect::bottom() is the last row inside the box; one more gives the edge that the next line
      // must start at.
      EXPECT_EQ(r.top(), rectOf(lines[k - 1].at("r")).bottom() + 1) << "lines stack without gaps";
    }
  }
  EXPECT_EQ(rectOf(lines[0].at("r")).top(), 8);
  // The last range ends at the end of the text, so no trailing characters are lost.
  EXPECT_EQ(lines[2].at("e").get<size_t>(), v.size());
  EXPECT_FALSE(text.contains("ch")) << "character boxes only under justified text";
  // Justified text: one box per character, in reading order on its line.
  const json& jt = findById(snap.doc["root"], "j")->at("c").at(0);
  ASSERT_TRUE(jt.contains("ch"));
  // One box for each character; comparing with the byte length holds because this text is ASCII
  // too.
  EXPECT_EQ(jt.at("ch").size(), jt.at("v").get<std::string>().size());
  const json& c0 = jt.at("ch").at(0);
  const json& c1 = jt.at("ch").at(1);
  EXPECT_EQ(c0.at(2), c1.at(0)) << "neighbouring characters share an edge";
  // An inline element over two lines has a client rectangle on each.
  const json* span = findById(snap.doc["root"], "sp");
  ASSERT_TRUE(span->contains("cr"));
  ASSERT_EQ(span->at("cr").size(), 2u);
  EXPECT_EQ(rectOf(span->at("cr")[1]).top(), rectOf(span->at("cr")[0]).bottom() + 1);
  // The element's own rectangle is the union of its client rectangles, so for wrapped inline text
  // it also covers area that the element does not fill.
  EXPECT_EQ(rectOf(span->at("r")), rectOf(span->at("cr")[0]) | rectOf(span->at("cr")[1]));
  // Vertical writing: lines are columns, the first on the right.
  const json* vp = findById(snap.doc["root"], "v");
  EXPECT_EQ(styleOf(snap, *vp).at("writing-mode"), "tb-rl");
  const json& vl = vp->at("c").at(0).at("l");
  ASSERT_EQ(vl.size(), 2u);
  // Eight characters in two columns: the first holds 0 up to 5 and the second ends at 8. Under
  // tb-rl the later column lies further left.
  EXPECT_EQ(vl[0].at("s"), 0);
  EXPECT_EQ(vl[0].at("e"), 5);
  EXPECT_EQ(vl[1].at("e"), 8);
  EXPECT_GT(rectOf(vl[0].at("r")).left(), rectOf(vl[1].at("r")).left());
  // Decorations are OR-ed from the ancestors.
  EXPECT_EQ(styleOf(snap, *findById(snap.doc["root"], "ub")).at("text-decoration"), "underline");
  EXPECT_EQ(styleOf(snap, *findById(snap.doc["root"], "ub")).at("font-weight"), "700");
}

TEST_F(BrowserPageTest, FormControlsGiveTheirValues) {
  auto page = openPage();
  ASSERT_TRUE(loadHtml(*page, fixtureHtml(QStringLiteral("select.html"))).complete());
  const Snapshot snap = page->snapshot();
  const json* s = findById(snap.doc["root"], "s");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->at("size"), 4);
  EXPECT_EQ(s->at("multiple"), false);
  // The index counts from 0, so 6 is the seventh option, "o7".
  EXPECT_EQ(s->at("selectedIndex"), 6);
  ASSERT_EQ(s->at("options").size(), 10u);
  EXPECT_EQ(s->at("options")[6].at("text"), "o7");
  EXPECT_EQ(s->at("options")[6].at("selected"), true);
  EXPECT_EQ(s->at("options")[0].at("selected"), false);
  const json* m = findById(snap.doc["root"], "m");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->at("multiple"), true);
  std::vector<bool> chosen;
  // Collected in document order, so the comparison checks which options are selected and not
  // merely how many.
  for (const json& o : m->at("options")) chosen.push_back(o.at("selected").get<bool>());
  EXPECT_EQ(chosen, (std::vector<bool>{false, true, true, false}));
  EXPECT_EQ(findById(snap.doc["root"], "t")->at("value"), "typed");
  EXPECT_EQ(findById(snap.doc["root"], "t")->at("type"), "text");
  EXPECT_EQ(findById(snap.doc["root"], "ta")->at("value"), "line one");
  EXPECT_EQ(findById(snap.doc["root"], "ta")->at("rows"), 3);
}

// ---- waits and their ends

TEST_F(BrowserPageTest, AStallingServerEndsAtTheLimit) {
  // Accepts and never answers; it lives only as long as the test and only on 127.0.0.1.
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  std::vector<QTcpSocket*> held;
  // The sockets stay open, because a closed one would end the load early with an error instead of
  // a stall. They are children of the server and go with it; the vector owns nothing. The server
  // shares this thread, so connections are accepted only while the load runs the event loop.
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    while (QTcpSocket* s = server.nextPendingConnection()) held.push_back(s);
  });
  auto page = openPage();
  const QString url = QStringLiteral("http://127.0.0.1:%1/never").arg(server.serverPort());
  const LoadOutcome out = loadUrl(*page, url, 1500);
  EXPECT_EQ(out.result, LoadResult::TimedOut) << out.errorText.toStdString();
  EXPECT_GE(out.elapsedMs, 1500);
  // With answerMs at 2000 the bound is 1500 + 4000 + 1000 = 6500 ms: the limit, two waits for an
  // answer and a second of slack. It lies well below the callMs of 15000, so a load ended by the
  // call limit would fail here.
  EXPECT_LT(out.elapsedMs, 1500 + 2 * limits().answerMs + 1000);
  EXPECT_FALSE(held.empty()) << "the browser did reach the server";
  // Nothing but the network was pending, so no script had to be stopped. The endless-script test
  // expects the opposite for the same TimedOut result.
  EXPECT_FALSE(out.scriptStopped);
  // The page goes on working.
  EXPECT_TRUE(loadHtml(*page, QStringLiteral("<p>after</p>")).complete());
}

TEST_F(BrowserPageTest, AScriptThatNeverEndsIsStoppedAtTheLimit) {
  auto page = openPage();
  const LoadOutcome out = loadHtml(*page, QStringLiteral("<p>x</p><script>for (;;) {}</script>"), 1500);
  EXPECT_EQ(out.result, LoadResult::TimedOut) << out.errorText.toStdString();
  EXPECT_TRUE(out.scriptStopped);
  EXPECT_LT(out.elapsedMs, 1500 + 2 * limits().answerMs + 1000);
  // The same page object takes the next load without any reset by the caller, even though its last
  // script had to be broken off.
  const LoadOutcome next = loadHtml(*page, QStringLiteral("<p id='n'>next</p>"));
  EXPECT_TRUE(next.complete()) << next.errorText.toStdString();
  EXPECT_NE(findById(page->snapshot().doc["root"], "n"), nullptr);
}

TEST_F(BrowserPageTest, TheMinimumWaitHoldsACompletePage) {
  auto page = openPage();
  LoadRequest r;
  r.html = QStringLiteral("<p>quick</p>");
  r.minimumMs = 800;
  const LoadOutcome out = page->load(r);
  EXPECT_TRUE(out.complete());
  // The page is complete long before 800 ms, so the elapsed time shows that the minimum was waited
  // out and that the load still counts as complete.
  EXPECT_GE(out.elapsedMs, 800);
}

TEST_F(BrowserPageTest, GivingUpEndsTheWaitAndANestedRequestIsRefused) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  auto page = openPage();
  LoadRequest r;
  r.url = QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort());
  r.limitMs = 20000;
  bool refused = false;
  int polls = 0;
  // The load calls this again and again while it waits. On the third call it tries a second load
  // on the same page, which must throw Busy. The exception is caught here so that it doesn't leave
  // through the outer load.
  r.giveUp = [&] {
    if (++polls == 3) {
      try {
        loadHtml(*page, QStringLiteral("<p>nested</p>"));
      } catch (const BrowserError& e) {
        refused = e.kind() == ErrorKind::Busy;
      }
    }
    // The first five calls answer false and the sixth true. The outer load thus has to survive the
    // refused request and go on polling before it gives up.
    return polls > 5;
  };
  const LoadOutcome out = page->load(r);
  EXPECT_EQ(out.result, LoadResult::GaveUp);
  EXPECT_TRUE(refused);
  EXPECT_LT(out.elapsedMs, 20000);
}

TEST_F(BrowserPageTest, DialogsPrintAndNewWindowsNeverStopALoad) {
  auto page = openPage();
  const LoadOutcome out = loadHtml(*page, QStringLiteral(
      "<p id='r'></p><script>alert('a'); window.print(); var w = window.open('about:blank');"
      "document.getElementById('r').setAttribute('value', String(confirm('c')) + ',' + String(prompt('p')));"
      "document.getElementById('r').setAttribute('format', /native code/.test(String(window.print)) ? 'native' : 'ours');"
      "</script>"));
  ASSERT_TRUE(out.complete()) << out.errorText.toStdString();
  const Snapshot snap = page->snapshot();
  const json* r = findById(snap.doc["root"], "r");
  ASSERT_NE(r, nullptr);
  // Dialogs are dismissed and not accepted: confirm gives false and prompt gives null, which the
  // script joins into "false,null". A dialog left open would block the script and with it the
  // load.
  EXPECT_EQ(r->at("a").at("value"), "false,null") << r->dump();
  EXPECT_EQ(r->at("a").at("format"), "ours") << "window.print is a function that does nothing";
}

TEST_F(BrowserPageTest, LocalFilesOutsideTheFolderAreRefusedByName) {
  auto page = openPage();
  const QString folder = zvo::test::fixturePath(QStringLiteral("html/files"));
  page->setAllowedFolder(folder);
  // Canonical paths are compared on both sides, since the page may name the file through ".." or a
  // symbolic link.
  const QString outside = QFileInfo(zvo::test::fixturePath(QStringLiteral("html/outside.png"))).canonicalFilePath();
  struct Row {
    int row;
    bool asUrl;
  } rows[] = {{1, true}, {2, false}};
  // Both ways into a page have to follow the same folder rule: by its file address, and as HTML
  // text handed over.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.row);
    const LoadOutcome out =
        row.asUrl ? loadUrl(*page, QUrl::fromLocalFile(folder + QStringLiteral("/page.html")).toString())
                  : loadHtml(*page, fixtureHtml(QStringLiteral("files/page.html")));
    // A refused image doesn't fail the load; the caller learns of it only through refusedFiles.
    ASSERT_TRUE(out.complete()) << out.errorText.toStdString();
    ASSERT_EQ(out.refusedFiles.size(), 1) << out.refusedFiles.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(QFileInfo(out.refusedFiles[0]).canonicalFilePath(), outside);
    const json sizes = page->evaluate(QStringLiteral(
        "function () { return ['in', 'deep', 'out'].map(id => document.getElementById(id).naturalWidth); }"));
    // naturalWidth is 0 for an image that didn't load. The two other pictures, 8 and 4 px wide,
    // show that the rule does not block files that are allowed.
    EXPECT_EQ(sizes, json::array({8, 4, 0}));
  }
  // No folder: no local file at all, the address itself included.
  page->setAllowedFolder(QString());
  const LoadOutcome none = loadUrl(*page, QUrl::fromLocalFile(folder + QStringLiteral("/page.html")).toString());
  // Here the document itself is refused, so unlike with a refused image the whole load fails, and
  // its own path is the one entry in the list.
  EXPECT_EQ(none.result, LoadResult::Failed);
  EXPECT_EQ(none.refusedFiles.size(), 1);
}

// ---- renderer and messages

TEST_F(BrowserPageTest, ACrashedRendererFailsItsRequestAndTheTargetIsReplaced) {
  ChromiumPage page;
  ASSERT_TRUE(loadHtml(page, QStringLiteral("<p>before</p>")).complete());
  const QString before = page.targetId();
  BrowserProcess::instance().post("Page.crash", {}, page.sessionId());
  // The crash takes effect some time after the command is sent, so evaluate is repeated with 100
  // ms of loop in between. The first call that throws ends the block; if none does within 50
  // rounds, about 5 seconds, the check fails.
  EXPECT_THROW(
      {
        for (int i = 0; i < 50; ++i) {
          page.evaluate(QStringLiteral("function () { return 1; }"));
          BrowserProcess::instance().waitUntil([] { return false; }, deadlineIn(100));
        }
      },
      BrowserError);
  const LoadOutcome out = loadHtml(page, QStringLiteral("<p id='after'>after</p>"));
  EXPECT_TRUE(out.complete()) << out.errorText.toStdString();
  // A new id shows that the load moved to a fresh target; the caller did nothing to recover after
  // the error.
  EXPECT_NE(page.targetId(), before);
  EXPECT_NE(findById(page.snapshot().doc["root"], "after"), nullptr);
}

TEST_F(BrowserPageTest, ASilentRendererFailsItsCallAndTheTargetIsReplaced) {
  ChromiumPage page;
  ASSERT_TRUE(loadHtml(page, QStringLiteral("<p>before</p>")).complete());
  const QString before = page.targetId();
  // Every renderer of this program's browser stops; none answers any more.
  const json info = BrowserProcess::instance().call("SystemInfo.getProcessInfo", {}, {}, deadlineIn(5000));
  std::vector<pid_t> renderers;
  for (const json& p : info.at("processInfo"))
    if (p.value("type", std::string()) == "renderer") renderers.push_back(pid_t(p.at("id").get<int>()));
  ASSERT_FALSE(renderers.empty());
  // A stopped process doesn't exit, so nothing reports its end and the silence has to be noticed
  // by the time limits. All renderers are stopped because the process list doesn't say which page
  // each one serves.
  for (pid_t r : renderers) ::kill(r, SIGSTOP);
  Limits l = limits();
  l.callMs = 1500;
  l.answerMs = 1000;
  setLimits(l);
  // Starts as a kind that the test doesn't expect, so a call that returns without throwing fails
  // the check below as well.
  ErrorKind kind = ErrorKind::Protocol;
  try {
    page.evaluate(QStringLiteral("function () { return 1; }"));
  } catch (const BrowserError& e) {
    kind = e.kind();
  }
  // No ASSERT may stand between SIGSTOP and this line: its early return would leave the browser's
  // renderers stopped for the tests that follow.
  for (pid_t r : renderers) ::kill(r, SIGCONT);
  EXPECT_EQ(kind, ErrorKind::Crashed);
  // Drops the 1500 and 1000 ms limits before the reload, which has to start a new target and would
  // be cut off more easily by them.
  setLimits(saved_);
  const LoadOutcome out = loadHtml(page, QStringLiteral("<p id='after'>after</p>"));
  EXPECT_TRUE(out.complete()) << out.errorText.toStdString();
  EXPECT_NE(page.targetId(), before);
}

TEST_F(BrowserPageTest, LargeHtmlGoesInSlicesThatKeepEveryCharacter) {
  Limits l = limits();
  l.htmlSliceChars = 7;
  setLimits(l);
  auto page = openPage();
  // A pair of surrogates on every possible cut.
  QString text;
  // Each round adds 1 + 2 + 1 = 4 UTF-16 units, and 7 shares no factor with 4, so cuts at
  // multiples of 7 drift through every position of the pattern. With the 10 characters of the
  // opening tag, a cut at 28 falls at 18 in the text, between the halves of the fifth pair.
  for (int i = 0; i < 40; ++i) text += QString::fromUtf8("a\U0001F600\u4e2d");
  // Text that would end a script or a string if it were ever spliced into one.
  text += QStringLiteral("\" ' \\ ` ${1} ");
  ASSERT_TRUE(loadHtml(*page, QStringLiteral("<p id='p'>") + text + QStringLiteral("</p>")).complete());
  // Set after the load, so it acts on the answers read back: the snapshot now has to be joined
  // from pieces of 5.
  l.resultSliceChars = 5;
  setLimits(l);
  const Snapshot snap = page->snapshot();
  EXPECT_EQ(QString::fromStdString(findById(snap.doc["root"], "p")->at("c").at(0).at("v").get<std::string>()), text);
  // The way in which the HTML is written leaves no script element behind in the document.
  EXPECT_EQ(page->evaluate(QStringLiteral("function () { return document.scripts.length; }")), 0);
  EXPECT_EQ(snap.doc["doc"].at("compatMode"), "BackCompat") << "written without a document type";
}

TEST_F(BrowserPageTest, TheWrittenFunctionRunsOnTheWrittenDocumentBeforeItsFirstLayout) {
  auto page = openPage();
  page->setViewport(QSize(1000, 600));
  LoadRequest r;
  r.limitMs = 20000;
  // The page records every width its body is laid out at: set before the first layout, the
  // written margin gives the only width there is.
  r.html = QStringLiteral(
      "<body><p>text</p><script>"
      "new ResizeObserver(e => document.body.dataset.widths = (document.body.dataset.widths || '') +"
      " e[0].contentRect.width + ' ').observe(document.body);</script></body>");
  r.written = QStringLiteral(
      "function (margin, extra) { document.body.style.margin = margin + extra;"
      " document.body.dataset.seen = document.querySelector('p').textContent; }");
  // Each entry becomes one parameter, in this order and as a string: "5" + "0px" gives a margin of
  // 50px. Swapped or numeric arguments would give another width below.
  r.writtenArguments = json::array({"5", "0px"});
  ASSERT_TRUE(page->load(r).complete());
  const QString read = QStringLiteral("function () { return document.body.dataset.%1 || ''; }");
  // The observer reports after a layout, which may come later than the end of the load, so the
  // first entry is waited for.
  BrowserProcess::instance().waitUntil([&] { return !page->evaluate(read.arg("widths")).get<std::string>().empty(); },
                                       deadlineIn(5000));
  EXPECT_EQ(page->evaluate(read.arg("seen")), "text");
  // 1000 px less 50 px on either side is 900. Had the page been laid out before the function ran,
  // the body's default margin of 8 px would have put a "984 " in front.
  EXPECT_EQ(page->evaluate(read.arg("widths")), "900 ");
}

TEST_F(BrowserPageTest, TheSnapshotTextNamesItsElementsAndParsesToTheSnapshot) {
  const struct {
    const char* html;
    std::set<std::string> names;
    bool backgrounds;
  } rows[] = {
      {"<p>a<b>b</b></p>", {"html", "head", "body", "p", "b"}, false},                                  // 1
      {"<DIV><IMG src='x.png'></DIV>", {"html", "head", "body", "div", "img"}, false},                  // 2
      {"<span style='background-image:linear-gradient(red,blue)'>a</span>",
       {"html", "head", "body", "span"}, true},  // 3
      {"<p style='background-image:none'>a</p>", {"html", "head", "body", "p"}, false},                 // 4
  };
  auto page = openPage();
  for (size_t i = 0; i < std::size(rows); ++i) {
    ASSERT_TRUE(loadHtml(*page, QString::fromLatin1(rows[i].html)).complete());
    SnapshotText text = page->snapshotText();
    // Names come in lower case whatever the markup says, and include the html, head and body that
    // the parser adds by itself.
    EXPECT_EQ(std::set<std::string>(text.elementNames.begin(), text.elementNames.end()), rows[i].names)
        << "row " << i + 1;
    // The set above would hide repeats; the plain count shows them.
    EXPECT_EQ(text.elementNames.size(), rows[i].names.size()) << "row " << i + 1 << ": each name once";
    EXPECT_EQ(text.backgroundImages, rows[i].backgrounds) << "row " << i + 1;
    // The text is moved into the parser, so everything read from it has to come before this line.
    const Snapshot parsed = BrowserPage::parseSnapshot(std::move(text));
    EXPECT_EQ(parsed.doc, page->snapshot().doc) << "row " << i + 1;
  }
  SnapshotText broken;
  broken.text = "{\"root\":";
  // Cut-off JSON must arrive as a BrowserError and not as the JSON library's own exception, so
  // callers have one type to catch.
  EXPECT_THROW(BrowserPage::parseSnapshot(std::move(broken)), BrowserError);
}

TEST_F(BrowserPageTest, ReleasingLetsTheDocumentGoWithItsTarget) {
  ChromiumPage page;
  ASSERT_TRUE(loadHtml(page, QStringLiteral("<p id='x'>before</p>")).complete());
  const QString first = page.targetId();
  page.release();
  // The page stays usable after release(): the call gets a new target, whose document lacks the
  // element, and the script's null arrives as an empty json.
  EXPECT_EQ(page.evaluate(QStringLiteral("function () { return document.getElementById('x'); }")), json());
  EXPECT_NE(page.targetId(), first);
  // Closing ends in the browser's own time.
  BrowserProcess& b = BrowserProcess::instance();
  const auto listed = [&] {
    const json targets = b.call("Target.getTargets", json::object(), {}, deadlineIn(5000));
    for (const json& t : targets.at("targetInfos"))
      if (t.value("targetId", std::string()) == first.toStdString()) return true;
    return false;
  };
  bool closed = false;
  // Asks first and waits afterwards, up to 50 times with 100 ms between, so about 5 seconds at
  // most. closed is assigned inside the condition and is true as soon as the id is gone from the
  // browser's list.
  for (int attempt = 0; attempt < 50 && !(closed = !listed()); ++attempt)
    b.waitUntil([] { return false; }, deadlineIn(100));
  EXPECT_TRUE(closed) << "the old target is closed";
  ASSERT_TRUE(loadHtml(page, QStringLiteral("<p id='n'>next</p>")).complete());
  EXPECT_EQ(page.evaluate(QStringLiteral("function () { return document.getElementById('n').textContent; }")), "next");
}

TEST_F(BrowserPageTest, CallsFromAnotherThreadAreRefused) {
  auto page = openPage();
  ASSERT_TRUE(loadHtml(*page, QStringLiteral("<p>p</p>")).complete());
  struct Row {
    int row;
    std::function<void()> call;
  } rows[] = {
      {1, [&] { page->evaluate(QStringLiteral("function () { return 1; }")); }},
      {2, [&] { loadHtml(*page, QStringLiteral("<p>q</p>")); }},
      {3, [&] { page->snapshot(); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.row);
    ErrorKind kind = ErrorKind::Protocol;
    // The exception has to be caught inside the thread, since one that leaves a std::thread's
    // function ends the whole program. kind is read only after join(), so the two threads don't
    // touch it at the same time.
    std::thread other([&] {
      try {
        row.call();
      } catch (const BrowserError& e) {
        kind = e.kind();
      }
    });
    other.join();
    EXPECT_EQ(kind, ErrorKind::WrongThread);
  }
  // The refused calls must leave no trace, such as a load still counted as running: the page's own
  // thread can go on at once.
  EXPECT_TRUE(loadHtml(*page, QStringLiteral("<p>still</p>")).complete());
}

TEST_F(BrowserPageTest, ASnapshotPastTheSizeLimitIsRefused) {
  auto page = openPage();
  ASSERT_TRUE(loadHtml(*page, fixtureHtml(QStringLiteral("select.html"))).complete());
  Limits l = limits();
  // Lowered after the load, so only the snapshot meets the limit.
  l.maxSnapshotBytes = 1000;
  setLimits(l);
  try {
    page->snapshot();
    FAIL() << "no error";
  } catch (const BrowserError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::TooLarge);
  }
}

TEST_F(BrowserPageTest, ThePagePictureComesInTilesOfTheViewport) {
  auto page = openPage();
  page->setViewport(QSize(300, 200));
  ASSERT_TRUE(loadHtml(*page, QStringLiteral(
      "<body style='margin:0'><div style='width:500px;height:250px;background:#ff0000'></div>"
      "<div style='width:500px;height:250px;background:#0000ff'></div></body>")).complete());
  const std::vector<Picture> tiles = page->capture(QRect(0, 0, 500, 500));
  // 500 / 300 rounds up to 2 columns and 500 / 200 to 3 rows. The last column is 200 wide and the
  // last row 100 high, since tiles are cut to the requested area. They come row by row from the
  // left, and expected relies on that order.
  ASSERT_EQ(tiles.size(), 6u);  // two across, three down
  const QRect expected[] = {{0, 0, 300, 200}, {300, 0, 200, 200}, {0, 200, 300, 200},
                            {300, 200, 200, 200}, {0, 400, 300, 100}, {300, 400, 200, 100}};
  for (size_t i = 0; i < tiles.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(tiles[i].docRect, expected[i]);
    EXPECT_EQ(tiles[i].image.size(), expected[i].size() * 2);
    const QImage& img = tiles[i].image;
    // The colour band at each tile's own document position.
    for (int y : {0, img.height() - 1}) {
      // Image rows are halved to get document pixels. The third tile starts at 200: its first row
      // is at 200 and red, and its last, 399 / 2 = 199 further down, is at 399 and blue, so this
      // tile holds the change of colour at 250.
      const int docY = expected[i].top() + y / 2;
      EXPECT_EQ(img.pixel(img.width() / 2, y) & 0xffffff, docY < 250 ? 0xff0000u : 0x0000ffu) << docY;
    }
  }
  page->resumeScripts();
}

}  // namespace

namespace {

// ---- what nobody can answer

TEST_F(BrowserPageTest, LoginsAreRefusedAndTheRefusalPageLoads) {
  LocalServer server(httpResponse("401 Unauthorized", "WWW-Authenticate: Basic realm=\"zelvo\"\r\n",
                                  "<p id='d'>denied</p>"),
                     0);
  auto page = openPage();
  const LoadOutcome out = loadUrl(*page, server.url(), 10000);
  ASSERT_TRUE(out.complete()) << out.errorText.toStdString();
  // A browser shows the body of a 401 only once the login has been given up, so this text proves
  // that the challenge was refused and not left waiting.
  EXPECT_EQ(page->evaluate(QStringLiteral("function () { return document.getElementById('d').textContent; }")),
            "denied");
}

TEST_F(BrowserPageTest, PermissionsAreRefused) {
  auto page = openPage();
  ASSERT_TRUE(loadHtml(*page, QStringLiteral("<p>p</p>")).complete());
  // "default" would mean that the page may still ask; "denied" means that the question is already
  // settled.
  EXPECT_EQ(page->evaluate(QStringLiteral("function () { return Notification.permission; }")), "denied");
}

TEST_F(BrowserPageTest, ADownloadIsRefusedAndWritesNothing) {
  LocalServer server(
      httpResponse("200 OK", "Content-Disposition: attachment; filename=\"zelvo-refused.bin\"\r\n", "data"), 0);
  auto page = openPage();
  const LoadOutcome out = loadUrl(*page, server.url(), 10000);
  EXPECT_EQ(out.result, LoadResult::Failed) << out.errorText.toStdString();
  // A single request: the refused download is not fetched a second time.
  EXPECT_EQ(server.paths().size(), 1u);
  // The wildcard also catches partial files and numbered copies, in any folder below the profile.
  QDirIterator it(BrowserProcess::instance().profileDir(), {QStringLiteral("zelvo-refused*")}, QDir::Files,
                  QDirIterator::Subdirectories);
  EXPECT_FALSE(it.hasNext());
  EXPECT_FALSE(QFileInfo::exists(QDir::homePath() + QStringLiteral("/Downloads/zelvo-refused.bin")));
}

TEST_F(BrowserPageTest, ANewWindowIsClosed) {
  ChromiumPage page;
  page.setViewport(QSize(400, 300));
  ASSERT_TRUE(loadHtml(page, QStringLiteral(
      "<body style='margin:0'><div id='k' style='width:400px;height:300px' onclick=\""
      "const w = window.open('about:blank#opened'); document.body.setAttribute('opened', w ? 'yes' : 'no');"
      "const t = setInterval(() => { if (w && w.closed) { document.body.setAttribute('closed', 'yes'); clearInterval(t); } }, 20);"
      "\"></div></body>")).complete());
  // The click gives the page the user gesture it needs for window.open to return a window. The div
  // fills the 400 by 300 viewport, so the point is sure to hit it.
  click(page, 100, 100);
  // Waits for the page's own 20 ms timer to see w.closed. Once this is set, "opened" has been
  // written too, so that one can be read without waiting.
  const json closed = waitForValue(page, QStringLiteral("function () { return document.body.getAttribute('closed'); }"), 5000);
  EXPECT_EQ(page.evaluate(QStringLiteral("function () { return document.body.getAttribute('opened'); }")), "yes");
  EXPECT_EQ(closed, "yes");
}

TEST_F(BrowserPageTest, LeavingAPageThatAsksIsAllowed) {
  ChromiumPage page;
  ASSERT_TRUE(loadHtml(page, QStringLiteral(
      "<body style='margin:0;height:300px' onbeforeunload=\"return 'stay'\"><p>asks</p></body>")).complete());
  click(page, 10, 10);  // a page the user touched may ask before it goes
  // The old page's question has to be answered for it to go away. Left open, it would hold the new
  // load until the 8000 ms limit and complete() would be false.
  const LoadOutcome out = loadHtml(page, QStringLiteral("<p id='next'>next</p>"), 8000);
  EXPECT_TRUE(out.complete()) << out.errorText.toStdString();
}

// ---- frames, our own world, paused scripts

TEST_F(BrowserPageTest, ASlowFrameHoldsTheLoadUntilItIsComplete) {
  // The frame comes from the page's own server: a written document may not reach the
  // loopback address (the browser's local network checks).
  LocalServer server({{"/", httpResponse("200 OK", "", "<p>outer</p><iframe id='f' src='/slow'></iframe>"), 0},
                      {"/slow", httpResponse("200 OK", "", "<p id='inner'>inner</p>"), 700}});
  auto page = openPage();
  const LoadOutcome out = loadUrl(*page, server.url(), 10000);
  ASSERT_TRUE(out.complete()) << out.errorText.toStdString();
  // The inner page is held back for 700 ms, so a load that ended with the outer document alone
  // would come in below that.
  EXPECT_GE(out.elapsedMs, 700);
  EXPECT_GE(out.framesStarted, 2);
  EXPECT_EQ(out.framesFinished, out.framesStarted);
  // The exact list also rules out repeated requests and any for other paths.
  EXPECT_EQ(server.paths(), (std::vector<QByteArray>{"/", "/slow"}));
  EXPECT_EQ(page->readyState(), "complete");
}

TEST_F(BrowserPageTest, PageScriptsCannotReachTheSnapshot) {
  auto page = openPage();
  ASSERT_TRUE(loadHtml(*page, QStringLiteral(
      "<div id='x' style='width:40px;height:30px'>x</div><script>"
      "window.getComputedStyle = () => null; JSON.stringify = () => 'spoiled';"
      "Element.prototype.getClientRects = () => []; Range.prototype.getClientRects = () => [];"
      "</script>")).complete());
  // The page has replaced the functions in its own global scope. The snapshot script runs in a
  // world of its own with untouched built-ins, so it must not be moved into the page's world.
  const Snapshot snap = page->snapshot();
  const json* x = findById(snap.doc["root"], "x");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(rectOf(x->at("r")).size(), QSize(40, 30));
  // The checks here each lean on something the page replaced: line boxes need client rectangles,
  // display needs getComputedStyle, and the transfer as text needs JSON.stringify.
  EXPECT_EQ(x->at("c").at(0).at("l").size(), 1u);
  EXPECT_EQ(styleOf(snap, *x).at("display"), "block");
}

TEST_F(BrowserPageTest, PageScriptsArePausedFromTheSnapshotUntilResumed) {
  auto page = openPage();
  ASSERT_TRUE(loadHtml(*page, QStringLiteral(
      "<p id='n'>0</p><script>let n = 0; setInterval(() => { document.getElementById('n').textContent = ++n; }, 10);"
      "</script>")).complete());
  const QString read = QStringLiteral("function () { return document.getElementById('n').textContent; }");
  page->snapshot();
  // Evaluating still works while the page's scripts are paused, so a caller can read from a page
  // that holds still.
  const json before = page->evaluate(read);
  // At one tick every 10 ms the counter would move about 30 times in this pause.
  BrowserProcess::instance().waitUntil([] { return false; }, deadlineIn(300));
  EXPECT_EQ(page->evaluate(read), before) << "no timer ran while paused";
  page->capture(QRect(0, 0, 50, 50));
  EXPECT_EQ(page->evaluate(read), before) << "nor while pictures are taken";
  // The pause lasts until this call; taking the snapshot and the pictures does not lift it, so
  // rectangles and pixels describe the same state.
  page->resumeScripts();
  BrowserProcess::instance().waitUntil([] { return false; }, deadlineIn(300));
  EXPECT_NE(page->evaluate(read), before);
}

}  // namespace

namespace {

TEST_F(BrowserPageTest, ClearingEmptiesThePageOrGivesItANewTargetAfterItsLimit) {
  ChromiumPage page;
  ASSERT_TRUE(loadHtml(page, QStringLiteral("<p id='x'>before</p>")).complete());
  const QString first = page.targetId();
  // true means that the page was emptied in place and keeps its target.
  EXPECT_TRUE(page.clear());
  EXPECT_EQ(page.targetId(), first);
  EXPECT_EQ(page.evaluate(QStringLiteral("function () { return document.getElementById('x'); }")), json());

  // A page whose script never ends cannot empty itself in time: it gets a new target. The loop
  // starts only after the load, so the load itself completes on a busy machine too.
  Limits l = limits();
  l.blankMs = 1500;
  setLimits(l);
  ASSERT_TRUE(loadHtml(page, QStringLiteral("<p>busy</p><script>addEventListener('load', () => setTimeout(() => { for (;;) {} }, 300));</script>"))
                  .complete());
  // The endless loop starts 300 ms after the load event, so after 500 ms it is running and clear()
  // meets a busy renderer.
  BrowserProcess::instance().waitUntil([] { return false; }, deadlineIn(500));
  // false is not an error: the page got a new target instead, and the next load needs no further
  // step.
  EXPECT_FALSE(page.clear());
  const LoadOutcome next = loadHtml(page, QStringLiteral("<p id='n'>next</p>"));
  EXPECT_TRUE(next.complete()) << next.errorText.toStdString();
  EXPECT_NE(page.targetId(), first);
  EXPECT_EQ(page.evaluate(QStringLiteral("function () { return document.getElementById('n').textContent; }")), "next");
}

}  // namespace
