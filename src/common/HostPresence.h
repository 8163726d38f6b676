#pragma once
// Who can still answer a modal window of the control: a person in front of the
// display, or the page's script while it has timers pending. The control keeps
// both as its container reports them; its modal windows read them and are told
// when they change, so that no window waits for nobody. Interface thread only;
// nothing here throws.
#include <QObject>

namespace zvox {

class HostPresence : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  bool personPresent() const { return person_; }
  bool scriptPending() const { return script_; }
  // A modal window waits only while someone can still act on it.
  bool canAnswer() const { return person_ || script_; }
  // Emits changed() when either fact differs from before.
  void set(bool personPresent, bool scriptPending);

 signals:
  void changed();

 private:
  bool person_ = true;
  bool script_ = false;
};

}  // namespace zvox
