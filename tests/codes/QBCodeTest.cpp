// The barcode item control: its settings, the QR version it chooses from its size, and what it
// draws at a scale, read back by ZXing.
#include "codes/QBCode.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <random>

#include "common/Messages.h"
#include "platform/gdi/PainterCanvas.h"
#include "platform/ui/MessageService.h"
#include "support/CodeReaders.h"
#include "support/CodeRender.h"
#include "support/RandomText.h"

using zvox::TQBCode;
using zvox::TRate;
using zvo::test::readWithZXing;
using zvo::test::ZXingOptions;

namespace {

constexpr double kRate = 6.25;  // 600 ppi from a 96 ppi design

// The control drawn at 600 ppi through a metafile, with a white margin of `margin` pixels.
QImage drawn(const TQBCode& code, int margin = 200, double rate = kRate) {
  const QSize size(int(code.Width() * rate) + 2 * margin, int(code.Height() * rate) + 2 * margin);
  return zvo::codes::test::throughMetafile(
      size, [&](zvo::gdi::Canvas& c) { code.drwCodeOnCanvas(c, margin, margin, zvox::MakeRate(rate, rate)); });
}

bool isDark(QRgb p) { return qGray(p) < 128; }
bool isRed(QRgb p) { return qRed(p) > 160 && qGreen(p) < 100 && qBlue(p) < 100; }

// Columns holding any dark pixel in the row band [y0, y1).
std::pair<int, int> inkColumns(const QImage& image, int y0, int y1) {
  int first = -1, last = -1;
  for (int x = 0; x < image.width(); ++x)
    for (int y = y0; y < y1; ++y)
      if (isDark(image.pixel(x, y))) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

int count(const QImage& image, bool (*test)(QRgb)) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += test(image.pixel(x, y));
  return n;
}

// A control of the type and value at width x height, its rotation bounds those of an unturned item.
void setUp(TQBCode& code, const QString& type, const QString& value, int width, int height, int angle = 0) {
  code.SetBounds(0, 0, width, height);
  zvox::TRotateBound r;
  r.iAngle = angle, r.iAngle90 = angle / 90 * 90, r.iWidth = width, r.iHeight = height;
  code.SetQBRotateBound(r);
  code.SetCodeType(type);
  code.SetValue(value);
}

class QBCodeTest : public ::testing::Test {
 protected:
  zvo::ui::ScopedRecordingMessages messages;
};

}  // namespace

TEST_F(QBCodeTest, StartsAsCode39WithVersionOneAndAModuleOfFour) {
  TQBCode code;
  EXPECT_EQ(code.CodeType(), QStringLiteral("Code39"));
  EXPECT_EQ(code.intCodeType(), 9);
  EXPECT_EQ(code.CurVersion(), 1);
  EXPECT_EQ(code.QRLineWidth(), 4);  // 100 div 23
  EXPECT_EQ(code.BkColor(), zvox::TColor(0x20000000));
  EXPECT_EQ(code.BarTextSize(), 9);
  EXPECT_EQ(code.BarCode().FontHeight, -12);
  EXPECT_TRUE(code.blShowText());
  EXPECT_EQ(code.PDF417ERRLevel(), -1);
  EXPECT_EQ(code.QREncodeMode(), QStringLiteral("B"));
  EXPECT_EQ(code.QRErrorLevel(), QStringLiteral("M"));
  EXPECT_TRUE(messages->calls.empty());
}

TEST_F(QBCodeTest, CodeTypeNamesAndTheUnknownName) {
  const struct {
    const char* name;
    const char* stored;
    int number;
    bool box;
  } cases[] = {
      /*1*/ {"QRCODE", "QRCode", 24, false},
      /*2*/ {"Pdf417", "PDF417", 25, false},
      /*3*/ {"ean13", "EAN13", 5, false},
      /*4*/ {"128AUTO", "128Auto", 3, false},
      /*5*/ {" code39", "Code39", 9, true},  // unknown: the type stays
      /*6*/ {"", "Code39", 9, false},         // empty: nothing changes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages->calls.clear();
    TQBCode code;
    code.SetCodeType(QString::fromLatin1(c.name));
    EXPECT_EQ(code.CodeType(), QString::fromLatin1(c.stored));
    EXPECT_EQ(code.intCodeType(), c.number);
    if (c.number < 24) EXPECT_EQ(int(code.BarCode().CodeType), c.number);
    EXPECT_EQ(code.IsQRCode(), c.number == 24);
    EXPECT_EQ(code.IsPDF417(), c.number == 25);
    ASSERT_EQ(messages->calls.size(), c.box ? 1u : 0u);
    if (c.box) {
      EXPECT_EQ(messages->calls[0].text, QStringLiteral("BarCode Type( code39) Invalid!"));
      EXPECT_EQ(messages->calls[0].caption, zvox::ApplicationTitle());
    }
  }
  // Under the quiet flag the box stays away, and the type still stays.
  messages->calls.clear();
  zvox::blQuietAlerts = true;
  TQBCode quiet;
  quiet.SetCodeType(QStringLiteral("nonsense"));
  zvox::blQuietAlerts = false;
  EXPECT_TRUE(messages->calls.empty());
  EXPECT_EQ(quiet.CodeType(), QStringLiteral("Code39"));
}

