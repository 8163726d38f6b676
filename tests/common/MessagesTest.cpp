// Messages in three languages, the quiet flag, the wait window and task ids.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <set>

#include "platform/ui/MessageService.h"
#include "common/Messages.h"
#include "common/WaitMessageUnit.h"

using namespace zvox;
using zvo::ui::MessageKind;

namespace {
// Drives the message helpers and compares what they return with exact texts, while a
// ScopedRecordingMessages object collects the boxes and supplies the answers to questions. The
// helpers read two globals, intLanguage and blQuietAlerts, so each test that changes one must put
// it back. LanguageScope does this for the language: it saves the value on construction and
// restores it at the end of the block, which keeps blocks with different languages independent.
struct LanguageScope {
  explicit LanguageScope(int l) : saved(intLanguage) { intLanguage = l; }
  ~LanguageScope() { intLanguage = saved; }
  int saved;
};
}  // namespace

TEST(Messages, BoxesAndTheQuietFlag) {
  zvo::ui::ScopedRecordingMessages m;
  // Only the two questions take from this list, in call order: the warning and the info box come
  // first, yet q1 still gets false and q2 true.
  m->answers = {false, true};
  ShowWarning(QStringLiteral("w"));
  ShowInfo(QStringLiteral("i"));
  EXPECT_FALSE(AskYesNo(QStringLiteral("q1")));
  EXPECT_TRUE(AskOkCancel(QStringLiteral("q2")));
  ASSERT_EQ(m->calls.size(), 4u);
  EXPECT_EQ(m->calls[0].kind, MessageKind::Warning);
  EXPECT_EQ(m->calls[0].caption, ApplicationTitle() + QStringLiteral("_Zelvo"));
  EXPECT_EQ(m->calls[1].kind, MessageKind::Information);
  EXPECT_EQ(m->calls[1].caption, ApplicationTitle());
  EXPECT_EQ(m->calls[2].kind, MessageKind::QuestionYesNo);
  EXPECT_EQ(m->calls[3].kind, MessageKind::QuestionOkCancel);

  // With the flag set, no box is recorded and both questions yield true. The default answer is
  // made false first, so a true result can't have come from the recorder.
  blQuietAlerts = true;
  m->calls.clear();
  m->defaultAnswer = false;
  ShowWarning(QStringLiteral("w"));
  ShowInfo(QStringLiteral("i"));
  ShowOperationError(12, QStringLiteral("x"));
  EXPECT_TRUE(AskYesNo(QStringLiteral("q")));
  EXPECT_TRUE(AskOkCancel(QStringLiteral("q")));
  EXPECT_TRUE(m->calls.empty());
  // Reset by hand, since later tests expect boxes to be recorded. The checks above are EXPECT,
  // which carry on after a failure; an ASSERT there could return before this line.
  blQuietAlerts = false;
}

TEST(Messages, OperationErrorInEachLanguage) {
  const QString cr(QChar(13));
  {
    LanguageScope l(1);
    // In language 1 the two codes share one wording, so swapping the number in the text for 12
    // must give the text for 21.
    EXPECT_EQ(OperationErrorText(21, QStringLiteral("d")), OperationErrorText(12, QStringLiteral("d")).replace(
                                                               QStringLiteral("(12)"), QStringLiteral("(21)")));
    EXPECT_EQ(OperationErrorText(12, QStringLiteral("boom")),
              QStringLiteral("Operation error(12),Please try after close the browser!") + cr + QStringLiteral("boom"));
  }
  {
    LanguageScope l(0);
    // In language 0 the code also picks the wording: 21 mentions a network printer and 16 does
    // not, and their commas differ in width.
    EXPECT_EQ(OperationErrorText(21, QStringLiteral("d")),
              QStringLiteral("操作失败(21),请关闭浏览器再试,若是网络打印机请确认链接通畅！问题描述:") + cr + QStringLiteral("d"));
    EXPECT_EQ(OperationErrorText(16, QStringLiteral("d")),
              QStringLiteral("操作失败(16)，请关闭浏览器再试！问题描述:") + cr + QStringLiteral("d"));
  }
  {
    LanguageScope l(2);
    EXPECT_EQ(OperationErrorText(0, QStringLiteral("d")), QStringLiteral("操作失敗(0)，請關閉浏覽器再試！") + cr + QStringLiteral("d"));
  }
  zvo::ui::ScopedRecordingMessages m;
  ShowOperationError(13, QStringLiteral("d"));
  ASSERT_EQ(m->calls.size(), 1u);
  EXPECT_EQ(m->calls[0].kind, MessageKind::Warning);
}

