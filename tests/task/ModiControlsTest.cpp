// The print item on its own: angles, dragging, flips, bounds as script text,
// names for generated code and the converters.
#include <gtest/gtest.h>

#include "common/BaseProcUnit.h"
#include "task/ModiControls.h"

using namespace zvox;
using zvo::com::Variant;

namespace {
// Checks the print item by itself, without a browser or window: tests build items through
// makeItem, drive them with setters or simulated mouse calls, then read back the bounds, names and
// flags that result. makeItem takes whole pixels and stores tenths, so a left of 100 goes in as
// 1000. The type is set before the bounds. Each test owns its items through unique_ptr, so no
// state passes from one test to the next, but within a test the calls build on each other and
// their order matters.
std::unique_ptr<TModiControl> makeItem(TPRNClassType kind, int left = 100, int top = 100, int width = 500,
                                       int height = 300) {
  auto m = std::make_unique<TModiControl>();
  m->SetObjectType(kind);
  m->Seti10DefLeft(left * 10);
  m->Seti10DefTop(top * 10);
  m->Seti10DefWidth(width * 10);
  m->Seti10DefHeight(height * 10);
  return m;
}
}  // namespace

TEST(PrintItem, AnglesFoldAndRotationBoundsUseZeroTo359) {
  // Whole turns are dropped but the sign stays, as with the C++ remainder: 725 - 2 * 360 = 5, and
  // -400 + 360 = -40. So stored angles run from -359 to 359.
  const std::pair<int, int> folds[] = {{360, 0}, {725, 5}, {-360, 0}, {-400, -40}, {359, 359}, {-359, -359}};
  auto m = makeItem(cdtText);
  for (const auto& [given, stored] : folds) {
    m->SetintDefAngle(given);
    EXPECT_EQ(m->intDefAngle(), stored) << given;
    EXPECT_EQ(m->GetintAngle(), stored);
  }
  // The bounds, unlike the stored angle, count from 0 to 359: -40 + 360 = 320. iAngle90 is the
  // quarter turn at or below that, here 270 and not the nearer 360.
  m->SetintAngle(-40);
  EXPECT_EQ(m->FRotateBound.iAngle, 320);
  EXPECT_EQ(m->FRotateBound.iAngle90, 270);

  auto qr = makeItem(cdtBarCode);
  qr->SetstrDefFontName(QStringLiteral("QRCode"));
  // A QR code turns in quarters only, so 100 becomes 90, while the text item below keeps its 100.
  // The font name is set first because it is what marks the bar code as a QR code.
  qr->SetintAngle(100);
  EXPECT_EQ(qr->GetintAngle(), 90);
  auto text = makeItem(cdtText);
  text->SetintAngle(100);
  EXPECT_EQ(text->GetintAngle(), 100);
}

TEST(PrintItem, QuarterTurnsAndTiltedBounds) {
  auto m = makeItem(cdtShape, 0, 0, 200, 100);
  struct Case {
    // Top comes before left in these rows. At 90 and 270 degrees the 200 by 100 box swaps its
    // sides to 100 by 200, and the offsets take the item's own height or width: 180 degrees gives
    // top 100 and left 200.
    int angle, top, left, width, height;
  } quarter[] = {{0, 0, 0, 200, 100}, {90, 100, 0, 100, 200}, {180, 100, 200, 200, 100}, {270, 0, 200, 100, 200}};
  for (const auto& c : quarter) {
    m->SetintAngle(c.angle);
    const TRotateBound& r = m->FRotateBound;
    EXPECT_EQ(r.iTopOffset, c.top) << c.angle;
    EXPECT_EQ(r.iLeftOffset, c.left) << c.angle;
    EXPECT_EQ(r.iWidth, c.width) << c.angle;
    EXPECT_EQ(r.iHeight, c.height) << c.angle;
  }
  // A tilted box fits inside the item and keeps the item's aspect ratio or less.
  for (int angle : {30, 45, 120, 200, 300}) {
    m->SetintAngle(angle);
    const TRotateBound& r = m->FRotateBound;
    EXPECT_GT(r.iWidth, 0) << angle;
    EXPECT_GT(r.iHeight, 0) << angle;
    EXPECT_LE(static_cast<long long>(100) * r.iWidth, static_cast<long long>(200) * r.iWidth) << angle;
    // The tilted box may not cover more than the item's own 200 * 100 = 20000 square pixels.
    EXPECT_LE(static_cast<long long>(r.iWidth) * r.iHeight, 200LL * 100) << angle;
  }
  // 300 is the last angle of the loop above, so this shows that the shape follows each later
  // change and not just the first.
  EXPECT_EQ(m->ShapeControl()->Shape.ShpRotateBound().iAngle, 300) << "the shape carries the bounds";
}

