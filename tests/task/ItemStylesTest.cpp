// Styles: defaults for later items, every style name, the selectors and the failures.
#include <functional>

#include "support/ControlFixture.h"

using namespace zvox;
using zvo::com::Variant;

namespace {
// Drives the style members of the script interface and reads the results from the item model, the
// edit and chart controls and the list of warnings. SET_PRINT_STYLE sets defaults for items added
// later, while SET_PRINT_STYLEA and the text style and property members change existing items
// picked by a selector. The helpers of StyleTest add small items and send one style. Items are
// numbered from 1 as they are added, so the order of the add calls matters. Some tests empty the
// message list first, to see only the warnings they cause.
Variant v(const char* s) { return Variant(s); }
Variant n(int i) { return Variant(int32_t{i}); }
}  // namespace

class StyleTest : public TaskTest {
 protected:
  // The items lie on top of each other in one 10 by 10 box, since most tests here look at styles
  // and not at places. A blank name leaves the item to be reached by number or keyword.
  void addText(const char* name = "") {
    call("ADD_PRINT_TEXTA", {v(name), n(0), n(0), n(10), n(10), v("t")});
  }
  void addRect() { call("ADD_PRINT_RECTA", {n(0), n(0), n(10), n(10), n(0), n(1), n(0)}); }
  // The selector stays a Variant because its type counts: a number and a name are looked up
  // differently and also report a bad value differently.
  void style(const Variant& selector, const char* name, const Variant& value) {
    call("SET_PRINT_STYLEA", {selector, v(name), value});
  }
};

TEST_F(StyleTest, DefaultStyleReachesLaterItemsOnly) {
  addText();
  call("SET_PRINT_STYLE", {v("FontSize"), v("12.6")});
  call("SET_PRINT_STYLE", {v("bold"), n(1)});
  call("SET_PRINT_STYLE", {v("color"), v("#FF0000")});
  call("SET_PRINT_STYLE", {v("ItemType"), n(1)});
  // An unknown name among the defaults must not disturb the ones set before it, which the item
  // added next still receives.
  call("SET_PRINT_STYLE", {v("nonsense"), n(1)});
  addText();
  // Item 1 was there before the defaults were set, so it keeps the initial size of 9.
  EXPECT_DOUBLE_EQ(item(1)->GetDefTextFontSize(), 9);
  EXPECT_DOUBLE_EQ(item(2)->GetDefTextFontSize(), 13) << "a fraction is rounded";
  EXPECT_TRUE(item(2)->fsDefFontStyle() & fsBold) << "the script state; the edit takes it when the item is prepared";
  // Red sits in the low byte of a stored colour, so "#FF0000" becomes 0x0000FF.
  EXPECT_EQ(item(2)->fcDefFontColor(), 0x0000FF);
  EXPECT_EQ(item(2)->ptDefPageType(), cptHeadFoot);
  call("SET_PRINT_STYLE", {v("fontsize"), v("big")});
  // The warning names no item, since a default belongs to none; a failure on an item picked by
  // number adds "(number 1)".
  EXPECT_EQ(warnings().last(), QStringLiteral("Set \"fontsize\" Error,Please check syntax!"));
  call("PRINT_INIT", {v("next")});
  EXPECT_EQ(holder()->pDefaultFontSize, 9) << "the defaults last until the next task";
}