TEST_F(QBCodeTest, LineBreaksStayOnlyInTwoDimensionalCodes) {
  const struct {
    const char* type;
    QString kept;
  } cases[] = {
      /*1*/ {"128B", QStringLiteral("AB12")},
      /*2*/ {"QRCode", QStringLiteral("AB\r\n12")},
      /*3*/ {"PDF417", QStringLiteral("AB\r\n12")},
  };
  for (const auto& c : cases) {
    TQBCode code;
    code.SetCodeType(QString::fromLatin1(c.type));
    code.SetValue(QStringLiteral("AB\r\n12"));
    EXPECT_EQ(code.Value(), c.kept) << c.type;
  }
}

TEST_F(QBCodeTest, VersionAndModuleWidthFollowTheSize) {
  const struct {
    int qrVersion;
    int width, height;
    int version, module;
  } cases[] = {
      /*1*/ {2, 150, 80, 2, 2},    // side 80, 27 modules
      /*2*/ {2, 160, 160, 2, 5},
      /*3*/ {4, 100, 100, 2, 3},   // 4 is not offered: chosen as for 0 (20 bytes at M need 2)
      /*4*/ {0, 20, 20, 2, 1},     // smaller than the symbol: one pixel
      /*5*/ {14, 300, 300, 14, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    TQBCode code;
    code.SetCodeType(QStringLiteral("QRCode"));
    code.SetValue(QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    code.SetQRVersion(c.qrVersion);
    code.SetBounds(0, 0, c.width, c.height);
    EXPECT_EQ(code.CurVersion(), c.version);
    EXPECT_EQ(code.QRLineWidth(), c.module);
  }
}

TEST_F(QBCodeTest, OutOfRangeSettingsAreIgnored) {
  TQBCode code;
  code.SetPDF417Cols(12), code.SetPDF417Cols(31), code.SetPDF417Cols(-1);
  code.SetPDF417ERRLevel(4), code.SetPDF417ERRLevel(9), code.SetPDF417ERRLevel(-2);
  code.SetPDF417H_W(3), code.SetPDF417H_W(-1);
  code.SetPDF417Mode(1), code.SetPDF417Mode(-1);
  EXPECT_EQ(code.PDF417Cols(), 12);
  EXPECT_EQ(code.PDF417ERRLevel(), 4);
  EXPECT_EQ(code.PDF417H_W(), 3);
  EXPECT_EQ(code.PDF417Mode(), 1);
  code.SetPDF417ERRLevel(-1);
  EXPECT_EQ(code.PDF417ERRLevel(), -1);
  const struct {
    QString given, stored;
  } modes[] = {{QStringLiteral("numeric"), QStringLiteral("N")},
               {QStringLiteral("   "), QStringLiteral("N")},  // blank: ignored
               {QStringLiteral(" n"), QStringLiteral(" ")},   // the first character, a blank
               {QStringLiteral("a"), QStringLiteral("A")}};
  for (const auto& m : modes) {
    code.SetQREncodeMode(m.given);
    EXPECT_EQ(code.QREncodeMode(), m.stored) << m.given.toStdString();
  }
  code.SetQRErrorLevel(QStringLiteral("high"));
  code.SetQRErrorLevel(QString());
  EXPECT_EQ(code.QRErrorLevel(), QStringLiteral("H"));
}

// One code of each family, drawn at 600 ppi by the control and read back.
TEST_F(QBCodeTest, EachFamilyDecodesAtThePrintersScale) {
  const struct {
    const char* type;
    const char* value;
    int width, height;
    const char* format;
    const char* read;
  } cases[] = {
      /*1*/ {"128Auto", "AB1234C5", 200, 60, "Code128", "AB1234C5"},
      /*2*/ {"EAN13", "5901234123457", 151, 60, "EAN-13", "5901234123457"},
      /*3*/ {"Code39", "ABC", 150, 60, "Code39", "ABC"},
      /*4*/ {"QRCode", "Zelvo QR 12345", 100, 100, "QRCode", "Zelvo QR 12345"},
      /*5*/ {"PDF417", "Zelvo PDF417 text", 240, 90, "PDF417", "Zelvo PDF417 text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    TQBCode code;
    setUp(code, QString::fromLatin1(c.type), QString::fromLatin1(c.value), c.width, c.height);
    const auto reading = readWithZXing(drawn(code));
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->format, QString::fromLatin1(c.format));
    EXPECT_EQ(reading->text, QString::fromLatin1(c.read));
  }
}

// Linear codes turn by any angle, the two-dimensional ones by quarter turns.
TEST_F(QBCodeTest, TurnedCodesDecode) {
  const struct {
    const char* type;
    int angle;
  } cases[] = {{"128B", 90}, {"128B", 180}, {"128B", 270}, {"QRCode", 90}, {"QRCode", 270},
               {"PDF417", 90}, {"PDF417", 180}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.angle));
    TQBCode code;
    const bool turned = c.angle == 90 || c.angle == 270;
    const int w = 200, h = QLatin1String(c.type) == QLatin1String("QRCode") ? 200 : 80;
    code.SetBounds(0, 0, turned ? h : w, turned ? w : h);
    zvox::TRotateBound r;
    r.iAngle = c.angle, r.iAngle90 = c.angle;
    r.iWidth = w, r.iHeight = h;
    // Where an item puts the turned frame's origin (its bottom-left, bottom-right or top-right).
    if (c.angle == 90) r.iTopOffset = w;
    if (c.angle == 180) r.iTopOffset = h, r.iLeftOffset = w;
    if (c.angle == 270) r.iLeftOffset = h;
    code.SetQBRotateBound(r);
    code.SetCodeType(QString::fromLatin1(c.type));
    code.SetValue(QStringLiteral("Turn 42"));
    const QImage image = drawn(code);
    const auto reading = readWithZXing(image);
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->text, QStringLiteral("Turn 42"));
  }
}

