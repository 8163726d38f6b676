#pragma once
// Small widgets of the chart dialogs: a titled group of radio items laid out in columns whose
// index is the value it stands for, and a colour panel that reports clicks. Setting a group's
// index from code reports it like a click, so handlers that must ignore the filling of a
// dialog check their own flag. Belongs to the user-interface thread.
#include <QFrame>
#include <QGroupBox>
#include <QStringList>
#include <functional>
#include <vector>

#include "common/TypesUnit.h"

class QButtonGroup;
class QRadioButton;

namespace zvox::design {

class RadioGroup : public QGroupBox {
 public:
  RadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent);
  int ItemIndex() const { return index_; }
  // -1 clears the choice. Reports the change through onClick (as a click would).
  void SetItemIndex(int index);
  int count() const { return int(buttons_.size()); }
  QRadioButton* button(int index) const { return buttons_.at(size_t(index)); }
  std::function<void()> onClick;

 private:
  QButtonGroup* group_;
  std::vector<QRadioButton*> buttons_;
  int index_ = -1;
};

// A filled panel showing one colour, with a hand cursor.
class ColorPanel : public QFrame {
 public:
  explicit ColorPanel(QWidget* parent);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  std::function<void()> onClick;

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  TColor color_ = 0;
};

}  // namespace zvox::design
