// The item property dialog, opened by double clicks in the design window and
// filled by key events; colour and file dialogs answered by the recorded
// message service.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <functional>

#include "design/DialogWidgets.h"
#include "design/ItemPropertyRecord.h"
#include "design/PropertyDialog.h"
#include "support/DesignFixture.h"
#include "support/HostReplay.h"
#include "support/KeyInput.h"

using namespace zvox;
using namespace zvox::design;
using zvo::com::Variant;
using zvo::test::chooseEntry;
using zvo::test::pressEnter;
using zvo::test::pressKey;
using zvo::test::typeText;

namespace {

// Exercises the item property dialog as a user would: items are made by script calls, the design
// window is opened, and a double click on an item's view opens the dialog that
// window->SetPropertyStyleForm points to. Mouse, key and click events then change its controls,
// and the tests compare the item's own fields, the recorded warnings and the window's state. Edits
// reach the item while the dialog is open, so much of the checking concerns what OK refuses and
// what Cancel takes back. Tests that loop over rows start each row with PRINT_INIT or close the
// window at its end, then call settle() so that no closed dialog outlives its row.
class PropertyDialogTest : public DesignTest {
 protected:
  // The language is a global that outlives the fixture. The captions test ends with it at 2, so it
  // is set back to 1 here for the tests that follow.
  void TearDown() override {
    zvox::intLanguage = 1;
    DesignTest::TearDown();
  }
  // The dialog a double click on the item opens.
  TSetPropertyStyleForm* doubleClick(TModiControl* m) {
    QWidget* w = window->viewOf(m);
    // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded here
    // and null is returned. Callers then stop at their own check of the dialog pointer.
    EXPECT_NE(w, nullptr);
    if (!w) return nullptr;
    // The event needs a screen position, so a point just inside the view's corner is mapped from
    // the view's coordinates.
    send(w, QEvent::MouseButtonDblClick, w->mapToGlobal(QPoint(3, 3)), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::processEvents();
    // This is whatever dialog the window currently holds. It is null if none is open, but if a
    // dialog was open before and the double click did nothing, the older dialog is returned.
    return window->SetPropertyStyleForm.data();
  }
  // Makes the barcode by script and returns it as the last item of the holder, so nothing may be
  // added between the call and the lookup. Views are synchronised here because callers double
  // click the item next.
  TModiControl* addBarCode(const char* type, const char* value) {
    call("ADD_PRINT_BARCODE", {Variant(int32_t{200}), Variant(int32_t{10}), Variant(int32_t{80}),
                               Variant(int32_t{80}), Variant(type), Variant(value)});
    window->SyncViews();
    return holder()->Item(holder()->ItemCount() - 1);
  }
  void style(const char* name, const Variant& v) { call("SET_PRINT_STYLEA", {Variant(int32_t{0}), Variant(name), v}); }
  // Presses OK and lets the resulting events run. The dialog may still be open afterwards if it
  // refused its input, so callers look at window->SetPropertyStyleForm to learn which happened.
  void ok(TSetPropertyStyleForm* d) {
    d->ButtonOK->click();
    QApplication::processEvents();
  }
  // Lets the dialogs closed so far be freed.
  void settle() {
    // Without a running event loop, processEvents() does not deliver deferred deletes, so they are
    // sent explicitly. Until this runs, a closed dialog is still in memory and its pointer may be
    // compared.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }
  // Gives the current tab by object name, which does not depend on the language as its caption
  // does.
  QString tabOf(TSetPropertyStyleForm* d) { return d->PageControl1->currentWidget()->objectName(); }
};

// Captions by language, with a picture of the dialog and of its window for each.
TEST_F(PropertyDialogTest, CaptionsInTheThreeLanguages) {
  // The row number is used for SCOPED_TRACE alone, to tell which case a failure belongs to.
  struct Case {
    int row;
    int language;
    const char* title;
    const char* ok;
    const char* baseTab;
    const char* hortEntry;  // the third lock entry
    const char* roleEntry;  // the second role entry of a text item
  };
  const Case cases[] = {
      {1, 0, "设置属性 -[TEXT3]", "确定", " 基本属性 ", "水平居中", "眉脚"},
      {2, 1, "Set property -[TEXT3]", "OK", "Base Property", "H-Center", "HeadFoot"},
      {3, 2, "設置屬性: -[TEXT3]", "確定", " 基本屬性 ", "左右居中", "眉腳"},
  };
  // Two items go in first so that the tested text is the third. The title says TEXT3 although one
  // of the earlier items is a rectangle, so the number counts items of every kind and not texts
  // alone.
  addRect(10, 10, 50, 20);
  addText(40, 10, 100, 20, "first");
  TModiControl* m = addText(80, 10, 120, 24, "third");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // The language changes while no design window is open. Window and dialog are then both built
    // in the new language in each round.
    zvox::intLanguage = c.language;
    open();
    TSetPropertyStyleForm* d = doubleClick(m);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QString::fromUtf8(c.title));
    EXPECT_EQ(d->ButtonOK->text(), QString::fromUtf8(c.ok));
    EXPECT_EQ(d->PageControl1->tabText(0), QString::fromUtf8(c.baseTab));
    EXPECT_EQ(d->RadioGroupHort->button(2)->text(), QString::fromUtf8(c.hortEntry));
    // A text item offers five page roles. The other kinds listed in TabsByKind offer two.
    EXPECT_EQ(d->RadioGroupBase->count(), 5);
    EXPECT_EQ(d->RadioGroupBase->button(1)->text(), QString::fromUtf8(c.roleEntry));
    EXPECT_EQ(d->LabelURL->text(), QStringLiteral("URL:")) << "the same in every language";
    // Modeless, a window of its own above the design window, in the window's font and colour.
    EXPECT_TRUE(d->isWindow());
    EXPECT_FALSE(d->isModal());
    EXPECT_EQ(d->parentWidget(), window.get());
    EXPECT_EQ(d->font(), window->font());
    EXPECT_EQ(d->palette().color(QPalette::Window), window->palette().color(QPalette::Window));
    // Pending layout and paint events run before the pictures are taken.
    QApplication::processEvents();
    const QString lang = QString::number(c.language);
    // The test itself asks only for a picture that is not null. The saved files are not compared
    // with anything.
    EXPECT_FALSE(d->grab().toImage().isNull());
    d->grab().toImage().save(outputFolder() + QStringLiteral("/property_dialog_") + lang + QStringLiteral(".png"));
    holder()->form()->grab().toImage().save(outputFolder() + QStringLiteral("/property_window_") + lang +
                                            QStringLiteral(".png"));
    // The window is closed with the dialog still open, which must clear the pointer at once. The
    // memory is released later, in settle().
    window->Close();
    EXPECT_EQ(window->SetPropertyStyleForm.data(), nullptr) << "closing the window closes the dialog";
    settle();
  }
}

// The name edit: what is applied while typing and what OK refuses.
TEST_F(PropertyDialogTest, NamesWhileTypingAndAtOK) {
  struct Case {
    int row;
    const char* scriptName;  // null: the automatic name
    const char* shown;       // the edit at opening
    const char* typed;       // null: nothing typed
    const char* live;        // the item's name while the dialog is open
    const char* warning;     // null: OK closes the dialog
  };
  // Two kinds of refusal meet here. Text that holds "ITEM" in either case, or a "=", is not even
  // applied while typed: "a=b" leaves the item at "a". The words "all" and "First" are applied
  // live and refused at OK, while "total" passes. Row 4 shows that a script's own name with "Item"
  // in it is accepted as long as it is not edited; row 8 edits such a name and is refused.
  const Case cases[] = {
      {1, nullptr, "", nullptr, "ITEM0", nullptr},
      // Each keystroke applies the text so far, up to the one that makes it hold "ITEM".
      {2, nullptr, "", "myItem", "myIte", "the Item Name no permit including \"ITEM\"!"},
      {3, nullptr, "", "all", "all", "\"all\" is invalid item name!"},
      {4, "lineItem", "lineItem", nullptr, "lineItem", nullptr},
      {5, nullptr, "", "a=b", "a", "\"a=b\" is invalid item name!"},
      {6, nullptr, "", "First", "First", "\"First\" is invalid item name!"},
      {7, nullptr, "", "total", "total", nullptr},
      {8, "lineItem", "lineItem", "lineItem2", "lineIte", "the Item Name no permit including \"ITEM\"!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // Each row starts a new print task, so the item added next is again Item(0) and gets the
    // automatic name ITEM0.
    call("PRINT_INIT", {Variant("task")});
    // The recorder is emptied so that warnings() counts this row alone. Otherwise a refusal from
    // an earlier row would break the size check below.
    messages->calls.clear();
    // A script names an item at its creation.
    if (c.scriptName)
      call("ADD_PRINT_TEXTA", {Variant(c.scriptName), Variant(int32_t{10}), Variant(int32_t{10}), Variant(int32_t{100}),
                               Variant(int32_t{20}), Variant("t")});
    else
      addText(10, 10, 100, 20, "t");
    window->SyncViews();
    TModiControl* m = holder()->Item(0);
    // An item without a script name is called ITEM0 inside, yet the edit opens empty for it. The
    // automatic name is never shown to the user as if it had been typed.
    ASSERT_EQ(m->strItemClassName, QString::fromUtf8(c.scriptName ? c.scriptName : "ITEM0"));
    open();
    TSetPropertyStyleForm* d = doubleClick(m);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->EditItemName->text(), QString::fromUtf8(c.shown));
    // The typed text replaces what the edit held. In row 8 the item passes through "l", "li" and
    // so on up to "lineIte", and keeps that because "lineItem" and "lineItem2" both hold the
    // barred word.
    if (c.typed) typeText(d->EditItemName, QString::fromUtf8(c.typed));
    EXPECT_EQ(m->strItemClassName, QString::fromUtf8(c.live));
    ok(d);
    if (c.warning) {
      ASSERT_EQ(warnings().size(), 1);
      EXPECT_EQ(warnings()[0], QString::fromUtf8(c.warning));
      // The dialog is still in use by the two checks below, so the test stops here if it has gone.
      ASSERT_EQ(window->SetPropertyStyleForm.data(), d) << "the dialog stays open";
      EXPECT_EQ(tabOf(d), QStringLiteral("TabSheetBase"));
      // The keyboard focus is put on the faulty edit, so the user can correct the name straight
      // away.
      EXPECT_EQ(d->focusWidget(), d->EditItemName);
    } else {
      EXPECT_TRUE(warnings().isEmpty());
      EXPECT_EQ(window->SetPropertyStyleForm.data(), nullptr);
      EXPECT_EQ(m->strItemClassName, QString::fromUtf8(c.live));
    }
    window->Close();
    settle();
    // A refused dialog is cancelled with the window: the name is the one it had.
    if (c.warning) {
      // Typing had already renamed the item, as with "myIte" in row 2. Closing the window has to
      // undo that and bring back ITEM0, or "lineItem" in row 8.
      EXPECT_EQ(m->strItemClassName, QString::fromUtf8(c.scriptName ? c.scriptName : "ITEM0"));
    }
  }
}

// Bounds typed in units and applied by Enter.
TEST_F(PropertyDialogTest, BoundsInUnitsAppliedByEnter) {
  // Here the row number does more than label failures: row 11 is treated below as the one whose
  // input is refused.
  struct Case {
    int row;
    int ppi;
    int bound;  // 0 top, 1 left, 2 width, 3 height
    // By the values in the table, entry 0 is pixels, 1 points, 2 millimetres, 3 centimetres, 4
    // inches and 5 per cent of the paper.
    int unit;   // entry of the unit box
    const char* typed;
    // A function and not a number, because the percentage row depends on the paper's width, which
    // is known only once the task exists. Half of the width in tenths is Width() * 10 / 2.
    std::function<int(TModiControl* paper)> expected;  // tenths of a display pixel
    QLocale::Language locale = QLocale::C;
    const char* shownAfter = nullptr;  // the edit after a unit change back to mm
  };
  // 25.4 mm, 2.54 cm, 72 points and 1 inch are the same length: 96 pixels at 96 per inch, so 960
  // tenths, and 1200 tenths at 120 per inch. In pixels, 12.25 is 122.5 tenths and goes down to the
  // even 122, while 12.35 is 123.5 and goes up to the even 124.
  const Case cases[] = {
      {1, 96, 1, 2, "25.4", [](TModiControl*) { return 960; }},
      {2, 120, 1, 2, "25.4", [](TModiControl*) { return 1200; }},
      {3, 96, 2, 5, "50", [](TModiControl* p) { return p->Width() * 10 / 2; }},
      {4, 96, 0, 4, "1", [](TModiControl*) { return 960; }},
      {5, 96, 3, 1, "72", [](TModiControl*) { return 960; }},
      {6, 96, 0, 3, "2.54", [](TModiControl*) { return 960; }},
      {7, 96, 1, 0, "12.25", [](TModiControl*) { return 122; }},  // halves to even
      {8, 96, 1, 0, "12.35", [](TModiControl*) { return 124; }},
      // A decimal comma is shown and read where the user's format has it.
      {9, 96, 1, 2, "25,4", [](TModiControl*) { return 960; }, QLocale::German, "25,4"},
      {10, 96, 1, 2, "25.4", [](TModiControl*) { return 960; }, QLocale::C, "25.4"},
      {11, 96, 1, 2, "25.4", [](TModiControl*) { return 100; }, QLocale::German},  // "Invalid Value!"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // The default locale decides how numbers are shown and read in the edits, so it is set before
    // the dialog is created.
    QLocale::setDefault(QLocale(c.locale));
    call("PRINT_INIT", {Variant("task")});
    messages->calls.clear();
    control->ZvoRecX->iPixelsPerInch = c.ppi;
    TModiControl* m = addText(10, 10, 100, 20, "t");
    open();
    TSetPropertyStyleForm* d = doubleClick(m);
    ASSERT_NE(d, nullptr);
    // The unit is chosen before the number is typed, because a change of unit rewrites the edit
    // with the converted value and would overwrite the typed text.
    chooseEntry(d->PositionUnits[c.bound], c.unit);
    // Each bound has a unit of its own. When the top, width or height is tested, the left unit has
    // to stay at 0.
    EXPECT_EQ(m->p4BoundUnit4.iLeftUnit, c.bound == 1 ? c.unit : 0);
    typeText(d->PositionEdits[c.bound], QString::fromUtf8(c.typed));
    // A bound is not applied letter by letter as the name is. Enter applies it and leaves the
    // dialog open.
    pressEnter(d->PositionEdits[c.bound]);
    // The order matches the bound numbers of the table: top, left, width, height.
    const int values[4] = {m->i10Top(), m->i10Left(), m->i10Width(), m->i10Height()};
    EXPECT_EQ(values[c.bound], c.expected(holder()->PaperControl.get()));
    // In row 11 "25.4" is typed with a point under the German format. It is not accepted as a
    // number, and the left stays at its first 10 pixels, which are 100 tenths.
    const bool refused = c.row == 11;
    EXPECT_EQ(warnings(), refused ? QStringList{QStringLiteral("Invalid Value!")} : QStringList{});
    if (c.shownAfter) {
      // Going to pixels and back to millimetres makes the dialog write the number itself: 96
      // pixels become 25.4 mm, shown as "25,4" under the German format. Without this the edit
      // would still hold just what was typed.
      chooseEntry(d->PositionUnits[c.bound], 0);
      chooseEntry(d->PositionUnits[c.bound], 2);
      EXPECT_EQ(d->PositionEdits[c.bound]->text(), QString::fromUtf8(c.shownAfter));
    }
    if (!refused) {
      ok(d);
      EXPECT_EQ(window->SetPropertyStyleForm.data(), nullptr);
      // The values were read before OK. OK reads the edits again, and this must not shift the
      // bound by a rounding step.
      EXPECT_EQ(values[c.bound],
                (std::array<int, 4>{m->i10Top(), m->i10Left(), m->i10Width(), m->i10Height()})[c.bound]);
    }
    window->Close();
    settle();
  }
  // TearDown resets the language but not the locale, so both settings changed by the rows are put
  // back here.
  QLocale::setDefault(QLocale(QLocale::C));
  control->ZvoRecX->iPixelsPerInch = 96;
}

// A unit changed and then cancelled: the unit comes back and the item stays where it was.
TEST_F(PropertyDialogTest, AUnitChangeThenCancel) {
  TModiControl* m = addText(10, 20, 100, 20, "t");
  open();
  // The record is a copy of the item's properties taken before the dialog opens, to be compared
  // with a second one after Cancel.
  const ItemPropertyRecord before = ItemPropertyRecord::of(*m);
  TSetPropertyStyleForm* d = doubleClick(m);
  ASSERT_NE(d, nullptr);
  // Choosing a unit writes it into the item at once, without Enter or OK, so Cancel has something
  // to undo.
  chooseEntry(d->PositionUnits[1], 2);
  EXPECT_EQ(m->p4BoundUnit4.iLeftUnit, 2);
  // 20 pixels at 96 per inch are 20 / 96 * 25.4 = 5.2917 mm, shown with two decimals.
  EXPECT_EQ(d->PositionEdits[1]->text(), QStringLiteral("5.29")) << "20 px in mm";
  d->ButtonCancel->click();
  EXPECT_EQ(m->p4BoundUnit4.iLeftUnit, 0);
  EXPECT_EQ(ItemPropertyRecord::of(*m), before);
}

// Page lists open on their entry; typed pages are kept trimmed at OK.
TEST_F(PropertyDialogTest, PageListsOpenOnTheirEntry) {
  struct Case {
    int row;
    const char* list;
    int entry;  // -1: none
    bool editEnabled;
    const char* editText;
  };
  // Names are matched without regard to case or outer blanks, so " Odd " finds entry 2. A list
  // that is no known name, such as "2,4", goes to entry 4, whose edit is then opened with the
  // text. An empty list leaves the box unticked and the group switched off with no entry.
  const Case cases[] = {
      {1, " Odd ", 2, false, ""},
      {2, "FIRST", 0, false, ""},
      {3, "2,4", 4, true, "2,4"},
      {4, "", -1, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    call("PRINT_INIT", {Variant("task")});
    TModiControl* m = addText(10, 10, 100, 20, "t");
    // The list is set by script after the item is added and before the dialog opens, since the
    // controls are filled at opening.
    style("PageIndex", Variant(c.list));
    open();
    TSetPropertyStyleForm* d = doubleClick(m);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->CheckBoxPageIndex->isChecked(), c.entry >= 0);
    EXPECT_EQ(d->RadioGroupPageIndex->isEnabled(), c.entry >= 0);
    EXPECT_EQ(d->RadioGroupPageIndex->ItemIndex(), c.entry);
    EXPECT_EQ(d->EditPageIndex->isEnabled(), c.editEnabled);
    EXPECT_EQ(d->EditPageIndex->text(), QString::fromUtf8(c.editText));
    window->Close();
    settle();
  }
  // Pages typed with blanks: live as typed, trimmed at OK.
  call("PRINT_INIT", {Variant("task")});
  TModiControl* m = addText(10, 10, 100, 20, "t");
  open();
  TSetPropertyStyleForm* d = doubleClick(m);
  // The box is ticked first because the entries are off without it, and click() does nothing on a
  // disabled button. Entry 4 is the one that opens the edit for typed pages.
  d->CheckBoxPageUnIndex->click();
  d->RadioGroupPageUnIndex->button(4)->click();
  EXPECT_TRUE(d->EditPageUnIndex->isEnabled());
  typeText(d->EditPageUnIndex, QStringLiteral(" 3 "));
  // The blanks reach the item while typing. Trimming has to wait for OK, or a blank typed between
  // two pages could not survive.
  EXPECT_EQ(m->strPageUnIndex, QStringLiteral(" 3 "));
  ok(d);
  EXPECT_EQ(m->strPageUnIndex, QStringLiteral("3"));
  // Unticking empties the list.
  d = doubleClick(m);
  // The effect is immediate and does not wait for OK: the item's list is emptied and the edit
  // closes again.
  d->CheckBoxPageUnIndex->click();
  EXPECT_TRUE(m->strPageUnIndex.isEmpty());
  EXPECT_FALSE(d->EditPageUnIndex->isEnabled());
}

// An address given with "url:" shows without the prefix; Cancel puts the content back whole.
TEST_F(PropertyDialogTest, UrlPrefixOfTheContent) {
  call("ADD_PRINT_HTM", {Variant(int32_t{10}), Variant(int32_t{10}), Variant(int32_t{200}), Variant(int32_t{100}),
                         Variant("url:http://x")});
  window->SyncViews();
  TModiControl* m = holder()->Item(0);
  // The prefix was recognised when the script added the item. The rest of the test depends on this
  // flag, so it stops here if the flag is not set.
  ASSERT_TRUE(m->blURLContent);
  open();
  TSetPropertyStyleForm* d = doubleClick(m);
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->CheckBoxRepeat->isVisible()) << "web items do not repeat";
  EXPECT_TRUE(d->EditURL->isEnabled());
  EXPECT_EQ(d->EditURL->text(), QStringLiteral("http://x"));
  // The part cut from the content is kept in a dynamic property of the edit, so the prefix is not
  // lost although the user does not see it.
  EXPECT_EQ(d->EditURL->property("Hint").toString(), QStringLiteral("url:"));
  typeText(d->EditURL, QStringLiteral("http://y"));
  d->ButtonCancel->click();
  EXPECT_EQ(m->strContent(), QStringLiteral("url:http://x"));
}

