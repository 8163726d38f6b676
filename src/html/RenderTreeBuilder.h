#pragma once
// The render tree builder: walks the browser's snapshot of a laid-out document (the shape is
// in platform/browser/BrowserPage.h) once, synchronously, and makes a render tree: geometry,
// computed style (through the style reader), attributes, text line boxes, form control lines,
// pictures of what the engine cannot draw, the table cell grid, list numbers and page-break
// lists. Body items get one tree; table items three (the table without its thead, the thead,
// the tfoot).
//
// Errors: CreateRootTrode never throws; it answers null (no snapshot or no body), a bare root
// (no root or tree element), or a tree in which a child whose building failed is left out
// (reported through the engine's trace category) while its siblings are built.
// Threads: the user-interface thread; the snapshot must outlive the build only. A build given a
// spendable snapshot leaves it cut down (see TreeSource::spendable).
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "common/RenderTreeRecords.h"

namespace zvo::gdi { class Canvas; }

namespace zvox {

// What the builder reads of the hidden browser form that laid the document out.
struct TreeSource {
  TZvoRec* ZvoWeb = nullptr;                    // the task's control record
  const nlohmann::json* snapshot = nullptr;     // the snapshot document ("doc", "styles", "root")
  bool blDocType = false;                       // standards mode
  bool blFromURL = false;                       // loaded from an address
  uint8_t ftWebCharset = 1;                     // the document's font character set
  // Takes the picture of a picture node (its rectangle is set); none: the node has no picture.
  std::function<void(TPRNTrode&)> SnapshotElement;
  // The snapshot again, writable, when the build may spend it: each node's part is cut down
  // once its nodes are built to what later walks of the document ask (node types, element
  // names and children), except the elements in keep, which stay whole with all below them.
  // Nothing may read the snapshot's other parts afterwards. Null: the snapshot stays as it is.
  nlohmann::json* spendable = nullptr;
  std::vector<const nlohmann::json*> keep;
};

// The elements a table item's head and foot trees are built from (its first table's thead and
// tfoot, as CreateRootTrode finds them), to keep whole while its main tree spends the snapshot.
std::vector<const nlohmann::json*> TableHeadAndFootElements(const nlohmann::json& snapshot);

// Whether building trees of a snapshot with these element names (lower case) may take pictures
// of elements from the live page (through TreeSource::SnapshotElement): picture elements, form
// controls shown as pictures, background images. Errs on the side of yes.
bool NeedsElementPictures(const std::vector<std::string>& elementNames, bool backgroundImages);

// One tree: rootTag "body" or "table", treeTag the element the tree is built for ("body",
// "table", "thead", "tfoot"), cutTag a tag whose subtree is left invisible ("thead" in a
// table's main tree), mainRoot the table's main tree for its head and foot trees.
std::unique_ptr<TPRNTrode> CreateRootTrode(zvo::gdi::Canvas* canvas, const TreeSource& form, const QString& rootTag,
                                           const QString& treeTag, const QString& cutTag, TPRNTrode* mainRoot);

// Builds the node's children recursively; false when the node's own walk failed.
bool BuildChildTrodes(TPRNTrode* node, const TreeSource& form);
// Per-element setup; false: the element is not set up further.
bool SetupTrode(TPRNTrode* node, TPRNTrode* parent, TColor defaultBackground);
// The element's client rectangles, shifted by the node's offsets, into Rects.
void ReadElementClientRects(TPRNTrode* node, const nlohmann::json& element);
// A text node takes its parent's font, alignment, cell and attribute fields.
void CopyTextStyle(TPRNTrode* text, TPRNTrode* parent);

}  // namespace zvox
