// Printing, printer setup and saving from the preview form.
#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QComboBox>
#include <QThread>
#include <QToolButton>
#include <algorithm>
#include <exception>

#include "printers/ExtraPrinterUnit.h"
#include "platform/ui/MessageService.h"
#include "common/Messages.h"
#include "paging/PrevStringFormUnit.h"
#include "printers/PrintOptions.h"
#include "printers/PrintStatusUnit.h"
#include "common/SetupFolder.h"
#include "paging/zvoPreviewUnit.h"

namespace zvox {

namespace {

const QString kPrnSetup = QStringLiteral("PRNSETUP");

// Passes everything to the device it wraps and notes the spooler job of each
// document begun, so that a print can tell the job monitor which job is its own.
class JobNotingDevice : public PagePrinterDevice {
 public:
  // Shares ownership, so the wrapped device lives as long as pages that may still print through
  // it. The methods below use it unchecked, so it must not be null.
  explicit JobNotingDevice(std::shared_ptr<PagePrinterDevice> inner) : inner_(std::move(inner)) {}
  bool Installed() override { return inner_->Installed(); }
  QString DriverName() override { return inner_->DriverName(); }
  bool ApplyPrintOption(const TPrintOption& option) override { return inner_->ApplyPrintOption(option); }
  bool SetPaperCode(int32_t code) override { return inner_->SetPaperCode(code); }
  PrinterDeviceCaps DeviceCaps() override { return inner_->DeviceCaps(); }
  zvo::spooler::Capabilities Capabilities() override { return inner_->Capabilities(); }
  int32_t Copies() override { return inner_->Copies(); }
  void SetCopies(int32_t copies) override { inner_->SetCopies(copies); }
  void SetCollate(bool collate) override { inner_->SetCollate(collate); }
  std::unique_ptr<zvo::spooler::Document> BeginDocument(const QString& title) override {
    auto doc = inner_->BeginDocument(title);
    // A document that could not be begun leaves the old number standing, which is why zvoPrint
    // sets it to 0 before printing. If several documents are begun, the last one counts.
    if (doc) lastJobId = doc->jobId();
    return doc;
  }
  std::unique_ptr<zvo::spooler::TextDocument> BeginTextDocument(const QString& title) override {
    auto doc = inner_->BeginTextDocument(title);
    if (doc) lastJobId = doc->jobId();
    return doc;
  }

  int lastJobId = 0;

