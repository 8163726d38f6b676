// Pages through their whole life: 1,000 pages of 60 text lines each recorded
// into metafiles and kept in a page store, then every page read back and
// replayed onto a 96 ppi page image. Reports pages per second for each half and
// the process's peak memory. Run by hand: page_bench [benchmark options].
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <memory>
#include <optional>

#include "platform/gdi/FontSubstitutes.h"
#include "platform/gdi/PainterCanvas.h"
#include "common/ZvoMetafile.h"
#include "paging/zvoPageListUnit.h"

namespace {

using namespace zvox;
using zvo::gdi::DeviceInfo;
using zvo::gdi::LogFont;

constexpr int kPages = 1000, kLines = 60;
constexpr int kPageWidth = 794, kPageHeight = 1123;  // A4 at 96 ppi
constexpr int32_t kStoreMemoryLimit = 250000;        // the page store's own limit before it spills to a file

double peakRssMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;  // the kernel counts KiB
}

LogFont font(const char* face, int height, int weight) {
  LogFont f;
  f.faceName = QString::fromUtf8(face);
  f.height = height;
  f.weight = weight;
  return f;
}

// The page's text: Han and Latin mixed in a Han face (the usual page), or Latin
// alone in a Latin face. Replay speed is bound by glyph blending, which differs
// a lot between the two faces.
enum Content { kHanMixed = 0, kLatin = 1 };

// A page as a report builder makes it: a heading, then 59 lines of text.
TZvoMetafile recordPage(int page, Content content) {
  TZvoMetafile m = TZvoMetafile::CreateByWidthHeight(kPageWidth, kPageHeight,
                                                     DeviceInfo::screen(QSize(kPageWidth, kPageHeight)));
  zvo::gdi::Canvas& cv = *m.FMetaCanvas();
  cv.setBkMode(zvo::gdi::TRANSPARENT);
  cv.setFont(font("Arial", -16, zvo::gdi::FW_BOLD));
  cv.textOut(60, 40, QStringLiteral("Delivery report, page %1").arg(page));
  const bool han = content == kHanMixed;
  cv.setFont(font(han ? "宋体" : "Arial", -13, zvo::gdi::FW_NORMAL));
  const QString line = han ? QStringLiteral("%1-%2  第%2行 The quick brown fox jumps over the lazy dog 0123456789 打印预览")
                           : QStringLiteral("%1-%2  Line %2: The quick brown fox jumps over the lazy dog 0123456789 ok");
  for (int n = 1; n < kLines; ++n)
    cv.textOut(60, 50 + n * 17, line.arg(page).arg(n, 2, 10, QLatin1Char('0')));
  m.StretchDrawTo(nullptr, {});
  return m;
}

std::unique_ptr<TzvoPageList> recordStore(Content content) {
  auto list = std::make_unique<TzvoPageList>();
  list->SetStream(std::make_unique<TzvoStream>(kStoreMemoryLimit));
  for (int page = 1; page <= kPages; ++page) list->AddPage(recordPage(page, content).Bytes());
  list->Finish();
  return list;
}

const char* label(Content content) { return content == kHanMixed ? "Han and Latin, 宋体" : "Latin, Arial"; }

bool inked(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return true;
  return false;
}

void BM_RecordAndStore(benchmark::State& state) {
  int64_t storeBytes = 0;
  for (auto _ : state) {
    auto list = recordStore(Content(state.range(0)));
    storeBytes = list->Stream()->Size();
    benchmark::DoNotOptimize(list->PageCount());
  }
  state.counters["pages_per_s"] = benchmark::Counter(double(kPages) * state.iterations(), benchmark::Counter::kIsRate);
  state.SetLabel(label(Content(state.range(0))));
  state.counters["bytes_per_page"] = double(storeBytes) / kPages;
  state.counters["peak_rss_MiB"] = peakRssMiB();
}

void BM_Replay(benchmark::State& state) {
  const auto list = recordStore(Content(state.range(0)));
  QImage image(kPageWidth, kPageHeight, QImage::Format_RGB32);
  image.setDotsPerMeterX(3780);  // 96 ppi
  image.setDotsPerMeterY(3780);
  for (auto _ : state) {
    for (int page = 1; page <= kPages; ++page) {
      std::optional<QByteArray> bytes = list->GetPage(page);
      if (!bytes) {
        state.SkipWithError("a stored page is missing");
        return;
      }
      const TZvoMetafile m = TZvoMetafile::FromBytes(std::move(*bytes));
      image.fill(Qt::white);
      zvo::gdi::PainterCanvas canvas(image);
      DrawMetafileInMode(&m, canvas, {0, 0, kPageWidth, kPageHeight}, cstStretch);
    }
  }
  if (!inked(image)) state.SkipWithError("the replayed page is blank");
  state.SetLabel(label(Content(state.range(0))));
  state.counters["pages_per_s"] = benchmark::Counter(double(kPages) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["peak_rss_MiB"] = peakRssMiB();
}

BENCHMARK(BM_RecordAndStore)->Arg(kHanMixed)->Arg(kLatin)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Replay)->Arg(kHanMixed)->Arg(kLatin)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  zvo::gdi::installFontSubstitutes();
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("peak RSS of the run: %.1f MiB\n", peakRssMiB());
  return 0;
}
