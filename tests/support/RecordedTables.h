#pragma once
// A table item's three render trees built, as content loading builds them, from the browser
// snapshot recorded beside a fixture (see RecordedSnapshots.h): no browser runs.
#include <QImage>
#include <QString>
#include <memory>
#include <nlohmann/json.hpp>

#include "common/RenderTreeRecords.h"
#include "common/TypesUnit.h"
#include "platform/gdi/PainterCanvas.h"

namespace zvo::test {

struct RecordedTable {
  nlohmann::json doc;
  zvox::TZvoRec rec{nullptr};
  QImage measure{1, 1, QImage::Format_RGB32};
  zvo::gdi::PainterCanvas canvas{measure};
  zvox::TWEBFormData web;

  // Builds the trees of the fixture's first table; web.MainTrode stays null when it cannot.
  explicit RecordedTable(const QString& fixture);
  zvox::TPRNTrode* main() const { return web.MainTrode.get(); }
  zvox::TPRNTrode* head() const { return web.HeadTrode.get(); }
  zvox::TPRNTrode* foot() const { return web.FootTrode.get(); }
};

// The first element node below (or at) node with that id; null when none.
zvox::TPRNTrode* findTrodeById(zvox::TPRNTrode* node, const QString& id);

}  // namespace zvo::test
