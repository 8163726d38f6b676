/*
 * Turns lines of text into one print job, either painted on PDF pages or written as bytes to a
 * temporary file. Output goes through startLine, which settles page breaks before the first thing
 * on a line; writeLine then closes the line and moves down. The sink gets no data until end
 * submits the finished file. After end or abort, further writing throws.
 */
#include "platform/spooler/TextDocument.h"

#include <QDir>
#include <QFontMetricsF>
#include <cmath>

#include "platform/spooler/SettingsFolder.h"

namespace zvo::spooler {

TextDocument::TextDocument(std::unique_ptr<JobSink> sink, const QString& title, const DeviceSettings& settings,
                           const PrintableArea& area, const QString& paperName, bool plainText)
    : sink_(std::move(sink)) {
  if (plainText) {
    const QString folder = temporaryFolder();
    plain_ = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/zelvo-spool-XXXXXX.txt"));
    if (!plain_->open())
      throw SpoolerError(ErrorCode::Internal,
                         QStringLiteral("cannot make a spool file in %1: %2").arg(folder, plain_->errorString()));
    // Tenths of a millimetre over 254 are inches: a height of 2970 is 11.69 inches, which gives 70
    // whole lines. The minimum of 1 keeps a very low area from putting a form feed before the
    // first line.
    linesPerPage_ = std::max(1, static_cast<int>(std::floor(area.heightMM10 / 254.0 * 6.0)));
  } else {
    pdf_.emplace(title, area, settings.orientation == Orientation::Landscape, paperName, settings.printQuality);
  }
}

TextDocument::~TextDocument() {
  if (open_) abort();
}

void TextDocument::requireOpen() const {
  if (!open_) throw SpoolerError(ErrorCode::NotPossible, QStringLiteral("the document has ended"));
}

int TextDocument::pageCount() const { return pdf_ ? pdf_->pageCount() : plainPages_; }

void TextDocument::setFont(const QFont& font, const QColor& color) {
  font_ = font;
  color_ = color;
}

// Does its work once per line, until writeLine clears lineStarted_. A page is begun only when a
// line needs it, so a newSheet after the last line leaves no blank page.
void TextDocument::startLine() {
  if (lineStarted_) return;
  if (pdf_) {
    const qreal h = QFontMetricsF(font_, pdf_->device()).height();
    if (pdf_->pageCount() == 0) {
      // pageHasLines_ lets a line taller than the whole area stay on a fresh page instead of
      // breaking again. The height tested is that of the font set when the line starts; a larger
      // font later in the line does not move it.
      pdf_->newPage();
    } else if (pageHasLines_ && (sheetWanted_ || y_ + h > pdf_->printableRect().height())) {
      pdf_->newPage();
      y_ = 0;
      pageHasLines_ = false;
    }
  } else {
    if (plainPages_ == 0) plainPages_ = 1;
    if (linesOnPage_ == linesPerPage_ || (sheetWanted_ && linesOnPage_ > 0)) {
      if (plain_->write("\f") != 1)
        throw SpoolerError(ErrorCode::Internal, QStringLiteral("cannot write the spool file"));
      linesOnPage_ = 0;
      ++plainPages_;
    }
  }
  sheetWanted_ = false;
  lineStarted_ = true;
  written_ = true;
}

void TextDocument::write(const QString& text) {
  requireOpen();
  if (text.isEmpty()) return;
  startLine();
  if (pdf_) {
    QPainter& painter = pdf_->painter();
    painter.setFont(font_);
    painter.setPen(color_);
    const QFontMetricsF metrics(font_, pdf_->device());
    // y_ is the top of the line while drawText takes the baseline, hence the ascent.
    painter.drawText(QPointF(x_, y_ + metrics.ascent()), text);
    x_ += metrics.horizontalAdvance(text);
    lineHeight_ = std::max(lineHeight_, metrics.height());
  } else {
    const QByteArray bytes = text.toUtf8();
    if (plain_->write(bytes) != bytes.size())
      throw SpoolerError(ErrorCode::Internal, QStringLiteral("cannot write the spool file"));
  }
}

void TextDocument::skip(qreal width) {
  requireOpen();
  if (!pdf_ || width <= 0) return;
  startLine();
  x_ += width;
}

void TextDocument::newSheet() {
  requireOpen();
  if (lineStarted_) writeLine();
  sheetWanted_ = true;
}

void TextDocument::writeLine(const QString& text, qreal height) {
  write(text);
  // write returns early on empty text, so the line is started here: a blank line takes its place,
  // may break the page and counts as written.
  startLine();
  if (pdf_) {
    if (height > 0) y_ += height;
    else y_ += lineHeight_ > 0 ? lineHeight_ : QFontMetricsF(font_, pdf_->device()).height();
    x_ = 0;
    lineHeight_ = 0;
    pageHasLines_ = true;
  } else {
    if (plain_->write("\r\n") != 2) throw SpoolerError(ErrorCode::Internal, QStringLiteral("cannot write the spool file"));
    ++linesOnPage_;
  }
  lineStarted_ = false;
}

int TextDocument::end() {
  requireOpen();
  if (!written_) {
    abort();
    throw SpoolerError(ErrorCode::BadRequest, QStringLiteral("a text document without text is not printed"));
  }
  try {
    if (pdf_) {
      sink_->submit(pdf_->finish(), DataFormat::Pdf, pdf_->pageCount());
    } else {
      if (!plain_->flush() || !plain_->seek(0))
        throw SpoolerError(ErrorCode::Internal, QStringLiteral("cannot write the spool file"));
      sink_->submit(*plain_, DataFormat::Raw, plainPages_);
    }
  } catch (...) {
    // This clears open_, so the destructor does not cancel the job a second time.
    abort();
    throw;
  }
  open_ = false;
  return sink_->id();
}

void TextDocument::abort() noexcept {
  if (!open_) return;
  open_ = false;
  sink_->cancel();
}

}  // namespace zvo::spooler
