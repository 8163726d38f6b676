// The espeak-ng engine: its voices, wave files a real tool reads, the rate and volume taking
// effect, and the ALSA output (the "null" device plays without a sound card).
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>

#include "support/Tools.h"
#include "platform/speech/EspeakSpeech.h"

using namespace zvo::speech;

namespace {

// Returns the index that speak and speakToFile take, or -1 when no description contains the word.
// The word must be in lower case, since just the description is lowered. The first hit wins, so
// the result depends on the order of the voice list.
int firstVoiceWith(Speech& speech, const QString& word) {
  const auto& voices = speech.voices();
  for (size_t i = 0; i < voices.size(); ++i)
    if (voices[i].description.toLower().contains(word)) return int(i);
  return -1;
}

// Joins two bytes into one sample, low byte first: 0x34 0x12 becomes 0x1234. The casts to uint8_t
// keep a negative char from spreading its sign into the high byte. An odd last byte is left out.
std::vector<int16_t> samplesOf(const QString& file) {
  const WaveData wave = readWaveFile(file);
  std::vector<int16_t> out;
  for (qsizetype i = 0; i + 1 < wave.samples.size(); i += 2)
    out.push_back(int16_t(uint8_t(wave.samples[i]) | (uint8_t(wave.samples[i + 1]) << 8)));
  return out;
}

// Widens to int before abs, because 32768, the size of the lowest sample, does not fit in int16_t.
// An empty list gives 0.
int peak(const std::vector<int16_t>& s) {
  int p = 0;
  for (int16_t v : s) p = std::max(p, std::abs(int(v)));
  return p;
}

// Python's own wave reader: channels, sample width, rate, frames.
QStringList pythonWave(const QString& file) {
  const zvo::test::ToolResult r = zvo::test::runTool(
      QStringLiteral("python3"),
      {QStringLiteral("-c"),
       QStringLiteral("import sys, wave\nw = wave.open(sys.argv[1])\n"
                      "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes())"),
       file});
  // ASSERT cannot be used in a function that returns a value, so a failed run is recorded here and
  // the caller checks the number of fields. Empty output splits into one empty string, not four.
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  return QString::fromUtf8(r.out).simplified().split(QLatin1Char(' '));
}

}  // namespace

// The position in the list matters as much as the presence: the first description with "chinese"
// must be Mandarin and the first with "english" must be en-gb, as the other tests pick voices the
// same way.
TEST(EspeakSpeechTest, ChineseFindsMandarinAndEnglishItsMainVoice) {
  EspeakSpeech speech;
  ASSERT_FALSE(speech.voices().empty());
  const int chinese = firstVoiceWith(speech, QStringLiteral("chinese"));
  const int english = firstVoiceWith(speech, QStringLiteral("english"));
  // Stops the test at -1, which would turn into a huge index in the size_t casts below.
  ASSERT_GE(chinese, 0);
  ASSERT_GE(english, 0);
  EXPECT_EQ(speech.voices()[size_t(chinese)].language, QStringLiteral("cmn"));
  EXPECT_EQ(speech.voices()[size_t(english)].language, QStringLiteral("en-gb"));
  for (const Voice& v : speech.voices()) {
    EXPECT_FALSE(v.description.toLower().contains(QStringLiteral("latin as"))) << v.description.toStdString();
    EXPECT_FALSE(v.identifier.isEmpty());
  }
}

// Checks the file with two independent readers, Python's wave module and soxi, so an error shared
// by this program's own writer and reader would still show.
TEST(EspeakSpeechTest, WaveFileIsReadByRealToolsAtTheEngineRate) {
  EspeakSpeech speech;
  QTemporaryDir dir;
  const int rate = speech.sampleRate();
  EXPECT_EQ(rate, 22050);
  struct Row {
    int row;
    QString text;
    QString voiceWord;
  };
  const Row rows[] = {
      {1, QStringLiteral("Hello, this is a test of the speech output."), QStringLiteral("english")},
      {2, QStringLiteral("你好，打印已经完成。"), QStringLiteral("chinese")},
  };
  for (const Row& r : rows) {
    const QString file = dir.filePath(QStringLiteral("speech%1.wav").arg(r.row));
    speech.speakToFile(r.text, firstVoiceWith(speech, r.voiceWord), file);
    const QStringList facts = pythonWave(file);
    // Must come before facts[0] to facts[3] are read.
    ASSERT_EQ(facts.size(), 4) << r.row;
    EXPECT_EQ(facts[0], QStringLiteral("1")) << r.row;
    EXPECT_EQ(facts[1], QStringLiteral("2")) << r.row;
    EXPECT_EQ(facts[2].toInt(), rate) << r.row;
    // The frame count divided by the rate is the length in seconds, so at 22050 more than 11025
    // frames are needed.
    EXPECT_GT(facts[3].toInt(), rate / 2) << r.row;  // half a second at least
    EXPECT_EQ(zvo::test::runTool(QStringLiteral("soxi"), {QStringLiteral("-r"), file}).out.trimmed().toInt(), rate)
        << r.row;
    EXPECT_GT(peak(samplesOf(file)), 1000) << r.row;  // it is sound, not silence
  }
}