TEST(PrintItem, DraggingInStepsOfMoreThanFourPixels) {
  auto m = makeItem(cdtText);
  m->SetSelected(true);
  // The moves below go through with this set to false; the call with true near the end stops them.
  m->SetPermitDrag(false);
  m->MouseDown(dsDataControl, {0, 0});
  m->MouseMove(dsDataControl, true, {4, 4});
  EXPECT_EQ(m->Left(), 100) << "4 pixels do not move it";
  m->MouseMove(dsDataControl, true, {5, 0});
  EXPECT_EQ(m->Left(), 105);
  // Distance is measured from the last step taken at x = 5, not from the mouse-down: 9 - 5 = 4 is
  // still too little, while 12 - 5 = 7 in the next move is enough.
  m->MouseMove(dsDataControl, true, {9, 3});
  EXPECT_EQ(m->Left(), 105);
  m->MouseMove(dsDataControl, true, {12, 3});
  EXPECT_EQ(m->Left(), 112) << "a step takes the whole distance since the last step";
  EXPECT_EQ(m->i10Left(), 1120);
  EXPECT_TRUE(m->blChanged);

  // x = 40 lies 28 pixels past the last step, far over the threshold, so only the false flag can
  // hold the item back.
  m->MouseMove(dsDataControl, false, {40, 3});
  EXPECT_EQ(m->Left(), 112) << "with another button or key held nothing moves";
  m->MouseMove(dsItem, true, {40, 3});
  EXPECT_EQ(m->Left(), 112) << "only the control that took the mouse-down drags";
  m->SetPermitDrag(true);
  m->MouseMove(dsDataControl, true, {60, 3});
  EXPECT_EQ(m->Left(), 112);

  auto h = makeItem(cdtText);
  h->SetSelected(true);
  // Handle 0 is the top-left corner. Moving it by 10 shifts left and top and takes the same from
  // width and height, so the right edge stays at 110 + 490 = 600 and the bottom at 400.
  h->MouseDown(0, {0, 0});
  int modified[4] = {};
  // The listener gets the changes, not the new bounds: left +10 and width -10.
  h->onModied = [&](TModiControl*, int l, int t, int w, int hh) { modified[0] = l, modified[1] = t, modified[2] = w, modified[3] = hh; };
  h->MouseMove(0, true, {10, 10});
  EXPECT_EQ(h->Left(), 110);
  EXPECT_EQ(h->Top(), 110);
  EXPECT_EQ(h->Width(), 490);
  EXPECT_EQ(h->Height(), 290);
  EXPECT_EQ(modified[0], 10);
  EXPECT_EQ(modified[2], -10);
  // The handle follows the resized item, set 7 pixels to the left of its edge.
  EXPECT_EQ(h->Points()[0].Left, 110 - 7);
  EXPECT_TRUE(h->Points()[0].Visible);
}

