// The one-pass view of a document's sections answers what the lookups answer.
#include <gtest/gtest.h>

#include "platform/ini/IniDocument.h"

namespace zvo::ini {
namespace {

struct SectionsCase {
  int row;
  const char* text;
  const char* section;  // looked up by value() and in sections()
  const char* key;
};

class IniDocumentSectionsTest : public ::testing::TestWithParam<SectionsCase> {};

TEST_P(IniDocumentSectionsTest, AnswerAsTheLookups) {
  const SectionsCase& c = GetParam();
  const IniDocument doc = IniDocument::parse(c.text);
  const std::vector<IniDocument::Section> sections = doc.sections();
  QStringList names;
  for (const auto& s : sections) names << s.name;
  EXPECT_EQ(names, doc.sectionNames()) << "row " << c.row;
  const IniDocument::Section* found = nullptr;
  for (const auto& s : sections)
    if (s.name.compare(QString::fromUtf8(c.section), Qt::CaseInsensitive) == 0) found = &s;
  const std::optional<QString> expected = doc.value(QString::fromUtf8(c.section), QString::fromUtf8(c.key));
  ASSERT_EQ(found != nullptr, doc.hasSection(QString::fromUtf8(c.section))) << "row " << c.row;
  if (found) EXPECT_EQ(found->value(QString::fromUtf8(c.key)), expected) << "row " << c.row;
  if (found) {
    QStringList keys;
    for (const auto& [k, v] : found->values) keys << k;
    EXPECT_EQ(keys, doc.keyNames(QString::fromUtf8(c.section))) << "row " << c.row;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, IniDocumentSectionsTest,
    ::testing::Values(
        SectionsCase{1, "[A]\nk=1\n", "A", "k"},
        // A later section of the same name (any case) is hidden, keys and all.
        SectionsCase{2, "[A]\nk=1\n[b]\n[a]\nk=2\nj=3\n", "a", "j"},
        SectionsCase{3, "[A]\nk=1\n[b]\n[a]\nk=2\n", "A", "k"},
        // The first of repeated keys wins, whatever its case.
        SectionsCase{4, "[A]\nKey=1\nkey=2\nKEY=3\n", "A", "key"},
        // Blanks around names and values are not part of them.
        SectionsCase{5, "[ A ]\n  k  =  v w  \n", "A", "k"},
        // Comments and lines before the first section belong to nothing.
        SectionsCase{6, "k=0\n[A]\n;k=1\nk=2\n", "A", "k"},
        // Names beyond ASCII compare as the lookups compare them, in either order.
        SectionsCase{7, "[Drucker:Müller]\nk=1\n[drucker:MÜLLER]\nk=2\n", "DRUCKER:müller", "k"},
        SectionsCase{8, "[Printer:\u212A]\nk=1\n[Printer:k]\nk=2\n", "printer:K", "k"},
        SectionsCase{9, "[Printer:k]\nk=1\n[Printer:\u212A]\nk=2\n", "Printer:\u212A", "k"},
        SectionsCase{10, "", "A", "k"},
        SectionsCase{11, "[A]\r\nk=1\r\n[B]\r\nk=2\r\n", "B", "k"}));

}  // namespace
}  // namespace zvo::ini
