/*
 * Turns the browser's line boxes for a text node into the node's Texts entries, each with its
 * rectangle and face. MakeTextNodeLines sets the canvas font, reads the boxes from the snapshot
 * and passes them to BuildTextLines, which chooses each box's text, cuts it with CutTextRun and
 * stores the runs through AddLineText. The canvas font is shared state: CutTextRun changes it, the
 * width measurements after it depend on it, and MakeTextNodeLines puts the old one back. Font
 * questions are answered from the thread's innermost RunFontScope when there is one.
 */
#include "html/TextLineBoxes.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string_view>
#include <unordered_map>

#include "common/BaseProcUnit.h"
#include "common/TextFont.h"
#include "html/HtmlTrace.h"
#include "platform/gdi/Canvas.h"

namespace zvox {

using namespace zvo::gdi;
using nlohmann::json;

namespace {

// With this width CutTextRun cuts by character set alone and measures nothing.
constexpr int kNoWidthLimit = INT_MAX;

// A no-break space does not count as blank; callers that want it to replace it with a plain space
// first.
bool isLayoutBlank(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// True for an empty text as well, which MakeTextNodeLines relies on to leave early.
bool allBlank(const QString& text) {
  return std::all_of(text.begin(), text.end(), isLayoutBlank);
}

bool isBullet(const QString& type) {
  return type == QStringLiteral("disc") || type == QStringLiteral("circle") || type == QStringLiteral("square");
}

bool isVerticalMode(const QString& mode) {
  return mode == QStringLiteral("tb-rl") || mode == QStringLiteral("bt-rl") || mode == QStringLiteral("tb-lr") ||
         mode == QStringLiteral("bt-lr");
}

// Half of a surrogate pair standing alone comes back as its own unit value.
char32_t codePointAt(const QString& text, qsizetype i) {
  if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
    return QChar::surrogateToUcs4(text[i], text[i + 1]);
  return text[i].unicode();
}

// Must use the same test as codePointAt, or a loop could step into the middle of a pair.
qsizetype unitsAt(const QString& text, qsizetype i) {
  return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
}

// A surrogate pair counts once, so a text of two units can still be a one-character text for
// BuildTextLines.
int countCharacters(const QString& text) {
  int n = 0;
  for (qsizetype i = 0; i < text.size(); i += unitsAt(text, i)) ++n;
  return n;
}

// Chinese characters keep their set even in a face that lacks it: their face is then a CJK one.
int askRunCharset(char32_t c, const QString& fontName, TZvoRec* rec) {
  // The empty name asks about the character without regard to the face. A character below U+2E80
  // goes on to the second question even if its set is GB2312, so there the face decides.
  if (CharsetForChar(c, QString(), rec) == GB2312_CHARSET && c >= 0x2E80) return GB2312_CHARSET;
  return CharsetForChar(c, fontName, rec);
}

// Points to the data of the innermost live scope on this thread; null means every question is
// asked anew.
thread_local RunFontScope::Data* tFonts = nullptr;

}  // namespace

// What one scope remembers. Entries are added on demand and stay until the scope ends, so fonts
// changing in the meantime would not be noticed.
struct RunFontScope::Data {
  // The sets of characters in one face, for one record.
  struct Face {
    QString name;
    TZvoRec* rec;
    // -1 marks a character not asked about yet.
    int ascii[128];
    std::unordered_map<char32_t, int> other;
  };
  // Held by pointer so that last, and the references face() hands out, stay valid when the vector
  // grows.
  std::vector<std::unique_ptr<Face>> faces;
  Face* last = nullptr;

  // Has to hold everything the choice in RunFontFor depends on; an input left out would let one
  // text receive the answer of another.
  struct RunKey {
    QString fontName, htmlFontName;
    TZvoRec* rec;
    bool force;
    char32_t first, lead;  // the text's first character and its first one after leading blanks
    bool operator==(const RunKey&) const = default;
  };
  struct RunKeyHash {
    size_t operator()(const RunKey& k) const {
      size_t h = qHash(k.fontName);
      h = h * 31 + qHash(k.htmlFontName);
      h = h * 31 + std::hash<const void*>()(k.rec);
      return ((h * 31 + k.first) * 31 + k.lead) * 2 + size_t(k.force);
    }
  };
  std::unordered_map<RunKey, RunFont, RunKeyHash> runs;

