// Our barcode encoders against the peers (libqrencode, zint): the same inputs, encoding only
// (data to module matrix or string), run alternately A B A B in one process. Each round times a
// batch of ours and then a batch of the peer's; the figure is the median of the per-round
// ratios (ours per second / peer's per second).
#include <benchmark/benchmark.h>
#include <qrencode.h>
#include <zint.h>

#include <QByteArray>
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "codes/LinearCodes.h"
#include "codes/PDF417.h"
#include "codes/QRCode.h"

namespace {

using Clock = std::chrono::steady_clock;
using zvo::codes::TBarCode;

// Runs f n times and gives the total wall time, not the time per call. Each call goes through
// std::function, a cost that ours and the peer's carry alike.
double seconds(const std::function<void()>& f, int n) {
  const auto t0 = Clock::now();
  for (int i = 0; i < n; ++i) f();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Takes its own copy because sorting reorders it. An even count averages the two middle values, so
// {1, 2, 4, 8} gives 3. The vector must not be empty; main guarantees this with at least three
// rounds.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// One line of the report: two callables that each do one complete encoding, so that the same batch
// size can be applied to both. The target is the lowest accepted ratio of our rate to the peer's.
struct Comparison {
  std::string name;
  std::string peer;
  double target;  // 0: reported only
  std::function<void()> ours, theirs;
};

// A peer encoder of zint: the symbol is made once and cleared before each encoding.
struct Zint {
  zint_symbol* symbol;
  int type;
  int option1, option2, inputMode;
  std::string data;
  Zint(int t, std::string d, int o1 = -1, int o2 = 0, int mode = DATA_MODE)
      : symbol(ZBarcode_Create()), type(t), option1(o1), option2(o2), inputMode(mode), data(std::move(d)) {}
  // Clearing first drops the previous result, since the same symbol is used again; the settings
  // are then assigned anew, so each call starts from the same inputs. DoNotOptimize keeps the
  // encoding from being dropped as unused. The return code lets linear() check the input once
  // before any timing.
  int encode() const {
    ZBarcode_Clear(symbol);
    symbol->symbology = type;
    symbol->option_1 = option1;
    symbol->option_2 = option2;
    symbol->input_mode = inputMode;
    const int rc = ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
    benchmark::DoNotOptimize(rc);
    benchmark::DoNotOptimize(symbol->encoded_data);
    return rc;
  }
};

// Sets up one linear code for both sides. Our data and zint's are passed separately because the
// two libraries may want the same content written differently, as with the brackets of GS1 data.
Comparison linear(const char* type, const QString& data, bool checkSum, const char* peerName, int zintType, std::string zintData,
                  int option2 = 0, int mode = DATA_MODE) {
  TBarCode r;
  zvo::codes::SetBarCodeTypeByName(QLatin1String(type), r, false);
  r.strDefValue = r.strLastValue = data;
  r.blCheckSum = checkSum;
  auto peer = std::make_shared<Zint>(zintType, std::move(zintData), -1, option2, mode);
  // Both sides must really encode: a refused input would time an error path.
  TBarCode probe = r;
  // A refusal is reported on stderr and the run goes on, so a figure for that code should be
  // disregarded.
  if (zvo::codes::GetBarCodeModules(probe).isEmpty()) std::fprintf(stderr, "ours refuses %s\n", type);
  // Codes below ZINT_ERROR are zint's warnings, with which a symbol is still made, so they count
  // as encoded.
  if (peer->encode() >= ZINT_ERROR) std::fprintf(stderr, "zint refuses %s: %s\n", type, peer->symbol->errtxt);
  return {std::string(r.strType.toStdString()) + " (" + std::to_string(data.size()) + " chars)", peerName, 1.0,
          [r] {
            // A fresh copy for each call keeps one encoding from seeing what an earlier one left
            // in the object. The copying is part of our measured time.
            TBarCode work = r;
            const QString modules = zvo::codes::GetBarCodeModules(work);
            benchmark::DoNotOptimize(modules.constData());
          },
          [peer] { peer->encode(); }};
}

// Ours chooses its version as the item control does: the first offered one the data fits.
QByteArray qrOurs(const QByteArray& bytes) {
  // The versions are tried in the order of kQRVersions and the loop stops after the first that
  // fits, so the search is timed too. If none fits, nothing is encoded.
  for (int v : zvo::codes::kQRVersions)
    if (zvo::codes::QRFits(bytes, v, u'B', u'M')) {
      const zvo::codes::QRMatrix m = zvo::codes::EncodeQRMatrix(bytes, v, u'B', u'M');
      benchmark::DoNotOptimize(m.dark.data());
      break;
    }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // The first argument is the number of rounds, 15 by default and at least 3. Text that is not a
  // number becomes 0 through atoi and so also gives 3.
  const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 15;
  const QByteArray qr20 = "Zelvo QR bench 12345";  // 20 bytes
  const QByteArray text40 = "Zelvo prints barcodes: 40 characters ok!";
  std::vector<Comparison> all;
  // The 0 passed as version lets libqrencode choose the smallest that fits. It allocates a new
  // symbol for each call, so freeing it belongs to the timed work.
  all.push_back({"QR Code, 20 chars, M, byte mode, version chosen", "libqrencode", 2.0, [qr20] { qrOurs(qr20); },
                 [qr20] {
                   QRcode* c = QRcode_encodeData(int(qr20.size()), reinterpret_cast<const unsigned char*>(qr20.constData()), 0,
                                                 QR_ECLEVEL_M);
                   benchmark::DoNotOptimize(c);
                   QRcode_free(c);
                 }});
  {
    auto peer = std::make_shared<Zint>(BARCODE_QRCODE, text40.toStdString(), 2 /* M */);
    all.push_back({"QR Code, 40 chars, M", "zint", 0, [text40] { qrOurs(text40); }, [peer] { peer->encode(); }});
  }
  {
    auto peer = std::make_shared<Zint>(BARCODE_PDF417, text40.toStdString());
    all.push_back({"PDF417, 40 chars, automatic level and columns", "zint", 0,
                   [text40] {
                     // The columns the drawer would choose for a 3:1 box, then the symbol.
                     const int level = zvo::codes::PDF417AutoLevel(text40, true);
                     const zvo::codes::PDF417Symbol s = zvo::codes::PDF417TextCompaction(text40, level, 4);
                     const auto rows = zvo::codes::PDF417RowWidths(s, false);
                     benchmark::DoNotOptimize(rows.data());
                   },
                   [peer] { peer->encode(); }});
  }
  all.push_back(linear("128a", "ZELVO-12345A", false, "zint", BARCODE_CODE128, "ZELVO-12345A"));
  all.push_back(linear("128b", "Zelvo-12345a", false, "zint", BARCODE_CODE128, "Zelvo-12345a"));
  all.push_back(linear("128c", "123456789012", false, "zint", BARCODE_CODE128, "123456789012"));
  all.push_back(linear("128auto", "AB1234C5zx90", false, "zint", BARCODE_CODE128, "AB1234C5zx90"));
  // With BARCODE_EANX zint picks the symbol by the number of digits: 7 give EAN-8, 12 give EAN-13,
  // and the 2 and 5 digits further down give the add-ons.
  all.push_back(linear("ean8", "1234567", true, "zint", BARCODE_EANX, "1234567"));
  all.push_back(linear("ean13", "590123412345", true, "zint", BARCODE_EANX, "590123412345"));
  // In GS1 mode zint needs the application identifier in square brackets, which are not encoded
  // themselves; ours takes the bare digits.
  all.push_back(linear("ean128a", "10ABC123", false, "zint", BARCODE_GS1_128, "[10]ABC123", 0, GS1_MODE));
  all.push_back(linear("ean128b", "10abc123", false, "zint", BARCODE_GS1_128, "[10]abc123", 0, GS1_MODE));
  all.push_back(linear("ean128c", "0112345678901231", false, "zint", BARCODE_GS1_128, "[01]12345678901231", 0, GS1_MODE));
  all.push_back(linear("code39", "ZELVO-12345", false, "zint", BARCODE_CODE39, "ZELVO-12345"));
  all.push_back(linear("39extended", "Zelvo-12345", false, "zint", BARCODE_EXCODE39, "Zelvo-12345"));
  all.push_back(linear("2_5interleaved", "123456789012", false, "zint", BARCODE_C25INTER, "123456789012"));
  all.push_back(linear("2_5industrial", "123456789012", false, "zint", BARCODE_C25IND, "123456789012"));
  all.push_back(linear("2_5matrix", "123456789012", false, "zint", BARCODE_C25STANDARD, "123456789012"));
  all.push_back(linear("upc_a", "03600029145", true, "zint", BARCODE_UPCA, "03600029145"));
  all.push_back(linear("upc_e0", "012345", true, "zint", BARCODE_UPCE, "012345"));
  // Zint reads the number system from a leading digit, hence the extra 1; on our side the type
  // name selects it.
  all.push_back(linear("upc_e1", "012345", true, "zint", BARCODE_UPCE, "1012345"));
  all.push_back(linear("upcsupp2", "34", false, "zint", BARCODE_EANX, "34"));
  all.push_back(linear("upcsupp5", "52495", false, "zint", BARCODE_EANX, "52495"));
  all.push_back(linear("code93", "ZELVO-12345", false, "zint", BARCODE_CODE93, "ZELVO-12345"));
  all.push_back(linear("93extended", "Zelvo-12345", false, "zint", BARCODE_CODE93, "Zelvo-12345"));
  // The last argument lands in option_2, which for MSI Plessey asks zint for a modulo 10 check
  // digit.
  all.push_back(linear("msi", "123456789012", false, "zint", BARCODE_MSI_PLESSEY, "123456789012", 1));
  all.push_back(linear("postnet", "555551237", false, "zint", BARCODE_POSTNET, "55555123"));
  // Zint expects the start and stop letters of Codabar within the data.
  all.push_back(linear("codabar", "123456789012", false, "zint", BARCODE_CODABAR, "A123456789012B"));

  std::printf("%-52s %-12s %14s %14s %9s %s\n", "encoding", "peer", "ours/s", "peer/s", "ratio", "target");
  bool allMet = true;
  // The batch size doubles from 16 until ours needs 20 ms, with a cap of 2^26, and the peer then
  // runs the same number. At 5 microseconds per encoding, 2048 take 10.24 ms and 4096 take 20.48
  // ms, so n becomes 4096.
  for (const Comparison& c : all) {
    // A batch of ours takes about 20 ms.
    int n = 16;
    while (seconds(c.ours, n) < 0.02 && n < (1 << 26)) n *= 2;
    std::vector<double> ratios, oursRates, peerRates;
    for (int r = 0; r < rounds; ++r) {
      const double a = seconds(c.ours, n);
      const double b = seconds(c.theirs, n);
      oursRates.push_back(n / a);
      peerRates.push_back(n / b);
      // Both batches have the same n, so the ratio of rates is the inverse ratio of times: 20 ms
      // for ours and 50 ms for the peer give 2.5.
      ratios.push_back(b / a);
    }
    // The median of the per-round ratios can differ from the quotient of the two printed median
    // rates. Pairing neighbouring batches lets a slow spell of the machine weigh on both sides.
    const double ratio = median(ratios);
    const bool met = c.target == 0 || ratio >= c.target;
    allMet = allMet && met;
    std::printf("%-52s %-12s %14.0f %14.0f %8.2fx %s\n", c.name.c_str(), c.peer.c_str(), median(oursRates),
                median(peerRates), ratio,
                c.target == 0 ? "reported" : (std::string(">= ") + std::to_string(c.target).substr(0, 3) + (met ? " met" : " NOT met")).c_str());
  }
  // The exit code is 1 as soon as one comparison misses its target; those with target 0 count as
  // met.
  return allMet ? 0 : 1;
}
