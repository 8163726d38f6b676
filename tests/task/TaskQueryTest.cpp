// GET_VALUE: the task's state by key word.
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/ini/IniFile.h"
#include "printers/PrintStatusUnit.h"
#include "support/Printers.h"
#include "printers/PrintOptions.h"
#include "common/SetupFolder.h"
#include "support/ControlFixture.h"

using namespace zvox;
using zvo::com::Variant;

namespace {

Variant n(int v) { return Variant(int32_t{v}); }
Variant t(const char* v) { return Variant(QString::fromUtf8(v)); }

// Puts the type number before the text, so a failed check can tell the number 3 from the text "3",
// which would otherwise print alike.
std::string show(const Variant& v) {
  return std::to_string(static_cast<int>(v.type())) + ":" + v.toText().toStdString();
}

// A preview form inside the page, as far as the query reads it.
class FakePreview : public TPreviewFormIntf {
 public:
  QWidget* form() override { return nullptr; }
  void zvpreview(bool) override {}
  bool zvoPrint(bool, const QString&) override { return false; }
  void ReuseLastBuild() override {}
  bool Doact(const QString&, const Variant&) override { return false; }
  TPrintTaskPageMS getTaskPageMessage() override { return facts; }
  // The fixed answers here differ from what the tests put into the task holder (4 against 2
  // printed times, "0_77" against "1_5"), so a result shows which of the two was asked.
  int32_t PrintedTimes() const override { return 4; }
  QString PrintedJobID() const override { return QStringLiteral("0_77"); }
  int32_t ShownPageNumber() const override { return 3; }
  int32_t ShownZoomState() const override { return 2; }
  void SetOptionChecks(bool, bool) override {}
  void SetBackground(const QImage&, const QRect&) override {}
  void SetPixelsPerInch(int32_t) override {}
  void ShowInControl(QWidget*) override {}
  int32_t ShowModal(bool, bool) override { return 0; }
  // Handed out by getTaskPageMessage(); a test fills it before querying to play the live page
  // facts.
  TPrintTaskPageMS facts;
};

struct Row {
  const char* key;
  // Item number, item name or a word such as "last"; an empty text for keys that concern no single
  // item.
  const char* index;
  Variant expected;
};

// Page facts measured by the test instead of a page printer.
class FakeMeasurer : public PreviewFormMaker {
 public:
  // Has to be set before the first measurement, since calling an empty std::function throws.
  // measureWith() sets it before the fake is handed over.
  std::function<TPrintTaskPageMS(const TPrintOption&)> measure;
  std::unique_ptr<TPreviewFormIntf> makePreviewForm(QWidget*, TZvoRec*, TModiControl*,
                                                    const std::vector<TModiControl*>&) override {
    // These tests pass a ready FakePreview to the query instead, so a request to build a form
    // stops the test rather than passing unnoticed.
    throw std::logic_error("no preview form in this test");
  }
  TPrintTaskPageMS measurePageFacts(const TPrintOption& option) override { return measure(option); }
};

class TaskQueryTest : public TaskTest {
 protected:
  // The task holder measures its page facts through the fake.
  void measureWith(std::function<TPrintTaskPageMS(const TPrintOption&)> measure) {
    // The stored function often captures a test's locals by reference, so it may only be called
    // while that test body runs.
    measurer.measure = std::move(measure);
    delete control->FPSetpForm;
    // The setup form gets the address of the fake and uses it after this method has returned,
    // which is why the fake is a fixture member and not a local.
    control->FPSetpForm =
        TPSetupForm::CreateByZvoRec(control.get(), control->ZvoRecX, control->font().family(), 1, &measurer);
    // Starts the task on the newly made form. The name "task" is also the one the layout file name
    // is derived from in PageFactsFromAFreshMeasurement.
    call("PRINT_INIT", {t("task")});
  }
  void TearDown() override {
    TaskTest::TearDown();
    // Printer status is kept outside the fixture; without this, a printer watched in one test
    // would still be known to the next.
    FreeAllPrinterStatus();
  }
  FakeMeasurer measurer;
  // Asks the task holder directly, because a preview form can be passed only this way;
  // call("GET_VALUE") takes just the key and the index.
  Variant value(const char* key, const char* index = "", TPreviewFormIntf* preview = nullptr) {
    return holder()->getValue(t(key), t(index), preview);
  }
  void check(const std::vector<Row>& rows, TPreviewFormIntf* preview = nullptr) {
    for (const Row& r : rows) {
      const Variant got = value(r.key, r.index, preview);
      // EXPECT rather than ASSERT, so one wrong key does not hide the results of the rows after
      // it.
      EXPECT_EQ(got, r.expected) << r.key << "(" << r.index << ") gave " << show(got) << ", not "
                                 << show(r.expected);
    }
  }
};

}  // namespace

