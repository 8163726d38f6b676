/*
 * Builds print tasks by calling members by name through call(), as a script would, then checks
 * what the holder, its items and the task record kept. Bounds go in with the top before the left
 * and are read back in tenths of a display pixel at 96 pixels per inch, so 1in becomes 960.
 * item(n) counts from 1 in order of creation, while iAllIndex and the made-up ITEM names count
 * from 0. Refused arguments show up as texts in warnings(), which pile up within a test until
 * messages->calls is cleared. Calls in a test build on each other, so their order matters.
 */
#include <functional>
// A task built through the members as a script builds it.
#include "common/BaseProcUnit.h"
#include "printers/PrintOptions.h"
#include "support/ControlFixture.h"
#include "support/Printers.h"

using namespace zvox;
using zvo::com::Variant;

// The table further down is matched to the thirteen calls by position, so a call put in between
// shifts the later rows and their ITEM names. The shapes have to stay last, since the content
// total at the end sums items 1 to 9 only.
TEST_F(TaskTest, EveryContentAndShapeKindWithItsUnits) {
  // The paper of a new task: 800 x 600 script pixels.
  ASSERT_EQ(holder()->PaperWidth(), 800);
  // Percentages and margins are worked out from this paper size. The test stops here if it
  // differs, because the expected boxes would no longer hold.
  ASSERT_EQ(holder()->PaperHeight(), 600);
  call("ADD_PRINT_TEXT", {Variant(int32_t{10}), Variant(int32_t{20}), Variant(int32_t{300}), Variant(int32_t{40}),
                          Variant("Hello")});
  // This form takes the name first, which moves the bounds along by one. 10mm is 10 / 25.4 * 96 =
  // 37.8 pixels, kept as 378; 1in, 72pt and 2.54cm are 96 pixels each, kept as 960.
  call("ADD_PRINT_TEXTA", {Variant("Title"), Variant("10mm"), Variant("1in"), Variant("72pt"), Variant("2.54cm"),
                           Variant("Named")});
  // Top and height are shares of the 600-pixel paper height, left and width of the 800-pixel paper
  // width: 10% is 60 pixels, 12.5% is 100, 50% is 400 and 25% is 150.
  call("ADD_PRINT_HTM", {Variant("10%"), Variant("12.5%"), Variant("50%"), Variant("25%"), Variant("<b>x</b>")});
  // A margin in place of a size fixes the far edge instead. RightMargin:20mm leaves 8000 - 756 -
  // 378 = 6866 tenths of width, and BottomMargin:1in leaves 6000 - 960 = 5040 of height. The item
  // becomes chnClient and cvnClient in those directions.
  call("ADD_PRINT_HTML", {Variant(int32_t{0}), Variant("10mm"), Variant("RightMargin:20mm"), Variant("BottomMargin:1in"),
                          Variant("<p>y</p>")});
  // A margin of 0 is still a margin: the table reaches the paper's bottom edge with a height of
  // 6000, is cvnClient, and has 1 in intTableHeightScope.
  call("ADD_PRINT_TABLE", {Variant(int32_t{0}), Variant(int32_t{0}), Variant(int32_t{100}), Variant("BottomMargin:0"),
                           Variant("<table></table>")});
  call("ADD_PRINT_URL", {Variant(int32_t{1}), Variant(int32_t{2}), Variant(int32_t{3}), Variant(int32_t{4}),
                         Variant("http://example.test/a.html")});
  // The third value comes out as the height and the fourth as the width: 3 gives 30 tenths of
  // height, and RightMargin:0 gives 8000 - 20 = 7980 of width.
  call("ADD_PRINT_TBURL", {Variant(int32_t{1}), Variant(int32_t{2}), Variant(int32_t{3}), Variant("RightMargin:0"),
                           Variant("http://example.test/t.html")});
  call("ADD_PRINT_IMAGE", {Variant(int32_t{1}), Variant(int32_t{2}), Variant(int32_t{3}), Variant(int32_t{4}),
                           Variant("<img src='x.png'>")});
  call("ADD_PRINT_HTMLA", {Variant("h"), Variant(int32_t{5}), Variant(int32_t{6}), Variant(int32_t{7}),
                           Variant(int32_t{8}), Variant("<i>z</i>")});
  call("ADD_PRINT_RECT", {Variant(int32_t{10}), Variant(int32_t{10}), Variant(int32_t{50}), Variant(int32_t{50}),
                          Variant(int32_t{0}), Variant(int32_t{2})});
  // Line style 1 is a dash, and it overrides the width of 3 asked for; the rectangle above, with
  // style 0, keeps its width of 2.
  call("ADD_PRINT_ELLIPSE", {Variant("1cm"), Variant("1cm"), Variant("2cm"), Variant("1cm"), Variant(int32_t{1}),
                             Variant(int32_t{3})});
  call("ADD_PRINT_RECTA", {Variant(int32_t{1}), Variant(int32_t{2}), Variant(int32_t{3}), Variant(int32_t{4}),
                           Variant(int32_t{2}), Variant(int32_t{1}), Variant(int32_t{255})});
  // The shape type comes before the bounds here, and 5 is the filled ellipse. The colour 65280 is
  // 0x00FF00, green in the middle byte.
  call("ADD_PRINT_SHAPE", {Variant(int32_t{5}), Variant(int32_t{0}), Variant(int32_t{0}), Variant(int32_t{10}),
                           Variant(int32_t{10}), Variant(int32_t{0}), Variant(int32_t{1}), Variant(int32_t{65280})});
  ASSERT_EQ(holder()->ItemCount(), 13);
  EXPECT_TRUE(warnings().isEmpty()) << warnings().join(QLatin1Char('|')).toStdString();

  // Rows give left before top, unlike the calls: the 200, 100 of the first row comes from the
  // arguments 10, 20.
  struct Expect {
    TPRNClassType kind;
    int left, top, width, height;  // tenths of a display pixel
    const char* name;
    TPRNHorzOrient horz;
    TPRNVertOrient vert;
  } expected[] = {
      {cdtText, 200, 100, 3000, 400, "ITEM0", chnLeft, cvnTop},
      {cdtText, 960, 378, 960, 960, "Title", chnLeft, cvnTop},
      {cdtHtmText, 1000, 600, 4000, 1500, "ITEM2", chnLeft, cvnTop},
      {cdtHtml, 378, 0, 8000 - 756 - 378, 6000 - 960, "ITEM3", chnClient, cvnClient},
      {cdtTable, 0, 0, 1000, 6000, "ITEM4", chnLeft, cvnClient},
      {cdtUrl, 20, 10, 30, 40, "ITEM5", chnLeft, cvnTop},
      {cdtTBUrl, 20, 10, 8000 - 20, 30, "ITEM6", chnClient, cvnTop},
      {cdtImage, 20, 10, 30, 40, "ITEM7", chnLeft, cvnTop},
      {cdtHtml, 60, 50, 70, 80, "h", chnLeft, cvnTop},
      {cdtShape, 100, 100, 500, 500, "ITEM9", chnLeft, cvnTop},
      {cdtShape, 378, 378, 756, 378, "ITEM10", chnLeft, cvnTop},
      {cdtShape, 20, 10, 30, 40, "ITEM11", chnLeft, cvnTop},
      {cdtShape, 0, 0, 100, 100, "ITEM12", chnLeft, cvnTop},
  };
  for (int i = 0; i < 13; ++i) {
    const auto& e = expected[i];
    TModiControl* m = item(i + 1);
    SCOPED_TRACE(i);
    EXPECT_EQ(m->ObjectType(), e.kind);
    EXPECT_EQ(m->i10DefLeft(), e.left);
    EXPECT_EQ(m->i10DefTop(), e.top);
    EXPECT_EQ(m->i10DefWidth(), e.width);
    EXPECT_EQ(m->i10DefHeight(), e.height);
    EXPECT_EQ(m->i10Width(), e.width) << "the current state follows the script state";
    EXPECT_EQ(m->strItemClassName, QString::fromLatin1(e.name));
    EXPECT_EQ(m->hnDefHorzOrnt(), e.horz);
    EXPECT_EQ(m->hnDefVertOrnt(), e.vert);
    EXPECT_EQ(m->ptDefPageType(), cptPageData);
    EXPECT_EQ(m->iAllIndex, i);
  }
  // Units as given, far-edge flags and contents.
  EXPECT_EQ(item(2)->p4BoundUnit4.iTopUnit, luMm);
  // The bounds were turned into tenths, yet the unit each was written in is kept beside them.
  EXPECT_EQ(item(2)->p4BoundUnit4.iLeftUnit, luIn);
  EXPECT_EQ(item(2)->p4BoundUnit4.iWidthUnit, luPt);
  EXPECT_EQ(item(2)->p4BoundUnit4.iHeightUnit, luCm);
  // The percentage itself is kept too, 10% as 1000, next to the 600 tenths it came to.
  EXPECT_EQ(item(3)->p4BoundUnit4.iTopC, 1000);
  EXPECT_TRUE(item(4)->p4BoundUnit4.blRightMargin && item(4)->p4BoundUnit4.blBottomMargin);
  EXPECT_EQ(item(5)->intTableHeightScope, 1);
  EXPECT_EQ(item(1)->strContent(), QStringLiteral("Hello"));
  EXPECT_EQ(item(6)->strContent(), QStringLiteral("http://example.test/a.html"));
  EXPECT_EQ(item(9)->p4BoundUnit4.iTopUnit, luPx) << "integer bounds carry no units";
  EXPECT_EQ(item(10)->ShapeControl()->Shape.ShapeType(), cstRect);
  EXPECT_EQ(item(10)->PenWidth(), 2);
  EXPECT_EQ(item(11)->ShapeControl()->Shape.ShapeType(), cstEllipse);
  EXPECT_EQ(item(11)->PenWidth(), 1) << "a broken line is one pixel wide";
  EXPECT_EQ(item(11)->PenStyle(), psDash);
  EXPECT_EQ(item(12)->Color(), 255);
  EXPECT_EQ(item(12)->PenStyle(), psDot);
  EXPECT_EQ(item(13)->ShapeControl()->Shape.ShapeType(), cstSolidEllipse);
  EXPECT_EQ(item(13)->Color(), 65280);
  // The content counter grows by each content as the item keeps it (HTML prepared, addresses made absolute).
  int total = 0;
  // Items 10 to 13 are shapes and are left out. The sum takes the stored text and not the text
  // passed in, because the two can differ in length.
  for (int i = 1; i <= 9; ++i) total += item(i)->strContent().size();
  EXPECT_EQ(control->ZvoRecX->SData.intDataByesCount, total);
  EXPECT_TRUE(item(4)->strContent().contains(QStringLiteral("<p>y</p>")));
}