TEST_F(StyleTest, Selectors) {
  addText("a");
  addText("b");
  addText("a");
  // Hiding the newest item separates the two meanings of last: a blank selector still reaches item
  // 3, while "LAST" stops at item 2.
  item(3)->SetVisible(false);
  style(v(""), "fontsize", n(20));
  EXPECT_DOUBLE_EQ(item(3)->GetDefTextFontSize(), 20) << "blank: the last created item, hidden or not";
  style(v("LAST"), "fontsize", n(21));
  EXPECT_DOUBLE_EQ(item(2)->GetDefTextFontSize(), 21) << "last visible";
  style(v("First"), "fontsize", n(22));
  EXPECT_DOUBLE_EQ(item(1)->GetDefTextFontSize(), 22);
  // With item 2 as the only one selected, "Selected" turns it to 30 and "unselected" turns items 1
  // and 3 to 40. The angles are read after both calls, so the 30 also shows that the second call
  // passed item 2 by.
  item(2)->SetSelected(true);
  style(v("Selected"), "angle", n(30));
  style(v("unselected"), "angle", n(40));
  EXPECT_EQ(item(2)->intDefAngle(), 30);
  EXPECT_EQ(item(1)->intDefAngle(), 40);
  EXPECT_EQ(item(3)->intDefAngle(), 40) << "hidden items count for the selection words";
  style(v("ALL"), "penwidth", n(3));
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(item(i)->intDefPenWidth(), 3);
  // Of the three items here, the last of them hidden, -1 picks item 2.
  style(n(-1), "fontsize", n(11));
  EXPECT_DOUBLE_EQ(item(2)->GetDefTextFontSize(), 11) << "numbers count back";
  // The selector is trimmed and its case ignored, so " A " matches the name "a" of items 1 and 3.
  style(v(" A "), "fontsize", n(14));
  EXPECT_DOUBLE_EQ(item(1)->GetDefTextFontSize(), 14);
  EXPECT_DOUBLE_EQ(item(3)->GetDefTextFontSize(), 14) << "every item of the name";
}

TEST_F(StyleTest, ANumberThatNamesNoItemFallsBackToTheName) {
  addText("3");
  addText("x");
  // There are only two items, so 3 is no valid number and is looked up as the name "3", which
  // belongs to item 1. The second item keeps its 9.
  style(n(3), "fontsize", n(17));
  EXPECT_DOUBLE_EQ(item(1)->GetDefTextFontSize(), 17);
  EXPECT_DOUBLE_EQ(item(2)->GetDefTextFontSize(), 9);
}

TEST_F(StyleTest, StyleNamesAndTheirValues) {
  addText();
  addRect();
  TModiControl* t = item(1);
  TModiControl* r = item(2);
  style(n(1), "ItemFontSize", n(15));
  EXPECT_DOUBLE_EQ(t->GetDefTextFontSize(), 15);
  style(n(1), "itemcolor", v("#00FF00"));
  EXPECT_EQ(t->fcDefFontColor(), 0) << "itemcolor is no style";
  style(n(1), "fontcolor", v("#00FF00"));
  EXPECT_EQ(t->fcDefFontColor(), 0x00FF00);
  // The rectangle ignores the same value that turns the text into a page number below, and keeps
  // cptPageData.
  style(n(2), "itemtype", n(2));
  EXPECT_EQ(r->ptDefPageType(), cptPageData) << "page numbers are for text items";
  style(n(1), "itemtype", n(2));
  EXPECT_EQ(t->ptDefPageType(), cptPageNo);
  // Only 1 means bold. The 2 is tried while the text is still plain, so a rule of "anything but
  // zero" would show here.
  style(n(1), "bold", n(2));
  EXPECT_FALSE(t->FontBold());
  style(n(1), "bold", n(0));
  EXPECT_FALSE(t->FontBold());
  style(n(1), "bold", n(1));
  EXPECT_TRUE(t->FontBold());

  // A negative angle wraps around, -90 + 360 = 270. A whole number of turns is not folded to zero:
  // 720 is stored as 360 and still marks a rotated page. Only the 0 row leaves the mark off.
  const struct {
    Variant value;
    int stored;
    bool rotated;
  } angles[] = {{n(-90), 270, true}, {n(720), 360, true}, {n(0), 0, false}};
  for (const auto& a : angles) {
    // The mark lies in the shared task data and not in the item, so it is cleared before each row;
    // otherwise a true left by an earlier row could pass for this row's result.
    control->ZvoRecX->SData.blSomeRotatedPage = false;
    style(n(1), "angleofpageinside", a.value);
    EXPECT_EQ(t->intAngleOfPageInside, a.stored);
    EXPECT_EQ(control->ZvoRecX->SData.blSomeRotatedPage, a.rotated);
  }
  // The wait is held between 0 and 15000: 20000 comes down to the upper end and -5 up to the
  // lower.
  style(n(1), "htmwaitmilsecs", n(20000));
  EXPECT_EQ(t->intWebWaitMSecs, 15000);
  style(n(1), "htmwaitmilsecs", n(-5));
  EXPECT_EQ(t->intWebWaitMSecs, 0);
  // 100 is neither of the two limits, so finding it after the bad text shows that the old value
  // was kept and not replaced by a limit.
  style(n(1), "htmwaitmilsecs", n(100));
  style(n(1), "htmwaitmilsecs", v("soon"));
  EXPECT_EQ(t->intWebWaitMSecs, 100) << "no integer keeps the old value";
  // A value out of range is not cut to the nearest valid one but falls back to 0.
  style(n(1), "tableheightscope", n(4));
  EXPECT_EQ(t->intTableHeightScope, 0);
  style(n(1), "pageindex", v("ODD"));
  EXPECT_EQ(t->strPageIndex, QStringLiteral("odd"));
  // The expression keeps its capital letter, whereas the keyword "ODD" above was stored in lower
  // case.
  style(n(1), "pageunindex", v("First+1"));
  EXPECT_EQ(t->strPageUnIndex, QStringLiteral("First+1"));
  style(n(1), "linespacing", v("1in"));
  EXPECT_EQ(t->intTextLineSpacing, 96);
  // A percentage is kept in hundredths under its own unit code: 10 * 100 = 1000 with unit 5. The
  // text form keeps quotation marks around it, while the plain number 20 below is stored without
  // them.
  style(n(1), "top2offset", v("10%"));
  EXPECT_EQ(t->pSecondOffUnit2.iTopOffUnit, 5);
  EXPECT_EQ(t->pSecondOffUnit2.iTopOffC, 1000);
  EXPECT_EQ(t->pSecondOffUnit2.strTopOff, QStringLiteral("\"10%\""));
  // "offset2left" writes the same fields as "left2offset"; both word orders name one style.
  style(n(1), "offset2left", n(20));
  EXPECT_EQ(t->pSecondOffUnit2.iLeftOffC, 20);
  EXPECT_EQ(t->pSecondOffUnit2.strLeftOff, QStringLiteral("20"));
  style(n(1), "content", v("new text"));
  EXPECT_EQ(t->strContent(), QStringLiteral("new text"));
  style(n(1), "previewonly", v("TRUE"));
  EXPECT_TRUE(t->blPreviewOnly);
  style(n(1), "transcolor", v("#FFFFFF"));
  EXPECT_TRUE(t->blTransColorImg());
}

