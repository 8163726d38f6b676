#pragma once
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "support/Tools.h"

namespace zvo::test {

// The standard output of a real tool; the test fails when it does not run.
inline QString toolOutput(const QString& program, const QStringList& args) {
  const ToolResult r = runTool(program, args);
  if (r.exitCode != 0) {
    ADD_FAILURE() << program.toStdString() << " failed: " << r.err.toStdString();
    return {};
  }
  return QString::fromUtf8(r.out);
}

}  // namespace zvo::test