// Bad input at OK: the warning, its tab and its edit; the item keeps its value.
TEST_F(PropertyDialogTest, BadInputAtOK) {
  struct Case {
    int row;
    const char* edit;
    const char* typed;
    const char* warning;
    const char* tab;
    bool unchanged;  // the item as it was (a spacing applies its whole-number prefixes while typed)
  };
  // Bounds wait for Enter or OK, so "abc" and the empty height never touch the item. Spacings and
  // page numbers are applied while typed whenever the text is a whole number: "1.5" applies 1 and
  // "2a" applies 2 before they turn bad, so those rows are not expected unchanged. "x" and "b"
  // never form a number.
  const Case cases[] = {
      {1, "EditTop", "abc", "Invalid Value!", "TabSheetBase", true},
      {2, "EditHeight", "", "Invalid Value!", "TabSheetBase", true},
      {3, "EditLine", "1.5", "Line Spacing must Integer!", "TabSheetText", false},
      {4, "EditLetter", "x", "Letter Spacing must Integer!", "TabSheetText", true},
      {5, "EditStartPage", "2a", "Page Start Number must Integer!", "TabSheetText", false},
      {6, "EditStartNumberValue", "b", "Start Number Value must Integer!", "TabSheetText", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    call("PRINT_INIT", {Variant("task")});
    messages->calls.clear();
    TModiControl* m = addText(10, 10, 100, 20, "t");
    open();
    // The record is taken before the role is changed below, so the role has to be evened out
    // before the two records are compared.
    const ItemPropertyRecord before = ItemPropertyRecord::of(*m);
    TSetPropertyStyleForm* d = doubleClick(m);
    ASSERT_NE(d, nullptr);
    // The numbering edits are open to page numbers only.
    d->RadioGroupBase->button(cptPageNo)->click();
    // The edits are looked up by object name, which here equals the name of the dialog's field.
    auto* edit = d->findChild<QLineEdit*>(QString::fromLatin1(c.edit));
    ASSERT_NE(edit, nullptr);
    // Keys sent to a disabled edit would be lost, and the test would then check OK with the old
    // text.
    ASSERT_TRUE(edit->isEnabled());
    typeText(edit, QString::fromUtf8(c.typed));
    // The edit takes the bad text as typed. It is OK that refuses it, not a validator on the edit.
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.typed));
    ok(d);
    ASSERT_EQ(warnings().size(), 1);
    EXPECT_EQ(warnings()[0], QString::fromUtf8(c.warning));
    ASSERT_EQ(window->SetPropertyStyleForm.data(), d);
    EXPECT_EQ(tabOf(d), QString::fromLatin1(c.tab));
    EXPECT_EQ(d->focusWidget(), edit);
    // The dialog is still open at this point, so this shows what a refused OK leaves in the item,
    // not what Cancel restores.
    ItemPropertyRecord now = ItemPropertyRecord::of(*m);
    now.role = before.role;  // the only edit made besides the bad one
    if (c.unchanged) {
      EXPECT_EQ(now, before);
    }
    d->ButtonCancel->click();
    window->Close();
    settle();
  }
}

