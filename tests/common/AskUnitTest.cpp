// The consent dialog itself: refuse is the default, Escape refuses, the
// "always" tick counts only with allow, and the form widens for long names.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "common/AskUnit.h"

using namespace zvox;

namespace {

// Runs the consent form with a scripted answer and compares the returned pair of flags with what
// that action should grant, then checks the form's layout. The request helper fills in the texts,
// and the answer helper queues an action on the event loop before it enters Ask, so the action
// runs while Ask is waiting. The layout test never calls Ask: it sets the texts and calls FormShow
// directly, in that order, because the measured widths depend on the texts.
zvo::ui::ConsentRequest request(const QString& file) {
  zvo::ui::ConsentRequest r;
  r.caption = QStringLiteral("host");
  r.question = QStringLiteral("The Website Will Access Your File,OK?");
  r.always = QStringLiteral("Always Permit URL");
  r.afterHost = QStringLiteral("Access It!");
  r.allow = QStringLiteral("Yes");
  r.refuse = QStringLiteral("No");
  r.resource = file;
  r.host = QStringLiteral("shop.example");
  return r;
}

// Answers the dialog once it runs, as a person would.
zvo::ui::ConsentAnswer answer(TAskForm& form, std::function<void(TAskForm&)> act) {
  // The timer must be queued before Ask, since Ask does not return until the form is answered. The
  // action is captured by copy, and the form is also the timer's context object, so the call is
  // dropped if the form is gone first.
  QTimer::singleShot(0, &form, [&form, act] { act(form); });
  return form.Ask();
}

// Sends the key straight to the widget, so the test does not depend on the window being active.
void press(QWidget* w, int key) {
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &down);
}

TEST(TAskForm, AnswersAsThePersonDid) {
  const struct {
    const char* what;
    std::function<void(TAskForm&)> act;
    bool allowed, always;
  } rows[] = {
      /*1*/ {"Enter takes the default: refuse", [](TAskForm& f) { press(f.focusWidget() ? f.focusWidget() : &f, Qt::Key_Return); }, false, false},
      /*2*/ {"Escape refuses", [](TAskForm& f) { press(&f, Qt::Key_Escape); }, false, false},
      /*3*/ {"allow", [](TAskForm& f) { f.Button1->click(); }, true, false},
      /*4*/ {"allow always", [](TAskForm& f) { f.CheckBox1->setChecked(true); f.Button1->click(); }, true, true},
      /*5*/ {"a tick with refuse grants nothing", [](TAskForm& f) { f.CheckBox1->setChecked(true); f.Button2->click(); }, false, false},
      /*6*/ {"the close box refuses", [](TAskForm& f) { f.close(); }, false, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    // Each row gets a fresh form, or a tick set by one row would carry over into the next.
    TAskForm form;
    form.SetTexts(request(QStringLiteral("/tmp/a.txt")));
    EXPECT_TRUE(form.Button2->isDefault());
    EXPECT_FALSE(form.Button1->isDefault());
    const zvo::ui::ConsentAnswer a = answer(form, r.act);
    EXPECT_EQ(a.allowed, r.allowed);
    EXPECT_EQ(a.always, r.always);
  }
}

TEST(TAskForm, WidensForTheFileNameAndHost) {
  TAskForm shortName;
  shortName.SetTexts(request(QStringLiteral("/a")));
  shortName.FormShow();
  EXPECT_EQ(shortName.width(), 303);
  EXPECT_EQ(shortName.Label2->x(), shortName.StaticText2->x() + shortName.StaticText2->width());

  TAskForm longName;
  longName.SetTexts(request(QStringLiteral("/a/very/long/folder/name/that/runs/past/the/right/edge/of/the/form/file.txt")));
  longName.FormShow();
  // The right edge of the file name plus a margin of 10 sets the width; the short name above
  // leaves it at 303.
  EXPECT_EQ(longName.width(), longName.StaticText1->x() + longName.StaticText1->width() + 10);
  EXPECT_GT(longName.width(), 303);
  EXPECT_EQ(longName.StaticText1->text(), QStringLiteral("/a/very/long/folder/name/that/runs/past/the/right/edge/of/the/form/file.txt"));
  EXPECT_EQ(longName.StaticText2->text(), QStringLiteral("shop.example"));
  EXPECT_EQ(longName.windowTitle(), QStringLiteral("host"));
}

}  // namespace
