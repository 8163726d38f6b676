#pragma once
// The style of one render node, read from what the browser computed: the node's borders,
// border colours and padding (ReadNodeBorders), and its font, colour, alignment,
// visibility, list, overflow, layering, page-break and table fields with the system's own
// table attributes (ReadNodeStyle). Also the computed-cell kinds of "tdata" and the choice
// of a font name from a CSS font-family list.
//
// The readers take the node's snapshot element (ndNode), its computed style
// (ndNodeCurStyle; ndNodeCurStyle2 and ndNodeCurStyle3 when set, else the computed style
// itself) and its inline style (ndNodeStyle, null without one), in the shape of
// platform/browser/BrowserPage.h. A property the style does not hold reads as an empty text.
//
// Errors: nothing throws. A reader answers false when the node has no element or no
// computed style to read (the builder then gives the node up). Threads: the thread that
// builds the tree; the readers change only the node, its root (break and layer lists), the
// record and the cache passed in.
#include <QString>
#include <QStringList>
#include <cstddef>
#include <memory>
#include <unordered_map>

#include "common/RenderTreeRecords.h"

namespace zvox {

// What the readers derive from one computed style object alone (its texts, lengths, colours
// and flags), kept for one build: the snapshot shares a few style objects among thousands of
// nodes. Entries are keyed by the style object's address, so a cache must not outlive the
// snapshot it was filled from, nor see that snapshot changed. The readers give the same
// results with or without one. Threads: one cache, one thread.
class StyleCache {
 public:
  StyleCache();
  ~StyleCache();
  StyleCache(const StyleCache&) = delete;
  StyleCache& operator=(const StyleCache&) = delete;

  struct Entry;  // in NodeStyle.cpp
  struct Key {
    const void* style;
    int32_t ppi, browserPpi;
    bool standards;
    const QStringList* installed;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  // The entry of the style under the key, made on first use.
  Entry& entry(const Key& key);

 private:
  std::unordered_map<Key, std::unique_ptr<Entry>, KeyHash> entries_;
};

// Fills bound (cleared by the caller) with the node's padding, border styles, widths and
// colours and, on a "table", its border attributes; other nodes take the border texts of
// their enclosing table node. False when the computed style of an element cannot be read.
// cache: the build's cache, or null to derive every value afresh.
bool ReadNodeBorders(TDPBound& bound, TPRNTrode& node, StyleCache* cache = nullptr);

// Fills the node's style fields; parent is null for a tree's root. False when the node has
// no element or no computed style.
bool ReadNodeStyle(TPRNTrode& node, const TPRNTrode* parent, StyleCache* cache = nullptr);

// The computed-cell kind of a "tdata" text (keywords in any case; any other non-blank text
// is a formula); a blank text answers the kind passed in.
TSumData TDataToSumData(const QString& text, TSumData current);

// The font name of a node: the parent's name for "inherit" or "null", else the first
// installed family of the list, else the generic family's face, else the list's first name,
// else "Times New Roman". installed holds names with a blank inside double quotes.
QString FontNameForFamily(const QString& family, const QString& parentName, const QStringList& installed);
// The installed family or generic face of the list; empty when there is none.
QString PickFontFamily(const QString& family, const QStringList& installed);

// Each of red, green and blue times factor, cut toward zero.
TColor ScaleColor(TColor color, double factor);

}  // namespace zvox