  // Tries the face used last before searching, as the characters of one run ask for the same face
  // in a row. An unknown face is added with its ASCII table empty.
  Face& face(const QString& name, TZvoRec* rec) {
    if (last && last->rec == rec && last->name == name) return *last;
    for (auto& f : faces)
      if (f->rec == rec && f->name == name) return *(last = f.get());
    auto f = std::make_unique<Face>();
    f->name = name;
    f->rec = rec;
    std::fill(std::begin(f->ascii), std::end(f->ascii), -1);
    faces.push_back(std::move(f));
    return *(last = faces.back().get());
  }
};

// previous_ takes the old pointer before the body replaces it, which is what makes scopes nest.
RunFontScope::RunFontScope() : data_(std::make_unique<Data>()), previous_(tFonts) { tFonts = data_.get(); }

// Runs before data_ is destroyed, so tFonts does not point to freed data. Scopes must therefore
// end in the reverse order of their start, on the thread that made them.
RunFontScope::~RunFontScope() { tFonts = previous_; }

namespace {

int runCharset(char32_t c, const QString& fontName, TZvoRec* rec) {
  if (!tFonts) return askRunCharset(c, fontName, rec);
  RunFontScope::Data::Face& f = tFonts->face(fontName, rec);
  if (c < 128) {
    if (f.ascii[c] < 0) f.ascii[c] = askRunCharset(c, fontName, rec);
    return f.ascii[c];
  }
  auto it = f.other.find(c);
  if (it == f.other.end()) it = f.other.emplace(c, askRunCharset(c, fontName, rec)).first;
  return it->second;
}

// The CJK face standing in for a Western face, by its look.
QString cjkFaceFor(const QString& fontName) {
  // Matched as parts of the lower-cased name, so "Arial Narrow" finds "arial" and gets 黑体, while
  // "Times New Roman" matches nothing and gets 宋体. New entries must be in lower case.
  static const QStringList sans = {"arial", "helvetica", "verdana", "tahoma", "sans-serif", "segoe ui",
                                   "calibri", "dejavu sans", "liberation sans", "noto sans", "microsoft yahei",
                                   "微软雅黑", "黑体", "simhei"};
  const QString lower = fontName.toLower();
  for (const QString& s : sans)
    if (lower.contains(s)) return QStringLiteral("黑体");
  return QStringLiteral("宋体");
}

// Measures with whatever font the canvas holds at the moment, so the caller has to set it first.
int textWidth(Canvas& canvas, const QString& text) { return canvas.textExtent(text).width(); }

// A line's characters as the browser shows them. The snapshot gives the characters of the line
// as they stand in the document, so runs of blanks may be collapsed (normal white space) or
// kept (preformatted text): of the readings, the one whose width comes closest to the box wins.
QString pieceFor(Canvas& canvas, const QString& raw, int extent) {
  // For the raw text " a  b" and a line break the readings are "a b", " a b" and " a  b". A blank
  // is written only when a visible character follows, so the collapsed reading never ends in one.
  QString collapsed;
  bool blank = false;
  for (QChar c : raw) {
    if (isLayoutBlank(c)) {
      blank = true;
      continue;
    }
    if (blank && !collapsed.isEmpty()) collapsed += QLatin1Char(' ');
    blank = false;
    collapsed += c;
  }
  QStringList readings{collapsed};
  if (!raw.isEmpty() && isLayoutBlank(raw[0]) && !collapsed.isEmpty()) readings << QLatin1Char(' ') + collapsed;
  QString kept = raw;
  kept.remove(QLatin1Char('\r'));
  kept.remove(QLatin1Char('\n'));
  while (!kept.isEmpty() && isLayoutBlank(kept.back())) kept.chop(1);
  if (!readings.contains(kept)) readings << kept;
  QString best = readings.front();
  int bestDistance = INT_MAX;
  // Only a strictly closer width replaces the best, so on a tie the earlier reading wins, the
  // collapsed one first.
  for (const QString& r : readings) {
    const int d = std::abs(textWidth(canvas, r) - extent);
    if (d < bestDistance) {
      bestDistance = d;
      best = r;
    }
  }
  return best;
}

// Anything but an array of four gives an empty rectangle. An entry that is text makes get throw,
// which ends in the handler of MakeTextNodeLines.
TRect rectOf(const json& r) {
  if (!r.is_array() || r.size() != 4) return {};
  return TRect{r[0].get<int>(), r[1].get<int>(), r[2].get<int>(), r[3].get<int>()};
}

QString jsonText(const json& v) {
  return v.is_string() ? QString::fromStdString(v.get_ref<const std::string&>()) : QString();
}

// The member of an object under a key; null without one.
const json* member(const json& obj, std::string_view key) {
  // The pointer returned leads into obj itself and is valid only as long as the snapshot is.
  if (!obj.is_object()) return nullptr;
  const auto& o = obj.get_ref<const json::object_t&>();
  const auto it = o.find(key);
  return it == o.end() ? nullptr : &it->second;
}

// An integer member as json's value(key, 0) reads it.
int intMember(const json& obj, std::string_view key) {
  // For a value that is not an object json's own value() throws, so a malformed line entry stops
  // the node's build instead of reading as 0.
  if (!obj.is_object()) return obj.value(std::string(key), 0);
  const json* v = member(obj, key);
  return v ? v->get<int>() : 0;
}

}  // namespace

namespace {

RunFont askRunFont(const QString& text, char32_t c, const QString& fontName, const QString& htmlFontName, TZvoRec* rec,
                   bool force) {
  RunFont out;
  out.charset = runCharset(c, fontName, rec);
  out.faceName = SubstituteFontForChar(fontName, htmlFontName, out.charset, rec, force, text);
  if (out.charset == GB2312_CHARSET && c >= 0x2E80) {
    LogFont probe;
    probe.faceName = out.faceName;
    probe.charSet = out.charset;
    probe.height = -16;
    if (!FontFace::realise(probe)->rawFont().supportsCharacter(c)) out.faceName = cjkFaceFor(fontName);
  }
  return out;
}

}  // namespace

RunFont RunFontFor(const QString& text, const QString& fontName, const QString& htmlFontName, TZvoRec* rec,
                   bool force) {
  // An empty text has no character to judge by: it keeps the face asked for and the default
  // character set.
  if (text.isEmpty()) {
    RunFont out;
    out.faceName = fontName;
    return out;
  }
  // Spaces in front do not decide the face: "  中" is judged by 中. The search stops at the last
  // character, so a text of spaces alone is judged by its last space.
  qsizetype i = 0;
  while (i + 1 < text.size() && text[i] == QLatin1Char(' ')) ++i;
  const char32_t c = codePointAt(text, i);
  if (!tFonts) return askRunFont(text, c, fontName, htmlFontName, rec, force);
  // The choice depends on the text through its first character and its first after blanks.
  RunFontScope::Data::RunKey key{fontName, htmlFontName, rec, force, codePointAt(text, 0), c};
  auto it = tFonts->runs.find(key);
  // The key is moved away in this call, so askRunFont gets the original arguments and not the
  // key's members.
  if (it == tFonts->runs.end())
    it = tFonts->runs.emplace(std::move(key), askRunFont(text, c, fontName, htmlFontName, rec, force)).first;
  return it->second;
}

// Returns UTF-16 units and never splits a surrogate pair. With a positive width and some text it
// takes at least one character, so a caller's loop always moves on.
int CutTextRun(Canvas& canvas, const QString& text, const QString& fontName, int width, bool spacesSplitRuns,
               TZvoRec* rec, const QString& htmlFontName) {
  if (width <= 0 || text.isEmpty()) return 0;
  // Only the first character is passed, so blanks in front are not skipped and the font agrees
  // with the set the run starts with.
  const RunFont run = RunFontFor(text.left(unitsAt(text, 0)), fontName, htmlFontName, rec, false);
  LogFont font = canvas.font();
  font.charSet = run.charset;
  font.faceName = run.faceName;
  canvas.setFont(font);
  // The set of a character depends on it and the face alone: ASCII ones are asked once a run.
  int ascii[128];
  std::fill(std::begin(ascii), std::end(ascii), -1);
  const auto charsetOf = [&](char32_t c) {
    if (c >= 128) return runCharset(c, fontName, rec);
    if (ascii[c] < 0) ascii[c] = runCharset(c, fontName, rec);
    return ascii[c];
  };
  int current = charsetOf(codePointAt(text, 0));
  for (qsizetype i = 0; i < text.size();) {
    const char32_t c = codePointAt(text, i);
    const bool blank = c == U' ';
    const int cs = charsetOf(c);
    // If 中 has another set than the letters, "ab 中" is cut after 3 units when blanks do not split
    // runs: the blank joins "ab" and leaves current as it was.
    if (i > 0 && cs != current && !(blank && !spacesSplitRuns)) return int(i);
    i += unitsAt(text, i);
    // Tested after the character is taken: with characters 10 wide and a width of 25 the widths
    // are 10, 20 and 30, and the run has three characters.
    if (width != kNoWidthLimit && textWidth(canvas, text.left(i)) >= width) return int(i);
    if (!blank || spacesSplitRuns) current = cs;
  }
  return int(text.size());
}

void AddLineText(TPRNTrode* node, bool oneChar, const QString& text, int heightValue, TRect rect, int charset,
                 bool inItemPixels) {
  if (!inItemPixels) rect = TRect{rect.left + node->pOffsetLeft, rect.top + node->pOffsetTop,
                                  rect.right + node->pOffsetLeft, rect.bottom + node->pOffsetTop};
  TLineText line;
  line.ovLineText = text;
  line.lineTxtRect = rect;
  line.intOutTimes = 0;
  line.intPreCharset = charset;
  line.blOneCharByText = oneChar;
  // force is set when the canvas measures a lone character at a width other than its box, such as
  // 14 against 16. Without a canvas it stays false.
  const bool force = oneChar && node->pDrawCanvas && rect.width() != textWidth(*node->pDrawCanvas, text);
  line.strPreFontName = RunFontFor(text, node->ftFontName, node->ftHTMLFontName, node->ZvoTrode, force).faceName;
  line.intTextHeight = heightValue;
  line.cSBKColor = clDefault;
  node->Texts.push_back(line);
  node->intTrodeMaxRight = std::max(node->intTrodeMaxRight, rect.right);
  node->intTrodeMaxBottom = std::max(node->intTrodeMaxBottom, rect.bottom);
  node->intTrodeMinTop = std::min(node->intTrodeMinTop, rect.top);
}

// False means a null node, no canvas, or a lone character that starts where the previous entry
// does. MakeTextNodeLines takes the last case as the sign to place the text by lines instead.
bool BuildTextLines(TPRNTrode* node, std::vector<TextLineBox> boxes, const QString& text, bool oneChar,
                    bool fallback, QString markerText, int heightValue) {
  if (!node || !node->pDrawCanvas) return false;
  Canvas& canvas = *node->pDrawCanvas;
  TZvoRec* rec = node->ZvoTrode;
  // The node's rectangle is already in item pixels and must not be shifted again. fallback also
  // switches off the test for a repeated position below.
  if (boxes.empty()) {
    boxes.push_back(TextLineBox{node->ndNodeRect, QString(), true});
    markerText.clear();
    fallback = true;
  }

  if (oneChar || (node->blDocType && countCharacters(text) == 1)) {
    const TextLineBox& box = boxes.front();
    TRect r = box.rect;
    // Entries in Texts are stored shifted, so the box is shifted the same way for the comparison.
    // r itself stays as it is, because AddLineText does the shift.
    const TRect stored = box.inItemPixels ? r
                                          : TRect{r.left + node->pOffsetLeft, r.top + node->pOffsetTop,
                                                  r.right + node->pOffsetLeft, r.bottom + node->pOffsetTop};
    if (!(fallback || node->Texts.empty() || node->Texts.back().lineTxtRect.left != stored.left ||
          node->Texts.back().lineTxtRect.top != stored.top))
      return false;  // the character landed where the previous one starts
    if (!markerText.isEmpty()) {
      const int markerCharset = RunFontFor(markerText, node->ftFontName, node->ftHTMLFontName, rec, false).charset;
      int markerHeight = heightValue;
      int down = 0;
      // A bullet is set near the middle of the line: with a height of 20 its top moves down by (20
      // - 4) / 2 = 8. The move is taken back before the character itself is placed.
      if (isBullet(node->ndListStyleType)) {
        markerHeight = -5;
        down = r.height() > 5 ? RoundInt((r.height() - 4) / 2.0) : 0;
        r.top += down;
      }
      AddLineText(node, oneChar, markerText, markerHeight, r, markerCharset, box.inItemPixels);
      const int w = textWidth(canvas, text);
      // Outside, the marker takes the box and the character goes 8 pixels to its right: box 10 to
      // 22 and width 12 put it at 30 to 42. Inside, the character ends at the box's right: box 10
      // to 40 puts it at 28 to 40.
      if (node->ndListStylePosition != QStringLiteral("inside")) {
        r.left = r.right + 8;
        r.right = r.left + w;
      } else {
        r.left = r.right - w;
      }
      r.top -= down;
    }
    const int charset = RunFontFor(text, node->ftFontName, node->ftHTMLFontName, rec, false).charset;
    AddLineText(node, oneChar, text, heightValue, r, charset, box.inItemPixels);
    return true;
  }

  const bool vertical = isVerticalMode(node->ndWriteMode);
  const bool spacesSplit = node->ftFontCharset == CHINESEBIG5_CHARSET;
  // A computed cell's text goes uncut into the first box, since DrawPartLines later puts the value
  // in place of the "#" within a single entry.
  const bool hash = node->ndSumData != cttNone && text.contains(QLatin1Char('#'));
  const bool underlined = node->ftFontStyle & fsUnderline;
  QString remaining = text;
  bool fillsFromRemaining = hash;  // boxes without characters of their own take the text in order
  for (size_t k = 0; k < boxes.size(); ++k) {
    const TextLineBox& box = boxes[k];
    // A null text means the box brings no characters; an empty one counts as its own text and is
    // skipped below.
    const bool own = !box.text.isNull() && !hash;
    const int extent = vertical ? box.rect.height() : box.rect.width();
    QString t = hash ? (k == 0 ? remaining : QString()) : own ? pieceFor(canvas, box.text, extent) : remaining;
    if (hash) remaining.clear();
    // Blank pieces show nothing unless underlined, so only underlined ones get an entry.
    if (own && (t.isEmpty() || (allBlank(QString(t).replace(QChar(0x00A0), QLatin1Char(' '))) && !underlined)))
      continue;
    int pos = vertical ? box.rect.top : box.rect.left;
    const int edge = vertical ? box.rect.bottom : box.rect.right;
    int avail = extent;
    while (!t.isEmpty()) {
      int n;
      int charset;
      if (hash) {
        // CutTextRun is not called on this path, so the font for the measurement below has to be
        // set here.
        const RunFont f = RunFontFor(t, node->ftFontName, node->ftHTMLFontName, rec, false);
        LogFont font = canvas.font();
        font.charSet = f.charset;
        font.faceName = f.faceName;
        canvas.setFont(font);
        n = int(t.size());
        charset = f.charset;
      } else {
        n = CutTextRun(canvas, t, node->ftFontName, own ? kNoWidthLimit : avail, spacesSplit, rec,
                       node->ftHTMLFontName);
        charset = canvas.font().charSet;
      }
      // Once the runs have used up a box without text of its own, avail is 0 or less and
      // CutTextRun answers 0. What is left in t then goes to the next box.
      if (n <= 0) break;
      const QString run = t.left(n);
      t.remove(0, n);
      const int w = textWidth(canvas, run);
      // The run that uses up the text is stretched to the box's edge: in a box from 10 to 60, runs
      // 30 and 15 wide become 10 to 40 and 40 to 60. max keeps the rectangle from turning inside
      // out when earlier runs have passed the edge.
      const int end = (!t.isEmpty() && !hash) ? pos + w : std::max(edge, pos);
      const TRect r = vertical ? TRect{box.rect.left, pos, box.rect.right, end} : TRect{pos, box.rect.top, end, box.rect.bottom};
      AddLineText(node, false, run, heightValue, r, charset, box.inItemPixels);
      pos = end;
      avail -= w;
    }
    if (!own && !hash) {
      remaining = t;
      fillsFromRemaining = true;
    }
  }
  // Text that no box had room for joins the last entry, whose rectangle stays the same, so no
  // characters are lost.
  if (fillsFromRemaining && !remaining.isEmpty() && !node->Texts.empty()) node->Texts.back().ovLineText += remaining;
  return true;
}

void MakeTextNodeLines(TPRNTrode* node, TPRNTrode* parent, const QString& markerText) {
  if (!node) return;
  node->Texts.clear();
  const QString whole = node->ndNodeOvText;
  qsizetype lead = 0;
  // lead is kept because the character boxes are indexed by position in whole, not in the
  // shortened text.
  while (lead < whole.size() && (whole[lead] == QLatin1Char('\n') || whole[lead] == QLatin1Char('\r') ||
                                 whole[lead] == QLatin1Char(' ')))
    ++lead;
  const QString text = whole.mid(lead);
  if (allBlank(text) || !node->pDrawCanvas) return;
  Canvas& canvas = *node->pDrawCanvas;
  // The canvas belongs to the whole tree, so its font and letter spacing are kept and put back at
  // the end.
  const LogFont savedFont = canvas.font();
  const int savedExtra = canvas.textCharacterExtra();
  try {
    LogFont font = savedFont;
    font.height = -node->ftFontHeight;
    font.faceName = node->ftFontName;
    // Measured at the weight the text is drawn with: the CSS weight.
    font.weight = std::clamp(node->ftFontOffWeight + 400, 100, 900);
    font.italic = node->ftFontStyle & fsItalic;
    font.underline = node->ftFontStyle & fsUnderline;
    font.strikeOut = node->ftFontStyle & fsStrikeOut;
    font.escapement = font.orientation = 0;
    canvas.setFont(font);
    if (node->ftFontLetterSpacing != 0) canvas.setTextCharacterExtra(node->ftFontLetterSpacing);
    const int heightValue = canvas.font().height;

    // The browser's line boxes, each with the characters it holds.
    std::vector<TextLineBox> boxes;
    const json* snap = node->ndNode;
    const json* chars = nullptr;
    if (snap && snap->is_object()) {
      const json* vText = member(*snap, "v");
      const QString v = vText ? jsonText(*vText) : QString();
      // The characters as the tree holds them (after the text transform) when they line up.
      const QString& source = whole.size() == v.size() ? whole : v;
      if (const json* l = member(*snap, "l"); l && l->is_array())
        for (const json& b : *l) {
          // e is held at s or above: s = 5 with e = 3 gives an empty piece instead of a negative
          // length.
          const int s = std::clamp(intMember(b, "s"), 0, int(source.size()));
          const int e = std::clamp(intMember(b, "e"), s, int(source.size()));
          const json* r = member(b, "r");
          boxes.push_back(TextLineBox{r ? rectOf(*r) : TRect{}, source.mid(s, e - s), false});
        }
      if (const json* ch = member(*snap, "ch"); ch && ch->is_array()) chars = ch;
    }

    const bool hash = node->ndSumData != cttNone && text.contains(QLatin1Char('#'));
    // Text with a "#" to fill is never placed by characters, as its final length is not known yet.
    if (!node->blTextAlignJusty || hash || !chars) {
      BuildTextLines(node, boxes, text, false, false, QString(), heightValue);
    } else {
      // Justified: every character in the box the browser gives it.
      const bool underlined = node->ftFontStyle & fsUnderline;
      bool first = true;
      // i counts UTF-16 units, as the ch entries are indexed; a surrogate pair uses the entry of
      // its first half.
      for (qsizetype i = lead; i < whole.size(); i += unitsAt(whole, i)) {
        const QString c = whole.mid(i, unitsAt(whole, i));
        const QString marker = first ? markerText : QString();
        first = false;
        if (size_t(i) >= chars->size() || !(*chars)[size_t(i)].is_array()) continue;  // not rendered
        if (allBlank(QString(c).replace(QChar(0x00A0), QLatin1Char(' '))) && !underlined) continue;
        const TextLineBox box{rectOf((*chars)[size_t(i)]), c, false};
        // A character landing on the previous one's start discards all the single entries, and the
        // whole text is placed by line boxes instead.
        if (!BuildTextLines(node, {box}, c, true, false, marker, heightValue)) {
          node->Texts.clear();
          BuildTextLines(node, boxes, text, false, true, QString(), heightValue);
          break;
        }
      }
    }
  } catch (...) {
    zvo::trace::dropped(htmlTrace(), "MakeTextNodeLines");
  }
  // Reached after a failure too, since the handler above swallows it; the next node then finds the
  // canvas as it was.
  canvas.setFont(savedFont);
  canvas.setTextCharacterExtra(savedExtra);
  (void)parent;
}

}  // namespace zvox
