#pragma once
// Snapshots of the HTML fixtures as the browser lays them out, recorded beside each fixture
// (tests/fixtures/html/trees/NAME.html -> NAME.snapshot.json), so tree tests run without a
// browser. ZELVO_RECORD_SNAPSHOTS=1 makes the recording test write them afresh.
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

namespace zvo::test {

// The fixtures with recorded snapshots.
QStringList recordedSnapshotNames();
// The fixture's HTML text.
QString treeFixtureHtml(const QString& name);
// The stored snapshot document; null when it cannot be read.
nlohmann::json storedSnapshot(const QString& name);
void storeSnapshot(const QString& name, const nlohmann::json& doc);
// Loads the HTML into a fresh browser page 800 x 600 and answers its snapshot document
// (throws zvo::browser::BrowserError when the browser fails).
nlohmann::json recordSnapshot(const QString& html);

}  // namespace zvo::test
