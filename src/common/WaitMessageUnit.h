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
  // A new caption for the window as it shows.
  void SetCaptionText(const QString& caption) { face_->setCaption(caption); }
  void NormalClose();

  bool Visible() const { return face_->isVisible(); }
  QString Caption() const { return face_->caption(); }
  int ProgressMax() const { return face_->maximum(); }
  void SetProgressMax(int max) { face_->setMaximum(max); }
  int ProgressPosition() const { return face_->position(); }
  // Closing with the close box only hides the window, its caption kept.
  void CloseByUser() { face_->hide(); }
  // The user closed the window since it was last shown: it was shown and not closed through
  // NormalClose, and it no longer shows. ShowByID clears it; a window hidden with an old caption
  // does not count.
  bool ClosedByUser() const { return shown_ && !face_->isVisible(); }

  int iLanguage = 0;
  int iMessageID = 0;

 private:
  std::unique_ptr<zvo::ui::WaitIndicator> face_;
  bool shown_ = false;  // shown by ShowByID and not closed through NormalClose since
};

}  // namespace zvox