TEST_F(QBCodeTest, Ean13FortyMillimetresAt600Ppi) {
  // 40 mm at 96 ppi is 151 pixels: at 600 ppi a module of 9 pixels, 95 modules.
  TQBCode code;
  setUp(code, QStringLiteral("EAN13"), QStringLiteral("5901234123457"), 151, 60);
  code.SetblShowText(false);
  const QImage image = drawn(code, 100);
  const auto [first, last] = inkColumns(image, 110, 120);
  EXPECT_EQ(first, 100);  // from the item's left edge
  EXPECT_EQ(last - first + 1, 855 - 9 * 0);
  // The start guard: bar, space, bar of one module each.
  EXPECT_TRUE(isDark(image.pixel(100 + 4, 115)));
  EXPECT_FALSE(isDark(image.pixel(100 + 9 + 4, 115)));
  EXPECT_TRUE(isDark(image.pixel(100 + 18 + 4, 115)));
  EXPECT_FALSE(isDark(image.pixel(100 + 27 + 4, 115)));
}

TEST_F(QBCodeTest, QrCodeThirtyMillimetresAt600Ppi) {
  // 30 mm is 113 pixels: 20 bytes at M take version 2, a module of 113 div 27 = 4, 25 at 600 ppi.
  for (const bool background : {false, true}) {
    SCOPED_TRACE(background);
    TQBCode code;
    setUp(code, QStringLiteral("QRCode"), QStringLiteral("abcdefghijklmnopqrst"), 113, 113);
    if (background) code.SetBkColor(0x00FFFF);  // yellow
    EXPECT_EQ(code.CurVersion(), 2);
    EXPECT_EQ(code.QRLineWidth(), 4);
    const QImage image = drawn(code, 100);
    // The finder's dark outer ring starts one module (the quiet zone) in, 7 modules wide.
    // (Module boxes take GDI's one extra pixel at the far edge.)
    const auto [first, last] = inkColumns(image, 100 + 25 + 10, 100 + 25 + 15);
    EXPECT_EQ(first, 100 + 25 + 1);
    EXPECT_EQ(last - first + 1, 25 * 25);
    const QRgb zone = image.pixel(100 + 10, 100 + 10);
    EXPECT_EQ(zone, background ? qRgb(255, 255, 0) : qRgb(255, 255, 255));
    EXPECT_TRUE(readWithZXing(image));
  }
}

