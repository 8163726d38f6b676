// The output bridge: hands a prepared task to a preview, a print or a file.

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QScopeGuard>
#include <algorithm>
#include <limits>
#include <stdexcept>

#include "common/FileGrant.h"
#include "common/HttpHeader.h"
#include "platform/ui/MessageService.h"
#include "common/Messages.h"
#include "common/NotAvailable.h"
#include "common/RenderTreeRecords.h"
#include "common/WaitMessageUnit.h"
#include "common/WaitingUnit.h"
#include "printers/ExtraPrinterUnit.h"
#include "html/WorkbookExport.h"
#include "task/PSetupFormUnit.h"
#include "platform/gdi/PainterCanvas.h"
#include "task/TaskTrace.h"

namespace zvox {

namespace {

// The export's progress on the control's wait window: the saving text, the written entries.
class WaitWindowProgress : public WorkbookProgress {
 public:
  // The window is borrowed and may be null. Each override tests it first, so an export without a
  // wait window runs the same way, just without showing progress.
  explicit WaitWindowProgress(TWaitMessageForm* wait) : wait_(wait) {}

 protected:
  void doBegin() override {
    if (wait_) wait_->ShowByID(QString(), 0, 3, 0, 0);
  }
  void doGrow(int64_t entries) override {
    if (!wait_) return;
    // The sum is made in 64 bits and capped before it is narrowed. A maximum of 2147483000 grown
    // by 1000 entries becomes 2147483647 instead of wrapping to a negative number.
    const int64_t max = static_cast<int64_t>(wait_->ProgressMax()) + entries;
    wait_->SetProgressMax(static_cast<int>(std::min<int64_t>(max, std::numeric_limits<int>::max())));
  }
  // A window the user closed stays closed.
  void doStep() override {
    if (wait_ && wait_->Visible()) wait_->StepIt();
  }
  void doEnd() override {
    if (wait_ && wait_->Visible()) wait_->NormalClose();
  }

 private:
  TWaitMessageForm* wait_;
};

// A live copy of a shape, barcode or image item on the control's surface.
class LiveItem : public QWidget {
 public:
  // The widget paints from a borrowed item, so the item has to outlive it. Mouse events pass
  // through to whatever lies beneath the widget.
  LiveItem(QWidget* parent, TModiControl* item) : QWidget(parent), item_(item) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  // The item is asked for a shape, then a barcode, then a picture, and the first one found is
  // painted. An image item whose picture is still null paints nothing.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (ShapeData* shape = item_->ShapeControl()) {
      zvo::gdi::PainterCanvas canvas(painter, zvo::gdi::DeviceInfo::screen(size()));
      shape->Shape.Paint(canvas, width(), height());
    } else if (const TQBCode* code = item_->BarCodeControl()) {
      zvo::gdi::PainterCanvas canvas(painter, zvo::gdi::DeviceInfo::screen(size()));
      code->Paint(canvas);
    } else if (ImageData* image = item_->ImageControl(); image && !image->Picture.isNull()) {
      // Stretch wins over Proportional. For a 200x100 picture in a 100x100 widget, Stretch fills
      // 100x100, Proportional draws 100x50 at the top left, and with neither the picture keeps its
      // size and its right half is cut off.
      if (image->Stretch)
        painter.drawImage(rect(), image->Picture);
      else if (image->Proportional)
        painter.drawImage(QRect(QPoint(0, 0), image->Picture.size().scaled(size(), Qt::KeepAspectRatio)),
                          image->Picture);
      else
        painter.drawImage(QPoint(0, 0), image->Picture);
    }
  }

 private:
  TModiControl* item_;
};

// The extension after the last point of the file name (not of a folder), lower case.
QString Extension(const QString& fileName) { return QFileInfo(fileName).suffix().toLower(); }

