/*
 * Holds the texts and dialogs shown to the user, along with small helpers for the host window, key
 * states and task ids. Wording follows intLanguage, and the dialogs go through the message service
 * unless blQuietAlerts silences them. These settings are globals read at each call, so a change
 * takes effect with the next message.
 */
#include "common/Messages.h"

#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTextEdit>
#include <QWidget>
#include <set>

#include "platform/ui/MessageService.h"

namespace zvox {

// 0 selects simplified Chinese and 1 English; LanguageGroup puts 2 and 3 together as traditional
// Chinese.
int32_t intLanguage = 0;
bool blLanguageFixed = false;
bool blQuietAlerts = false;

using zvo::ui::MessageKind;
using zvo::ui::messages;

QString ApplicationTitle() {
  const QString t = QGuiApplication::applicationDisplayName();
  return t.isEmpty() ? QCoreApplication::applicationName() : t;
}

QString GetProductName() { return QStringLiteral("Zelvo"); }

QString GetVersionText() { return QStringLiteral("1.0.0.1"); }

void ShowWarning(const QString& text) {
  if (blQuietAlerts) return;
  // Warnings carry the product name in the title, information boxes do not: "App" becomes
  // "App_Zelvo".
  messages().show(MessageKind::Warning, ApplicationTitle() + QLatin1Char('_') + GetProductName(), text);
}

void ShowInfo(const QString& text) {
  if (blQuietAlerts) return;
  messages().show(MessageKind::Information, ApplicationTitle(), text);
}

int LanguageGroup() {
  if (intLanguage == 1) return 1;
  if (intLanguage == 2 || intLanguage == 3) return 2;
  return 0;
}

// The arguments are not in the order of the group numbers: simplified is group 0, English 1,
// traditional 2. Each must end in a zero unit, as no length is passed.
QString LanguageText(const char16_t* simplified, const char16_t* english, const char16_t* traditional) {
  switch (LanguageGroup()) {
    case 1: return QString::fromUtf16(english);
    case 2: return QString::fromUtf16(traditional);
    default: return QString::fromUtf16(simplified);
  }
}

// In quiet mode nobody is asked and the answer is yes, so the caller goes on as if the person had
// agreed.
bool AskYesNo(const QString& question) {
  return blQuietAlerts || messages().ask(MessageKind::QuestionYesNo, ApplicationTitle(), question);
}

bool AskOkCancel(const QString& question) {
  return blQuietAlerts || messages().ask(MessageKind::QuestionOkCancel, ApplicationTitle(), question);
}

QString OperationErrorText(int code, const QString& detail) {
  const QString n = QString::number(code);
  const QChar cr(13);
  switch (intLanguage) {
    case 1: return QStringLiteral("Operation error(") + n + QStringLiteral("),Please try after close the browser!") + cr + detail;
    case 2: return QStringLiteral("操作失敗(") + n + QStringLiteral(")，請關閉浏覽器再試！") + cr + detail;
    default:
      // Only this code adds the hint to check the connection of a network printer.
      if (code == 21)
        return QStringLiteral("操作失败(") + n + QStringLiteral("),请关闭浏览器再试,若是网络打印机请确认链接通畅！问题描述:") + cr + detail;
      return QStringLiteral("操作失败(") + n + QStringLiteral(")，请关闭浏览器再试！问题描述:") + cr + detail;
  }
}

void ShowOperationError(int code, const QString& detail) { ShowWarning(OperationErrorText(code, detail)); }

// The English text is itself the lookup key and must match the table exactly; a text without an
// entry comes back unchanged.
QString TranslateSaveMessage(const QString& english) {
  static const QString kExcelCreate = QStringLiteral("File(Excel file) Create Error!");
  if (intLanguage != 0) {
    if (english == kExcelCreate) return english + QChar(13) + QStringLiteral("You Need Install Microsoft Excel!");
    return english;
  }
  static const std::pair<const char16_t*, const char16_t*> kTable[] = {
      {u"File extend name invalid!", u"文件扩展名不被支持！"},
      {u"The file no exist,Create it?", u"文件不存在，要建立吗？"},
      {u"Please specify file name!", u"请指定文件名！"},
      {u"The table item no found!", u"没有找到数据对象！"},
      {u"File(Excel file) Create Error!", u"建立文件(类型Excel)失败！\r或许你需要安装Microsoft Excel!"},
      {u"File(Excel file) Open Error!", u"文件(类型Excel)打开失败！"},
      {u"Save As File", u"保存数据到文件"},
      {u"Please wait,Saving...", u"正在保存，请等待..."},
      {u"Saved OK!", u"保存成功！"},
      {u"No Saved!", u"保存失败！"},
  };
  for (const auto& [en, zh] : kTable)
    if (english == QString::fromUtf16(en)) return QString::fromUtf16(zh);
  return english;
}

QString GetHostExeName() {
  QString name = QCoreApplication::applicationFilePath();
  static const QString kContainer = QStringLiteral("plugin-container.exe");
  // Firefox runs plug-ins in a separate container process, so the browser's file name is put in
  // its place; the folder part of the path is kept.
  const int at = name.indexOf(kContainer, 0, Qt::CaseInsensitive);
  if (at >= 0) name.replace(at, kContainer.size(), QStringLiteral("firefox.exe"));
  return name;
}

QIcon GetHostIcon() {
  // The program's own icon stands for the host program's.
  return qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::windowIcon() : QIcon();
}

// Works once per stored window: the pointer is cleared after activation, and a QPointer also turns
// null when the widget is destroyed.
void ActivateHostWindow(QPointer<QWidget>& window) {
  if (!window) return;
  if (ApplicationTitle().toLower().contains(QLatin1String("iexplore"))) return;
  window->activateWindow();
  window.clear();
}

// The top bit means the key is down, and the low toggle bit is ignored: -128 (0xFF80) is down, 1
// is not. The cast avoids sign extension.
bool IsKeyStateDown(int16_t state) { return (static_cast<uint16_t>(state) & 0x8000u) != 0; }

// The result is true in every case, also for no control or for a widget of another kind, whose
// text stays as it was.
bool SetControlTextKeepCharset(const QString& text, QWidget* control, bool refresh) {
  if (!control) return true;
  // Qt controls have no character set of their own; it is kept as a property.
  const QVariant charset = control->property("zvoCharset");
  if (auto* rich = qobject_cast<QTextEdit*>(control))
    rich->setPlainText(text);
  else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
    plain->setPlainText(text);
  else if (auto* line = qobject_cast<QLineEdit*>(control))
    line->setText(text);
  control->setProperty("zvoCharset", charset);
  if (refresh) control->repaint();
  return true;
}

QString NewTaskID() {
  // One generator seeded once per process, and every id handed out remembered:
  // two tasks started in the same second must not share spill-file names.
  static QRandomGenerator rng(QRandomGenerator::system()->generate());
  static std::set<QString> issued;
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("ddHHmmss"));
  QString id;
  do {
    // The upper bound is exclusive, so 1 to 9999 follows the eight digits of day and time:
    // "15093007" and 42 give "1509300742". A number already issued is drawn again.
    id = stamp + QString::number(rng.bounded(1, 10000));
  } while (!issued.insert(id).second);
  return id;
}

}  // namespace zvox
