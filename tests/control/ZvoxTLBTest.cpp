// The control's dispatch interface, member by member: names, ids, parameter
// kinds and results, and every member answers (a value or its own error).
#include <QApplication>
#include <QTimer>

#include "support/ControlFixture.h"
#include "control/ZvoxTLB.h"

using zvo::com::MemberKind;
using zvo::com::ParamKind;
using zvo::com::Variant;

namespace {

// One expected member. The letters in kinds follow the order of the parameters, so "VIII" is a
// VARIANT and then three I4, and "" is a member without parameters.
struct Row {
  const char* name;
  int dispid;
  bool property;
  const char* kinds;  // V VARIANT, I I4, B BSTR
  bool result;
};

// Both the table test and the invoke test below walk these rows, so a new member needs a row here
// before either covers it. The ids are not in sequence: PRINT_INIT has 0xe3 but stands before
// 0xd4, and 0x10c is not used. Clients may bind to the numbers, so an existing id must not be
// given to another member. -518 is the standard COM id for a caption.
const Row kInterface[] = {
    {"Caption", -518, true, "B", false},
    {"Color", 0xc9, true, "V", false},
    {"Border", 0xca, true, "I", false},
    {"Inbrowse", 0xcb, true, "V", false},
    {"Version", 0xd0, true, "V", false},
    {"intVersion", 0xd1, true, "V", false},
    {"NewPage", 0xd2, false, "", true},
    {"NewPageA", 0xd3, false, "", true},
    {"PRINT_INIT", 0xe3, false, "V", true},
    {"SET_PRINT_PAPER", 0xd4, false, "VVVVV", true},
    {"PRINT_INITA", 0xd5, false, "VVVVV", true},
    {"PRINT", 0xd6, false, "", true},
    {"PREVIEW", 0xe4, false, "", true},
    {"PRINT_SETUP", 0xd7, false, "", true},
    {"ADD_PRINT_TEXT", 0xd8, false, "VVVVV", false},
    {"ADD_PRINT_HTML", 0xd9, false, "VVVVV", false},
    {"SET_PRINT_TEXT_STYLE", 0xda, false, "VVIIIII", false},
    {"ADD_PRINT_HTM", 0xdb, false, "VVVVV", false},
    {"SET_PRINT_STYLE", 0xdc, false, "VV", false},
    {"SET_PRINT_STYLEA", 0xdd, false, "VVV", false},
    {"GET_PRINTER_COUNT", 0xde, false, "", true},
    {"GET_PRINTER_NAME", 0xdf, false, "V", true},
    {"SET_PRINTER_INDEX", 0xe0, false, "V", true},
    {"PRINTA", 0xe1, false, "", true},
    {"ADD_PRINT_RECT", 0xe2, false, "VVVVVV", false},
    {"ADD_PRINT_ELLIPSE", 0xe5, false, "VVVVVV", false},
    {"SET_PRINT_TEXT_STYLEA", 0xe6, false, "VVVVVVVV", false},
    {"ADD_PRINT_ELLIPSEA", 0xe7, false, "IIIIIII", false},
    {"ADD_PRINT_RECTA", 0xe8, false, "IIIIIII", false},
    {"PREVIEWA", 0xe9, false, "", true},
    {"PRINTB", 0xea, false, "", true},
    {"PREVIEWB", 0xeb, false, "", true},
    {"SET_PRINT_PROPERTY", 0xec, false, "IIII", false},
    {"PRINT_DESIGN", 0xed, false, "", true},
    {"ADD_PRINT_DNLINE", 0xee, false, "IIIIII", false},
    {"ADD_PRINT_DNLINEA", 0xef, false, "IIIIIII", false},
    {"ADD_PRINT_UPLINE", 0xf0, false, "IIIIII", false},
    {"ADD_PRINT_UPLINEA", 0xf1, false, "IIIIIII", false},
    {"ADD_PRINT_TEXTA", 0xf2, false, "VVVVVV", false},
    {"ADD_PRINT_HTMLA", 0xf3, false, "VIIIIV", false},
    {"SET_PRINT_TEXT_STYLEB", 0xf4, false, "VVIIIIII", false},
    {"SET_PRINT_PROPERTYA", 0xf5, false, "VIII", false},
    {"SET_PRINT_PAGESIZE", 0xf6, false, "VVVV", false},
    {"SET_PRINTER_INDEXA", 0xf7, false, "V", true},
    {"ADD_PRINT_SETUP_BKIMG", 0xf8, false, "V", false},
    {"GET_FILE_TEXT", 0xf9, false, "V", true},
    {"IS_FILE_EXIST", 0xfa, false, "V", true},
    {"GET_FILE_TIME", 0xfb, false, "V", true},
    {"WRITE_FILE_TEXT", 0xfc, false, "VVV", true},
    {"GET_PRINT_INIFFNAME", 0xfd, false, "V", true},
    {"BURL_HOST", 0xfe, false, "", true},
    {"ADD_PRINT_SHAPE", 0xff, false, "VVVVVVVV", false},
    {"ADD_PRINT_LINE", 0x100, false, "VVVVVV", false},
    {"ADD_PRINT_URL", 0x101, false, "VVVVV", false},
    {"SELECT_PRINTER", 0x102, false, "", true},
    {"SET_PRINT_COPIES", 0x103, false, "V", true},
    {"SET_PREVIEW_MODE", 0x104, false, "V", false},
    {"ADD_PRINT_TABLE", 0x105, false, "VVVVV", false},
    {"ADD_PRINT_TBURL", 0x106, false, "VVVVV", false},
    {"ADD_PRINT_IMAGE", 0x107, false, "VVVVV", false},
    {"SET_PREVIEW_WINDOW", 0x108, false, "VVVVVV", false},
    {"SEND_PRINT_RAWDATA", 0x109, false, "V", true},
    {"WRITE_PORT_DATA", 0x10a, false, "VV", true},
    {"SET_SHOW_MODE", 0x10b, false, "VV", true},
    {"READ_PORT_DATA", 0x10d, false, "V", true},
    {"SET_PRINT_MODE", 0x10e, false, "VV", true},
    {"SAVE_TO_FILE", 0x10f, false, "V", true},
    {"SET_SAVE_MODE", 0x110, false, "VV", true},
    {"GET_SYSTEM_INFO", 0x111, false, "V", true},
    {"ADD_PRINT_BARCODE", 0x112, false, "VVVVVV", false},
    {"ADD_PRINT_BARCODEA", 0x113, false, "BVVVVVV", false},
    {"ADD_PRINT_CHART", 0x114, false, "VVVVVV", false},
    {"SHOW_CHART", 0x115, false, "", false},
    {"GET_VALUE", 0x116, false, "VV", true},
    {"FACE_IN_OUT", 0x117, false, "VV", true},
    {"FORMAT", 0x118, false, "VV", true},
    {"GET_DIALOG_VALUE", 0x119, false, "VV", true},
    {"GET_PAGESIZES_LIST", 0x11a, false, "VV", true},
    {"DO_ACTION", 0x11b, false, "VV", true},};

// There is no default case, so a compiler can warn about a kind that is not listed. Such a kind
// yields '?', which no row contains, and the comparison fails instead of passing unnoticed.
char kindLetter(ParamKind k) {
  switch (k) {
    case ParamKind::Variant: return 'V';
    case ParamKind::I4: return 'I';
    case ParamKind::BSTR: return 'B';
    case ParamKind::I2Ref: return 'R';
  }
  return '?';
}

}  // namespace

