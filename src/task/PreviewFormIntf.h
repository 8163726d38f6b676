#pragma once
// The one seam that runs up the folder order: what the task needs of the
// preview window of one output. The window lives in paging, which builds on
// the task; the control, which stands above both, hands the task holder a
// PreviewFormMaker when it makes the holder, and the holder makes each output's
// form through it (CreatePreviewForm), lending it the task's items.
// Everything runs on the interface thread.
#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/TypesUnit.h"
#include "printers/PrintOptions.h"
#include "platform/com/Variant.h"

class QWidget;

namespace zvox {

class TModiControl;

class TPreviewFormIntf {
 public:
  virtual ~TPreviewFormIntf() = default;

  // The window itself.
  virtual QWidget* form() = 0;

  // Builds the pages for display; with blToAsk the task's print option is
  // applied to the printer and the printer setup dialog runs first.
  virtual void zvpreview(bool blToAsk) = 0;
  // Prints the pages (after the print dialog with blToAsk), or writes them to
  // the file when one is named; true when that succeeded.
  virtual bool zvoPrint(bool blToAsk, const QString& strToEmfFileName) = 0;
  // The next zvoPrint without the dialog prints or saves the pages of this
  // form's last build for printing, when there is one, instead of building anew.
  virtual void ReuseLastBuild() = 0;
  // One preview action by its lower-case name; false when unknown or failed.
  virtual bool Doact(const QString& ActName, const zvo::com::Variant& ActValue) = 0;
  virtual TPrintTaskPageMS getTaskPageMessage() = 0;

  // Successful prints made from this window, and the job id of the last one.
  virtual int32_t PrintedTimes() const = 0;
  virtual QString PrintedJobID() const = 0;
  // The shown page and the zoom state (TZoomState ordinal).
  virtual int32_t ShownPageNumber() const = 0;
  virtual int32_t ShownZoomState() const = 0;

  // Set by the creator before the window is shown: the two-sided and the
  // close-after-print checks, the background picture and its rectangle
  // (display pixels), the display's pixels per inch.
  virtual void SetOptionChecks(bool doubleSided, bool closeAfterPrint) = 0;
  virtual void SetBackground(const QImage& picture, const QRect& rect) = 0;
  virtual void SetPixelsPerInch(int32_t ppi) = 0;

  // Shows the window as a borderless child filling parent, without its bottom panel.
  virtual void ShowInControl(QWidget* parent) = 0;
  // Shows the window modally; answers the prints made from it. noMinimize:
  // only a system menu and a fixed border; stayOnTop: above all windows.
  virtual int32_t ShowModal(bool noMinimize, bool stayOnTop) = 0;
};

// Makes the output windows of a task. Failures throw (std::exception).
class PreviewFormMaker {
 public:
  virtual ~PreviewFormMaker() = default;
  // A new preview form for the task: its record, paper item and items (borrowed).
  virtual std::unique_ptr<TPreviewFormIntf> makePreviewForm(QWidget* owner, TZvoRec* rec, TModiControl* paper,
                                                            const std::vector<TModiControl*>& items) = 0;
  // Page and printer facts of a page printer made for the option, without
  // building any page (PageCount 0, FirstPage and LastPage 1).
  virtual TPrintTaskPageMS measurePageFacts(const TPrintOption& option) = 0;
};

}  // namespace zvox
