#pragma once
// The page printer of one page build: it looks like a printer to the page
// builder, records every page as an enhanced metafile at the printer's
// resolution into the page store, and afterwards prints the stored pages (with
// copies, collation and manual two-sided passes), prints text-mode pages,
// writes the range as one image file or hands the pages back.
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPoint>
#include <QSize>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "printers/PrintOptions.h"
#include "common/ZvoMetafile.h"
#include "paging/zvoPageListUnit.h"
#include "paging/zvoPrintrDevice.h"

namespace zvox {

enum TZVPrinterStatus { mpReady, mpBusy, mpFinished };

// Text-mode records, filled by the text-mode page builder.
struct TtxtFontdata {
  bool blIsFont = false;
  int32_t textFontStyle = 0;  // TFontStyles bits: 1 bold, 2 italic, 4 underline, 8 strike-out
  int32_t textFontCharset = 1;
  int32_t textFontSize = 9;  // points
  QString textFontName;
  TColor textFontColor = 0xFFFFFF;
};

struct TPrntPt {
  TtxtFontdata txtFontdata;
  QString strText;
  int32_t iNextNullRows = 0;  // > 0: that many blank lines instead of text
  int32_t iCellFontHeight = 0;
};

struct TTextPageRec {
  std::vector<TPrntPt> txtList;
};

// Pages handed back instead of printed.
struct TPrintArrayResult {
  std::vector<std::unique_ptr<TZvoMetafile>> ArrayMetaFiles;
  TArrayInteger ArrayPageAngles;
  int32_t PaperWidthPixs = 0, PaperHeightPixs = 0, iLeftPixs = 0, iTopPixs = 0;
  int32_t DataWidthPixs = 0, DataHeightPixs = 0;
  bool blMustReturn = false;
  TPrintOption lastPrintOption;
};

// Target points of a w x h source's upper-left, upper-right, lower-left and
// lower-right corners when it is drawn turned by n degrees into the box.
std::array<QPoint, 4> PageParallelogram(int32_t x, int32_t y, int32_t w, int32_t h, int32_t n);
// The turned page drawn into the box (x, y, w, h) of the target.
void DrawRotated(zvo::gdi::Canvas& target, int32_t x, int32_t y, int32_t w, int32_t h, const TZvoMetafile& page,
                 int32_t angle);

// Writes the picture as an image file: ".emf" the metafile itself, ".jpg" or ".jpeg",
// ".png", ".gif", any other ending a Windows bitmap; true when the file was written.
bool SavePagesAsImage(const TZvoMetafile& metafile, const QString& fileName);

class TZVPrinter {
 public:
  // device: where printing goes; null means the process's printer.
  explicit TZVPrinter(const TPrintOption& fPOption, std::shared_ptr<PagePrinterDevice> device = nullptr);
  ~TZVPrinter();
  TZVPrinter(const TZVPrinter&) = delete;
  TZVPrinter& operator=(const TZVPrinter&) = delete;

  // ---- document protocol
  void BeginDoc();
  void NewPage();
  void EndDoc();
  // A new metafile of a stored page, owned by the caller; null otherwise.
  std::unique_ptr<TZvoMetafile> GetPage(int32_t Value);

  bool setPageAngle(int32_t Value);
  int32_t getPageAngle() const;
  int32_t getPageAngleByNumber(int32_t fPageNumber) const;

  int32_t getDataWidthDevPixs();
  int32_t getDataHeightDevPixs();
  zvo::gdi::DeviceInfo getPrinterHDC();

  // ---- output of the range FirstPage .. LastPage
  // Returns whether every pass that ran was begun and ended.
  bool DirectPrintData(bool blDoubPlex, const QString& strMessage);
  // kind: 0 all pages, 1 odd page numbers, 2 even page numbers.
  bool PrintPagesPass(int32_t kind);
  bool PrintTextMode(int32_t kind);
  bool SaveToMetaFile(const QString& strFileFullName);
  void getPrintArrayResult(TPrintArrayResult& result);

  // ---- text fonts of text mode
  void SetDefaultPrinterTextFont();
  void ApplyTextFontToPrinter(const TtxtFontdata& data);
  static TtxtFontdata TextFontDataOf(const QFont* font, TColor color);
  static QFont& ApplyTextFontData(const TtxtFontdata& data, QFont& font, TColor& color);
  static bool SameTextFontData(const TtxtFontdata& a, const TtxtFontdata& b);
  // The cell of the text-mode grid in device pixels: the "a" of the default text font at
  // the device's resolution, two pixels taller. Text output on a page printer steps by it.
  QSize TextCell() const;

  // ---- properties
  zvo::gdi::Canvas* Canvas() const { return FCanvas; }
  // Told the number of stored pages when a page is stored and at EndDoc.
  std::function<void(int32_t storedPages)> PreviewControl;
  // Title of print jobs.
  QString PrintTitle = QStringLiteral("Zelvo");