// The comparison is case-sensitive, so the extension must already be lower case, as Extension
// returns it. An empty extension gives false.
bool KeepsItsExtension(const QString& ext) {
  static const QStringList kImages{"emf", "bmp", "jpg", "jpeg", "png", "gif"};
  return kImages.contains(ext);
}

}  // namespace

// Inside NowQuickReport this exception is caught and shown as an operation error, so a task
// without a maker outputs nothing and returns 0.
PreviewFormMaker& TPSetupForm::outputs() const {
  if (!outputs_) throw std::logic_error("no preview form maker was given to the task");
  return *outputs_;
}

// The form receives plain pointers in task order; ownership stays with ItemControls. Options,
// background and resolution are set here, before the caller prints or shows the form.
std::unique_ptr<TPreviewFormIntf> TPSetupForm::CreatePreviewForm(QWidget* owner) {
  std::vector<TModiControl*> items;
  items.reserve(ItemControls.size());
  for (const auto& item : ItemControls) items.push_back(item.get());
  std::unique_ptr<TPreviewFormIntf> form = outputs().makePreviewForm(owner, ZvoMain, PaperControl.get(), items);
  form->form()->setWindowIcon(GetHostIcon());
  form->SetOptionChecks(ZvoMain->SData.blDoubleSidedPrint, ZvoMain->SData.blAutoClosePreWindow);
  form->SetBackground(BackImagePicture, QRect(iBackImgLeft, iBackImgTop, iBackImgWidth, iBackImgHeight));
  form->SetPixelsPerInch(ZvoMain->iPixelsPerInch);
  return form;
}

// Runs one output and returns how many were made: 1 or 0 for a print or a file, the dialog's own
// result for a preview, and 0 when there is no printer. strToEmfFileName reaches the form only on
// the two print modes; a preview ignores it.
int32_t TPSetupForm::NowQuickReport(TPRNOutMode outPrintMode, const QString& strToEmfFileName) {
  // Positions are read unscrolled.
  if (PaperControl)
    if (auto* box = dynamic_cast<PaperArea*>(PaperControl->DataObject())) box->HorzScrollPosition = box->VertScrollPosition = 0;
  // This stands before the busy guard and blOuting, so leaving here has no output state to undo.
  if (AlertWhenNonePrinter()) return 0;
  SetupFormBusy busy(this);
  blOuting = true;
  int32_t result = 0;
  try {
    std::unique_ptr<TPreviewFormIntf> form;
    // A kept task printed or saved again, unchanged, on the same printer: its
    // last build's pages serve (a page range output call by call costs its pages).
    const bool kept = outPrintMode == cpuDirectPrt && ZvoMain->SData.blNoClearAfterPrint;
    // An empty stamp means "do not reuse". It needs its own test because two empty stamps would
    // compare equal. PagesStamp walks the items, so it runs last, once a kept form is known to
    // exist.
    if (kept && FKeptOutput && !FKeptStamp.isEmpty() && FKeptStamp == PagesStamp()) {
      // The move leaves FKeptOutput empty. The form is put back below only after a successful
      // print, so a failed reuse drops it and the next output builds its pages anew.
      form = std::move(FKeptOutput);
      form->ReuseLastBuild();
    } else {
      // Any output that cannot reuse the kept form, a preview included, destroys it before the new
      // form is made, so the two never exist together.
      FKeptOutput.reset();
      form = CreatePreviewForm(this);
    }
    if (outPrintMode == cpuDirectPrt || outPrintMode == cpuAskPrt) {
      result = form->zvoPrint(outPrintMode == cpuAskPrt, strToEmfFileName) ? 1 : 0;
    } else {
      form->zvpreview(outPrintMode == cpuAskPrW);
      const TShowOption& o = ZvoMain->ShowModeOption;
      const TPRNToolMode tools = ZvoMain->SData.plToolMode;
      // The preview stays on top only if it cannot be minimized and, besides that, either both its
      // setup and print buttons are hidden or the tool mode is one of these two.
      const bool onTop = o.blPreviewNoMinimize && ((o.blHideSetupButtonInPreview && o.blHidePrintButtonInPreview) ||
                                                   tools == ctlDown || tools == ctlNoUpDown);
      // ModalPreview only borrows the form. The guard clears it when ShowModal returns or throws,
      // so it does not point to a form that is already destroyed.
      ModalPreview = form.get();
      const auto shown = qScopeGuard([this] { ModalPreview = nullptr; });
      result = form->ShowModal(o.blPreviewNoMinimize, onTop);
    }
    // The job id and page message are read while form still holds the object; the move below
    // empties it.
    strPrintedLastExJobID = form->PrintedJobID();
    PrintTaskPageMS = form->getTaskPageMessage();
    iPrintedTimesInSetup += result;
    if (kept && result > 0) {
      // The stamp is taken again after the print, so it describes the printer settings as the
      // output left them. If it comes back empty, the form is stored but not reused.
      FKeptStamp = PagesStamp();
      FKeptOutput = std::move(form);
    }
  } catch (const std::exception& e) {
    // The result keeps the value it had when the failure came, which is 0 if nothing had been
    // output yet.
    ShowOperationError(0, QString::fromUtf8(e.what()));
  }
  blOuting = false;
  return result;
}

