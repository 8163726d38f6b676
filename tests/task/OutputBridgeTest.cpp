// The spreadsheet road of SAVE_TO_FILE: a real table loaded through the browser, saved as a
// workbook behind the user's consent, read back with openpyxl.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

#include "support/ControlFixture.h"
#include "support/WorkbookReader.h"
#include "common/WaitMessageUnit.h"
#include "html/WorkbookExport.h"

using zvo::com::Variant;
using nlohmann::json;

namespace {

class OutputBridgeTest : public TaskTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sandbox.isValid());
    // Open to every user, so a test can act as one who may not write a folder.
    ::chmod(QFile::encodeName(sandbox.path()).constData(), 0755);
    root = QFileInfo(sandbox.path()).canonicalFilePath();
    savedBase = qgetenv("ZELVO_PROGRAM_FILES");
    qputenv("ZELVO_PROGRAM_FILES", (root + QStringLiteral("/base")).toLocal8Bit());
    // The consent store's folders, readable by the user a test may act as.
    const QString store = root + QStringLiteral("/base/Quillmarsh/Zelvo");
    ASSERT_TRUE(QDir().mkpath(store));
    for (QString p = store; p != root; p = QFileInfo(p).path()) ::chmod(QFile::encodeName(p).constData(), 0755);
    TaskTest::SetUp();
    control->ZvoRecX->URLfromNPPlugin = QStringLiteral("http://shop.example/order.html");
    call("SET_SAVE_MODE", {Variant("FILE_PROMPT"), Variant(false)});
    // The items stay for the next save.
    call("SET_PRINT_MODE", {Variant("NOCLEAR_AFTER_PRINT"), Variant(true)});
  }
  void TearDown() override {
    TaskTest::TearDown();
    qputenv("ZELVO_PROGRAM_FILES", savedBase);
  }
  QString file(const char* name) const { return root + QLatin1Char('/') + QString::fromUtf8(name); }
  void addTable(const char* body) {
    const QString html = QStringLiteral("<table border=1><thead><tr><td>Name</td><td>Cost</td></tr></thead><tbody>") +
                         QString::fromUtf8(body) + QStringLiteral("</tbody></table>");
    call("ADD_PRINT_TABLE", {Variant(10), Variant(10), Variant(500), Variant(300), Variant(html)});
  }
  Variant save(const QString& name, bool allowed = true) {
    messages->consents = {{allowed, false}};
    return call("SAVE_TO_FILE", {Variant(name)});
  }

  // Root writes anywhere, so a test acts as nobody for a folder it may not write; nobody must
  // reach the sandbox then, so it lies in /tmp itself.
  QTemporaryDir sandbox{::geteuid() == 0 ? QStringLiteral("/tmp/zvo-xls-XXXXXX")
                                         : QDir::tempPath() + QStringLiteral("/zvo-xls-XXXXXX")};
  QString root;
  QByteArray savedBase;
};

TEST_F(OutputBridgeTest, ALoadedTableBecomesAWorkbook) {
  addTable("<tr><td>apple</td><td xformat='0.00'>12.5</td></tr><tr><td colspan=2>both</td></tr>");
  call("SET_SAVE_MODE", {Variant("CAPTION"), Variant("Orders")});
  EXPECT_EQ(save(file("out.xls")), Variant(true)) << warnings().join(QLatin1Char('|')).toStdString();
  // The consent named the file that was written.
  EXPECT_EQ(messages->lastConsentRequest.resource, file("out.xls"));
  const json read = zvo::test::readWorkbook(file("out.xls"));
  ASSERT_FALSE(read.is_null());
  EXPECT_EQ(read["title"], "Orders");
  const json& cells = read["sheets"][0]["cells"];
  EXPECT_EQ(cells["A1"]["value"], "Name");
  EXPECT_EQ(cells["B1"]["value"], "Cost");
  EXPECT_EQ(cells["A2"]["value"], "apple");
  EXPECT_EQ(cells["A2"]["format"], "@");
  EXPECT_EQ(cells["B2"]["value"], 12.5);
  EXPECT_EQ(cells["B2"]["format"], "0.00");
  EXPECT_EQ(cells["A3"]["value"], "both");
  EXPECT_EQ(read["sheets"][0]["merges"], json::array({"A3:B3"}));
  EXPECT_EQ(cells["A2"]["border"]["left"], "thin");
}