  int32_t DWidthMM10() const { return FWidthMM10; }
  int32_t DHeightMM10() const { return FHeightMM10; }
  int32_t LeftMM10() const { return FLeftMM10; }
  int32_t TopMM10() const { return FTopMM10; }
  int32_t PaperWidthMM10() const { return FPaperWidthMM10; }
  int32_t PaperHeightMM10() const { return FPaperHeightMM10; }
  void SetDWidthMM10(int32_t v) { SetMM10(v, FWidthMM10, FWidthPixs); }
  void SetDHeightMM10(int32_t v) { SetMM10(v, FHeightMM10, FHeightPixs); }
  void SetLeftMM10(int32_t v) { SetMM10(v, FLeftMM10, FLeftPixs); }
  void SetTopMM10(int32_t v) { SetMM10(v, FTopMM10, FTopPixs); }
  void SetPaperWidthMM10(int32_t v) { SetMM10(v, FPaperWidthMM10, FPaperWidthPixs); }
  void SetPaperHeightMM10(int32_t v) { SetMM10(v, FPaperHeightMM10, FPaperHeightPixs); }
  int32_t DataWidthScrPixs() const { return FWidthPixs; }
  int32_t DataHeightScrPixs() const { return FHeightPixs; }
  int32_t LeftPixs() const { return FLeftPixs; }
  int32_t TopPixs() const { return FTopPixs; }
  int32_t PaperWidthPixs() const { return FPaperWidthPixs; }
  int32_t PaperHeightPixs() const { return FPaperHeightPixs; }

  int32_t FirstPage = 1;
  int32_t LastPage = 1;
  int32_t PageCount() const { return FPageCount; }
  int32_t PageNumber() const { return FPageNumber; }
  TZVPrinterStatus Status() const { return FStatus; }
  TzvoPageList* PageList() const { return FPageList.get(); }
  TPrintOption PrintOption;

  int32_t iDevDPI_X = 600, iDevDPI_Y = 600;
  long double rFactScreenRateX = 1, rFactScreentRateY = 1;
  std::vector<TTextPageRec> TextDataPages;
  bool blPureTextMode = false;

  // Most pages one job may hold, every copy counted.
  static constexpr int32_t MaxJobPages = 2000;
  // The page limit held the copies of the last print.
  bool JobCut = false;

  PagePrinterDevice& Device() { return *FDevice; }
  static int32_t ScreenPixelsPerInch();

 private:
  void SetMM10(int32_t value, int32_t& mm10, int32_t& pixs);
  void ReadPaperGeometry();
  void StartPageMetafile(int32_t angle);
  void StorePage(bool post);
  void DiscardPage();
  bool PageWanted(int32_t page, int32_t kind) const;
  // forceSingle: one copy in loop mode (each round of manual two-sided
  // printing).
  bool PagesPass(int32_t kind, bool forceSingle);
  // The copies a job makes of pagesPerCopy pages: at most what the printer
  // takes, and no more than the page limit holds (then JobCut is set).
  int32_t HeldCopies(int32_t wanted, const zvo::spooler::Capabilities& caps, int32_t pagesPerCopy);
  bool TextPass(int32_t kind, bool forceSingle);
  // Inside a catch: a spooler's refusal (no spool file, a printer without
  // output, a job it cannot take) is told to the person; other failures are not.
  static void ReportSpoolerFailure();
  void PrintOnePage(QPainter& painter, int32_t page);
  void WriteTextPage(const TTextPageRec& page);

  std::shared_ptr<PagePrinterDevice> FDevice;
  // The device's values and driver, asked once per build or pass (every page needs them
  // several times, and each question goes to the spooler): forgotten whenever the
  // settings are applied again and when a document or a pass begins.
  std::optional<PrinterDeviceCaps> FKeptCaps;
  std::optional<QString> FKeptDriver;
  const PrinterDeviceCaps& KeptDeviceCaps();
  const QString& KeptDriverName();
  void ForgetDeviceFacts();
  std::unique_ptr<TzvoPageList> FPageList;
  std::unique_ptr<TZvoMetafile> FMetafile;
  zvo::gdi::Canvas* FCanvas = nullptr;
  int32_t FPageCount = 0;
  int32_t FPageNumber = 0;
  TZVPrinterStatus FStatus = mpReady;
  int32_t FLeftMM10 = 0, FTopMM10 = 0, FWidthMM10 = 0, FHeightMM10 = 0;
  int32_t FLeftPixs = 0, FTopPixs = 0, FWidthPixs = 0, FHeightPixs = 0;
  int32_t FPaperWidthMM10 = 0, FPaperHeightMM10 = 0, FPaperWidthPixs = 0, FPaperHeightPixs = 0;
  std::vector<int32_t> pageAngleSS;
  int32_t FMetafileRawWidth = 0, FMetafileRawHeight = 0;
  bool FPageOpen = false;
  // The text output while a text-mode pass runs, and its current font.
  zvo::spooler::TextDocument* FTextOut = nullptr;
  QFont FTextFont;
  QColor FTextColor = Qt::black;
};

}  // namespace zvox
