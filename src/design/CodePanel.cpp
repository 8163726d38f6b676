/*
 * Builds and runs a floating editor for generated layout code. generate asks LayoutCode for the
 * text in the current unit, puts it in the editor and brings the panel up, then calls onShown;
 * picking another unit takes the same path. The menu commands, saving and printing work on
 * whatever the editor holds at that moment, including the user's edits, which the next generation
 * discards. Dragging is handled by an event filter on the title bar.
 */
#include "design/CodePanel.h"

#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/Messages.h"
#include "common/WaitingUnit.h"
#include "design/DesignTrace.h"
#include "design/LayoutCode.h"
#include "paging/zvoPrintrDevice.h"
#include "task/PSetupFormUnit.h"

namespace zvox {

namespace {

// 0 English, 1 simplified Chinese, 2 traditional Chinese.
QString byLanguage(const char* english, const char* simplified, const char* traditional) {
  // Only 1 picks English; 2 and 3 pick traditional, and any other value, 0 included, picks
  // simplified.
  if (intLanguage == 1) return QString::fromUtf8(english);
  return QString::fromUtf8(intLanguage == 2 || intLanguage == 3 ? traditional : simplified);
}

}  // namespace

CodePanel::CodePanel(TPSetupForm& form, QWidget* parent) : QWidget(parent ? parent : form.form()), form_(form) {
  setObjectName(QStringLiteral("RichEditPanel"));
  setGeometry(120, 104, 577, 377);
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(0);

  titleBar_ = new QWidget(this);
  titleBar_->setObjectName(QStringLiteral("PanelCodeTitle"));
  titleBar_->setFixedHeight(29);
  titleBar_->installEventFilter(this);
  auto* title = new QHBoxLayout(titleBar_);
  title->setContentsMargins(2, 2, 2, 2);
  ToolButton4 = new QToolButton(titleBar_);
  ToolButton4->setObjectName(QStringLiteral("ToolButton4"));
  ToolButton4->setText(QStringLiteral("≡"));
  ToolButton4->setToolTip(byLanguage("打印设计", "打印设计", "打印设计"));
  PanelCodeTitle = new QLabel(titleBar_);
  // The label fills the stretch of the bar; filtering it as well lets a press on the title text
  // start the drag directly.
  PanelCodeTitle->installEventFilter(this);
  ComboBoxUnit = new QComboBox(titleBar_);
  ComboBoxUnit->setObjectName(QStringLiteral("ComboBoxUnit"));
  ComboBoxUnit->addItems({QStringLiteral("px"), QStringLiteral("pt"), QStringLiteral("mm"), QStringLiteral("cm"),
                          QStringLiteral("in")});
  ClosePanelButton = new QToolButton(titleBar_);
  ClosePanelButton->setObjectName(QStringLiteral("ClosePanelButton"));
  ClosePanelButton->setText(QStringLiteral("×"));
  ClosePanelButton->setToolTip(byLanguage("Close Codes Window", "关闭代码框", "關閉代碼框"));
  title->addWidget(ToolButton4);
  title->addWidget(PanelCodeTitle, 1);
  title->addWidget(ComboBoxUnit);
  title->addWidget(ClosePanelButton);
  layout->addWidget(titleBar_);

  RichEditProChars = new QPlainTextEdit(this);
  RichEditProChars->setObjectName(QStringLiteral("RichEditProChars"));
  RichEditProChars->setLineWrapMode(QPlainTextEdit::NoWrap);
  RichEditProChars->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RichEditProChars->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QPalette pal = RichEditProChars->palette();
  pal.setColor(QPalette::Base, pal.color(QPalette::ToolTipBase));
  RichEditProChars->setPalette(pal);
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(12);
  RichEditProChars->setFont(font);
  RichEditProChars->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(RichEditProChars, 1);

  PopupMenuCopy = new QMenu(this);
  PopupMenuCopy->addAction(byLanguage("Cancel", "撤消", "撤消"), this, &CodePanel::undo);
  PopupMenuCopy->addSeparator();
  PopupMenuCopy->addAction(byLanguage("Cut", "剪切", "剪切"), this, &CodePanel::cut);
  PopupMenuCopy->addAction(byLanguage("Copy", "复制", "複制"), this, &CodePanel::copy);
  PopupMenuCopy->addAction(byLanguage("Paste", "粘贴", "粘貼"), this, &CodePanel::paste);
  PopupMenuCopy->addAction(byLanguage("Delete", "删除", "刪除"), this, &CodePanel::clear);
  PopupMenuCopy->addAction(byLanguage("Select all", "全选", "全選"), this, &CodePanel::selectAll);
  PopupMenuCopy->addSeparator();
  PopupMenuCopy->addAction(QStringLiteral("另存"), this, [this] { saveAs(); });
  PopupMenuCopy->addSeparator();
  PopupMenuCopy->addAction(byLanguage("Print", "打印", "列印"), this, [this] { print(); });

  connect(RichEditProChars, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenuCopy->popup(RichEditProChars->mapToGlobal(p)); });
  connect(ToolButton4, &QToolButton::clicked, this,
          [this] { PopupMenuCopy->popup(ToolButton4->mapToGlobal(QPoint(0, ToolButton4->height()))); });
  connect(ClosePanelButton, &QToolButton::clicked, this, &QWidget::hide);
  // activated fires for the user's choice only, so setUnitIndex called from code does not start
  // another generation.
  connect(ComboBoxUnit, QOverload<int>::of(&QComboBox::activated), this, [this](int) { generate(false); });
  hide();
}

