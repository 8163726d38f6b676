/*
 * Builds a page snapshot from Chromium's DOMSnapshot.captureSnapshot instead of walking the DOM by
 * script. The capture arrives as parallel arrays of indexes into a string table; nativeSnapshot
 * links them into child lists and layout lookups, and Converter::build walks them recursively into
 * a JSON tree with a shared style table. What the capture lacks is noted during the walk as
 * element and text ordinals plus pointers to the output nodes, then fetched by one run of the fill
 * script and written through those pointers. The page must therefore stay unchanged between
 * capture and fill, and the tree must not move until the pointers have been used.
 */
#include "NativeSnapshot.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

#include "platform/browser/BrowserPage.h"
#include "platform/browser/BrowserProcess.h"
#include "platform/browser/ChromiumPage.h"

using nlohmann::json;

namespace zvo::browser {

namespace {

// What the native snapshot has no field for, by element and text ordinals in document order.
const char* const fillScript = R"JS(function (need) {
  const sx = window.scrollX, sy = window.scrollY, R = Math.round;
  const box = r => [R(r.left + sx), R(r.top + sy), R(r.right + sx), R(r.bottom + sy)];
  const all = document.getElementsByTagName('*');
  const out = {styles: [], inline: [], rects: [], chars: []};
  for (const k of need.styles) {
    const cs = getComputedStyle(all[k]);
    out.styles.push(need.names.map(p => cs.getPropertyValue(p)));
  }
  for (const k of need.inline) {
    const st = all[k].style, o = {};
    for (const p of need.inlineNames) { const v = st.getPropertyValue(p); if (v !== '') o[p] = v; }
    out.inline.push(o);
  }
  for (const k of need.rects) out.rects.push([...all[k].getClientRects()].map(box));
  if (need.texts.length) {
    const w = document.createTreeWalker(document, NodeFilter.SHOW_TEXT);
    const range = document.createRange();
    let ordinal = -1, next = 0;
    while (next < need.texts.length && w.nextNode()) {
      if (++ordinal !== need.texts[next]) continue;
      ++next;
      const node = w.currentNode, boxes = [];
      for (let i = 0; i < node.data.length; ++i) {
        range.setStart(node, i); range.setEnd(node, i + 1);
        const r = [...range.getClientRects()].find(r => r.width > 0 || r.height > 0);
        boxes.push(r ? box(r) : null);
      }
      out.chars.push(boxes);
    }
  }
  const body = document.body, root = document.documentElement;
  out.doc = {url: location.href, compatMode: document.compatMode, characterSet: document.characterSet,
             userAgent: navigator.userAgent, dpi: 96, scroll: [sx, sy], viewport: [innerWidth, innerHeight],
             bodyScroll: body ? [body.scrollWidth, body.scrollHeight] : [0, 0],
             htmlScroll: root ? [root.scrollWidth, root.scrollHeight] : [0, 0]};
  return out;
})JS";

// Two hex digits for one colour channel. Rounding comes before clamping, so 127.5 gives 80, and
// 300 gives ff.
std::string hex2(double v) {
  const int n = std::clamp(int(std::lround(v)), 0, 255);
  static const char* digits = "0123456789abcdef";
  return {digits[n >> 4], digits[n & 15]};
}

// Brings rgb() and rgba() values to #rrggbb; anything else, or a value with fewer than three
// readable numbers, is returned as it is. Commas and the slash become blanks so that both CSS
// notations parse alike. Alpha matters only when it is 0: rgba(255, 0, 0, 0.5) gives #ff0000,
// while rgba(0, 0, 0, 0) gives transparent.
std::string colour(const std::string& v) {
  if (v.rfind("rgb", 0) != 0) return v;
  const size_t open = v.find('('), close = v.rfind(')');
  if (open == std::string::npos || close == std::string::npos) return v;
  std::string inner = v.substr(open + 1, close - open - 1);
  std::replace(inner.begin(), inner.end(), ',', ' ');
  std::replace(inner.begin(), inner.end(), '/', ' ');
  double c[4] = {0, 0, 0, 1};
  int n = 0;
  const char* p = inner.c_str();
  char* end = nullptr;
  while (n < 4) {
    const double x = std::strtod(p, &end);
    if (end == p) break;
    c[n++] = x;
    p = end;
  }
  if (n < 3) return v;
  if (n == 4 && c[3] == 0) return "transparent";
  return "#" + hex2(c[0]) + hex2(c[1]) + hex2(c[2]);
}

