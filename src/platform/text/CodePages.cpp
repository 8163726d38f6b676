/*
 * Resolves the many spellings of an encoding to the one name that iconv_open is given.
 * iconvNameForEncoding tries the ANSI setting, then plain numbers, then prefixed numbers and
 * Windows names, and asks iconv itself last. Numbers are looked up in kCodePages, where an empty
 * result means unknown. The ANSI code page is the only shared state; it is atomic and always holds
 * a number from that table.
 */
#include "platform/text/CodePages.h"

#include <atomic>
#include <iconv.h>
#include <stdexcept>
#include <utility>

namespace zvo::text {
namespace {

struct CodePageName {
  int codePage;
  const char* iconvName;
};

// Windows code pages and the glibc converters that match them (CP936 has the euro sign at 0x80,
// which plain GBK lacks).
constexpr CodePageName kCodePages[] = {
    {437, "CP437"},        {850, "CP850"},        {852, "CP852"},         {866, "CP866"},
    {874, "CP874"},        {932, "CP932"},        {936, "CP936"},         {949, "CP949"},
    {950, "CP950"},        {1200, "UTF-16LE"},    {1201, "UTF-16BE"},     {1250, "CP1250"},
    {1251, "CP1251"},      {1252, "CP1252"},      {1253, "CP1253"},       {1254, "CP1254"},
    {1255, "CP1255"},      {1256, "CP1256"},      {1257, "CP1257"},       {1258, "CP1258"},
    {10000, "MACINTOSH"},  {12000, "UTF-32LE"},   {12001, "UTF-32BE"},    {20127, "ASCII"},
    {20866, "KOI8-R"},     {20932, "EUC-JP"},     {21866, "KOI8-U"},      {28591, "ISO-8859-1"},
    {28592, "ISO-8859-2"}, {28593, "ISO-8859-3"}, {28594, "ISO-8859-4"},  {28595, "ISO-8859-5"},
    {28596, "ISO-8859-6"}, {28597, "ISO-8859-7"}, {28598, "ISO-8859-8"},  {28599, "ISO-8859-9"},
    {28603, "ISO-8859-13"}, {28605, "ISO-8859-15"}, {50220, "ISO-2022-JP"}, {51932, "EUC-JP"},
    {51936, "EUC-CN"},     {51949, "EUC-KR"},     {54936, "GB18030"},     {65000, "UTF-7"},
    {65001, "UTF-8"},
};

// Windows names whose meaning differs from iconv's or that iconv lacks.
constexpr std::pair<const char*, int> kWindowsNames[] = {
    {"unicode", 1200}, {"utf-16", 1200},   {"ucs-2", 1200},   {"unicodefffe", 1201},
    {"utf-32", 12000}, {"utf-8", 65001},   {"utf8", 65001},   {"gbk", 936},
    {"gb2312", 936},   {"big5", 950},      {"shift_jis", 932}, {"gb18030", 54936},
};

std::atomic<int>& ansiCodePage() {
  // The initializer runs once, at first use, so later changes of the environment variable have no
  // effect. A value that is missing, not a number or not in the table gives 936.
  static std::atomic<int> codePage = [] {
    bool ok = false;
    const int fromEnvironment = qEnvironmentVariableIntValue("ZELVO_ANSI_CODEPAGE", &ok);
    return ok && !iconvNameForCodePage(fromEnvironment).isEmpty() ? fromEnvironment : 936;
  }();
  return codePage;
}

// A code page number written as plain digits; 0 when the text is not one.
int codePageNumber(QStringView digits) {
  bool ok = false;
  const int number = digits.toInt(&ok, 10);
  // toInt would also take a sign, as in "+936"; the first character must therefore be a digit.
  // Testing ok first keeps front() from being called on an empty text.
  return ok && number > 0 && digits.front().isDigit() ? number : 0;
}

// "cpNNN" or "windows-NNN" for a code page of the table; 0 otherwise (iconv may still know it).
int prefixedCodePage(const QString& lower) {
  for (QStringView prefix : {QStringView(u"cp"), QStringView(u"windows-")}) {
    if (!lower.startsWith(prefix)) continue;
    const int number = codePageNumber(QStringView(lower).mid(prefix.size()));
    // The failure value 0 is not in the table, so "cpx" ends up here with an empty name and is
    // passed over.
    if (!iconvNameForCodePage(number).isEmpty()) return number;
  }
  return 0;
}

// iconv has no plain lookup, so a descriptor is opened as a trial and closed at once.
bool iconvKnows(const QByteArray& name) {
  const iconv_t cd = iconv_open(name.constData(), "UTF-32LE");
  if (cd == iconv_t(-1)) return false;
  iconv_close(cd);
  return true;
}

[[noreturn]] void unknown(const QString& encoding) {
  throw std::invalid_argument("unknown encoding: \"" + encoding.toStdString() + "\"");
}

}  // namespace

int systemAnsiCodePage() { return ansiCodePage().load(); }

void setSystemAnsiCodePage(int codePage) {
  // Checked before storing, so that "ansi" can always be resolved to a name later.
  if (iconvNameForCodePage(codePage).isEmpty())
    throw std::invalid_argument("unknown code page: " + std::to_string(codePage));
  ansiCodePage().store(codePage);
}

QString iconvNameForCodePage(int codePage) {
  for (const CodePageName& entry : kCodePages)
    if (entry.codePage == codePage) return QString::fromLatin1(entry.iconvName);
  return {};
}

QString iconvNameForEncoding(const QString& encoding) {
  const QString lower = encoding.trimmed().toLower();
  if (lower.isEmpty() || lower == u"ansi") return iconvNameForCodePage(systemAnsiCodePage());
  // Text starting with a digit is taken as a code page number or rejected; it is not offered to
  // iconv.
  if (lower.front().isDigit()) {
    const QString name = iconvNameForCodePage(codePageNumber(lower));
    if (name.isEmpty()) unknown(encoding);
    return name;
  }
  int codePage = prefixedCodePage(lower);
  // These names go before iconv's: "utf-16" becomes 1200 and so "UTF-16LE", whereas iconv's own
  // "UTF-16" would write a byte order mark.
  for (const auto& [name, number] : kWindowsNames)
    if (lower == QLatin1String(name)) codePage = number;
  if (codePage != 0) return iconvNameForCodePage(codePage);
  // iconv's own names; "//" suffixes would change the error handling the converters rely on.
  const QByteArray name = lower.toLatin1();
  // toLatin1 puts '?' for characters outside Latin-1, so a '?' here marks a name that cannot be
  // passed on faithfully.
  if (lower.contains(u'/') || name.contains('?') || !iconvKnows(name)) unknown(encoding);
  return lower.toUpper();
}

}  // namespace zvo::text