// A combo box with nothing selected reports -1, which counts as pixels.
int CodePanel::unitIndex() const { return ComboBoxUnit->currentIndex() < 0 ? 0 : ComboBoxUnit->currentIndex(); }

// Numbers outside the list fall back to pixels: 5 and -1 both select entry 0.
void CodePanel::setUnitIndex(int index) { ComboBoxUnit->setCurrentIndex(index >= 0 && index <= 4 ? index : 0); }

QString CodePanel::code() const { return RichEditProChars->toPlainText(); }

void CodePanel::setCode(const QString& text) {
  // The editor keeps lines apart by its own breaks.
  QString plain = text;
  plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  // setPlainText also clears the undo history, so undo reaches back only to the last text set
  // here.
  RichEditProChars->setPlainText(plain);
}

void CodePanel::showCode(const QString& text) {
  PanelCodeTitle->setText(LayoutCode::panelTitle());
  setCode(text);
  show();
  raise();
}

void CodePanel::generate(bool fromMenu) {
  // The unit is reset before unitIndex() is read below; the other way round the code would still
  // use the old unit.
  if (fromMenu) setUnitIndex(0);
  // The old text goes first, so if the generator throws, the editor is left empty rather than
  // showing code for another unit.
  setCode(QString());
  showCode(LayoutCode::text(LayoutCode(form_, LayoutCode::Mode::Panel, unitIndex()).lines()));
  if (onShown) onShown();
}

void CodePanel::undo() { RichEditProChars->undo(); }
void CodePanel::cut() { RichEditProChars->cut(); }
void CodePanel::copy() { RichEditProChars->copy(); }
void CodePanel::paste() { RichEditProChars->paste(); }
// The cursor is a copy but edits the same document; without a selection nothing is removed.
void CodePanel::clear() { RichEditProChars->textCursor().removeSelectedText(); }
void CodePanel::selectAll() { RichEditProChars->selectAll(); }

bool CodePanel::saveAs() {
  TNormalForm form(this);
  form.ZvoWait = form_.ZvoMain;
  const QString name = form.getFileNameByDialog(false, QStringLiteral("NewFile.txt"));
  if (name.isEmpty()) return false;
  QFile file(name);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QString text = code();
  // The editor hands out plain \n and the file is not opened in text mode, so the breaks are
  // widened here: a\nb is written as four bytes.
  text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
  // An error gives -1, while writing no bytes counts as success, so an empty editor yields an
  // empty file and true.
  return file.write(text.toUtf8()) >= 0;
}

int CodePanel::print() {
  const QString product = GetProductName();
  const QString title = intLanguage == 1 ? QStringLiteral("JS Codes by ") + product
                        : intLanguage == 2 || intLanguage == 3 ? product + QStringLiteral("生成的JS代碼")
                                                               : product + QStringLiteral("生成的JS代码");
  try {
    // Getting the device, writing the lines and ending the job all sit in the try, so an exception
    // at any point releases the document and yields -1.
    std::unique_ptr<zvo::spooler::TextDocument> doc = ProcessPrinterDevice()->BeginTextDocument(title);
    doc->setFont(RichEditProChars->font());
    // Blank lines are kept, and an empty editor still sends one blank line.
    for (const QString& line : code().split(QLatin1Char('\n'))) doc->writeLine(line);
    return doc->end();
  } catch (const std::exception&) {
    // No printer, or the spooler refused the job: nothing is printed.
    zvo::trace::dropped(designTrace(), "CodePanel::print");
    return -1;
  }
}

bool CodePanel::eventFilter(QObject* watched, QEvent* e) {
  if (watched != titleBar_ && watched != PanelCodeTitle) return QWidget::eventFilter(watched, e);
  switch (e->type()) {
    case QEvent::MouseButtonPress: {
      auto* m = static_cast<QMouseEvent*>(e);
      if (m->button() != Qt::LeftButton) break;
      dragging_ = true;
      // Keeps the offset between screen position and panel position. With the panel at (120,104)
      // and a press at (500,300) it is (380,196); a move to (510,320) then puts the panel at
      // (130,124). Screen coordinates are used because positions relative to the bar shift as the
      // panel moves.
      dragStart_ = m->globalPosition().toPoint() - pos();
      return true;
    }
    case QEvent::MouseMove:
      if (dragging_) {
        move(static_cast<QMouseEvent*>(e)->globalPosition().toPoint() - dragStart_);
        return true;
      }
      break;
    // Any button's release ends the drag, and the event still goes on to the widget.
    case QEvent::MouseButtonRelease: dragging_ = false; break;
    default: break;
  }
  return QWidget::eventFilter(watched, e);
}

}  // namespace zvox