TEST_F(StyleTest, DeletedAndNames) {
  addText("keep");
  style(n(1), "deleted", v("true"));
  EXPECT_FALSE(item(1)->Visible());
  EXPECT_TRUE(item(1)->blDefDeleted) << "the script's layout keeps it deleted";
  style(n(1), "deleted", v("yes"));
  EXPECT_TRUE(item(1)->Visible()) << "anything but 1 and true shows it";
  // A name of the form "Item9" is refused with a warning, and the item keeps the name it had.
  style(n(1), "itemname", v("Item9"));
  EXPECT_EQ(item(1)->strItemClassName, QStringLiteral("keep"));
  EXPECT_EQ(warnings().last(), QStringLiteral("\"Item9\" is invalid item class name!"));
  // The blanks stay in the stored name, although a selector has its own blanks trimmed before the
  // lookup.
  style(n(1), "itemname", v(" spaced "));
  EXPECT_EQ(item(1)->strItemClassName, QStringLiteral(" spaced ")) << "kept as given";
}

TEST_F(StyleTest, LinksRefuseEveryCycle) {
  for (int i = 0; i < 3; ++i) addText();
  // The links are built up step by step: 2 to 1 gives level 1, then 3 to 2 gives level 2. Item 1
  // is the end of that chain, so linking it to 1, 2 or 3 would close a ring, and each attempt must
  // leave its linkedCon null.
  style(n(1), "linkeditem", n(1));
  EXPECT_EQ(item(1)->linkedCon, nullptr) << "not to itself";
  style(n(2), "linkeditem", n(1));
  EXPECT_EQ(item(2)->linkedCon, item(1));
  EXPECT_EQ(item(2)->intLinkItemLevel, 1);
  style(n(1), "linkeditem", n(2));
  EXPECT_EQ(item(1)->linkedCon, nullptr) << "not to an item linked to it";
  style(n(3), "linkeditem", n(2));
  // This would close the ring 1, 3, 2, 1. Looking only at the target's direct link would miss it,
  // since item 3 is linked to 2; the chain has to be followed to its end.
  style(n(1), "linkeditem", n(3));
  EXPECT_EQ(item(1)->linkedCon, nullptr) << "no longer cycle either";
  EXPECT_EQ(item(3)->intLinkItemLevel, 2);
}