// Describes what the built pages depend on as one text, so that comparing two strings tells
// whether they still serve. An empty text means the pages must be built again.
QString TPSetupForm::PagesStamp() {
  // Items edited in the open setup window change no generation.
  if (isVisible()) return QString();
  // Content loaded from outside the task may change between two outputs.
  for (const auto& item : ItemControls) {
    const TPRNClassType k = item->ObjectType();
    // One item of these kinds is enough to rule out reuse for the whole task.
    if (k == cdtHtml || k == cdtHtmText || k == cdtUrl || k == cdtTable || k == cdtTBUrl) return QString();
  }
  PrinterObject& po = PrinterObject::instance();
  const zvo::spooler::DeviceSettings s = po.settings();
  // The bars keep neighbouring values apart: 1 and 12 give "1|12", 11 and 2 give "11|2", where
  // plain joining would give "112" for both.
  return QStringLiteral("%1|%2|%3|%4|%5x%6|%7|%8|%9|%10|%11|%12|%13|%14")
      .arg(ZvoMain->intTaskGeneration)
      .arg(po.name())
      .arg(po.index())
      .arg(s.paperCode)
      .arg(s.paperWidthMM10)
      .arg(s.paperLengthMM10)
      .arg(s.formName)
      .arg(s.orientation)
      .arg(s.copies)
      .arg(s.collate)
      .arg(s.duplex)
      .arg(s.source)
      .arg(s.printQuality)
      .arg(po.copies()) + QStringLiteral("|%1").arg(s.color);
}

// True tells the caller to stop. Saving an image file also passes through here, by way of
// NowQuickReport, so it needs an installed printer too; the table export does not.
bool TPSetupForm::AlertWhenNonePrinter() {
  if (InstalledPrinterCount() > 0) return false;
  ShowWarning(LanguageText(u"请在操作系统安装打印机(且开启系统打印服务)！", u"please install printer in windows system!",
                           u"請在操作系統安裝印表機！"));
  return true;
}

