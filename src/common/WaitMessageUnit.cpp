/*
 * Drives a wait indicator obtained from the message service. ShowByID settles the caption, range
 * and position and shows the window without blocking, StepIt moves the bar on, and NormalClose
 * hides it. The first and the last also keep shown_, from which ClosedByUser tells a user's
 * closing from a normal one.
 */
#include "common/WaitMessageUnit.h"

#include <QWidget>

namespace zvox {

TWaitMessageForm::TWaitMessageForm(QWidget* owner)
    : QObject(owner), face_(zvo::ui::messages().createWaitIndicator(owner)) {}

TWaitMessageForm::~TWaitMessageForm() = default;

QString TWaitMessageForm::StandardText(int id, int language) {
  static const char16_t* const kTexts[5][3] = {
      // simplified Chinese, English, traditional Chinese
      {u"请等待......", u"Please Waiting...", u"請等待......"},
      {u"数据比较多，正在装载请等待...", u"Too much data!Loading...", u"資料比較多，正在裝載請等待…"},
      {u"数据装载完毕，正在准备打印...", u"Too much data!Waiting...", u"資料裝載完畢，正在準備列印…"},
      {u"正在保存，请等待...", u"Please wait,Saving...", u"Please wait,Saving..."},
      {u"正在清理缓存文件，请等待...", u"Please wait,Clearing buffer files...", u"Please wait,Clearing buffer files..."},
  };
  if (id < 0 || id > 4) return {};
  // 1 selects English, 2 and 3 both select traditional Chinese, and any other number falls back to
  // simplified Chinese.
  const int column = language == 1 ? 1 : (language == 2 || language == 3) ? 2 : 0;
  return QString::fromUtf16(kTexts[id][column]);
}

void TWaitMessageForm::ShowByID(const QString& strMessage, int intProgressMax, int intMessageID, int intBeginPos,
                                int intMconIndex) {
  // The message wins over the id. With a blank message and an id outside 0 to 4, the caption the
  // window already has is the starting point.
  QString caption = face_->caption();
  if (!strMessage.trimmed().isEmpty())
    caption = strMessage;
  else if (intMessageID >= 0 && intMessageID <= 4)
    caption = StandardText(intMessageID, iLanguage);
  if (intMconIndex > 0) caption += QLatin1Char('(') + QString::number(intMconIndex) + QLatin1Char(')');
  face_->setCaption(caption);
  face_->setMaximum(intProgressMax);
  face_->setPosition(intBeginPos);
  face_->showModeless();
  shown_ = true;
  if (intBeginPos > 0) face_->setPosition(intBeginPos);  // repaint the bar at once
}

void TWaitMessageForm::StepIt() { face_->step(); }

void TWaitMessageForm::NormalClose() {
  face_->setCaption(QString());
  face_->hide();
  // Without this, ClosedByUser would take the hidden window for one the user had closed.
  shown_ = false;
}

}  // namespace zvox