// The close box and Escape act as Cancel.
TEST_F(PropertyDialogTest, TheCloseBoxAndEscapeCancel) {
  for (int row = 1; row <= 2; ++row) {
    SCOPED_TRACE(row);
    call("PRINT_INIT", {Variant("task")});
    TModiControl* m = addText(10, 10, 100, 20, "t");
    open();
    const ItemPropertyRecord before = ItemPropertyRecord::of(*m);
    TSetPropertyStyleForm* d = doubleClick(m);
    ASSERT_NE(d, nullptr);
    // Both edits go into the item at once and enable the window's Apply button. The row would
    // prove little if there were nothing to take back.
    d->RadioGroupVert->button(cvnBottom)->click();
    d->CheckBoxPreviewOnly->click();
    EXPECT_EQ(m->hnVertOrnt(), cvnBottom);
    EXPECT_TRUE(window->ButtonApply->isEnabled());
    if (row == 1) d->close();
    else pressKey(d, Qt::Key_Escape);
    EXPECT_EQ(window->SetPropertyStyleForm.data(), nullptr);
    // The window keeps a flag beside the pointer, and both have to be cleared when the dialog
    // goes.
    EXPECT_FALSE(window->blSetPropertyStyleFormShown);
    EXPECT_EQ(ItemPropertyRecord::of(*m), before);
    window->Close();
    settle();
  }
}

