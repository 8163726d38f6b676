#include "platform/spooler/Spooler.h"

#include <algorithm>

#include "platform/spooler/CupsSpooler.h"
#include "platform/spooler/LocalSpooler.h"
#include "platform/spooler/PaperTable.h"

namespace zvo::spooler {

Spooler::Spooler(FormRegistry forms) : forms_(std::move(forms)) {}

Spooler::~Spooler() = default;

void Spooler::sortPrinters(std::vector<PrinterInfo>& printers) {
  std::sort(printers.begin(), printers.end(), [](const PrinterInfo& a, const PrinterInfo& b) {
    const int c = a.name.compare(b.name, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a.name < b.name;
  });
}

std::optional<PrinterInfo> Spooler::printer(const QString& name) { return findPrinter(name); }

std::optional<PrinterInfo> Spooler::findPrinter(const QString& name) {
  for (PrinterInfo& p : printers())
    if (p.name == name) return std::move(p);
  return std::nullopt;
}

QStringList Spooler::printerNames() {
  QStringList names;
  for (const PrinterInfo& p : printers()) names << p.name;
  return names;
}

PrinterInfo Spooler::requirePrinter(const QString& name) {
  if (auto p = printer(name)) return *p;
  throw SpoolerError(ErrorCode::NotFound, QStringLiteral("printer \"%1\" does not exist").arg(name));
}

std::vector<PaperSize> Spooler::paperSizes(const QString& printer) {
  std::vector<PaperSize> papers = printerPaperSizes(printer);
  for (const PaperForm& f : forms_.forms(printer))
    papers.push_back({f.code, f.name, customMediaName(f.widthMM10, f.lengthMM10), f.widthMM10, f.lengthMM10});
  return papers;
}

DeviceSettings Spooler::normalized(const QString& printer, const DeviceSettings& wanted) {
  auto refuse = [](const QString& what) { throw SpoolerError(ErrorCode::BadRequest, what); };
  DeviceSettings s = wanted;
  if (s.orientation != Orientation::Portrait && s.orientation != Orientation::Landscape)
    refuse(QStringLiteral("orientation %1 is neither portrait (1) nor landscape (2)").arg(s.orientation));
  if (s.copies < 1) refuse(QStringLiteral("%1 copies cannot be printed").arg(s.copies));
  if (s.duplex < Duplex::Simplex || s.duplex > Duplex::ShortEdge)
    refuse(QStringLiteral("duplex mode %1 is unknown").arg(s.duplex));
  if (s.color != ColorMode::Monochrome && s.color != ColorMode::Color)
    refuse(QStringLiteral("colour mode %1 is unknown").arg(s.color));

  if (s.paperCode == UserPaperCode) {
    if (s.paperWidthMM10 <= 0 || s.paperLengthMM10 <= 0)
      refuse(QStringLiteral("a user paper size needs a width and a length"));
    s.formName.clear();
  } else {
    const std::vector<PaperSize> papers = paperSizes(printer);
    const auto it = std::find_if(papers.begin(), papers.end(), [&](const PaperSize& p) { return p.code == s.paperCode; });
    if (it == papers.end())
      throw SpoolerError(ErrorCode::BadRequest,
                         QStringLiteral("printer \"%1\" has no paper of code %2").arg(printer).arg(s.paperCode));
    s.paperWidthMM10 = it->widthMM10;
    s.paperLengthMM10 = it->lengthMM10;
    s.formName = it->name;
  }

  const Capabilities caps = capabilities(printer);
  s.copies = std::min(s.copies, std::max(1, caps.maxCopies));
  if (!caps.duplex) s.duplex = Duplex::Simplex;
  s.printQuality = resolution(printer).x;
  return s;
}

PrintableArea Spooler::printableArea(const QString& printer, const DeviceSettings& wanted) {
  const DeviceSettings s = normalized(printer, wanted);
  const int w = s.paperWidthMM10;
  const int l = s.paperLengthMM10;
  const bool custom = s.paperCode >= UserPaperCode;
  const PaperSize paper{custom ? UserPaperCode : s.paperCode, s.formName,
                        custom ? customMediaName(w, l) : QString(), w, l};
  Margins m = deviceMargins(printer, paper);
  if (s.paperCode > UserPaperCode) {
    for (const PaperForm& f : forms_.forms(printer)) {
      if (f.code != s.paperCode) continue;
      m.left = std::max(m.left, f.imageLeft);
      m.top = std::max(m.top, f.imageTop);
      m.right = std::max(m.right, f.widthMM10 - f.imageRight);
      m.bottom = std::max(m.bottom, f.lengthMM10 - f.imageBottom);
    }
  }
  // A device that claims margins wider than the paper prints nothing of it; let it have it all.
  if (m.left + m.right >= w || m.top + m.bottom >= l) m = Margins{};

  PrintableArea a;
  if (s.orientation == Orientation::Landscape) {
    // The landscape page is the portrait one turned a quarter counterclockwise: its top was the
    // portrait's right edge.
    a.paperWidthMM10 = l;
    a.paperLengthMM10 = w;
    m = Margins{m.top, m.right, m.bottom, m.left};
  } else {
    a.paperWidthMM10 = w;
    a.paperLengthMM10 = l;
  }
  a.leftMM10 = m.left;
  a.topMM10 = m.top;
  a.widthMM10 = a.paperWidthMM10 - m.left - m.right;
  a.heightMM10 = a.paperLengthMM10 - m.top - m.bottom;
  return a;
}

void Spooler::setDefaultPaper(const QString& printer, int paperCode) {
  const std::vector<PaperSize> papers = paperSizes(printer);
  const auto it = std::find_if(papers.begin(), papers.end(), [&](const PaperSize& p) { return p.code == paperCode; });
  if (it == papers.end())
    throw SpoolerError(ErrorCode::BadRequest,
                       QStringLiteral("printer \"%1\" has no paper of code %2").arg(printer).arg(paperCode));
  writeDefaultPaper(printer, *it);
}

DeviceSettings Spooler::deviceSettings(const QString& printer) {
  {
    std::lock_guard lock(mutex_);
    if (const auto it = settings_.find(printer); it != settings_.end()) return it->second;
  }
  DeviceSettings s = defaultDeviceSettings(printer);
  try {
    s = normalized(printer, s);
  } catch (const SpoolerError&) {
    // Defaults the printer cannot take itself (a removed paper form): start from its first paper.
    const std::vector<PaperSize> papers = paperSizes(printer);
    if (papers.empty()) throw;
    s.paperCode = papers.front().code;
    s = normalized(printer, s);
  }
  std::lock_guard lock(mutex_);
  return settings_.emplace(printer, s).first->second;
}

DeviceSettings Spooler::setDeviceSettings(const QString& printer, const DeviceSettings& settings) {
  const DeviceSettings s = normalized(printer, settings);
  std::lock_guard lock(mutex_);
  settings_[printer] = s;
  return s;
}

namespace {
QString paperNameOf(const DeviceSettings& s) { return s.formName.isEmpty() ? QStringLiteral("Custom") : s.formName; }
}  // namespace

std::unique_ptr<Document> Spooler::beginDocument(const QString& printer, const QString& title,
                                                 const DeviceSettings& settings) {
  const DeviceSettings s = normalized(printer, settings);
  const PrintableArea area = printableArea(printer, s);
  return std::make_unique<Document>(createJob(printer, title, &s), title, s, area, paperNameOf(s));
}

std::unique_ptr<RawDocument> Spooler::beginRawDocument(const QString& printer, const QString& title) {
  requirePrinter(printer);
  return std::make_unique<RawDocument>(createJob(printer, title, nullptr));
}

std::unique_ptr<TextDocument> Spooler::beginTextDocument(const QString& printer, const QString& title,
                                                         const DeviceSettings& settings) {
  const bool plain = requirePrinter(printer).textOnly;
  const DeviceSettings s = normalized(printer, settings);
  const PrintableArea area = printableArea(printer, s);
  return std::make_unique<TextDocument>(createJob(printer, title, &s), title, s, area, paperNameOf(s), plain);
}

Backend chooseBackend() {
  const QString forced = qEnvironmentVariable("ZELVO_SPOOLER").trimmed().toLower();
  if (forced == QLatin1String("cups")) return Backend::Cups;
  if (forced == QLatin1String("local")) return Backend::Local;
  return cupsServerAnswers() ? Backend::Cups : Backend::Local;
}

std::unique_ptr<Spooler> openSpooler(Backend backend) {
  if (backend == Backend::Cups) return std::make_unique<CupsSpooler>();
  return std::make_unique<LocalSpooler>();
}

Spooler& processSpooler() {
  static const std::unique_ptr<Spooler> spooler = openSpooler(chooseBackend());
  return *spooler;
}

}  // namespace zvo::spooler