TEST_F(OutputBridgeTest, NamesTakeXlsWhenTheyLackIt) {
  addTable("<tr><td>a</td><td>b</td></tr>");
  call("SET_SAVE_MODE", {Variant("RETURN_FILE_NAME"), Variant(true)});
  struct Case {
    int n;
    const char* given;
    const char* chosen;  // in the save dialog; null without one
    const char* written;
  } cases[] = {
      /*1*/ {1, "CAPS.XLS", nullptr, "CAPS.XLS"},  // the test is on lower case
      /*2*/ {2, "report.xlsx", nullptr, "report.xlsx"},
      /*3*/ {3, "a.xls.png", nullptr, "a.xls.png"},  // a name that contains ".xls" is a workbook
      /*4*/ {4, "given.xls", "chosen", "chosen.xls"},
      /*5*/ {5, "given.xls", "picked.XLS", "picked.XLS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    call("SET_SAVE_MODE", {Variant("FILE_PROMPT"), Variant(c.chosen != nullptr)});
    if (c.chosen) messages->saveNames = {file(c.chosen)};
    EXPECT_EQ(save(file(c.given)), Variant(file(c.written))) << warnings().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(zvo::test::readWorkbook(file(c.written)).is_null());
    if (c.chosen) {
      EXPECT_EQ(messages->lastSaveRequest.filter, QStringLiteral("Excel files (*.xls)|*.xls"));
      EXPECT_EQ(messages->lastSaveRequest.proposedName, file(c.given));
    }
  }
  // A cancelled dialog writes nothing.
  call("SET_SAVE_MODE", {Variant("FILE_PROMPT"), Variant(true)});
  messages->saveNames.clear();
  EXPECT_EQ(save(file("cancel.xls")), Variant(QString()));
  EXPECT_FALSE(QFile::exists(file("cancel.xls")));
}

TEST_F(OutputBridgeTest, RefusalsAndMissingTables) {
  // No table item.
  call("ADD_PRINT_TEXT", {Variant(10), Variant(10), Variant(100), Variant(20), Variant("text")});
  EXPECT_EQ(save(file("none.xls")), Variant(false));
  EXPECT_EQ(warnings().last(), QStringLiteral("The table item no found!"));
  EXPECT_FALSE(QFile::exists(file("none.xls")));
  // The user refuses: nothing is written and nothing more is said.
  addTable("<tr><td>a</td><td>b</td></tr>");
  const int shown = warnings().size();
  EXPECT_EQ(save(file("refused.xls"), false), Variant(false));
  EXPECT_FALSE(QFile::exists(file("refused.xls")));
  EXPECT_EQ(warnings().size(), shown);
}

TEST_F(OutputBridgeTest, TheTableIndexPicksTheTable) {
  addTable("<tr><td>first</td><td>1</td></tr>");
  addTable("<tr><td>second</td><td>2</td></tr>");
  struct Case {
    int n;
    int index;  // 0: not set
    const char* value;
  } cases[] = {
      /*1*/ {1, 0, "second"},  // the last table item
      /*2*/ {2, 1, "first"},
      /*3*/ {3, 9, "second"},  // outside the list: the last item
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    if (c.index) call("SET_SAVE_MODE", {Variant("TABLE_INDEX"), Variant(c.index)});
    ASSERT_EQ(save(file("pick.xls")), Variant(true));
    const json read = zvo::test::readWorkbook(file("pick.xls"));
    ASSERT_FALSE(read.is_null());
    EXPECT_EQ(read["sheets"][0]["cells"]["A2"]["value"], c.value);
  }
}

TEST_F(OutputBridgeTest, AFolderThatCannotBeWrittenKeepsTheOldFile) {
  addTable("<tr><td>a</td><td>b</td></tr>");
  const QString folder = file("ro");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString inside = folder + QStringLiteral("/kept.xls");
  QFile old(inside);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("kept");
  old.close();
  ::chmod(QFile::encodeName(inside).constData(), 0666);
  ::chmod(QFile::encodeName(folder).constData(), 0555);
  // The browser starts as the test's own user: one save first, which also shows the road works.
  ASSERT_EQ(save(file("before.xls")), Variant(true));
  const uid_t was = ::geteuid();
  if (was == 0) {
    ASSERT_EQ(::seteuid(65534), 0);  // root writes anywhere: act as nobody
  }
  const Variant r = save(inside);
  if (was == 0) {
    ASSERT_EQ(::seteuid(0), 0);
  }
  ::chmod(QFile::encodeName(folder).constData(), 0755);
  EXPECT_EQ(r, Variant(false));
  ASSERT_FALSE(warnings().isEmpty());
  EXPECT_TRUE(warnings().last().startsWith(QStringLiteral("File(Excel file) Create Error!")))
      << warnings().last().toStdString();
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), QByteArray("kept"));
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// The wait window shows the export's progress: the grid entries of every tree written, and it
// is closed at the end through its normal close, also when the export fails.
TEST_F(OutputBridgeTest, TheWaitWindowCountsTheEntriesAndClosesAtTheEnd) {
  QString rows;
  for (int i = 1; i <= 12; ++i)
    rows += QStringLiteral("<tr style='height:60px'><td>r%1</td><td>%1</td></tr>").arg(i);
  const QString html = QStringLiteral("<table border=1><thead><tr><td>Name</td><td>Cost</td></tr></thead><tbody>") +
                       rows + QStringLiteral("</tbody><tfoot><tr><td>sum</td><td>78</td></tr></tfoot></table>");
  call("ADD_PRINT_TABLE", {Variant(10), Variant(10), Variant(500), Variant(300), Variant(html)});
  zvox::TWaitMessageForm* wait = control->ZvoRecX->WtMessage;
  ASSERT_NE(wait, nullptr);
  struct Case {
    int n;
    const char* mode;
  } cases[] = {{1, "0"}, {2, "1"}, {3, "2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    call("SET_SAVE_MODE", {Variant("PAGE_TYPE"), Variant(c.mode)});
    ASSERT_EQ(save(file("wait.xls")), Variant(true)) << warnings().join(QLatin1Char('|')).toStdString();
    // The trees as the save reloaded them.
    const zvox::TWEBFormData& data = item(1)->WEBFormData;
    ASSERT_NE(data.HeadTrode, nullptr);
    ASSERT_NE(data.FootTrode, nullptr);
    const int head = int(data.HeadTrode->TBCells.size()) * 2, foot = int(data.FootTrode->TBCells.size()) * 2;
    const int body = int(data.MainTrode->TBCells.size()) * 2;
    ASSERT_GT(head, 0);
    ASSERT_GT(foot, 0);
    int maximum = head + body, steps = head + body;
    if (c.n > 1) {
      const int pages = zvox::ExcelPageCount(data.MainTrode.get(), zvox::ExcelRowsPerPage(data.MainTrode.get(), 300));
      ASSERT_GE(pages, 2) << "the table is taller than its item";
      maximum = pages * head + body + pages * foot;
      steps = pages * head + body + (pages - 1) * foot;  // no foot after the last rows
    }
    EXPECT_EQ(wait->ProgressMax(), maximum);
    EXPECT_EQ(wait->ProgressPosition(), steps) << "steps are taken while the window shows";
    EXPECT_FALSE(wait->Visible());
    EXPECT_TRUE(wait->Caption().isEmpty()) << "closed through its normal close";
  }
  // A failing export closes the window too.
  call("SET_SAVE_MODE", {Variant("PAGE_TYPE"), Variant("0")});
  call("SET_SAVE_MODE", {Variant("ZOOM"), Variant("big")});
  EXPECT_EQ(save(file("fails.xls")), Variant(false));
  EXPECT_TRUE(warnings().last().startsWith(QStringLiteral("File(Excel file) Create Error!")));
  const zvox::TWEBFormData& data = item(1)->WEBFormData;
  EXPECT_EQ(wait->ProgressMax(), int(data.HeadTrode->TBCells.size() + data.MainTrode->TBCells.size()) * 2)
      << "shown again from nothing";
  EXPECT_EQ(wait->ProgressPosition(), 0) << "the page set-up fails before any cell";
  EXPECT_FALSE(wait->Visible());
  EXPECT_TRUE(wait->Caption().isEmpty());
}

}  // namespace