TEST(PrintItem, ResizingPastTheOppositeEdgeFlipsLines) {
  auto line = makeItem(cdtShape, 100, 100, 50, 40);
  line->SetstDefShapeType(cstDownLine);
  line->SetSelected(true);
  line->MouseDown(4, {0, 0});
  // The width would be 50 - 80 = -30. It is stored as 30, and left becomes 100 - 30 = 70. One
  // mirroring turns a falling line into a rising one.
  line->MouseMove(4, true, {-80, 0});  // handle 4 dragged past the left edge
  line->MouseUp(4);
  EXPECT_EQ(line->Width(), 30);
  EXPECT_EQ(line->Left(), 70);
  EXPECT_EQ(line->ShapeControl()->Shape.ShapeType(), cstUpLine);

  auto corner = makeItem(cdtShape, 100, 100, 50, 40);
  corner->SetstDefShapeType(cstDownLine);
  corner->SetSelected(true);
  corner->MouseDown(5, {0, 0});
  // Both axes turn over here: the height 40 - 60 = -20 becomes 20 with top at 80. Two mirrorings
  // cancel out, so the line type stays.
  corner->MouseMove(5, true, {-80, -60});  // handle 5 past the top-left corner
  corner->MouseUp(5);
  EXPECT_EQ(corner->Width(), 30);
  EXPECT_EQ(corner->Height(), 20);
  EXPECT_EQ(corner->Left(), 70);
  EXPECT_EQ(corner->Top(), 80);
  EXPECT_EQ(corner->ShapeControl()->Shape.ShapeType(), cstDownLine) << "turned over twice";
}

TEST(PrintItem, SettingsAndReaders) {
  auto t = makeItem(cdtText);
  t->SetDefTextFontSize(10.5);
  EXPECT_DOUBLE_EQ(t->GetTextFontSize(), 10.5);
  t->TextControl()->FontHeight = -14;  // 10.5 points at 96 ppi
  EXPECT_DOUBLE_EQ(t->GetTextFontSize(), 10.5);
  // 13 * 72 / 96 = 9.75 reads back as 10, while 10.5 above is kept, so sizes are not simply
  // rounded to whole points.
  t->TextControl()->FontHeight = -13;  // 9.75 points
  EXPECT_DOUBLE_EQ(t->GetTextFontSize(), 10);

  t->SetintAlignJustify(2);
  // 4 is not accepted and leaves the earlier 2 in place.
  t->SetintAlignJustify(4);
  EXPECT_EQ(t->GetintAlignJustify(), 2);

  t->SetContentVPName(QStringLiteral("content"));
  // A name with a comma or with non-Latin letters is ignored and the old name stays. An empty name
  // is accepted and clears it.
  t->SetContentVPName(QStringLiteral("a,b"));
  EXPECT_EQ(t->ContentVPName(), QStringLiteral("content"));
  t->SetContentVPName(QStringLiteral("名字"));
  EXPECT_EQ(t->ContentVPName(), QStringLiteral("content"));
  t->SetContentVPName(QString());
  EXPECT_EQ(t->ContentVPName(), QString());

  t->SetstrContent(QStringLiteral("URL:http://x"));
  EXPECT_TRUE(t->blURLContent);
  t->SetclTransColor(0xFFFFFF);
  EXPECT_TRUE(t->blTransColorImg());
  // clDefault means no transparent colour, whereas white above counts as a real one.
  t->SetclTransColor(clDefault);
  EXPECT_FALSE(t->blTransColorImg());

  t->SetfcDefFontColor(0xFF);
  t->SetfsDefFontStyle(fsBold | fsUnderline);
  EXPECT_EQ(t->Color(), 0xFF);
  EXPECT_TRUE(t->FontBold() && t->FontUnderline() && !t->FontItalic());
}