TEST_F(StyleTest, TextStyleMembers) {
  addText("a");
  addText("b");
  // After the font and size come bold, italic, underline and alignment, so 1, 0, 1, 3 means bold,
  // not italic, underlined and right-justified.
  call("SET_PRINT_TEXT_STYLE", {n(2), v("Arial"), n(12), n(1), n(0), n(1), n(3)});
  EXPECT_EQ(item(2)->strDefFontName(), QStringLiteral("Arial"));
  EXPECT_DOUBLE_EQ(item(2)->GetDefTextFontSize(), 12);
  EXPECT_TRUE(item(2)->FontBold() && item(2)->FontUnderline() && !item(2)->FontItalic());
  EXPECT_EQ(item(2)->alDefAlignment(), taRightJustify);
  call("SET_PRINT_TEXT_STYLE", {n(0), v("x"), n(1), n(0), n(0), n(0), n(0)});
  EXPECT_EQ(item(2)->strDefFontName(), QStringLiteral("Arial")) << "no counting back here";
  // This member takes the item as a number only, so a text that is no number raises a ComError
  // instead of being tried as a name.
  EXPECT_THROW(call("SET_PRINT_TEXT_STYLE", {v("two"), v("x"), n(1), n(0), n(0), n(0), n(0)}), zvo::com::ComError);

  // The A form also takes the size as text, and adds a colour as text: "#0000FF" is stored with
  // blue in the high byte as 0xFF0000.
  call("SET_PRINT_TEXT_STYLEA", {n(1), v("Tahoma"), v("10"), n(0), n(1), n(0), n(2), v("#0000FF")});
  EXPECT_EQ(item(1)->strDefFontName(), QStringLiteral("Tahoma"));
  EXPECT_EQ(item(1)->fcDefFontColor(), 0xFF0000);
  call("SET_PRINT_TEXT_STYLEA", {v("B"), v("Arial"), n(8), n(0), n(0), n(0), n(0), v("red")});
  EXPECT_DOUBLE_EQ(item(2)->GetDefTextFontSize(), 8) << "a text selects by name";
  call("SET_PRINT_TEXT_STYLEA", {n(1), v("Arial"), v("big"), n(0), n(0), n(0), n(0), v("")});
  EXPECT_TRUE(warnings().last().startsWith(QStringLiteral("SET_PRINT_TEXT_STYLEA Error:")));
  // The B form takes the colour as a ready number, so 255 is stored unchanged.
  call("SET_PRINT_TEXT_STYLEB", {v("a"), v("Courier New"), n(11), n(0), n(0), n(0), n(0), n(255)});
  EXPECT_EQ(item(1)->strDefFontName(), QStringLiteral("Courier New"));
  EXPECT_EQ(item(1)->fcDefFontColor(), 255);
}

TEST_F(StyleTest, PropertyMembersAndTheirErrors) {
  addText("t");
  // The three numbers are item type, horizontal and vertical anchoring: 1 is cptHeadFoot, 3 is
  // chnClient and 2 is cvnCenter.
  call("SET_PRINT_PROPERTY", {n(1), n(1), n(3), n(2)});
  EXPECT_EQ(item(1)->ptDefPageType(), cptHeadFoot);
  EXPECT_EQ(item(1)->hnDefHorzOrnt(), chnClient);
  EXPECT_EQ(item(1)->hnDefVertOrnt(), cvnCenter);
  // The A form finds the item by name, and " T " matches "t" after trimming and ignoring case.
  call("SET_PRINT_PROPERTYA", {v(" T "), n(4), n(0), n(1)});
  EXPECT_EQ(item(1)->ptDefPageType(), cptMulPage);
  EXPECT_EQ(item(1)->hnDefVertOrnt(), cvnBottom);
  // A failing style by number shows its own warning and answers false.
  messages->calls.clear();
  // The whole list is compared, so a second warning for the same failure would also fail the test.
  style(n(1), "angle", v("steep"));
  EXPECT_EQ(warnings(), QStringList{QStringLiteral("Set \"angle\"(number 1) Error,Please check syntax!")});
  // By name, the failure reaches the member's text instead of passing for success.
  messages->calls.clear();
  style(v("t"), "angle", v("steep"));
  ASSERT_EQ(warnings().size(), 1);
  EXPECT_TRUE(warnings()[0].startsWith(QStringLiteral("SET_PRINT_STYLE Error:")));
}

