#pragma once
#include <QObject>
#include <QString>
#include <memory>

#include "platform/ui/MessageService.h"

class QWidget;

namespace zvox {

// The wait window: a caption and a progress bar, shown while long work runs.
class TWaitMessageForm : public QObject {
 public:
  explicit TWaitMessageForm(QWidget* owner);
  ~TWaitMessageForm() override;

  // The standard texts, by id 0..4, in a language (0, 1, 2); empty outside.
  static QString StandardText(int id, int language);

  void ShowByID(const QString& strMessage, int intProgressMax, int intMessageID, int intBeginPos, int intMconIndex);
  void StepIt();
  void NormalClose();

  bool Visible() const { return face_->isVisible(); }
  QString Caption() const { return face_->caption(); }
  int ProgressMax() const { return face_->maximum(); }
  void SetProgressMax(int max) { face_->setMaximum(max); }
  int ProgressPosition() const { return face_->position(); }
  // Closing with the close box only hides the window, its caption kept.
  void CloseByUser() { face_->hide(); }

  int iLanguage = 0;
  int iMessageID = 0;

 private:
  std::unique_ptr<zvo::ui::WaitIndicator> face_;
};

}  // namespace zvox
