// Wave files as written for speech and read to play: a real tool reads what we write, and what
// we accept or refuse to play.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>

#include "support/Tools.h"
#include "platform/speech/SpeechError.h"
#include "platform/speech/WaveFile.h"

using namespace zvo::speech;

namespace {

// A sine wave with a peak of 12000, well inside the 16-bit range. It has both signs and changing
// values, so swapped bytes or lost signs would show.
std::vector<int16_t> tone(int count) {
  std::vector<int16_t> s;
  for (int i = 0; i < count; ++i) s.push_back(int16_t(std::lround(12000 * std::sin(i * 0.05))));
  return s;
}

// Asks soxi for one property of the file and returns its answer without the line end. A failed run
// is recorded but does not stop the caller.
QString soxi(const QString& option, const QString& file) {
  const zvo::test::ToolResult r = zvo::test::runTool(QStringLiteral("soxi"), {option, file});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  return QString::fromUtf8(r.out).trimmed();
}

// Overwrites two bytes in place, low byte first as wave headers store numbers: 24 becomes 0x18
// 0x00. Both positions must already exist in the array.
void put16(QByteArray& b, int at, uint16_t v) {
  b[at] = char(v & 0xFF);
  b[at + 1] = char(v >> 8);
}

}  // namespace

// Tests the writer without this program's own reader, so the two cannot agree on a shared mistake.
TEST(WaveFileTest, WrittenFileIsReadBySoxWithItsFormatAndLength) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("tone.wav"));
  writeWaveFile(file, tone(22050), 22050);
  EXPECT_EQ(soxi(QStringLiteral("-t"), file), QStringLiteral("wav"));
  EXPECT_EQ(soxi(QStringLiteral("-r"), file), QStringLiteral("22050"));
  EXPECT_EQ(soxi(QStringLiteral("-c"), file), QStringLiteral("1"));
  EXPECT_EQ(soxi(QStringLiteral("-b"), file), QStringLiteral("16"));
  EXPECT_EQ(soxi(QStringLiteral("-e"), file), QStringLiteral("Signed Integer PCM"));
  // Counts samples, here one second at 22050.
  EXPECT_EQ(soxi(QStringLiteral("-s"), file), QStringLiteral("22050"));
  // No temporary file is left beside it.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("tone.wav")});
}

// A round trip in memory, without a file. The bytes are joined by hand, low byte first, so the
// order inside wave.samples is fixed too, not just the values.
TEST(WaveFileTest, SamplesComeBackAsWritten) {
  const auto samples = tone(1000);
  const WaveData wave = decodeWave(encodeWave(samples, 16000));
  EXPECT_EQ(wave.format.sampleRate, 16000);
  EXPECT_EQ(wave.format.channels, 1);
  EXPECT_EQ(wave.format.bitsPerSample, 16);
  ASSERT_EQ(wave.samples.size(), 2000);
  for (int i = 0; i < 1000; ++i)
    ASSERT_EQ(int16_t(uint8_t(wave.samples[2 * i]) | (uint8_t(wave.samples[2 * i + 1]) << 8)), samples[size_t(i)]) << i;
}

TEST(WaveFileTest, ReplacesAnExistingFileAndFailsWithoutTouchingOthers) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("out.wav"));
  {
    // The inner block closes the file before writeWaveFile replaces it.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old content that is longer than a header and some samples ......................");
  }
  writeWaveFile(file, tone(10), 8000);
  // Ten samples of two bytes. The bytes are read directly and handed to decodeWave, so the old
  // text must be gone from the start of the file.
  EXPECT_EQ(decodeWave([&] { QFile f(file); f.open(QIODevice::ReadOnly); return f.readAll(); }()).samples.size(), 20);

  // A missing folder: an error naming the path, no file anywhere.
  const QString missing = dir.filePath(QStringLiteral("no/such/out.wav"));
  // The error must have its own code and contain the full path, so a user can see which folder is
  // wrong.
  try {
    writeWaveFile(missing, tone(10), 8000);
    FAIL() << "written into a missing folder";
  } catch (const SpeechError& e) {
    EXPECT_EQ(e.code(), SpeechErrorCode::PathNotFound);
    EXPECT_TRUE(e.message().contains(missing)) << e.message().toStdString();
  }
  EXPECT_FALSE(QFile::exists(missing));
}