TEST_F(TaskTest, LookupsByNumberNameAndVisibility) {
  for (const char* name : {"a", "B", "a"})
    call("ADD_PRINT_TEXTA", {Variant(name), Variant(int32_t{0}), Variant(int32_t{0}), Variant(int32_t{10}),
                             Variant(int32_t{10}), Variant("t")});
  TPSetupForm* h = holder();
  EXPECT_EQ(h->ItemByNumber(1), item(1));
  // Zero and negative numbers count back from the last item: of three items, 0 is the third, -1
  // the second and -2 the first. Both -3 and 4 fall outside and give null, so a caller has to
  // check the result.
  EXPECT_EQ(h->ItemByNumber(0), item(3));
  EXPECT_EQ(h->ItemByNumber(-1), item(2));
  EXPECT_EQ(h->ItemByNumber(-2), item(1));
  EXPECT_EQ(h->ItemByNumber(-3), nullptr);
  EXPECT_EQ(h->ItemByNumber(4), nullptr);
  // Names match without regard to case, so A finds both items named a.
  EXPECT_EQ(h->ItemsByName(QStringLiteral("A")).size(), 2u);

  item(2)->SetVisible(false);
  h->RefreshVisibleIndex();
  EXPECT_EQ(item(1)->iTmpVisibleIndex, 0);
  // iTmpVisibleIndex is the number of visible items in front of this one. The hidden item 2
  // therefore has the same number as the visible item 3, and the number alone does not tell them
  // apart.
  EXPECT_EQ(item(2)->iTmpVisibleIndex, 1);
  EXPECT_EQ(item(3)->iTmpVisibleIndex, 1);
  // The text is a number counted from 1, so 2 means index 1. The hidden item 2 carries that index
  // as well and has to be passed over.
  EXPECT_EQ(h->FindItemByVisibleIndexOrName(QStringLiteral("2")), item(3));
  EXPECT_EQ(h->FindItemByVisibleIndexOrName(QStringLiteral("b")), nullptr) << "hidden items are never found";
  EXPECT_EQ(h->ItemByNumber(2), item(2)) << "numbers count hidden items";
  EXPECT_EQ(h->FirstOrLastVisibleItem(true), item(1));
  EXPECT_EQ(h->FirstOrLastVisibleItem(false), item(3));

  // Hiding an item outdates the numbering at once.
  item(1)->SetVisible(false);
  h->RefreshVisibleIndex();
  EXPECT_EQ(item(3)->iTmpVisibleIndex, 0);
  item(3)->SetVisible(false);
  // All three items are hidden by now, so there is none to give from either end.
  EXPECT_EQ(h->FirstOrLastVisibleItem(true), nullptr);
  EXPECT_EQ(h->FirstOrLastVisibleItem(false), nullptr);

  // While designing inside the page, positive numbers count visible items.
  item(3)->SetVisible(true);
  // Items 1 and 2 are still hidden, which makes item 3 the first visible one. With the flag off,
  // number 1 gave item 1 at the start of this test.
  h->blOnLineDesign = true;
  EXPECT_EQ(h->ItemByNumber(1), item(3));
}

