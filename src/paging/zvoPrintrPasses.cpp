// Printing the stored pages: one-sided and manual two-sided passes, copies and
// collation, and text mode.
#include <algorithm>
#include <cmath>

#include "platform/ui/MessageService.h"
#include "common/Messages.h"
#include "platform/emf/MetafilePlayer.h"
#include "platform/gdi/PainterCanvas.h"
#include "paging/zvoPrintrUnit.h"
#include "paging/PagingTrace.h"

namespace zvox {

namespace gdi = zvo::gdi;
namespace sp = zvo::spooler;

namespace {

// The copies asked for: the larger of the printer's count and the option's.
int32_t WantedCopies(PagePrinterDevice& device, const TPrintOption& option) {
  return std::max({device.Copies(), option.Copies, 1});
}

// Most copies the printer takes in one job: the device's own maximum when it
// makes copies itself, else as many repeats as the print dialog offers.
int32_t CopyLimit(const sp::Capabilities& caps) {
  constexpr int32_t kMostRepeatedCopies = 9999;
  return caps.maxCopies > 1 ? caps.maxCopies : kMostRepeatedCopies;
}

// Restores the printer's copy count when a pass ends, however it ends.
class CopiesGuard {
 public:
  explicit CopiesGuard(PagePrinterDevice& device) : device_(device), saved_(device.Copies()) {}
  ~CopiesGuard() {
    try {
      device_.SetCopies(saved_);
    } catch (...) {
      zvo::trace::dropped(pagingTrace(), "CopiesGuard::~CopiesGuard");
    }
  }

 private:
  PagePrinterDevice& device_;
  int32_t saved_;
};

}  // namespace

void TZVPrinter::ReportSpoolerFailure() {
  try {
    throw;
  } catch (const sp::SpoolerError& e) {
    ShowOperationError(21, e.message());
  } catch (...) {
  }
}

bool TZVPrinter::PageWanted(int32_t page, int32_t kind) const {
  if (kind == 1) return page % 2 == 1;
  if (kind == 2) return page % 2 == 0;
  return true;
}

void TZVPrinter::PrintOnePage(QPainter& painter, int32_t page) {
  const auto meta = GetPage(page);
  if (!meta) throw std::runtime_error("page not stored");
  const int32_t dw = getDataWidthDevPixs(), dh = getDataHeightDevPixs();
  const int32_t angle = getPageAngleByNumber(page);
  // The page plays straight onto the job's painter: text stays text and
  // shapes stay vector drawing in the job.
  const QPaintDevice* device = painter.device();
  const int dpiX = device ? device->logicalDpiX() : iDevDPI_X, dpiY = device ? device->logicalDpiY() : iDevDPI_Y;
  gdi::PainterCanvas canvas(painter, gdi::DeviceInfo::printer(QSize(dw, dh), dpiX, dpiY, QSize(dw, dh), QPoint()));
  if (angle == 0) {
    const bool ownSize = std::abs(meta->Width() - dw) < 5;
    const gdi::Rect target = ownSize ? gdi::Rect{0, 0, meta->Width(), meta->Height()} : gdi::Rect{0, 0, dw, dh};
    zvo::emf::playMetafile(meta->Metafile(), canvas, target);
  } else {
    DrawRotated(canvas, 0, 0, dw, dh, *meta, angle);
  }
}

int32_t TZVPrinter::HeldCopies(int32_t wanted, const sp::Capabilities& caps, int32_t pagesPerCopy) {
  int32_t n = std::min(std::max(wanted, 1), CopyLimit(caps));
  // The page limit counts every sheet of the job, copies included.
  if (pagesPerCopy > 0 && int64_t(n) * pagesPerCopy > MaxJobPages) {
    n = std::max<int32_t>(1, MaxJobPages / pagesPerCopy);
    JobCut = true;
  }
  return n;
}

bool TZVPrinter::PagesPass(int32_t kind, bool forceSingle) {
  ForgetDeviceFacts();
  try {
    const sp::Capabilities caps = FDevice->Capabilities();
    std::vector<int32_t> range;  // the page numbers the pass prints once
    for (int32_t p = FirstPage; p <= LastPage; ++p)
      if (PageWanted(p, kind)) range.push_back(p);
    std::vector<int32_t> order;  // page numbers in output order
    std::unique_ptr<sp::Document> doc;
    std::optional<CopiesGuard> restore;
    const bool driverMode = !forceSingle && caps.duplex && caps.maxCopies > 1 && caps.collate;
    if (driverMode) {
      // The device makes the copies; the printer keeps the count.
      if (PrintOption.intNOCollate != 1) FDevice->SetCollate(true);
      if (FDevice->Copies() < PrintOption.Copies) FDevice->SetCopies(PrintOption.Copies);
      if (FDevice->Copies() < 1) FDevice->SetCopies(1);
      FDevice->SetCopies(HeldCopies(FDevice->Copies(), caps, int32_t(range.size())));
      order = range;
    } else {
      const int32_t n =
          forceSingle ? 1 : HeldCopies(WantedCopies(*FDevice, PrintOption), caps, int32_t(range.size()));
      restore.emplace(*FDevice);
      FDevice->SetCopies(1);
      if (PrintOption.intNOCollate == 1) {
        for (const int32_t p : range) order.insert(order.end(), size_t(n), p);
      } else {
        for (int32_t c = 0; c < n; ++c) order.insert(order.end(), range.begin(), range.end());
      }
    }
    if (order.empty()) return false;  // a job without pages is never begun
    doc = FDevice->BeginDocument(PrintTitle);
    for (const int32_t p : order) doc->addPage([&](QPainter& painter, const QRect&) { PrintOnePage(painter, p); });
    doc->end();
    return true;
  } catch (...) {
    // The document's destructor withdraws a job left open.
    ReportSpoolerFailure();
    zvo::trace::dropped(pagingTrace(), "TZVPrinter::PagesPass");
    return false;
  }
}

bool TZVPrinter::PrintPagesPass(int32_t kind) {
  JobCut = false;
  return PagesPass(kind, false);
}

bool TZVPrinter::PrintTextMode(int32_t kind) {
  JobCut = false;
  return TextPass(kind, false);
}

bool TZVPrinter::DirectPrintData(bool blDoubPlex, const QString& strMessage) {
  JobCut = false;
  const auto pass = [&](int32_t kind, bool single) {
    return blPureTextMode ? TextPass(kind, single) : PagesPass(kind, single);
  };
  if (!blDoubPlex) return pass(0, false);
  // Manual two-sided printing: every copy is its own round of odd pages, the
  // pause to turn the sheets over, and even pages, so every sheet carries the
  // right pair.
  int32_t rounds = 1;
  std::optional<CopiesGuard> restore;
  try {
    int32_t sheets = 0;  // pages of one round
    const int32_t pages = blPureTextMode ? int32_t(TextDataPages.size()) : FPageCount;
    for (int32_t p = FirstPage; p <= LastPage && p <= pages; ++p) ++sheets;
    rounds = HeldCopies(WantedCopies(*FDevice, PrintOption), FDevice->Capabilities(), sheets);
    restore.emplace(*FDevice);
  } catch (...) {
    zvo::trace::dropped(pagingTrace(), "TZVPrinter::DirectPrintData");
  }
  bool all = true;
  for (int32_t c = 0; c < rounds; ++c) {
    all = pass(1, true) && all;
    // Shown whatever the first pass gave: the person must know to turn the sheets.
    zvo::ui::messages().show(zvo::ui::MessageKind::Information, ApplicationTitle(), strMessage);
    all = pass(2, true) && all;
  }
  return all;
}

}  // namespace zvox