std::string writingMode(const std::string& v) {
  if (v == "vertical-rl" || v == "sideways-rl") return "tb-rl";
  if (v == "vertical-lr" || v == "sideways-lr") return "tb-lr";
  return "lr-tb";
}

// Searching for the word inside the value also catches prefixed forms such as -webkit-center. The
// logical values depend on direction: end is left in right-to-left text, and start, like any other
// value, is right there.
std::string textAlign(const std::string& v, bool rtl) {
  if (v == "justify") return v;
  if (v.find("center") != std::string::npos) return "center";
  if (v.find("right") != std::string::npos) return "right";
  if (v.find("left") != std::string::npos) return "left";
  if (v == "end") return rtl ? "left" : "right";
  return rtl ? "right" : "left";
}

// Decoration lines add up down the tree, since CSS does not inherit them but still draws them
// across descendants. The set removes duplicates and sorts the words, so underline from the parent
// and line-through of its own give "line-through underline", whichever came first.
std::string decoration(const std::string& parent, const std::string& own) {
  if (own == "none" || own.empty()) return parent;
  std::set<std::string> lines;
  auto add = [&](const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
      size_t j = text.find(' ', i);
      if (j == std::string::npos) j = text.size();
      const std::string w = text.substr(i, j - i);
      if (!w.empty() && w != "none") lines.insert(w);
      i = j + 1;
    }
  };
  if (parent != "none") add(parent);
  add(own);
  std::string out;
  for (const std::string& w : lines) out += (out.empty() ? "" : " ") + w;
  return out.empty() ? "none" : out;
}

// Halves go up for negative numbers too, as with JavaScript's Math.round: -2.5 gives -2, where
// std::lround would give -3. The boxes made here must agree with those the fill script rounds.
int roundHalfUp(double v) { return int(std::floor(v + 0.5)); }

// Turns x, y, width, height into left, top, right, bottom. The edges are rounded, not the size: x
// 10.4 with width 20.3 gives 10 and 31, while a width rounded by itself would end at 30.
json boxOf(const json& b) {
  const double x = b[0].get<double>(), y = b[1].get<double>(), w = b[2].get<double>(), h = b[3].get<double>();
  return json::array({roundHalfUp(x), roundHalfUp(y), roundHalfUp(x + w), roundHalfUp(y + h)});
}

// The cast is needed because std::tolower is undefined for negative values, which plain char can
// hold for bytes outside ASCII.
std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Holds references into the raw capture, which must outlive it. The ordinals count elements and
// text nodes in document order and must match the fill script's own counting.
struct Converter {
  Converter(const json& s, const json& n, const json& l) : strings(s), nodes(n), layout(l) {}
  const json& strings;
  const json& nodes;
  const json& layout;
  std::vector<std::string> names;  // requested styles
  size_t iDirection = 0, iDecoLine = 0;
  std::vector<std::vector<int>> children;
  std::vector<int> layoutOf;
  // Several text boxes can belong to one layout entry, one for each run or line of the text.
  std::vector<std::vector<int>> boxesOf;  // text boxes per layout index
  std::vector<char> pseudo, shadow;
  std::set<int> attrNames;
  std::unordered_map<std::string, int> styleIndex;
  json styles = json::array();
  // Work for the fill script.
  std::vector<std::pair<json*, std::string>> pendingStyles;  // node, its ancestors' decoration
  // Each pointer list runs parallel to its need list below: entry k of the script's answer belongs
  // to pointer k.
  std::vector<json*> pendingInline, pendingRects, pendingChars;
  std::vector<int> needStyles, needInline, needRects, needTexts;
  int elementOrdinal = -1, textOrdinal = -1;