TEST_F(TaskTest, NamingRulesAndTheirWarnings) {
  // A refused name is replaced by ITEM and the row's position counted from 0, so moving a row
  // changes the names expected. The search for ITEM minds case: myitem passes and MyITEM2 does
  // not. The word last is refused only as the whole name, and blanks at the ends are cut. An empty
  // name is replaced without a warning.
  const struct {
    const char* given;
    const char* stored;
    const char* warning;
  } cases[] = {
      {"myitem", "myitem", nullptr},
      {"MyITEM2", "ITEM1", "Item name no permit including \"ITEM\"!"},
      {"last", "ITEM2", "\"last\" is invalid item name!"},
      {"Last one", "Last one", nullptr},
      {"  spaced  ", "spaced", nullptr},
      {"a\"b", "ITEM5", "\"a\"b\" is invalid item name!"},
      {"x=y", "ITEM6", "\"x=y\" is invalid item name!"},
      {"[s]", "ITEM7", "\"[s]\" is invalid item name!"},
      {"", "ITEM8", nullptr},
  };
  int index = 0;
  for (const auto& c : cases) {
    // Without this, warnings of earlier rows would still be in the list and the comparison with a
    // single text would fail from the second refused name on.
    messages->calls.clear();
    call("ADD_PRINT_TEXTA", {Variant(c.given), Variant(int32_t{0}), Variant(int32_t{0}), Variant(int32_t{1}),
                             Variant(int32_t{1}), Variant()});
    EXPECT_EQ(item(++index)->strItemClassName, QString::fromLatin1(c.stored)) << c.given;
    if (c.warning)
      EXPECT_EQ(warnings(), QStringList{QString::fromLatin1(c.warning)}) << c.given;
    else
      EXPECT_TRUE(warnings().isEmpty()) << c.given;
  }
  // A null name counts as none.
  call("ADD_PRINT_TEXTA", {Variant::null(), Variant(int32_t{0}), Variant(int32_t{0}), Variant(int32_t{1}),
                           Variant(int32_t{1}), Variant()});
  // Nine rows came before, so this is the tenth item and its number counted from 0 is 9.
  EXPECT_EQ(item(10)->strItemClassName, QStringLiteral("ITEM9"));
}

