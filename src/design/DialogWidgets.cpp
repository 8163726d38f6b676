/*
 * Keeps a set of radio buttons under their list positions as ids, so reading, renaming and
 * choosing an entry go through the button group, and shows a colour through a panel's palette.
 * User clicks reach the dialog through an onClick callback, which may be left empty.
 */
#include "design/DialogWidgets.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QRadioButton>

namespace zvox::design {

RadioGroup::RadioGroup(QWidget* parent) : QGroupBox(parent) {
  new QGridLayout(this);
  connect(&group_, &QButtonGroup::idClicked, this, [this](int) {
    if (onClick) onClick();
  });
}

void RadioGroup::setItems(const QStringList& items, int columns) {
  // buttons() hands back its own list, so removing entries from the group inside the loop does not
  // disturb it.
  for (QAbstractButton* b : group_.buttons()) {
    group_.removeButton(b);
    delete b;
  }
  auto* grid = static_cast<QGridLayout*>(layout());
  columns = std::max(1, columns);
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i], this);
    b->setObjectName(objectName() + QLatin1Char('.') + QString::number(i));
    group_.addButton(b, i);
    // Entries fill row by row: with 2 columns, entry 3 lands in row 1, column 1.
    grid->addWidget(b, i / columns, i % columns);
  }
}

void RadioGroup::setCaptions(const QStringList& items) {
  for (int i = 0; i < items.size(); ++i)
    if (QAbstractButton* b = group_.button(i)) b->setText(items[i]);
}

int RadioGroup::ItemIndex() const { return group_.checkedId(); }

void RadioGroup::setItemIndex(int index) {
  if (QAbstractButton* b = group_.button(index)) {
    // idClicked follows user clicks and not setChecked, so onClick stays silent here.
    b->setChecked(true);
    return;
  }
  // An exclusive group keeps one button checked; clearing needs it off for a moment.
  group_.setExclusive(false);
  for (QAbstractButton* b : group_.buttons()) b->setChecked(false);
  group_.setExclusive(true);
}

ColorPanel::ColorPanel(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Sunken);
  setAutoFillBackground(true);
  setMinimumSize(40, 20);
}

void ColorPanel::setColor(const QColor& c) {
  color_ = c;
  QPalette p = palette();
  p.setColor(QPalette::Window, c);
  setPalette(p);
}

void ColorPanel::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && onClick) onClick();
}

}  // namespace zvox::design