// Every field the item's kind shows is changed; Cancel gives the item back as it was.
TEST_F(PropertyDialogTest, CancelGivesTheSnapshotBack) {
  // The directory is removed with this object, so it is declared first and outlives each use of
  // the picture.
  QTemporaryDir dir;
  const QString picture = dir.filePath(QStringLiteral("p.png"));
  QImage(4, 4, QImage::Format_RGB32).save(picture);
  TModiControl* text = addText(10, 10, 100, 20, "some text");
  TModiControl* rect = addRect(40, 10, 60, 30);
  call("ADD_PRINT_IMAGE", {Variant(int32_t{80}), Variant(int32_t{10}), Variant(int32_t{60}), Variant(int32_t{40}),
                           Variant(picture)});
  window->SyncViews();
  // Items are numbered from 0 in the order they were added, so the image is number 2 after the
  // text and the rectangle.
  TModiControl* image = holder()->Item(2);
  TModiControl* qr = addBarCode("QRCode", "123");
  TModiControl* pdf = addBarCode("PDF417", "456");
  TModiControl* linear = addBarCode("128A", "789");
  open();
  struct Case {
    int row;
    TModiControl* item;
  };
  for (const Case& c : {Case{1, text}, Case{2, rect}, Case{3, image}, Case{4, qr}, Case{5, pdf}, Case{6, linear}}) {
    SCOPED_TRACE(c.row);
    TModiControl* m = c.item;
    const ItemPropertyRecord before = ItemPropertyRecord::of(*m);
    const QString status = window->StatusPanels[0]->text();
    // The colours depend on the item's role and are checked apart from the record. Kinds without a
    // text or shape control get 0, which is never compared because the checks below ask for the
    // control again.
    const TColor textBack = m->TextControl() ? m->TextControl()->BackColor : 0;
    const TColor brush = m->ShapeControl() ? m->ShapeControl()->Shape.Brush.Color : 0;
    TSetPropertyStyleForm* d = doubleClick(m);
    ASSERT_NE(d, nullptr);
    // The status panel is captioned for this item before its text is read. Otherwise it might
    // still describe the previous item, and the check after Cancel would compare the wrong text.
    window->dispHeadFootCaption(m);
    const QString statusOpen = window->StatusPanels[0]->text();
    // The base tab.
    d->RadioGroupBase->button(cptHeadFoot)->click();
    d->RadioGroupHort->button(chnCenter)->click();
    d->RadioGroupVert->button(cvnClient)->click();
    // Changing the role or the alignment recaptions the panel while the dialog is open.
    EXPECT_NE(window->StatusPanels[0]->text(), statusOpen);
    typeText(d->EditItemName, QStringLiteral("renamed"));
    typeText(d->EditLinkItem, QStringLiteral("1"));
    d->CheckBoxPreviewOnly->click();
    // The repeat box is hidden for some kinds, so it is clicked only where the item shows it.
    if (d->CheckBoxRepeat->isVisible()) d->CheckBoxRepeat->click();
    d->CheckBoxPageIndex->click();
    d->RadioGroupPageIndex->button(3)->click();
    d->CheckBoxPageUnIndex->click();
    d->RadioGroupPageUnIndex->button(4)->click();
    typeText(d->EditPageUnIndex, QStringLiteral("2"));
    // The units run 2, 3, 4, 2, so the 7 typed into each edit means 7 mm, 7 cm, 7 inches and 7 mm
    // for top, left, width and height. This changes the units as well as the bounds.
    for (int i = 0; i < 4; ++i) {
      chooseEntry(d->PositionUnits[i], 2 + i % 3);
      typeText(d->PositionEdits[i], QStringLiteral("7"));
      pressEnter(d->PositionEdits[i]);
    }
    // These values are read before OK or Cancel, which proves that the edits went into the item
    // and that Cancel has real work to do.
    EXPECT_EQ(m->strItemClassName, QStringLiteral("renamed"));
    EXPECT_EQ(m->ptPageType(), cptHeadFoot);
    EXPECT_EQ(m->strPageIndex, QStringLiteral("even"));
    EXPECT_NE(ItemPropertyRecord::of(*m), before);
    if (m == text) {
      typeText(d->EditLine, QStringLiteral("3"));
      typeText(d->EditLetter, QStringLiteral("2"));
      typeText(d->EditStartPage, QStringLiteral("2"));
      chooseEntry(d->ComboBoxTextFrame, 5);
      d->CheckBoxTextReadOnly->click();
      d->CheckBoxSpacePatch->click();
      d->CheckBoxAlignJustify->click();
      typeText(d->RichEditText, QStringLiteral("changed"));
      EXPECT_EQ(m->TextControl()->Text, QStringLiteral("changed"));
      EXPECT_EQ(m->intTextFrame, 5);
      EXPECT_EQ(m->intTextLineSpacing, 3);
      EXPECT_EQ(m->TextControl()->BackColor, TColor(0xC0C0C0)) << "a header is silver";
    }
    if (m == image) {
      d->RadioGroupIMG->button(cstProport)->click();
      // The answer is queued before the press, because the recorded message service takes it when
      // the dialog asks for a colour.
      messages->colors.push_back(QColor(0, 255, 0));
      QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, {});
      QApplication::sendEvent(d->PanelTranstColor, &press);
      EXPECT_EQ(m->clTransColor(), TColor(0x00FF00));
      // Picking a colour also ticks the box that switches the transparent colour on.
      EXPECT_TRUE(d->CheckBoxTranstColor->isChecked());
      EXPECT_EQ(messages->lastInitialColor, d->palette().color(QPalette::Window)) << "preloaded with the panel";
    }
    if (TQBCode* b = m->BarCodeControl()) {
      messages->colors.push_back(QColor(255, 255, 0));
      QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, {});
      QApplication::sendEvent(d->GroundColorColor, &press);
      // A TColor has red in its lowest byte, so yellow, QColor(255, 255, 0), becomes 0x00FFFF and
      // not 0xFFFF00.
      EXPECT_EQ(b->BkColor(), TColor(0x00FFFF));
      typeText(d->EditBarCode, QStringLiteral("ABC"));
      EXPECT_EQ(b->Value(), QStringLiteral("ABC"));
      d->CheckLowPrecision->click();
      // The controls differ by barcode kind, so each kind changes those meant for it. The record
      // then covers QR, PDF417 and one-dimensional settings over the six rows.
      if (b->IsQRCode()) {
        chooseEntry(d->ComboBoxQrVersion, 3);
        chooseEntry(d->ComboBoxQRCodeErrCorrect, 2);
        chooseEntry(d->ComboBoxDataCharset, 1);
        EXPECT_EQ(b->QRVersion(), 3);
        // The entry number is translated to a letter: entry 2 of the list gives level H.
        EXPECT_EQ(b->QRErrorLevel(), QStringLiteral("H"));
        // The label shows the version the barcode reports as current, which is a separate value
        // from the version chosen in the box.
        EXPECT_EQ(d->LabeCurQRVersion->text(), QStringLiteral("Current:") + QString::number(b->CurVersion()));
      } else if (b->IsPDF417()) {
        chooseEntry(d->ComboBoxPDF417Mode, 1);
        chooseEntry(d->ComboBoxPDF417ERRLevel, 4);
        chooseEntry(d->ComboBoxPDF417Cols, 3);
        chooseEntry(d->ComboBoxPDF417H_W, 2);
        chooseEntry(d->ComboBoxDataCharset, 2);
        d->CheckBoxPDF417Short->click();
        EXPECT_EQ(b->PDF417Cols(), 3);
        EXPECT_TRUE(b->PDF417Short());
      } else {
        d->CheckBoxShowBarText->click();
        d->BarTransparent->click();
        // A transparent ground is stored as the default colour. If the click has unticked the box,
        // the yellow picked before has to be there.
        EXPECT_EQ(b->BkColor(), d->BarTransparent->isChecked() ? clDefault : TColor(0x00FFFF));
      }
    }
    EXPECT_NE(ItemPropertyRecord::of(*m), before);
    d->ButtonCancel->click();
    // One comparison covers the fields of the common part and those of the item's kind. The status
    // text and the colours follow separately because they are shown by the window and the
    // controls.
    EXPECT_EQ(ItemPropertyRecord::of(*m), before);
    EXPECT_EQ(window->StatusPanels[0]->text(), statusOpen) << "recaptioned";
    if (m->TextControl()) {
      EXPECT_EQ(m->TextControl()->BackColor, textBack) << "recoloured";
    }
    if (m->ShapeControl()) {
      EXPECT_EQ(m->ShapeControl()->Shape.Brush.Color, brush) << "recoloured";
    }
    (void)status;
    // The closed dialog is freed before the next item is opened, so each row works with a dialog
    // of its own.
    settle();
  }
}