// The two members return true even when the call has no effect, so only the counters tell whether
// a new page was taken.
TEST_F(TaskTest, NewPageCountsOnlyAfterAFlowingItem) {
  auto& d = control->ZvoRecX->SData;
  EXPECT_EQ(call("NewPage"), Variant(true));
  EXPECT_EQ(call("NewPageA"), Variant(true));
  EXPECT_EQ(d.intBeginPage, 0);
  EXPECT_EQ(d.intBeginPageA, 0);
  call("ADD_PRINT_RECTA", {Variant(int32_t{0}), Variant(int32_t{0}), Variant(int32_t{1}), Variant(int32_t{1}),
                           Variant(int32_t{0}), Variant(int32_t{1}), Variant(int32_t{0})});
  // The shape is the only item, so its page type decides whether the next call counts.
  item(1)->SetptDefPageType(cptHeadFoot);
  call("NewPage");
  EXPECT_EQ(d.intBeginPage, 0) << "a header item does not flow";
  item(1)->SetptDefPageType(cptMulPage);
  call("NewPage");
  call("NewPage");
  call("NewPageA");
  EXPECT_EQ(d.intBeginPage, 2);
  EXPECT_EQ(d.intBeginPageA, 1);
  call("ADD_PRINT_TEXT", {Variant(int32_t{0}), Variant(int32_t{0}), Variant(int32_t{1}), Variant(int32_t{1}), Variant()});
  // An item takes over both counters when it is added. Two NewPage calls and one NewPageA call
  // counted before this one, hence 2 and 1; the calls made too early left no trace.
  EXPECT_EQ(item(2)->intBeginPage, 2);
  EXPECT_EQ(item(2)->intBeginPageA, 1);
}

// Shape type, line style and line width have to read as integers. If one does not, the call adds
// no item and gives one warning.
TEST_F(TaskTest, ShapeArgumentChecks) {
  const std::vector<Variant> box{Variant(int32_t{0}), Variant(int32_t{0}), Variant(int32_t{10}), Variant(int32_t{10})};
  // Works on a copy of the box, so that each call starts from the same four bounds.
  auto with = [&](std::vector<Variant> extra) {
    std::vector<Variant> a = box;
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
  };
  call("ADD_PRINT_RECT", with({Variant("x"), Variant(int32_t{1})}));
  call("ADD_PRINT_ELLIPSE", with({Variant(int32_t{0})}));  // a missing width does not read as an integer
  std::vector<Variant> shape{Variant("a")};
  // The type has to stand in front of the bounds, so with(), which only appends, does not fit
  // here.
  shape.insert(shape.end(), box.begin(), box.end());
  shape.push_back(Variant(int32_t{0}));
  shape.push_back(Variant(int32_t{1}));
  call("ADD_PRINT_SHAPE", shape);
  call("ADD_PRINT_LINE", with({Variant("1.5"), Variant(int32_t{1})}));
  EXPECT_EQ(holder()->ItemCount(), 0);
  // The warnings stand in the order of the calls. Each names the whole group of arguments and not
  // the one that failed: the rectangle lists its width although only the style was bad.
  EXPECT_EQ(warnings(), (QStringList{QStringLiteral("Invalid Parameter(ADD_PRINT_RECT->intLineStyle,intLineWidth)!"),
                                     QStringLiteral("Invalid Parameter(ADD_PRINT_ELLIPSE->intLineStyle,intLineWidth)!"),
                                     QStringLiteral("Invalid Parameter(ADD_PRINT_SHAPE->intShapeType,intLineStyle,intLineWidth)!"),
                                     QStringLiteral("Invalid Parameter(ADD_PRINT_LINE->intLineStyle,intLineWidth)!")}));
  // Unlike the text a, an integer out of range is not refused: 7 adds an item. The other arguments
  // left in shape are valid, so the type is all that is tested.
  shape[0] = Variant(int32_t{7});
  call("ADD_PRINT_SHAPE", shape);
  ASSERT_EQ(holder()->ItemCount(), 1);
  EXPECT_EQ(item(1)->ShapeControl()->Shape.ShapeType(), cstUpLine) << "a shape type outside 0..5 is a rising line";
}