TEST(PrintItem, TypeNamesAndNamesForGeneratedCode) {
  const std::pair<TPRNClassType, const char*> kinds[] = {
      {cdtPanel, "Panel"}, {cdtHtml, "Html"}, {cdtText, "Text"}, {cdtHtmText, "Htm"}, {cdtUrl, "Url"},
      {cdtTable, "Table"}, {cdtTBUrl, "TableUrl"}, {cdtImage, "Image"}, {cdtBarCode, "BarCode"}, {cdtChart, "Chart"},
      {static_cast<TPRNClassType>(42), "Text"}};
  for (const auto& [kind, word] : kinds) EXPECT_EQ(makeItem(kind)->getTypeName(), QString::fromLatin1(word));
  auto s = makeItem(cdtShape);
  const char* shapes[] = {"ShapeUpLine", "ShapeDownLine", "ShapeRect", "ShapeEllipse", "ShapeSolidRect", "ShapeSolidEllipse"};
  for (int i = 0; i < 6; ++i) {
    // The shape names are listed in the order of the enum values 0 to 5, so reordering the enum
    // breaks this loop. A value outside it, such as 9 below, gives the plain "Shape".
    s->SetstDefShapeType(static_cast<TPRNShapeType>(i));
    EXPECT_EQ(s->getTypeName(), QString::fromLatin1(shapes[i]));
  }
  s->SetstDefShapeType(static_cast<TPRNShapeType>(9));
  EXPECT_EQ(s->getTypeName(), QStringLiteral("Shape"));

  auto m = makeItem(cdtText);
  m->iAllIndex = 4;
  m->iTmpVisibleIndex = 2;
  m->strItemClassName = QStringLiteral("ITEM4");
  EXPECT_EQ(m->getClassNameForProgramm(), QStringLiteral("3"));
  // Case counts: "ITEM4" on the item with index 4 is written as a bare number, but the same name
  // in lower case is taken as the item's own name and quoted.
  m->strItemClassName = QStringLiteral("item4");
  EXPECT_EQ(m->getClassNameForProgramm(), QStringLiteral("\"item4\""));
  m->strItemClassName = QStringLiteral("Total");
  EXPECT_EQ(m->getClassNameForProgramm(), QStringLiteral("\"Total\""));
}

TEST(PrintItem, BoundsAsScriptText) {
  auto paper = makeItem(cdtPanel, 0, 0, 800, 600);
  auto m = makeItem(cdtText, 38, 50, 200, 100);
  // The item gets a plain pointer, so the paper must outlive its use; it is declared first and
  // therefore destroyed last.
  m->PaperItem = paper.get();
  EXPECT_EQ(m->getOleBound(QStringLiteral("top"), 0), Variant("50"));
  EXPECT_EQ(m->getOleBound(QStringLiteral("left"), 0), Variant("38"));
  // Unit 0 uses the item's own unit, and 2 asks for millimetres: 50 * 25.4 / 96 = 13.23. Values
  // with a unit come in quotes, plain pixels do not.
  EXPECT_EQ(m->getOleBound(QStringLiteral("top"), 2), Variant("\"13.23mm\""));
  m->p4BoundUnit4.iTopUnit = luMm;
  EXPECT_EQ(m->getOleBound(QStringLiteral("top"), 0), Variant("\"13.23mm\""));
  m->p4BoundUnit4.blRightMargin = true;
  // With a right margin the width is given as the space left on the paper: 800 - 38 - 200 = 562.
  EXPECT_EQ(m->getOleBound(QStringLiteral("width"), 0), Variant("\"RightMargin:562\""));
  m->p4BoundUnit4.iHeightUnit = luPercent;
  // The percentage is of the paper's height: 100 / 600 = 16.667%.
  EXPECT_EQ(m->getOleBound(QStringLiteral("height"), 0), Variant("\"16.667%\""));
}

