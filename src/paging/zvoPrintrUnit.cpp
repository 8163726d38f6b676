/*
 * Records each page as a metafile, keeps it in the page list and plays it back for the preview,
 * for printing and for picture files. The order is BeginDoc, NewPage for each page, then EndDoc; a
 * page is stored when the next one begins or the document ends, and can be read only after that.
 * Paper measures are held in tenths of a millimetre and in screen pixels, while pages are recorded
 * in device pixels. A page on its side is recorded with width and height swapped and is turned
 * into place when drawn.
 */
#include "paging/zvoPrintrUnit.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMetaObject>
#include <QSaveFile>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/image/Bmp.h"
#include "platform/image/BandedSave.h"
#include "platform/image/ImageSave.h"
#include "common/Messages.h"
#include "platform/emf/MetafilePlayer.h"
#include "platform/gdi/PainterCanvas.h"
#include "paging/PagingTrace.h"

namespace zvox {

namespace gdi = zvo::gdi;

namespace {

// Nearest integer, a half going to the even neighbour.
int32_t Round(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// Only quarter turns swap width and height; a page at 180 degrees keeps its shape.
bool Turned(int32_t angle) { return angle == 90 || angle == 270; }

}  // namespace

// Gives the places where the top left, top right, bottom left and bottom right corners of the page
// land when it is turned anticlockwise by n degrees about the middle of the box. For a box of 200
// x 100 at 0, 0 and n = 90 the first three are (0,100), (0,0) and (200,100): the page's top edge
// runs up the left side.
std::array<QPoint, 4> PageParallelogram(int32_t x, int32_t y, int32_t w, int32_t h, int32_t n) {
  const QPoint TL(x, y), TR(x + w, y), BL(x, y + h), BR(x + w, y + h);
  while (n < 0) n += 360;
  while (n >= 360) n -= 360;
  // The quarter turns fill the box exactly and are answered from its corners, without rounding.
  switch (n) {
    case 0: return {TL, TR, BL, BR};
    case 90: return {BL, TL, BR, TR};
    case 180: return {BR, BL, TR, TL};
    case 270: return {TR, BR, TL, BL};
    default: break;
  }
  // A box without area stays upright; this also keeps zero out of the divisions below.
  if (int64_t(w) * h <= 0) return {TL, TR, BL, BR};
  const double pi = std::acos(-1.0);
  const int32_t cx = x + Round(w / 2.0), cy = y + Round(h / 2.0);
  const double r = std::sqrt(double(w) * w / 4 + double(h) * h / 4);
  // alpha is the angle of the half diagonal from the vertical, beta its angle from the horizontal;
  // adding n turns the diagonals to the two pairs of opposite corners.
  const double alpha = std::atan(double(w) / h), beta = std::atan(double(h) / w);
  const double B = alpha + n * pi / 180, G = beta + n * pi / 180;
  // Each half diagonal is shortened until its ends lie within the box, so the turned page never
  // sticks out. For 100 x 100 at 45 degrees r is 70.7 and B is 90 degrees, so d1 becomes 50 and
  // the top left corner lands at (0,50), the middle of the left side.
  double d1 = r;
  d1 = std::min(d1, std::fabs((w / 2.0) / std::sin(B)));
  d1 = std::min(d1, std::fabs((h / 2.0) / std::cos(B)));
  double d2 = r;
  d2 = std::min(d2, std::fabs((w / 2.0) / std::cos(G)));
  d2 = std::min(d2, std::fabs((h / 2.0) / std::sin(G)));
  const int32_t s1 = Round(d1 * std::sin(B)), c1 = Round(d1 * std::cos(B));
  const int32_t c2 = Round(d2 * std::cos(G)), s2 = Round(d2 * std::sin(G));
  return {QPoint(cx - s1, cy - c1), QPoint(cx + c2, cy - s2), QPoint(cx - c2, cy + s2), QPoint(cx + s1, cy + c1)};
}

// Turns by way of a bitmap, so the result is pixels even on a canvas that records vector drawing.
// The bitmap is h wide and w high, the shape of a page recorded on its side, and the turn maps it
// back onto the w by h box.
void DrawRotated(gdi::Canvas& target, int32_t x, int32_t y, int32_t w, int32_t h, const TZvoMetafile& page,
                 int32_t angle) {
  if (w <= 0 || h <= 0) return;
  QImage bitmap(h, w, QImage::Format_RGB32);
  bitmap.fill(Qt::white);
  {
    // The block ends the canvas before the bitmap is read as a source.
    gdi::PainterCanvas canvas(bitmap);
    zvo::emf::playMetafile(page.Metafile(), canvas, gdi::Rect{0, 0, h, w});
  }
  const auto p = PageParallelogram(x + 1, y + 1, w, h, angle);
  // Three corners are enough: the fourth of a parallelogram follows from them.
  const QPoint corners[3] = {p[0], p[1], p[2]};
  target.plgBlt(corners, bitmap, gdi::Rect{0, 0, h, w});
}

// The ending of the name picks the format. An EMF keeps the recorded drawing; the others are drawn
// on white at the metafile's own size first. Exceptions are traced and come back as false.
bool SavePagesAsImage(const TZvoMetafile& metafile, const QString& fileName) {
  try {
    const QString ending = fileName.right(4).toLower();
    if (ending == QLatin1String(".emf")) {
      metafile.SaveToFile(fileName);
      return QFile::exists(fileName);
    }
    if (metafile.Width() <= 0 || metafile.Height() <= 0) return false;
    QImage bitmap(metafile.Width(), metafile.Height(), QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    {
      gdi::PainterCanvas canvas(bitmap);
      zvo::emf::playMetafile(metafile.Metafile(), canvas, gdi::Rect{0, 0, metafile.Width(), metafile.Height()});
    }
    if (ending == QLatin1String(".jpg") || ending == QLatin1String(".png") || ending == QLatin1String(".gif") ||
        fileName.right(5).toLower() == QLatin1String(".jpeg")) {
      zvo::image::saveImage(bitmap, fileName);
      return true;
    }
    // Any other ending is a bitmap under the name given.
    const QByteArray bytes = zvo::image::encodeBmp(bitmap);
    // QSaveFile replaces the target only at commit, so a failed write leaves an existing file as
    // it was.
    QSaveFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
  } catch (...) {
    zvo::trace::dropped(pagingTrace(), "SavePagesAsImage");
    return false;
  }
}

// ---- the page printer

int32_t TZVPrinter::ScreenPixelsPerInch() { return zvox::ScreenPixelsPerInch(); }

// A null device means the process's shared one. Without an installed printer the option is not
// taken over and the members keep their defaults. The rates come last because reading the geometry
// sets the resolution; they are device pixels per screen pixel, 6.25 for 600 dpi on a 96 dpi
// screen.
TZVPrinter::TZVPrinter(const TPrintOption& fPOption, std::shared_ptr<PagePrinterDevice> device)
    : FDevice(device ? std::move(device) : ProcessPrinterDevice()), FPageList(std::make_unique<TzvoPageList>()) {
  if (FDevice->Installed()) {
    PrintOption = fPOption;
    ReadPaperGeometry();
  }
  const double ppi = ScreenPixelsPerInch();
  rFactScreenRateX = iDevDPI_X / ppi;
  rFactScreentRateY = iDevDPI_Y / ppi;
  if (rFactScreenRateX <= 0) rFactScreenRateX = 1;
  if (rFactScreentRateY <= 0) rFactScreentRateY = 1;
}

// The canvas pointer refers into the metafile, so it is cleared first.
TZVPrinter::~TZVPrinter() {
  FCanvas = nullptr;
  FMetafile.reset();
  FPageList.reset();  // frees the stream and its temporary file
}

// Sets both forms of one length together so that they cannot drift apart; a negative value leaves
// both untouched. An inch has 254 tenths of a millimetre: 2100 at 96 dpi is 793.7, stored as 794
// pixels.
void TZVPrinter::SetMM10(int32_t value, int32_t& mm10, int32_t& pixs) {
  if (value < 0) return;
  mm10 = value;
  pixs = Round(double(value) * ScreenPixelsPerInch() / 254);
}

void TZVPrinter::ReadPaperGeometry() {
  ForgetDeviceFacts();
  FDevice->ApplyPrintOption(PrintOption);
  // A custom size counts only when both sides are given; the product is taken in 64 bits so that
  // it cannot overflow.
  const bool custom = int64_t(PrintOption.DefWidthMM10) * PrintOption.DefHeightMM10 > 0;
  PrinterDeviceCaps caps = FDevice->DeviceCaps();
  PaperMetrics g = custom ? MeasurePaperGeometry(caps, PrintOption.DefWidthMM10, PrintOption.DefHeightMM10)
                            : MeasurePaperGeometry(caps, 0, 0);
  // A zero paper or printable side makes the measurement useless, so another paper code is tried
  // and measured without the custom size. If the device refuses it, the first measurement stands.
  if (int64_t(g.PaperWidthMM10) * g.WidthMM10 == 0 || int64_t(g.PaperHeightMM10) * g.HeightMM10 == 0) {
    if (FDevice->SetPaperCode(9)) {
      ForgetDeviceFacts();
      caps = FDevice->DeviceCaps();
      g = MeasurePaperGeometry(caps, 0, 0);
    }
  }
  // Read after the option is applied: the option may select another printer.
  if (caps.dpiX > 0) iDevDPI_X = caps.dpiX;
  // A resolution the device does not report leaves the former value, as getPrinterHDC scales with
  // it.
  if (caps.dpiY > 0) iDevDPI_Y = caps.dpiY;
  SetPaperWidthMM10(g.PaperWidthMM10);
  SetPaperHeightMM10(g.PaperHeightMM10);
  SetLeftMM10(g.LeftMM10);
  SetTopMM10(g.TopMM10);
  SetDWidthMM10(g.WidthMM10);
  SetDHeightMM10(g.HeightMM10);
}

// Asked of the device once and then kept. Whatever may change the printer or its paper must call
// ForgetDeviceFacts, which also ends the life of the reference returned here.
const PrinterDeviceCaps& TZVPrinter::KeptDeviceCaps() {
  if (!FKeptCaps) FKeptCaps = FDevice->DeviceCaps();
  return *FKeptCaps;
}

const QString& TZVPrinter::KeptDriverName() {
  if (!FKeptDriver) FKeptDriver = FDevice->DriverName();
  return *FKeptDriver;
}

void TZVPrinter::ForgetDeviceFacts() {
  FKeptCaps.reset();
  FKeptDriver.reset();
}

// Size of the printable area in device pixels: 1900 tenths of a millimetre at 600 dpi give 4488.
// It uses the kept device values, not iDevDPI_X, so it follows the printer after the facts are
// forgotten.
int32_t TZVPrinter::getDataWidthDevPixs() { return Round(FWidthMM10 / 254.0 * KeptDeviceCaps().dpiX); }
int32_t TZVPrinter::getDataHeightDevPixs() { return Round(FHeightMM10 / 254.0 * KeptDeviceCaps().dpiY); }

// Describes the device a page is recorded for. A text-only driver, unequal resolutions across and
// down, or text mode record against the screen instead. The raw metafile size is read here, so
// StartPageMetafile must set it first.
gdi::DeviceInfo TZVPrinter::getPrinterHDC() {
  const QSize size(FMetafileRawWidth, FMetafileRawHeight);
  const bool textOnly = KeptDriverName().toLower().contains(QLatin1String("generic / text only"));
  if (textOnly || iDevDPI_X != iDevDPI_Y || blPureTextMode)
    return gdi::DeviceInfo::screen(size, ScreenPixelsPerInch());
  const QSize paper(Round(FPaperWidthMM10 / 254.0 * iDevDPI_X), Round(FPaperHeightMM10 / 254.0 * iDevDPI_Y));
  const QPoint offset(Round(FLeftMM10 / 254.0 * iDevDPI_X), Round(FTopMM10 / 254.0 * iDevDPI_Y));
  return gdi::DeviceInfo::printer(size, iDevDPI_X, iDevDPI_Y, paper, offset);
}

// Opens an empty recording for the current page. The raw sizes stay unswapped, and only the
// metafile takes the turned shape. On failure metafile and canvas are both null, and StorePage
// later puts a blank page in the gap.
void TZVPrinter::StartPageMetafile(int32_t angle) {
  FMetafileRawWidth = getDataWidthDevPixs();
  FMetafileRawHeight = getDataHeightDevPixs();
  int32_t w = FMetafileRawWidth, h = FMetafileRawHeight;
  if (Turned(angle)) std::swap(w, h);
  FCanvas = nullptr;
  FMetafile.reset();
  try {
    FMetafile = std::make_unique<TZvoMetafile>(TZvoMetafile::CreateByWidthHeight(w, h, getPrinterHDC()));
    FCanvas = FMetafile->FMetaCanvas();
  } catch (...) {
    zvo::trace::dropped(pagingTrace(), "TZVPrinter::StartPageMetafile");
    FMetafile.reset();
  }
}

// Drops the drawing only; the page number and FPageOpen stay, so setPageAngle can restart the same
// page.
void TZVPrinter::DiscardPage() {
  FCanvas = nullptr;
  FMetafile.reset();
}

// Moves the open page into the page list. The canvas pointer is cleared first, because the
// metafile it belongs to ends with this method.
void TZVPrinter::StorePage(bool post) {
  FCanvas = nullptr;
  std::unique_ptr<TZvoMetafile> page = std::move(FMetafile);
  FPageOpen = false;
  if (!page) {
    // The page's canvas could not be made: a blank page keeps the numbering.
    page = std::make_unique<TZvoMetafile>(TZvoMetafile::CreateByWidthHeight(1, 1, getPrinterHDC()));
  }
  page->StretchDrawTo(nullptr, gdi::Rect{});
  FPageList->AddPage(page->Bytes());
  if (post && PreviewControl) {
    // Posted: the preview reads pages when messages are processed.
    auto notify = PreviewControl;
    // Callback and count are copied, since by the time the message is handled the printer may have
    // moved on to a later page.
    const int32_t stored = FPageCount;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [notify, stored] { notify(stored); }, Qt::QueuedConnection);
  }
}

// Starts an empty document. A page left open is discarded, not stored, and the fresh stream takes
// the place of the former pages.
void TZVPrinter::BeginDoc() {
  ForgetDeviceFacts();
  DiscardPage();
  FPageOpen = false;
  FPageNumber = 0;
  FPageCount = 0;
  FStatus = mpBusy;
  FPageList->SetStream(std::make_unique<TzvoStream>(250000));
}

// The previous page is stored before the count goes up, so its notification names finished pages
// only: beginning page 2 reports 1. LastPage moves along, so the range ends at the newest page.
void TZVPrinter::NewPage() {
  if (FPageOpen) StorePage(true);
  FPageCount += 1;
  LastPage = FPageCount;
  FPageNumber += 1;
  StartPageMetafile(0);
  FPageOpen = true;
  pageAngleSS.push_back(0);
}

// Does nothing unless a document is being made, so a second call is harmless. The last page is
// stored without a notification of its own, as the one below reports the full count.
void TZVPrinter::EndDoc() {
  if (FStatus != mpBusy) return;
  if (FPageCount > 0 && FPageOpen) StorePage(false);
  FStatus = mpFinished;
  if (PreviewControl) {
    auto notify = PreviewControl;
    const int32_t stored = FPageCount;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [notify, stored] { notify(stored); }, Qt::QueuedConnection);
  }
  // Lets the posted notifications run before the list is finished. Other pending events run as
  // well, so handlers may call into this object here.
  QCoreApplication::processEvents();
  FPageList->Finish();
}

// Builds a new metafile from the stored bytes at each call, owned by the caller. Null means no
// document, a number outside 1 to the page count, or no bytes for the page.
std::unique_ptr<TZvoMetafile> TZVPrinter::GetPage(int32_t Value) {
  if (FStatus != mpBusy && FStatus != mpFinished) return nullptr;
  if (Value < 1 || Value > FPageCount) return nullptr;
  // The open page is counted already but is not yet in the list.
  if (FPageOpen && Value == FPageNumber) return nullptr;
  const auto bytes = FPageList->GetPage(Value);
  if (!bytes) return nullptr;
  return std::make_unique<TZvoMetafile>(TZvoMetafile::FromBytes(*bytes));
}

// Acts on the open page only. Going from 0 to 90 restarts the recording, while 0 to 180 or 90 to
// 270 keeps what was drawn, so the angle belongs before the first drawing on a page.
bool TZVPrinter::setPageAngle(int32_t Value) {
  if (!FPageOpen || FPageNumber < 1 || int32_t(pageAngleSS.size()) < FPageNumber) return false;
  int32_t& stored = pageAngleSS[size_t(FPageNumber - 1)];
  // The page's shape follows the angle; it is restarted (losing what was
  // drawn) only when the shape changes.
  if (Turned(Value) != Turned(stored)) {
    DiscardPage();
    StartPageMetafile(Value);
  }
  stored = Value;
  return true;
}

int32_t TZVPrinter::getPageAngle() const {
  if (!FPageOpen) return 0;
  return getPageAngleByNumber(FPageNumber);
}

// Page n is entry n - 1; a number without an entry counts as upright.
int32_t TZVPrinter::getPageAngleByNumber(int32_t fPageNumber) const {
  if (fPageNumber < 1 || fPageNumber > int32_t(pageAngleSS.size())) return 0;
  return pageAngleSS[size_t(fPageNumber - 1)];
}

// Writes the pages of the range into one picture, stacked from top to bottom in screen pixels. The
// whole range must exist. A picture too high for its format is refused with a warning, other
// failures with false alone.
bool TZVPrinter::SaveToMetaFile(const QString& strFileFullName) {
  try {
    if (FirstPage < 1 || LastPage > FPageCount || LastPage < FirstPage) return false;
    const int64_t width = FPaperWidthPixs;
    // Taken in 64 bits so that a long range reaches the limit check below instead of overflowing.
    const int64_t height = int64_t(LastPage - FirstPage + 1) * FPaperHeightPixs;
    if (width <= 0 || height <= 0) return false;
    const QString ending = strFileFullName.right(4).toLower();
    const bool emf = ending == QLatin1String(".emf");
    namespace img = zvo::image;
    img::ImageFormat format = img::ImageFormat::Bmp;  // any other ending is a bitmap
    if (ending == QLatin1String(".jpg") || strFileFullName.right(5).toLower() == QLatin1String(".jpeg"))
      format = img::ImageFormat::Jpeg;
    else if (ending == QLatin1String(".png")) format = img::ImageFormat::Png;
    else if (ending == QLatin1String(".gif")) format = img::ImageFormat::Gif;
    const int64_t limit = emf ? INT32_MAX : img::maxRowsFor(format, width);
    if (width > limit || height > limit) {
      const char* name = format == img::ImageFormat::Jpeg  ? "JPEG"
                         : format == img::ImageFormat::Png ? "PNG"
                         : format == img::ImageFormat::Gif ? "GIF"
                                                           : "BMP";
      ShowWarning(QStringLiteral("The pages %1 to %2 make a picture %3 pixels high; a %4 file holds at most %5.")
                      .arg(FirstPage)
                      .arg(LastPage)
                      .arg(height)
                      .arg(emf ? QStringLiteral("EMF") : QString::fromLatin1(name))
                      .arg(limit));
      return false;
    }
    // Page p lies in the rows from (p - FirstPage) x the paper's height, its printable area
    // at its place on the paper.
    auto drawPage = [this](gdi::Canvas& canvas, int32_t p) {
      const int32_t y = (p - FirstPage) * FPaperHeightPixs;
      const auto page = GetPage(p);
      // Ends the whole save, so a picture with a silent gap is not reported as a success.
      if (!page) throw std::runtime_error("a page of the range cannot be read");
      const int32_t left = FLeftPixs, top = y + FTopPixs;
      const int32_t angle = getPageAngleByNumber(p);
      if (angle == 0)
        zvo::emf::playMetafile(page->Metafile(), canvas, gdi::Rect{left, top, left + FWidthPixs, top + FHeightPixs});
      else
        DrawRotated(canvas, left, top, FWidthPixs, FHeightPixs, *page, angle);
    };
    if (!emf) {
      // Pictures are written band by band, a page at a time, so memory holds one page
      // whatever the number of pages.
      img::saveImageInBands(strFileFullName, format, int(width), int(height), FPaperHeightPixs,
                            [&](QImage& band, int top) {
                              gdi::PainterCanvas canvas(band);
                              // Shifts the drawing up by the band's first row, so drawPage can use
                              // the rows of the whole picture for every band.
                              canvas.setWorldTransform(QTransform::fromTranslate(0, -top));
                              // Finds the pages that touch the band. With pages 1123 rows high, a
                              // band of 1123 rows from row 1123 gives 1123 / 1123 = 1 and 2245 /
                              // 1123 = 1, so only the second page of the range is drawn.
                              const int32_t first = FirstPage + top / FPaperHeightPixs;
                              const int32_t last = FirstPage + (top + band.height() - 1) / FPaperHeightPixs;
                              for (int32_t p = first; p <= std::min(last, LastPage); ++p) drawPage(canvas, p);
                            });
      return QFile::exists(strFileFullName);
    }
    TZvoMetafile work = TZvoMetafile::CreateByWidthHeight(
        int32_t(width), int32_t(height), gdi::DeviceInfo::screen(QSize(int(width), int(height)), ScreenPixelsPerInch()));
    gdi::Canvas& canvas = *work.FMetaCanvas();
    // An EMF takes all pages in one recording, so upright pages stay vector drawing.
    for (int32_t p = FirstPage; p <= LastPage; ++p) drawPage(canvas, p);
    work.StretchDrawTo(nullptr, gdi::Rect{});
    return SavePagesAsImage(work, strFileFullName);
  } catch (...) {
    zvo::trace::dropped(pagingTrace(), "TZVPrinter::SaveToMetaFile");
    return false;
  }
}

// Copies the page measures and the range into the result. Angles and metafiles grow in step, one
// entry each for a page, so the same index fits both. A page that cannot be read leaves a null
// metafile, which the receiver must expect.
void TZVPrinter::getPrintArrayResult(TPrintArrayResult& result) {
  result.ArrayMetaFiles.clear();
  result.ArrayPageAngles.clear();
  result.lastPrintOption = PrintOption;
  result.PaperWidthPixs = FPaperWidthPixs;
  result.PaperHeightPixs = FPaperHeightPixs;
  result.iLeftPixs = FLeftPixs;
  result.iTopPixs = FTopPixs;
  result.DataWidthPixs = FWidthPixs;
  result.DataHeightPixs = FHeightPixs;
  for (int32_t p = FirstPage; p <= LastPage; ++p) {
    result.ArrayPageAngles.push_back(getPageAngleByNumber(p));
    result.ArrayMetaFiles.push_back(GetPage(p));
  }
}

}  // namespace zvox
