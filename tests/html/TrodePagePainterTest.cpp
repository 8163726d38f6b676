// The page painter on trees built from recorded browser snapshots (no browser): bands, cut
// pictures and boxes, forced breaks, page numbers, measuring without drawing, the ellipsis, and
// pages that reach nothing new.
#include "html/TrodePagePainter.h"

#include <QImage>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <functional>
#include <map>

#include "common/BaseProcUnit.h"
#include "common/TypesUnit.h"
#include "html/PageNoText.h"
#include "html/RenderTreeBuilder.h"
#include "platform/gdi/PainterCanvas.h"
#include "support/RecordedSnapshots.h"

namespace zvox {
namespace {

using nlohmann::json;
using zvo::gdi::Rect;

// Every drawing call the painter makes, with the texts and pictures kept apart.
class RecordingCanvas : public zvo::gdi::Canvas {
 public:
  RecordingCanvas() : Canvas(zvo::gdi::DeviceInfo::screen(QSize(800, 3000))) {}
  struct Text {
    QString text;
    QPoint at;
    int advance;
  };
  struct Picture {
    Rect target, source;
  };
  int calls = 0;
  std::vector<Text> texts;
  std::vector<Picture> pictures;
  std::vector<Rect> fills;  // polygons as their bounding boxes
  QStringList textsOnly() const {
    QStringList out;
    for (const Text& t : texts) out << t.text;
    return out;
  }

 protected:
  void paintLine(QPoint, QPoint) override { ++calls; }
  void paintPolyline(std::span<const QPoint>) override { ++calls; }
  void paintPolygon(std::span<const QPoint> ps) override {
    ++calls;
    Rect r{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (QPoint p : ps) {
      r.left = std::min(r.left, p.x());
      r.top = std::min(r.top, p.y());
      r.right = std::max(r.right, p.x());
      r.bottom = std::max(r.bottom, p.y());
    }
    fills.push_back(r);
  }
  void paintRectangle(const Rect&) override { ++calls; }
  void paintEllipse(const Rect&) override { ++calls; }
  void paintRoundRect(const Rect&, int, int) override { ++calls; }
  void paintArc(zvo::gdi::ArcKind, const Rect&, QPoint, QPoint) override { ++calls; }
  void paintFillRect(const Rect&, const zvo::gdi::Brush&) override { ++calls; }
  void paintText(QPoint at, int, const Rect*, const QString& text, std::span<const int> dx) override {
    ++calls;
    int advance = 0;
    for (int d : dx) advance += d;
    texts.push_back({text, at, advance});
  }
  void paintImage(const Rect& target, const QImage&, const Rect& source) override {
    ++calls;
    pictures.push_back({target, source});
  }
  void paintTransparentImage(const Rect& target, const QImage&, const Rect& source, zvo::gdi::ColorRef) override {
    ++calls;
    pictures.push_back({target, source});
  }
  void paintParallelogram(const QPoint[3], const QImage&, const Rect&) override { ++calls; }
};

// A body tree built from a recorded snapshot, as content loading builds it.
struct Tree {
  json doc;
  TZvoRec rec{nullptr};
  QImage image{800, 600, QImage::Format_ARGB32};
  zvo::gdi::PainterCanvas canvas{image};
  TreeSource source;
  std::unique_ptr<TPRNTrode> root;

