/*
 * Turns a stored snapshot into the main, head and foot trees of a table, and finds nodes in them
 * by id. The constructor does all the building.
 */
#include "support/RecordedTables.h"

#include "html/RenderTreeBuilder.h"
#include "support/RecordedSnapshots.h"

namespace zvo::test {

using namespace zvox;

RecordedTable::RecordedTable(const QString& fixture) : doc(storedSnapshot(fixture)) {
  rec.rIEBrowserVersion = 11;
  rec.ScreenFontNamesArray = screenFontNames();
  TreeSource source;
  source.ZvoWeb = &rec;
  // source keeps the addresses of members of this object, so doc and rec must stay in place while
  // it is used.
  source.snapshot = doc.is_object() ? &doc : nullptr;
  // The is_object test comes first because indexing a null doc would turn it into an object.
  source.blDocType = doc.is_object() && doc["doc"].value("compatMode", std::string()) == "CSS1Compat";
  source.SnapshotElement = [](TPRNTrode&) {};
  web.MainTrode = CreateRootTrode(&canvas, source, QStringLiteral("table"), QStringLiteral("table"),
                                  QStringLiteral("thead"), nullptr);
  if (!web.MainTrode) return;
  // Head and foot are built against the main tree, so it must exist first.
  web.HeadTrode = CreateRootTrode(&canvas, source, QStringLiteral("table"), QStringLiteral("thead"), QString(),
                                  web.MainTrode.get());
  web.FootTrode = CreateRootTrode(&canvas, source, QStringLiteral("table"), QStringLiteral("tfoot"), QString(),
                                  web.MainTrode.get());
  web.blExistData = true;
}

TPRNTrode* findTrodeById(TPRNTrode* node, const QString& id) {
  if (!node) return nullptr;
  // Depth first, parent before children: the first match in document order wins.
  if (node->ndNodeType == 1 && node->ndNodeId == id) return node;
  for (auto& c : node->Childs)
    if (TPRNTrode* hit = findTrodeById(c.get(), id)) return hit;
  return nullptr;
}

}  // namespace zvo::test
