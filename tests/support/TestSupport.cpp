/*
 * Joins a fixture name to the folder compiled in as ZELVO_FIXTURE_DIR.
 */
#include "TestSupport.h"

namespace zvo::test {
QString fixturePath(const QString& name) { return QStringLiteral(ZELVO_FIXTURE_DIR "/") + name; }
}
