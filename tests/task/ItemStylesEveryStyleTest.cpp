// Every style name on a text item, a shape and an image, read back from the model.
#include <functional>

#include "support/ControlFixture.h"

using namespace zvox;
using zvo::com::Variant;

namespace {

// Checks a table of style names against three kinds of item through SET_PRINT_STYLEA. For each row
// the test starts a new task, adds a text, a rectangle and an image as items 1 to 3, records the
// field in question and sends the style to each item by number. The row's reader turns the model
// field into text, which must equal the expected text where the kind takes the style, and the
// recorded text where it does not. A last task tries names with "item" in front.
struct StyleCase {
  const char* name;
  // Sent as it stands, so its type counts too: some rows pass an integer and others a text such as
  // "1", and both forms have to be accepted.
  Variant value;
  // It is a function because some styles write plain members, some are read through getters and
  // some are computed, like the negated Visible() of "deleted". It runs both before and after the
  // style is set, so it must only read.
  std::function<QString(TModiControl*)> read;  // the field the style writes, as text
  // The comparison is between texts, so a number has to be written the way num() prints it, such
  // as 10.5 or 3, and a boolean as 1 or 0.
  const char* expected;
  // The order is that of adding: text is item 1, shape item 2, image item 3. The "itemtype" row is
  // the one that holds false, for the shape and the image.
  bool text, shape, image;  // the kinds it changes
};

// Twelve digits keep large colour values whole: 16711680 has eight digits and would print as
// 1.67117e+07 with the default precision of six.
QString num(double v) { return QString::number(v, 'g', 12); }

}  // namespace

