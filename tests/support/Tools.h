#pragma once
// Real tools that nobody here wrote, run as child processes to check what the code wrote.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

namespace zvo::test {

struct ToolResult {
  int exitCode = -1;  // -1 when the tool did not start, did not finish or crashed
  QByteArray out;
  QByteArray err;
};
// Runs the tool with no input and waits up to a minute for it.
ToolResult runTool(const QString& program, const QStringList& args);

// The EMF file as another reader draws it: libemf2svg's emf2svg-conv to SVG, then
// rsvg-convert to PNG. A tool that fails (or an empty SVG) fails the running test with
// the tool's error and gives a null image.
QImage emfThroughSvg(const QString& emf);

}  // namespace zvo::test
