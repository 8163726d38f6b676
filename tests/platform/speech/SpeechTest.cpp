// The speaking rules every engine shares: ranges, voice indexes, a new call stopping the
// running speech, waiting, playing files, no sound device. The engine here is a small fake that
// makes numbered samples, and the sound device one that records what it gets.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <thread>

#include "platform/speech/Speech.h"

using namespace zvo::speech;
using namespace std::chrono_literals;

namespace {

// What one output received. The test and the output share it through a shared_ptr, so it can still
// be read after the engine has destroyed the output. The mutex guards the writes made while speech
// is running.
struct Played {
  std::mutex mutex;
  QByteArray bytes;
  WaveFormat format;
  bool drained = false;
  bool dropped = false;
};

// Records the bytes and how the playing ended: drain after all was played, drop when it was cut
// off. The tests use the two flags to tell a finished speech from a stopped one.
class RecordingOutput : public AudioOutput {
 public:
  RecordingOutput(std::shared_ptr<Played> played, std::chrono::milliseconds perWrite)
      : played_(std::move(played)), perWrite_(perWrite) {}
  void write(const char* frames, qsizetype bytes) override {
    // Sleeps before taking the lock, so the mutex is not held for the length of a chunk.
    std::this_thread::sleep_for(perWrite_);  // a device plays in real time
    std::lock_guard lock(played_->mutex);
    played_->bytes.append(frames, bytes);
  }
  void drain() override { std::lock_guard lock(played_->mutex); played_->drained = true; }
  void drop() override { std::lock_guard lock(played_->mutex); played_->dropped = true; }

 private:
  std::shared_ptr<Played> played_;
  std::chrono::milliseconds perWrite_;
};

// Each character of the text gives one chunk of 100 samples holding its code.
class FakeSpeech : public Speech {
 public:
  // The running speech calls the overrides and uses the members of this class, so it must end
  // before they are destroyed. In the destructor of Speech it would be too late, as this part of
  // the object is gone by then.
  ~FakeSpeech() override { cancel(); }
  // Set these before a call: hasDevice decides whether openOutput succeeds, and perWrite makes
  // speech last, at one wait per character.
  bool hasDevice = true;
  std::chrono::milliseconds perWrite{0};
  std::vector<std::shared_ptr<Played>> outputs;
  std::vector<SpeechSettings> settingsSeen;
  std::vector<QString> voicesSeen;

 protected:
  std::vector<Voice> engineVoices() override {
    return {{"First", "xx", "a/xx", "First - xx"}, {"Second", "yy", "a/yy", "Second - yy"}};
  }
  int engineSampleRate() override { return 8000; }
  void synthesize(const QString& text, const Voice& voice, const SpeechSettings& settings,
                  const SampleSink& sink) override {
    // Recorded before any sample is made, so an entry shows that a call got past the range checks
    // and reached the engine.
    settingsSeen.push_back(settings);
    voicesSeen.push_back(voice.language);
    for (QChar c : text) {
      // A chunk is 100 samples of two bytes, 200 bytes in all; the byte counts in the tests rest
      // on this.
      std::vector<int16_t> chunk(100, int16_t(c.unicode()));
      // A false answer from the sink means stop, and the rest of the text is not made.
      if (!sink(chunk.data(), int(chunk.size()))) return;
    }
  }
  std::unique_ptr<AudioOutput> openOutput(const WaveFormat& format) override {
    // A null pointer stands for a missing sound device, which speak and playWave turn into false.
    if (!hasDevice) return nullptr;
    // A new record for each opening, so outputs lists the devices in the order they were opened
    // and its size counts them.
    auto played = std::make_shared<Played>();
    played->format = format;
    outputs.push_back(played);
    return std::make_unique<RecordingOutput>(played, perWrite);
  }
};

}  // namespace

TEST(SpeechTest, SpeaksToTheDeviceAndFinishes) {
  FakeSpeech speech;
  // Voice 1 is the second in the list, "yy"; the settings are rate 3 and volume 40.
  ASSERT_TRUE(speech.speak(QStringLiteral("abc"), 1, {3, 40}));
  ASSERT_TRUE(speech.waitUntilDone(5000));
  EXPECT_FALSE(speech.isSpeaking());
  ASSERT_EQ(speech.outputs.size(), 1u);
  // Read without the mutex, which relies on the wait above having seen the speech end.
  const auto& played = *speech.outputs[0];
  EXPECT_EQ(played.format.sampleRate, 8000);
  EXPECT_EQ(played.format.channels, 1);
  EXPECT_EQ(played.format.bitsPerSample, 16);
  // Three characters give three chunks of 200 bytes.
  EXPECT_EQ(played.bytes.size(), 600);
  EXPECT_EQ(played.bytes[0], 'a');
  // Samples are stored low byte first, so 'c' (0x0063) ends with 'c' at 598 and zero at 599.
  EXPECT_EQ(played.bytes[599], '\0');
  EXPECT_EQ(played.bytes[598], 'c');
  EXPECT_TRUE(played.drained);
  EXPECT_FALSE(played.dropped);
  EXPECT_EQ(speech.voicesSeen.back(), QStringLiteral("yy"));
  EXPECT_EQ(speech.settingsSeen.back().rate, 3);
  EXPECT_EQ(speech.settingsSeen.back().volume, 40);
}

