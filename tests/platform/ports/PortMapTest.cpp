/*
 * Checks how PortMap turns a port name into a device path. The lookup tests pass it a Ports.ini in
 * a temporary folder, written through writeFile, and compare the paths it returns. Names without a
 * device end in a PortError, which codeOf turns into a number that a table row can hold. The last
 * test covers the file used when no name is given.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/ports/PortError.h"
#include "platform/ports/PortMap.h"

using namespace zvo::ports;

namespace {

void writeFile(const QString& name, const QByteArray& bytes) {
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The file is closed when f goes out of scope, so the bytes can be read as soon as this helper
  // returns.
  f.write(bytes);
}

int codeOf(const PortMap& map, const QString& name) {
  try {
    map.devicePath(name);
  } catch (const PortError& e) {
    return e.code();
  }
  // Zero means nothing was thrown, so an accepted name fails any row that expects an error code.
  return 0;
}

}  // namespace

TEST(PortMapTest, DefaultsCountFromZeroAndTheFileOverridesSinglePorts) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("Ports.ini"));
  PortMap map(file);
  struct Row {
    int row;
    QString name;
    QString device;
  };
  // The device number is the port number less one: com12 gives ttyS11. Leading zeros do not count,
  // so COM007 gives ttyS6.
  const Row defaults[] = {
      {1, "COM1", "/dev/ttyS0"}, {2, "com12", "/dev/ttyS11"}, {3, "LPT1", "/dev/lp0"},
      {4, "LPT10", "/dev/lp9"},  {5, "COM007", "/dev/ttyS6"}, {6, "COM3", "/dev/ttyS2"},
  };
  for (const Row& r : defaults) EXPECT_EQ(map.devicePath(r.name), r.device) << r.row;

  // The map was built, and already asked, before this file existed. It must still give the new
  // entries, so its answers cannot be fixed at construction.
  writeFile(file, "[ports]\ncom3 = /dev/ttyUSB0\nLPT1=/dev/usb/lp0\nCOM12=\n");
  const Row mapped[] = {
      {1, "COM3", "/dev/ttyUSB0"}, {2, "com3", "/dev/ttyUSB0"}, {3, "LPT1", "/dev/usb/lp0"},
      {4, "COM12", "/dev/ttyS11"},  // an empty value keeps the default
      {5, "COM1", "/dev/ttyS0"},
  };
  for (const Row& r : mapped) EXPECT_EQ(map.devicePath(r.name), r.device) << r.row;
}

TEST(PortMapTest, NamesWithoutDeviceAreRefused) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("Ports.ini"));
  writeFile(file, "[Ports]\nCOM4=ttyUSB0\n");
  PortMap map(file);
  struct Row {
    int row;
    QString name;
    int code;
  };
  // COM0 and LPT0 are well-formed names, but counting down by one leaves them no device. Twenty
  // nines exceed a 64-bit integer and must be refused, not wrapped to some other port.
  const Row rows[] = {
      {1, "USB1", PortErrorCode::InvalidName},
      {2, "PRN", PortErrorCode::InvalidName},
      {3, "COM0", PortErrorCode::FileNotFound},
      {4, "LPT0", PortErrorCode::FileNotFound},
      {5, "COM4", PortErrorCode::FileNotFound},  // a relative path is no device
      {6, "COM99999999999999999999", PortErrorCode::FileNotFound},
  };
  for (const Row& r : rows) EXPECT_EQ(codeOf(map, r.name), r.code) << r.row;
}

TEST(PortMapTest, TheMapFileLivesInTheProgramSettingsFolder) {
  // The test main points ProgramFilesDir at a folder of its own.
  const QString base = qEnvironmentVariable("ZELVO_PROGRAM_FILES");
  ASSERT_FALSE(base.isEmpty());
  EXPECT_EQ(portMapFile(), base + QStringLiteral("/Quillmarsh/Zelvo/Ports.ini"));
  EXPECT_EQ(PortMap().fileName(), portMapFile());
}
