// Copies of items dragged with Ctrl in the design window.
#include "common/BaseProcUnit.h"
#include "support/ControlFixture.h"

using namespace zvox;
using zvo::com::Variant;

namespace {

// Exercises PasteOneMcontrol, which builds a new item from an existing one and two offsets. The
// sources come from script calls made through the TaskTest fixture, and some are then changed
// through their controls, so that a value set by the script can be told from the one shown now.
// The assertions read the copy on two levels: the script state in the Def members and the state of
// its control. Items are numbered from 1 in order of creation, so a copy takes the next number
// after the items already there.
Variant n(int v) { return Variant(int32_t{v}); }

class ItemCopyTest : public TaskTest {};

}  // namespace

TEST_F(ItemCopyTest, CopyingThePaperMakesNothing) {
  EXPECT_EQ(holder()->PasteOneMcontrol(holder()->PaperControl.get(), 5, 5), nullptr);
  EXPECT_EQ(holder()->PasteOneMcontrol(nullptr, 5, 5), nullptr);
  // The count shows that a refused copy leaves no half-built item behind, and that the paper
  // itself does not count as an item.
  EXPECT_EQ(holder()->ItemCount(), 0);
}

TEST_F(ItemCopyTest, ATextCopyCarriesTheSourceStyleAtAnOffset) {
  call("ADD_PRINT_TEXTA", {Variant("Title"), n(10), n(20), n(300), n(40), Variant("Hello")});
  // Three fillers bring the count to four, so the copy is the fifth item. Its label must then read
  // (复制5): the number is that of the new item, not a count of copies, which would give 1.
  for (int i = 0; i < 3; ++i) call("ADD_PRINT_TEXT", {n(1), n(1), n(5), n(5), Variant("f")});
  // The items are prepared before the edits below, because preparing hands the script state to the
  // edit control and could overwrite them.
  holder()->SetPrintItems(false, cdsDesign);
  TModiControl* source = item(1);
  // The user's current state, not the script's, is what the copy takes.
  source->TextControl()->FontName = QStringLiteral("Arial");
  source->SetTextFontSize(12);
  source->TextControl()->FontStyle = fsBold | fsItalic;
  source->TextControl()->Alignment = taCenter;
  source->SethnHorzOrnt(chnRight);
  source->SetptPageType(cptHeadFoot);
  source->intLetterSpacing = 3;
  source->strPageIndex = QStringLiteral("odd");
  source->SetEReadOnly(false);

  TModiControl* copy = holder()->PasteOneMcontrol(source, 7, 9);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(holder()->ItemCount(), 5);
  EXPECT_EQ(copy->strContent(), QStringLiteral("(复制5)Hello"));
  EXPECT_EQ(copy->TextControl()->Text, QStringLiteral("(复制5)Hello"));
  // Script arguments run top, left, width, height, and the i10 fields hold tenths. Left is 20 * 10
  // = 200 plus the offset 7 * 10 = 70, so 270; top is 10 * 10 + 9 * 10 = 190. The first offset is
  // therefore the horizontal one.
  EXPECT_EQ(copy->i10DefLeft(), 200 + 70);
  EXPECT_EQ(copy->i10DefTop(), 100 + 90);
  EXPECT_EQ(copy->i10DefWidth(), 3000);
  EXPECT_EQ(copy->p4BoundUnit4.iTopUnit, 0);
  EXPECT_FALSE(copy->p4BoundUnit4.blRightMargin);
  EXPECT_TRUE(copy->blDesignAdded);
  // The script calls above set none of these values. Finding them in the Def members shows that
  // the source's current state became the script state of the copy.
  EXPECT_EQ(copy->strDefFontName(), QStringLiteral("Arial"));
  EXPECT_DOUBLE_EQ(copy->GetDefTextFontSize(), 12);
  EXPECT_EQ(copy->fsDefFontStyle(), fsBold | fsItalic);
  EXPECT_EQ(copy->alDefAlignment(), taCenter);
  EXPECT_EQ(copy->hnDefHorzOrnt(), chnRight);
  EXPECT_EQ(copy->ptDefPageType(), cptHeadFoot);
  EXPECT_EQ(copy->intLetterSpacing, 3);
  EXPECT_EQ(copy->strPageIndex, QStringLiteral("odd"));
  EXPECT_FALSE(copy->EReadOnly());
  // Put into that script state, shown although design-added, selected and changed.
  EXPECT_EQ(copy->FontName(), QStringLiteral("Arial"));
  EXPECT_TRUE(copy->Visible());
  EXPECT_TRUE(copy->Selected());
  EXPECT_TRUE(copy->blChanged) << "the next apply writes it";
  // The list is searched by pointer, because Selected() on the copy alone would not show that the
  // holder has it among its selected items.
  EXPECT_NE(std::find(holder()->lstSelects.begin(), holder()->lstSelects.end(), copy), holder()->lstSelects.end());
}

