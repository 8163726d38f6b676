#include "NativeSnapshot.h"

#include "platform/browser/BrowserPage.h"
#include "platform/browser/BrowserProcess.h"
#include "platform/browser/ChromiumPage.h"

using nlohmann::json;

namespace zvo::browser {

Snapshot nativeCaptureOnly(ChromiumPage& page) {
  page.evaluate(QStringLiteral("function () { return 1; }"));  // the page has its target
  json names = BrowserPage::snapshotStyleNames();
  names.push_back("direction");
  json raw = BrowserProcess::instance().call("DOMSnapshot.captureSnapshot",
                                             {{"computedStyles", names}, {"includeDOMRects", true}},
                                             page.sessionId(), deadlineIn(limits().snapshotMs));
  Snapshot s;
  s.doc = std::move(raw);
  return s;
}

Snapshot nativeSnapshot(ChromiumPage& page) { return nativeCaptureOnly(page); }

}  // namespace zvo::browser