  // A negative index is how the capture says that there is no string.
  const std::string& str(const json& idx) const {
    static const std::string empty;
    const int i = idx.get<int>();
    return i < 0 ? empty : strings[size_t(i)].get_ref<const std::string&>();
  }

  // Equal styles share one entry of the table, and nodes carry its index. The separator after each
  // value keeps lists such as "a", "bc" and "ab", "c" from having the same key.
  int intern(const std::vector<std::string>& values) {
    std::string key;
    for (const std::string& v : values) key += v + '\x01';
    auto it = styleIndex.find(key);
    if (it != styleIndex.end()) return it->second;
    json st = json::object();
    const auto& visible = BrowserPage::snapshotStyleNames();
    for (size_t k = 0; k < visible.size(); ++k) st[visible[k]] = values[k];
    const int i = int(styles.size());
    styles.push_back(std::move(st));
    styleIndex.emplace(std::move(key), i);
    return i;
  }

  // Values in the requested order, normalised as the injected script does; answers the
  // element's decoration for its children.
  int normalised(std::vector<std::string> values, const std::string& parentDeco, std::string& deco) {
    const auto& visible = BrowserPage::snapshotStyleNames();
    // Direction and the decoration line are read from the helper columns appended after the
    // visible names, so this must happen before those columns are cut off.
    const bool rtl = values[iDirection] == "rtl";
    deco = decoration(parentDeco, values[iDecoLine]);
    for (size_t k = 0; k < visible.size(); ++k) {
      const std::string& n = visible[k];
      if (n == "color" || n == "background-color" || n.find("-color") != std::string::npos) values[k] = colour(values[k]);
      else if (n == "writing-mode") values[k] = writingMode(values[k]);
      else if (n == "text-align") values[k] = textAlign(values[k], rtl);
      else if (n == "text-decoration") values[k] = deco;
    }
    // Dropping the helper columns leaves exactly one value for each visible name, and they do not
    // split otherwise equal styles.
    values.resize(visible.size());
    return intern(values);
  }