TEST_F(ItemCopyTest, ACopyAlwaysGetsItsOwnName) {
  call("ADD_PRINT_TEXTA", {Variant("Title"), n(10), n(20), n(300), n(40), Variant("Hello")});
  call("ADD_PRINT_TEXT", {n(10), n(20), n(300), n(40), Variant("anon")});
  TModiControl* namedCopy = holder()->PasteOneMcontrol(item(1), 1, 1);
  TModiControl* autoCopy = holder()->PasteOneMcontrol(item(2), 1, 1);
  ASSERT_NE(namedCopy, nullptr);
  ASSERT_NE(autoCopy, nullptr);
  // A shared name would share the stored adjustments of the source.
  EXPECT_EQ(namedCopy->strItemClassName, QStringLiteral("ITEM2"));
  // The copies are the third and fourth items, yet their names end in 2 and 3: the number in a
  // generated name is not the item's position.
  EXPECT_EQ(autoCopy->strItemClassName, QStringLiteral("ITEM3"));
  // The name still finds one item, the source, so a style sent to "Title" does not reach the copy.
  EXPECT_EQ(holder()->ItemsByName(QStringLiteral("Title")).size(), 1u);
}

TEST_F(ItemCopyTest, LoadedContentsBecomeDemonstrationTexts) {
  call("ADD_PRINT_HTM", {n(1), n(1), n(100), n(100), Variant("<b>source</b>")});
  call("ADD_PRINT_TABLE", {n(1), n(1), n(100), n(100), Variant("<table><tr><td>s</td></tr></table>")});
  call("ADD_PRINT_IMAGE", {n(1), n(1), n(100), n(100), Variant("<img src='s.png'>")});
  call("ADD_PRINT_URL", {n(1), n(1), n(100), n(100), Variant("http://example.test/s.html")});
  struct Case {
    int source;
    TPRNClassType kind;
    const char16_t* starts;
  } cases[] = {
      {1, cdtHtmText, u"<body>\r HTML Demo content\r <br><font color=\"#FF0000\">Double click me and modify...</font>"},
      {2, cdtTable, u"<style> table,td,th {border: 1px solid black;"},
      {3, cdtImage, u"Please use IMG to set the image address\r<br>"},
      {4, cdtUrl, u"about:URL"},
  };
  for (const Case& c : cases) {
    // Copies are appended, so the sources keep the numbers 1 to 4 while the copies become 5 to 8.
    TModiControl* copy = holder()->PasteOneMcontrol(item(c.source), 0, 0);
    ASSERT_NE(copy, nullptr) << c.source;
    EXPECT_EQ(copy->ObjectType(), c.kind);
    // Matching from the first character also shows that these kinds get no copy label in front, as
    // a text copy does.
    EXPECT_TRUE(copy->strContent().startsWith(QString::fromUtf16(c.starts))) << copy->strContent().toStdString();
    EXPECT_FALSE(copy->strContent().contains(QLatin1String("source")));
  }
  // Item 6 is the table copy of the second row: four sources come first, then the HTM copy as item
  // 5.
  EXPECT_TRUE(item(6)->strContent().endsWith(QLatin1String("<td>Demo data3</td>\r</tr>\r</table>")));
}