// The chart keys reach the chart control of a chart item, with or without "item" in front;
// other kinds take no chart style.
TEST_F(StyleTest, ChartKeysReachTheChartControl) {
  call("ADD_PRINT_CHART", {n(0), n(0), n(300), n(200), v("1-5"), v("<table></table>")});
  // The pointer is used throughout the test; the styles below must change this control and not
  // replace it.
  TZvoChart* c = item(1)->ChartControl();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->strSerieTypeSS, QStringLiteral("1-5"));
  struct Row {
    const char* key;
    const char* value;
    std::function<QString(const TZvoChart&)> read;
    const char* expected;
  };
  // A short style text is filled up with dashes: the 10 characters of row 1 read back as 19.
  // Colour names come back as hex, so "red" reads "#FF0000". Rows 13 and 14 write the same back
  // wall field under two names, so their order decides which colour remains.
  const Row rows[] = {
      /*1*/ {"ChartStyle", "--------40", [](const TZvoChart& z) { return z.ChartStyleSS(); }, "--------40---------"},
      /*2*/ {"itemchartlefttitle", "Units", [](const TZvoChart& z) { return z.chart().leftAxis().title; }, "Units"},
      /*3*/ {"ChartBottomTitle", "Q", [](const TZvoChart& z) { return z.ChartStyle.strAxisBottomTitle; }, "Q"},
      /*4*/ {"CHARTTOPTITLE", "Top", [](const TZvoChart& z) { return z.chart().topAxis().title; }, "Top"},
      /*5*/ {"ChartRightTitle", "R", [](const TZvoChart& z) { return z.chart().rightAxis().title; }, "R"},
      /*6*/ {"ChartTitle", "Sales", [](const TZvoChart& z) { return z.chart().title.text.join(u'|'); }, "Sales"},
      /*7*/ {"ChartFoot", "End", [](const TZvoChart& z) { return z.chart().foot.text.join(u'|'); }, "End"},
      /*8*/ {"ChartBKStartColor", "red", [](const TZvoChart& z) { return z.ChartStyle.strGradientStartColor; }, "#FF0000"},
      /*9*/ {"ChartBKEndColor", "blue", [](const TZvoChart& z) { return z.ChartStyle.strGradientEndColor; }, "#0000FF"},
      /*10*/ {"ChartMarkColor", "#010203", [](const TZvoChart& z) { return z.ChartStyle.strSeriesMarkColor; }, "#010203"},
      /*11*/ {"LeftWallColor", "lime", [](const TZvoChart& z) { return z.ChartStyle.strWallLeftColor; }, "#00FF00"},
      /*12*/ {"BottomWallColor", "navy", [](const TZvoChart& z) { return z.ChartStyle.strWallBottomColor; }, "#000080"},
      /*13*/ {"BackWallColor", "white", [](const TZvoChart& z) { return z.ChartStyle.strWallBackColor; }, "#FFFFFF"},
      /*14*/ {"itemGroundColor", "yellow", [](const TZvoChart& z) { return z.ChartStyle.strWallBackColor; }, "#FFFF00"},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    style(n(1), rows[i].key, v(rows[i].value));
    EXPECT_EQ(rows[i].read(*c), QString::fromUtf8(rows[i].expected)) << "row " << i + 1;
  }
  // Depends on row 14 being the last to set the back wall; GET_VALUE reads the yellow it left, and
  // under the prefixed name.
  EXPECT_EQ(call("GET_VALUE", {v("itemgroundcolor"), n(1)}), v("#FFFF00"));
  // An emptied back wall is transparent again; its colour then reads as the text of -1.
  style(n(1), "BackWallColor", v(""));
  EXPECT_FALSE(c->chart().backWall.solid);
  // The low three bytes of -1 are FF each, which prints as white. The text alone therefore does
  // not tell a transparent wall from a white one; the solid flag above does.
  EXPECT_EQ(call("GET_VALUE", {v("itembackwallcolor"), n(1)}), v("#FFFFFF"));
  addText();
  // A chart style sent to a text item is dropped without a warning, and creates no chart control
  // for it.
  style(n(2), "ChartTitle", v("not a chart"));
  EXPECT_EQ(item(2)->ChartControl(), nullptr);
  EXPECT_TRUE(warnings().isEmpty());
}