TEST_F(TaskTest, EveryStyleNameOnEachKind) {
  // Lengths are stored at 96 to the inch: "1in" gives 96, "2mm" is 2 / 25.4 * 96 = 7.56 and gives
  // 8, "1pt" is 96 / 72 = 1.33 and gives 1. Colours keep blue in the high byte, so "#0000FF" is
  // stored as 0xFF0000, which is 16711680, while pure green stays 65280. The font style rows mask
  // one bit out of the set, hence 1, 2 and 4. A negative "tablerowthickness" ends up as 0.
  const StyleCase cases[] = {
      {"fontname", Variant("Arial"), [](TModiControl* m) { return m->strDefFontName(); }, "Arial", true, true, true},
      {"fontcolor", Variant("#0000FF"), [](TModiControl* m) { return num(m->fcDefFontColor()); }, "16711680", true, true, true},
      {"color", Variant("#00FF00"), [](TModiControl* m) { return num(m->fcDefFontColor()); }, "65280", true, true, true},
      {"fontsize", Variant("10.5"), [](TModiControl* m) { return num(m->GetDefTextFontSize()); }, "10.5", true, true, true},
      {"angle", Variant(int32_t{30}), [](TModiControl* m) { return num(m->intDefAngle()); }, "30", true, true, true},
      {"bold", Variant(int32_t{1}), [](TModiControl* m) { return num(m->fsDefFontStyle() & fsBold); }, "1", true, true, true},
      {"italic", Variant(int32_t{1}), [](TModiControl* m) { return num(m->fsDefFontStyle() & fsItalic); }, "2", true, true, true},
      {"underline", Variant(int32_t{1}), [](TModiControl* m) { return num(m->fsDefFontStyle() & fsUnderline); }, "4", true, true, true},
      {"alignment", Variant(int32_t{2}), [](TModiControl* m) { return num(m->alDefAlignment()); }, "2", true, true, true},
      {"penwidth", Variant(int32_t{3}), [](TModiControl* m) { return num(m->intDefPenWidth()); }, "3", true, true, true},
      {"penstyle", Variant(int32_t{2}), [](TModiControl* m) { return num(m->psDefPenStyle()); }, "2", true, true, true},
      {"itemtype", Variant(int32_t{3}), [](TModiControl* m) { return num(m->ptDefPageType()); }, "3", true, false, false},
      {"horient", Variant(int32_t{2}), [](TModiControl* m) { return num(m->hnDefHorzOrnt()); }, "2", true, true, true},
      {"vorient", Variant(int32_t{1}), [](TModiControl* m) { return num(m->hnDefVertOrnt()); }, "1", true, true, true},
      {"stretch", Variant(int32_t{2}), [](TModiControl* m) { return num(m->hnDefImgMode()); }, "2", true, true, true},
      {"angleofpageinside", Variant(int32_t{90}), [](TModiControl* m) { return num(m->intAngleOfPageInside); }, "90", true, true, true},
      {"pageindex", Variant("Even"), [](TModiControl* m) { return m->strPageIndex; }, "even", true, true, true},
      {"pageunindex", Variant("last"), [](TModiControl* m) { return m->strPageUnIndex; }, "last", true, true, true},
      {"top2offset", Variant("1in"), [](TModiControl* m) { return num(m->pSecondOffUnit2.iTopOffC); }, "96", true, true, true},
      {"left2offset", Variant(int32_t{7}), [](TModiControl* m) { return m->pSecondOffUnit2.strLeftOff; }, "7", true, true, true},
      {"linknewpage", Variant("true"), [](TModiControl* m) { return num(m->intLinkNewpage); }, "1", true, true, true},
      {"numberstartpage", Variant("2"), [](TModiControl* m) { return num(m->intNumberStartPage); }, "2", true, true, true},
      {"startnumbervalue", Variant("5"), [](TModiControl* m) { return num(m->intStartNumberValue); }, "5", true, true, true},
      {"repeat", Variant("1"), [](TModiControl* m) { return num(m->blRepeat); }, "1", true, true, true},
      {"tableheightscope", Variant("2"), [](TModiControl* m) { return num(m->intTableHeightScope); }, "2", true, true, true},
      {"tablerowthickness", Variant("-4"), [](TModiControl* m) { return num(m->intTableRowThickNess); }, "0", true, true, true},
      {"htmwaitmilsecs", Variant("300"), [](TModiControl* m) { return num(m->intWebWaitMSecs); }, "300", true, true, true},
      {"linespacing", Variant("2mm"), [](TModiControl* m) { return num(m->intTextLineSpacing); }, "8", true, true, true},
      {"letterspacing", Variant("1pt"), [](TModiControl* m) { return num(m->intLetterSpacing); }, "1", true, true, true},
      {"textframe", Variant("4"), [](TModiControl* m) { return num(m->intTextFrame); }, "4", true, true, true},
      {"spacepatch", Variant("1"), [](TModiControl* m) { return num(m->intSpacePatch); }, "1", true, true, true},
      {"alignjustify", Variant("3"), [](TModiControl* m) { return num(m->GetintAlignJustify()); }, "3", true, true, true},
      {"textneatrow", Variant("true"), [](TModiControl* m) { return num(m->blTextNeatRow); }, "1", true, true, true},
      {"previewonly", Variant("1"), [](TModiControl* m) { return num(m->blPreviewOnly); }, "1", true, true, true},
      {"readonly", Variant("0"), [](TModiControl* m) { return num(m->EReadOnly()); }, "0", true, true, true},
      {"deleted", Variant("1"), [](TModiControl* m) { return num(!m->Visible()); }, "1", true, true, true},
      {"transcolor", Variant("#FFFFFF"), [](TModiControl* m) { return num(m->blTransColorImg()); }, "1", true, true, true},
      {"itemname", Variant("total"), [](TModiControl* m) { return m->strItemClassName; }, "total", true, true, true},
      {"contentvname", Variant("body"), [](TModiControl* m) { return m->ContentVPName(); }, "body", true, true, true},
      // Each kind prepares its content (an image source against the page); the text arrives in all.
      {"content", Variant("plain"),
       [](TModiControl* m) { return m->strContent().endsWith(QLatin1String("plain")) ? QStringLiteral("plain") : m->strContent(); },
       "plain", true, true, true},
      {"showbartext", Variant("0"), [](TModiControl* m) { return num(m->blDefBarTextShow); }, "0", true, true, true},
      {"barchecksum", Variant("1"), [](TModiControl* m) { return num(m->blBarCheckSum); }, "1", true, true, true},
      {"notonlyhighprecision", Variant("1"), [](TModiControl* m) { return num(m->blDefLowPrecision); }, "1", true, true, true},
  };
  const Variant box[] = {Variant(int32_t{0}), Variant(int32_t{0}), Variant(int32_t{10}), Variant(int32_t{10})};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new task for each row restarts the item numbers at 1 and keeps one row's result out of the
    // next. That matters where two rows read the same field, as "fontcolor" and "color" do.
    call("PRINT_INIT", {Variant("styles")});
    call("ADD_PRINT_TEXT", {box[0], box[1], box[2], box[3], Variant("t")});
    call("ADD_PRINT_RECTA", {box[0], box[1], box[2], box[3], Variant(int32_t{0}), Variant(int32_t{1}), Variant(int32_t{0})});
    call("ADD_PRINT_IMAGE", {box[0], box[1], box[2], box[3], Variant("<img src='a.png'>")});
    // The three values are taken before the first style goes out, so they show the untouched state
    // of each kind.
    const QString before[] = {c.read(item(1)), c.read(item(2)), c.read(item(3))};
    const bool applies[] = {c.text, c.shape, c.image};
    for (int i = 1; i <= 3; ++i) {
      // Selecting by number also works in the "itemname" row, where the three items end up with
      // the same name and a name would no longer tell them apart.
      call("SET_PRINT_STYLEA", {Variant(int32_t{i}), Variant(c.name), c.value});
      if (applies[i - 1])
        EXPECT_EQ(c.read(item(i)), QString::fromUtf8(c.expected)) << "item " << i;
      else
        EXPECT_EQ(c.read(item(i)), before[i - 1]) << "item " << i << " is of a kind the style leaves alone";
      // The "item" prefix names the same style, except for the colour names.
    }
  }
  // "item" in front: the same style; "itemcolor" and "itemfontcolor" are none.
  call("PRINT_INIT", {Variant("prefix")});
  call("ADD_PRINT_TEXT", {box[0], box[1], box[2], box[3], Variant("t")});
  // The mixed case is deliberate input: prefix and style name are matched whatever their case.
  call("SET_PRINT_STYLEA", {Variant(int32_t{1}), Variant("ItemFontName"), Variant("Tahoma")});
  call("SET_PRINT_STYLEA", {Variant(int32_t{1}), Variant("itemfontcolor"), Variant("#FF0000")});
  EXPECT_EQ(item(1)->strDefFontName(), QStringLiteral("Tahoma"));
  // 0 is the colour the item started with; had the style been taken, "#FF0000" would have been
  // stored as 255.
  EXPECT_EQ(item(1)->fcDefFontColor(), 0);
  // A name that is no style passes in silence, so "itemfontcolor" adds no warning.
  EXPECT_TRUE(warnings().isEmpty()) << warnings().join(QLatin1Char('|')).toStdString();
}
