// Character sets and fonts. Fontconfig knows no character sets: a set stands for the
// writing system its fonts must cover, and face names compare through the substitutes
// the system installs ("Arial" is the family fontconfig gives for it).
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <vector>

#include "platform/text/CodePages.h"
#include "platform/gdi/GdiTypes.h"
#include "common/TextFont.h"

namespace zvox {
namespace {

using namespace zvo::gdi;

// The record's slot for a set; -1 for sets that have none.
int slotOf(int charset) {
  switch (charset) {
    case ANSI_CHARSET: return 0;
    case DEFAULT_CHARSET: return 1;
    case SHIFTJIS_CHARSET: return 3;
    case GB2312_CHARSET: return 5;
    case CHINESEBIG5_CHARSET: return 6;
    case GREEK_CHARSET: return 11;
    case RUSSIAN_CHARSET: return 16;
    default: return -1;
  }
}

QFontDatabase::WritingSystem writingSystemOf(int charset) {
  switch (charset) {
    case ANSI_CHARSET: return QFontDatabase::Latin;
    case SHIFTJIS_CHARSET: return QFontDatabase::Japanese;
    case GB2312_CHARSET: return QFontDatabase::SimplifiedChinese;
    case CHINESEBIG5_CHARSET: return QFontDatabase::TraditionalChinese;
    case GREEK_CHARSET: return QFontDatabase::Greek;
    case RUSSIAN_CHARSET: return QFontDatabase::Cyrillic;
    default: return QFontDatabase::Any;  // the default set lists every family
  }
}

// The families of a set in the database's order; "Name [foundry]" counts as "Name", and a
// name equal to the one before it is dropped.
QStringList listFamilies(QFontDatabase::WritingSystem system) {
  QStringList out;
  for (QString family : QFontDatabase::families(system)) {
    const qsizetype bracket = family.indexOf(QLatin1String(" ["));
    if (bracket > 0 && family.endsWith(QLatin1Char(']'))) family.truncate(bracket);
    if (!out.isEmpty() && out.last().compare(family, Qt::CaseInsensitive) == 0) continue;
    out << family;
  }
  return out;
}

// The database answers the same families until it says it changed (an application font
// added or removed, the system's fonts rescanned), so each set is listed once per state of
// the database: asking again is as fresh as asking the database itself, without building
// the list of every family on every call.
QStringList enumerateFamilies(int charset) {
  if (!qGuiApp) return {};
  struct Kept {
    QPointer<QGuiApplication> app;
    bool stale = true;
    QHash<int, QStringList> lists;
  };
  thread_local Kept kept;
  if (kept.app != qGuiApp) {
    kept = Kept{qGuiApp, true, {}};
    QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [] { kept.stale = true; });
  }
  if (kept.stale) {
    kept.lists.clear();
    kept.stale = false;
  }
  const QFontDatabase::WritingSystem system = writingSystemOf(charset);
  auto it = kept.lists.find(int(system));
  if (it == kept.lists.end()) it = kept.lists.insert(int(system), listFamilies(system));
  return *it;
}

// The installed family a face name stands for: itself when installed, the substitute's
// family for an alias, empty for a name nothing stands behind.
QString resolvedFamily(const QString& name) {
  thread_local QHash<QString, QString> cache;
  // The names as asked, before the case-blind key: a text run asks the same few names for
  // each of its characters.
  thread_local QHash<QString, QString> asked;
  if (auto it = asked.constFind(name); it != asked.cend()) return *it;
  const QString key = name.toLower();
  if (auto it = cache.constFind(key); it != cache.cend()) {
    asked.insert(name, *it);
    return *it;
  }
  QString family;
  if (qGuiApp && !name.isEmpty() && QFontDatabase::hasFamily(name)) {
    QFont font;
    font.setFamilies({name});
    family = QFontInfo(font).family();
  }
  cache.insert(key, family);
  asked.insert(name, family);
  return family;
}

bool listHas(const QStringList& list, const QString& name) {
  if (name.isEmpty()) return false;
  if (list.contains(name, Qt::CaseInsensitive)) return true;
  const QString family = resolvedFamily(name);
  return !family.isEmpty() && list.contains(family, Qt::CaseInsensitive);
}

// The slot's list, filled on first use and then kept in the record.
QStringList keptList(int charset, TZvoRec* rec) {
  if (!rec) return enumerateFamilies(charset);
  QStringList& slot = rec->charsetFontNames[size_t(slotOf(charset))];
  if (slot.isEmpty()) slot = enumerateFamilies(charset);
  return slot;
}

// The slot enumerated anew.
bool freshListHas(int charset, const QString& name, TZvoRec* rec) {
  QStringList list = enumerateFamilies(charset);
  if (rec) rec->charsetFontNames[size_t(slotOf(charset))] = list;
  return listHas(list, name);
}

struct CharRange {
  char32_t first, last;
  int charset;
};

constexpr CharRange kCharsetRanges[] = {
    {0x0020, 0x024F, 0},   {0x0370, 0x03FF, 161}, {0x0400, 0x052F, 204}, {0x0530, 0x058F, 0},
    {0x0590, 0x05FF, 177}, {0x0600, 0x06FF, 178}, {0x2000, 0x206F, 134}, {0x2160, 0x218F, 134},
    {0x2200, 0x222F, 161}, {0x25A0, 0x25FF, 134}, {0x3000, 0x303F, 134}, {0x3040, 0x30FF, 128},
    {0x3300, 0x33FF, 134}, {0x4E00, 0x9FFF, 134}, {0xAC00, 0xD7A3, 134}, {0xF900, 0xFAFF, 134},
    {0xFF00, 0xFFEF, 134},
};

struct SubstituteRow {
  char32_t first, last;
  QStringList names;  // lower case
  QString result;
};

QStringList names(std::initializer_list<const char16_t*> list) {
  QStringList out;
  for (const char16_t* n : list) out << QString::fromUtf16(n);
  return out;
}

const std::vector<SubstituteRow>& substituteRows() {
  static const std::vector<SubstituteRow> rows = [] {
    const QStringList latinMono = names({u"modern", u"courier", u"terminal", u"lucida console"});
    const QStringList latinSans =
        names({u"system", u"ms sans serif", u"small fonts", u"khmer ui", u"lao ui", u"microsoft new tai lue",
               u"microsoft phagspa", u"segoe ui", u"ui symbol", u"microsoft tai le", u"ebrima", u"leelawadee"});
    const QStringList latinFixed = names({u"@system", u"@terminal", u"@fixedsys", u"fixedsys"});
    // The ranges do not overlap: within one range the first row naming the font wins.
    std::vector<SubstituteRow> r;
    for (char32_t first : {char32_t(0x0020), char32_t(0xFF00)}) {
      const char32_t last = first == 0x0020 ? 0x00FF : 0xFFEF;
      r.push_back({first, last, latinMono, QStringLiteral("Courier New")});
      r.push_back({first, last, latinSans, QStringLiteral("Arial")});
      r.push_back({first, last, latinFixed, QStringLiteral("宋体")});
      r.push_back({first, last, names({u"script"}), QStringLiteral("Calibri")});
      r.push_back({first, last, names({u"roman", u"ms serif"}), QStringLiteral("Times New Roman")});
    }
    r.push_back({0x0100, 0x017F,
                 names({u"@system", u"roman", u"ms serif", u"script", u"dokchampa", u"euphemia", u"gautami", u"vani",
                        u"daunpenh", u"estrangelo edessa", u"iskoola pota", u"kalinga", u"kartika", u"khmer ui",
                        u"lao ui", u"latha", u"malgun gothic", u"@malgun gothic", u"mangal", u"microsoft himalaya",
                        u"microsoft jhenghei", u"@microsoft jhenghei"}),
                 QStringLiteral("Times New Roman")});
    r.push_back({0x0100, 0x017F, names({u"system", u"small fonts", u"ms sans serif"}), QStringLiteral("Arial")});
    r.push_back({0x0100, 0x017F,
                 names({u"@terminal", u"fixedsys", u"@fixedsys", u"modern", u"terminal", u"courier",
                        u"lucida console", u"simplified arabic fixed", u"miriam fixed"}),
                 QStringLiteral("Courier New")});
    r.push_back({0x0180, 0x024F, names({u"隶书", u"system", u"small fonts", u"ms sans serif"}), QStringLiteral("Arial")});
    r.push_back({0x0180, 0x024F, names({u"@新宋体", u"@terminal"}), QStringLiteral("新宋体")});
    r.push_back({0x0180, 0x024F, names({u"modern", u"courier", u"terminal"}), QStringLiteral("Courier New")});
    r.push_back({0x0180, 0x024F,
                 names({u"roman", u"ms serif", u"@system", u"batang", u"gungsuh", u"daunpenh", u"gautami", u"kalinga",
                        u"malgun gothic", u"script"}),
                 QStringLiteral("Times New Roman")});
    return r;
  }();
  return rows;
}

char32_t firstCodePoint(const QString& text) {
  if (text.isEmpty()) return 0;
  if (text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate())
    return QChar::surrogateToUcs4(text[0], text[1]);
  return text[0].unicode();
}

}  // namespace