// The barcode tab opens on the item's settings.
TEST_F(PropertyDialogTest, BarcodeTabOpensOnTheSettings) {
  TModiControl* pdf = addBarCode("PDF417", "123");
  TModiControl* qr = addBarCode("QRCode", "123");
  TModiControl* linear = addBarCode("128A", "123");
  // The settings are put straight into the barcodes before the window opens. What the boxes show
  // later therefore comes from the items and not from earlier choices in a dialog.
  pdf->BarCodeControl()->SetPDF417ERRLevel(-1);
  qr->BarCodeControl()->SetQRVersion(4);
  open();
  // PDF417: level -1 shows "-1(Auto)"; "3(16byes)" sets 3.
  TSetPropertyStyleForm* d = doubleClick(pdf);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->ComboBoxPDF417ERRLevel->currentText(), QStringLiteral("-1(Auto)"));
  // isHidden() is used because the barcode tab is not the current one. isVisible() would be false
  // for its controls whether or not the dialog had hidden them.
  EXPECT_FALSE(d->PanelPDF417->isHidden());
  EXPECT_TRUE(d->PanelNormal_Qrcode->isHidden());
  EXPECT_FALSE(d->ComboBoxDataCharset->isHidden());
  chooseEntry(d->ComboBoxPDF417ERRLevel, 4);
  EXPECT_EQ(d->ComboBoxPDF417ERRLevel->currentText(), QStringLiteral("3(16byes)"));
  // The box's text "3(16byes)" stands for level 3, at entry 4 because the list starts below zero.
  // The choice is applied before OK.
  EXPECT_EQ(pdf->BarCodeControl()->PDF417ERRLevel(), 3);
  ok(d);
  EXPECT_EQ(pdf->BarCodeControl()->PDF417ERRLevel(), 3);
  // QR: version 4 is not in the list, "Auto" shows and the item keeps 4.
  d = doubleClick(qr);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->ComboBoxQrVersion->currentText(), QStringLiteral("Auto"));
  EXPECT_EQ(qr->BarCodeControl()->QRVersion(), 4);
  EXPECT_TRUE(d->CheckBoxShowBarText->isHidden());
  EXPECT_TRUE(d->PanelPDF417->isHidden());
  // OK must not write the "Auto" on display over the 4 the item holds. A value the list cannot
  // show is kept unless the user picks another entry.
  ok(d);
  EXPECT_EQ(qr->BarCodeControl()->QRVersion(), 4);
  // 1D: the QR boxes are there but off; no charset.
  d = doubleClick(linear);
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->PanelNormal_Qrcode->isHidden());
  // One-dimensional codes share their panel with QR codes, so the QR boxes are switched off
  // instead of being hidden with the panel.
  EXPECT_FALSE(d->ComboBoxQrVersion->isEnabled());
  EXPECT_FALSE(d->ComboBoxQRCodeErrCorrect->isEnabled());
  EXPECT_TRUE(d->LabeCurQRVersion->isHidden());
  EXPECT_TRUE(d->ComboBoxDataCharset->isHidden());
  EXPECT_TRUE(d->PageControl1->isTabVisible(d->PageControl1->indexOf(d->TabSheetBarCode)));
  EXPECT_FALSE(d->PageControl1->isTabVisible(d->PageControl1->indexOf(d->TabSheetText)));
  EXPECT_FALSE(d->PageControl1->isTabVisible(d->PageControl1->indexOf(d->TabSheetHTML)));
  QApplication::processEvents();
  d->PageControl1->setCurrentWidget(d->TabSheetBarCode);
  d->grab().toImage().save(outputFolder() + QStringLiteral("/property_dialog_barcode.png"));
}

