/*
 * Runs outside programs to completion and collects their exit code and output. emfThroughSvg
 * chains two such runs through files in a temporary folder, and the second starts only when the
 * first has left a non-empty SVG.
 */
#include "support/Tools.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace zvo::test {

ToolResult runTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  ToolResult r;
  if (!p.waitForStarted(10000)) {
    r.err = QStringLiteral("%1 did not start").arg(program).toUtf8();
    return r;
  }
  // A tool that reads its standard input sees the end at once instead of waiting until the time
  // limit.
  p.closeWriteChannel();
  if (!p.waitForFinished(60000)) {
    p.kill();
    // The killed process must be gone before p is destroyed.
    p.waitForFinished();
    r.err = QStringLiteral("%1 did not finish").arg(program).toUtf8();
    return r;
  }
  // After a crash exitCode() means nothing, so -1 stands in.
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = p.readAllStandardOutput();
  r.err = p.readAllStandardError();
  return r;
}

QImage emfThroughSvg(const QString& emf) {
  QTemporaryDir dir;
  const QString svg = dir.filePath(QStringLiteral("page.svg")), png = dir.filePath(QStringLiteral("page.png"));
  const ToolResult toSvg = runTool(QStringLiteral("emf2svg-conv"), {QStringLiteral("-i"), emf, QStringLiteral("-o"), svg});
  // size() is also 0 for a file that does not exist.
  if (toSvg.exitCode != 0 || QFileInfo(svg).size() == 0) {
    ADD_FAILURE() << "emf2svg-conv: " << toSvg.err.toStdString();
    return {};
  }
  const ToolResult toPng = runTool(QStringLiteral("rsvg-convert"), {svg, QStringLiteral("-o"), png});
  if (toPng.exitCode != 0) {
    ADD_FAILURE() << "rsvg-convert: " << toPng.err.toStdString();
    return {};
  }
  return QImage(png).convertToFormat(QImage::Format_RGB32);
}

}  // namespace zvo::test