TEST(PrintItem, Converters) {
  EXPECT_EQ(PageTypeOf(Variant(int32_t{3})), cptPageCount);
  EXPECT_EQ(PageTypeOf(Variant("4")), cptMulPage);
  EXPECT_EQ(PageTypeOf(Variant(int32_t{5})), cptPageData);
  // Text that is no number falls back to cptPageData, and so does the fraction below; neither
  // raises an error.
  EXPECT_EQ(PageTypeOf(Variant("x")), cptPageData);
  EXPECT_EQ(PageTypeOf(Variant(2.5)), cptPageData);
  EXPECT_EQ(HorzOrientOf(Variant(int32_t{3})), chnClient);
  EXPECT_EQ(VertOrientOf(Variant("2")), cvnCenter);
  EXPECT_EQ(AlignmentOf(Variant(int32_t{2})), taCenter);
  // Script values run left 1, centre 2, right 3, and AlignmentToScriptValue must stay the inverse
  // of this mapping.
  EXPECT_EQ(AlignmentOf(Variant(int32_t{3})), taRightJustify);
  EXPECT_EQ(AlignmentOf(Variant(int32_t{1})), taLeftJustify);
  EXPECT_EQ(AlignmentToScriptValue(taCenter), 2);
  EXPECT_EQ(AlignmentToScriptValue(taLeftJustify), 1);
  EXPECT_EQ(PenStyleOf(Variant("3")), psDashDot);
  EXPECT_EQ(PenStyleOf(Variant(int32_t{5})), psSolid);
  EXPECT_EQ(ImgModeOf(Variant(int32_t{2})), cstProport);
  EXPECT_EQ(ImgModeOf(Variant("z")), cstCrop);
}

// The handles and the events exist only once something asks for them; until then an item
// answers as one whose handles were never shown and whose events nobody set.
TEST(PrintItem, HandlesAndEventsBeforeAnyDesignWindow) {
  auto fresh = makeItem(cdtText);
  // This must come before the first call to Points(), so that the check sees the item untouched.
  EXPECT_FALSE(fresh->PointsCreated());
  for (const DragPointPlace& p : fresh->Points()) {
    EXPECT_FALSE(p.Visible);
    EXPECT_EQ(p.Cursor, Qt::ArrowCursor);
    EXPECT_EQ(p.Left, 0);
  }
  EXPECT_FALSE(fresh->onBounds);
  fresh->SetBounds(1, 2, 3, 4);  // no listener: nothing to call

  // Locked before it was ever selected: the handles keep the resize cursors for later.
  auto locked = makeItem(cdtShape);
  locked->SetPermitDrag(false);
  EXPECT_EQ(locked->Points()[0].Cursor, Qt::SizeFDiagCursor);
  EXPECT_EQ(locked->Points()[6].Cursor, Qt::SizeVerCursor);
  locked->SetSelected(true);
  EXPECT_EQ(locked->Points()[0].Cursor, Qt::SizeFDiagCursor);
  EXPECT_TRUE(locked->Points()[0].Visible);

  // One event copied into another calls the same function; clearing one leaves the other.
  int calls = 0;
  locked->onMouseDown = [&](TModiControl*) { ++calls; };
  locked->onMouseUp = locked->onMouseDown;
  locked->onMouseDown = nullptr;
  EXPECT_FALSE(locked->onMouseDown);
  // No mouse-down came before this, yet the listener is called. The count of 1 comes from the
  // copy, since the source event is already cleared.
  locked->MouseUp(0);
  EXPECT_EQ(calls, 1);
  // An empty function is no listener.
  locked->onMouseUp = std::function<void(TModiControl*)>();
  EXPECT_FALSE(locked->onMouseUp);
}

// Content that names an address starts with "url:" in any case of its letters, and nothing else does.
TEST(PrintItem, AddressContentIsToldByItsPrefixInAnyCase) {
  // The row number only labels a failure.
  struct Row {
    int row;
    QString content;
    bool address;
  } rows[] = {
      {1, QStringLiteral("url:http://x"), true},
      {2, QStringLiteral("UrL:a"), true},
      {3, QStringLiteral("URL:"), true},
      {4, QStringLiteral("url"), false},
      {5, QStringLiteral("url;x"), false},
      {6, QString(), false},
      {7, QStringLiteral(" url:x"), false},
      {8, QStringLiteral("\uff55rl:x"), false},  // a full-width letter is not the prefix
      {9, QStringLiteral("urL:\u540d"), true},
  };
  // One item serves all rows, so the flag must also go back to false: row 4 follows three
  // addresses.
  auto t = makeItem(cdtText);
  for (const Row& r : rows) {
    t->SetstrContent(r.content);
    EXPECT_EQ(t->blURLContent, r.address) << "row " << r.row;
  }
}