TEST_F(QBCodeTest, BarTextIsBoldBandOfTheFontHeight) {
  // Size 9 at 6.25: a font height of -75 pixels, written under the bars.
  TQBCode code;
  setUp(code, QStringLiteral("128B"), QStringLiteral("TEXT"), 200, 60);
  const QImage with = drawn(code, 0);
  code.SetblShowText(false);
  const QImage without = drawn(code, 0);
  int lowest = 0, firstTextRow = -1;
  for (int y = 0; y < with.height(); ++y)
    for (int x = 0; x < with.width(); ++x)
      if (with.pixel(x, y) != without.pixel(x, y)) {
        if (firstTextRow < 0) firstTextRow = y;
        lowest = y;
        break;
      }
  ASSERT_GE(firstTextRow, 0) << "no text drawn";
  EXPECT_LE(lowest - firstTextRow + 1, 75);
  EXPECT_GT(lowest - firstTextRow + 1, 30);
  EXPECT_GE(firstTextRow, with.height() - 75 - 2);
}

// Bad input for every family: a red text, never a symbol of other data, never a crash.
TEST_F(QBCodeTest, BadInputDrawsRedTextNotASymbol) {
  const struct {
    const char* type;
    QString value;
  } cases[] = {
      /*1*/ {"EAN13", QStringLiteral("12345678901234")},  // too long
      /*2*/ {"EAN13", QStringLiteral("ABC")},
      /*3*/ {"EAN8", QString()},
      /*4*/ {"128C", QStringLiteral("12AB")},
      /*5*/ {"Code39", QStringLiteral("ab*c")},
      /*6*/ {"39Extended", QStringLiteral("\u00e9")},
      /*7*/ {"Code93", QStringLiteral("\u00e9")},
      /*8*/ {"Codabar", QStringLiteral("A123B")},
      /*9*/ {"2_5interleaved", QStringLiteral("12a")},
      /*10*/ {"MSI", QStringLiteral("12x")},
      /*11*/ {"PostNet", QStringLiteral("")},
      /*12*/ {"UPC_A", QStringLiteral("123456789013")},  // wrong check digit
      /*13*/ {"QRCode", QString()},
      /*14*/ {"QRCode", QString(3000, QLatin1Char('x'))},
      /*15*/ {"PDF417", QString()},
      /*16*/ {"PDF417", QString(3000, QChar(0x4E2D))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.value.size()));
    TQBCode code;
    code.SetQRVersion(c.value.size() > 100 ? 3 : 0);
    setUp(code, QString::fromLatin1(c.type), c.value, 200, 200);
    const QImage image = drawn(code, 50);
    EXPECT_GT(count(image, isRed), 0);
    EXPECT_FALSE(readWithZXing(image));
  }
  EXPECT_TRUE(messages->calls.empty());
}

TEST_F(QBCodeTest, ArbitraryInputEndsWithoutCrash) {
  std::mt19937 rng(1405);
  const auto& types = zvo::codes::linearSymbologies();
  for (int i = 0; i < 300; ++i) {
    TQBCode code;
    const int t = zvo::codes::test::randomInt(rng, 0, int(types.size()) + 1);
    const QString type = t < int(types.size()) ? QString::fromLatin1(types[t].name)
                                               : QString::fromLatin1(t == int(types.size()) ? "qrcode" : "pdf417");
    const int w = zvo::codes::test::randomInt(rng, 0, 120), h = zvo::codes::test::randomInt(rng, 0, 120);
    setUp(code, type, zvo::codes::test::randomText(rng, 60), w, h, zvo::codes::test::randomInt(rng, 0, 359));
    code.SetQRVersion(zvo::codes::test::randomInt(rng, -1, 15));
    code.SetQRErrorLevel(zvo::codes::test::randomText(rng, 2));
    code.SetQREncodeMode(zvo::codes::test::randomText(rng, 2));
    code.SetCharset(i % 3 ? QStringLiteral("utf-8") : zvo::codes::test::randomText(rng, 8));
    code.SetPDF417Cols(zvo::codes::test::randomInt(rng, -1, 31));
    code.SetPDF417ERRLevel(zvo::codes::test::randomInt(rng, -2, 9));
    code.SetPDF417H_W(zvo::codes::test::randomInt(rng, -1, 8));
    code.SetPDF417Short(i % 2);
    code.SetiTxtAlignment(zvo::codes::test::randomInt(rng, 0, 3));
    code.SetBarTextSize(zvo::codes::test::randomInt(rng, 0, 30));
    (void)drawn(code, 1, 1.0 + (i % 7));
  }
  SUCCEED();
}