 private:
  std::shared_ptr<PagePrinterDevice> inner_;
};

// A spooler error ends as a short or empty list, so the setup dialog can still open for that
// printer.
QStringList PaperNamesOf(const QString& printer) {
  QStringList names;
  try {
    for (const auto& p : PrinterObject::instance().spooler().paperSizes(printer)) names << p.name;
  } catch (const std::exception&) {
  }
  return names;
}

QString Quoted(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

}  // namespace

// ---- building for display

void TPrevStringForm::zvpreview(bool blToAsk) {
  // A device set on the form goes before the process's printer.
  std::shared_ptr<PagePrinterDevice> device = PrinterDevice ? PrinterDevice : ProcessPrinterDevice();
  if (!device || !device->Installed()) return;
  if (blToAsk) {
    // The task's options are applied before the dialog, because PrintSetup takes the dialog's
    // starting values from a snapshot of the printer. The pages are built whether or not the
    // dialog is accepted.
    device->ApplyPrintOption(GetPrintOption(ZvoPrev->SData));
    PrintSetup();
  }
  BuildPages(false);
}

// ---- printer setup

TPrevStringForm::SetupResult TPrevStringForm::PrintSetup() {
  SetupResult result;
  if (blPrinting) return result;
  PrinterObject& po = PrinterObject::instance();
  if (po.count() < 1) return result;

  TPrintOption before;
  // Kept to compare with a second snapshot after the dialog. What counts as changed is thus what
  // the printer took, not what was asked of it.
  GetPrinterSnapshot(before);
  zvo::ui::PrinterSetupRequest request;
  request.printers = po.printers();
  request.current = po.index();
  // The printer names are captured by value, so the callback does not depend on the request's own
  // list. An index outside the list gives no papers.
  request.papersOf = [names = request.printers](int printer) {
    return printer >= 0 && printer < names.size() ? PaperNamesOf(names.at(printer)) : QStringList();
  };
  request.paper = before.CurrentFormName;
  request.orientation = before.Orient12 == zvo::spooler::Orientation::Landscape ? 2 : 1;
  const zvo::ui::PrinterSetupAnswer answer = zvo::ui::messages().printerSetupDialog(this, request);
  if (!answer.accepted) return result;

  // The dialog's choices go to the process's printer, as the system's dialog would.
  try {
    if (answer.printer >= 0) po.setIndex(answer.printer);
    if (!answer.paper.isEmpty()) {
      // A name without a positive code leaves the paper as it was.
      const int32_t code = PaperCodeOfName(answer.paper);
      if (code > 0) SetPaperCode(code);
    }
    // The dialog counts orientation as 1 and 2, the printer as 0 and 1, so landscape goes from 2
    // to 1.
    po.setOrientation01(answer.orientation == 2 ? 1 : 0);
  } catch (const std::exception&) {
    // What the printer took is read back below.
  }

  TPrintOption after;
  GetPrinterSnapshot(after);
  // A code 1 (Letter) stays 1: counting it as the user size would lose the paper.
  result.accepted = true;
  // A change of printer alone does not count, just orientation and paper size.
  result.changed = before.Orient12 != after.Orient12 || before.DefPageSize != after.DefPageSize;

  try {
    TprnSetup& sd = ZvoPrev->SData;
    QString noted;
    // The same rule serves printer, paper and orientation. If the task leaves the value open or
    // lets it be changed, the choice is stored and the task's own value is cleared, so the next
    // setup finds it open as well. Otherwise a differing choice merely adds its name to the
    // warning.
    if (sd.intPrintIndex <= 0 || sd.blPrintIndexCanModi) {
      WriteSetups(kPrnSetup, QStringLiteral("PRINTERINDEX"), QString::number(after.PrintIndex));
      sd.tmpSelPrintIndex = after.PrintIndex;
      sd.intPrintIndex = -1;
    } else if (before.PrintIndex != after.PrintIndex) {
      noted += Quoted(LanguageText(u"目标打印机", u"Printer Index", u"目標印表機"));
    }
    // A custom size needs both sides above zero. A width of 2100 with height 0 and no page name
    // counts as no custom paper.
    const bool noCustom =
        (sd.intCustmWidthMM10 <= 0 || sd.intCustmHeightMM10 <= 0) && sd.strCustmPageName.isEmpty();
    if (noCustom || sd.blPrintPageSizeCanModi) {
      WriteSetups(kPrnSetup, QStringLiteral("PAPERSIZE"), QString::number(after.DefPageSize));
      sd.tmpSelPageSize = after.DefPageSize;
      sd.intCustmWidthMM10 = sd.intCustmHeightMM10 = 0;
      sd.strCustmPageName.clear();
    } else if (before.DefPageSize != after.DefPageSize) {
      noted += Quoted(LanguageText(u"纸张大小", u"PageSize", u"紙張大小"));
    }
    // Values 1, 2 and 3 fix the orientation; other values leave it to the user.
    const bool orientFixed = sd.intCustmOrient == 1 || sd.intCustmOrient == 2 || sd.intCustmOrient == 3;
    if (!orientFixed || sd.blPrintOrientCanModi) {
      WriteSetups(kPrnSetup, QStringLiteral("PAPERORIENT"), QString::number(after.Orient12));
      sd.tmpSelCustmOrient01 = after.Orient12 - 1;
      sd.intCustmOrient = 0;
    } else if (before.Orient12 != after.Orient12) {
      noted += Quoted(LanguageText(u"打印方向", u"Print Orient", u"列印方向"));
    }
    // The refused settings are gathered first, so the user gets one warning rather than up to
    // three.
    if (!noted.isEmpty())
      ShowWarning(noted + LanguageText(u"已由程序控制，无法改变！", u"specified by program,no change!", u"已由程式控制，無法改變！"));
  } catch (const std::exception&) {
    // The printer keeps the new settings; the task's option applies again at the next build.
  }
  return result;
}

void TPrevStringForm::ToolButtonSetupClick() {
  if (blPrinting) return;
  const SetupResult r = PrintSetup();
  if (!r.accepted) return;
  if (r.changed) {
    ShowProcessingStatusOn(true);
    // Both counts go back to 0 before the rebuild below, as they belong to pages made for the
    // former paper or orientation.
    TprnSetup& sd = ZvoPrev->SData;
    sd.intMTBufFilesCount = 0;
    sd.intMTBufFilesOKCount = 0;
    ShowProcessingStatusOn(false);
  }
  // The setup dialog has already run, so the pages are built without asking again. The rotate
  // button is set after this because LandScaped is read from the view, which may have no image.
  zvpreview(false);
  myPreview->SetPageNumber(1);
  ToolButtonRotate->setVisible(myPreview->VImage && myPreview->VImage->LandScaped);
  RefreshStatus();
}

// ---- printing

void TPrevStringForm::ToolButtonPrintClick(QObject* sender) {
  if (blPrinting) return;
  // Only a print that went to the spooler closes the window.
  const bool ok = ZvoPrev->SData.blPrewDirectPrint ? zvoPrint(false, QString()) : zvoPrint(true, QString());
  // Without a sender the print did not come from a button, and the window stays open.
  if (!ok || !sender) return;
  // The two print buttons have a check box each, and just the box of the button pressed decides.
  if ((sender == ToolButtonPrint && PopMenuCheck->isChecked()) ||
      (sender == PrintButton && CheckThenClose->isChecked()))
    close();
}

bool TPrevStringForm::zvoPrint(bool blToAsk, const QString& strToEmfFileName) {
  // For callers that want no result back: it is filled locally and dropped.
  TPrintArrayResult result;
  return zvoPrint(blToAsk, strToEmfFileName, result);
}

bool TPrevStringForm::zvoPrint(bool blToAsk, const QString& strToEmfFileName, TPrintArrayResult& PrintArrayResult) {
  std::shared_ptr<PagePrinterDevice> previous = PrinterDevice;
  // The form's own device goes first, then the process's printer. previous keeps the form's value
  // even when it is null, so that exactly this can be put back.
  std::shared_ptr<PagePrinterDevice> device = previous ? previous : ProcessPrinterDevice();
  if (!device || !device->Installed()) return false;
  // The builds below print through a device that notes the print's job. Pages
  // kept from the last build print through the device they were built for.
  const bool reuse = std::exchange(FReuseBuild, false) && !blToAsk && FPrinter && FBuiltThrough &&
                     FPrinter->Status() == mpFinished;
  // The cast relies on FBuiltThrough holding nothing but a JobNotingDevice, as the assignment
  // below sees to. Storing another kind of device there would make it undefined behaviour.
  auto noter = reuse ? std::static_pointer_cast<JobNotingDevice>(FBuiltThrough) : std::make_shared<JobNotingDevice>(device);
  // Cleared before the build, so a build that fails, or one made after the dialog, leaves no
  // device that a later call could take for reuse.
  if (!reuse) FBuiltThrough.reset();
  // Puts the form's device back on each way out, including a throw. It stands outside the try
  // block, so it still applies after the handler has returned.
  struct Restore {
    TPrevStringForm* form;
    std::shared_ptr<PagePrinterDevice> device;
    ~Restore() { form->PrinterDevice = device; }
  } restore{this, previous};
  PrinterDevice = noter;

  try {
    TprnSetup& sd = ZvoPrev->SData;
    PrinterObject& po = PrinterObject::instance();
    // A last page of -1 stands for the end of the document and is resolved once the page count is
    // known.
    int32_t first = 1, last = -1;
    if (!blToAsk) {
      if (!reuse) {
        if (!BuildPages(true)) return false;
        FBuiltThrough = noter;
      }
      const int32_t n = FPrinter->PageCount();
      // The task's limits count only if they lie within the document. For 10 pages, from 3 and to
      // 12 gives first 3, while the 12 is ignored and printing runs to page 10.
      if (sd.intCustmFromPage >= 1 && sd.intCustmFromPage <= n) first = sd.intCustmFromPage;
      if (sd.intCustmToPage >= 1 && sd.intCustmToPage <= n) last = sd.intCustmToPage;
    } else {
      // The dialog needs a page count, so pages are built first if there are none. They are built
      // again below once the user has chosen.
      if (!FPrinter && !BuildPages(true)) return false;
      const int32_t n = FPrinter->PageCount();
      zvo::ui::PrintDialogRequest request;
      request.printers = po.printers();
      request.current = po.index();
      // Set before the request reads the collate setting back, so the dialog opens with the task's
      // choice.
      SetCollate(sd.intNOCollate != 1);
      request.copies = po.copies();
      request.collate = po.settings().collate;
      request.minPage = 1;
      request.maxPage = n;
      request.fromPage = 1;
      request.toPage = n;
      if (sd.intCustmFromPage >= 1 && sd.intCustmFromPage <= n) {
        request.fromPage = sd.intCustmFromPage;
        request.rangeSelected = true;
      }
      if (sd.intCustmToPage >= 1 && sd.intCustmToPage <= n) {
        request.toPage = sd.intCustmToPage;
        request.rangeSelected = true;
      }
      // A start page set alone can pass the end: from 5 with to 3 becomes 5 to 5.
      if (request.toPage < request.fromPage) request.toPage = request.fromPage;
      // Kept to undo the choice on cancel or when the task refuses it.
      const int32_t oldIndex = po.index(), oldCopies = po.copies();
      const zvo::ui::PrintDialogAnswer answer = zvo::ui::messages().printDialog(this, request);
      if (!answer.accepted) {
        po.setIndex(oldIndex);
        SetCollate(sd.intNOCollate != 1);
        return false;
      }
      // The dialog's choices go to the process's printer, as the system's dialog would.
      if (answer.printer >= 0) po.setIndex(answer.printer);
      po.setCopies(answer.copies);
      SetCollate(answer.collate);

      const int32_t chosen = po.index();
      // The task counts printers from 1 and the process from 0, so task value 3 agrees with index
      // 2. Values below 1 leave the choice open. If the task fixes another printer, the old index
      // is restored and the print is given up, unlike PrintSetup, which just warns.
      if (sd.intPrintIndex < 1 || sd.blPrintIndexCanModi) {
        WriteSetups(kPrnSetup, QStringLiteral("PRINTERINDEX"), QString::number(chosen));
        sd.tmpSelPrintIndex = chosen;
        sd.intPrintIndex = -1;
      } else if (sd.intPrintIndex != chosen + 1) {
        ShowWarning(LanguageText(u"目标打印机已由程序控制，无法改变！", u"Printer index is specified by program,no change!",
                        u"目標印表機已由程式控制，無法改變！"));
        po.setIndex(oldIndex);
        return false;
      }
      // The copies are read back from the printer instead of the answer, so what is stored or
      // compared is the number it holds.
      if (sd.intPrintCopies < 1 || sd.blPrintCopiesCanModi) {
        WriteSetups(kPrnSetup, QStringLiteral("PAPECOPIES"), QString::number(po.copies()));
        sd.tmpSelPrintCopies = po.copies();
        sd.intPrintCopies = 0;
      } else if (sd.intPrintCopies != po.copies()) {
        ShowWarning(LanguageText(u"打印份数已由程序控制，无法改变！", u"Print copies is specified by program,no change!",
                        u"列印份數已由程式控制，無法改變！"));
        po.setCopies(oldCopies);
        return false;
      }
      // Stored the other way round: collating is 0, not collating is 1.
      const int32_t noCollate = answer.collate ? 0 : 1;
      WriteSetups(kPrnSetup, QStringLiteral("NOCOLLATE"), QString::number(noCollate));
      sd.tmpSelNOCollate = noCollate;
      sd.intNOCollate = -1;
      if (answer.rangeSelected) {
        first = answer.fromPage;
        last = answer.toPage;
      }
      // The earlier pages were made before the dialog, and the printer may have changed since, so
      // they are built anew.
      if (!BuildPages(true)) return false;
    }

    const int32_t n = FPrinter->PageCount();
    // The order matters: last is settled first, then first is held to it. With 10 pages, 8 to 4
    // prints page 4 alone, and a last of 0 becomes 10.
    if (last < 1 || last > n) last = n;
    if (first < 1) first = 1;
    if (first > last) first = last;
    FPrinter->FirstPage = first;
    FPrinter->LastPage = last;

    // Saving leaves here, so neither the print count nor the noted job changes. The caller gets
    // the pictures themselves if it set blMustReturn, otherwise a file is written.
    if (!strToEmfFileName.isEmpty()) {
      // Saving is not a print.
      if (PrintArrayResult.blMustReturn) {
        FPrinter->getPrintArrayResult(PrintArrayResult);
        return !PrintArrayResult.ArrayMetaFiles.empty();
      }
      return FPrinter->SaveToMetaFile(strToEmfFileName);
    }

    const bool capture = sd.blCatchPrintStatus;
    const QString printerName = po.name();
    if (capture) GetPrinterStatus(printerName);  // starts watching the printer
    // A reused device still holds the number of its former print, which must not pass for this
    // one.
    noter->lastJobId = 0;
    if (!DirectPrint()) return false;
    // Cleared even when the status is not watched, so the key of an earlier print does not linger.
    strPrintedExJobID.clear();
    if (capture) {
      QString key = noter->lastJobId > 0 ? AddSubmittedJob(printerName, noter->lastJobId) : QString();
      // The job may not be known yet, so it is asked for up to ten more times, 100 ms apart. That
      // holds the calling thread for about a second at worst, after which the key stays empty.
      // Without a job number there is no wait.
      for (int waits = 0; key.isEmpty() && noter->lastJobId > 0 && waits < 10; ++waits) {
        QThread::msleep(100);
        key = AddSubmittedJob(printerName, noter->lastJobId);
      }
      strPrintedExJobID = key;
    }
    ++iPrintedTimesInView;
    return true;
  } catch (const std::exception& e) {
    ShowOperationError(11, QString::fromUtf8(e.what()));
    return false;
  }
}

bool TPrevStringForm::DirectPrint() {
  try {
    if (!FPrinter) return false;
    // Printing the second side needs someone to turn the paper and confirm, so it is left out when
    // alerts are quiet.
    const bool twoSided = PopDoubleSideCheck->isChecked() && !blQuietAlerts;
    QString message;
    switch (LanguageGroup()) {
      case 1:
        message = QStringLiteral("to double-side:reload the printed paper for another side,press OK continue...") +
                  QChar(13) + QStringLiteral("(order:[1、3、5...][2、4、6...])");
        break;
      case 2:
        message = QStringLiteral("雙面列印提示:將打好壹面的紙張正確翻頁重裝後,按確定繼續...") + QChar(13) +
                  QStringLiteral("（輸出順序爲[1、3、5...][2、4、6...]）");
        break;
      default:
        message = QStringLiteral("双面打印提示:将打好一面的纸张正确翻页重装后,按确定继续...") + QChar(13) +
                  QStringLiteral("（输出顺序为[1、3、5...][2、4、6...]）");
        break;
    }
    const bool printed = FPrinter->DirectPrintData(twoSided, message);
    // Told apart from the result: the warning about the page limit appears whatever
    // DirectPrintData returned.
    if (FPrinter->JobCut) ShowWarning(PageLimitWarning());
    return printed;
  } catch (const std::exception& e) {
    // Reported here and turned into false, so zvoPrint does not report the same error again under
    // its own code.
    ShowOperationError(21, QString::fromUtf8(e.what()));
    return false;
  }
}

// ---- saving from the menu

void TPrevStringForm::NSaveAsClick() {
  RunWhenBuilt([this] {
    try {
      const TprnSetup& sd = ZvoPrev->SData;
      zvo::ui::SaveFileRequest request;
      request.title = TranslateSaveMessage(QStringLiteral("Save As File"));
      request.filter = QStringLiteral("Imges files (*.emf;*.jpg;*.bmp;*.gif;*.png)|*.emf;*.jpg;*.bmp;*.gif;*.png");
      QString ext = sd.strSaveAsImgFileExeName.trimmed();
      if (ext.isEmpty()) ext = QStringLiteral(".emf");
      // The custom task name goes first, then the trimmed initial name, then a fixed one. With
      // neither name nor extension given, the dialog proposes NewEmfFile.emf.
      QString name = sd.strCustomPrintTaskName;
      if (name.isEmpty()) name = sd.strInitTaskName.trimmed();
      if (name.isEmpty()) name = QStringLiteral("NewEmfFile");
      request.proposedName = name + ext;
      request.defaultExtension = ext;
      QString file = zvo::ui::messages().saveFileName(this, request);
      if (file.isEmpty()) return;
      static const QStringList kImageEnds = {QStringLiteral(".emf"), QStringLiteral(".bmp"), QStringLiteral(".jpg"),
                                             QStringLiteral(".png"), QStringLiteral(".gif")};
      // Compares the last four characters without regard to case: plan.PNG stays, while plan.v2
      // becomes plan.v2.emf and plan.jpeg becomes plan.jpeg.emf.
      if (!kImageEnds.contains(file.right(4).toLower())) file += QStringLiteral(".emf");
      if (FPrinter) FPrinter->SaveToMetaFile(file);
    } catch (const std::exception&) {
      // The save's result is not reported.
    }
  });
}

// ---- facts of the last output

TPrintTaskPageMS PageFactsOf(const TZVPrinter& p) {
  TPrintTaskPageMS ms;
  ms.PageCount = p.PageCount();
  ms.FirstPage = p.FirstPage;
  ms.LastPage = p.LastPage;
  ms.PaperWidthMM10 = p.PaperWidthMM10();
  ms.PaperHeightMM10 = p.PaperHeightMM10();
  ms.TopMM10 = p.TopMM10();
  ms.LeftMM10 = p.LeftMM10();
  ms.DWidthMM10 = p.DWidthMM10();
  ms.DHeightMM10 = p.DHeightMM10();
  return ms;
}

QString FormNameOf(const TPrintOption& o, const TPrintOption& snapshot) {
  // The order is the rule: a custom size with both sides set, then a page name, then a paper code,
  // and last the form the printer has now.
  if (o.DefWidthMM10 >= 1 && o.DefHeightMM10 >= 1) return QStringLiteral("Custom");
  if (!o.CustomPageName.isEmpty()) return o.CustomPageName;
  if (o.DefPageSize != 0) return PaperNameOfCode(o.DefPageSize);
  return snapshot.CurrentFormName;
}

TPrintTaskPageMS TPrevStringForm::getTaskPageMessage() {
  TZVPrinter* p = FPrinter.get();
  if (!p) return {};
  TPrintTaskPageMS ms = PageFactsOf(*p);
  // Set before the printer is asked, because the page facts above hold even if that fails. In that
  // case the print count and the percent index below are left out.
  ms.blgotMS = true;
  try {
    PrinterObject& po = PrinterObject::instance();
    const TPrintOption& o = p->PrintOption;
    TPrintOption snap;
    GetPrinterSnapshot(snap);
    ms.PrintIndex = po.index();
    ms.Copies = std::max(po.copies(), o.Copies);
    // A negative orientation in the option means none was set, so the printer's present one is
    // reported.
    ms.Orient01 = o.Orient01 >= 0 ? o.Orient01 : snap.Orient01;
    ms.PageSize = o.DefPageSize;
    ms.strFormName = FormNameOf(o, snap);
  } catch (const std::exception&) {
    return ms;
  }
  ms.iPrintedOKTimes = iPrintedTimesInView;
  ms.iPerCentIndex = ZvoPrev->getPerCentIndex();
  return ms;
}

}  // namespace zvox