TEST_F(TaskQueryTest, TaskFactsAndItems) {
  // Mixes lengths with a unit and plain numbers on purpose: "10mm" is read back inside quotation
  // marks, 20 as bare text.
  call("SET_PRINT_PAPER", {Variant("10mm"), n(20), n(700), Variant("5in"), Variant("query")});
  call("ADD_PRINT_TEXTA", {Variant("Named"), n(10), n(20), n(300), n(40), Variant("say \"hi\"")});
  call("ADD_PRINT_TEXT", {n(60), n(20), n(300), n(40), Variant("plain")});
  call("ADD_PRINT_RECT", {n(10), n(10), n(50), n(50), n(0), n(1)});
  call("ADD_PRINT_TEXTA", {Variant("Gone"), n(10), n(20), n(300), n(40), Variant("x")});
  // The fourth item stays in the list as deleted. That is why itemcount gives 3 while itemcounths
  // gives 4, and why "last" still finds it.
  call("SET_PRINT_STYLEA", {Variant("Gone"), Variant("Deleted"), Variant(true)});
  call("SET_PRINT_STYLEA", {n(1), Variant("Bold"), n(1)});
  // Read back in two forms: itemcolor gives the text "#FF0000", itemfontcolor the number 255, with
  // red in the lowest byte.
  call("SET_PRINT_STYLEA", {n(1), Variant("FontColor"), Variant("#FF0000")});
  // Linked by number, but read back by name: itemlinkeditem of item 2 gives "Named".
  call("SET_PRINT_STYLEA", {n(2), Variant("LinkedItem"), n(1)});
  holder()->SetPrintItems(false, cdsNone);
  // Stops here if a call was refused, since the table below would then only report the
  // consequences.
  ASSERT_TRUE(warnings().isEmpty()) << warnings().join(QLatin1Char('|')).toStdString();

  // Keys and item names match in any letter case, but a number must be spelled plainly: "4" finds
  // an item, "04" does not. An unknown key gives an empty text, not an error. The result type can
  // depend on the outcome: itemindex gives the text "2" for a found item and the number 0 for a
  // missing one. Quotation marks in the content come back with a backslash before them.
  check({
      {"printinittop", "", t("\"10mm\"")},
      {"PrintInitLeft", "", t("20")},
      {"printinitheight", "", t("\"5in\"")},
      {"printtaskname", "", t("query")},
      {"programcodes", "", t("")},
      {"nosuchkey", "", t("")},
      {"bkimg_nothing", "", t("")},
      {"itemcount", "", n(3)},
      {"ITEMCount", "", n(3)},
      {"itemcounths", "", n(4)},
      {"itemisadded", "4", Variant(true)},
      {"itemisadded", "5", Variant(false)},
      {"itemisadded", "04", Variant(false)},
      {"itemisdeleted", "gone", Variant(true)},
      {"itemisdeleted", "Named", Variant(false)},
      {"itemisdeleted", "last", Variant(true)},
      {"itemname", "1", t("Named")},
      {"itemname", "2", t("")},
      {"itemnameid", "2", t("2")},
      {"itemindex", "2", t("2")},
      {"itemindex", "9", n(0)},
      {"itemexist", "9", Variant(false)},
      {"itemexist", "named", Variant(true)},
      {"itemcontent", "1", t("say \\\"hi\\\"")},
      {"itemclassname", "3", t("ShapeRect")},
      {"itemclass", "3", n(cdtShape)},
      {"itemclass", "4", t("")},
      {"itembold", "1", n(1)},
      {"itemitalic", "1", n(0)},
      {"itemcolor", "1", t("#FF0000")},
      {"itemfontcolor", "1", n(255)},
      {"itemfontsize", "1", Variant(9.0)},
      {"itemtop", "1", t("10")},
      {"itemwidth", "first", t("300")},
      {"itemlinkeditem", "2", t("Named")},
      {"itemlinkeditem", "1", t("")},
      {"itemalign", "1", n(1)},
      {"itemreadonly", "1", Variant(true)},
      {"itemshowbartext", "1", t("")},
      {"itemselected", "unselected", Variant(false)},
  });
}