// A name containing ".xls" exports a table, and the image extensions go through NowQuickReport as
// a direct print into a file. With blReturnSaveFileName a finished attempt returns the final name,
// or an empty string on failure; a call that stops earlier returns false in either setting.
Variant TPSetupForm::SaveToFile(const QString& strFileName) {
  Variant result(false);
  TprnSetup& s = ZvoMain->SData;
  QString name = strFileName;
  try {
    if (name.isEmpty()) {
      if (!s.blExcelFilePrompt) {
        ShowWarning(TranslateSaveMessage(QStringLiteral("Please specify file name!")));
        return result;
      }
      name = QStringLiteral("File01");
    }
    if (HasControlCharacters(name)) {
      ShowWarning(QLatin1Char('"') + VisibleName(name) + QStringLiteral("\":") +
                  LanguageText(u"文件名无效！", u"File name invalid!", u"文件名無效！"));
      return result;
    }
    const QString ext = Extension(name);
    // The test looks for the text inside the name, so "report.xlsx" takes this path as well.
    if (name.toLower().contains(QLatin1String(".xls"))) {
      TModiControl* table = ExcelTableItem();
      if (!table) {
        ShowWarning(TranslateSaveMessage(QStringLiteral("The table item no found!")));
        return result;
      }
      // Trees from an earlier load are freed before repHtmControl runs; SaveTableToExcel then
      // reads its cells from WEBFormData.
      if (table->WEBFormData.blExistData) table->FreeDataTrodes();
      repHtmControl(table);
      // SaveTableToExcel may change name, by adding an extension or taking the dialog's choice,
      // and the next line returns the changed name.
      const bool saved = SaveTableToExcel(table, name);
      return s.blReturnSaveFileName ? Variant(saved ? name : QString()) : Variant(saved);
    }
    // wmf is let through although it is not in the kept list, so the later step appends to it:
    // "plan.wmf" is written as "plan.wmf.emf".
    if (!KeepsItsExtension(ext) && ext != QLatin1String("wmf")) {
      ShowWarning(QLatin1Char('"') + name + QStringLiteral("\":") +
                  TranslateSaveMessage(QStringLiteral("File extend name invalid!")));
      return result;
    }
    if (s.blExcelFilePrompt) {
      zvo::ui::SaveFileRequest request;
      request.title = TranslateSaveMessage(QStringLiteral("Save As File"));
      request.filter = QStringLiteral("Imges files (*.emf;*.jpg;*.bmp;*.gif;*.png)|*.emf;*.jpg;*.bmp;*.gif;*.png");
      request.proposedName = name;
      name = zvo::ui::messages().saveFileName(nullptr, request);
      if (name.isEmpty()) return result;
    }
    // Checked again because the dialog may have returned another name, possibly without an
    // extension: "plan" becomes "plan.emf".
    if (!KeepsItsExtension(Extension(name))) name += QStringLiteral(".emf");
    // What is written is exactly the path the consent names.
    const QString target = GrantKey(name);
    if (target.isEmpty()) return result;
    if (!s.blExcelFilePrompt) {
      // A script must not write a file the user did not agree to.
      TNormalForm consent(nullptr);
      consent.ZvoWait = ZvoMain;
      if (!consent.FileReadWriteInLaw(target)) return result;
    }
    SetPrintItems(false, cdsNone);
    const bool saved = NowQuickReport(cpuDirectPrt, target) > 0;
    result = s.blReturnSaveFileName ? Variant(saved ? name : QString()) : Variant(saved);
  } catch (const NotAvailable&) {
    // This handler must stand before the catch-all, which would otherwise swallow the exception.
    throw;  // reported by the member
  } catch (...) {
    // Other failures leave the result as it was.
    zvo::trace::dropped(taskTrace(), "TPSetupForm::SaveToFile");
  }
  return result;
}

// Takes the item at the configured index, or the last item when the index is out of range; if that
// is no table, the last table of the task. With text, table, image and index 2, the image is
// rejected and the table at 1 is returned. Null means the task has no table.
TModiControl* TPSetupForm::ExcelTableItem() const {
  if (ItemControls.empty()) return nullptr;
  auto isTable = [](const TModiControl* m) { return m->ObjectType() == cdtTable || m->ObjectType() == cdtTBUrl; };
  const int32_t index = ZvoMain->SData.intExcelTableIndex;
  TModiControl* picked = index >= 0 && index < static_cast<int32_t>(ItemControls.size()) ? ItemControls[index].get()
                                                                                         : ItemControls.back().get();
  if (isTable(picked)) return picked;
  for (auto it = ItemControls.rbegin(); it != ItemControls.rend(); ++it)
    if (isTable(it->get())) return it->get();
  return nullptr;
}