TEST(Messages, SaveMessages) {
  {
    LanguageScope l(0);
    EXPECT_EQ(TranslateSaveMessage(QStringLiteral("Saved OK!")), QStringLiteral("保存成功！"));
    EXPECT_EQ(TranslateSaveMessage(QStringLiteral("The file no exist,Create it?")), QStringLiteral("文件不存在，要建立吗？"));
    EXPECT_EQ(TranslateSaveMessage(QStringLiteral("File(Excel file) Create Error!")),
              QStringLiteral("建立文件(类型Excel)失败！\r或许你需要安装Microsoft Excel!"));
    EXPECT_EQ(TranslateSaveMessage(QStringLiteral("something else")), QStringLiteral("something else"));
  }
  // Both languages leave the plain text as it is, but the Excel failure still gains a second line
  // after a carriage return.
  for (int language : {1, 2}) {
    LanguageScope l(language);
    EXPECT_EQ(TranslateSaveMessage(QStringLiteral("Saved OK!")), QStringLiteral("Saved OK!"));
    EXPECT_EQ(TranslateSaveMessage(QStringLiteral("File(Excel file) Create Error!")),
              QStringLiteral("File(Excel file) Create Error!\rYou Need Install Microsoft Excel!"));
  }
}

TEST(WaitWindow, StandardTextsCaptionsAndClosing) {
  zvo::ui::ScopedRecordingMessages m;
  TWaitMessageForm w(nullptr);
  w.iLanguage = 2;
  // A caption of blanks counts as none, so the standard text for id 3 in language 2 is used.
  w.ShowByID(QStringLiteral("  "), 10, 3, 0, 0);
  EXPECT_EQ(w.Caption(), QStringLiteral("Please wait,Saving..."));
  EXPECT_TRUE(w.Visible());
  EXPECT_EQ(w.ProgressMax(), 10);
  // A real caption wins over the id. The last argument, 5, is appended in brackets, and 2 becomes
  // the progress position.
  w.ShowByID(QStringLiteral("Loading"), 10, 0, 2, 5);
  EXPECT_EQ(w.Caption(), QStringLiteral("Loading(5)"));
  EXPECT_EQ(w.ProgressPosition(), 2);
  w.StepIt();
  EXPECT_EQ(w.ProgressPosition(), 3);
  w.ShowByID(QString(), 10, 9, 0, 0);  // an id outside 0..4 keeps the caption
  EXPECT_EQ(w.Caption(), QStringLiteral("Loading(5)"));
  w.NormalClose();
  EXPECT_FALSE(w.Visible());
  EXPECT_EQ(w.Caption(), QString());
  w.ShowByID(QString(), 10, 0, 0, 0);
  w.CloseByUser();
  EXPECT_FALSE(w.Visible());
  EXPECT_FALSE(w.Caption().isEmpty()) << "closed by the user: the caption stays";

  // Rows are ids and columns are languages 0 to 2. Ids 3 and 4 have the same English text in
  // languages 1 and 2.
  const char16_t* expected[5][3] = {
      {u"请等待......", u"Please Waiting...", u"請等待......"},
      {u"数据比较多，正在装载请等待...", u"Too much data!Loading...", u"資料比較多，正在裝載請等待…"},
      {u"数据装载完毕，正在准备打印...", u"Too much data!Waiting...", u"資料裝載完畢，正在準備列印…"},
      {u"正在保存，请等待...", u"Please wait,Saving...", u"Please wait,Saving..."},
      {u"正在清理缓存文件，请等待...", u"Please wait,Clearing buffer files...", u"Please wait,Clearing buffer files..."},
  };
  for (int id = 0; id < 5; ++id)
    for (int lang = 0; lang < 3; ++lang)
      EXPECT_EQ(TWaitMessageForm::StandardText(id, lang), QString::fromUtf16(expected[id][lang])) << id << lang;
}

TEST(Identity, TaskIdsAreUniqueWithinTheProcess) {
  static const QRegularExpression shape(QStringLiteral("^\\d{8}\\d{1,4}$"));
  std::set<QString> ids;
  for (int i = 0; i < 3000; ++i) {
    const QString id = NewTaskID();
    EXPECT_TRUE(shape.match(id).hasMatch()) << id.toStdString();
    // insert reports false in second when the id is already in the set, which exposes a repeat.
    EXPECT_TRUE(ids.insert(id).second) << "repeated " << id.toStdString();
  }
  EXPECT_EQ(GetProductName(), QStringLiteral("Zelvo"));
  // 0x8000 sets the top bit, which makes the 16-bit value negative; the low bit alone does not
  // count as down.
  EXPECT_TRUE(IsKeyStateDown(static_cast<int16_t>(0x8000)));
  EXPECT_FALSE(IsKeyStateDown(0x0001));
}