  // Answers whether the subtree holds rendered text.
  bool build(int i, const std::string& parentDeco, bool justified, json& out) {
    const int type = nodes["nodeType"][size_t(i)].get<int>();
    const int li = layoutOf[size_t(i)];
    // The ordinal is counted before the early return, because the script's tree walker also counts
    // text that is not rendered.
    if (type == 3) {
      ++textOrdinal;
      out = {{"t", 3}, {"v", str(nodes["nodeValue"][size_t(i)])}};
      if (li < 0 || boxesOf[size_t(li)].empty()) return false;
      const json& tb = layout["__textBoxes"];
      json lines = json::array();
      double lt = 0, lb = 0, ll = 0, lr = 0;
      int s = 0, e = 0;
      bool open = false;
      auto flush = [&] {
        lines.push_back({{"r", {roundHalfUp(ll), roundHalfUp(lt), roundHalfUp(lr), roundHalfUp(lb)}}, {"s", s}, {"e", e}});
      };
      // Text boxes are joined into lines by vertical overlap. With an open line from 0 to 18, a
      // box from 2 to 16 joins it, while one starting at 18 only touches it and opens a new line.
      for (int b : boxesOf[size_t(li)]) {
        const json& bb = tb["bounds"][size_t(b)];
        const double x = bb[0].get<double>(), y = bb[1].get<double>(), w = bb[2].get<double>(), h = bb[3].get<double>();
        const int start = tb["start"][size_t(b)].get<int>(), len = tb["length"][size_t(b)].get<int>();
        if (open && y < lb && y + h > lt) {
          ll = std::min(ll, x), lt = std::min(lt, y), lr = std::max(lr, x + w), lb = std::max(lb, y + h);
          e = start + len;
        } else {
          if (open) flush();
          ll = x, lt = y, lr = x + w, lb = y + h, s = start, e = start + len, open = true;
        }
      }
      if (open) flush();
      out["l"] = std::move(lines);
      // Positions of single characters are requested only for justified text, where stretched gaps
      // mean they cannot be worked out from the line box. The script measures each character by
      // its own range, so this is kept to where it is needed.
      if (justified) {
        needTexts.push_back(textOrdinal);
        pendingChars.push_back(&out);
      }
      return true;
    }
    if (type != 1) {
      out = {{"t", type}};
      return false;
    }
    // Counted for elements without layout too, since getElementsByTagName lists them as well.
    ++elementOrdinal;
    const std::string name = lower(str(nodes["nodeName"][size_t(i)]));
    out = {{"t", 1}, {"n", name}};
    std::string deco = parentDeco;
    bool justify = false;
    std::string display;
    if (li >= 0) {
      std::vector<std::string> values;
      values.reserve(names.size());
      for (const json& v : layout["styles"][size_t(li)]) values.push_back(str(v));
      // Both lookups rely on text-align and display being among the requested names; a missing one
      // would index past the end of the values. Direction is irrelevant here, as only justify is
      // tested.
      justify = textAlign(values[size_t(std::find(names.begin(), names.end(), "text-align") - names.begin())], false) == "justify";
      display = values[size_t(std::find(names.begin(), names.end(), "display") - names.begin())];
      out["s"] = normalised(std::move(values), parentDeco, deco);
      out["r"] = boxOf(layout["bounds"][size_t(li)]);
      const json& off = layout["offsetRects"][size_t(li)];
      if (off.size() >= 2 && (off[0].get<double>() != 0 || off[1].get<double>() != 0))
        out["o"] = {off[0].get<int>(), off[1].get<int>()};
    } else {
      // An element without a layout entry, for instance under display: none, has no captured
      // style. The -1 holds the place until the fill script delivers the computed style; the
      // decoration of the ancestors is kept because it is needed then.
      out["s"] = -1;
      out["r"] = {0, 0, 0, 0};
      out["cr"] = json::array();
      needStyles.push_back(elementOrdinal);
      pendingStyles.emplace_back(&out, parentDeco);
    }
    const json& attrs = nodes["attributes"][size_t(i)];
    json a = json::object();
    bool hasStyle = false;
    // Attributes come as a flat list of alternating name and value indexes. A style attribute is
    // noted even if it is not among the attributes copied to the output.
    for (size_t k = 0; k + 1 < attrs.size(); k += 2) {
      const std::string an = lower(str(attrs[k]));
      if (an == "style") hasStyle = true;
      if (std::find(BrowserPage::snapshotAttributes().begin(), BrowserPage::snapshotAttributes().end(), an) !=
          BrowserPage::snapshotAttributes().end())
        a[an] = str(attrs[k + 1]);
    }
    if (!a.empty()) out["a"] = a;
    if (hasStyle) {
      needInline.push_back(elementOrdinal);
      pendingInline.push_back(&out);
    }
    // An inline element can break across lines, and its bounding box then covers more than its
    // pieces, so the separate rectangles are requested.
    if (display == "inline") {
      needRects.push_back(elementOrdinal);
      pendingRects.push_back(&out);
    }
    if (name == "input") {
      out["type"] = lower(a.value("type", std::string("text")));
      out["value"] = valueOf("inputValue", i);
    } else if (name == "textarea") {
      out["value"] = valueOf("textValue", i);
      out["rows"] = a.contains("rows") ? std::stoi(a["rows"].get<std::string>()) : 2;
    }
    bool hasText = false;
    if (!children[size_t(i)].empty()) {
      json kids = json::array();
      // The pending lists keep pointers to the children, so the array must not reallocate while it
      // grows. Moving it into the node afterwards hands over the same storage and leaves the
      // pointers valid.
      kids.get_ref<json::array_t&>().reserve(children[size_t(i)].size());
      for (int c : children[size_t(i)]) {
        kids.push_back(json());
        // The call stands before the || so that each child is built even after text has been
        // found; the other way round, later siblings would be skipped.
        hasText = build(c, deco, justify, kids.back()) || hasText;
      }
      out["c"] = std::move(kids);
    }
    if (name == "select") selectFacts(i, a, out);
    // Marks a node whose subtree has no rendered text.
    if (!hasText) out["e"] = 1;
    return hasText;
  }

