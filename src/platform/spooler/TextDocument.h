#pragma once
// Text-mode output: lines of text. On a printer that takes PDF the text is set in the fonts
// given, line under line, and a new sheet starts when the next line would not fit. On a
// text-only queue the text goes as plain UTF-8 bytes: lines end in CR LF, fonts are the
// device's own, and a form feed starts a new sheet after as many lines as fit at six lines
// per inch of printable height (the usual spacing of such devices).
#include <QColor>
#include <QFont>
#include <QTemporaryFile>
#include <memory>
#include <optional>

#include "platform/spooler/JobSink.h"
#include "platform/spooler/PdfSpoolFile.h"
#include "platform/spooler/SpoolerTypes.h"

namespace zvo::spooler {

class TextDocument {
 public:
  // plainText: the printer is text-only.
  TextDocument(std::unique_ptr<JobSink> sink, const QString& title, const DeviceSettings& settings,
               const PrintableArea& area, const QString& paperName, bool plainText);
  ~TextDocument();  // a document that was not ended is cancelled
  TextDocument(const TextDocument&) = delete;
  TextDocument& operator=(const TextDocument&) = delete;

  int jobId() const { return sink_->id(); }
  bool isPlainText() const { return !pdf_; }
  int linesPerPage() const { return linesPerPage_; }  // plain text only
  int pageCount() const;

  // The font and colour of the text written from now on (not used for plain text).
  void setFont(const QFont& font, const QColor& color = Qt::black);
  // Text that continues the current line.
  void write(const QString& text);
  // Text that ends the current line. On a PDF sheet the line takes `height` device pixels when
  // that is above 0, else the height of the tallest font written on it.
  void writeLine(const QString& text = {}, qreal height = 0);
  // PDF: moves on along the current line by `width` device pixels without writing (a caller
  // that lays text out on a grid of its own). Plain text: nothing.
  void skip(qreal width);
  // The next line starts a new sheet, unless nothing is on the current sheet yet.
  void newSheet();
  int end();  // answers the job id; a document with nothing written is cancelled and refused
  void abort() noexcept;

 private:
  void requireOpen() const;
  void startLine();

  std::unique_ptr<JobSink> sink_;
  std::optional<PdfSpoolFile> pdf_;
  std::unique_ptr<QTemporaryFile> plain_;
  QFont font_;
  QColor color_ = Qt::black;
  bool open_ = true;
  bool written_ = false;
  bool lineStarted_ = false;
  // PDF: position in device pixels from the printable area's top left.
  qreal x_ = 0;
  qreal y_ = 0;
  qreal lineHeight_ = 0;
  bool pageHasLines_ = false;
  bool sheetWanted_ = false;
  // Plain text.
  int linesPerPage_ = 0;
  int linesOnPage_ = 0;
  int plainPages_ = 0;
};

}  // namespace zvo::spooler
