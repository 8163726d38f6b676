// Text line boxes: the browser's lines decide which characters each entry holds; pieces are
// placed in runs of one character set and end at their box; justified text goes character by
// character.
#include "html/TextLineBoxes.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "html/TrodeText.h"
#include "platform/browser/BrowserPage.h"
#include "platform/gdi/FontFace.h"
#include "platform/gdi/PainterCanvas.h"
#include "support/InkProbes.h"

namespace zvox {
namespace {

using namespace zvo::gdi;
using nlohmann::json;

// A text node of a tree whose root is shifted by (-5, -100) into item pixels.
class TextLineBoxesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas = std::make_unique<PainterCanvas>(image);
    node.ndNodeType = 3;
    node.pDrawCanvas = canvas.get();
    node.ftFontName = "Arial";
    node.ftHTMLFontName = "Times New Roman";
    node.ftFontHeight = 16;
    node.ftFontCharset = 1;
    node.pOffsetLeft = -5;
    node.pOffsetTop = -100;
    node.ndNodeRect = TRect{0, 0, 400, 60};
  }
  // The width of a text in the node's font, as the canvas measures it.
  int width(const QString& text) {
    LogFont f;
    f.faceName = node.ftFontName;
    f.height = -node.ftFontHeight;
    f.weight = FW_NORMAL;
    const LogFont saved = canvas->setFont(f);
    const int w = canvas->textExtent(text).width();
    canvas->setFont(saved);
    return w;
  }
  void build(const QString& text, const json& snap, const QString& marker = QString()) {
    node.ndNodeOvText = text;
    snapshot = snap;
    node.ndNode = &snapshot;
    MakeTextNodeLines(&node, nullptr, marker);
  }
  std::vector<QString> texts() const {
    std::vector<QString> out;
    for (const TLineText& l : node.Texts) out.push_back(l.ovLineText);
    return out;
  }

  QImage image = zvo::test::whiteImage(50, 50);
  std::unique_ptr<PainterCanvas> canvas;
  TPRNTrode node;
  json snapshot;
};

TEST_F(TextLineBoxesTest, EachLineBoxGetsItsCharactersEndingAtItsRight) {
  const QString text = "Hello world again";
  const int w1 = width("Hello world"), w2 = width("again");
  build(text, {{"t", 3}, {"v", text.toStdString()},
               {"l", {{{"r", {105, 120, 105 + w1, 138}}, {"s", 0}, {"e", 12}},
                      {{"r", {105, 138, 105 + w2, 156}}, {"s", 12}, {"e", 17}}}}});
  ASSERT_EQ(texts(), (std::vector<QString>{"Hello world", "again"}));
  EXPECT_EQ(node.Texts[0].lineTxtRect, (TRect{100, 20, 100 + w1, 38})) << "shifted into item pixels";
  EXPECT_EQ(node.Texts[1].lineTxtRect, (TRect{100, 38, 100 + w2, 56}));
  for (const TLineText& l : node.Texts) {
    EXPECT_FALSE(l.blOneCharByText);
    EXPECT_EQ(l.intTextHeight, -16);
    EXPECT_EQ(l.cSBKColor, clDefault);
  }
  EXPECT_EQ(node.intTrodeMaxRight, 100 + w1);
  EXPECT_EQ(node.intTrodeMaxBottom, 56);
}

TEST_F(TextLineBoxesTest, TheBrowsersLinesWinWhenTheWidthsDiffer) {
  // A box a few pixels narrower than the canvas measures keeps its characters: the last piece
  // still ends at the box's right, and nothing goes character by character.
  const QString text = "one two three";
  build(text, {{"t", 3}, {"v", text.toStdString()},
               {"l", {{{"r", {5, 100, 5 + width("one two") - 3, 118}}, {"s", 0}, {"e", 8}},
                      {{"r", {5, 118, 5 + width("three") + 2, 136}}, {"s", 8}, {"e", 13}}}}});
  ASSERT_EQ(texts(), (std::vector<QString>{"one two", "three"}));
  EXPECT_EQ(node.Texts[0].lineTxtRect.right, width("one two") - 3);
  EXPECT_EQ(node.Texts[1].lineTxtRect.right, width("three") + 2);
}

