#pragma once
// Typing into widgets by key events, as a person would: select all, then the
// characters; Enter, Escape and list moves as single key presses.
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

}  // namespace zvo::test