TEST_F(TaskQueryTest, TextContentBeforeAndAfterPreparation) {
  call("ADD_PRINT_TEXT", {n(10), n(20), n(300), n(40), Variant("first")});
  EXPECT_EQ(value("itemcontent", "1"), t("first")) << "not prepared yet: the content";
  holder()->SetPrintItems(false, cdsNone);
  // Changes only the edit control, as typing would; the content set by the script is still
  // "first".
  item(1)->TextControl()->Text = QStringLiteral("edited in the window");
  EXPECT_EQ(value("itemcontent", "1"), t("edited in the window")) << "prepared: the edit's text";
  // Wins over the edited text at once, without another SetPrintItems().
  call("SET_PRINT_STYLEA", {n(1), Variant("Content"), Variant("second")});
  EXPECT_EQ(value("itemcontent", "1"), t("second")) << "the script's new content, shown at the next output";
}

TEST_F(TaskQueryTest, PixelPaperLengthsAndTheHiddenTaskName) {
  call("PRINT_INITA", {n(5), n(6), n(700), n(500), Variant("NoPrintTaskName")});
  check({
      {"printinittop", "", t("5")},
      {"printinitwidth", "", t("700")},
      {"printtaskname", "", t("")},
  });
  // The scroll position is added to the paper's top: 5 + 4 = 9.
  holder()->PaperControl->PaperBox()->VertScrollPosition = 4;
  EXPECT_EQ(value("printinittop"), t("9")) << "the unscrolled top";
}

TEST_F(TaskQueryTest, PrintCountsAndStatusKeys) {
  holder()->iPrintedTimesInSetup = 2;
  holder()->strPrintedLastExJobID = QStringLiteral("1_5");
  FakePreview preview;
  // With no preview the holder's own count and job ID answer. The busy key gives an empty text
  // because no printer is watched yet.
  check({{"printedtimes", "", n(2)}, {"print_status_jobid", "", t("1_5")}, {"print_status_busy", "1_5", t("")}});
  // Makes the preview form count as the last window; from here its 4 and "0_77" replace the
  // holder's 2 and "1_5".
  control->ZvoRecX->iLastFormWindowType = 1;
  check({{"printed_times", "", n(4)}, {"print_status_jobid", "", t("0_77")}}, &preview);

  // The job monitor answers: printer 0 of its list is watched and idle.
  zvo::test::writeEmbeddedPrinters(zvo::test::pdfPrinters(1));
  ASSERT_NE(GetPrinterStatus(QStringLiteral("P1")), nullptr);
  // The part before the underscore is the printer's place in the list, counted from 0. An idle
  // printer gives the number 0, an unknown one an empty text, so a caller can tell them apart.
  EXPECT_EQ(value("PRINT_STATUS_BUSY", "0_5"), n(0)) << "a number stays a number";
  EXPECT_EQ(value("PRINT_STATUS_BUSY", "1_5"), t("")) << "no printer 1 is watched";
  // Through the member, Empty arguments read as empty texts.
  EXPECT_EQ(call("GET_VALUE", {Variant("ItemCountHS"), Variant()}), n(0));
}

TEST_F(TaskQueryTest, PageFactsFromAFreshMeasurement) {
  int measured = 0;
  TPrintOption seen;
  measureWith([&](const TPrintOption& option) {
    ++measured;
    seen = option;
    // PageCount is left at its default, which the first row below reads back as 0. The fields that
    // are set mostly differ from each other, so a key reading the wrong one shows up. Lengths are
    // in tenths of a millimetre: 2100 is the 210 mm width of A4.
    TPrintTaskPageMS f;
    f.PrintIndex = option.PrintIndex;
    f.Copies = 3;
    f.Orient01 = 1;
    f.PageSize = 9;
    f.strFormName = QStringLiteral("A4");
    f.PaperWidthMM10 = 2100;
    f.PaperHeightMM10 = 2970;
    f.DWidthMM10 = 2000;
    f.DHeightMM10 = 2870;
    f.TopMM10 = 50;
    f.LeftMM10 = 40;
    f.FirstPage = f.LastPage = 1;
    return f;
  });
  auto& d = control->ZvoRecX->SData;
  d.iPagePercentType = 2;
  call("SET_PRINT_COPIES", {n(3)});
  check({
      {"printsetup_page_count", "", n(0)},
      {"printsetup_copies", "", n(3)},
      {"printsetup_orient", "", n(1)},
      {"printsetup_pagesize", "", n(9)},
      {"printsetup_pagesize_name", "", t("A4")},
      {"printsetup_page_width", "", n(2100)},
      {"printsetup_size_height", "", n(2870)},
      {"printsetup_topmargin", "", n(50)},
      {"printsetup_leftmargin", "", n(40)},
      {"printsetup_first_page", "", n(1)},
      {"printsetup_percent", "", n(13)},
      {"preview_printedtimes", "", t("")},
      {"preview_page_number", "", t("")},
  });
  // One measurement for each of the 13 rows, even for the two that end in an empty text: a
  // measured result is not kept for the next query.
  EXPECT_EQ(measured, 13);
  // The table cannot prove this, because the fake reports 3 copies whatever it is given; the
  // option it received has to be looked at.
  EXPECT_EQ(seen.Copies, 3) << "the task's print option is measured";
  // The setup layout file is opened and kept.
  EXPECT_EQ(d.strIniFileName, GetPrintIniFileName(false, QString(), QStringLiteral("task")));
  // ASSERT, because the next line dereferences the pointer.
  ASSERT_NE(d.theINIFile, nullptr);
  EXPECT_EQ(d.theINIFile->fileName(), d.strIniFileName);
}

