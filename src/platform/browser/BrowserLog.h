#pragma once
// The layer's trace sink, "zelvo.browser" (off by default; QT_LOGGING_RULES turns it on).
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcBrowser)