int SystemDefaultCharset() {
  switch (zvo::text::systemAnsiCodePage()) {
    case 932: return SHIFTJIS_CHARSET;
    case 936: return GB2312_CHARSET;
    case 950: return CHINESEBIG5_CHARSET;
    case 1253: return GREEK_CHARSET;
    case 1251: return RUSSIAN_CHARSET;
    case 1255: return HEBREW_CHARSET;
    case 1256: return ARABIC_CHARSET;
    default: return ANSI_CHARSET;
  }
}

bool IsCJKChar(char32_t c) { return (c >= 0x4E00 && c <= 0x9FA5) || (c >= 0xF900 && c <= 0xFA2D); }

bool FontHasCharset(const QString& fontName, int charset, TZvoRec* rec) {
  try {
    switch (charset) {
      case ANSI_CHARSET:
      case DEFAULT_CHARSET:
      case GB2312_CHARSET: {
        // A list without the one face every system has cannot be trusted: count it as yes.
        const QStringList list = keptList(charset, rec);
        return listHas(list, fontName) || !listHas(list, QStringLiteral("Times New Roman"));
      }
      case SHIFTJIS_CHARSET:
      case CHINESEBIG5_CHARSET:
      case GREEK_CHARSET:
      case RUSSIAN_CHARSET:
        return listHas(keptList(charset, rec), fontName);
      default:
        return true;
    }
  } catch (const std::exception&) {
    return true;
  }
}