TEST_F(TextLineBoxesTest, WhiteSpaceReadsAsTheBrowserShowsIt) {
  struct Case {
    int row;
    const char* text;
    const char* shown;  // the reading the box is as wide as
    const char* entry;
  } cases[] = {
      {1, "\n  alpha   beta \n", "alpha beta", "alpha beta"},  // collapsed
      {2, "alpha   beta", "alpha   beta", "alpha   beta"},     // preformatted
      {3, " tail", " tail", " tail"},                          // a blank after inline content shows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const QString text = QString::fromUtf8(c.text);
    build(text, {{"t", 3}, {"v", text.toStdString()},
                 {"l", {{{"r", {5, 100, 5 + width(c.shown), 118}}, {"s", 0}, {"e", int(text.size())}}}}});
    EXPECT_EQ(texts(), (std::vector<QString>{QString::fromUtf8(c.entry)}));
  }
}

TEST_F(TextLineBoxesTest, ChineseRunsGetTheChineseSetAndAFaceThatShowsThem) {
  const QString text = QStringLiteral("abc中文字def");
  const int total = width(text) + 4;
  build(text, {{"t", 3}, {"v", text.toStdString()},
               {"l", {{{"r", {5, 100, 5 + total, 120}}, {"s", 0}, {"e", int(text.size())}}}}});
  ASSERT_EQ(texts(), (std::vector<QString>{"abc", QStringLiteral("中文字"), "def"}));
  const TLineText& cjk = node.Texts[1];
  EXPECT_EQ(cjk.intPreCharset, 134);
  LogFont f;
  f.faceName = cjk.strPreFontName;
  f.height = -16;
  EXPECT_TRUE(FontFace::realise(f)->rawFont().supportsCharacter(U'中')) << cjk.strPreFontName.toStdString();
  // The pieces follow each other and the last ends at the box.
  EXPECT_EQ(node.Texts[0].lineTxtRect.left, 0);
  EXPECT_EQ(node.Texts[1].lineTxtRect.left, node.Texts[0].lineTxtRect.right);
  EXPECT_EQ(node.Texts[2].lineTxtRect.left, node.Texts[1].lineTxtRect.right);
  EXPECT_EQ(node.Texts[2].lineTxtRect.right, total);
  EXPECT_NE(node.Texts[0].intPreCharset, 134);
}

TEST_F(TextLineBoxesTest, AComputedCellsHashTextGoesWholeIntoTheFirstBox) {
  node.ndSumData = cttPageNO;
  node.blTextAlignJusty = true;  // never character by character either
  const QString text = "Page # of many";
  build(text, {{"t", 3}, {"v", text.toStdString()},
               {"l", {{{"r", {5, 100, 60, 118}}, {"s", 0}, {"e", 7}}, {{"r", {5, 118, 60, 136}}, {"s", 7}, {"e", 14}}}},
               {"ch", json::array()}});
  ASSERT_EQ(texts(), (std::vector<QString>{text}));
  EXPECT_EQ(node.Texts[0].lineTxtRect, (TRect{0, 0, 55, 18}));
}

TEST_F(TextLineBoxesTest, NoBreakSpacesAloneAddNothingUnlessUnderlined) {
  const QString text = QString(2, QChar(0x00A0));
  const json snap = {{"t", 3}, {"v", text.toStdString()}, {"l", {{{"r", {5, 100, 15, 118}}, {"s", 0}, {"e", 2}}}}};
  build(text, snap);
  EXPECT_TRUE(node.Texts.empty());
  node.ftFontStyle = fsUnderline;
  build(text, snap);
  EXPECT_EQ(node.Texts.size(), 1u);
}