TEST(DispatchTable, EveryMemberByNameAndIdWithItsKinds) {
  const auto& table = zvox::IZelvoXTable();
  // Equal sizes, together with a successful lookup of each row below, mean that the table holds no
  // member the rows leave out.
  EXPECT_EQ(table.members().size(), std::size(kInterface));
  for (const Row& row : kInterface) {
    const QString name = QString::fromLatin1(row.name);
    // The lookup uses the lower-case name, while the declared spelling is compared further down,
    // so both the search and the stored name are covered.
    const auto* byName = table.byName(name.toLower());
    // Stops the test here, because the following checks read through this pointer.
    ASSERT_NE(byName, nullptr) << row.name;
    // Compares addresses: the name and the id must lead to the same entry, not to two entries that
    // look alike.
    EXPECT_EQ(table.byId(row.dispid), byName) << row.name;
    EXPECT_EQ(byName->name, name);
    EXPECT_EQ(byName->kind == MemberKind::Property, row.property) << row.name;
    EXPECT_EQ(byName->hasResult, row.result) << row.name;
    QString kinds;
    // Builds the same letter text as the row, in parameter order; for SET_PRINT_PROPERTYA it
    // becomes "VIII".
    for (const auto& p : byName->params) kinds += QLatin1Char(kindLetter(p.kind));
    EXPECT_EQ(kinds, QString::fromLatin1(row.kinds)) << row.name;
  }
}

