#pragma once
// The native way of taking the snapshot, kept for the comparison in SnapshotBench: the
// browser's DOMSnapshot.captureSnapshot with the snapshot's computed styles, turned into
// BrowserPage::snapshot()'s shape, and a script in our world filling what the native snapshot
// lacks.
#include "platform/browser/BrowserTypes.h"

namespace zvo::browser {
class ChromiumPage;
Snapshot nativeSnapshot(ChromiumPage& page);
// Only the native call, for the figures.
Snapshot nativeCaptureOnly(ChromiumPage& page);
}  // namespace zvo::browser