TEST_F(TextLineBoxesTest, BlankTextAndUnrenderedTextPlaceNothingOrTheNodesBox) {
  build(" \r\n ", {{"t", 3}, {"v", " \r\n "}});
  EXPECT_TRUE(node.Texts.empty());
  // Text the browser gave no line box: the node's own rectangle, in item pixels already.
  build("lost", {{"t", 3}, {"v", "lost"}});
  ASSERT_EQ(texts(), (std::vector<QString>{"lost"}));
  EXPECT_EQ(node.Texts[0].lineTxtRect, (TRect{0, 0, 400, 60}));
}

TEST_F(TextLineBoxesTest, JustifiedTextGoesCharacterByCharacterWithItsMarker) {
  node.blTextAlignJusty = true;
  node.ndListStyleType = "disc";
  const QString text = "ab c";
  build(text, {{"t", 3}, {"v", "ab c"},
               {"l", {{{"r", {5, 100, 65, 120}}, {"s", 0}, {"e", 4}}}},
               {"ch", {{5, 100, 15, 120}, {15, 100, 25, 120}, {25, 100, 55, 120}, {55, 100, 65, 120}}}},
        QStringLiteral("●"));
  ASSERT_EQ(texts(), (std::vector<QString>{QStringLiteral("●"), "a", "b", "c"})) << "the blank adds nothing";
  // The bullet: height -5, its box lowered by half of (20 - 4); the first character beside it.
  EXPECT_EQ(node.Texts[0].intTextHeight, -5);
  EXPECT_EQ(node.Texts[0].lineTxtRect, (TRect{0, 8, 10, 20}));
  EXPECT_EQ(node.Texts[1].lineTxtRect.left, 10 + 8);
  EXPECT_EQ(node.Texts[1].lineTxtRect.top, 0);
  EXPECT_EQ(node.Texts[2].lineTxtRect, (TRect{10, 0, 20, 20}));
  EXPECT_EQ(node.Texts[3].lineTxtRect, (TRect{50, 0, 60, 20}));
  for (size_t i = 1; i < node.Texts.size(); ++i) EXPECT_TRUE(node.Texts[i].blOneCharByText);
}

TEST_F(TextLineBoxesTest, ACharacterLandingOnThePreviousOneSendsTheNodeBackToItsLines) {
  node.blTextAlignJusty = true;
  const QString text = "xy";
  build(text, {{"t", 3}, {"v", "xy"},
               {"l", {{{"r", {5, 100, 25, 120}}, {"s", 0}, {"e", 2}}}},
               {"ch", {{5, 100, 15, 120}, {5, 100, 15, 120}}}});
  ASSERT_EQ(texts(), (std::vector<QString>{"xy"}));
  EXPECT_FALSE(node.Texts[0].blOneCharByText);
  EXPECT_EQ(node.Texts[0].lineTxtRect, (TRect{0, 0, 20, 20}));
}

TEST_F(TextLineBoxesTest, VerticalWritingPlacesPiecesDownwards) {
  node.ndWriteMode = "tb-rl";
  const QString text = QStringLiteral("ab中");
  build(text, {{"t", 3}, {"v", text.toStdString()},
               {"l", {{{"r", {105, 100, 125, 100 + width(text)}}, {"s", 0}, {"e", 3}}}}});
  ASSERT_EQ(texts(), (std::vector<QString>{"ab", QStringLiteral("中")}));
  EXPECT_EQ(node.Texts[0].lineTxtRect, (TRect{100, 0, 120, width("ab")}));
  EXPECT_EQ(node.Texts[1].lineTxtRect, (TRect{100, width("ab"), 120, width(text)}));
}