int CharsetForChar(char32_t c, const QString& fontName, TZvoRec* rec) {
  int charset = 0;
  for (const CharRange& r : kCharsetRanges) {
    if (c >= r.first && c <= r.last) {
      charset = r.charset;
      break;
    }
  }
  if (!fontName.isEmpty() && charset != DEFAULT_CHARSET && !FontHasCharset(fontName, charset, rec) &&
      FontHasCharset(fontName, DEFAULT_CHARSET, rec))
    return DEFAULT_CHARSET;
  return charset;
}

int CharsetForText(const QString& text, const QString& fontName, TZvoRec* rec) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char(' ')) continue;
    return CharsetForChar(firstCodePoint(text.mid(i, 2)), fontName, rec);
  }
  return DEFAULT_CHARSET;
}

int CharsetForFontName(const QString& fontName, int charset, TZvoRec* rec) {
  if (charset == SHIFTJIS_CHARSET && freshListHas(SHIFTJIS_CHARSET, fontName, rec)) return SHIFTJIS_CHARSET;
  if (charset == CHINESEBIG5_CHARSET && freshListHas(CHINESEBIG5_CHARSET, fontName, rec)) return CHINESEBIG5_CHARSET;
  if (charset == GB2312_CHARSET) {
    if (freshListHas(ANSI_CHARSET, fontName, rec)) return ANSI_CHARSET;
    if (freshListHas(GB2312_CHARSET, fontName, rec)) return GB2312_CHARSET;
  }
  return freshListHas(ANSI_CHARSET, fontName, rec) ? ANSI_CHARSET : DEFAULT_CHARSET;
}

int CharsetForFont(const QString& fontName, TZvoRec* rec) {
  return CharsetForFontName(fontName, SystemDefaultCharset(), rec);
}

QString SubstituteFontForChar(const QString& fontName, const QString& fallbackName, int charset, TZvoRec* rec,
                              bool force, const QString& text) {
  QString result = fontName;
  try {
    const char32_t c = firstCodePoint(text);
    const QString lower = fontName.toLower();
    if (!text.isEmpty()) {
      for (const SubstituteRow& row : substituteRows()) {
        if (c >= row.first && c <= row.last && row.names.contains(lower)) return row.result;
      }
    }
    bool replace = false;
    switch (charset) {
      case DEFAULT_CHARSET:
      case GREEK_CHARSET: replace = force || !FontHasCharset(fontName, charset, rec); break;
      case SHIFTJIS_CHARSET:
      case CHINESEBIG5_CHARSET:
      case RUSSIAN_CHARSET: replace = !FontHasCharset(fontName, charset, rec); break;
      default: break;
    }
    if (replace) {
      if (!fallbackName.isEmpty()) result = fallbackName;
      else if (charset == SHIFTJIS_CHARSET) result = QStringLiteral("MS PGothic");
      else if (charset == CHINESEBIG5_CHARSET) result = QStringLiteral("PMingLiU");
      else result = QStringLiteral("Times New Roman");
    }
  } catch (const std::exception&) {
  }
  return result;
}

}  // namespace zvox
