#pragma once
// Helpers shared by the page printer tests (defined in zvoPrintrUnitTest.cpp).
#include <QImage>
#include <QStringList>
#include <memory>
#include <set>
#include <vector>

#include "paging/zvoPrintrUnit.h"

namespace zvox {

QByteArray RunTool(const QString& program, const QStringList& args, int* exitCode = nullptr);
std::set<QString> SpooledPdfs();
QStringList NewJobs(const std::set<QString>& before);
void DrawMarker(zvo::gdi::Canvas& canvas, int n, int w, int h);
int MarkerOf(const QImage& image, const QRect& area);
std::unique_ptr<TZVPrinter> Build(int pages, TPrintOption option = {}, std::shared_ptr<PagePrinterDevice> device = {});

}  // namespace zvox
