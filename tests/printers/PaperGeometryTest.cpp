// The printable area in screen pixels that the task's printer and paper give, through the
// embedded spooler's printers (no margins, so the area is the paper the task ends up with).
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "platform/ui/MessageService.h"
#include "common/Messages.h"
#include "printers/PaperGeometry.h"
#include "support/Printers.h"
#include "support/SettingsEnv.h"

using namespace zvox;

namespace {

class PaperGeometry : public SettingsEnv {
 protected:
  void SetUp() override {
    SettingsEnv::SetUp();
    quiet_ = std::make_unique<zvo::ui::ScopedRecordingMessages>();
  }
  void TearDown() override {
    zvo::test::removeEmbeddedPrinters();
    quiet_.reset();
    SettingsEnv::TearDown();
  }
  std::unique_ptr<zvo::ui::ScopedRecordingMessages> quiet_;
};

TEST_F(PaperGeometry, PrintableAreaOfTheTasksPrinterAndPaper) {
  ASSERT_EQ(ScreenPixelsPerInch(), 96);
  const struct {
    int row;
    const char* printers;  // the embedded spooler's printers file
    int orient;            // the task's orientation: 1 portrait, 2 landscape
    int widthMM10, heightMM10;
    QSize want;
  } rows[] = {
      // 210 x 297 mm at 96 pixels per inch.
      {1, "[Spooler]\nDefault=A4\n[Printer:A4]\nKind=pdf\n", 1, 0, 0, QSize(794, 1123)},
      // The printer's own paper when the task sets none: 148 x 210 mm.
      {2, "[Spooler]\nDefault=A5\n[Printer:A5]\nKind=pdf\nPaper=11\n", 1, 0, 0, QSize(559, 794)},
      // The task's own size; the width is reported in whole millimetres (185 mm).
      {3, "[Spooler]\nDefault=C\n[Printer:C]\nKind=pdf\n", 1, 1850, 2646, QSize(699, 1000)},
      // The task's orientation turns the printer's paper.
      {4, "[Spooler]\nDefault=L\n[Printer:L]\nKind=pdf\n", 2, 0, 0, QSize(1123, 794)},
      // No printer: nothing to lay out at, and never a negative size.
      {5, "[Spooler]\n", 1, 1850, 2646, QSize(0, 0)},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    zvo::test::writeEmbeddedPrinters(QByteArray(r.printers));
    TZvoRec rec(nullptr);
    rec.SData.intCustmOrient = r.orient;
    rec.SData.intCustmWidthMM10 = r.widthMM10;
    rec.SData.intCustmHeightMM10 = r.heightMM10;
    EXPECT_EQ(GetPrinterDataScrPixs(rec), r.want);
  }
}

TEST_F(PaperGeometry, ScreenPixelsOfLengths) {
  const struct {
    int row, mm10, want;
  } rows[] = {
      {1, 254, 96},   // one inch
      {2, 0, 0},
      {3, -10, 0},    // a length that is not there
      {4, 2100, 794},  // 793.7
      {5, 4, 2},      // 1.51: the nearest
  };
  for (const auto& r : rows) EXPECT_EQ(ScreenPixsOfMM10(r.mm10), r.want) << "row " << r.row;
}

}  // namespace
