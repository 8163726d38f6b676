/*
 * Finds each fixture's HTML page and JSON snapshot by one name under html/trees, and reads, writes
 * or makes the snapshot. To record, the text from treeFixtureHtml goes through recordSnapshot,
 * which needs the browser, and the result goes to storeSnapshot. Tests that only read call
 * storedSnapshot and start no browser.
 */
#include "support/RecordedSnapshots.h"

#include <QFile>

#include "platform/browser/BrowserPage.h"
#include "support/TestSupport.h"

namespace zvo::test {

namespace {
QString pathOf(const QString& name, const char* suffix) {
  return fixturePath(QStringLiteral("html/trees/") + name + QLatin1String(suffix));
}
}  // namespace

QStringList recordedSnapshotNames() {
  return {QStringLiteral("table-spans"), QStringLiteral("borders"), QStringLiteral("lists"),
          QStringLiteral("listbox"), QStringLiteral("cjk"), QStringLiteral("page-content"),
          QStringLiteral("page-breaks"), QStringLiteral("page-tall"), QStringLiteral("table-pages"),
          QStringLiteral("table-odd"), QStringLiteral("table-norows"), QStringLiteral("table-values"),
          QStringLiteral("table-spaced")};
}

QString treeFixtureHtml(const QString& name) {
  QFile f(pathOf(name, ".html"));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

nlohmann::json storedSnapshot(const QString& name) {
  QFile f(pathOf(name, ".snapshot.json"));
  if (!f.open(QIODevice::ReadOnly)) return nullptr;
  // With exceptions off, malformed JSON gives a discarded value, which is not null, so is_object()
  // is the test that covers both failures.
  return nlohmann::json::parse(f.readAll().toStdString(), nullptr, false);
}

void storeSnapshot(const QString& name, const nlohmann::json& doc) {
  QFile f(pathOf(name, ".snapshot.json"));
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  // An indent of 1 puts each member on its own line, which keeps differences between two
  // recordings readable.
  f.write(QByteArray::fromStdString(doc.dump(1)));
  f.write("\n");
}

nlohmann::json recordSnapshot(const QString& html) {
  auto page = zvo::browser::openPage();
  page->setViewport(QSize(800, 600));
  zvo::browser::LoadRequest r;
  r.html = html;
  r.limitMs = 30000;
  const zvo::browser::LoadOutcome outcome = page->load(r);
  // Throwing here keeps a half-loaded page from being stored as a recording.
  if (!outcome.complete())
    throw zvo::browser::BrowserError(zvo::browser::ErrorKind::Timeout, QStringLiteral("the fixture did not load: ") + outcome.errorText);
  return page->snapshot().doc;
}

}  // namespace zvo::test