TEST_F(ItemCopyTest, ACopyShowsItsDemonstrationContentRendered) {
  // Rows: the copy's kind, whether the window designs inside the page (the copy was then shown
  // once as it was added).
  call("ADD_PRINT_TABLE", {n(1), n(1), n(300), n(100), Variant("<table><tr><td>s</td></tr></table>")});
  call("ADD_PRINT_HTM", {n(1), n(120), n(300), n(100), Variant("<b>source</b>")});
  struct Case {
    int row, source;
    bool inPage;
  } cases[] = {{1, 1, false}, {2, 2, false}, {3, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // The mode has to be set before the paste, since it decides whether the copy is shown while it
    // is being added.
    holder()->blOnLineDesign = c.inPage;
    TModiControl* copy = holder()->PasteOneMcontrol(item(c.source), 10, 10);
    ASSERT_NE(copy, nullptr);
    const TWEBFormData& data = copy->WEBFormData;
    EXPECT_TRUE(data.blExistData) << "loaded through the browser";
    ASSERT_NE(data.MainTrode, nullptr);
    if (copy->ObjectType() != cdtTable) continue;
    // The source table has a single cell holding "s", so two rows of two cells can come only from
    // the demonstration content. The size checks stop the test before the indexing below could run
    // out of range.
    ASSERT_EQ(data.MainTrode->TBCells.size(), 2u);
    ASSERT_EQ(data.MainTrode->TBCells[0].size(), 2u);
    EXPECT_EQ(data.MainTrode->TBCells[0][0].strTBCellValue, QStringLiteral("Demo data1"));
    EXPECT_EQ(data.MainTrode->TBCells[1][1].strTBCellValue, QStringLiteral("Demo data3"));
  }
}

TEST_F(ItemCopyTest, ShapesAndBarcodesKeepTheirLook) {
  call("ADD_PRINT_ELLIPSE", {n(10), n(10), n(50), n(30), n(2), n(1)});
  TModiControl* shape = item(1);
  // Set on the control after the script call, so the 255 read from the copy below is the colour
  // shown now.
  shape->ShapeControl()->Shape.Pen.Color = 255;
  TModiControl* copy = holder()->PasteOneMcontrol(shape, 10, 0);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->ShapeControl()->Shape.ShapeType(), cstEllipse);
  EXPECT_EQ(copy->PenStyle(), psDot);
  EXPECT_EQ(copy->Color(), 255);

  // A QR Code turned 100 degrees reads back a quarter turn: the copy takes that.
  TModiControl* qr = holder()->addPRNBarCode(QStringLiteral("Code"), QStringLiteral("qrcode"), QStringLiteral("12345"),
                                             false, MakeBDUnit4(0, 0, 0, 0), MakePoSize(100, 100, 1000, 1000));
  ASSERT_NE(qr, nullptr);
  qr->BarCodeControl()->SetBkColor(0x00FFFF);
  qr->BarCodeControl()->SetQRVersion(3);
  qr->SetintDefAngle(100);
  qr->BarCodeControl()->SetblShowText(false);  // as shown now, whatever the script set
  ASSERT_EQ(qr->GetintAngle(), 90);
  TModiControl* qrCopy = holder()->PasteOneMcontrol(qr, 5, 5);
  ASSERT_NE(qrCopy, nullptr);
  EXPECT_EQ(qrCopy->ObjectType(), cdtBarCode);
  EXPECT_EQ(qrCopy->intDefAngle(), 90);
  // For a bar code the font name field carries the code type, and the lower-case "qrcode" given
  // above reads back as "QRCode".
  EXPECT_EQ(qrCopy->strDefFontName(), QStringLiteral("QRCode"));
  // No copy label here: in front of the digits it would become part of the encoded value.
  EXPECT_EQ(qrCopy->strContent(), QStringLiteral("12345"));
  EXPECT_FALSE(qrCopy->blDefBarTextShow);
  EXPECT_TRUE(qrCopy->blChanged);
  // The copy's control: the source's type, value, background and QR version.
  const TQBCode* c = qrCopy->BarCodeControl();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->IsQRCode());
  EXPECT_EQ(c->Value(), QStringLiteral("12345"));
  EXPECT_EQ(c->BkColor(), 0x00FFFF);
  EXPECT_EQ(c->QRVersion(), 3);
}
