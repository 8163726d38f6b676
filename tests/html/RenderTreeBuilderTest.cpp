// Trees built from the browser snapshots recorded beside the HTML fixtures (no browser), and
// one test that records them again with the browser and compares.
#include "html/RenderTreeBuilder.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <functional>
#include <map>
#include <set>

#include "common/TypesUnit.h"
#include "html/ListMarkers.h"
#include "html/RenderTree.h"
#include "platform/gdi/PainterCanvas.h"
#include "support/RecordedSnapshots.h"

namespace zvox {
namespace {

using nlohmann::json;

// A recorded snapshot and the trees built from it, as content loading builds them.
struct Built {
  // The canvas, the source's pointers and the callback's captured this all refer to members of
  // this same object, so a Built has to stay where it was constructed. The order of the fields
  // matters too: the image is declared ahead of the canvas that is initialised from it, and the
  // trees come last, so they are destroyed before everything they were built from.
  json doc;
  TZvoRec rec{nullptr};
  QImage image{800, 600, QImage::Format_ARGB32};
  zvo::gdi::PainterCanvas canvas{image};
  TreeSource source;
  std::vector<TPRNTrode*> pictures;  // the nodes whose picture was asked for
  std::unique_ptr<TPRNTrode> main, head, foot;

  // Delegates to the constructor below, which takes the snapshot itself. Tests that edit a
  // snapshot or pass a null one call that constructor directly.
  explicit Built(const QString& name, uint8_t charset = 1) : Built(zvo::test::storedSnapshot(name), charset) {}
  Built(json snapshot, uint8_t charset) : doc(std::move(snapshot)) {
    rec.rIEBrowserVersion = 11;
    rec.ScreenFontNamesArray = screenFontNames();
    source.ZvoWeb = &rec;
    // A document that is not an object leaves this pointer null, which is how the case without a
    // snapshot is played. The same check guards the next line, because value() throws on a json
    // null. A "doc" entry without compatMode reads as an empty string and gives false.
    source.snapshot = doc.is_object() ? &doc : nullptr;
    source.blDocType = doc.is_object() && doc["doc"].value("compatMode", std::string()) == "CSS1Compat";
    source.ftWebCharset = charset;
    // Only notes the node and takes no picture, so a test can count the requests. The pointers are
    // not owned and hold only while the trees live.
    source.SnapshotElement = [this](TPRNTrode& node) { pictures.push_back(&node); };
  }
  void body() { main = CreateRootTrode(&canvas, source, QStringLiteral("body"), QStringLiteral("body"), {}, nullptr); }
  void table() {
    main = CreateRootTrode(&canvas, source, QStringLiteral("table"), QStringLiteral("table"), QStringLiteral("thead"),
                           nullptr);
    // The main tree has to be built first, because the head and foot are handed a pointer to its
    // root and keep it in tableTrode.
    head = CreateRootTrode(&canvas, source, QStringLiteral("table"), QStringLiteral("thead"), {}, main.get());
    foot = CreateRootTrode(&canvas, source, QStringLiteral("table"), QStringLiteral("tfoot"), {}, main.get());
  }
};

// Depth first, a node before its children, so the first match in document order wins. The null
// check at the top also serves the recursion: a child that could not be built leaves a null entry
// in Childs.
TPRNTrode* findId(TPRNTrode* node, const QString& id) {
  if (!node) return nullptr;
  if (node->ndNodeType == 1 && node->ndNodeId == id) return node;
  for (auto& c : node->Childs)
    if (TPRNTrode* hit = findId(c.get(), id)) return hit;
  return nullptr;
}

// The snapshot's counterpart of findId: "t" is the node type, "a" the attributes, "c" the
// children. value() throws when a node is not an object or an entry has another type, so this is
// for well-formed snapshots only. The result points into the document passed in.
const json* findDomId(const json& node, const std::string& id) {
  if (node.value("t", 0) == 1 && node.contains("a") && node["a"].value("id", std::string()) == id) return &node;
  if (node.contains("c"))
    for (const json& c : node["c"])
      if (const json* hit = findDomId(c, id)) return hit;
  return nullptr;
}

// Also answers the node it starts from. With several elements of the name it gives the first in
// document order, so asking for "table" yields the outermost table of the first one met.
const json* findDomTag(const json& node, const std::string& tag) {
  if (node.value("n", std::string()) == tag) return &node;
  if (node.contains("c"))
    for (const json& c : node["c"])
      if (const json* hit = findDomTag(c, tag)) return hit;
  return nullptr;
}

// The four numbers are left, top, right and bottom, not a width and height. A missing "r" throws
// from at().
TRect domRect(const json& node) {
  const json& r = node.at("r");
  return {r[0].get<int>(), r[1].get<int>(), r[2].get<int>(), r[3].get<int>()};
}

// Every visible element of the tree against the browser's rectangle of the same element (the
// tree and the snapshot walked side by side), shifted into item pixels.
void expectRectanglesMatch(const TPRNTrode* node, const json& dom, int& checked) {
  // A null child still takes up its place in Childs, so the pairing of the siblings after it is
  // not disturbed; there is just nothing to compare.
  if (!node) return;
  if (node->ndNodeType == 1 && node->ndVisible) {
    TRect want = domRect(dom);
    // Browser positions count from the page, ndNodeRect from the item's own origin. With a
    // pOffsetLeft of -10, say, a browser left of 30 becomes 20, and 19 to 21 is accepted below.
    want = {want.left + node->pOffsetLeft, want.top + node->pOffsetTop, want.right + node->pOffsetLeft,
            want.bottom + node->pOffsetTop};
    const TRect& got = node->ndNodeRect;
    EXPECT_LE(std::abs(got.left - want.left), 1) << node->DOMNames.toStdString();
    EXPECT_LE(std::abs(got.top - want.top), 1) << node->DOMNames.toStdString();
    EXPECT_LE(std::abs(got.right - want.right), 1) << node->DOMNames.toStdString();
    EXPECT_LE(std::abs(got.bottom - want.bottom), 1) << node->DOMNames.toStdString();
    // Counts the compared elements, so that callers can tell a real match from a walk that met
    // nothing visible.
    ++checked;
  }
  // Pictures, form controls and cut or hidden subtrees have no children.
  if (!dom.contains("c") || (node->Childs.empty() && (node->ndBitMapWidth > 0 || !node->Texts.empty() || !node->ndVisible)))
    return;
  // Children are paired by index, so the counts must agree before the loop reads dom["c"][i]. A
  // failing ASSERT leaves only this call: the test goes on with the other subtrees.
  ASSERT_EQ(node->Childs.size(), dom["c"].size()) << node->DOMNames.toStdString();
  for (size_t i = 0; i < node->Childs.size(); ++i) expectRectanglesMatch(node->Childs[i].get(), dom["c"][i], checked);
}

// "C" a real cell, "p" a placeholder, each with the id of the cell it names.
std::vector<std::string> gridOf(const TPRNTrode& root) {
  // A cell without a node is written as "?". Each entry ends in a space, the last one as well, and
  // the expected strings must have it too.
  std::vector<std::string> rows;
  for (const auto& row : root.TBCells) {
    std::string s;
    for (const TtableCell& c : row)
      s += (c.blIsEmptyCell ? "p:" : "C:") + (c.prnTrode ? c.prnTrode->ndNodeId.toStdString() : "?") + " ";
    rows.push_back(s);
  }
  return rows;
}

TEST(RenderTreeBuilderTest, EveryVisibleElementLiesWhereTheBrowserPutIt) {
  for (const QString& name : zvo::test::recordedSnapshotNames()) {
    SCOPED_TRACE(name.toStdString());
    Built b(name);
    // An ASSERT here ends the whole test, so the fixtures after a failing one are not looked at.
    ASSERT_TRUE(b.doc.is_object());
    b.body();
    ASSERT_NE(b.main, nullptr);
    EXPECT_EQ(b.main->ndNodeName, QStringLiteral("body"));
    // The body's own corner is the origin of the item, wherever the browser placed the body on the
    // page.
    EXPECT_EQ(b.main->ndNodeRect.left, 0);
    EXPECT_EQ(b.main->ndNodeRect.top, 0);
    int checked = 0;
    expectRectanglesMatch(b.main.get(), *findDomTag(b.doc["root"], "body"), checked);
    // Keeps a tree that is nearly empty or wholly invisible from passing with no comparisons made.
    EXPECT_GE(checked, 3);
  }
}

TEST(RenderTreeBuilderTest, ATableGivesAMainTreeWithoutItsHeadAndTreesForHeadAndFoot) {
  Built b(QStringLiteral("table-spans"));
  b.table();
  ASSERT_NE(b.main, nullptr);
  ASSERT_NE(b.head, nullptr);
  ASSERT_NE(b.foot, nullptr);
  // The main tree's thead: an invisible node without children; the body rows start at 0.
  const TPRNTrode* thead = nullptr;
  for (auto& c : b.main->Childs)
    if (c && c->ndNodeName == QStringLiteral("thead")) thead = c.get();
  ASSERT_NE(thead, nullptr);
  EXPECT_FALSE(thead->ndVisible);
  EXPECT_TRUE(thead->Childs.empty());
  // In the browser the head lies above this row. The main tree leaves the head's height out, and
  // the offset in pOffsetTop makes up for it when the rectangles are compared further down.
  EXPECT_EQ(findId(b.main.get(), QStringLiteral("b11"))->ndNodeRect.top, 0);
  EXPECT_EQ(findId(b.main.get(), QStringLiteral("h11")), nullptr);
  // b11 spans two columns and two rows, so it is real once and a placeholder three times. The last
  // row shows that the foot, unlike the head, remains part of the main grid, its one cell
  // stretched over three columns.
  EXPECT_EQ(gridOf(*b.main), (std::vector<std::string>{"C:b11 p:b11 C:b13 ", "p:b11 p:b11 C:b23 ",
                                                        "C:b31 C:b32 C:b33 ", "C:f11 p:f11 p:f11 "}));
  // Head and foot: their own grids, the main tree's table and horizontal shift.
  EXPECT_EQ(gridOf(*b.head), (std::vector<std::string>{"C:h11 C:h12 p:h12 ", "p:h11 C:h21 C:h22 "}));
  EXPECT_EQ(gridOf(*b.foot), (std::vector<std::string>{"C:f11 p:f11 p:f11 "}));
  EXPECT_EQ(b.head->tableTrode, b.main.get());
  EXPECT_EQ(b.foot->tableTrode, b.main.get());
  EXPECT_EQ(b.head->pOffsetLeft, b.main->pOffsetLeft);
  EXPECT_EQ(b.foot->pOffsetLeft, b.main->pOffsetLeft);
  EXPECT_TRUE(b.head->ndIsHeadFamily);
  EXPECT_TRUE(b.foot->ndIsFootFamily);
  EXPECT_EQ(b.head->ndNodeRect.top, 0);
  EXPECT_EQ(b.foot->ndNodeRect.top, 0);
  // Cells hold the text of their pieces; rows and cells of the grid know their position.
  EXPECT_EQ(b.main->TBCells[0][0].strTBCellValue, QStringLiteral("wide and tall"));
  EXPECT_EQ(b.main->TBCells[0][0].iColspan, 2);
  EXPECT_EQ(b.main->TBCells[0][0].iRowspan, 2);
  const TPRNTrode* b23 = findId(b.main.get(), QStringLiteral("b23"));
  // Positions count from 0 and include placeholders: b23 is in the second row, after two
  // placeholders of b11, hence row 1 and column 2.
  EXPECT_EQ(b23->pRowID, 1);
  EXPECT_EQ(b23->pColID, 2);
  EXPECT_EQ(b23->topTrode, findId(b.main.get(), QStringLiteral("b13")));
  // One counter runs through all three walks. The main walk stops at the thead by itself, since
  // that node is invisible and has no children, and the head is then compared through its own
  // tree.
  int checked = 0;
  expectRectanglesMatch(b.main.get(), *findDomTag(b.doc["root"], "table"), checked);
  expectRectanglesMatch(b.head.get(), *findDomTag(b.doc["root"], "thead"), checked);
  expectRectanglesMatch(b.foot.get(), *findDomTag(b.doc["root"], "tfoot"), checked);
  EXPECT_GT(checked, 20);
  // Page cuts: the first cell's top, then distinct cell bottoms, the last one the table's.
  ASSERT_FALSE(b.main->rootTDlines.empty());
  EXPECT_EQ(b.main->rootTDlines.back(), b.main->ndNodeRect.bottom);
  // No position may occur twice, and 0 is not kept. A set is sorted, so its first element is the
  // smallest. In rootTDlines b11 ends at 42 and b13 at 21; b23 ends at 42 again and adds nothing;
  // the third row ends at 63.
  for (const std::vector<int32_t>* lines : {&b.main->rootTDlines, &b.main->rootTextLines, &b.head->rootTextLines}) {
    const std::set<int32_t> distinct(lines->begin(), lines->end());
    EXPECT_EQ(distinct.size(), lines->size());
    EXPECT_GT(*distinct.begin(), 0);
  }
  // In the order met: the first cell's top (0, not kept), the spanning cell's bottom 42, then 21,
  // 63, the foot's bottom replaced by the table's.
  EXPECT_EQ(b.main->rootTDlines, (std::vector<int32_t>{42, 21, 63, b.main->ndNodeRect.bottom}));
}

TEST(RenderTreeBuilderTest, TablesThatLackPartsGiveBareRoots) {
  Built b(QStringLiteral("borders"));  // a table without thead and tfoot
  b.table();
  ASSERT_NE(b.main, nullptr);
  EXPECT_FALSE(b.main->Childs.empty());
  // A missing part still yields a root object, not a null pointer; it is recognised by having no
  // children, being invisible and having an empty rectangle.
  for (TPRNTrode* bare : {b.head.get(), b.foot.get()}) {
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(bare->Childs.empty());
    EXPECT_FALSE(bare->ndVisible);
    EXPECT_EQ(bare->ndNodeRect, TRect{});
  }
  Built none(QStringLiteral("lists"));  // no table at all
  none.table();
  ASSERT_NE(none.main, nullptr);
  EXPECT_TRUE(none.main->Childs.empty());
  EXPECT_FALSE(none.main->ndVisible);
  // No snapshot, or one without a body: no tree.
  Built empty(json(nullptr), 1);
  // The constructor has left source.snapshot null here, so the build has nothing to read and
  // answers null rather than a bare root.
  empty.body();
  EXPECT_EQ(empty.main, nullptr);
  // The "doc" entry is present but empty, which the constructor accepts. The root is an html
  // element without children, so no body can be found.
  Built headless(json::parse(R"({"doc":{},"styles":[{}],"root":{"t":1,"n":"html","s":0,"c":[]}})"), 1);
  headless.body();
  EXPECT_EQ(headless.main, nullptr);
}

TEST(RenderTreeBuilderTest, ListItemsAreNumberedAndTheirMarkersWritten) {
  Built b(QStringLiteral("lists"));
  b.body();
  struct Case {
    int row;
    const char* id;
    int number;
    const char* marker;
  } cases[] = {{1, "l1", 1, "1."},     {2, "l2", 5, "5."},      {3, "l3", 6, "6."},   {4, "l4", 1, "1."},
               {5, "l5", 2, "2."},     {6, "r40", 40, "XL."},   {7, "r41", 41, "XLI."}, {8, "x14", 14, "xiv."},
               {9, "a28", 28, "AB."},  {10, "s1", 1, "■"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const TPRNTrode* li = findId(b.main.get(), QString::fromLatin1(c.id));
    ASSERT_NE(li, nullptr);
    EXPECT_EQ(li->intListValue, c.number);
    // The marker is made from the style and the number the tree holds, so both must be right. In
    // letters 28 is one full round of 26 plus 2, which gives AB; in Roman numerals 40 is XL. The
    // square takes neither number nor full stop.
    EXPECT_EQ(GetListMarkerText(false, li->ndListStyleType, li->intListValue).toStdString(), c.marker);
  }
  // The nested list's item counts on its own.
  EXPECT_EQ(findId(b.main.get(), QStringLiteral("n1"))->intListValue, 1);
}

TEST(RenderTreeBuilderTest, FormControlsGiveTheirLines) {
  Built b(QStringLiteral("listbox"));
  b.body();
  struct Case {
    int row;
    const char* id;
    // One entry for each line the control shows. s9 has two options for four lines, so the other
    // two lines are expected as empty strings.
    std::vector<const char*> texts;
    // Read with the same index as texts, so both lists need the same length.
    std::vector<bool> highlighted;
  } cases[] = {
      {1, "s7", {"o7", "o8", "o9", "o10"}, {true, false, false, false}},
      {2, "s9", {"p9", "p10", "", ""}, {true, false, false, false}},
      {3, "m", {"m1", "m2", "m3"}, {false, true, true}},
      {4, "t", {"typed"}, {false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const TPRNTrode* n = findId(b.main.get(), QString::fromLatin1(c.id));
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(n->Childs.empty());
    // The loop below indexes both lists together, so a difference in length has to stop the test
    // here.
    ASSERT_EQ(n->Texts.size(), c.texts.size());
    // ftFontHeight is negative for these nodes, as the check of intTextHeight shows. A value of
    // -13, for instance, means a text height of 13 and lines whose tops lie exactly 13 apart.
    const int h = std::abs(n->ftFontHeight);
    for (size_t k = 0; k < c.texts.size(); ++k) {
      const TLineText& l = n->Texts[k];
      EXPECT_EQ(l.ovLineText.toStdString(), c.texts[k]);
      EXPECT_EQ(l.cSBKColor, c.highlighted[k] ? 0xFF9933 : clDefault) << k;
      EXPECT_EQ(l.intTextHeight, -n->ftFontHeight);
      if (k > 0) EXPECT_EQ(l.lineTxtRect.top - n->Texts[k - 1].lineTxtRect.top, h);
      EXPECT_GE(l.lineTxtRect.left, n->ndNodeRect.left);
      EXPECT_LE(l.lineTxtRect.right, n->ndNodeRect.right);
    }
  }
  const TPRNTrode* box = findId(b.main.get(), QStringLiteral("s7"));
  EXPECT_EQ(box->iSelectNodeSize, 4);
  EXPECT_LE(box->Texts[0].lineTxtRect.right, box->ndNodeRect.right - 17);  // beside its scroll bar
  // The check box is a picture, taken once; nothing else of the page is.
  const TPRNTrode* check = findId(b.main.get(), QStringLiteral("cb"));
  ASSERT_EQ(b.pictures.size(), 1u);
  // Compares addresses, so the node passed to the callback must be the very one that ends up in
  // the tree.
  EXPECT_EQ(b.pictures[0], check);
  EXPECT_EQ(check->ndBitMapWidth, check->ndNodeRect.width());
  // The check box lies below the body, so the mark has to travel up to the root.
  EXPECT_TRUE(b.main->blHaveBitMapSon);
}

TEST(RenderTreeBuilderTest, CjkTextGetsACjkFaceAndEachLineEndsAtItsBox) {
  Built b(QStringLiteral("cjk"), 134);
  b.body();
  const json* p1 = findDomId(b.doc["root"], "p1");
  ASSERT_NE(p1, nullptr);
  const TPRNTrode* para = findId(b.main.get(), QStringLiteral("p1"));
  ASSERT_NE(para, nullptr);
  ASSERT_FALSE(para->Childs.empty());
  const TPRNTrode* text = para->Childs[0].get();
  // The first child of the paragraph is its text node, and "l" holds one rectangle for each line
  // the browser broke it into. The tree's first child is the same node.
  const json& boxes = p1->at("c").at(0).at("l");
  ASSERT_GE(boxes.size(), 2u) << "the paragraph wraps";
  bool cjkFace = false;
  for (const json& box : boxes) {
    const TRect r = domRect(box);
    // Line boxes are in page coordinates like the element rectangles and need the same shift.
    const int right = r.right + text->pOffsetLeft, top = r.top + text->pOffsetTop;
    // The last piece placed in this line ends at the line's right.
    const TLineText* last = nullptr;
    // There is no break on purpose: one line may be made of several pieces, and the last one that
    // starts at this height is the one that must reach the right edge.
    for (const TLineText& l : text->Texts)
      if (std::abs(l.lineTxtRect.top - top) <= 1) last = &l;
    ASSERT_NE(last, nullptr);
    EXPECT_LE(std::abs(last->lineTxtRect.right - right), 1);
  }
  // Only pieces containing one of two Chinese characters are examined, because other pieces of the
  // same text may use another face and charset.
  for (const TLineText& l : text->Texts)
    if (l.ovLineText.contains(QChar(0x4E2D)) || l.ovLineText.contains(QChar(0x6253))) {
      EXPECT_EQ(l.intPreCharset, 134) << l.ovLineText.toStdString();
      // The face, or the installed family its name stands for, writes Chinese.
      QFont face;
      face.setFamilies({l.strPreFontName});
      // QFontInfo tells which family is really used after substitution, so the test does not
      // depend on a font of exactly that name being installed.
      const QString family = QFontInfo(face).family();
      EXPECT_TRUE(QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese))
          << l.strPreFontName.toStdString() << " as " << family.toStdString();
      cjkFace = true;
    }
  // Without this the loop could pass by finding no Chinese piece at all.
  EXPECT_TRUE(cjkFace);
  EXPECT_EQ(b.main->ftFontCharset, 134);
}

TEST(RenderTreeBuilderTest, BordersAndColoursComeFromTheComputedStyle) {
  Built b(QStringLiteral("borders"));
  b.body();
  struct Case {
    int row;
    const char* id;
    int left, top, right, bottom;
    TColor background;
  } cases[] = {
      {1, "solid", 3, 3, 3, 3, 0x00FF00},
      {2, "dashed", 2, 2, 2, 2, 0xFFFFFF},  // transparent: the parent's white
      {3, "mixed", 8, 2, 4, 6, 0xFFFFFF},
      {4, "pad", 1, 1, 1, 1, 0xD2FAFA},
      {5, "sp", 0, 0, 0, 0, 0xEEEEEE},
      {6, "c2", -1, -1, -1, -1, 0xCCFFCC},
      {7, "c1", -1, -1, -1, -1, 0xE0E0FF},  // transparent under a coloured row: the row's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const TPRNTrode* n = findId(b.main.get(), QString::fromLatin1(c.id));
    ASSERT_NE(n, nullptr);
    // A left of -1 in the table means that the row checks the background only, as for the cells c1
    // and c2.
    if (c.left >= 0) {
      EXPECT_EQ(n->ndStyleBorderBD.wLeft, c.left);
      EXPECT_EQ(n->ndStyleBorderBD.wTop, c.top);
      EXPECT_EQ(n->ndStyleBorderBD.wRight, c.right);
      EXPECT_EQ(n->ndStyleBorderBD.wBottom, c.bottom);
    }
    EXPECT_EQ(n->ndNodeBkColor, c.background);
  }
  const TPRNTrode* pad = findId(b.main.get(), QStringLiteral("pad"));
  EXPECT_EQ(pad->ndStyleBorderBD.PaddingDB.wLeft, 11);
  EXPECT_EQ(pad->ndStyleBorderBD.PaddingDB.wBottom, 9);
  EXPECT_EQ(findId(b.main.get(), QStringLiteral("sp"))->ftFontColor, 0xCC00CC);
}

TEST(RenderTreeBuilderTest, AChildThatFailsIsLeftOutAndItsSiblingsAreBuilt) {
  json doc = zvo::test::storedSnapshot(QStringLiteral("borders"));
  // The finders return pointers to const, but doc itself is not const, so casting that away to
  // edit it is well defined.
  json* body = const_cast<json*>(findDomTag(doc["root"], "body"));
  ASSERT_NE(body, nullptr);
  json* dashed = const_cast<json*>(findDomId(*body, "dashed"));
  ASSERT_NE(dashed, nullptr);
  (*dashed)["o"] = json::array({"left", "top"});  // a snapshot entry the builder cannot read
  // The edit must be finished by now: doc is moved into the Built, and body and dashed are not
  // used after this.
  Built b(std::move(doc), 1);
  b.body();
  ASSERT_NE(b.main, nullptr);
  EXPECT_EQ(findId(b.main.get(), QStringLiteral("dashed")), nullptr);
  for (const char* id : {"solid", "dotted", "mixed", "pad", "hidden", "c2"})
    EXPECT_NE(findId(b.main.get(), QString::fromLatin1(id)), nullptr) << id;
  size_t nulls = 0;
  // The failed child is not removed from Childs but stays as a null entry, so its siblings keep
  // their index. Code that walks Childs has to expect such entries.
  for (auto& c : b.main->Childs) nulls += c ? 0 : 1;
  EXPECT_EQ(nulls, 1u);
}

// Every entry of a snapshot in a shape the builder does not expect: the build answers a tree or
// nothing and never throws.
TEST(RenderTreeBuilderTest, ASnapshotOfTheWrongShapeNeverThrows) {
  struct Case {
    int row;
    const char* key;
    json value;
  } cases[] = {
      {1, "r", json("wide")},          {2, "r", json::array({1, 2})},      {3, "c", json(7)},
      {4, "s", json(999999)},          {5, "s", json("0")},                {6, "a", json::array({1})},
      {7, "cr", json::array({"x"})},   {8, "options", json("none")},       {9, "l", json::array({json::object()})},
      {10, "v", json(3)},              {11, "t", json("1")},               {12, "size", json("four")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    for (const QString& name : zvo::test::recordedSnapshotNames()) {
      json doc = zvo::test::storedSnapshot(name);
      int k = 0;
      // Held in a std::function because the lambda calls itself. Once "c" has been overwritten
      // with something that is not an array, the walk goes no deeper there.
      std::function<void(json&)> spoil = [&](json& node) {
        if (!node.is_object()) return;
        // Changes every third object visited, so good and bad nodes are mixed and the root,
        // visited first, stays intact. Keys are replaced only where they exist, except "s", which
        // is also added where it is missing.
        if (++k % 3 == 0 && (node.contains(c.key) || std::string(c.key) == "s")) node[c.key] = c.value;
        if (node.contains("c") && node["c"].is_array())
          for (json& child : node["c"]) spoil(child);
      };
      spoil(doc["root"]);
      Built b(std::move(doc), 1);
      // Only "root" was altered, so the constructor could still read "doc". The second build
      // replaces the main tree of the first in the same Built.
      EXPECT_NO_THROW(b.body()) << name.toStdString();
      EXPECT_NO_THROW(b.table()) << name.toStdString();
    }
  }
}

// What a tree holds, node by node, as text: what the painters, the table readers and the
// workbook read of it.
QString describe(const TPRNTrode* n, const std::map<const TPRNTrode*, int>& ids) {
  // A null child gets a line of its own, so a tree with a failed child differs from one in which
  // the child does not exist.
  if (!n) return QStringLiteral("null\n");
  // Addresses differ between two builds, so links are written as node numbers: -1 for no link, -2
  // for a link to a node outside the numbered trees.
  const auto id = [&](const TPRNTrode* p) { return p ? QString::number(ids.count(p) ? ids.at(p) : -2) : QString("-1"); };
  const auto rect = [](const TRect& r) { return QStringLiteral("[%1 %2 %3 %4]").arg(r.left).arg(r.top).arg(r.right).arg(r.bottom); };
  QString s = QStringLiteral("%1 %2 %3 t%4 v%5 %6 '%7' id'%8' bg%9 ")
                  .arg(id(n), n->ndNodeName, n->DOMNames)
                  .arg(n->ndNodeType)
                  .arg(n->ndVisible)
                  .arg(rect(n->ndNodeRect), n->ndNodeOvText, n->ndNodeId)
                  .arg(n->ndNodeBkColor);
  s += QStringLiteral("font %1 %2 %3 %4 %5 al%6,%7 span%8,%9 z%10 ext%11,%12,%13 b%14,%15,%16,%17 row%18 col%19 sum%20 ")
           .arg(n->ftFontName)
           .arg(n->ftFontHeight)
           .arg(n->ftFontColor)
           .arg(int(n->ftFontStyle))
           .arg(n->ftLineHeightPX)
           .arg(n->ndNodeAlign)
           .arg(n->ndNodeVAlign)
           .arg(n->ndNodeColspan)
           .arg(n->ndNodeRowspan)
           .arg(n->ndNodeZ_Index)
           .arg(n->intTrodeMaxBottom)
           .arg(n->intTrodeMaxRight)
           .arg(n->intTrodeMinTop)
           .arg(n->ndStyleBorderBD.wLeft)
           .arg(n->ndStyleBorderBD.wTop)
           .arg(n->ndStyleBorderBD.wRight)
           .arg(n->ndStyleBorderBD.wBottom)
           .arg(n->pRowID)
           .arg(n->pColID)
           .arg(int(n->ndSumData));
  s += QStringLiteral("links %1 %2 %3 %4 %5 ").arg(id(n->tableTrode), id(n->leftTrode), id(n->topTrode),
                                                  id(n->bottomTrode), id(n->firstTDtrode));
  for (const TLineText& l : n->Texts) s += QStringLiteral("L'%1'%2%3 ").arg(l.ovLineText, rect(l.lineTxtRect), l.strPreFontName);
  for (const TRect& r : n->Rects) s += QStringLiteral("R%1 ").arg(rect(r));
  for (const auto& row : n->TBCells) {
    s += QStringLiteral("| ");
    for (const TtableCell& c : row) s += QStringLiteral("'%1'%2 ").arg(c.strTBCellValue, id(c.prnTrode));
  }
  for (const auto& row : n->fullTdCells) {
    s += QStringLiteral("# ");
    for (const TlinkCell& c : row) s += QStringLiteral("%1/%2 ").arg(id(c.CellTrode)).arg(c.iLeavedRows);
  }
  for (int v : n->rootTDlines) s += QStringLiteral("td%1 ").arg(v);
  for (int v : n->rootTextLines) s += QStringLiteral("tx%1 ").arg(v);
  s += QLatin1Char('\n');
  // Parent first, then the children in order, the same order in which describeTrees hands out the
  // numbers.
  for (const auto& c : n->Childs) s += describe(c.get(), ids);
  return s;
}

QString describeTrees(const Built& b) {
  std::map<const TPRNTrode*, int> ids;
  int k = 0;
  // Numbers are given out in a pass of their own, before any text is written, because links such
  // as bottomTrode may lead to a node that comes later, and the head and foot link into the main
  // tree.
  std::function<void(const TPRNTrode*)> number = [&](const TPRNTrode* n) {
    if (!n) return;
    ids[n] = k++;
    for (const auto& c : n->Childs) number(c.get());
  };
  // The count runs on across the three trees, so a number names one node among all of them. After
  // a build of the body alone the head and foot are null and are skipped.
  for (const TPRNTrode* t : {b.main.get(), b.head.get(), b.foot.get()}) number(t);
  return describe(b.main.get(), ids) + QStringLiteral("--\n") + describe(b.head.get(), ids) + QStringLiteral("--\n") +
         describe(b.foot.get(), ids);
}

// Content loading lets the main build spend the snapshot it reads: the trees must be the ones
// an untouched snapshot gives, the head and foot parts must stay whole, and the rest must be
// cut down.
TEST(RenderTreeBuilderTest, ABuildThatSpendsTheSnapshotGivesTheSameTrees) {
  for (const QString& name : zvo::test::recordedSnapshotNames()) {
    for (bool table : {true, false}) {
      SCOPED_TRACE(name.toStdString() + (table ? " table" : " body"));
      Built plain(name);
      table ? plain.table() : plain.body();
      Built spent(name);
      // Points at the same document that source.snapshot reads, so the build cuts down its own
      // input while working through it.
      spent.source.spendable = &spent.doc;
      const json before = spent.doc;
      std::vector<json> keptBefore;
      if (table) {
        // These are pointers to elements inside spent.doc, so they are collected before the build
        // starts to cut. Copies of the values are stored as well, since the pointers alone could
        // not show a change.
        spent.source.keep = TableHeadAndFootElements(spent.doc);
        for (const json* e : spent.source.keep) keptBefore.push_back(*e);
        // The same three calls as in Built::table, written out because spendable has to be cleared
        // between the first and the second.
        spent.main = CreateRootTrode(&spent.canvas, spent.source, QStringLiteral("table"), QStringLiteral("table"),
                                     QStringLiteral("thead"), nullptr);
        // From here on the document is only read: the head and foot are built from the elements
        // that were kept.
        spent.source.spendable = nullptr;
        spent.head = CreateRootTrode(&spent.canvas, spent.source, QStringLiteral("table"), QStringLiteral("thead"), {},
                                     spent.main.get());
        spent.foot = CreateRootTrode(&spent.canvas, spent.source, QStringLiteral("table"), QStringLiteral("tfoot"), {},
                                     spent.main.get());
      } else {
        spent.body();
      }
      EXPECT_EQ(describeTrees(spent).toStdString(), describeTrees(plain).toStdString());
      // Reads through the pointers collected earlier, so the kept elements must be in the same
      // place as before, with equal content.
      for (size_t i = 0; i < keptBefore.size(); ++i) EXPECT_EQ(*spent.source.keep[i], keptBefore[i]);
      // A fixture without a table gives a bare root, and then no cut is demanded.
      if (plain.main && plain.main->Childs.size() > 0) EXPECT_NE(spent.doc, before) << "nothing was spent";
    }
  }
}

// The stored snapshots are what this browser makes of the fixtures today: a browser that lays
// them out otherwise shows here. ZELVO_RECORD_SNAPSHOTS=1 stores the new ones instead.
TEST(RenderTreeBuilderTest, RecordingTheFixturesAgainGivesTheStoredSnapshots) {
  // An unset variable reads as 0, so comparing is the default.
  const bool store = qEnvironmentVariableIntValue("ZELVO_RECORD_SNAPSHOTS") == 1;
  for (const QString& name : zvo::test::recordedSnapshotNames()) {
    SCOPED_TRACE(name.toStdString());
    json fresh = zvo::test::recordSnapshot(zvo::test::treeFixtureHtml(name));
    if (store) {
      zvo::test::storeSnapshot(name, fresh);
      // In this mode nothing is compared; a run only rewrites the stored snapshots.
      continue;
    }
    json stored = zvo::test::storedSnapshot(name);
    ASSERT_TRUE(stored.is_object());
    // The version text alone is no change of layout.
    fresh["doc"].erase("userAgent");
    stored["doc"].erase("userAgent");
    EXPECT_EQ(fresh["doc"], stored["doc"]);
    EXPECT_EQ(fresh["styles"], stored["styles"]);
    // Uses == inside EXPECT_TRUE so that a difference prints the short message and not both
    // complete trees.
    EXPECT_TRUE(fresh["root"] == stored["root"]) << "the browser lays the fixture out otherwise now";
  }
}

}  // namespace
}  // namespace zvox
