#pragma once
// Key events into a dialog's widgets, as a person types them: the whole text
// replaced, Enter, Tab to the next field; and a dialog made the active window,
// so focus moves (and edits are left) as on a desktop.
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace zvo::test {

inline void pressKey(QWidget* w, int key, Qt::KeyboardModifiers mods = {}, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(w, &release);
}

// Selects everything in the field (Ctrl+A), then types the text character by character.
inline void typeText(QWidget* w, const QString& text) {
  pressKey(w, Qt::Key_A, Qt::ControlModifier);
  pressKey(w, Qt::Key_Delete);
  for (const QChar c : text) pressKey(w, c.unicode() < 0x80 ? QChar(c).toUpper().unicode() : 0, {}, QString(c));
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