TEST_F(QBCodeTest, PaintShowsWhatThePrinterDraws) {
  // The control's own picture, drawn large and stretched down to its size, still reads.
  TQBCode code;
  setUp(code, QStringLiteral("QRCode"), QStringLiteral("on screen"), 200, 200);
  QImage image(240, 240, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.translate(20, 20);
    zvo::gdi::PainterCanvas canvas(painter, zvo::gdi::DeviceInfo::screen(QSize(200, 200)));
    code.Paint(canvas);
  }
  const auto reading = readWithZXing(image);
  ASSERT_TRUE(reading);
  EXPECT_EQ(reading->text, QStringLiteral("on screen"));
  EXPECT_GT(TQBCode::PrinterRatio(), 0);
}

// At 30 degrees a linear code is drawn slanted; turned back upright it decodes. A QR Code at 45
// degrees is not turned at all (quarter turns only).
TEST_F(QBCodeTest, LinearCodesTurnByAnyAngleTwoDimensionalOnesByQuarters) {
  TQBCode code;
  code.SetBounds(0, 0, 240, 240);
  zvox::TRotateBound r;
  r.iAngle = 30, r.iAngle90 = 0, r.iWidth = 200, r.iHeight = 60, r.iTopOffset = 120;
  code.SetQBRotateBound(r);
  code.SetCodeType(QStringLiteral("128B"));
  code.SetValue(QStringLiteral("Slant 30"));
  const QImage slanted = drawn(code, 100);
  // Upright again: turned 30 degrees clockwise on the screen.
  const QImage upright = slanted.transformed(QTransform().rotate(30), Qt::SmoothTransformation);
  QImage flat(upright.size(), QImage::Format_RGB32);
  flat.fill(Qt::white);
  {
    QPainter p(&flat);
    p.drawImage(0, 0, upright);
  }
  const auto reading = readWithZXing(flat, ZXingOptions{QStringLiteral("Code128")});
  ASSERT_TRUE(reading);
  EXPECT_EQ(reading->text, QStringLiteral("Slant 30"));

  TQBCode qr;
  setUp(qr, QStringLiteral("QRCode"), QStringLiteral("not turned"), 120, 120);
  zvox::TRotateBound q;
  q.iAngle = 45, q.iAngle90 = 0, q.iWidth = 120, q.iHeight = 120;
  qr.SetQBRotateBound(q);
  const QImage square = drawn(qr, 50);
  // The top-left finder's corner stands where an unturned symbol has it: one module in.
  const int m = int(qr.QRLineWidth() * kRate);
  EXPECT_TRUE(isDark(square.pixel(50 + m + 2, 50 + m + 2)));
  EXPECT_TRUE(readWithZXing(square));
}

// An emptied value draws no symbol (not the data before it); a linear code without rotation
// bounds has no length to draw in, while the two-dimensional codes use the control's own size.
TEST_F(QBCodeTest, EmptiedValueAndMissingRotationBounds) {
  TQBCode linear;
  setUp(linear, QStringLiteral("128B"), QStringLiteral("12345"), 200, 60);
  ASSERT_TRUE(readWithZXing(drawn(linear)));
  linear.SetValue(QString());
  EXPECT_EQ(linear.BarCode().strDefValue, QString());
  const QImage emptied = drawn(linear);
  EXPECT_FALSE(readWithZXing(emptied));
  EXPECT_GT(count(emptied, isRed), 0);

  const struct {
    const char* type;
    bool reads;
  } cases[] = {{"128B", false}, {"QRCode", true}, {"PDF417", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    TQBCode code;
    code.SetBounds(0, 0, 200, 120);
    code.SetCodeType(QString::fromLatin1(c.type));
    code.SetValue(QStringLiteral("12345"));
    const QImage image = drawn(code);
    EXPECT_EQ(bool(readWithZXing(image)), c.reads);
    // (The linear code still writes its human-readable text; there are no bars to read.)
  }
}