TEST(SpeechTest, WithoutSoundDeviceSpeakingAnswersFalse) {
  FakeSpeech speech;
  speech.hasDevice = false;
  EXPECT_FALSE(speech.speak(QStringLiteral("abc"), 0));
  EXPECT_FALSE(speech.isSpeaking());
  // With nothing running, even a wait of no time at all answers true.
  EXPECT_TRUE(speech.waitUntilDone(0));
}

// Each row interrupts a long speech in another way: a new speech, speech to a file, and a plain
// cancel. All three must cut the old one off promptly.
TEST(SpeechTest, ANewCallStopsTheSpeechStillRunning) {
  FakeSpeech speech;
  speech.perWrite = 20ms;
  const QString longText(200, QLatin1Char('x'));  // 4 s at 20 ms a chunk
  struct Row {
    int row;
    std::function<void(FakeSpeech&)> next;
  };
  QTemporaryDir dir;
  const Row rows[] = {
      {1, [](FakeSpeech& s) { ASSERT_TRUE(s.speak(QStringLiteral("y"), 0)); }},
      {2, [&dir](FakeSpeech& s) { s.speakToFile(QStringLiteral("y"), 0, dir.filePath(QStringLiteral("a.wav"))); }},
      {3, [](FakeSpeech& s) { s.cancel(); }},
  };
  for (const Row& r : rows) {
    // Makes the long speech of this row outputs[0]; without it the record of an earlier row would
    // be checked.
    speech.outputs.clear();
    ASSERT_TRUE(speech.speak(longText, 0)) << r.row;
    // Time for about five chunks, so the speech is cut in the middle and not before it has begun.
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(speech.isSpeaking()) << r.row;
    const auto start = std::chrono::steady_clock::now();
    r.next(speech);
    // Well under the 4 s the whole text needs, so a call that waited for the old speech to end
    // would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << r.row;
    const auto& first = *speech.outputs[0];
    EXPECT_TRUE(first.dropped) << r.row;
    EXPECT_FALSE(first.drained) << r.row;
    // The whole text would be 200 chunks of 200 bytes, 40000 bytes.
    EXPECT_LT(first.bytes.size(), longText.size() * 200) << r.row;
    // Lets the short speech of row 1 end before the next row clears outputs.
    ASSERT_TRUE(speech.waitUntilDone(5000)) << r.row;
  }
}

// The speech lasts at least 1 s, 50 chunks of 20 ms, so a wait of 50 ms runs out first. Running
// out does not stop the speech: all 10000 bytes still arrive. A wait of -1 has no time limit.
TEST(SpeechTest, WaitingEndsWhenTheTimeRunsOut) {
  FakeSpeech speech;
  speech.perWrite = 20ms;
  ASSERT_TRUE(speech.speak(QString(50, QLatin1Char('x')), 0));
  EXPECT_FALSE(speech.waitUntilDone(50));
  EXPECT_TRUE(speech.isSpeaking());
  EXPECT_TRUE(speech.waitUntilDone(-1));
  EXPECT_FALSE(speech.isSpeaking());
  EXPECT_EQ(speech.outputs[0]->bytes.size(), 50 * 200);
}