// Events form an interface of their own with its own numbering, so 0xc9 is OnActivate here and
// Color in the member table. The ids do not follow the listed order: OnPaint is 0xd2, OnResize is
// 0xd0, and 0xd1 is absent.
TEST(DispatchTable, EventInterface) {
  const auto& events = zvox::IZelvoXEventsTable();
  const std::pair<const char*, int> expected[] = {{"OnActivate", 0xc9}, {"OnClick", 0xca},  {"OnCreate", 0xcb},
                                                  {"OnDblClick", 0xcc}, {"OnDestroy", 0xcd}, {"OnDeactivate", 0xce},
                                                  {"OnKeyPress", 0xcf}, {"OnPaint", 0xd2},  {"OnResize", 0xd0}};
  EXPECT_EQ(events.members().size(), std::size(expected));
  for (const auto& [name, id] : expected) {
    ASSERT_NE(events.byName(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(events.byName(QString::fromLatin1(name))->dispid, id);
  }
  // The key is passed by reference to a 16-bit integer, unlike the by-value kinds in the member
  // rows.
  EXPECT_EQ(events.byName(QStringLiteral("OnKeyPress"))->params.at(0).kind, ParamKind::I2Ref);
}

// Calls each member twice without arguments, first by name and then by id. It checks that the call
// comes back and how it fails, not what a member with a result returns.
TEST_F(ControlTest, EveryMemberAnswersByNameAndById) {
  // The previews are modal windows: close each one as it opens.
  QTimer closer;
  // A modal window runs its own event loop inside invoke, and this timer still fires there.
  // Without it the call would wait for a user and the test would hang. The timer repeats, so a
  // second window opened after the first is closed as well.
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  closer.start(20);
  for (const Row& row : kInterface) {
    const QString name = QString::fromLatin1(row.name);
    for (bool byId : {false, true}) {
      // A property is read, never set, so the loop leaves the properties' values alone.
      const auto kind = row.property ? zvo::com::InvokeKind::PropertyGet : zvo::com::InvokeKind::Method;
      try {
        // The argument list is empty even for members that declare parameters, so each of them has
        // to cope with missing arguments.
        const Variant r = byId ? control->invoke(row.dispid, kind, {}) : control->invoke(name, kind, {});
        // A method declared without a result must hand back an empty Variant. Properties are left
        // out because they return a value although their rows say false.
        if (!row.property && !row.result) EXPECT_TRUE(r.isEmpty()) << row.name;
      } catch (const zvo::com::ComError& e) {
        // A member whose work is not built yet says so, naming itself.
        EXPECT_EQ(e.description(), name + QStringLiteral(" is not available yet")) << row.name;
      }
    }
  }
}