// Two points, each with its top before its left, become a box and a direction. The box starts at
// the smaller top and the smaller left, and its size is the distance between the points: (10, 10)
// to (100, 200) gives a width of 1900 and a height of 900.
TEST_F(TaskTest, LineBoxesFromTwoPoints) {
  const struct {
    Variant top1, left1, top2, left2;
    // A line is cstDownLine when its left end is the higher one. The second row runs up to the
    // right and the fourth down to the left, which is the same rising line in the same box. Equal
    // tops, as in the third row, count as rising with a height of 0.
    TPRNShapeType direction;
    int top, left, width, height;  // tenths
  } cases[] = {
      {Variant(int32_t{10}), Variant(int32_t{10}), Variant(int32_t{100}), Variant(int32_t{200}), cstDownLine, 100, 100, 1900, 900},
      {Variant(int32_t{100}), Variant(int32_t{10}), Variant(int32_t{10}), Variant(int32_t{200}), cstUpLine, 100, 100, 1900, 900},
      {Variant(int32_t{50}), Variant(int32_t{10}), Variant(int32_t{50}), Variant(int32_t{200}), cstUpLine, 500, 100, 1900, 0},
      {Variant(int32_t{10}), Variant(int32_t{200}), Variant(int32_t{100}), Variant(int32_t{10}), cstUpLine, 100, 100, 1900, 900},
      // "BottomMargin:" on the second top: the line ends 10 mm above the paper's bottom.
      {Variant(int32_t{10}), Variant(int32_t{10}), Variant("BottomMargin:10mm"), Variant(int32_t{100}), cstDownLine, 100, 100, 900,
       6000 - 100 - 382},
  };
  int n = 0;
  for (const auto& c : cases) {
    call("ADD_PRINT_LINE", {c.top1, c.left1, c.top2, c.left2, Variant(int32_t{0}), Variant(int32_t{1})});
    TModiControl* m = item(++n);
    SCOPED_TRACE(n);
    EXPECT_EQ(m->ShapeControl()->Shape.ShapeType(), c.direction);
    EXPECT_EQ(m->i10DefTop(), c.top);
    EXPECT_EQ(m->i10DefLeft(), c.left);
    EXPECT_EQ(m->i10DefWidth(), c.width);
    EXPECT_EQ(m->i10DefHeight(), c.height);
  }
  // The margin is still known after the height was worked out from it: the item is flagged and
  // becomes cvnClient, as it does when a height is given as a margin.
  EXPECT_TRUE(item(5)->p4BoundUnit4.blBottomMargin);
  EXPECT_EQ(item(5)->hnDefVertOrnt(), cvnClient);
  EXPECT_EQ(item(5)->p4BoundUnit4.iHeightUnit, luMm) << "the height is written in the second top's unit";
}

TEST_F(TaskTest, PrintInitAnswersByThePrinterCount) {
  // The list has to be written before PRINT_INIT, which answers by the printers it finds at that
  // moment: none gives false, two give true. A false answer does not mean that no task was
  // started.
  zvo::test::writeEmbeddedPrinters(zvo::test::pdfPrinters(0));
  EXPECT_EQ(call("PRINT_INIT", {Variant("none")}), Variant(false));
  EXPECT_EQ(control->ZvoRecX->SData.strInitTaskName, QStringLiteral("none")) << "the task started and is named";
  zvo::test::writeEmbeddedPrinters(zvo::test::pdfPrinters(2));
  EXPECT_EQ(call("PRINT_INIT", {Variant("two")}), Variant(true));
  EXPECT_FALSE(control->ZvoRecX->SData.strTaskExtraID.isEmpty());
  // A failed EXPECT does not end the test, so this is reached even then and the two printers do
  // not stay behind for later tests.
  zvo::test::removeEmbeddedPrinters();
}

TEST_F(TaskTest, BackgroundKeepsWhatTheScriptGave) {
  // Empty content is no background and leaves the flag off. Other content is kept word for word,
  // tag included, until the next PRINT_INIT takes the flag back.
  call("ADD_PRINT_SETUP_BKIMG", {Variant("")});
  EXPECT_FALSE(holder()->blBackImgByJS);
  EXPECT_EQ(holder()->strBKImgRAWContent, QString());
  call("ADD_PRINT_SETUP_BKIMG", {Variant("<img src='bg.png'>")});
  EXPECT_TRUE(holder()->blBackImgByJS);
  EXPECT_EQ(holder()->strBKImgRAWContent, QStringLiteral("<img src='bg.png'>"));
  call("PRINT_INIT", {Variant("again")});
  EXPECT_FALSE(holder()->blBackImgByJS);
}

