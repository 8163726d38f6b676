#pragma once
// Small widgets the design window's dialogs share: a titled group of radio
// buttons that reports the chosen entry, and a colour panel that reports clicks.
// Thread: the UI thread only.
#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QStringList>
#include <functional>

class QAbstractButton;

namespace zvox::design {

class RadioGroup : public QGroupBox {
 public:
  explicit RadioGroup(QWidget* parent);
  // Replaces the entries, laid out in the columns; no entry is chosen.
  void setItems(const QStringList& items, int columns);
  // Renames the entries in place, keeping the choice.
  void setCaptions(const QStringList& items);
  int count() const { return int(group_.buttons().size()); }
  // The chosen entry, -1 when none.
  int ItemIndex() const;
  // Chooses an entry without reporting it; -1 clears the choice.
  void setItemIndex(int index);
  QAbstractButton* button(int index) const { return group_.button(index); }
  // Runs when the user chooses an entry.
  std::function<void()> onClick;

 private:
  QButtonGroup group_;
};

// A panel that shows a colour; a left click runs onClick.
class ColorPanel : public QFrame {
 public:
  explicit ColorPanel(QWidget* parent);
  void setColor(const QColor& c);
  QColor color() const { return color_; }
  std::function<void()> onClick;

 protected:
  void mousePressEvent(QMouseEvent* e) override;

 private:
  QColor color_;
};

}  // namespace zvox::design
