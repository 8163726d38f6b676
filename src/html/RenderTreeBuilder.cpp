/*
 * Turns a JSON snapshot of a laid-out page into a tree of TPRNTrode nodes for the painter.
 * CreateRootTrode finds the element to start at, sets up the root and the caches of the build, and
 * BuildChildTrodes walks the snapshot depth first. A child first copies its parent's values, then
 * reads its own style and box, and ends as a picture, a form control, text lines or a deeper walk.
 * Extents and flags go up from child to parent, while page-cut lines and cell grids gather at the
 * root. A last walk adjusts collapsed edge cells and lets go of the snapshot.
 */
#include "html/RenderTreeBuilder.h"

#include <nlohmann/json.hpp>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "common/Color.h"
#include "common/TextFont.h"
#include "common/WaitMessageUnit.h"
#include "common/ZvoMetafile.h"
#include "html/CssValue.h"
#include "html/HtmlTrace.h"
#include "html/ListMarkers.h"
#include "html/NodeStyle.h"
#include "html/RenderTreeCells.h"
#include "html/TextLineBoxes.h"
#include "platform/gdi/Canvas.h"

namespace zvox {

using nlohmann::json;

namespace {

// ---- reading the snapshot

// The member of an object under a key; null when the object has none (or is no object).
// Looked up by a view of the key: the object's keys compare without measuring it each time.
const json* member(const json* obj, std::string_view key) {
  if (!obj || !obj->is_object()) return nullptr;
  const auto& o = obj->get_ref<const json::object_t&>();
  const auto it = o.find(key);
  return it == o.end() ? nullptr : &it->second;
}

// An integer member as json's value(key, 0) reads it.
int intMember(const json& obj, std::string_view key) {
  // A value that is no object goes to json's own value(), which throws. A text stored under the
  // key makes get throw as well, so a malformed node surfaces as an exception that
  // BuildChildTrodes catches for each child.
  if (!obj.is_object()) return obj.value(std::string(key), 0);
  const json* v = member(&obj, key);
  return v ? v->get<int>() : 0;
}

// What one tree build keeps besides the style values: the snapshot's style table and the
// names and name paths its nodes share (thousands of cells hold the same few).
struct BuildCache {
  const json* doc = nullptr;
  const json* styles = nullptr;  // doc's "styles", null without one
  std::unordered_map<std::string, QString> lowerNames;
  // Parent path and name stay separate in the key, so a lookup need not join them first; the
  // joined text is made once, on a miss in childPath.
  struct PathKey {
    QString parent, name;
    bool operator==(const PathKey&) const = default;
  };
  struct PathKeyHash {
    size_t operator()(const PathKey& k) const { return qHash(k.parent) * 31 + qHash(k.name); }
  };
  std::unordered_map<PathKey, QString, PathKeyHash> paths;
  // Spending the snapshot: allowed at all, the parts kept whole, how deep the walk is in them.
  bool spend = false;
  // Compared by address with the elements being walked, so these must point into the very snapshot
  // that is built from.
  std::vector<const json*> keep;
  // Above 0 while the walk is inside a kept element; nothing is spent until it is back at 0.
  int keptDepth = 0;
};
// Null outside CreateRootTrode. The name, path and style lookups then work without a cache and
// give the same results.
thread_local BuildCache* tBuild = nullptr;

// What later walks of a spent snapshot ask of a node: its type, an element's name and children.
void spendNode(json& node) {
  if (!node.is_object()) return;
  auto& o = node.get_ref<json::object_t&>();
  const bool element = [&] {
    const auto t = o.find(std::string_view("t"));
    return t != o.end() && t->second.is_number() && t->second.get<int>() == 1;
  }();
  // An element keeps "t", "n" and "c", a text node only "t". The children array is not moved, so
  // pointers to the elements in it stay valid.
  for (auto it = o.begin(); it != o.end();) {
    const std::string& k = it->first;
    const bool needed = k == "t" || (element && (k == "n" || k == "c"));
    it = needed ? std::next(it) : o.erase(it);
  }
}

// Whole numbers print without a decimal part, other numbers with QString's default of six
// significant digits. Null, arrays and objects read as empty text, just like a missing member.
QString textOf(const json& v) {
  if (v.is_string()) return QString::fromStdString(v.get_ref<const std::string&>());
  if (v.is_number_integer()) return QString::number(v.get<int64_t>());
  if (v.is_number()) return QString::number(v.get<double>());
  if (v.is_boolean()) return v.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
  return {};
}

QString attrOf(const json* node, const char* name) {
  const json* a = member(node, "a");
  if (!a || !a->is_object()) return {};
  const json* v = member(a, name);
  return v ? textOf(*v) : QString();
}

// The four numbers are edges, not a size: left, top, right, bottom. A shorter array, or something
// that is no array, gives the default rectangle.
TRect rectOf(const json& r) {
  if (!r.is_array() || r.size() < 4) return {};
  return {r[0].get<int>(), r[1].get<int>(), r[2].get<int>(), r[3].get<int>()};
}

TRect boundsOf(const json* node) {
  const json* r = member(node, "r");
  return r ? rectOf(*r) : TRect{};
}

const json* childrenOf(const json* node) {
  const json* c = member(node, "c");
  return c && c->is_array() ? c : nullptr;
}

// A node holds only an index into the document's "styles", so nodes with the same index get the
// same address, which is what StyleCache keys on. The table held in tBuild serves its own document
// only. A missing index, one not stored as an unsigned number, or one past the end gives null.
const json* styleEntry(const json* doc, const json* node, const char* key) {
  if (!doc || !node) return nullptr;
  const json* k = member(node, key);
  const json* styles = tBuild && tBuild->doc == doc ? tBuild->styles : member(doc, "styles");
  if (!k || !k->is_number_unsigned() || !styles) return nullptr;
  const size_t i = k->get<size_t>();
  return i < styles->size() ? &(*styles)[i] : nullptr;
}

QString styleText(const json* style, const char* name) {
  const json* v = member(style, name);
  return v ? textOf(*v) : QString();
}

QString nodeName(const json* node) {
  const json* n = member(node, "n");
  return n ? textOf(*n) : QString();
}

// The numbers are the DOM's: 1 for an element, 3 for a text node. Null or a node without "t" gives
// 0, which the builder treats as neither.
int nodeType(const json* node) { return node ? intMember(*node, "t") : 0; }

// The element's name in lower case; one text for every node of a build with the same name.
QString lowerNodeName(const json& node) {
  const json* n = member(&node, "n");
  if (!tBuild || !n || !n->is_string()) return nodeName(&node).toLower();
  const std::string& raw = n->get_ref<const std::string&>();
  // The key is the raw spelling, so "TD" and "td" make two entries with equal texts. Copies of the
  // QString share its data.
  auto it = tBuild->lowerNames.find(raw);
  if (it == tBuild->lowerNames.end()) it = tBuild->lowerNames.emplace(raw, QString::fromStdString(raw).toLower()).first;
  return it->second;
}

// The dotted name path of a child; one text for every node of a build with the same path.
QString childPath(const QString& parentPath, const QString& name) {
  if (!tBuild) return parentPath + QLatin1Char('.') + name;
  BuildCache::PathKey key{parentPath, name};
  auto it = tBuild->paths.find(key);
  if (it == tBuild->paths.end()) it = tBuild->paths.emplace(key, parentPath + QLatin1Char('.') + name).first;
  return it->second;
}

// Only the pair is taken out; a lone carriage return or line feed stays.
QString withoutCrLf(QString s) {
  s.remove(QStringLiteral("\r\n"));
  return s;
}

// The element's text as its inner text matters here: whether it is empty.
void appendTexts(const json& node, QString& out) {
  if (nodeType(&node) == 3) {
    if (const json* v = member(&node, "v")) out += textOf(*v);
    return;
  }
  if (const json* c = childrenOf(&node))
    for (const json& child : *c) appendTexts(child, out);
}

// An element whose "e" is 1 answers empty text whatever lies below it; BuildChildTrodes makes the
// same test before it joins the texts of the children.
QString innerTextOf(const json* element) {
  if (!element || intMember(*element, "e") == 1) return {};
  QString s;
  appendTexts(*element, s);
  return withoutCrLf(s);
}

// The node itself is not counted, and children that are not elements are not entered. The sum is
// the total that stepProgress divides by 100.
int countElements(const json& node) {
  int n = 0;
  if (const json* c = childrenOf(&node))
    for (const json& child : *c)
      if (nodeType(&child) == 1) n += 1 + countElements(child);
  return n;
}

// ---- tag classes

bool isOneOf(const QString& name, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (name == QLatin1String(n)) return true;
  return false;
}

// Names must be in lower case. These elements are handed to the picture callback and not walked,
// so what lies inside them gets no nodes.
bool isPictureTag(const QString& n) {
  return isOneOf(n, {"img", "hr", "object", "embed", "canvas", "math", "group", "line", "shape", "path", "polygon",
                     "rect", "polyline", "circle", "ellipse", "roundrect", "arc", "oval", "svg", "image", "iframe"});
}
// enterRowOrCell does not take the right edge of these from their own box; their right extent
// comes from what is built inside them.
bool isBlockTag(const QString& n) {
  return isOneOf(n, {"p", "h1", "h2", "h3", "h4", "h5", "h6", "address", "xmp", "center", "dd", "dir", "div", "dl",
                     "dt", "form", "listing", "menu", "ol", "ul"});
}
// Rows and row groups differ from other elements twice: a transparent child takes their background
// text, and their top and bottom extents come from their cells.
bool isRowGroupTag(const QString& n) { return isOneOf(n, {"tr", "tbody", "thead", "tfoot"}); }

// ---- geometry

void shiftRect(TRect& r, int dx, int dy) {
  r.left += dx, r.right += dx, r.top += dy, r.bottom += dy;
}

// std::clamp is undefined when its lower limit exceeds the upper one, hence the inner std::max.
// With a box from left 50 to right 40 both edges land on 50.
void clampInto(TRect& r, const TRect& box) {
  r.left = std::clamp(r.left, box.left, std::max(box.left, box.right));
  r.right = std::clamp(r.right, box.left, std::max(box.left, box.right));
  r.top = std::clamp(r.top, box.top, std::max(box.top, box.bottom));
  r.bottom = std::clamp(r.bottom, box.top, std::max(box.top, box.bottom));
}

void widenExtents(TPRNTrode* node, const TRect& r) {
  node->intTrodeMaxBottom = std::max(node->intTrodeMaxBottom, r.bottom);
  node->intTrodeMaxRight = std::max(node->intTrodeMaxRight, r.right);
  node->intTrodeMinTop = std::min(node->intTrodeMinTop, r.top);
}

void stepProgress(TPRNTrode* node) {
  TPRNTrode* root = node->rootTrode;
  TZvoRec* rec = node->ZvoTrode;
  if (!root || !rec || !rec->WtMessage || !rec->WtMessage->Visible() || root->pAllNodesCount <= 0) return;
  // About a hundred steps for a whole tree: with 5000 elements the counter must exceed 50, so each
  // 51st call steps. Below 100 elements the quotient is 0 and each call steps. The counter sits on
  // the root because all nodes of the tree share it.
  if (++root->pPassedNodeCount > root->pAllNodesCount / 100) {
    root->pPassedNodeCount = 0;
    rec->WtMessage->StepIt();
  }
}

// The root's page-cut lists hold each value once; while a tree is built, sets beside them
// answer "already there" without a walk through lists of thousands of rows.
struct DistinctLines {
  // The sets describe the lists of this root alone; for another root addDistinct searches the list
  // itself.
  const TPRNTrode* root = nullptr;
  std::unordered_set<int32_t> td, text;
};
thread_local DistinctLines* tDistinct = nullptr;

// The style values of the build under way (null outside one).
thread_local StyleCache* tStyles = nullptr;

void addDistinct(TPRNTrode* root, int32_t value, bool tdLine) {
  std::vector<int32_t>& list = tdLine ? root->rootTDlines : root->rootTextLines;
  if (!tDistinct || tDistinct->root != root) {
    IntArrayAddUnique(value, list);
    return;
  }
  // Positions of 0 or less are not recorded. Otherwise a value joins the list only when the set
  // did not hold it, so bottoms of 40, 60 and 40 leave 40, 60 in order of arrival.
  if (value <= 0) return;
  if ((tdLine ? tDistinct->td : tDistinct->text).insert(value).second) list.push_back(value);
}

// ---- form controls

int borderLeft(const TPRNTrode* n) { return n->ndStyleBorderBD.wLeft; }
int borderRight(const TPRNTrode* n) { return n->ndStyleBorderBD.wRight; }
int borderTop(const TPRNTrode* n) { return n->ndStyleBorderBD.wTop; }
int borderBottom(const TPRNTrode* n) { return n->ndStyleBorderBD.wBottom; }
const TORect& paddingOf(const TPRNTrode* n) { return n->ndStyleBorderBD.PaddingDB; }

// One drawn line of a form control. The font is chosen for this very text and charset, so lines of
// one control may differ in font. The background starts as clDefault, which makeListBox replaces
// for chosen entries.
TLineText controlLine(TPRNTrode* child, const QString& text, const TRect& r, int charset) {
  TLineText line;
  line.ovLineText = text;
  line.lineTxtRect = r;
  line.intTextHeight = -child->ftFontHeight;
  line.intPreCharset = charset;
  line.strPreFontName =
      SubstituteFontForChar(child->ftFontName, child->ftHTMLFontName, charset, child->ZvoTrode, false, text);
  line.cSBKColor = clDefault;
  return line;
}

void makeTextInput(TPRNTrode* child, const json& element) {
  const QString value = textOf(element.value("value", json()));
  const TORect& pad = paddingOf(child);
  // The text area is the box less borders and padding. With a box 24 high, borders of 2, padding
  // of 3 and a font of 16, it runs from 5 to 22; taking off the bottom padding would leave only
  // 14, so that padding is not subtracted.
  TRect r = child->ndNodeRect;
  r.top += borderTop(child) + pad.wTop;
  r.left += borderLeft(child) + pad.wLeft;
  r.right -= borderRight(child) + pad.wRight;
  r.bottom -= borderBottom(child);
  // The bottom padding too, when the font still fits above it.
  if (r.bottom - pad.wBottom - r.top >= std::abs(child->ftFontHeight)) r.bottom -= pad.wBottom;
  const int charset = CharsetForText(value, child->ftFontName, child->ZvoTrode);
  child->Texts.push_back(controlLine(child, value, r, charset));
  AppendCellText(child, value);
  widenExtents(child, r);
}

void makeTextArea(TPRNTrode* child, const json& element) {
  const QString value = textOf(element.value("value", json()));
  const double factor = child->blFromURL ? 1.19 : 1.24;
  const int h = std::abs(child->ftFontHeight);
  // The distance between line tops, cut to whole pixels: a font of 20 gives 23 with the factor
  // 1.19 and 24 with 1.24.
  const int lineHeight = int(std::trunc(h * factor));
  const TORect& pad = paddingOf(child);
  const TRect& box = child->ndNodeRect;
  AppendCellText(child, value);
  child->iTextAreaRows = element.value("rows", 0);
  const int left = box.left + borderLeft(child) + pad.wLeft;
  const int right = box.right - borderRight(child) - pad.wRight - 17;  // the scroll bar
  QStringList lines;
  // Wrapping needs a canvas to measure on. Without one no lines are made, but the value and the
  // extents are still recorded.
  if (child->pDrawCanvas)
    lines = WrapTextLines(*child->pDrawCanvas, value, child->ftFontName, right - left, -child->ftFontHeight,
                          child->ftFontCharset, false);
  const int room = box.height() - borderTop(child) / 2 - borderBottom(child) / 2 - pad.wTop - pad.wBottom;
  for (int k = 0; k < lines.size(); ++k) {
    // The first line is made however small the box is. Later ones must start within room: with a
    // font of 16, the factor 1.24 and a room of 40, the offsets 19 and 39 pass and 59 stops the
    // loop, which leaves three lines.
    if (k >= 1 && int(std::trunc(h * k * factor)) > room) break;
    TRect r{left, box.top + borderTop(child) + pad.wTop + k * lineHeight, right, 0};
    // A line may start within the room and still end below it, so its rectangle stops at the inner
    // edge of the bottom border.
    r.bottom = std::min(r.top + h, box.bottom - borderBottom(child));
    child->Texts.push_back(controlLine(child, lines[k], r, child->ftFontCharset));
  }
  widenExtents(child, box);
}

// False: the select shows no readable list and becomes a picture.
bool makeListBox(TPRNTrode* child, const json& element) {
  auto options = element.find("options");
  const int size = element.value("size", 0);
  if (options == element.end() || !options->is_array() || options->empty() || size <= 0) return false;
  const int count = int(options->size());
  const bool multiple = element.value("multiple", false);
  const int selected = element.value("selectedIndex", -1);
  child->blSelectNodeMul = multiple;
  child->iSelectNodeSize = size;
  int entries = size;
  // When the options all fit, there is one line for each and iSelectNodeSize becomes 0, which also
  // frees the 17 pixels of the scroll bar. Size 5 with 3 options gives 3 lines and no bar; size 3
  // with 5 options gives 3 lines beside a bar.
  if ((size >= count && size != 1) || (count == 1 && multiple)) {
    entries = count;
    child->iSelectNodeSize = 0;
  }
  // A single-choice list longer than its box starts at the selected option, other lists at the
  // first. Lines past the last option get empty text.
  const int first = (!multiple && count > size && selected >= 0) ? selected : 0;
  const int h = std::abs(child->ftFontHeight);
  const TORect& pad = paddingOf(child);
  const TRect& box = child->ndNodeRect;
  const int scrollBar = child->iSelectNodeSize > 0 ? 17 : 0;
  for (int k = 0; k < entries; ++k) {
    const int index = first + k;
    const json* option = index < count ? &(*options)[size_t(index)] : nullptr;
    const QString text = option ? textOf(option->value("text", json())) : QString();
    TRect r{box.left + borderLeft(child) + pad.wLeft, box.top + borderTop(child) + pad.wTop + k * h,
            box.right - borderRight(child) - pad.wRight - scrollBar, 0};
    r.bottom = r.top + h;
    TLineText line = controlLine(child, text, r, CharsetForText(text, child->ftFontName, child->ZvoTrode));
    // In a multiple list each option carries its own flag, in a single one the index decides. With
    // a size of 1 the chosen entry is not coloured.
    const bool isSelected = option && (multiple ? option->value("selected", false) : index == selected);
    if (size != 1 && isSelected) line.cSBKColor = 0xFF9933;
    child->Texts.push_back(std::move(line));
  }
  // Only one option stands for the list in the cell's text: the selected one, or the first when
  // the index is -1 or out of range.
  const int shown = selected >= 0 && selected < count ? selected : 0;
  AppendCellText(child, textOf((*options)[size_t(shown)].value("text", json())));
  widenExtents(child, box);
  return true;
}

// ---- rows and cells

void enterRowOrCell(TPRNTrode* child) {
  const QString& n = child->ndNodeName;
  TPRNTrode* table = child->tableTrode;
  if (n == QLatin1String("tr")) {
    // The level counts nested rows, so 1 is a row that lies in no other row. Only such a row opens
    // a new line in the root's cell grid; rows of tables nested in a cell do not.
    child->pTRLevel += 1;
    if (child->pTRLevel == 1) {
      TableCells& cells = child->rootTrode->TBCells;
      cells.emplace_back();
      // Rows are mostly as wide as the one before.
      if (cells.size() >= 2) cells.back().reserve(cells[cells.size() - 2].size());
    }
    // Counted on the nearest table, nested ones included; BuildChildTrodes sets it to 0 before it
    // walks a table.
    if (table) table->iTmpRowID += 1;
  } else if (n == QLatin1String("td") || n == QLatin1String("th")) {
    // Children are walked in document order, so this is the first cell reached. CreateRootTrode
    // measures the table's iTopOfFirstTDbyTable from it.
    if (table && !table->firstTDtrode) table->firstTDtrode = child;
    child->pTDLevel += 1;
    const TRect& r = child->ndNodeRect;
    if (table) {
      // The table keeps three sets of extents: head, foot and the rest. Head and foot trees have
      // the main tree's root as their table, so without the split their cells, shifted by other
      // offsets, would mix with those of the body.
      int32_t *minLeft = &table->iTDMinLeft, *minTop = &table->iTDMinTop, *maxRight = &table->iTDMaxRight,
              *maxBottom = &table->iTDMaxBottom;
      if (child->ndIsHeadFamily)
        minLeft = &table->iHeadFamilyMinLeft, minTop = &table->iHeadFamilyMinTop,
        maxRight = &table->iHeadFamilyMaxRight, maxBottom = &table->iHeadFamilyMaxBottom;
      else if (child->ndIsFootFamily)
        minLeft = &table->iFootFamilyMinLeft, minTop = &table->iFootFamilyMinTop,
        maxRight = &table->iFootFamilyMaxRight, maxBottom = &table->iFootFamilyMaxBottom;
      *minLeft = std::min(*minLeft, r.left);
      *minTop = std::min(*minTop, r.top);
      *maxRight = std::max(*maxRight, r.right);
      *maxBottom = std::max(*maxBottom, r.bottom);
    }
    // The first cell also offers its top edge; after that the bottoms are enough. A top at 0 or
    // above is dropped by addDistinct, so a later cell may offer its own.
    if (child->rootTrode->rootTDlines.empty()) addDistinct(child->rootTrode, r.top, true);
    addDistinct(child->rootTrode, r.bottom, true);
    AddToLinkGrid(child);
  }
  // The extents of a row or row group grow from its children only, through the merge in
  // BuildChildTrodes.
  if (!isRowGroupTag(n)) {
    child->intTrodeMaxBottom = child->ndNodeRect.bottom;
    child->intTrodeMinTop = child->ndNodeRect.top;
  }
  // A block usually fills its container, so its own right edge says little about how far its
  // content reaches.
  if (!isBlockTag(n)) child->intTrodeMaxRight = child->ndNodeRect.right;
}

// ---- a child's start values

void inheritFrom(TPRNTrode* c, TPRNTrode* p) {
  // The child starts from the parent's values as they are now, after the parent's own setup. For
  // an element SetupTrode then replaces what its style decides; a text node has no such step and
  // keeps these, so a field dropped here reaches neither texts nor deeper nodes.
  c->rootTrode = p->rootTrode;
  c->ZvoTrode = p->ZvoTrode;
  c->blDocType = p->blDocType;
  c->blFromURL = p->blFromURL;
  // Children of a table belong to it, others pass on the nearest one. The root starts with itself
  // or the main root, so there is a table pointer even outside a table.
  c->tableTrode = p->ndNodeName == QLatin1String("table") ? p : p->tableTrode;
  c->nearOverHiddenTrode = p->nearOverHiddenTrode;
  c->pDrawCanvas = p->pDrawCanvas;
  c->pdocTxtRange = p->pdocTxtRange;
  c->pRootFontHeight = p->pRootFontHeight;
  c->pBootHTMLFontHeight = p->pBootHTMLFontHeight;
  c->ftHTMLFontName = p->ftHTMLFontName;
  c->pOffsetLeft = p->pOffsetLeft;
  c->pOffsetTop = p->pOffsetTop;
  c->pSingleCutTag = p->pSingleCutTag;
  c->pMatherTag = p->pMatherTag;
  c->ndIsHeadFamily = p->ndIsHeadFamily;
  c->ndIsFootFamily = p->ndIsFootFamily;
  c->isTFootChilds = p->isTFootChilds;
  // The levels are copies: a row raises its own, its descendants see that, and its siblings start
  // again from the parent's.
  c->pTRLevel = p->pTRLevel;
  c->pTDLevel = p->pTDLevel;
  c->pRowID = p->pRowID;
  c->pColID = p->pColID;
  c->ndSumData = p->ndSumData;
  c->strNDSumData = p->strNDSumData;
  c->NDformat = p->NDformat;
  c->NDTClass = p->NDTClass;
  c->NDTIndex = p->NDTIndex;
  c->xFormat = p->xFormat;
  c->NDPageRows = p->NDPageRows;
  c->ftFontCharset = p->ftFontCharset;
  c->ndStyleBorderBD = p->ndStyleBorderBD;
  c->ndNodeBkColor = p->ndNodeBkColor;
  c->blImgTransColor = p->blImgTransColor;
  c->ndStrike = p->ndStrike;
  c->blIsNDSup = p->blIsNDSup;
  c->blIsNDSub = p->blIsNDSub;
  c->ndOverline = p->ndOverline;
  c->ndPosAbsolute = p->ndPosAbsolute;
  c->blTableLayoutFixed = p->blTableLayoutFixed;
  c->ndWriteMode = p->ndWriteMode;
  c->iSelectNodeSize = p->iSelectNodeSize;
  c->iTextAreaRows = p->iTextAreaRows;
  c->blSelectNodeMul = p->blSelectNodeMul;
  c->ndNodeZ_Index = p->ndNodeZ_Index;
  c->blBorderThin = p->blBorderThin;
  c->ndBorderCollapse = p->ndBorderCollapse;
  c->blTextAlignJusty = p->blTextAlignJusty;
  c->ftH1_6 = p->ftH1_6;
  c->ndListStyleType = p->ndListStyleType;
  c->ndListStylePosition = p->ndListStylePosition;
  c->ndListStyleImage = p->ndListStyleImage;
  c->ndListValue = p->ndListValue;
  c->ndtext_transform = p->ndtext_transform;
  c->ndFilter = p->ndFilter;
  c->intUl_OLleftMargin = p->intUl_OLleftMargin;
  // Starts at what the parent has so far. Merging it back with std::min cannot raise the parent's
  // value.
  c->intTrodeMinTop = p->intTrodeMinTop;
  c->intZoom100 = p->intZoom100;
  c->blTextUnderlineAbove = p->blTextUnderlineAbove;
  c->blTextOverflowEllips = p->blTextOverflowEllips;
  c->blLegendFamily = p->blLegendFamily;
  c->intFieldsetCutTop = p->intFieldsetCutTop;
}

void startChild(TPRNTrode* c, TPRNTrode* p, const json& dom) {
  inheritFrom(c, p);
  c->matherTrode = p;
  c->ndNode = &dom;
  c->ndNodeType = nodeType(&dom);
  if (c->ndNodeType == 3)
    c->ndNodeName = QStringLiteral("#text");
  else
    c->ndNodeName = lowerNodeName(dom);
  c->DOMNames = childPath(p->DOMNames, c->ndNodeName);
  // An input starts with its own alignment and takes neither that nor the cell spacing and padding
  // from the parent. SetupTrode runs later and may still change the alignment from the style.
  if (c->ndNodeName == QLatin1String("input")) {
    c->ndNodeAlign = 1;
    c->ndNodeVAlign = 4;
  } else {
    c->ndNodeAlign = p->ndNodeAlign;
    c->ndNodeVAlign = p->ndNodeVAlign;
    c->ndNodeCellspacing = p->ndNodeCellspacing;
    c->noNodeCellpadding = p->noNodeCellpadding;
    if (c->ndNodeName == QLatin1String("tfoot")) c->isTFootChilds = true;
  }
  const QString& n = c->ndNodeName;
  // These flags are only set here and are inherited, so they hold for the whole subtree: text in a
  // span inside a del is struck too.
  if (isOneOf(n, {"s", "strike", "del"})) c->ndStrike = true;
  if (n == QLatin1String("sup")) c->blIsNDSup = true;
  if (n == QLatin1String("sub")) c->blIsNDSub = true;
  if (n == QLatin1String("legend")) c->blLegendFamily = true;
}

QString transformed(const QString& text, const QString& transform) {
  if (transform == QLatin1String("uppercase")) return text.toUpper();
  if (transform == QLatin1String("lowercase")) return text.toLower();
  if (transform == QLatin1String("capitalize")) return CapitalizeWords(text);
  return text;
}

// Picture, text field, text area or list box; false when none of them (the child is walked).
bool dispatchLeaf(TPRNTrode* node, TPRNTrode* child, const json& dom, const TreeSource& form) {
  const QString& n = child->ndNodeName;
  const json* style = child->ndNodeCurStyle;
  bool picture = isPictureTag(n);
  // An element with a font size below 1 shows no readable text, so a background image makes it a
  // picture and its content is not walked.
  if (!picture && child->ftFontSize < 1 && !styleText(style, "background-image").isEmpty() &&
      styleText(style, "background-image") != QLatin1String("none"))
    picture = true;
  // Only a field of type "text" is drawn as a line of text. Check boxes, radio buttons and other
  // types go to the picture callback.
  if (!picture && n == QLatin1String("input")) {
    const QString type = textOf(dom.value("type", json())).toLower();
    if (type != QLatin1String("text")) {
      picture = true;
    } else {
      makeTextInput(child, dom);
      return true;
    }
  }
  if (!picture && n == QLatin1String("textarea")) {
    makeTextArea(child, dom);
    return true;
  }
  if (!picture && n == QLatin1String("select")) {
    if (makeListBox(child, dom)) return true;
    picture = true;
  }
  if (!picture) return false;
  // The flag is set on the parent right here because buildElementChild returns early for a leaf
  // and passes the flag up only for children it has walked.
  node->blHaveBitMapSon = true;
  child->ndBitMapWidth = child->ndNodeRect.width();
  child->ndBitMapHeight = child->ndNodeRect.height();
  child->intTrodeMaxBottom = child->ndNodeRect.bottom;
  child->intTrodeMaxRight = child->ndNodeRect.right;
  child->intTrodeMinTop = child->ndNodeRect.top;
  // The callback is optional. It comes last, when the shifted and clipped box, the picture size
  // and the extents are in place.
  if (form.SnapshotElement) form.SnapshotElement(*child);
  return true;
}

// The element child: setup, clipping, its class, list numbers, cell text, and its own walk.
// False when its walk failed.
bool buildElementChild(TPRNTrode* node, TPRNTrode* child, const json& dom, int32_t& listCounter,
                       const TreeSource& form) {
  // The inner text is gathered from the built children once they are built (only whether it
  // is empty matters before; the style reader asks the snapshot for that).
  if (!SetupTrode(child, node, clWhite)) return true;
  // An element with the cut tag's name is hidden and, by the return below, not built any deeper.
  // CreateRootTrode places y 0 at the bottom of the first such element, so what follows it starts
  // at the top of the tree.
  if (!child->pSingleCutTag.isEmpty() && child->ndNodeName == child->pSingleCutTag.toLower()) {
    child->ndVisible = false;
    child->pSingleCutTag.clear();
  }
  // A hidden child still counts as built: it keeps its place in the parent's list, without content
  // and without widening the extents.
  if (!child->ndVisible) return true;
  // SetupTrode works in page pixels; from here on the box is in the tree's own pixels. The client
  // rectangles are not shifted here, as they were when they were read.
  shiftRect(child->ndNodeRect, child->pOffsetLeft, child->pOffsetTop);
  // Both boxes are in tree pixels here, and a node that is its own clip box is left alone. With a
  // clip box from 0 to 100, a child from 120 to 150 ends with both edges at 100 and is hidden.
  // Such a child is still built below; its flag only keeps its extents out of the parent.
  if (TPRNTrode* clip = child->nearOverHiddenTrode; clip && clip != child) {
    TRect& r = child->ndNodeRect;
    const TRect& c = clip->ndNodeRect;
    r.left = std::max(r.left, c.left);
    r.right = std::min(r.right, c.right);
    r.top = std::max(r.top, c.top);
    r.bottom = std::min(r.bottom, c.bottom);
    if (r.left > c.right) r.left = c.right, child->ndVisible = false;
    if (r.right < c.left) r.right = c.left, child->ndVisible = false;
    if (r.top > c.bottom) r.top = c.bottom, child->ndVisible = false;
    if (r.bottom < c.top) r.bottom = c.top, child->ndVisible = false;
  }
  // The client rectangles must follow the clipped box, or they would reach outside it.
  for (TRect& r : child->Rects) clampInto(r, child->ndNodeRect);
  if (child->ndBreakPages > 0) node->BreakChilds.push_back(child);

  const bool leaf = dispatchLeaf(node, child, dom, form);
  if (!leaf) enterRowOrCell(child);

  // Lists: a nested list right at the start of an item takes the item's number.
  const QString& n = child->ndNodeName;
  // The child joins Childs only after it is built, so an empty list means that this is the item's
  // first node. Even a blank text node before the nested list rules the handover out.
  if (node->intListValue > 0 && node->Childs.empty() && (n == QLatin1String("ol") || n == QLatin1String("ul"))) {
    child->intListValue = node->intListValue;
    node->intListValue = 0;
  }
  if (n == QLatin1String("li")) {
    // The counter belongs to one run of BuildChildTrodes, so a nested list counts for itself and
    // the outer one goes on where it was. The item's number becomes the counter for the next item.
    const int32_t number = ListItemNumber(child->ndListValue, listCounter);
    listCounter = number;
    if (number > 0) child->intListValue = number;
  }
  // This comes before the child's own walk, so the break is handed over ahead of the paragraph's
  // text.
  if (n == QLatin1String("br") || n == QLatin1String("p")) AppendCellText(child, QStringLiteral("\r\n"));
  // A leaf has no child nodes to gather the text from, so it is read from the snapshot.
  if (leaf) {
    child->ndNodeOvText = innerTextOf(&dom);
    return true;
  }
  if (!BuildChildTrodes(child, form)) return false;
  // The child itself was added before its walk, so its entry stands ahead of those of its
  // descendants.
  node->BreakChilds.insert(node->BreakChilds.end(), child->BreakChilds.begin(), child->BreakChilds.end());
  if (child->blHaveBitMapSon) node->blHaveBitMapSon = true;
  return true;
}

void buildTextChild(TPRNTrode* node, TPRNTrode* child, const json& dom) {
  const json* v = member(&dom, "v");
  child->ndNodeOvText = transformed(v ? textOf(*v) : QString(), child->ndtext_transform);
  QString marker;
  const double version = node->ZvoTrode ? node->ZvoTrode->rIEBrowserVersion : 0;
  const int32_t number = node->intListValue;
  // The number is taken off the item here, so a later text node of the same item makes no marker.
  // Without a document type and with a version below 10 (0 when there is no record) the number
  // stays on the item.
  if (number > 0 && (node->blDocType || version >= 10)) {
    marker = GetListMarkerText(true, node->ndListStyleType, node->intListValue);
    node->intListValue = 0;
  }
  // A blank text gets no lines and no cut positions, but ndNodeOvText keeps it, so the parent's
  // joined text does not lose the space between two words.
  if (child->ndNodeOvText.trimmed().isEmpty() || node->ndNodeName == QLatin1String("param")) return;
  // Must come before the line boxes, which need the font and box of the parent. It also hides the
  // text when the parent's font size is 0.
  CopyTextStyle(child, node);
  if (!child->ndVisible) return;
  MakeTextNodeLines(child, node, marker);
  // A marker the line boxes did not take (they place it only with text set character by
  // character) is left to the painter, or the item would print without its number.
  if (!marker.isEmpty() && std::none_of(child->Texts.begin(), child->Texts.end(),
                                        [&](const TLineText& l) { return l.ovLineText == marker; }))
    node->intListValue = number;
  AppendCellText(child, child->ndNodeOvText);
  // Each line's bottom edge goes into the root's list of text cut positions, apart from those of
  // the cells.
  for (const TLineText& line : child->Texts) addDistinct(child->rootTrode, line.lineTxtRect.bottom, false);
}

// Whether a child makes its parent depend on the page count: by its own kind, by the flag of
// something below it, or as a computed cell in a head. BuildChildTrodes sets the parent's flag
// from this, so one such cell marks its ancestors up to the root, as long as the nodes between are
// visible.
bool needsPageCount(const TPRNTrode* c) {
  return c->ndSumData == cttPageCount || c->ndSumData == cttFormula || c->blExistTBPageCount ||
         (c->ndIsHeadFamily && c->ndSumData != cttNone);
}

// The snapshot is only valid while building: the nodes let go of it.
void forgetSnapshot(TPRNTrode* n) {
  n->ndNode = n->ndNodeCurStyle = n->ndNodeCurStyle2 = n->ndNodeCurStyle3 = n->ndNodeStyle = nullptr;
  n->pdocTxtRange = nullptr;
}

// The browser ends a collapsed cell's box in the middle of its borders, the outer ones too, but
// the painter draws a cell's line inside its box. Where the table has no border of its own on a
// side, the cells along it reach out to the table's edge (half their line, rounded as the
// browser's boxes are), so that their lines are drawn where the browser draws them. The same
// walk lets the nodes below node go of the snapshot.
void fitCollapsedEdgeCells(TPRNTrode* node) {
  for (auto& child : node->Childs) {
    TPRNTrode* c = child.get();
    if (!c) continue;
    const TPRNTrode* table = c->tableTrode;
    if (c->ndBorderCollapse && table && table != c && (c->ndNodeName == u"td" || c->ndNodeName == u"th")) {
      // The table's box in this tree's pixels.
      const TRect& t0 = table->ndNodeRect;
      // A head or foot tree has other offsets than the table's tree. With the table's tree shifted
      // by -100 and a foot tree by -400, dy is -300, and a table top at 0 lies at -300 in the foot
      // tree.
      const int dx = c->pOffsetLeft - table->pOffsetLeft, dy = c->pOffsetTop - table->pOffsetTop;
      const TRect t{t0.left + dx, t0.top + dy, t0.right + dx, t0.bottom + dy};
      const TDPBound& own = c->ndStyleBorderBD;
      const TDPBound& tw = table->ndStyleBorderBD;
      // Half the line, rounded up, is how far a cell may lie from the edge: for a width of 3 gaps
      // of 1 and 2 count, while a gap of 3 means an inner cell. A gap of 0 or less needs no move.
      const auto reaches = [](int gap, int width) { return gap > 0 && gap <= (width + 1) / 2; };
      TRect r = c->ndNodeRect;
      const TRect before = r;
      if (tw.wLeft == 0 && reaches(r.left - t.left, own.wLeft)) r.left = t.left;
      // A foot tree starts at its own first row, below the body: its top stays. A head's first
      // row is the table's first row.
      const bool ownTree = table->rootTrode == c->rootTrode || (c->rootTrode && c->rootTrode->ndIsHeadFamily);
      if (ownTree && tw.wTop == 0 && reaches(r.top - t.top, own.wTop)) r.top = t.top;
      if (tw.wRight == 0 && reaches(t.right - r.right, own.wRight)) r.right = t.right;
      if (tw.wBottom == 0 && reaches(t.bottom - r.bottom, own.wBottom)) r.bottom = t.bottom;
      c->ndNodeRect = r;
      // Only edges that lay on the old box move with it, so a client rectangle that ended inside
      // the cell keeps that edge.
      for (TRect& one : c->Rects) {
        if (one.left == before.left) one.left = r.left;
        if (one.top == before.top) one.top = r.top;
        if (one.right == before.right) one.right = r.right;
        if (one.bottom == before.bottom) one.bottom = r.bottom;
      }
    }
    forgetSnapshot(c);
    fitCollapsedEdgeCells(c);
  }
}

}  // namespace

void ReadElementClientRects(TPRNTrode* node, const json& element) {
  node->Rects.clear();
  const json* cr = member(&element, "cr");
  if (!cr) {
    // One client rectangle equal to the bounding one.
    const json* r = member(&element, "r");
    if (!r) return;
    TRect one = rectOf(*r);
    // The default rectangle stands for an element without a box; the list then stays empty.
    if (one == TRect{}) return;
    // For the root these offsets are set only after this call, so CreateRootTrode shifts the
    // root's rectangles itself.
    shiftRect(one, node->pOffsetLeft, node->pOffsetTop);
    node->Rects.push_back(one);
    return;
  }
  if (!cr->is_array()) return;
  for (const json& r : *cr) {
    // Reading stops at the first malformed entry, and the rectangles before it are kept.
    if (!r.is_array() || r.size() < 4) break;
    TRect one = rectOf(r);
    shiftRect(one, node->pOffsetLeft, node->pOffsetTop);
    node->Rects.push_back(one);
  }
}

// Fills what inheritFrom leaves out because an element reads it for itself: font, colour, line
// height, box and id. A text node has no style entry to read these from, so it takes its parent's.
void CopyTextStyle(TPRNTrode* t, TPRNTrode* p) {
  t->ftFontName = p->ftFontName;
  t->ftFontSize = p->ftFontSize;
  t->ftFontLetterSpacing = p->ftFontLetterSpacing;
  t->ftFontHeight = p->ftFontHeight;
  t->ftFontColor = p->ftFontColor;
  t->ftFontStyle = p->ftFontStyle;
  t->ftLineHeightPX = p->ftLineHeightPX;
  t->ftFontOffWeight = p->ftFontOffWeight;
  t->ndNodeAlign = p->ndNodeAlign;
  t->blTextAlignJusty = p->blTextAlignJusty;
  t->ndNodeVAlign = p->ndNodeVAlign;
  t->ndBorderCollapse = p->ndBorderCollapse;
  t->ndNodeCellspacing = p->ndNodeCellspacing;
  t->noNodeCellpadding = p->noNodeCellpadding;
  t->ndSumData = p->ndSumData;
  t->NDformat = p->NDformat;
  t->NDTClass = p->NDTClass;
  t->NDTIndex = p->NDTIndex;
  t->xFormat = p->xFormat;
  t->NDPageRows = p->NDPageRows;
  t->pColID = p->pColID;
  t->pRowID = p->pRowID;
  t->ndNodeRect = p->ndNodeRect;
  t->ndNodeId = p->ndNodeId;
  t->strNDSumData = p->strNDSumData;
  // A font size of 0 hides the text even when the parent itself is visible.
  t->ndVisible = p->ndVisible && p->ftFontSize > 0;
}

bool SetupTrode(TPRNTrode* node, TPRNTrode* parent, TColor defaultBackground) {
  const json* dom = node->ndNode;
  if (!dom || nodeType(dom) != 1) return false;
  const json* doc = node->pdocTxtRange;
  node->ndNodeCurStyle = node->ndNodeCurStyle2 = node->ndNodeCurStyle3 = styleEntry(doc, dom, "s");
  node->ndNodeStyle = styleEntry(doc, dom, "i");
  QString background = styleText(node->ndNodeCurStyle, "background-color");
  // With a document type, a transparent element in a row or row group takes that parent's
  // background text. A row takes its group's in the same way, so the colour of a tbody reaches a
  // td through a transparent tr.
  if (node->blDocType && parent && background == QLatin1String("transparent") && isRowGroupTag(parent->ndNodeName))
    background = parent->ndStrBackGroundColor;
  node->ndStrBackGroundColor = background;

  // inheritFrom left a copy of the parent's borders here, and ReadNodeBorders expects a cleared
  // record.
  node->ndStyleBorderBD = TDPBound();
  if (!ReadNodeBorders(node->ndStyleBorderBD, *node, tStyles)) return false;
  node->ndNodeBkColor = ValueToColor(zvo::com::Variant(background), parent ? parent->ndNodeBkColor : defaultBackground, 1);

  const QString& n = node->ndNodeName;
  // The digit is the value: h3 gives 3. Nodes inside inherit it, until a font element with a size
  // attribute sets it back to cthNone.
  if (n.size() == 2 && n[0] == QLatin1Char('h') && n[1] >= QLatin1Char('1') && n[1] <= QLatin1Char('6'))
    node->ftH1_6 = TH1_6(n[1].unicode() - '0');
  if (n == QLatin1String("font") && !attrOf(dom, "size").isEmpty()) node->ftH1_6 = cthNone;

  const QString trans = attrOf(dom, "transcolor");
  if (!trans.isEmpty()) {
    node->blImgTransColor = true;
    node->clImgTransColor = ValueToColor(zvo::com::Variant(trans), clDefault, 1);
  }
  node->ndNodeId = attrOf(dom, "id");

  if (const json* o = member(dom, "o"); o && o->is_array() && o->size() >= 2) {
    node->iElementoffsetLeft = (*o)[0].get<int>();
    node->iElementoffsetTop = (*o)[1].get<int>();
  }
  node->ndNodeRect = boundsOf(dom);
  ReadElementClientRects(node, *dom);

  if (!ReadNodeStyle(*node, parent, tStyles)) return false;

  // Comes after ReadNodeStyle, so a type attribute that is recognised wins over the list type read
  // from the style.
  if (isOneOf(n, {"li", "ol", "ul"})) {
    const QString type = ListTypeOfAttribute(attrOf(dom, "type"));
    if (!type.isEmpty()) node->ndListStyleType = type;
    if (n == QLatin1String("li")) {
      const QString value = attrOf(dom, "value");
      if (!value.isEmpty()) node->ndListValue = value;
    }
  }

  // The parent's box is read from the snapshot again because parent->ndNodeRect is already in tree
  // pixels, while this node's box is still in page pixels. Clipping the one by the other would cut
  // by the tree's offset.
  if (parent && parent->blOverflowHidden) {
    if (!parent->ndNode || nodeType(parent->ndNode) != 1) return false;
    const TRect c = boundsOf(parent->ndNode);
    TRect& r = node->ndNodeRect;
    r.left = std::max(r.left, c.left);
    r.top = std::max(r.top, c.top);
    r.right = std::min(r.right, c.right);
    r.bottom = std::min(r.bottom, c.bottom);
  }

  // The root remembers the furthest start in reading order. After a node at x 10, y 50, one at x
  // 5, y 50 is marked as going back and one at x 0, y 60 moves the mark on. The boxes compared are
  // all in page pixels.
  if (TPRNTrode* root = node->rootTrode) {
    const QPoint at(node->ndNodeRect.left, node->ndNodeRect.top);
    if (at.y() > root->iCurRectPos.y() || (at.y() == root->iCurRectPos.y() && at.x() >= root->iCurRectPos.x()))
      root->iCurRectPos = at;
    else
      node->ndRectTopBack = true;
  }

  // A fieldset's border runs through the middle of its legend, so its top moves down by half the
  // legend's height: 10 for a legend of 20. The test for 0 keeps a second legend from lowering it
  // again.
  if (n == QLatin1String("legend") && node->blLegendFamily && parent &&
      parent->ndNodeName == QLatin1String("fieldset") && parent->intFieldsetCutTop == 0) {
    parent->intFieldsetCutTop = node->ndNodeRect.height() / 2;
    parent->ndNodeRect.top += parent->intFieldsetCutTop;
    for (TRect& r : parent->Rects) r.top += parent->intFieldsetCutTop;
  }

  // The browser's table box includes the caption, so the top moves below it: a table from 0 to 200
  // with a caption of 30 becomes 30 to 200. The collapsed edge cells are later measured against
  // that top. A caption as high as the table changes nothing.
  if (n == QLatin1String("caption") && node->tableTrode && node->tableTrode->ndNodeName == QLatin1String("table")) {
    TPRNTrode* table = node->tableTrode;
    const int h = node->ndNodeRect.height();
    if (h < table->ndNodeRect.height()) {
      table->ndNodeRect.top += h;
      for (TRect& r : table->Rects)
        if (r.height() > h) r.top += h;
    }
  }
  return true;
}

bool BuildChildTrodes(TPRNTrode* node, const TreeSource& form) {
  try {
    stepProgress(node);
    if (node->ndNodeName == QLatin1String("table")) {
      node->iTmpRowID = 0;
      // Start values for the std::min calls in enterRowOrCell, large enough for the first cell to
      // replace them. A head or foot tree starts below the table element, so building it does not
      // reset the main table's extents.
      node->iTDMinLeft = node->iTDMinTop = node->iHeadFamilyMinLeft = node->iFootFamilyMinLeft =
          node->iHeadFamilyMinTop = node->iFootFamilyMinTop = 1000000;
    }
    const json* children = childrenOf(node->ndNode);
    node->Childs.clear();
    if (!children) return true;
    node->Childs.reserve(children->size());
    int32_t listCounter = 0;
    // Null unless a build is under way, its snapshot is the one lent for spending and this source
    // allows it; the snapshot then stays unchanged.
    BuildCache* spending = tBuild && tBuild->spend && form.spendable ? tBuild : nullptr;
    for (const json& dom : *children) {
      auto child = std::make_unique<TPRNTrode>();
      bool ok = true;
      const bool kept =
          spending && std::find(spending->keep.begin(), spending->keep.end(), &dom) != spending->keep.end();
      // Raised around the child's whole walk, so elements below a kept one are not spent either.
      // The inner catch swallows exceptions, so the count is lowered again after a failure too.
      if (kept) ++spending->keptDepth;
      try {
        startChild(child.get(), node, dom);
        if (child->ndNodeType == 1)
          ok = buildElementChild(node, child.get(), dom, listCounter, form);
        else if (child->ndNodeType == 3)
          buildTextChild(node, child.get(), dom);
      } catch (...) {
        ok = false;
      }
      if (kept) --spending->keptDepth;
      // The build owns the writable snapshot this element array lies in (TreeSource::spendable).
      if (spending && spending->keptDepth == 0 && !kept) spendNode(const_cast<json&>(dom));
      if (!ok) {
        // The failing child is left out; its siblings are still built.
        zvo::trace::dropped(htmlTrace(), "BuildChildTrodes: a child");
        // A null holds the failed child's place, so Childs has one entry for each child in the
        // snapshot and a walk over it must test for null.
        node->Childs.push_back(nullptr);
        continue;
      }
      // Taken before the move; the node stays where it is when its owner goes into Childs.
      TPRNTrode* c = child.get();
      node->Childs.push_back(std::move(child));
      if (c->ndVisible) {
        node->intTrodeMaxBottom = std::max(node->intTrodeMaxBottom, c->intTrodeMaxBottom);
        node->intTrodeMaxRight = std::max(node->intTrodeMaxRight, c->intTrodeMaxRight);
        node->intTrodeMinTop = std::min(node->intTrodeMinTop, c->intTrodeMinTop);
        if (needsPageCount(c)) node->blExistTBPageCount = true;
      }
    }
    if (node->ndNodeName == QLatin1String("table") && !node->rootTrode->rootTDlines.empty()) {
      std::vector<int32_t>& lines = node->rootTrode->rootTDlines;
      if (tDistinct && tDistinct->root == node->rootTrode) {
        tDistinct->td.erase(lines.back());
        tDistinct->td.insert(node->ndNodeRect.bottom);
      }
      lines.back() = node->ndNodeRect.bottom;
    }
    // The children have their texts by now, so joining them is enough. The pairs are removed again
    // because a carriage return ending one text and a line feed starting the next meet only here.
    if (node->ndNodeType == 1 && nodeType(node->ndNode) == 1 && intMember(*node->ndNode, "e") != 1) {
      QString text;
      for (const auto& c : node->Childs)
        if (c) text += c->ndNodeOvText;
      node->ndNodeOvText = withoutCrLf(text);
    }
    return true;
  } catch (...) {
    zvo::trace::dropped(htmlTrace(), "BuildChildTrodes");
    return false;
  }
}

std::unique_ptr<TPRNTrode> CreateRootTrode(zvo::gdi::Canvas* canvas, const TreeSource& form, const QString& rootTag,
                                           const QString& treeTag, const QString& cutTag, TPRNTrode* mainRoot) {
  try {
    const json* doc = form.snapshot;
    if (!doc || !doc->is_object()) return nullptr;
    BuildCache cache;
    cache.doc = doc;
    cache.styles = member(doc, "styles");
    cache.spend = form.spendable == doc;
    cache.keep = form.keep;
    // Puts the earlier pointer back on each way out, exceptions included, so a build begun during
    // another on the same thread, for example from the picture callback, leaves the outer one its
    // cache.
    struct CacheScope {
      BuildCache* previous;
      ~CacheScope() { tBuild = previous; }
    } cacheScope{tBuild};
    tBuild = &cache;
    auto rootIt = doc->find("root");
    if (rootIt == doc->end() || !rootIt->is_object()) return nullptr;
    const json* html = &*rootIt;
    const json* body = FindShallowestByTag(*html, QStringLiteral("body"));
    if (!body) return nullptr;

    auto root = std::make_unique<TPRNTrode>();
    TPRNTrode* r = root.get();
    r->ZvoTrode = form.ZvoWeb;
    const bool hasHtml = nodeName(html) == QLatin1String("html");
    const json* htmlStyle = hasHtml ? styleEntry(doc, html, "s") : nullptr;
    const int dpi = form.ZvoWeb ? form.ZvoWeb->iHTMLScreenLogicalYDPI : 96;
    r->pBootHTMLFontHeight =
        hasHtml ? CssFontSizeToPx(zvo::com::Variant(styleText(htmlStyle, "font-size")), dpi, 16, 16) : 16;

    r->matherTrode = nullptr;
    r->rootTrode = r;
    // The cells of a head or foot tree report their extents and first cell to the main tree's
    // root; a main tree's root stands as its own table.
    r->tableTrode = mainRoot ? mainRoot : r;
    r->firstTDtrode = nullptr;
    r->nearOverHiddenTrode = nullptr;
    r->iCurRectPos = QPoint(0, 0);
    r->ndBreakPages = r->iBreakBottom = 0;
    r->blDocType = form.blDocType;
    r->blFromURL = form.blFromURL;
    r->pDrawCanvas = canvas;
    r->pdocTxtRange = doc;

    // Start values.
    r->ftH1_6 = cthNone;
    r->ndNodeAlign = 0;
    r->ndNodeVAlign = 4;
    r->ndNodeCellspacing = 2;
    r->noNodeCellpadding = 1;
    // A high start for the std::min calls; children inherit it until something with a real top is
    // built.
    r->intTrodeMinTop = 10000;
    r->intZoom100 = 100;
    r->ftHTMLFontName = hasHtml ? FontNameForFamily(styleText(htmlStyle, "font-family"), QStringLiteral("Times New Roman"),
                                                    form.ZvoWeb ? form.ZvoWeb->ScreenFontNamesArray : QStringList())
                                : QStringLiteral("Times New Roman");
    r->ftFontCharset = form.ftWebCharset;
    r->pMatherTag = treeTag.toLower();
    r->ndIsHeadFamily = r->pMatherTag == QLatin1String("thead");
    r->ndIsFootFamily = r->isTFootChilds = r->pMatherTag == QLatin1String("tfoot");

    const json* rootElement = nullptr;
    const json* treeElement = nullptr;
    int cutBottom = 0;
    // The tree element is searched inside the root element: "table" and "thead" give the head of
    // the body's shallowest table. Equal tags, in any case, make the root element itself the tree.
    rootElement = rootTag.toLower() == QLatin1String("body") ? body : FindShallowestByTag(*body, rootTag);
    if (rootElement)
      treeElement = treeTag.toLower() == rootTag.toLower() ? rootElement : FindShallowestByTag(*rootElement, treeTag);
    if (!rootElement || !treeElement) {
      // A bare root: nothing below it, nothing drawn.
      r->ndNodeName = nodeName(treeElement ? treeElement : body).toLower();
      return root;
    }
    // In page pixels; it stays 0 without a cut tag or when the tree holds no such element.
    if (!cutTag.isEmpty())
      if (const json* cut = FindShallowestByTag(*treeElement, cutTag)) cutBottom = boundsOf(cut).bottom;

    // Measured from the body's box, as the tree's tops are: the body's own margin is no part of
    // the item (a table laid out at the body's left edge prints at the item's left edge).
    const TRect rootBounds = boundsOf(rootElement);
    r->pBodyBoundingLeft = rootBounds.left - boundsOf(body).left;
    // The progress total is read only while the wait window shows.
    const bool waitShown = form.ZvoWeb && form.ZvoWeb->WtMessage && form.ZvoWeb->WtMessage->Visible();
    r->pAllNodesCount = waitShown ? countElements(*rootElement) : 0;
    r->pPassedNodeCount = 0;
    const TColor defaultBackground = ValueToColor(
        zvo::com::Variant(styleText(styleEntry(doc, rootElement, "s"), "background-color")), clWhite, 1);

    r->ndNode = treeElement;
    r->ndNodeType = nodeType(treeElement);
    r->DOMNames = nodeName(treeElement);
    r->ndNodeName = r->DOMNames.toLower();

    // The style values live for this build only: they are keyed by addresses in the snapshot.
    StyleCache styles;
    struct StylesScope {
      StyleCache* previous;
      ~StylesScope() { tStyles = previous; }
    } stylesScope{tStyles};
    tStyles = &styles;
    RunFontScope fonts;

    if (!SetupTrode(r, nullptr, defaultBackground)) return root;

    // Children copy this from the root, so it has to be set before the walk.
    r->pSingleCutTag = cutTag;
    // A head or foot tree takes the main tree's horizontal shift, so its columns line up with
    // those of the body.
    if (mainRoot && (r->ndIsHeadFamily || r->ndIsFootFamily)) {
      r->pOffsetLeft = mainRoot->pOffsetLeft;
    } else {
      // The browser's box holds the whole left border in both modes, collapsed or not, and the
      // page drawer adds that border back: x 0 is the border's inner edge.
      r->pOffsetLeft = -(r->ndNodeRect.left + r->ndStyleBorderBD.wLeft);
    }
    // Forgets the body's first cell, so that enterRowOrCell records the head's first one, from
    // which recordFirstCell then measures.
    if (r->ndIsHeadFamily && mainRoot) mainRoot->firstTDtrode = nullptr;
    // y 0 is the tree's own top or, with a cut element, that element's bottom: a top of 120 gives
    // -120, a cut bottom of 150 gives -150.
    r->pOffsetTop = cutBottom >= 1 ? -cutBottom : -r->ndNodeRect.top;
    r->pRootFontHeight = r->ftFontHeight;
    if (isOneOf(r->ndNodeName, {"table", "thead", "tfoot"})) r->intTrodeMaxRight = r->ndNodeRect.right;
    // The root's boxes are shifted only now because the offsets were worked out from the unshifted
    // ones.
    shiftRect(r->ndNodeRect, r->pOffsetLeft, r->pOffsetTop);
    for (TRect& one : r->Rects) shiftRect(one, r->pOffsetLeft, r->pOffsetTop);

    DistinctLines distinct;
    distinct.root = r;
    struct Scope {
      DistinctLines* previous;
      ~Scope() { tDistinct = previous; }
    } scope{tDistinct};
    tDistinct = &distinct;
    // The answer is not tested: after a failed walk the root still comes back with what was built.
    BuildChildTrodes(r, form);
    // The distance from the table's top to its first cell's top. The two may lie in trees with
    // different offsets: a head cell at 0 in a tree shifted by -103 and a table at 0 in one
    // shifted by -100 are 3 apart.
    const auto recordFirstCell = [r] {
      if (TPRNTrode* table = r->tableTrode; table && table->firstTDtrode) {
        // Page pixels: each rectangle less its tree's shift.
        const TPRNTrode* first = table->firstTDtrode;
        table->iTopOfFirstTDbyTable =
            (first->ndNodeRect.top - first->pOffsetTop) - (table->ndNodeRect.top - table->pOffsetTop);
      }
    };
    // The page drawer puts a head tree's x 0 where its first cell's box begins, so its place
    // is taken before that cell reaches up to the table's edge; a foot tree's cells are none
    // of the table's first.
    if (r->ndIsHeadFamily) recordFirstCell();
    fitCollapsedEdgeCells(r);
    if (!r->ndIsHeadFamily && !r->ndIsFootFamily) recordFirstCell();
    // The walk above starts with the root's children, so the root itself lets go here.
    forgetSnapshot(r);
    return root;
  } catch (...) {
    zvo::trace::dropped(htmlTrace(), "CreateRootTrode");
    return nullptr;
  }
}

bool NeedsElementPictures(const std::vector<std::string>& elementNames, bool backgroundImages) {
  // dispatchLeaf can take an element of whatever name for a picture when it has a background
  // image, so the names need no look then.
  if (backgroundImages) return true;
  // As dispatchLeaf decides, without what needs a built node: every input and list box counts.
  for (const std::string& raw : elementNames) {
    // Names are compared as given, so they must come in lower case.
    const QString name = QString::fromStdString(raw);
    if (isPictureTag(name) || name == QLatin1String("input") || name == QLatin1String("select")) return true;
  }
  return false;
}

std::vector<const json*> TableHeadAndFootElements(const json& snapshot) {
  std::vector<const json*> found;
  // As CreateRootTrode finds a table item's tree elements.
  const json* html = member(&snapshot, "root");
  if (!html || !html->is_object()) return found;
  const json* body = FindShallowestByTag(*html, QStringLiteral("body"));
  const json* table = body ? FindShallowestByTag(*body, QStringLiteral("table")) : nullptr;
  if (!table) return found;
  // The head comes before the foot, and a missing one is left out. The pointers lead into the
  // snapshot and hold only as long as it does.
  for (const QString& tag : {QStringLiteral("thead"), QStringLiteral("tfoot")})
    if (const json* e = FindShallowestByTag(*table, tag)) found.push_back(e);
  return found;
}

}  // namespace zvox