TEST_F(TaskTest, PaperAreaAndPageSize) {
  // SET_PRINT_PAPER starts a new task like PRINT_INITA; its fifth argument names it.
  call("ADD_PRINT_TEXT", {Variant(int32_t{0}), Variant(int32_t{0}), Variant(int32_t{1}), Variant(int32_t{1}), Variant()});
  // 5mm is 18.9 pixels, kept as 189; 10% of 800 is 80 pixels and 50% is 400. The text item added
  // before shows that this call empties the task.
  call("SET_PRINT_PAPER", {Variant("5mm"), Variant("10%"), Variant("50%"), Variant(int32_t{400}), Variant("paper task")});
  EXPECT_EQ(holder()->ItemCount(), 0);
  auto& d = control->ZvoRecX->SData;
  EXPECT_EQ(d.strInitTaskName, QStringLiteral("paper task"));
  EXPECT_TRUE(d.blSetPapered);
  // This pointer is still read after the PRINT_INIT below, so a new task has to reset the paper
  // control in place and not replace it.
  TModiControl* paper = holder()->PaperControl.get();
  EXPECT_EQ(paper->i10DefTop(), 189);
  EXPECT_EQ(paper->i10DefLeft(), 800) << "percent of the fixed 800-pixel reference";
  EXPECT_EQ(paper->i10DefWidth(), 4000);
  EXPECT_EQ(paper->i10DefHeight(), 4000);
  // The left was given as 10%, but the unit stored for it is pixels.
  EXPECT_EQ(paper->p4BoundUnit4.iLeftUnit, luPx);

  // With the paper area set, the page size leaves the paper alone.
  call("SET_PRINT_PAGESIZE", {Variant(int32_t{1}), Variant("210mm"), Variant("297mm"), Variant(" A4 ")});
  EXPECT_EQ(d.strCustmPageName, QStringLiteral("A4"));
  // Page sizes are kept in tenths of a millimetre, so 210mm is 2100. They are stored even though
  // the paper keeps its 4000.
  EXPECT_EQ(d.intCustmWidthMM10, 2100);
  EXPECT_EQ(d.intCustmHeightMM10, 2970);
  EXPECT_TRUE(d.blSetPageSized);
  EXPECT_EQ(paper->i10DefWidth(), 4000);

  // The new task drops the paper area set above; with it in force, the page size would again leave
  // the paper alone.
  call("PRINT_INIT", {Variant("sized")});
  call("SET_PRINT_PAGESIZE", {Variant(int32_t{2}), Variant(int32_t{2100}), Variant(int32_t{2970}), Variant()});
  // Plain integers are tenths of a millimetre, and orientation 2 swaps the sides. The paper is
  // rounded to whole pixels: 297 mm is 1122.5 pixels, kept as 11230, and 210 mm is 793.7, kept as
  // 7940.
  EXPECT_EQ(paper->i10DefWidth(), 11230) << "landscape turns the paper";
  EXPECT_EQ(paper->i10DefHeight(), 7940);
  call("SET_PRINT_PAGESIZE", {Variant(), Variant(), Variant(), Variant()});
  EXPECT_FALSE(d.blSetPageSized) << "nothing given: no page size";
  EXPECT_EQ(d.intCustmOrient, 0);
  // The 1in height of this call does not reach the paper: the 7940 of the landscape call still
  // stands at the end of the test.
  call("SET_PRINT_PAGESIZE", {Variant("x"), Variant("1in"), Variant("1in"), Variant()});
  EXPECT_EQ(warnings().last(), QStringLiteral("Invalid Parameter(SET_PRINT_PAGESIZE->intOrient):x"));
  // The width is applied although the height beside it cannot be read: 1in gives 960, while 50%
  // only brings a warning.
  call("SET_PRINT_PAGESIZE", {Variant(int32_t{3}), Variant("1in"), Variant("50%"), Variant()});
  EXPECT_EQ(warnings().last(), QStringLiteral("Invalid Parameter(unit):50%"));
  EXPECT_EQ(paper->i10DefWidth(), 960);
  EXPECT_EQ(paper->i10DefHeight(), 7940) << "orientation 3 takes the height from the content";
}

