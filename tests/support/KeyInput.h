#pragma once
// Typing into widgets by key events, as a person would: select all, then the
// characters; Enter, Tab, Escape and list moves as single key presses; a dialog
// made the active window, so focus moves (and edits are left) as on a desktop.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace zvo::test {

inline void pressKey(QWidget* w, int key, Qt::KeyboardModifiers mods = {}, const QString& text = {}) {
  QKeyEvent down(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &down);
  QKeyEvent up(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(w, &up);
}

// Replaces the widget's text with the typed characters.
inline void typeText(QWidget* w, const QString& text) {
  pressKey(w, Qt::Key_A, Qt::ControlModifier);
  pressKey(w, Qt::Key_Backspace);
  for (QChar c : text) {
    const int key = c.isLetter() ? c.toUpper().unicode() : c.unicode();
    pressKey(w, key, {}, QString(c));
  }
}

inline void pressEnter(QWidget* w) { pressKey(w, Qt::Key_Return); }

// Moves a list box to an entry with Home and Down, each move reported as a choice.
inline void chooseEntry(QComboBox* box, int index) {
  pressKey(box, Qt::Key_Home);
  for (int i = 0; i < index; ++i) pressKey(box, Qt::Key_Down);
}

// The widget that has the focus takes the Tab key.
inline void pressTab() {
  if (QWidget* f = QApplication::focusWidget()) pressKey(f, Qt::Key_Tab);
}

inline void activate(QWidget* dialog) {
  dialog->activateWindow();
  QApplication::setActiveWindow(dialog);
  QApplication::processEvents();
}

// Focus into the field of an active window.
inline void focusInto(QWidget* field) {
  activate(field->window());
  field->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
}

}  // namespace zvo::test
