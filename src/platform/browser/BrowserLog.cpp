/*
 * Defines the browser layer's log category, which by default lets only critical messages through.
 */
#include "platform/browser/BrowserLog.h"

Q_LOGGING_CATEGORY(lcBrowser, "zelvo.browser", QtCriticalMsg)