  explicit Tree(const QString& name) : doc(zvo::test::storedSnapshot(name)) {
    rec.rIEBrowserVersion = 11;
    rec.ScreenFontNamesArray = screenFontNames();
    source.ZvoWeb = &rec;
    source.snapshot = &doc;
    source.blDocType = true;
    root = CreateRootTrode(&canvas, source, QStringLiteral("body"), QStringLiteral("body"), {}, nullptr);
  }
};

TPRNTrode* byId(TPRNTrode* node, const QString& id) {
  if (!node) return nullptr;
  if (node->ndNodeType == 1 && node->ndNodeId == id) return node;
  for (auto& c : node->Childs)
    if (TPRNTrode* hit = byId(c.get(), id)) return hit;
  return nullptr;
}

// The first node at or below n that holds line boxes.
TPRNTrode* withLines(TPRNTrode* n) {
  if (!n) return nullptr;
  if (!n->Texts.empty()) return n;
  for (auto& c : n->Childs)
    if (TPRNTrode* hit = withLines(c.get())) return hit;
  return nullptr;
}

void forEachNode(TPRNTrode* n, const std::function<void(TPRNTrode&)>& f) {
  if (!n) return;
  f(*n);
  for (auto& c : n->Childs) forEachNode(c.get(), f);
}

// One page as the body drawer paints it: the root's latch cleared, then every layer from the
// lowest, each call from the same break count, the largest result kept.
struct PageCall {
  int32_t result = 0;
  int32_t breaks = 0;
};
PageCall paintPage(zvo::gdi::Canvas& canvas, TPRNTrode* root, int32_t height, int32_t pageTop, int32_t pass,
                   int32_t breaks, bool draw = true, TPaintPageInfo info = {1, 1, true}, QPoint origin = {0, 0}) {
  root->blTmpClearBodyBGColor = false;
  std::vector<int32_t> layers = root->rootZIndexList_1;
  std::sort(layers.begin(), layers.end());
  layers.push_back(0);
  PageCall out{INT_MIN, breaks};
  for (int32_t z : layers) {
    bool brk = false;
    int32_t count = breaks;
    out.result = std::max(out.result, PaintTrodePage(&canvas, root, origin, height, pageTop, pass, z, brk, count, draw, info));
    out.breaks = std::max(out.breaks, count);
  }
  if (out.result <= pageTop && pageTop < root->intTrodeMaxBottom) {
    int32_t count = out.breaks;
    out.result = PaintPendingTrodePage(&canvas, root, origin, height, pageTop, pass, count, draw, info);
    out.breaks = std::max(out.breaks, count);
  }
  return out;
}

// The whole tree page by page: what each page drew, at most `limit` pages.
struct Pages {
  std::vector<QStringList> texts;
  std::vector<int32_t> results;
  int32_t breaks = 0;
  bool ended = false;
};
Pages paintAll(TPRNTrode* root, int32_t height, int32_t pass, bool draw = true, int limit = 200,
               std::vector<int>* calls = nullptr) {
  Pages out;
  int32_t top = 0;
  for (int page = 0; page < limit; ++page) {
    RecordingCanvas canvas;
    const PageCall c = paintPage(canvas, root, height, top, pass, out.breaks, draw);
    out.texts.push_back(canvas.textsOnly());
    out.results.push_back(c.result);
    out.breaks = c.breaks;
    if (calls) calls->push_back(canvas.calls);
    if (c.result <= top || c.result >= root->intTrodeMaxBottom) {
      out.ended = true;
      break;
    }
    top = c.result;
  }
  return out;
}

int count(const std::vector<QStringList>& pages, const QString& text) {
  int n = 0;
  for (const QStringList& p : pages) n += p.count(text);
  return n;
}

TEST(PaintTrodePage, ATreeThatFitsIsDrawnInOneCallAndASecondCallDrawsNothing) {
  Tree t(QStringLiteral("page-content"));
  ASSERT_TRUE(t.root);
  RecordingCanvas canvas;
  const PageCall first = paintPage(canvas, t.root.get(), 100000, 0, 3, 0);
  EXPECT_EQ(first.result, t.root->intTrodeMaxBottom);
  EXPECT_GT(canvas.texts.size(), 5u);
  // Same page, same pass: the latch keeps the root background off, the pass numbers the rest.
  RecordingCanvas again;
  bool brk = false;
  int32_t breaks = 0;
  EXPECT_EQ(PaintTrodePage(&again, t.root.get(), {0, 0}, 100000, 0, 3, 0, brk, breaks, true, {1, 1, true}), 0);
  EXPECT_EQ(again.calls, 0);
  // A nil node answers the page top.
  EXPECT_EQ(PaintTrodePage(&again, nullptr, {0, 0}, 100, 42, 3, 0, brk, breaks, true, {}), 42);
}

TEST(PaintTrodePage, ALineWhoseMiddleIsAtTheBandsBottomWaits) {
  struct Case {
    int row;
    int fromMiddle;  // the band's bottom against the line's middle
    bool drawn;
  } cases[] = {{1, 0, false}, {2, -1, false}, {3, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    Tree t(QStringLiteral("page-content"));
    TPRNTrode* line = withLines(byId(t.root.get(), "l2"));
    ASSERT_TRUE(line);
    const TRect box = line->Texts[0].lineTxtRect;
    const int middle = box.top + RoundInt(box.height() / 2.0);
    RecordingCanvas canvas;
    const int32_t origin = 37;  // the band's top on the canvas
    const PageCall p = paintPage(canvas, t.root.get(), middle + c.fromMiddle, 0, 3, 0, true, {1, 1, true}, {5, origin});
    EXPECT_EQ(canvas.textsOnly().contains("line two"), c.drawn);
    EXPECT_TRUE(canvas.textsOnly().contains("line one"));
    // The paragraph's box is cut at the band either way; a waiting line goes out on the next page.
    EXPECT_EQ(p.result, c.drawn ? box.bottom : middle + c.fromMiddle);
    RecordingCanvas next;
    paintPage(next, t.root.get(), 1000, p.result, 3, 0, true, {1, 1, true}, {5, origin});
    EXPECT_EQ(next.textsOnly().contains("line two"), !c.drawn);
  }
}

TEST(PaintTrodePage, APictureOverThreePagesIsSlicedWithoutGapOrOverlap) {
  Tree t(QStringLiteral("page-content"));
  TPRNTrode* pic = byId(t.root.get(), "pic");
  ASSERT_TRUE(pic);
  ASSERT_GT(pic->ndBitMapWidth, 0);
  const int H = pic->ndBitMapHeight;
  ASSERT_EQ(H, 300);
  pic->ndTrodeBitMap = std::make_unique<QImage>(pic->ndBitMapWidth, H, QImage::Format_RGB32);
  pic->ndTrodeBitMap->fill(Qt::green);
  // Three bands of 120 from 10 above the picture: a first part, a middle part, a last part.
  int32_t top = pic->ndNodeRect.top - 10;
  const int OY = 50;
  std::vector<RecordingCanvas::Picture> slices;
  int32_t breaks = 0;
  for (int page = 0; page < 3; ++page) {
    RecordingCanvas canvas;
    const PageCall p = paintPage(canvas, t.root.get(), 120, top, 3, breaks, true, {}, {0, OY});
    ASSERT_EQ(canvas.pictures.size(), 1u) << page;
    slices.push_back(canvas.pictures[0]);
    EXPECT_GT(p.result, top);
    top = p.result;
  }
  EXPECT_EQ(slices[0].source.top, 0);
  EXPECT_EQ(slices[0].target.top, OY + 10);
  EXPECT_EQ(slices[0].source.bottom, slices[1].source.top);
  EXPECT_EQ(slices[1].source.bottom, slices[2].source.top);
  EXPECT_EQ(slices[2].source.bottom, H);
  for (size_t i = 1; i < slices.size(); ++i) EXPECT_EQ(slices[i].target.top, OY) << i;
  for (const auto& s : slices) EXPECT_EQ(s.target.height(), s.source.height() + 1);  // drawn one pixel over
  EXPECT_EQ(pic->intOutTimes, 3);  // done in this pass
}


TEST(PaintTrodePage, ForcedBreaksBeforeAndAfterAreTakenOnce) {
  // Twice: a second output (pass 6) takes the same breaks again, each once.
  Tree t(QStringLiteral("page-breaks"));
  ASSERT_EQ(t.root->BreakChilds.size(), 3u);
  for (int32_t pass : {3, 6}) {
    SCOPED_TRACE(pass);
    const Pages p = paintAll(t.root.get(), 1000, pass);
    ASSERT_TRUE(p.ended);
    ASSERT_EQ(p.texts.size(), 4u);
    EXPECT_EQ(p.texts[0], QStringList({"first", "second"}));
    EXPECT_EQ(p.texts[1], QStringList({"breaks before", "third", "breaks after"}));
    EXPECT_EQ(p.texts[2], QStringList({"fourth"}));
    EXPECT_EQ(p.texts[3], QStringList({"breaks before again", "fifth"}));
    EXPECT_EQ(p.breaks, 3);
    // Pages break at the node that breaks before, and just below the one that breaks after.
    EXPECT_EQ(p.results[0], byId(t.root.get(), "b1")->ndNodeRect.top);
    TPRNTrode* b2 = byId(t.root.get(), "b2");
    EXPECT_EQ(p.results[1], b2->ndNodeRect.bottom + b2->ndStyleBorderBD.wBottom + b2->ndNodeCellspacing);
    EXPECT_EQ(p.results[2], byId(t.root.get(), "b3")->ndNodeRect.top);
  }
}

TEST(PaintTrodePage, ABreakAtTheBandsTopIsTakenAndThePageGoesOn) {
  // The page starts right at the node that breaks before: the break is counted, and the same
  // page draws the node instead of ending the item there.
  Tree t(QStringLiteral("page-breaks"));
  TPRNTrode* b1 = byId(t.root.get(), "b1");
  forEachNode(t.root.get(), [&](TPRNTrode& n) {
    if (n.ndNodeRect.bottom <= b1->ndNodeRect.top && n.ndNodeType == 1) n.intOutTimes = 3;
    for (TLineText& l : n.Texts)
      if (l.lineTxtRect.bottom <= b1->ndNodeRect.top) l.intOutTimes = 3;
  });
  RecordingCanvas canvas;
  const PageCall p = paintPage(canvas, t.root.get(), 1000, b1->ndNodeRect.top, 3, 0);
  EXPECT_EQ(p.breaks, 2);  // this one and the break after b2
  EXPECT_EQ(canvas.textsOnly(), QStringList({"breaks before", "third", "breaks after"}));
}

TEST(GetPageBreakHeight, TheFirstBreakInsideTheBandCutsIt) {
  Tree t(QStringLiteral("page-breaks"));
  TPRNTrode* b1 = byId(t.root.get(), "b1");
  TPRNTrode* b2 = byId(t.root.get(), "b2");
  TPRNTrode* b3 = byId(t.root.get(), "b3");
  b2->ndStyleBorderBD.wBottom = 3;
  b2->ndNodeCellspacing = 2;
  struct Case {
    int row;
    int32_t height, top, expected;
  } cases[] = {
      // before: at the node's top (plus its bottom border and spacing, as for a break after)
      {1, 1000, 0, b1->ndNodeRect.top + b1->ndNodeCellspacing},
      {2, 1000, b1->ndNodeRect.top, b2->ndNodeRect.bottom - b1->ndNodeRect.top + 5},  // after: bottom + 3 + 2
      {3, 1000, b2->ndNodeRect.bottom, b3->ndNodeRect.top - b2->ndNodeRect.bottom + b3->ndNodeCellspacing},
      {4, b1->ndNodeRect.top, 0, b1->ndNodeRect.top},           // on the band's bottom edge: not inside
      {5, 1000, b3->ndNodeRect.top, 1000},                      // on the band's top edge: not inside
  };
  for (const Case& c : cases) EXPECT_EQ(GetPageBreakHeight(t.root.get(), c.height, c.top), c.expected) << c.row;
  // List order decides, not nearness: b2 first in the list wins over b1 though b1 is nearer.
  std::swap(t.root->BreakChilds[0], t.root->BreakChilds[1]);
  EXPECT_EQ(GetPageBreakHeight(t.root.get(), 1000, 0), b2->ndNodeRect.bottom + 5);
  EXPECT_EQ(GetPageBreakHeight(nullptr, 77, 0), 77);
}

TEST(PaintTrodePage, ControlsCrossingTheBandsBottomAreDrawnWholeWithTheirText) {
  // Rows: an input with its own line; a one-row select and a one-row text area (their marks
  // set on a box, whose text is a child's and not the control's own).
  struct Case {
    int row;
    const char* id;
    const char* text;
    int selectSize, textAreaRows;
  } cases[] = {{1, "in", "typed", 0, 0}, {2, "box", nullptr, 1, 0}, {3, "box", nullptr, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    Tree t(QStringLiteral("page-content"));
    TPRNTrode* control = byId(t.root.get(), c.id);
    ASSERT_TRUE(control);
    ASSERT_GE(control->ndNodeRect.height(), 50);
    control->iSelectNodeSize = c.selectSize;
    control->iTextAreaRows = c.textAreaRows;
    RecordingCanvas canvas;
    const PageCall p = paintPage(canvas, t.root.get(), control->ndNodeRect.top + 5, 0, 3, 0);
    EXPECT_GE(p.result, control->ndNodeRect.bottom);
    bool whole = false;
    for (const Rect& f : canvas.fills) whole |= f.bottom >= control->ndNodeRect.bottom - control->ndStyleBorderBD.wBottom;
    EXPECT_TRUE(whole);
    if (!c.text) continue;
    EXPECT_TRUE(canvas.textsOnly().contains(c.text));
    // The next page starts below it and draws it no more.
    RecordingCanvas next;
    paintPage(next, t.root.get(), 400, p.result, 3, 0);
    EXPECT_FALSE(next.textsOnly().contains(c.text));
  }
  // Without the marks a box is cut: its first part ends at the band.
  Tree t(QStringLiteral("page-content"));
  TPRNTrode* box = byId(t.root.get(), "box");
  RecordingCanvas canvas;
  EXPECT_EQ(paintPage(canvas, t.root.get(), box->ndNodeRect.top + 5, 0, 3, 0).result, box->ndNodeRect.top + 5);
  bool reaches = false;
  for (const Rect& f : canvas.fills) reaches |= f.bottom > box->ndNodeRect.top + 5;
  EXPECT_FALSE(reaches);
}

TEST(PaintTrodePage, PageNumbersFillTheFirstHashAfterDoubleHashesCollapse) {
  struct Case {
    int row;
    TPaintPageInfo info;
    QString shown;
  } cases[] = {{1, {3, 7, true}, "Page 3 of #"}, {2, {3, 7, false}, "Page ## of #"}, {3, {12, 12, true}, "Page 12 of #"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    Tree t(QStringLiteral("page-content"));
    RecordingCanvas canvas;
    paintPage(canvas, t.root.get(), 100000, 0, 3, 0, true, c.info);
    EXPECT_TRUE(canvas.textsOnly().contains(c.shown)) << canvas.textsOnly().join('|').toStdString();
  }
}

TEST(FormatPageNoText, FormulasOverPageNumberAndCount) {
  struct Case {
    int row;
    const char* formula;
    const char* format;
    QString expected;
  } cases[] = {
      {1, "pageno", "", "3"},
      {2, "PageCount", "", "7"},
      {3, "pageno+1", "chinesenum", QStringLiteral("四")},
      {4, "pagecount", "uppermoney", QStringLiteral("柒")},
      {5, "pageno*10", "ChineseNum", "30"},  // formats compare as given
      {6, "other", "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatPageNoText(c.formula, c.format, 3, 7), c.expected) << c.row;
  EXPECT_EQ(PageNoNameValue("pageno", {zvo::com::Variant(1)}), QString());  // one value is not enough
  EXPECT_EQ(PageNoNameValue(" ", {zvo::com::Variant(1), zvo::com::Variant(2)}), QString());
}

TEST(PaintTrodePage, WithoutDrawingNothingIsPaintedAndEverythingElseIsTheSame) {
  // Rows: cut boxes and pictures; lines forced out in parts.
  struct Case {
    int row;
    const char* fixture;
    int32_t height;
  } cases[] = {{1, "page-content", 130}, {2, "page-tall", 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    Tree drawn(QString::fromLatin1(c.fixture)), measured(QString::fromLatin1(c.fixture));
    std::vector<int> calls;
    const Pages a = paintAll(drawn.root.get(), c.height, 3, true);
    const Pages b = paintAll(measured.root.get(), c.height, 3, false, 200, &calls);
    EXPECT_GT(a.results.size(), 2u);
    EXPECT_EQ(a.results, b.results);
    EXPECT_EQ(a.breaks, b.breaks);
    EXPECT_EQ(calls, std::vector<int>(calls.size(), 0));
    std::vector<int32_t> passesA, passesB;
    auto collect = [](std::vector<int32_t>& out) {
      return [&out](TPRNTrode& n) {
        out.push_back(n.intOutTimes);
        for (const TLineText& l : n.Texts) out.push_back(l.intOutTimes);
      };
    };
    forEachNode(drawn.root.get(), collect(passesA));
    forEachNode(measured.root.get(), collect(passesB));
    EXPECT_EQ(passesA, passesB);
  }
}

TEST(PaintTrodePage, AnOverflowingTextEndsInAnEllipsisAtTheBoxsRightEdge) {
  // Row 1 the browser's one line box; row 2 the same text placed character by character.
  for (int row : {1, 2}) {
    SCOPED_TRACE(row);
    Tree t(QStringLiteral("page-content"));
    TPRNTrode* clip = byId(t.root.get(), "clip");
    ASSERT_TRUE(clip);
    ASSERT_TRUE(clip->blTextOverflowEllips);
    TPRNTrode* text = withLines(clip);
    ASSERT_TRUE(text);
    ASSERT_EQ(text->Texts.size(), 1u);
    const QString letters = text->Texts[0].ovLineText;
    if (row == 2) {
      const TLineText whole = text->Texts[0];
      text->Texts.clear();
      // Each character's box as wide as the character in the line's font.
      zvo::gdi::LogFont font = t.canvas.font();
      font.faceName = whole.strPreFontName;
      font.height = whole.intTextHeight;
      t.canvas.setFont(font);
      int x = whole.lineTxtRect.left;
      for (int i = 0; i < letters.size(); ++i) {
        TLineText one = whole;
        one.ovLineText = letters.mid(i, 1);
        one.blOneCharByText = true;
        one.lineTxtRect.left = x;
        x += t.canvas.textExtent(one.ovLineText).width();
        one.lineTxtRect.right = x;
        text->Texts.push_back(one);
      }
    }
    RecordingCanvas canvas;
    const QPoint origin(10, 20);
    paintPage(canvas, t.root.get(), 100000, 0, 3, 0, true, {}, origin);
    // The pieces drawn in the clipping box's line, in order.
    QString shown;
    int right = INT_MIN;
    for (const auto& piece : canvas.texts) {
      if (piece.at.y() < origin.y() + clip->ndNodeRect.top || piece.at.y() >= origin.y() + clip->ndNodeRect.bottom)
        continue;
      shown += piece.text;
      right = std::max(right, piece.at.x() + piece.advance);
    }
    const QString dots = row == 1 ? QStringLiteral("...") : QStringLiteral("…");
    ASSERT_TRUE(shown.endsWith(dots)) << shown.toStdString();
    const QString before = shown.chopped(dots.size());
    EXPECT_TRUE(letters.startsWith(before)) << shown.toStdString();
    EXPECT_GE(before.size(), 3);
    EXPECT_LT(before.size(), 12);
    // The ellipsis ends at the box's right edge, not past it.
    EXPECT_LE(right, origin.x() + clip->ndNodeRect.right + 2);
    EXPECT_GE(right, origin.x() + clip->ndNodeRect.right - 12);
    if (row == 2) {
      // The texts stay so for later outputs: the ellipsis, then nothing of that line.
      EXPECT_EQ(text->Texts[size_t(before.size())].ovLineText, QStringLiteral("…"));
      for (size_t k = size_t(before.size()) + 1; k < text->Texts.size(); ++k) EXPECT_TRUE(text->Texts[k].ovLineText.isEmpty());
    }
  }
}

TEST(PaintTrodePage, ContentTallerThanTheBandIsNeitherLostNorEndless) {
  // Rows: band heights against a 200-pixel line, a 150-pixel box and a 300-pixel picture.
  struct Case {
    int row;
    int32_t height;
  } cases[] = {{1, 150}, {2, 90}, {3, 41}, {4, 199}, {5, 400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    Tree t(QStringLiteral("page-content"));
    const int32_t bottom = t.root->intTrodeMaxBottom;
    const Pages p = paintAll(t.root.get(), c.height, 3);
    ASSERT_TRUE(p.ended);
    EXPECT_GE(p.results.back(), bottom);
    EXPECT_LE(int(p.results.size()), bottom / c.height + 8);  // bounded: about one page per band
    for (const char* line : {"line one", "line two", "line three", "line four", "line five", "tall box", "typed"})
      EXPECT_EQ(count(p.texts, line), 1) << line;
    // The tall line goes out in parts, one per page it crosses, none lost.
    EXPECT_GE(count(p.texts, "Gg"), 1);
    int32_t top = 0;
    for (int32_t r : p.results) {
      EXPECT_GT(r, top);
      top = r;
    }
  }
}

TEST(PaintTrodePage, LinesOfTheBodyTallerThanTwiceTheBandGoOutInParts) {
  // Three 200-pixel lines straight in the body: no box of their own carries the page on, and
  // a line's middle never fits a band under 100 pixels.
  struct Case {
    int row;
    int32_t height;
  } cases[] = {{1, 90}, {2, 41}, {3, 1}, {4, 99}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    Tree t(QStringLiteral("page-tall"));
    ASSERT_TRUE(t.root);
    const int32_t bottom = t.root->intTrodeMaxBottom;
    ASSERT_GE(bottom, 590);
    std::vector<RecordingCanvas::Text> all;
    const Pages p = paintAll(t.root.get(), c.height, 3, true, 2000);
    ASSERT_TRUE(p.ended);
    EXPECT_GE(p.results.back(), bottom);
    EXPECT_LE(int(p.results.size()), bottom / c.height + 4);
    for (const char* line : {"Gg", "Hh", "Jj"}) EXPECT_GE(count(p.texts, line), 1) << line;
    // Each page goes further; every line box is out in this pass.
    int32_t top = 0;
    for (int32_t r : p.results) {
      EXPECT_GT(r, top);
      top = r;
    }
    forEachNode(t.root.get(), [](TPRNTrode& n) {
      for (const TLineText& l : n.Texts) EXPECT_EQ(l.intOutTimes, 3) << l.ovLineText.toStdString();
    });
  }
}

TEST(PaintTrodePage, ACutLineIsDrawnInsideEachBandOnly) {
  Tree t(QStringLiteral("page-tall"));
  // The last line, with nothing after it: what lies above it is out already.
  TPRNTrode* last = nullptr;
  forEachNode(t.root.get(), [&](TPRNTrode& n) {
    if (!n.Texts.empty() && n.Texts[0].ovLineText == "Jj") last = &n;
  });
  ASSERT_TRUE(last);
  const TRect box = last->Texts[0].lineTxtRect;
  forEachNode(t.root.get(), [&](TPRNTrode& n) {
    if (&n != last && n.ndNodeRect.bottom <= box.top) n.intOutTimes = 3;
    for (TLineText& l : n.Texts)
      if (l.lineTxtRect.bottom <= box.top) l.intOutTimes = 3;
  });
  const int OY = 300, band = 80;
  int32_t top = box.top - 10;
  // Three pages: the first two parts are cut at their band's bottom, the last ends the line.
  const int32_t expected[] = {top + band, top + 2 * band, box.bottom};
  for (int page = 0; page < 3; ++page) {
    SCOPED_TRACE(page);
    QImage image(400, 800, QImage::Format_RGB32);
    image.fill(Qt::white);
    int inkAbove = 0, inkInside = 0, inkBelow = 0;
    PageCall p;
    {
      zvo::gdi::PainterCanvas canvas(image);
      p = paintPage(canvas, t.root.get(), band, top, 3, 0, true, {}, {0, OY});
    }
    EXPECT_EQ(p.result, expected[page]);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        if ((image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) continue;
        (y < OY ? inkAbove : y < OY + band ? inkInside : inkBelow)++;
      }
    EXPECT_EQ(inkAbove, 0);
    EXPECT_EQ(inkBelow, 0);
    EXPECT_GT(inkInside, 0);
    top = p.result;
  }
  EXPECT_EQ(last->Texts[0].intOutTimes, 3);
}

TEST(PaintTrodePage, BlankSpaceTallerThanTheBandGivesBlankPagesNotTheEnd) {
  Tree t(QStringLiteral("page-breaks"));
  // Move the last paragraph 1000 pixels down: a gap of five bands.
  TPRNTrode* last = byId(t.root.get(), "a5");
  forEachNode(last, [](TPRNTrode& n) {
    n.ndNodeRect.top += 1000;
    n.ndNodeRect.bottom += 1000;
    for (TLineText& l : n.Texts) l.lineTxtRect.top += 1000, l.lineTxtRect.bottom += 1000;
  });
  t.root->intTrodeMaxBottom = last->ndNodeRect.bottom;
  const Pages p = paintAll(t.root.get(), 200, 3);
  ASSERT_TRUE(p.ended);
  EXPECT_EQ(count(p.texts, "fifth"), 1);
  EXPECT_LE(p.texts.size(), 12u);
}

}  // namespace
}  // namespace zvox