TEST_F(TaskQueryTest, PageFactsStoredAndLive) {
  int measured = 0;
  measureWith([&](const TPrintOption&) {
    ++measured;
    // Default facts have a page count of 0, which sets a fresh measurement apart from the stored 7
    // and the preview's 12.
    return TPrintTaskPageMS{};
  });
  TPrintTaskPageMS& stored = holder()->PrintTaskPageMS;
  // Marks the stored facts as valid; without it each query would measure, as in the test before.
  stored.blgotMS = true;
  stored.PageCount = 7;
  stored.iPrintedOKTimes = 2;
  stored.iPerCentIndex = 8;
  stored.strFormName = QStringLiteral("Letter");
  check({
      {"printsetup_page_count", "", n(7)},
      {"preview_page_count", "", n(7)},
      {"preview_printedtimes", "", n(2)},
      {"preview_percent", "", n(8)},
      {"printsetup_pagesize_name", "", t("Letter")},
      {"preview_page_number", "", t("")},
  });
  EXPECT_EQ(measured, 0) << "stored facts need no measurement";

  FakePreview preview;
  preview.facts.PageCount = 12;
  // The live form now goes before the stored facts: 12 pages, not 7.
  control->ZvoRecX->iLastFormWindowType = 1;
  check({
            {"preview_page_count", "", n(12)},
            {"preview_page_number", "", n(3)},
            {"Preview_Zoom_State", "", n(2)},
        },
        &preview);
  EXPECT_EQ(measured, 0);

  // A preview form that is not the last window: the facts are measured anew.
  control->ZvoRecX->iLastFormWindowType = 2;
  // Neither the form's 12 nor the stored 7 is used, although both are still set; the 0 comes from
  // the fake.
  EXPECT_EQ(value("preview_page_count", "", &preview), n(0));
  EXPECT_EQ(measured, 1);
}