  // The capture stores such values sparsely, as two parallel lists of node indexes and string
  // indexes. A node that is not listed gives an empty string.
  std::string valueOf(const char* field, int i) const {
    const json& rare = nodes[field];
    const auto& idx = rare["index"];
    for (size_t k = 0; k < idx.size(); ++k)
      if (idx[k].get<int>() == i) return str(rare["value"][k]);
    return {};
  }

  // The raw attributes are searched again for multiple because the filtered ones may not include
  // it; its presence counts, whatever its value. Size is 0 when it is absent or not a number.
  void selectFacts(int i, const json& a, json& out) {
    std::set<int> selected;
    for (const json& x : nodes["optionSelected"]["index"]) selected.insert(x.get<int>());
    out["size"] = a.contains("size") ? std::atoi(a["size"].get<std::string>().c_str()) : 0;
    out["multiple"] = false;
    const json& attrs = nodes["attributes"][size_t(i)];
    for (size_t k = 0; k + 1 < attrs.size(); k += 2)
      if (lower(str(attrs[k])) == "multiple") out["multiple"] = true;
    json options = json::array();
    int selectedIndex = -1;
    // Descends into option groups but lists their options in one flat sequence, so an index counts
    // across groups. It is a std::function because it calls itself.
    std::function<void(int)> walk = [&](int n) {
      for (int c : children[size_t(n)]) {
        if (nodes["nodeType"][size_t(c)].get<int>() != 1) continue;
        const std::string cn = lower(str(nodes["nodeName"][size_t(c)]));
        if (cn == "optgroup") walk(c);
        if (cn != "option") continue;
        std::string text;
        for (int t : children[size_t(c)])
          if (nodes["nodeType"][size_t(t)].get<int>() == 3) text += str(nodes["nodeValue"][size_t(t)]);
        const bool on = selected.count(c) > 0;
        // The size before the append is this option's own index. The first selected option wins,
        // and -1 remains if there is none.
        if (on && selectedIndex < 0) selectedIndex = int(options.size());
        options.push_back({{"text", QString::fromStdString(text).simplified().toStdString()}, {"selected", on}});
      }
    };
    walk(i);
    out["selectedIndex"] = selectedIndex;
    out["options"] = std::move(options);
  }
};

}  // namespace

Snapshot nativeCaptureOnly(ChromiumPage& page) {
  page.evaluate(QStringLiteral("function () { return 1; }"));  // the page has its target
  // The order of these names fixes the order of the values in each layout style row;
  // nativeSnapshot builds the same list for the converter, and the two must stay in step.
  json names = BrowserPage::snapshotStyleNames();
  names.push_back("direction");
  names.push_back("text-decoration-line");
  json raw = BrowserProcess::instance().call("DOMSnapshot.captureSnapshot",
                                             {{"computedStyles", names}, {"includeDOMRects", true}},
                                             page.sessionId(), deadlineIn(limits().snapshotMs));
  Snapshot s;
  s.doc = std::move(raw);
  return s;
}

