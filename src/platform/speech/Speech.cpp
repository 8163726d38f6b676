/*
 * Runs one speech or playback at a time on a worker thread. speak() and playWave() stop what is
 * running with cancel(), then check their input and open the output on the calling thread, so
 * those errors surface there, and pass the work to start(). The worker polls stop_ between chunks,
 * ends the output and calls finish(), which clears running_ under mutex_ and wakes
 * waitUntilDone(). speakToFile() uses no worker: it gathers the samples and writes them itself.
 */
#include "platform/speech/Speech.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSpeech)

namespace zvo::speech {

Speech::Speech() = default;

Speech::~Speech() {
  // Derived parts are gone by now, so the thread must not be running any more; cancel() in the
  // derived destructor is the rule, this is the last guard.
  cancel();
}

// Both are read once. No running speech holds the engine when they are first read: speaking
// reads them before it starts, and playing a file does not use the engine.
const std::vector<Voice>& Speech::voices() {
  if (!voicesRead_) {
    voices_ = engineVoices();
    voicesRead_ = true;
  }
  return voices_;
}

int Speech::sampleRate() {
  if (sampleRate_ == 0) sampleRate_ = engineSampleRate();
  return sampleRate_;
}

const Voice& Speech::voiceAt(int index) {
  const auto& all = voices();
  if (index < 0 || index >= int(all.size()))
    throw SpeechError(SpeechErrorCode::InvalidParameter,
                      QStringLiteral("there is no voice %1 (%2 installed)").arg(index).arg(all.size()));
  return all[size_t(index)];
}

void Speech::checkSettings(const SpeechSettings& settings) {
  if (settings.rate < -10 || settings.rate > 10)
    throw SpeechError(SpeechErrorCode::InvalidParameter, QStringLiteral("rate %1 is outside -10..10").arg(settings.rate));
  if (settings.volume < 0 || settings.volume > 100)
    throw SpeechError(SpeechErrorCode::InvalidParameter, QStringLiteral("volume %1 is outside 0..100").arg(settings.volume));
}

bool Speech::speak(const QString& text, int voice, const SpeechSettings& settings) {
  // Comes before the checks, so a call refused for its settings or voice still ends the earlier
  // speech.
  cancel();
  checkSettings(settings);
  const Voice chosen = voiceAt(voice);
  auto output = openOutput(WaveFormat{sampleRate(), 1, 16});
  if (!output) return false;
  start(std::move(output), [this, text, chosen, settings](AudioOutput& out) {
    synthesize(text, chosen, settings, [this, &out](const int16_t* samples, int count) {
      // Asked before the write, so that nothing more is queued after a stop, and again after it,
      // because cancel() may have been called while the write blocked.
      if (stop_) return false;
      // Samples are little-endian on every machine this runs on (x86-64, arm64).
      out.write(reinterpret_cast<const char*>(samples), qsizetype(count) * 2);
      return !stop_.load();
    });
  });
  return true;
}

bool Speech::playWave(const QString& fileName) {
  cancel();
  WaveData wave = readWaveFile(fileName);
  auto output = openOutput(wave.format);
  if (!output) return false;
  start(std::move(output), [this, wave = std::move(wave)](AudioOutput& out) {
    const int frame = wave.format.channels * wave.format.bitsPerSample / 8;
    // For 44100 Hz, 16-bit stereo this is 2205 frames of 4 bytes, 8820 a chunk. readWaveFile()
    // refuses rates under 1000, so the chunk is never 0 and the loop moves on.
    const qsizetype chunk = qsizetype(wave.format.sampleRate / 20) * frame;  // 50 ms, so a stop is quick
    for (qsizetype at = 0; at < wave.samples.size() && !stop_; at += chunk)
      out.write(wave.samples.constData() + at, std::min(chunk, wave.samples.size() - at));
  });
  return true;
}

void Speech::speakToFile(const QString& text, int voice, const QString& fileName, const SpeechSettings& settings) {
  cancel();
  checkSettings(settings);
  const Voice& chosen = voiceAt(voice);
  std::vector<int16_t> samples;
  synthesize(text, chosen, settings, [&samples](const int16_t* s, int count) {
    samples.insert(samples.end(), s, s + count);
    return true;
  });
  writeWaveFile(fileName, samples, sampleRate());
}

void Speech::start(std::unique_ptr<AudioOutput> output, std::function<void(AudioOutput&)> work) {
  stop_ = false;
  {
    std::lock_guard lock(mutex_);
    // Set before the thread exists, so that waitUntilDone() right after speak() cannot take the
    // speech for finished.
    running_ = true;
  }
  // worker_ must not be joinable here, or the assignment would end the process; both callers have
  // gone through cancel() before.
  worker_ = std::thread([this, out = std::move(output), work = std::move(work)]() mutable {
    try {
      work(*out);
      if (stop_) out->drop(); else out->drain();
    } catch (const std::exception& e) {
      qCDebug(lcSpeech) << "speaking stopped:" << e.what();
      out->drop();
    } catch (...) {
      qCDebug(lcSpeech) << "speaking stopped by an unknown failure";
      out->drop();
    }
    // The output is released before finish() reports the end, so whoever waited can open the
    // device again.
    out.reset();
    finish();
  });
}

void Speech::finish() {
  std::lock_guard lock(mutex_);
  running_ = false;
  done_.notify_all();
}

void Speech::cancel() {
  // A thread stays joinable after its work ended by itself, so this call also collects a finished
  // one.
  if (!worker_.joinable()) return;
  stop_ = true;
  worker_.join();
  stop_ = false;
}

bool Speech::isSpeaking() const {
  std::lock_guard lock(mutex_);
  return running_;
}

bool Speech::waitUntilDone(int milliseconds) {
  std::unique_lock lock(mutex_);
  if (milliseconds < 0)
    done_.wait(lock, [this] { return !running_; });
  else if (!done_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return !running_; }))
    return false;
  lock.unlock();
  if (worker_.joinable()) worker_.join();
  return true;
}

}  // namespace zvo::speech
