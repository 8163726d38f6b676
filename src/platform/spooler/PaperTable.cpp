#include "platform/spooler/PaperTable.h"

#include <cstdlib>

namespace zvo::spooler {
namespace {

// Inch sizes are converted exactly (1 in = 254 tenths of a millimetre), rounded as the system's
// paper tables round them.
constexpr PaperEntry kPapers[] = {
    {1, "Letter", "na_letter_8.5x11in", 2159, 2794},
    {3, "Tabloid", "na_ledger_11x17in", 2794, 4318},
    {5, "Legal", "na_legal_8.5x14in", 2159, 3556},
    {6, "Statement", "na_invoice_5.5x8.5in", 1397, 2159},
    {7, "Executive", "na_executive_7.25x10.5in", 1841, 2667},
    {8, "A3", "iso_a3_297x420mm", 2970, 4200},
    {9, "A4", "iso_a4_210x297mm", 2100, 2970},
    {11, "A5", "iso_a5_148x210mm", 1480, 2100},
    {12, "B4 (JIS)", "jis_b4_257x364mm", 2570, 3640},
    {13, "B5 (JIS)", "jis_b5_182x257mm", 1820, 2570},
    {14, "Folio", "na_foolscap_8.5x13in", 2159, 3302},
    {16, "10x14", "na_10x14_10x14in", 2540, 3556},
    {19, "Envelope #9", "na_number-9_3.875x8.875in", 984, 2254},
    {20, "Envelope #10", "na_number-10_4.125x9.5in", 1048, 2413},
    {21, "Envelope #11", "na_number-11_4.5x10.375in", 1143, 2635},
    {22, "Envelope #12", "na_number-12_4.75x11in", 1207, 2794},
    {23, "Envelope #14", "na_number-14_5x11.5in", 1270, 2921},
    {24, "C size sheet", "na_c_17x22in", 4318, 5588},
    {25, "D size sheet", "na_d_22x34in", 5588, 8636},
    {26, "E size sheet", "na_e_34x44in", 8636, 11176},
    {27, "Envelope DL", "iso_dl_110x220mm", 1100, 2200},
    {28, "Envelope C5", "iso_c5_162x229mm", 1620, 2290},
    {29, "Envelope C3", "iso_c3_324x458mm", 3240, 4580},
    {30, "Envelope C4", "iso_c4_229x324mm", 2290, 3240},
    {31, "Envelope C6", "iso_c6_114x162mm", 1140, 1620},
    {32, "Envelope C65", "iso_c6c5_114x229mm", 1140, 2290},
    {33, "Envelope B4", "iso_b4_250x353mm", 2500, 3530},
    {34, "Envelope B5", "iso_b5_176x250mm", 1760, 2500},
    {35, "Envelope B6", "iso_b6_125x176mm", 1250, 1760},
    {36, "Envelope Italy", "om_italian_110x230mm", 1100, 2300},
    {37, "Envelope Monarch", "na_monarch_3.875x7.5in", 984, 1905},
    {38, "6 3/4 Envelope", "na_personal_3.625x6.5in", 921, 1651},
    {39, "US Std Fanfold", "na_fanfold-us_11x14.875in", 2794, 3778},
    {40, "German Std Fanfold", "na_fanfold-eur_8.5x12in", 2159, 3048},
    {41, "German Legal Fanfold", "na_foolscap_8.5x13in", 2159, 3302},
    {42, "B4 (ISO)", "iso_b4_250x353mm", 2500, 3530},
    {43, "Japanese Postcard", "jpn_hagaki_100x148mm", 1000, 1480},
    {66, "A2", "iso_a2_420x594mm", 4200, 5940},
    {70, "A6", "iso_a6_105x148mm", 1050, 1480},
    {88, "B6 (JIS)", "jis_b6_128x182mm", 1280, 1820},
    {93, "PRC 16K", "prc_16k_146x215mm", 1460, 2150},
    {94, "PRC 32K", "prc_32k_97x151mm", 970, 1510},
};

QString millimetres(int mm10) {
  return mm10 % 10 == 0 ? QString::number(mm10 / 10) : QString::number(mm10 / 10.0, 'f', 1);
}

}  // namespace

std::span<const PaperEntry> paperTable() { return kPapers; }

const PaperEntry* paperByCode(int code) {
  for (const auto& p : kPapers)
    if (p.code == code) return &p;
  return nullptr;
}

const PaperEntry* paperByName(const QString& name) {
  const QString wanted = name.trimmed();
  for (const auto& p : kPapers)
    if (wanted.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0) return &p;
  return nullptr;
}

const PaperEntry* paperByPwgName(const QString& pwgName) {
  for (const auto& p : kPapers)
    if (pwgName == QLatin1String(p.pwgName)) return &p;
  return nullptr;
}

const PaperEntry* paperBySize(int widthMM10, int lengthMM10, int toleranceMM10) {
  auto near = [toleranceMM10](int a, int b) { return std::abs(a - b) <= toleranceMM10; };
  for (const auto& p : kPapers) {
    if (near(p.widthMM10, widthMM10) && near(p.lengthMM10, lengthMM10)) return &p;
    if (near(p.widthMM10, lengthMM10) && near(p.lengthMM10, widthMM10)) return &p;
  }
  return nullptr;
}

QString customMediaName(int widthMM10, int lengthMM10) {
  return QStringLiteral("Custom.%1x%2mm").arg(millimetres(widthMM10), millimetres(lengthMM10));
}

}  // namespace zvo::spooler
