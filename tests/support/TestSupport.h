#pragma once
#include <QString>

namespace zvo::test {
// The folder of the test fixtures.
QString fixturePath(const QString& name);
}