TEST_F(TextLineBoxesTest, TheCanvasGetsItsFontAndLetterSpacingBack) {
  node.ftFontLetterSpacing = 3;
  canvas->setTextCharacterExtra(1);
  LogFont before;
  before.faceName = "Courier New";
  before.height = -9;
  canvas->setFont(before);
  build("spaced", {{"t", 3}, {"v", "spaced"}, {"l", {{{"r", {5, 100, 80, 118}}, {"s", 0}, {"e", 6}}}}});
  EXPECT_EQ(canvas->textCharacterExtra(), 1);
  EXPECT_EQ(canvas->font(), before);
  ASSERT_EQ(node.Texts.size(), 1u);
}

TEST(CutTextRun, RunsOfOneCharacterSet) {
  QImage image = zvo::test::whiteImage(10, 10);
  PainterCanvas canvas(image);
  LogFont f;
  f.faceName = "Arial";
  f.height = -16;
  canvas.setFont(f);
  struct Case {
    int row;
    const char* text;
    int width;
    bool spacesSplit;
    int count;
  } cases[] = {
      {1, "abc中文", 10000, false, 3},
      {2, "中文 abc", 10000, false, 3},   // a blank joins the Chinese run
      {3, "中文 abc", 10000, true, 2},    // unless blanks split runs
      {4, "abcdef", 1, false, 1},         // the width is reached with the first character
      {5, "abc", 0, false, 0},
      {6, "", 100, false, 0},
      {7, "plain", 10000, false, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(CutTextRun(canvas, QString::fromUtf8(c.text), "Arial", c.width, c.spacesSplit, nullptr), c.count);
  }
}

// A build's scope answers run fonts from what it asked before: the answers must stay those of
// a fresh question, whichever texts came first (they share faces and first characters).
TEST(RunFontScope, AnswersAsAFreshQuestionWhateverCameBefore) {
  struct Case {
    int row;
    const char* text;
    const char* font;
    const char* htmlFont;
    bool force;
  } cases[] = {
      {1, "abc", "Arial", "Times New Roman", false},
      {2, "  abc", "Arial", "Times New Roman", false},     // blanks first: the lead is 'a', the first ' '
      {3, "a中", "Arial", "Times New Roman", false},       // the same first character, a different rest
      {4, "中文", "Arial", "Times New Roman", false},
      {5, " 中文", "Arial", "Times New Roman", false},     // a Chinese lead after a blank
      {6, "中文", "Courier New", "Times New Roman", false},  // another face
      {7, "abc", "courier", "", false},                     // a face the first character replaces
      {8, "abc", "Arial", "", true},                        // forced
      {9, "\u0101x", "Arial", "Times New Roman", false},  // beyond ASCII, outside the Chinese range
      {10, "日本", "MS Gothic", "Arial", false},
      {11, "", "Arial", "Times New Roman", false},
      {12, "\u0180x", "隶书", "", false},   // a character this face is replaced for
      {13, " \u0180x", "隶书", "", false},  // the same after a blank: the first character decides
  };
  std::vector<RunFont> fresh;
  for (const Case& c : cases)
    fresh.push_back(RunFontFor(QString::fromUtf8(c.text), c.font, c.htmlFont, nullptr, c.force));
  // Rows 12 and 13 differ by their first character alone.
  EXPECT_NE(fresh[11].faceName, fresh[12].faceName);
  for (bool backwards : {false, true}) {
    RunFontScope scope;
    for (size_t k = 0; k < std::size(cases); ++k) {
      const size_t i = backwards ? std::size(cases) - 1 - k : k;
      const Case& c = cases[i];
      SCOPED_TRACE(c.row);
      for (int again = 0; again < 2; ++again) {
        const RunFont got = RunFontFor(QString::fromUtf8(c.text), c.font, c.htmlFont, nullptr, c.force);
        EXPECT_EQ(got.charset, fresh[i].charset);
        EXPECT_EQ(got.faceName, fresh[i].faceName);
      }
    }
  }
  // Character sets inside runs too: the cut of a mixed text is the same in a scope.
  QImage image = zvo::test::whiteImage(10, 10);
  PainterCanvas canvas(image);
  const QString mixed = QStringLiteral("ab中文cd");
  const int outside = CutTextRun(canvas, mixed, "Arial", 10000, false, nullptr);
  RunFontScope scope;
  EXPECT_EQ(CutTextRun(canvas, QStringLiteral("中文ab"), "Arial", 10000, false, nullptr), 2);
  EXPECT_EQ(CutTextRun(canvas, mixed, "Arial", 10000, false, nullptr), outside);
  EXPECT_EQ(outside, 2);
}

}  // namespace
}  // namespace zvox