// The openers: a double click, the list and the item popup; an open dialog is cancelled first.
TEST_F(PropertyDialogTest, OpenersCancelTheOpenDialogFirst) {
  TModiControl* a = addText(10, 10, 100, 20, "a");
  TModiControl* b = addRect(40, 10, 60, 30);
  open();
  TSetPropertyStyleForm* first = doubleClick(a);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(window->blSetPropertyStyleFormShown);
  // This change is left open on the first dialog. If it is gone later, the first dialog was
  // cancelled and not accepted or merely dropped.
  first->CheckBoxPreviewOnly->click();
  EXPECT_TRUE(a->blPreviewOnly);
  // The guarded pointer becomes null when the object is destroyed, so it can tell a freed dialog
  // from one that is only closed.
  QPointer<TSetPropertyStyleForm> gone = first;
  TSetPropertyStyleForm* second = doubleClick(b);
  ASSERT_NE(second, nullptr);
  // The comparison holds because the first dialog is not freed until settle(), so the second
  // cannot have been given its address.
  EXPECT_NE(second, first);
  EXPECT_EQ(second->curMCon, b);
  EXPECT_FALSE(a->blPreviewOnly) << "the first dialog was cancelled";
  settle();
  EXPECT_TRUE(gone.isNull()) << "a closed dialog is freed";
  // The list's double click opens the focused line's item.
  window->LeftListBox->setCurrentRow(0);
  // The handler is called directly after the first line has been made the current one. That line
  // belongs to the first item, the text.
  window->SetItemNameClick();
  ASSERT_NE(window->SetPropertyStyleForm.data(), nullptr);
  EXPECT_EQ(window->SetPropertyStyleForm->curMCon, a);
  // The item popup's entry opens the last selected item.
  click(b, {5, 5});
  // The click on the rectangle has selected it, and the menu entry works on the selection, not on
  // the item of the dialog that is open.
  window->MenuEntry("SetInItemName")->trigger();
  ASSERT_NE(window->SetPropertyStyleForm.data(), nullptr);
  EXPECT_EQ(window->SetPropertyStyleForm->curMCon, b);
  EXPECT_FALSE(window->SetPropertyStyleForm->PageControl1->isTabVisible(1)) << "a shape has no text tab";
  // The paper opens no property dialog.
  TSetPropertyStyleForm* open = window->SetPropertyStyleForm.data();
  // The paper is handed to the same handler as an item. The dialog already open must be left
  // alone, neither cancelled nor replaced.
  window->conOnDblClick(holder()->PaperControl.get());
  EXPECT_EQ(window->SetPropertyStyleForm.data(), open);
}

// Held spin buttons repeat through the window's repeat source.
TEST_F(PropertyDialogTest, HeldSpinButtonsRepeat) {
  TModiControl* m = addText(10, 10, 100, 20, "t");
  open();
  TSetPropertyStyleForm* d = doubleClick(m);
  ASSERT_NE(d, nullptr);
  // The dialog's own timer, made by the window's repeat source.
  auto* timer = dynamic_cast<zvo::test::FakeRepeatTimer*>(d->TimerClick.get());
  ASSERT_NE(timer, nullptr);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, {});
  // A press alone starts the timer and changes no value. The button is driven by separate press
  // and release events because click() would leave no time for ticks between them.
  QApplication::sendEvent(d->UpLetterButton, &press);
  EXPECT_TRUE(timer->on);
  timer->tick();
  EXPECT_EQ(timer->ms, 80) << "the first tick only changes the rate";
  EXPECT_EQ(m->intLetterSpacing, 0);
  // The first tick has set the interval to 80 ms without a step. These two ticks add one each,
  // which takes the spacing from 0 to 2.
  timer->tick();
  timer->tick();
  EXPECT_EQ(m->intLetterSpacing, 2);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton, {});
  // The release stops the timer, puts the interval back to 500 ms for the next press and counts as
  // a normal click, so the spacing ends at 3.
  QApplication::sendEvent(d->UpLetterButton, &release);
  EXPECT_FALSE(timer->on);
  EXPECT_EQ(timer->ms, 500);
  EXPECT_EQ(m->intLetterSpacing, 3) << "plus the click at release";
  // A text that is not a number is left alone.
  typeText(d->EditLine, QStringLiteral("x"));
  // Stepping needs a number to start from. With "x" in the edit, neither the text nor the item's
  // line spacing changes.
  d->DownLineButton->click();
  EXPECT_EQ(d->EditLine->text(), QStringLiteral("x"));
  EXPECT_EQ(m->intTextLineSpacing, 0);
}

// The hint line names the style of the control under the mouse.
TEST_F(PropertyDialogTest, TheHintLineNamesTheStyle) {
  TModiControl* m = addBarCode("QRCode", "1");
  open();
  TSetPropertyStyleForm* d = doubleClick(m);
  ASSERT_NE(d, nullptr);
  struct Case {
    int row;
    QWidget* widget;
    const char* hint;
  };
  // A button inside a group answers with the group's style, and a label with that of its box. The
  // tab sheet has no style and clears the hint left by row 4. Row 6 asks a PDF417 box while a QR
  // code is open, so the name does not depend on the item's kind.
  const Case cases[] = {
      {1, d->EditItemName, "ItemName"},
      {2, d->RadioGroupHort->button(1), "Horient"},
      {3, d->ComboBoxQRCodeErrCorrect, "QRCodeErrCorrect"},
      {4, d->LabelQRCodeErrCorrect, "QRCodeErrCorrect"},
      {5, d->TabSheetBase, ""},
      {6, d->ComboBoxPDF417H_W, "PDF417H_W"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton, {});
    // The event goes straight to the widget, so its position on the screen and whether it is shown
    // play no part.
    QApplication::sendEvent(c.widget, &move);
    EXPECT_EQ(d->LabelHint->text(), QString::fromLatin1(c.hint));
  }
}

// The HTML editor's file entries go through the file dialogs of the message service.
TEST_F(PropertyDialogTest, TheHtmlEditorsFileEntries) {
  QTemporaryDir dir;
  const QString source = dir.filePath(QStringLiteral("in.html"));
  QFile f(source);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The line end is written as CR LF on purpose, to follow it through loading and saving.
  f.write("<b>loaded</b>\r\n<i>two</i>");
  f.close();
  call("ADD_PRINT_HTM", {Variant(int32_t{10}), Variant(int32_t{10}), Variant(int32_t{200}), Variant(int32_t{100}),
                         Variant("<p>old</p>")});
  window->SyncViews();
  TModiControl* m = holder()->Item(0);
  // The content is read back from the item instead of repeating the literal, so the comparisons
  // hold for the form in which the item keeps it.
  const QString old = m->strContent();
  open();
  TSetPropertyStyleForm* d = doubleClick(m);
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->EditURL->isEnabled());
  EXPECT_EQ(d->RichEditHTML->toPlainText(), old);
  EXPECT_FALSE(d->SelectaIMGFilePath1->isEnabled()) << "image paths are for image items";
  // Cancelled: nothing changes.
  d->loadHTML1->trigger();
  EXPECT_EQ(d->RichEditHTML->toPlainText(), old);
  // A missing file changes nothing.
  messages->openNames.push_back(dir.filePath(QStringLiteral("missing.html")));
  d->loadHTML1->trigger();
  EXPECT_EQ(d->RichEditHTML->toPlainText(), old);
  messages->openNames.push_back(source);
  d->loadHTML1->trigger();
  EXPECT_TRUE(messages->lastOpenRequest.filter.contains(QStringLiteral("*.html")));
  // The editor keeps line ends as a single LF, so the CR of the file is gone from its text.
  EXPECT_EQ(d->RichEditHTML->toPlainText(), QStringLiteral("<b>loaded</b>\n<i>two</i>"));
  const QString target = dir.filePath(QStringLiteral("out.html"));
  messages->saveNames.push_back(target);
  d->HTMLsaveAsFile1->trigger();
  EXPECT_EQ(messages->lastSaveRequest.proposedName, QStringLiteral("NewFile.html"));
  QFile out(target);
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  // Saving turns each line end into CR LF again and closes the last line with one too, so the file
  // is two characters longer than the one loaded.
  EXPECT_EQ(out.readAll(), QByteArray("<b>loaded</b>\r\n<i>two</i>\r\n"));
  // The wrap box is carried to the next dialog.
  d->CheckBoxHTMLwrap->click();
  EXPECT_EQ(d->RichEditHTML->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  // The window remembers the setting, since the dialog is destroyed when it closes. It is not part
  // of the item, so Cancel does not take it back.
  EXPECT_TRUE(window->blSetPropertyStyleForm_CheckBoxTextWrap);
  d->ButtonCancel->click();
  // The code editor differs here from the name or spacing edits, which change the item while the
  // dialog is open.
  EXPECT_EQ(m->strContent(), old) << "the loaded code is applied at OK only";
  d = doubleClick(m);
  EXPECT_TRUE(d->CheckBoxHTMLwrap->isChecked());
  EXPECT_EQ(d->RichEditHTML->lineWrapMode(), QPlainTextEdit::WidgetWidth);
}