// An empty kind list keeps the control's own; a design-window copy takes the list and no table.
TEST_F(StyleTest, ChartKindListsAndCopies) {
  call("ADD_PRINT_CHART", {n(10), n(20), n(300), n(200), v(""), v("<table></table>")});
  call("ADD_PRINT_CHART", {n(10), n(20), n(300), n(200), v("9-1"), v("<table></table>")});
  EXPECT_TRUE(item(1)->ChartControl()->strSerieTypeSS.isEmpty());
  // The second chart is the source because its list is filled: an empty list in the copy would
  // then mean that it was lost.
  TModiControl* copy = holder()->PasteOneMcontrol(item(2), 5, 5);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->ObjectType(), cdtChart);
  ASSERT_NE(copy->ChartControl(), nullptr);
  EXPECT_EQ(copy->ChartControl()->strSerieTypeSS, QStringLiteral("9-1"));
  EXPECT_TRUE(copy->strContent().isEmpty());
  EXPECT_TRUE(copy->blDesignAdded);
}

// The chart's own mouse acts on the item; the control follows the item's bounds.
TEST_F(StyleTest, ChartMouseReachesTheItem) {
  call("ADD_PRINT_CHART", {n(10), n(20), n(300), n(200), v("1"), v("<table></table>")});
  TModiControl* m = item(1);
  TZvoChart* c = m->ChartControl();
  EXPECT_EQ(c->geometry(), QRect(m->Left(), m->Top(), m->Width(), m->Height()));
  EXPECT_EQ(c->chart().screenSize, QSize(m->Width(), m->Height()));
  int downs = 0, ups = 0, doubles = 0;
  // Adding the comparison counts a call only when the handler is given this very item, so a wrong
  // sender leaves the count at 0.
  m->onMouseDown = [&](TModiControl* who) { downs += who == m; };
  m->onMouseUp = [&](TModiControl* who) { ups += who == m; };
  m->onDblClick = [&](TModiControl* who) { doubles += who == m; };
  zvo::chart::ChartWidget* view = c->MainChart;
  // The handlers are called directly on the inner chart view, so the events have to pass from
  // there through the chart control to the item.
  view->onMouseDown(Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  view->onMouseUp(Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  view->onDblClick();
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(doubles, 1);
}

// A new content while the window designs inside the page shows at once on the one selected
// item, which stays where the user moved it (the content is no new item).
TEST_F(StyleTest, ContentInPageDesignKeepsTheUsersPlace) {
  addText();
  // The rectangle is the newest item, so the selection at the end shows that the content went to
  // the text because it was addressed, not because it came last.
  addRect();
  holder()->blOnLineDesign = true;
  TModiControl* t = item(1);
  // Only the current place is moved, as a user would do it; the script's place is still 0, so a
  // reset to it would show in the checks below.
  t->Seti10Left(700);
  t->Seti10Top(300);
  style(n(1), "content", v("moved text"));
  EXPECT_EQ(t->TextControl()->Text, QStringLiteral("moved text"));
  EXPECT_EQ(t->i10Left(), 700);
  EXPECT_EQ(t->i10Top(), 300);
  EXPECT_TRUE(t->Visible());
  // Comparing the whole vector shows that the text is selected once and that nothing else is
  // selected with it.
  EXPECT_EQ(holder()->lstSelects, std::vector<TModiControl*>{t});
}