// name is both input and output: on success it holds the name after the dialog and the added
// extension. When the dialog is shown, the separate consent question is skipped.
bool TPSetupForm::SaveTableToExcel(TModiControl* table, QString& name) {
  TprnSetup& s = ZvoMain->SData;
  const TWEBFormData& data = table->WEBFormData;
  // Without a main tree the export ends silently; a tree without cells gets a warning.
  if (!data.MainTrode) return false;
  if (data.MainTrode->TBCells.empty()) {
    ShowWarning(TranslateSaveMessage(QStringLiteral("No Table Data Found!")));
    return false;
  }
  if (!name.toLower().contains(QLatin1String(".xls"))) name += QStringLiteral(".xls");
  if (s.blExcelFilePrompt) {
    zvo::ui::SaveFileRequest request;
    request.title = TranslateSaveMessage(QStringLiteral("Save As File"));
    request.filter = QStringLiteral("Excel files (*.xls)|*.xls");
    request.proposedName = name;
    const QString chosen = zvo::ui::messages().saveFileName(nullptr, request);
    if (chosen.isEmpty()) return false;
    name = chosen;
    if (!name.toLower().contains(QLatin1String(".xls"))) name += QStringLiteral(".xls");
  }
  // What is written is exactly the path the consent names.
  const QString target = GrantKey(name);
  if (target.isEmpty()) return false;
  if (!s.blExcelFilePrompt) {
    // A script must not write a file the user did not agree to.
    TNormalForm consent(nullptr);
    consent.ZvoWait = ZvoMain;
    if (!consent.FileReadWriteInLaw(target)) return false;
  }
  try {
    WaitWindowProgress progress(ZvoMain->WtMessage);
    return ExportTableToExcel(target, data.HeadTrode.get(), data.MainTrode.get(), data.FootTrode.get(),
                              s.intExcelPageMode, table->Height(), s, ZvoMain->iPixelsPerInch, &progress) ==
           WorkbookExportResult::Written;
  } catch (const std::exception& e) {
    zvo::trace::dropped(taskTrace(), "TPSetupForm::SaveTableToExcel");
  }
  // Reached only after an exception. A result other than Written returns false above without this
  // message.
  ShowWarning(TranslateSaveMessage(QStringLiteral("File(Excel file) Create Error!")));
  return false;
}