// Rows 1 to 4 go one step past each end of the rate, -10 to 10, and of the volume, 0 to 100. Rows
// 5 and 6 use the voices -1 and 2, where the fake engine has 0 and 1.
TEST(SpeechTest, SettingsAndVoicesOutsideTheirRangesAreRefused) {
  FakeSpeech speech;
  QTemporaryDir dir;
  struct Row {
    int row;
    int voice;
    SpeechSettings settings;
  };
  const Row rows[] = {
      {1, 0, {-11, 50}}, {2, 0, {11, 50}}, {3, 0, {0, -1}}, {4, 0, {0, 101}},
      {5, -1, {0, 50}},  {6, 2, {0, 50}},
  };
  for (const Row& r : rows) {
    // Kind 0 speaks and kind 1 writes a file; both must refuse the same values with the same code.
    for (int kind = 0; kind < 2; ++kind) {
      const QString file = dir.filePath(QStringLiteral("r%1.wav").arg(r.row));
      try {
        if (kind == 0) speech.speak(QStringLiteral("a"), r.voice, r.settings);
        else speech.speakToFile(QStringLiteral("a"), r.voice, file, r.settings);
        ADD_FAILURE() << "row " << r.row << " kind " << kind << " accepted";
      } catch (const SpeechError& e) {
        EXPECT_EQ(e.code(), SpeechErrorCode::InvalidParameter) << r.row;
      }
      // The check has to come before the file is created, or a refused call would leave one
      // behind.
      EXPECT_FALSE(QFile::exists(file)) << r.row;
    }
  }
  EXPECT_TRUE(speech.outputs.empty());
  // The edges are in range.
  EXPECT_TRUE(speech.speak(QStringLiteral("a"), 1, {-10, 0}));
  EXPECT_TRUE(speech.speak(QStringLiteral("a"), 0, {10, 100}));
}

TEST(SpeechTest, FileHoldsTheSamplesAtTheEngineRate) {
  FakeSpeech speech;
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("out.wav"));
  speech.speakToFile(QStringLiteral("hi"), 0, file);
  const WaveData wave = readWaveFile(file);
  EXPECT_EQ(wave.format.sampleRate, 8000);
  EXPECT_EQ(wave.format.channels, 1);
  EXPECT_EQ(wave.format.bitsPerSample, 16);
  // Two characters of 200 bytes; the last sample starts at 398 with its low byte.
  ASSERT_EQ(wave.samples.size(), 400);
  EXPECT_EQ(wave.samples[0], 'h');
  EXPECT_EQ(wave.samples[398], 'i');
  // The call gave no settings, so these are the defaults: rate 0 and volume 100.
  EXPECT_EQ(speech.settingsSeen.back().rate, 0);
  EXPECT_EQ(speech.settingsSeen.back().volume, 100);
  EXPECT_TRUE(speech.outputs.empty());  // no sound device is opened for a file
}

// The file has 11025 samples a second and the engine 8000, so playing at the engine's rate would
// show in the format.
TEST(SpeechTest, PlaysAWaveFileInItsOwnFormat) {
  FakeSpeech speech;
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("in.wav"));
  std::vector<int16_t> samples(12345);
  // The values run through the 16-bit range: 4681 * 7 is 32767, and the next sample wraps to
  // -32762. High bytes and negative samples are therefore compared too.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(i * 7);
  writeWaveFile(file, samples, 11025);
  ASSERT_TRUE(speech.playWave(file));
  ASSERT_TRUE(speech.waitUntilDone(5000));
  ASSERT_EQ(speech.outputs.size(), 1u);
  EXPECT_EQ(speech.outputs[0]->format.sampleRate, 11025);
  EXPECT_EQ(speech.outputs[0]->bytes, readWaveFile(file).samples);
  EXPECT_TRUE(speech.outputs[0]->drained);

  // Not a wave file: refused before any device is opened.
  const QString text = dir.filePath(QStringLiteral("text.wav"));
  QFile f(text);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("hello");
  f.close();
  EXPECT_THROW(speech.playWave(text), SpeechError);
  EXPECT_THROW(speech.playWave(dir.filePath(QStringLiteral("missing.wav"))), SpeechError);
  // Still the one output of the first playing, so neither refused file opened a device.
  EXPECT_EQ(speech.outputs.size(), 1u);
  speech.hasDevice = false;
  // A good file with no device answers false, while a bad file throws.
  EXPECT_FALSE(speech.playWave(file));
}

// Unlike speak, speakToFile and cancel, these two questions must not stop what is running. The
// speech lasts at least 400 ms, long enough to be still going when they are answered.
TEST(SpeechTest, AskingForVoicesAndTheRateLeavesTheSpeechRunning) {
  FakeSpeech speech;
  speech.perWrite = 20ms;
  ASSERT_TRUE(speech.speak(QString(20, QLatin1Char('x')), 0));
  EXPECT_EQ(speech.voices().size(), 2u);
  EXPECT_EQ(speech.sampleRate(), 8000);
  EXPECT_TRUE(speech.isSpeaking());
  ASSERT_TRUE(speech.waitUntilDone(5000));
  // The full 4000 bytes, so nothing was lost while the questions were answered.
  EXPECT_EQ(speech.outputs[0]->bytes.size(), 20 * 200);
  EXPECT_TRUE(speech.outputs[0]->drained);
}