// 1e10 is past 2147483647, the largest signed 32-bit value. Such a length has to be reported and
// replaced by one inch in its own unit, 96 in pixels or 25.4mm in millimetres, and must not wrap
// round to some other number.
TEST_F(TaskTest, LengthsPastThirtyTwoBitsAreUnreadableInEveryReader) {
  const Variant x("x"), ten(10), wide(100), high(20);
  const struct {
    const char* what;
    const char* member;
    std::vector<Variant> args;
    const char* key;
    // The first three rows add the item they name. The fourth styles item 1, so it needs the first
    // row to have run.
    int item;
    const char* readBack;  // an unreadable length counts as one inch
  } cases[] = {
      /*1*/ {"item top", "ADD_PRINT_TEXT", {Variant("1e10"), ten, wide, high, x}, "itemtop", 1, "96"},
      /*2*/ {"item top in mm", "ADD_PRINT_TEXT", {Variant("99999999999mm"), ten, wide, high, x}, "itemtop", 2, "\"25.4mm\""},
      /*3*/ {"a negative top", "ADD_PRINT_TEXT", {Variant("-1e20"), ten, wide, high, x}, "itemtop", 3, "96"},
      /*4*/ {"line spacing", "SET_PRINT_STYLEA", {Variant(1), Variant("LineSpacing"), Variant("1e10in")}, "itemlinespacing", 1, "96"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each row, so that the count of 1 belongs to this call alone.
    messages->calls.clear();
    call(c.member, c.args);
    EXPECT_EQ(warnings().size(), 1) << "the unreadable length is reported";
    EXPECT_EQ(call("GET_VALUE", {Variant(c.key), Variant(c.item)}).toText().toStdString(), c.readBack);
  }
}

// Barcode items through the members: the control takes the type and value, the style keys
// reach its settings, the queries read them back, and a refused type keeps the old one.
TEST_F(TaskTest, BarcodeItemsThroughTheMembers) {
  auto n = [](int v) { return Variant(int32_t{v}); };
  auto value = [this](const char* key, int index) { return call("GET_VALUE", {Variant(key), Variant(int32_t{index})}); };
  call("ADD_PRINT_BARCODE", {n(10), n(10), n(200), n(60), Variant("128auto"), Variant("AB\r\n1234")});
  call("ADD_PRINT_BARCODEA", {Variant("Qr"), n(10), n(300), n(120), n(120), Variant("qrcode"), Variant("line1\r\nline2")});
  call("ADD_PRINT_BARCODE", {n(100), n(10), n(300), n(100), Variant("PDF417"), Variant("pdf data")});
  ASSERT_EQ(holder()->ItemCount(), 3);
  TQBCode* linear = item(1)->BarCodeControl();
  TQBCode* qr = item(2)->BarCodeControl();
  TQBCode* pdf = item(3)->BarCodeControl();
  // The lambdas in the table below follow these pointers, so a null one has to stop the test here.
  ASSERT_TRUE(linear && qr && pdf);
  // Type names match in any case and are stored in the control's own spelling. The item keeps the
  // type as its default font name too, and the FontName key changes it further down.
  EXPECT_EQ(linear->CodeType(), QStringLiteral("128Auto"));
  // The linear code drops the line break inside its value, while the QR code below keeps it.
  EXPECT_EQ(linear->Value(), QStringLiteral("AB1234"));
  EXPECT_EQ(item(1)->strDefFontName(), QStringLiteral("128Auto"));
  EXPECT_TRUE(qr->IsQRCode());
  EXPECT_EQ(qr->Value(), QStringLiteral("line1\r\nline2"));
  EXPECT_TRUE(pdf->IsPDF417());
  EXPECT_EQ(item(2)->strItemClassName, QStringLiteral("Qr"));

  // The rows run in order and their changes stay: row 6 asks for 31 columns and still expects the
  // 6 set by row 5. Each holds reads the control directly and does not ask the task. Colours are
  // turned round on the way in: #FF0000 is stored as 0x0000FF, with red in the low byte.
  const struct {
    int item;
    const char* key;
    Variant value;
    std::function<bool()> holds;
  } styles[] = {
      /*1*/ {2, "QRCodeVersion", Variant("5"), [&] { return qr->QRVersion() == 5 && qr->CurVersion() == 5; }},
      /*2*/ {2, "QRCodeErrorLevel", Variant("h"), [&] { return qr->QRErrorLevel() == QLatin1String("H"); }},
      /*3*/ {2, "QRCodeEncodeMode", Variant("Numeric"), [&] { return qr->QREncodeMode() == QLatin1String("N"); }},
      /*4*/ {2, "DataCharset", Variant("UTF-8"), [&] { return qr->Charset() == QLatin1String("UTF-8"); }},
      /*5*/ {3, "PDF417Columns", Variant("6"), [&] { return pdf->PDF417Cols() == 6; }},
      /*6*/ {3, "PDF417Columns", Variant("31"), [&] { return pdf->PDF417Cols() == 6; }},
      /*7*/ {3, "ItemPDF417ErrorLevel", Variant("3"), [&] { return pdf->PDF417ERRLevel() == 3; }},
      /*8*/ {3, "PDF417EncodeMode", Variant("1"), [&] { return pdf->PDF417Mode() == 1; }},
      /*9*/ {3, "PDF417H_W", Variant("2"), [&] { return pdf->PDF417H_W() == 2; }},
      /*10*/ {3, "PDF417Short", Variant(true), [&] { return pdf->PDF417Short(); }},
      /*11*/ {1, "ShowBarText", Variant(false), [&] { return !linear->blShowText(); }},
      /*12*/ {1, "GroundColor", Variant("#FF0000"), [&] { return linear->BkColor() == 0x0000FF; }},
      /*13*/ {1, "FontColor", Variant("#0000FF"), [&] { return linear->FrontColor() == 0xFF0000; }},
      /*14*/ {1, "FontSize", Variant("12"), [&] { return linear->BarTextSize() == 12; }},
      /*15*/ {1, "AlignJustify", Variant("2"), [&] { return linear->iTxtAlignment() == 2; }},
      /*16*/ {1, "Content", Variant("XYZ9"), [&] { return linear->Value() == QLatin1String("XYZ9"); }},
      /*17*/ {1, "FontName", Variant("ean13"), [&] { return linear->CodeType() == QLatin1String("EAN13"); }},
      /*18*/ {1, "Angle", Variant("90"), [&] { return linear->QBRotateBound().iAngle == 90; }},
  };
  for (const auto& s : styles) {
    SCOPED_TRACE(s.key);
    call("SET_PRINT_STYLEA", {n(s.item), Variant(s.key), s.value});
    EXPECT_TRUE(s.holds());
  }
  // A type the control does not know: the box, and the type stays.
  const qsizetype before = warnings().size();
  // The leading blank belongs to the text and comes back in the message. The EAN13 expected next
  // was set by row 17.
  call("SET_PRINT_STYLEA", {n(1), Variant("FontName"), Variant(" code39")});
  EXPECT_EQ(linear->CodeType(), QStringLiteral("EAN13"));
  ASSERT_EQ(warnings().size(), before + 1);
  EXPECT_EQ(warnings().last(), QStringLiteral("BarCode Type( code39) Invalid!"));

  EXPECT_EQ(value("ItemContent", 2).toText(), QStringLiteral("line1\\nline2"));  // script strings drop CR
  // For a barcode item the font name answers with the type, in the stored spelling and not as the
  // script wrote it.
  EXPECT_EQ(value("ItemFontName", 1), Variant(QStringLiteral("EAN13")));
  EXPECT_EQ(value("ItemQRCodeVersion", 2), Variant(int32_t{5}));
  EXPECT_EQ(value("ItemShowBarText", 1), Variant(false));
  EXPECT_EQ(value("ItemBarCheckSum", 1), Variant(false));
  // The stored 0x0000FF is turned back into #FF0000 for the answer, and both keys give the same
  // colour.
  EXPECT_EQ(value("ItemGroundColor", 1), Variant(QStringLiteral("#FF0000")));
  EXPECT_EQ(value("ItemBackWallColor", 1), Variant(QStringLiteral("#FF0000")));
  // Row 18 turned item 1 only, so item 2 still stands at 0.
  EXPECT_EQ(value("ItemAngle", 2), Variant(int32_t{0}));
  // Not a barcode: nothing.
  call("ADD_PRINT_TEXT", {n(1), n(1), n(10), n(10), Variant("t")});
  // Item 4 is a text, and the barcode keys read as empty text there.
  EXPECT_EQ(value("ItemQRCodeVersion", 4).toText(), QString());
  EXPECT_EQ(value("ItemGroundColor", 4).toText(), QString());
}

// Before any output a new item's control already shows the default style, so
// what the task answers about it is what it will print.
TEST_F(TaskTest, NewItemsShowTheDefaultStyleBeforeAnyOutput) {
  // These defaults carry no item number, unlike SET_PRINT_STYLEA. They have to come before the
  // items, since each control is expected to hold them once it has been added.
  call("SET_PRINT_STYLE", {Variant("FontName"), Variant("Arial")});
  call("SET_PRINT_STYLE", {Variant("FontSize"), Variant(int32_t{12})});
  call("SET_PRINT_STYLE", {Variant("FontColor"), Variant("#FF0000")});
  call("SET_PRINT_STYLE", {Variant("Bold"), Variant(int32_t{1})});
  call("SET_PRINT_STYLE", {Variant("Alignment"), Variant(int32_t{2})});
  call("ADD_PRINT_TEXT", {Variant(int32_t{1}), Variant(int32_t{2}), Variant(int32_t{3}), Variant(int32_t{4}), Variant("t")});
  call("ADD_PRINT_BARCODE", {Variant(int32_t{1}), Variant(int32_t{2}), Variant(int32_t{3}), Variant(int32_t{4}),
                             Variant("128A"), Variant("123")});
  const TRichMemoEdit* e = item(1)->TextControl();
  EXPECT_EQ(e->FontName, QStringLiteral("Arial"));
  // 12 points are 12 * 96 / 72 = 16 pixels. The minus sign follows GDI, where a negative height
  // means the character height and not the cell height.
  EXPECT_EQ(e->FontHeight, -16);
  EXPECT_EQ(e->FontColor, 255u);
  EXPECT_EQ(e->FontStyle, fsBold);
  EXPECT_EQ(e->Alignment, taCenter);
  // Keys match in any case, and the item number may come as text.
  EXPECT_EQ(call("GET_VALUE", {Variant("itemfontname"), Variant("1")}).toText(), QStringLiteral("Arial"));
  EXPECT_EQ(call("GET_VALUE", {Variant("itemcolor"), Variant("1")}).toText(), QStringLiteral("#FF0000"));
  const TQBCode* b = item(2)->BarCodeControl();
  EXPECT_EQ(b->FrontColor(), 255u);
  EXPECT_EQ(b->CodeType(), QStringLiteral("128A")) << "the default font name is no barcode type";
  EXPECT_TRUE(warnings().isEmpty()) << warnings().join(QLatin1Char('|')).toStdString();
}