// An image item's path chosen in the file dialog is put into the editor as chosen.
TEST_F(PropertyDialogTest, AnImagePathGoesIntoTheEditorAsChosen) {
  QTemporaryDir dir;
  // The name has a blank in it, so the check would notice a path that had been quoted or encoded
  // on its way to the editor.
  const QString picture = dir.filePath(QStringLiteral("a b.png"));
  QImage(4, 4, QImage::Format_RGB32).save(picture);
  call("ADD_PRINT_IMAGE", {Variant(int32_t{10}), Variant(int32_t{10}), Variant(int32_t{60}), Variant(int32_t{40}),
                           Variant("<img src='x.png'>")});
  window->SyncViews();
  TModiControl* m = holder()->Item(0);
  open();
  TSetPropertyStyleForm* d = doubleClick(m);
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(d->SelectaIMGFilePath1->isEnabled());
  messages->openNames.push_back(picture);
  d->SelectaIMGFilePath1->trigger();
  // The request is marked as one for a picture, which sets it apart from the HTML load entry.
  EXPECT_TRUE(messages->lastOpenRequest.picture);
  // The path replaces the whole text: nothing is left of the tag the item was created with.
  EXPECT_EQ(d->RichEditHTML->toPlainText(), picture);
}

// Edits made in the dialog come back identical after the generated code runs through the host.
TEST_F(PropertyDialogTest, DialogEditsReplayThroughTheHost) {
  TModiControl* head = addText(10, 10, 150, 20, "head");
  TModiControl* body = addText(50, 10, 150, 60, "body");
  open();
  TSetPropertyStyleForm* d = doubleClick(head);
  ASSERT_NE(d, nullptr);
  // The role comes first because the two numbering edits below are open to page numbers only.
  d->RadioGroupBase->button(cptPageNo)->click();
  d->RadioGroupHort->button(chnRight)->click();
  typeText(d->EditStartPage, QStringLiteral("2"));
  typeText(d->EditStartNumberValue, QStringLiteral("5"));
  d->CheckBoxPageIndex->click();
  // Entry 2 is the odd pages, found again as "PageIndex","odd" in the generated code.
  d->RadioGroupPageIndex->button(2)->click();
  d->CheckBoxPreviewOnly->click();
  ok(d);
  d = doubleClick(body);
  ASSERT_NE(d, nullptr);
  typeText(d->EditItemName, QStringLiteral("bodyText"));
  typeText(d->EditLinkItem, QStringLiteral("1"));
  typeText(d->EditLine, QStringLiteral("4"));
  typeText(d->EditLetter, QStringLiteral("2"));
  chooseEntry(d->ComboBoxTextFrame, 3);
  d->CheckBoxPageUnIndex->click();
  d->RadioGroupPageUnIndex->button(4)->click();
  typeText(d->EditPageUnIndex, QStringLiteral("3"));
  d->RadioGroupVert->button(cvnBottom)->click();
  // The second item gets another role than the first, so the code has to contain both "ItemType",2
  // and "ItemType",4.
  d->RadioGroupBase->button(cptMulPage)->click();
  ok(d);
  // A refused OK would leave values out of the code. Printing the warnings here names the cause
  // before the longer comparisons fail.
  ASSERT_TRUE(warnings().isEmpty()) << warnings().join(QLatin1Char('\n')).toStdString();
  window->Close();
  const QString code = call("GET_VALUE", {Variant("programcodes")}).toText();
  // The parts are checked one by one because the round trip alone is not enough: an edit missing
  // from the code would be missing after the replay too, and the two texts would still be equal.
  for (const char* part : {"\"ItemType\",2", "\"PageIndex\",\"odd\"", "\"PreviewOnly\",1", "\"NumberStartPage\",2",
                           "\"StartNumberValue\",5", "\"LineSpacing\",4", "\"LetterSpacing\",2", "\"TextFrame\",3",
                           "\"PageUnIndex\",\"3\"", "\"LinkedItem\"", "\"ItemType\",4", "bodyText", "\"Horient\",1",
                           "\"Vorient\",1"})
    EXPECT_TRUE(code.contains(QLatin1String(part))) << part << "\n" << code.toStdString();

  // The code is run by the host program in its own process, which generates code again from the
  // items it made. Equal text means that script and items carry the same information in both
  // directions.
  const zvo::test::HostReplay replay = zvo::test::replayThroughHost(QStringLiteral(ZELVO_HOST_BIN), code);
  EXPECT_EQ(replay.code.toStdString(), code.toStdString()) << replay.errors.toStdString();
}

}  // namespace

namespace {

// OK puts a changed address or code into the item and renders it again.
TEST_F(PropertyDialogTest, OKAppliesTheAddressOrTheCode) {
  QTemporaryDir dir;
  // Writes a small page and returns its file address. The file object is local to the lambda, so
  // the page is flushed and closed before the address is used.
  auto page = [&](const char* name, const char* body) {
    QFile f(dir.filePath(QString::fromLatin1(name)));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("<html><body>") + body + "</body></html>");
    return QUrl::fromLocalFile(f.fileName()).toString();
  };
  const QString a = page("a.html", "alpha"), b = page("b.html", "bravo");
  struct Case {
    int row;
    const char* member;
    QString content;
    QString typedUrl;   // empty: the code is typed instead
    QString code;
    QString expected;   // the content after OK
    const char* shown;  // in the rendered document
  };
  // Row 2 shows that a changed address is put together again with the prefix written as "URL:",
  // whatever its case was before. Row 3 has no prefix and gets none. In row 4 the two addresses
  // differ in case alone, so the item keeps its first spelling.
  const Case cases[] = {
      {1, "ADD_PRINT_HTM", QStringLiteral("<p>old</p>"), {}, QStringLiteral("<p>charlie</p>"),
       QStringLiteral("<p>charlie</p>"), "charlie"},
      {2, "ADD_PRINT_HTM", QStringLiteral("url:") + a, b, {}, QStringLiteral("URL:") + b, "bravo"},
      {3, "ADD_PRINT_URL", a, b, {}, b, "bravo"},
      {4, "ADD_PRINT_URL", a, a.toUpper(), {}, a, "alpha"},  // the same address in other letters is no change
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    call("PRINT_INIT", {Variant("task")});
    call(c.member, {Variant(int32_t{10}), Variant(int32_t{10}), Variant(int32_t{300}), Variant(int32_t{100}),
                    Variant(c.content)});
    window->SyncViews();
    TModiControl* m = holder()->Item(0);
    holder()->SetPrintItems(false, cdsDesign);
    open();
    TSetPropertyStyleForm* d = doubleClick(m);
    ASSERT_NE(d, nullptr);
    // An empty address marks the row that types code. The two editors are never both filled in one
    // row.
    if (!c.typedUrl.isEmpty()) typeText(d->EditURL, c.typedUrl);
    else typeText(d->RichEditHTML, c.code);
    ok(d);
    EXPECT_EQ(m->strContent(), c.expected);
    // The words alpha and bravo are in the bodies of the pages and not in their addresses, so
    // finding them shows that the file was loaded, not merely that the address was stored.
    EXPECT_TRUE(m->WEBFormData.strDocumentHTML.contains(QLatin1String(c.shown)))
        << m->WEBFormData.strDocumentHTML.toStdString();
    window->Close();
    settle();
  }
}

}  // namespace