// Text and voice stay the same in each recording, so the number of samples follows the rate and
// the peak follows the volume.
TEST(EspeakSpeechTest, RateAndVolumeChangeTheSpeech) {
  EspeakSpeech speech;
  QTemporaryDir dir;
  const QString text = QStringLiteral("The quick brown fox jumps over the lazy dog.");
  const int english = firstVoiceWith(speech, QStringLiteral("english"));
  // The settings are rate and volume, in that order; each recording needs its own name, or it
  // would replace an earlier one.
  auto make = [&](const SpeechSettings& s, const QString& name) {
    const QString file = dir.filePath(name);
    speech.speakToFile(text, english, file, s);
    return samplesOf(file);
  };
  const auto slow = make({-10, 100}, QStringLiteral("slow.wav"));
  const auto normal = make({0, 100}, QStringLiteral("normal.wav"));
  const auto fast = make({10, 100}, QStringLiteral("fast.wav"));
  // Slow speech must last over one and a half times as long as normal speech, and normal speech
  // over one and a half times as long as fast. The wide margins leave room for pauses that do not
  // scale exactly with the rate.
  EXPECT_GT(slow.size(), normal.size() * 3 / 2);
  EXPECT_LT(fast.size() * 3 / 2, normal.size());
  const auto quiet = make({0, 20}, QStringLiteral("quiet.wav"));
  const auto silent = make({0, 0}, QStringLiteral("silent.wav"));
  // Volume 20 must bring the peak below half of that at volume 100. Volume 0 is allowed a small
  // rest under 100 instead of exact zeros.
  EXPECT_LT(peak(quiet) * 2, peak(normal));
  EXPECT_LT(peak(silent), 100);

  EXPECT_EQ(EspeakSpeech::wordsPerMinute(0), 175);
  EXPECT_EQ(EspeakSpeech::wordsPerMinute(-10), 80);
  EXPECT_EQ(EspeakSpeech::wordsPerMinute(10), 450);
  // The ends are 80 and 450 with 175 in the middle, but the steps between are not a straight line:
  // halfway from 175 to 450 would be 312.5, and rate 5 gives 303.
  EXPECT_EQ(EspeakSpeech::wordsPerMinute(5), 303);
}

TEST(EspeakSpeechTest, SpeaksToAnAlsaDeviceAndAnswersFalseWithoutOne) {
  EspeakSpeech null(QStringLiteral("null"));
  // A true answer means that speaking has begun, not that it is over, which is why the wait
  // follows.
  ASSERT_TRUE(null.speak(QStringLiteral("Testing the sound output."), 0));
  EXPECT_TRUE(null.waitUntilDone(20000));
  EXPECT_FALSE(null.isSpeaking());

  EspeakSpeech none(QStringLiteral("zvo_no_such_device"));
  // A device that cannot be opened is reported by the return value, not by an exception, and
  // leaves nothing running.
  EXPECT_FALSE(none.speak(QStringLiteral("Nobody hears this."), 0));
  EXPECT_FALSE(none.isSpeaking());
}

// Compares lengths, since the same text takes different time in different voices. The second
// Chinese recording comes after the English one, so it also shows that the engine switches back
// and keeps nothing of the voice before.
TEST(EspeakSpeechTest, TheChosenVoiceIsTheOneThatSpeaks) {
  EspeakSpeech speech;
  QTemporaryDir dir;
  const QString text = QStringLiteral("你好");
  const int chinese = firstVoiceWith(speech, QStringLiteral("chinese"));
  const int english = firstVoiceWith(speech, QStringLiteral("english"));
  speech.speakToFile(text, chinese, dir.filePath(QStringLiteral("cmn.wav")));
  speech.speakToFile(text, english, dir.filePath(QStringLiteral("en.wav")));
  speech.speakToFile(text, chinese, dir.filePath(QStringLiteral("cmn2.wav")));
  // Taken as double, so the ratios below are not cut to whole numbers.
  const double cmn = double(samplesOf(dir.filePath(QStringLiteral("cmn.wav"))).size());
  const double cmn2 = double(samplesOf(dir.filePath(QStringLiteral("cmn2.wav"))).size());
  const double en = double(samplesOf(dir.filePath(QStringLiteral("en.wav"))).size());
  // The same voice says it alike each time; the English voice, which names characters it
  // cannot read, takes far longer.
  EXPECT_NEAR(cmn2 / cmn, 1.0, 0.05);
  // Fails if the voice index were ignored, because the ratio would then be near 1.
  EXPECT_GT(en / cmn, 1.3);
}