// Covers what the writer does not make: 8-bit samples, two channels and other rates. The reader
// must keep the format of the file and convert nothing.
TEST(WaveFileTest, SoxMadeFilesAreReadInTheirFormat) {
  QTemporaryDir dir;
  struct Row {
    int row;
    QStringList soxArgs;  // output options for sox
    int rate, channels, bits;
  };
  const Row rows[] = {
      {1, {"-r", "8000", "-c", "1", "-b", "8", "-e", "unsigned-integer"}, 8000, 1, 8},
      {2, {"-r", "44100", "-c", "2", "-b", "16"}, 44100, 2, 16},
      {3, {"-r", "48000", "-c", "2", "-b", "16", "-t", "wavpcm"}, 48000, 2, 16},
  };
  for (const Row& r : rows) {
    const QString file = dir.filePath(QStringLiteral("sox%1.wav").arg(r.row));
    // "-n" means no input file; the sound comes from the synth effect, whose arguments have to
    // follow the output file.
    QStringList args{QStringLiteral("-n")};
    args += r.soxArgs;
    args << file << QStringLiteral("synth") << QStringLiteral("0.1") << QStringLiteral("sine") << QStringLiteral("440");
    // QProcess::execute gives a negative number when sox cannot be started or crashes, so a
    // missing tool fails here and not in the reading below.
    ASSERT_EQ(QProcess::execute(QStringLiteral("sox"), args), 0) << r.row;
    ASSERT_TRUE(isWaveFile(file)) << r.row;
    const WaveData wave = readWaveFile(file);
    EXPECT_EQ(wave.format.sampleRate, r.rate) << r.row;
    EXPECT_EQ(wave.format.channels, r.channels) << r.row;
    EXPECT_EQ(wave.format.bitsPerSample, r.bits) << r.row;
    // A tenth of a second in bytes: 44100 / 10 frames * 2 channels * 16 bits / 8 is 17640, and the
    // 8-bit row gives 800.
    EXPECT_EQ(wave.samples.size(), qsizetype(r.rate / 10) * r.channels * r.bits / 8) << r.row;
  }
}

TEST(WaveFileTest, WhatIsNoPcmWaveIsRefused) {
  // The changed rows start from a file that is valid and alter one thing each, so a refusal can be
  // traced to that field.
  const QByteArray good = encodeWave(tone(100), 8000);
  struct Row {
    int row;
    QByteArray bytes;
  };
  QByteArray floatTag = good;
  put16(floatTag, 20, 3);  // IEEE float
  QByteArray threeChannels = good;
  // The channel count is at byte 22; one and two are accepted, three is not.
  put16(threeChannels, 22, 3);
  QByteArray bits24 = good;
  // The bits per sample are at byte 34; 8 and 16 are accepted, 24 is not.
  put16(bits24, 34, 24);
  // The first 36 bytes hold the RIFF header and the format chunk, so the cut falls just before the
  // data chunk.
  QByteArray noData = good.left(36);
  QByteArray riffNotWave = good;
  // Bytes 8 to 11 name the kind of RIFF file. The new name also has four characters, so nothing
  // behind it moves.
  riffNotWave.replace(8, 4, "AVI ");
  QByteArray zeroRate = good;
  // The sample rate is four bytes wide and starts at 24.
  zeroRate.replace(24, 4, QByteArray(4, '\0'));
  const Row rows[] = {
      {1, QByteArray()},
      {2, QByteArray("RIFF")},
      {3, riffNotWave},
      {4, floatTag},
      {5, threeChannels},
      {6, bits24},
      {7, noData},
      {8, zeroRate},
      {9, QByteArray("not a wave at all, but a text that is long enough for a header")},
  };
  for (const Row& r : rows) {
    try {
      decodeWave(r.bytes);
      ADD_FAILURE() << "row " << r.row << " accepted";
    } catch (const SpeechError& e) {
      EXPECT_EQ(e.code(), SpeechErrorCode::InvalidData) << r.row;
    }
  }
  QTemporaryDir dir;
  // isWaveFile answers false for a missing file or a folder, where readWaveFile throws.
  EXPECT_FALSE(isWaveFile(dir.filePath(QStringLiteral("missing.wav"))));
  EXPECT_FALSE(isWaveFile(dir.path()));
  try {
    readWaveFile(dir.filePath(QStringLiteral("missing.wav")));
    ADD_FAILURE() << "a missing file read";
  } catch (const SpeechError& e) {
    EXPECT_EQ(e.code(), SpeechErrorCode::FileNotFound);
  }
}

// Shows that a data chunk shorter than its header says is accepted, unlike a missing one. The odd
// last byte is dropped, so a 16-bit sample is never half filled.
TEST(WaveFileTest, ACutShortDataChunkGivesWhatIsThere) {
  QByteArray bytes = encodeWave(tone(100), 8000);
  bytes.chop(51);  // the header still claims 200 bytes; 149 remain, 74 whole samples
  const WaveData wave = decodeWave(bytes);
  EXPECT_EQ(wave.samples.size(), 148);
}
