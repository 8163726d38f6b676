/*
 * Runs parsePortName over a table of names, where an accepted one must give its kind and its text
 * in upper case and a refused one must give no value.
 */
#include <gtest/gtest.h>

#include "platform/ports/PortName.h"

using namespace zvo::ports;

TEST(PortNameTest, OnlyComAndLptWithAsciiDigitsArePorts) {
  struct Row {
    int row;
    QString name;
    bool valid;
    PortKind kind;
    QString text;
  };
  // COM0 passes because only the form of the name is judged here, not whether a device exists.
  // Unicode counts the characters in rows 14 and 15 as digits too, so a general digit test would
  // let them through. Blanks and a trailing colon are not trimmed away.
  const Row rows[] = {
      {1, "COM1", true, PortKind::Serial, "COM1"},
      {2, "com1", true, PortKind::Serial, "COM1"},
      {3, "Lpt2", true, PortKind::Parallel, "LPT2"},
      {4, "COM10", true, PortKind::Serial, "COM10"},
      {5, "COM256", true, PortKind::Serial, "COM256"},
      {6, "COM0", true, PortKind::Serial, "COM0"},
      {7, "USB1", false, {}, {}},
      {8, "PRN", false, {}, {}},
      {9, "COM", false, {}, {}},
      {10, "COM1:", false, {}, {}},
      {11, " COM1", false, {}, {}},
      {12, "COM1 ", false, {}, {}},
      {13, "LPT-1", false, {}, {}},
      {14, QString::fromUtf8("COM\xEF\xBC\x91"), false, {}, {}},  // a full-width digit one
      {15, QString::fromUtf8("COM\xD9\xA1"), false, {}, {}},      // an Arabic-Indic digit one
      {16, "", false, {}, {}},
      {17, "COMX", false, {}, {}},
      {18, "/dev/ttyS0", false, {}, {}},
  };
  for (const Row& r : rows) {
    const auto port = parsePortName(r.name);
    ASSERT_EQ(port.has_value(), r.valid) << r.row;
    // Refused names have no port to look into; the empty kind and text in their rows are never
    // compared.
    if (!port) continue;
    EXPECT_EQ(port->kind, r.kind) << r.row;
    EXPECT_EQ(port->text, r.text) << r.row;
  }
}
