/*
 * Implements a radio group that reports its chosen index and a panel that shows one colour. Both
 * notify through an optional onClick callback: the group does so for user clicks and for index
 * changes made by code, the panel only for a left click.
 */
#include "design/ChoiceWidgets.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QMouseEvent>
#include <QRadioButton>
#include <algorithm>

namespace zvox::design {

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent)
    : QGroupBox(caption, parent) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(6, 2, 6, 2);
  grid->setSpacing(2);
  group_ = new QButtonGroup(this);
  group_->setExclusive(true);
  columns = std::max(columns, 1);
  // Items run down the columns first, as a column group lists them.
  const int rows = (int(items.size()) + columns - 1) / columns;
  // Five items in two columns give three rows, so item 4 lands in row 1, column 1. With no items
  // rows is 0, but then the loop body never divides by it.
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i], this);
    b->setObjectName(items[i]);
    grid->addWidget(b, i % rows, i / rows);
    group_->addButton(b, i);
    buttons_.push_back(b);
  }
  connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
    index_ = id;
    if (onClick) onClick();
  });
}

void RadioGroup::SetItemIndex(int index) {
  if (index < -1 || index >= count()) index = -1;
  if (index == index_) return;
  // Stored before the callback so that a handler reads the new value. setChecked does not emit
  // idClicked, so onClick runs once, at the end.
  index_ = index;
  if (index < 0) {
    // An exclusive group keeps one button checked unless exclusivity is lifted for a moment.
    group_->setExclusive(false);
    for (QRadioButton* b : buttons_) b->setChecked(false);
    group_->setExclusive(true);
  } else {
    buttons_[size_t(index)]->setChecked(true);
  }
  if (onClick) onClick();
}

ColorPanel::ColorPanel(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Sunken);
  setCursor(Qt::PointingHandCursor);
  setAutoFillBackground(true);
  SetColor(0);
}

void ColorPanel::SetColor(TColor color) {
  color_ = color;
  QPalette p = palette();
  // Red is the lowest byte: 0xFF8000 gives red 0, green 128, blue 255.
  p.setColor(QPalette::Window, QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
  setPalette(p);
  update();
}

void ColorPanel::mouseReleaseEvent(QMouseEvent* e) {
  QFrame::mouseReleaseEvent(e);
  // Dragging off the panel before letting go cancels the click.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onClick) onClick();
}

}  // namespace zvox::design