// ---- against the browser's own line boxes

namespace zvox {
namespace {

const json* firstTextUnder(const json& node, const std::string& id, bool inside = false) {
  const bool here = inside || (node.value("t", 0) == 1 && node.contains("a") && node["a"].value("id", "") == id);
  if (here && node.value("t", 0) == 3 && node.contains("l")) return &node;
  if (node.contains("c"))
    for (const json& c : node["c"])
      if (const json* hit = firstTextUnder(c, id, here)) return hit;
  return nullptr;
}

class BrowserLineBoxes : public TextLineBoxesTest {
 protected:
  json snap(const QString& html) {
    page = zvo::browser::openPage();
    page->setViewport(QSize(600, 400));
    zvo::browser::LoadRequest r;
    r.html = html;
    r.limitMs = 20000;
    EXPECT_TRUE(page->load(r).complete());
    return page->snapshot().doc;
  }
  std::unique_ptr<zvo::browser::BrowserPage> page;
};

TEST_F(BrowserLineBoxes, WrappedMixedTextEndsEveryLineAtItsBox) {
  const json doc = snap(QStringLiteral(
      "<!DOCTYPE html><html><body style='margin:0'><p id=p style='width:230px;font:16px Arial;margin:0'>\n"
      "  The quick brown fox jumps   over the lazy dog, 中文字符混合排版 and then\n"
      "  some more words to wrap</p></body></html>"));
  const json* text = firstTextUnder(doc["root"], "p");
  ASSERT_NE(text, nullptr);
  ASSERT_GE((*text)["l"].size(), 3u) << "wrapped";
  node.pOffsetLeft = node.pOffsetTop = 0;
  build(QString::fromStdString((*text)["v"].get<std::string>()), *text);
  ASSERT_FALSE(node.Texts.empty());
  // The pieces of each line follow each other from the box's left to its right.
  QStringList lines;
  QString line;
  size_t k = 0;
  bool sawChinese = false;
  for (const json& box : (*text)["l"]) {
    const TRect r{box["r"][0].get<int>(), box["r"][1].get<int>(), box["r"][2].get<int>(), box["r"][3].get<int>()};
    int x = r.left;
    line.clear();
    while (k < node.Texts.size() && node.Texts[k].lineTxtRect.top == r.top) {
      const TLineText& e = node.Texts[k++];
      EXPECT_EQ(e.lineTxtRect.left, x);
      x = e.lineTxtRect.right;
      line += e.ovLineText;
      if (e.intPreCharset == 134) {
        sawChinese = true;
        LogFont f;
        f.faceName = e.strPreFontName;
        f.height = -16;
        EXPECT_TRUE(FontFace::realise(f)->rawFont().supportsCharacter(e.ovLineText[0].unicode()));
      }
    }
    EXPECT_EQ(x, r.right) << "line " << lines.size();
    // The canvas measures the line about as the browser laid it out.
    EXPECT_NEAR(width(line), r.width(), 3) << line.toStdString();
    lines << line;
  }
  EXPECT_EQ(k, node.Texts.size());
  EXPECT_TRUE(sawChinese);

  // Drawn, every line's ink spans what the browser's does.
  const json* para = nullptr;
  std::function<void(const json&)> find = [&](const json& n) {
    if (n.value("t", 0) == 1 && n.contains("a") && n["a"].value("id", "") == "p") para = &n;
    if (n.contains("c"))
      for (const json& c : n["c"]) find(c);
  };
  find(doc["root"]);
  ASSERT_NE(para, nullptr);
  const QRect box(QPoint((*para)["r"][0].get<int>(), (*para)["r"][1].get<int>()),
                  QPoint((*para)["r"][2].get<int>() - 1, (*para)["r"][3].get<int>() - 1));
  const auto pictures = page->capture(box);
  ASSERT_EQ(pictures.size(), 1u);
  const QImage theirs = pictures[0].image.scaled(box.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QImage ours = zvo::test::whiteImage(box.width(), box.height());
  {
    PainterCanvas drawCanvas(ours);
    for (const TLineText& e : node.Texts) {
      TPRNTrode shown;
      shown.pDrawCanvas = &drawCanvas;
      shown.ftFontColor = 0;
      const TRect R{e.lineTxtRect.left - box.left(), e.lineTxtRect.top - box.top(), e.lineTxtRect.right - box.left(),
                    e.lineTxtRect.bottom - box.top()};
      DrawTrodeText(&shown, R, e, QString(), DT_NOCLIP);
    }
  }
  for (const json& l : (*text)["l"]) {
    const QRect band(0, l["r"][1].get<int>() - box.top(), box.width(), l["r"][3].get<int>() - l["r"][1].get<int>());
    auto inkColumns = [&](const QImage& image) {
      int left = -1, right = -1;
      for (int x = 0; x < image.width(); ++x)
        for (int y = band.top(); y <= band.bottom() && y < image.height(); ++y)
          if (qGray(image.pixel(x, y)) < 128) {
            if (left < 0) left = x;
            right = x;
          }
      return std::pair(left, right);
    };
    const auto [ol, orr] = inkColumns(ours);
    const auto [tl, tr] = inkColumns(theirs);
    EXPECT_NEAR(ol, tl, 2) << "line at " << band.top();
    // The canvas advances by whole pixels, the browser by fractions: over a line of some thirty
    // characters the ink's end may fall a few pixels short of the browser's.
    EXPECT_NEAR(orr, tr, 4) << "line at " << band.top();
  }
  const QString shown = QString::fromStdString(
      page->evaluate(QStringLiteral("function () { return document.getElementById('p').innerText; }")).get<std::string>());
  EXPECT_EQ(lines.join(QLatin1Char(' ')), shown.simplified());
}

TEST_F(BrowserLineBoxes, JustifiedTextTakesEveryCharactersBox) {
  const json doc = snap(QStringLiteral(
      "<!DOCTYPE html><html><body style='margin:0'><p id=p style='width:200px;font:16px Arial;margin:0;"
      "text-align:justify'>Justified words spread over a few lines so that gaps grow wide</p></body></html>"));
  const json* text = firstTextUnder(doc["root"], "p");
  ASSERT_NE(text, nullptr);
  ASSERT_TRUE(text->contains("ch"));
  node.pOffsetLeft = node.pOffsetTop = 0;
  node.blTextAlignJusty = true;
  const QString v = QString::fromStdString((*text)["v"].get<std::string>());
  build(v, *text);
  int expected = 0;
  for (qsizetype i = 0; i < v.size(); ++i)
    if (v[i] != QLatin1Char(' ') && (*text)["ch"][size_t(i)].is_array()) ++expected;
  ASSERT_EQ(int(node.Texts.size()), expected);
  size_t k = 0;
  for (qsizetype i = 0; i < v.size(); ++i) {
    if (v[i] == QLatin1Char(' ')) continue;
    const json& r = (*text)["ch"][size_t(i)];
    EXPECT_EQ(node.Texts[k].ovLineText, QString(v[i]));
    EXPECT_EQ(node.Texts[k].lineTxtRect.left, r[0].get<int>());
    EXPECT_TRUE(node.Texts[k].blOneCharByText);
    ++k;
  }
}

}  // namespace
}  // namespace zvox