namespace {

// Records the window each dialog of the service was asked for.
class OwnerRecordingMessages : public zvo::ui::RecordingMessageService {
 public:
  // The top-level window of the owner is recorded, so a button or panel given as owner counts as
  // its dialog. The base class then answers as usual.
  std::optional<QColor> chooseColor(QWidget* owner, const QColor& initial) override {
    owners.push_back(owner ? owner->window() : nullptr);
    return RecordingMessageService::chooseColor(owner, initial);
  }
  QString openFileName(QWidget* owner, const zvo::ui::OpenFileRequest& request) override {
    owners.push_back(owner ? owner->window() : nullptr);
    return RecordingMessageService::openFileName(owner, request);
  }
  QString saveFileName(QWidget* owner, const zvo::ui::SaveFileRequest& request) override {
    owners.push_back(owner ? owner->window() : nullptr);
    return RecordingMessageService::saveFileName(owner, request);
  }
  // A call without an owner adds a null, so the list keeps one entry per call, in the order of the
  // calls.
  std::vector<QWidget*> owners;
};

// The colour and file dialogs belong to the property dialog, not to the window behind it.
TEST_F(PropertyDialogTest, ColourAndFileDialogsBelongToTheDialog) {
  call("ADD_PRINT_IMAGE", {Variant(int32_t{10}), Variant(int32_t{10}), Variant(int32_t{60}), Variant(int32_t{40}),
                           Variant("<img src='x.png'>")});
  TModiControl* code = addBarCode("QRCode", "1");
  window->SyncViews();
  TModiControl* image = holder()->Item(0);
  open();
  auto service = std::make_unique<OwnerRecordingMessages>();
  // Ownership moves to the message service in the next statement, so a plain pointer is kept to
  // read the list later. The service it replaces is held until it can be put back.
  OwnerRecordingMessages* rec = service.get();
  std::unique_ptr<zvo::ui::MessageService> previous = zvo::ui::setMessageService(std::move(service));
  TSetPropertyStyleForm* d = doubleClick(image);
  ASSERT_NE(d, nullptr);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, {});
  QApplication::sendEvent(d->PanelTranstColor, &press);
  // No colour was queued, so the dialog counts as cancelled. The owner is recorded all the same,
  // before the answer is given.
  EXPECT_EQ(image->clTransColor(), clDefault) << "a cancelled colour dialog changes nothing";
  d->loadHTML1->trigger();
  d->SelectaIMGFilePath1->trigger();
  d->HTMLsaveAsFile1->trigger();
  // Opening the second dialog cancels the first. Its pointer stays good for the comparison below
  // because nothing here frees closed dialogs.
  TSetPropertyStyleForm* d2 = doubleClick(code);
  ASSERT_NE(d2, nullptr);
  QApplication::sendEvent(d2->GroundColorColor, &press);
  // The order is the colour, the HTML file, the picture and the save dialog of the first property
  // dialog, then the colour dialog of the second.
  const std::vector<QWidget*> expected = {d, d, d, d, d2};
  EXPECT_EQ(rec->owners, expected);
  // The recorder is destroyed when it is replaced, so its list has to be compared before this
  // line.
  zvo::ui::setMessageService(std::move(previous));
}

}  // namespace

namespace {

// Which tabs and controls an item's kind shows.
TEST_F(PropertyDialogTest, TabsByKind) {
  auto v = [](int n) { return Variant(int32_t(n)); };
  struct Case {
    int row;
    const char* member;
    // The arguments differ in number and meaning from one member to the next, so each row carries
    // its own list.
    std::vector<Variant> args;
    const char* tabs;  // the visible tabs, in order
    bool repeat;       // the repeat box shows
    bool url;          // the address edit is open
    int roles;         // page role entries
  };
  // Web pages and tables have the HTML tab and no repeat box, while images and charts have both.
  // The address edit is open only for the URL item: a page given as code keeps it closed.
  const Case cases[] = {
      {1, "ADD_PRINT_TEXT", {v(1), v(2), v(30), v(20), Variant("t")},
       "TabSheetBase TabSheetText", true, false, 5},
      {2, "ADD_PRINT_RECT", {v(1), v(2), v(30), v(20), v(0), v(1)},
       "TabSheetBase", true, false, 2},
      {3, "ADD_PRINT_IMAGE", {v(1), v(2), v(30), v(20), Variant("<img>")},
       "TabSheetBase TabSheetIMG TabSheetHTML", true, false, 2},
      {4, "ADD_PRINT_BARCODE", {v(1), v(2), v(80), v(80), Variant("QRCode"), Variant("1")},
       "TabSheetBase TabSheetBarCode", true, false, 2},
      {5, "ADD_PRINT_HTM", {v(1), v(2), v(30), v(20), Variant("<b>x</b>")},
       "TabSheetBase TabSheetHTML", false, false, 2},
      {6, "ADD_PRINT_URL", {v(1), v(2), v(30), v(20), Variant("about:blank")},
       "TabSheetBase TabSheetHTML", false, true, 2},
      {7, "ADD_PRINT_TABLE", {v(1), v(2), v(30), v(20), Variant("<table></table>")},
       "TabSheetBase TabSheetHTML", false, false, 2},
      {8, "ADD_PRINT_CHART", {v(1), v(2), v(300), v(200), Variant("1"), Variant("")},
       "TabSheetBase TabSheetHTML", true, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    call("PRINT_INIT", {Variant("task")});
    call(c.member, c.args);
    window->SyncViews();
    TModiControl* m = holder()->Item(0);
    open();
    // The chart's own double click opens its style dialog, whose "Property..." opens this one.
    window->ShowPropertyDialog(m);
    TSetPropertyStyleForm* d = window->SetPropertyStyleForm.data();
    ASSERT_NE(d, nullptr);
    QStringList tabs;
    // The page control holds the tabs of all kinds and hides those that do not fit, so the visible
    // ones are collected and not simply counted.
    for (int i = 0; i < d->PageControl1->count(); ++i)
      if (d->PageControl1->isTabVisible(i)) tabs << d->PageControl1->widget(i)->objectName();
    EXPECT_EQ(tabs.join(QLatin1Char(' ')), QString::fromLatin1(c.tabs));
    EXPECT_EQ(d->CheckBoxRepeat->isVisible(), c.repeat);
    EXPECT_EQ(d->EditURL->isEnabled(), c.url);
    EXPECT_EQ(d->LabelURL->isEnabled(), c.url);
    EXPECT_EQ(d->RadioGroupBase->count(), c.roles);
    window->Close();
    settle();
  }
}

}  // namespace

namespace {

// A loaded file longer than the editor holds is cut at its limit.
TEST_F(PropertyDialogTest, TheHtmlEditorHoldsAtMostFortyMillionCharacters) {
  QTemporaryDir dir;
  const QString source = dir.filePath(QStringLiteral("big.html"));
  QFile f(source);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // 400000 lines of 100 characters are 40000000 characters, exactly the limit, so the tail starts
  // at the first character that no longer fits. Lines end in LF alone, so no characters are
  // dropped in loading that would shift this count.
  const QByteArray line = QByteArray(99, 'a') + '\n';  // 100 characters a line
  for (int i = 0; i < 400000; ++i) f.write(line);
  f.write("tail beyond the limit");
  // Closing flushes the buffer. The file has to be complete before the dialog reads it.
  f.close();
  call("ADD_PRINT_HTM", {Variant(int32_t{10}), Variant(int32_t{10}), Variant(int32_t{200}), Variant(int32_t{100}),
                         Variant("<p>old</p>")});
  window->SyncViews();
  open();
  TSetPropertyStyleForm* d = doubleClick(holder()->Item(0));
  ASSERT_NE(d, nullptr);
  messages->openNames.push_back(source);
  d->loadHTML1->trigger();
  const QString text = d->RichEditHTML->toPlainText();
  EXPECT_EQ(text.size(), 40000000);
  EXPECT_TRUE(text.endsWith(QLatin1Char('\n')));
  EXPECT_FALSE(text.contains(QLatin1String("tail")));
}

}  // namespace