namespace {

// A length as a script writes it: far-edge prefix, number, unit.
struct ScriptLength {
  // The prefix keeps its colon, as in "RightMargin:". An empty unit means script pixels.
  QString prefix, unit;
  double number = 0;
  bool quoted = false;
};

ScriptLength ReadScriptLength(QString text) {
  ScriptLength l;
  // The size check keeps a single quotation mark, which both starts and ends the text, from being
  // taken as a pair. "RightMargin:20mm" in quotation marks becomes quoted, prefix "RightMargin:",
  // number 20 and unit "mm".
  if (text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')) && text.size() >= 2)
    l.quoted = true, text = text.mid(1, text.size() - 2);
  static const QRegularExpression form(QStringLiteral("^(RightMargin:|BottomMargin:)?(-?[0-9.]+)(mm|cm|in|pt|px|%)?$"));
  const auto m = form.match(text);
  // A text of another form fails here but does not stop the test; the caller then compares empty
  // parts and the number 0.
  EXPECT_TRUE(m.hasMatch()) << text.toStdString();
  l.prefix = m.captured(1);
  l.number = m.captured(2).toDouble();
  l.unit = m.captured(3);
  return l;
}

}  // namespace

TEST_F(TaskQueryTest, ItemBoundsReadBackAsTheScriptSetThem) {
  // Arguments as ADD_PRINT_TEXT takes them: top, left, width, height.
  struct Row {
    const char* bounds[4];
  } rows[] = {
      /* 1 */ {{"10mm", "5mm", "RightMargin:20mm", "200mm"}},
      /* 2 */ {{"68%", "12.5%", "33%", "BottomMargin:7mm"}},
      /* 3 */ {{"1in", "72pt", "2.54cm", "37"}},
      /* 4 */ {{"3.3cm", "0.7in", "RightMargin:10%", "BottomMargin:2.5cm"}},
      /* 5 */ {{"123.45pt", "17.7mm", "45.5%", "1.25in"}},
      /* 6 */ {{"100", "40", "RightMargin:15", "BottomMargin:1in"}},
      /* 7 */ {{"7mm", "0.33in", "RightMargin:31.7pt", "BottomMargin:12.5%"}},
  };
  // Same order as the bounds in a row, so k picks both the key and the value it must give back.
  const char* const keys[4] = {"itemtop", "itemleft", "itemwidth", "itemheight"};
  const int ppi = control->ZvoRecX->iPixelsPerInch;
  // What half a tenth of a display pixel is in each unit; a percentage is of the paper's side.
  auto halfTenth = [&](const QString& unit, int side) {
    // Bounds are held in tenths of a pixel, so rounding can move one by up to 0.05 pixel. At 96
    // pixels per inch that is 0.05 / 96 * 25.4, about 0.013 mm; with the 0.005 mm lost in writing
    // two decimals, about 0.018 mm is allowed.
    const double inches = 0.05 / ppi;
    if (unit == QLatin1String("mm")) return inches * 25.4;
    if (unit == QLatin1String("cm")) return inches * 2.54;
    if (unit == QLatin1String("in")) return inches;
    if (unit == QLatin1String("pt")) return inches * 72;
    if (unit == QLatin1String("%")) return 0.05 / side * 100;
    return 0.5;  // script pixels are written whole
  };
  // Half of the last decimal each unit is written with.
  auto halfLastDecimal = [](const QString& unit) {
    if (unit == QLatin1String("mm") || unit == QLatin1String("pt")) return 0.005;
    if (unit == QLatin1String("cm") || unit == QLatin1String("%")) return 0.0005;
    if (unit == QLatin1String("in")) return 0.00005;
    // Script pixels have no decimals, and their rounding is already covered by the 0.5 above.
    return 0.0;
  };
  int index = 0;
  for (const Row& r : rows) {
    // Each row adds two items, so index is even here: before the third row it is 4, and 4 / 2 + 1
    // gives 3, the number in the table's comment.
    SCOPED_TRACE(index / 2 + 1);
    call("ADD_PRINT_TEXT", {Variant(r.bounds[0]), Variant(r.bounds[1]), Variant(r.bounds[2]), Variant(r.bounds[3]),
                            Variant("x")});
    // Items are numbered from 1 in the order they are added, so the raised index is the number of
    // the item just made.
    const QString number = QString::number(++index);
    QString again[4];
    for (int k = 0; k < 4; ++k) {
      const ScriptLength set = ReadScriptLength(QString::fromLatin1(r.bounds[k]));
      const QString text = value(keys[k], qPrintable(number)).toText();
      const ScriptLength got = ReadScriptLength(text);
      // Percentages of the top and the height are of the paper's height, the rest of its width.
      const int side = 10 * (k == 0 || k == 3 ? holder()->PaperHeight() : holder()->PaperWidth());
      EXPECT_EQ(got.prefix, set.prefix) << keys[k] << " " << text.toStdString();
      EXPECT_EQ(got.unit, set.unit) << keys[k] << " " << text.toStdString();
      EXPECT_NEAR(got.number, set.number, halfTenth(set.unit, side) + halfLastDecimal(set.unit))
          << keys[k] << " set " << r.bounds[k] << ", read back " << text.toStdString();
      // Only a bare number comes back without quotation marks: "37" does, while "RightMargin:15"
      // is quoted for its prefix alone.
      EXPECT_EQ(got.quoted, !set.unit.isEmpty() || !set.prefix.isEmpty()) << text.toStdString();
      // The marks belong to the answer, not to the length, and have to go before the text can
      // serve as an argument again.
      again[k] = got.quoted ? text.mid(1, text.size() - 2) : text;
    }
    // What was read back, given again, makes the same bounds.
    call("ADD_PRINT_TEXT", {Variant(again[0]), Variant(again[1]), Variant(again[2]), Variant(again[3]), Variant("y")});
    // The first item must be fetched before index is raised for the second; the raise also leaves
    // index even for the next row.
    const TModiControl* first = item(index);
    const TModiControl* second = item(++index);
    // Compared exactly, unlike the numbers above: the decimals written must be enough to land on
    // the same tenth of a pixel, or bounds would drift each time they are read and set again.
    EXPECT_EQ(second->i10DefTop(), first->i10DefTop());
    EXPECT_EQ(second->i10DefLeft(), first->i10DefLeft());
    EXPECT_EQ(second->i10DefWidth(), first->i10DefWidth());
    EXPECT_EQ(second->i10DefHeight(), first->i10DefHeight());
  }
  EXPECT_TRUE(warnings().isEmpty()) << warnings().join(QLatin1Char('|')).toStdString();
}