// Rebuilds the live copies on fForm from the current items. It can be called repeatedly, since it
// first removes what the previous call created.
void TPSetupForm::ShowControls(QWidget* fForm) {
  // The widgets first: they paint the items. Deleting a child changes the list, so walk a copy.
  const QObjectList children = fForm->children();
  for (QObject* child : children)
    if (auto* live = dynamic_cast<LiveItem*>(child)) delete live;
  // Chart widgets are not LiveItem, so the loop above leaves them. They go here, when each copy
  // destroys its ChartData and with it the chart.
  ShownModiControls.clear();
  for (const auto& source : ItemControls) {
    const TModiControl& m = *source;
    QRect r(m.Left(), m.Top(), m.Width(), m.Height());
    // An item whose current width or height is 0 falls back to its script bounds: 0 by 50 gives an
    // area of 0.
    if (r.width() * r.height() <= 0) r = QRect(m.iDefLeft(), m.iDefTop(), m.iDefWidth(), m.iDefHeight());
    const TPRNClassType kind = m.ObjectType();
    if (kind != cdtShape && kind != cdtImage && kind != cdtBarCode && kind != cdtChart) continue;
    auto copy = std::make_unique<TModiControl>(ZvoMain);
    copy->SetObjectType(kind);
    copy->SetBounds(r.left(), r.top(), r.width(), r.height());
    // These fields count tenths of a pixel, so a left edge of 120 is stored as 1200.
    copy->Seti10Left(10 * r.left());
    copy->Seti10Top(10 * r.top());
    copy->Seti10Width(10 * r.width());
    copy->Seti10Height(10 * r.height());
    // This setter and the next two also set the current value, so the copy starts from the
    // script's page type and orientation even if the source has since moved away from them.
    copy->SetptDefPageType(m.ptDefPageType());
    copy->SethnDefHorzOrnt(m.hnDefHorzOrnt());
    copy->SethnDefVertOrnt(m.hnDefVertOrnt());
    copy->SethnDefImgMode(m.hnDefImgMode());
    copy->SetintDefAngle(m.intDefAngle());
    copy->SetDefTextFontSize(m.GetDefTextFontSize());
    copy->SetstrDefFontName(m.strDefFontName());
    copy->SetfcDefFontColor(m.fcDefFontColor());
    copy->SetfsDefFontStyle(m.fsDefFontStyle());
    copy->SetalDefAlignment(m.alDefAlignment());
    copy->SetintDefPenWidth(m.intDefPenWidth());
    copy->SetpsDefPenStyle(m.psDefPenStyle());
    copy->blPreviewOnly = m.blPreviewOnly;
    copy->blRepeat = m.blRepeat;
    copy->SetstrContent(m.strContent());
    copy->SetstDefShapeType(m.stDefShapeType());
    copy->blDefBarTextShow = m.blDefBarTextShow;
    copy->blBarCheckSum = m.blBarCheckSum;
    copy->blDefLowPrecision = m.blDefLowPrecision;
    copy->intAngleOfPageInside = m.intAngleOfPageInside;
    copy->blTextNeatRow = m.blTextNeatRow;
    // The setters above carry the script state. What the source's data control holds at present is
    // copied separately, here and for barcodes and pictures below.
    if (ShapeData* from = m.ShapeControl())
      if (ShapeData* to = copy->ShapeControl()) to->Shape = from->Shape;
    if (const TQBCode* from = m.BarCodeControl())
      if (TQBCode* to = copy->BarCodeControl()) {
        to->SetCodeType(from->CodeType());
        to->SetValue(from->Value());
        to->SetBarTextSize(from->BarTextSize());
        to->SetBkColor(from->BkColor());
        to->SetQRVersion(from->QRVersion());
      }
    if (ImageData* from = m.ImageControl())
      if (ImageData* to = copy->ImageControl()) {
        to->Proportional = from->Proportional;
        to->Stretch = from->Stretch;
        // QImage shares its pixels until one side is written to, so this does not duplicate the
        // picture.
        to->Picture = from->Picture;
      }
    if (TZvoChart* to = copy->ChartControl()) {
      // The live chart is the control itself: it takes the mouse and zooms.
      if (const TZvoChart* from = m.ChartControl()) {
        // Type and style are set before CreateChartSeries builds the series.
        to->strSerieTypeSS = from->strSerieTypeSS;
        to->ChartStyle = from->ChartStyle;
      }
      if (to->ChartStyle.iGradientDirection < 0) to->ChartStyle.iGradientDirection = 1;
      to->chart().allowZoom = true;
      // The task item's table.
      to->CreateChartSeries(m.WEBFormData.MainTrode ? &m.WEBFormData.MainTrode->TBCells : nullptr,
                            ChartSuperLogo(*ZvoMain));
      // Setting a parent hides a widget and makes its position relative to that parent, so the
      // bounds and show() have to follow.
      to->setParent(fForm);
      to->SetBounds(r.left(), r.top(), r.width(), r.height());
      to->show();
      ShownModiControls.push_back(std::move(copy));
      continue;
    }
    // The widget keeps the address of the copy. Moving the unique_ptr into ShownModiControls does
    // not move the object, so that address stays valid until the list is cleared.
    auto* live = new LiveItem(fForm, copy.get());
    live->setGeometry(r);
    live->show();
    ShownModiControls.push_back(std::move(copy));
  }
}

}  // namespace zvox