Snapshot nativeSnapshot(ChromiumPage& page) {
  Snapshot raw = nativeCaptureOnly(page);
  // Converts the first document of the capture, the page itself; documents of frames are further
  // entries and are not read.
  json& doc = raw.doc["documents"][0];
  json& layout = doc["layout"];
  // Moved into the layout object so that the converter reaches the text boxes through its layout
  // reference. This must come before the lookups below.
  layout["__textBoxes"] = std::move(doc["textBoxes"]);
  const json& nodes = doc["nodes"];
  Converter cv(raw.doc["strings"], nodes, layout);
  cv.names = BrowserPage::snapshotStyleNames();
  cv.iDirection = cv.names.size();
  cv.names.push_back("direction");
  cv.iDecoLine = cv.names.size();
  cv.names.push_back("text-decoration-line");
  const size_t n = nodes["nodeType"].size();
  cv.children.resize(n);
  cv.layoutOf.assign(n, -1);
  cv.pseudo.assign(n, 0);
  cv.shadow.assign(n, 0);
  for (const json& x : nodes["pseudoType"]["index"]) cv.pseudo[x.get<size_t>()] = 1;
  for (const json& x : nodes["shadowRootType"]["index"]) cv.shadow[x.get<size_t>()] = 1;
  const json& parents = nodes["parentIndex"];
  // Pseudo-elements and shadow roots are left out of the child lists, which also cuts off
  // everything beneath them. The script's element list and tree walker do not see them either, so
  // including them would shift the ordinals. Rising i keeps siblings in the capture's order.
  for (size_t i = 0; i < n; ++i) {
    const int p = parents[i].get<int>();
    if (p >= 0 && !cv.pseudo[i] && !cv.shadow[i]) cv.children[size_t(p)].push_back(int(i));
  }
  const json& li = layout["nodeIndex"];
  cv.boxesOf.resize(li.size());
  // If a node has several layout entries, the first one is used.
  for (size_t k = 0; k < li.size(); ++k)
    if (cv.layoutOf[li[k].get<size_t>()] < 0) cv.layoutOf[li[k].get<size_t>()] = int(k);
  const json& tbl = layout["__textBoxes"]["layoutIndex"];
  for (size_t b = 0; b < tbl.size(); ++b) cv.boxesOf[tbl[b].get<size_t>()].push_back(int(b));
  int html = -1;
  // Node 0 is the document, so this finds its first child element and passes over a doctype or
  // comment. Without one, the root stays null.
  for (size_t i = 0; i < n; ++i)
    if (nodes["nodeType"][i].get<int>() == 1 && parents[i].get<int>() == 0) {
      html = int(i);
      break;
    }
  json root;
  if (html >= 0) cv.build(html, "none", false, root);

  // Fill what the native snapshot lacks.
  const json need = {{"styles", cv.needStyles}, {"inline", cv.needInline}, {"rects", cv.needRects},
                     {"texts", cv.needTexts}, {"names", cv.names}, {"inlineNames", BrowserPage::snapshotInlineNames()}};
  // One call fetches everything missing, which avoids a round trip to the browser for each node.
  const json fill = page.evaluate(QString::fromLatin1(fillScript), json::array({need}));
  for (size_t k = 0; k < cv.pendingStyles.size(); ++k) {
    std::vector<std::string> values;
    for (const json& v : fill["styles"][k]) values.push_back(v.get<std::string>());
    std::string deco;
    (*cv.pendingStyles[k].first)["s"] = cv.normalised(std::move(values), cv.pendingStyles[k].second, deco);
  }
  for (size_t k = 0; k < cv.pendingInline.size(); ++k) {
    const json& inl = fill["inline"][k];
    // A style attribute that sets none of the requested properties leaves the node without an
    // inline entry.
    if (inl.empty()) continue;
    // Inline declarations share the table with the computed styles. Their keys cannot collide: a
    // computed key ends with the \x01 separator, which dump() would write as an escape. Since
    // dump() sorts the names, the same declarations in another order give the same key.
    const std::string key = "inline" + inl.dump();
    auto it = cv.styleIndex.find(key);
    int idx;
    if (it == cv.styleIndex.end()) {
      idx = int(cv.styles.size());
      cv.styles.push_back(inl);
      cv.styleIndex.emplace(key, idx);
    } else {
      idx = it->second;
    }
    (*cv.pendingInline[k])["i"] = idx;
  }
  for (size_t k = 0; k < cv.pendingRects.size(); ++k) {
    const json& rects = fill["rects"][k];
    json& node = *cv.pendingRects[k];
    // The rectangles are stored only where they say more than the node's own box, so a reader
    // finding no list can take the box as the single rectangle. An empty list is stored.
    if (!(rects.size() == 1 && rects[0] == node["r"])) node["cr"] = rects;
  }
  for (size_t k = 0; k < cv.pendingChars.size(); ++k) (*cv.pendingChars[k])["ch"] = fill["chars"][k];

  Snapshot out;
  out.doc = json::object();
  out.doc["doc"] = fill["doc"];
  out.doc["styles"] = std::move(cv.styles);
  // The move has to come after the loops above, as a pending pointer may refer to root itself.
  out.doc["root"] = std::move(root);
  // The size is that of the finished document as JSON text, not of the raw capture.
  out.bytes = qint64(out.doc.dump().size());
  return out;
}

}  // namespace zvo::browser
