#pragma once
// Spoken output: text spoken to the sound device or written into a wave file, and wave files
// played. The engine behind it is espeak-ng (EspeakSpeech); processSpeech() is the process's one.
//
// Errors: failures throw SpeechError (see its codes); speak() and playWave() answer false, without
// throwing, when no sound output can be opened. Settings outside their ranges are refused with
// SpeechErrorCode::InvalidParameter, a voice index outside voices() likewise.
//
// Threads: every call belongs to one thread (the user-interface thread). Speaking to the device
// goes on, after speak() or playWave() returned, on a thread of the object's own; any later call
// that speaks, plays or writes a file, and cancel() and the destructor, first stop that speech
// and wait for its thread, so the engine is never used by two threads at once (voices(),
// sampleRate(), isSpeaking() and waitUntilDone() leave it running). Writing a file runs
// on the calling thread and is complete when the call returns.
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/speech/AudioOutput.h"
#include "platform/speech/SpeechError.h"
#include "platform/speech/WaveFile.h"

namespace zvo::speech {

struct Voice {
  QString name;         // the engine's name, "Chinese (Mandarin, latin as English)"
  QString language;     // the language the voice is made for, "cmn", "en-gb"
  QString identifier;   // the engine's key for the voice, "sit/cmn"
  // What a caller searches for a language's English name: "Chinese (Mandarin) - cmn". It names
  // only the voice's own language (see the engine for what it leaves out of the name).
  QString description;
};

struct SpeechSettings {
  int rate = 0;       // -10 (a third of the normal speed) .. 0 (normal) .. 10 (three times)
  int volume = 100;   // 0 (silent) .. 100 (full)
};

class Speech {
 public:
  virtual ~Speech();
  Speech(const Speech&) = delete;
  Speech& operator=(const Speech&) = delete;

  // The installed voices, grouped by language and, within a language, the engine's preferred
  // voice for it first (so "cmn" comes before the other Chinese voices, "en-gb" before the other
  // English ones). Stable while the process runs.
  const std::vector<Voice>& voices();
  // The engine's output: 16-bit mono samples at this rate.
  int sampleRate();

  // Starts speaking the text (UTF-8 capable, any language) with the voice of that index and
  // returns at once. False when no sound output can be opened.
  bool speak(const QString& text, int voice, const SpeechSettings& settings = {});
  // Starts playing a PCM wave file (see decodeWave) and returns at once. False when no sound
  // output can be opened; throws when the file cannot be read or is not such a file.
  bool playWave(const QString& fileName);
  // Writes the spoken text as a RIFF/WAVE file, 16-bit mono at sampleRate(), complete (see
  // writeWaveFile) when the call returns. An existing file is replaced.
  void speakToFile(const QString& text, int voice, const QString& fileName, const SpeechSettings& settings = {});

  // Stops what is being spoken or played, and waits for the speaking thread.
  void cancel();
  bool isSpeaking() const;
  // Waits for the running speech to end; false when it still runs after the time (a negative
  // time waits for ever).
  bool waitUntilDone(int milliseconds);

 protected:
  Speech();
  // Receives samples as they are made; answering false stops the synthesis.
  using SampleSink = std::function<bool(const int16_t* samples, int count)>;

  virtual std::vector<Voice> engineVoices() = 0;
  virtual int engineSampleRate() = 0;
  // Synthesises the whole text before returning (or until the sink answers false). Settings are
  // in range and the voice is one of engineVoices(). Throws SpeechError.
  virtual void synthesize(const QString& text, const Voice& voice, const SpeechSettings& settings,
                          const SampleSink& sink) = 0;
  virtual std::unique_ptr<AudioOutput> openOutput(const WaveFormat& format) = 0;

 private:
  const Voice& voiceAt(int index);
  static void checkSettings(const SpeechSettings& settings);
  void start(std::unique_ptr<AudioOutput> output, std::function<void(AudioOutput&)> work);
  void finish();

  std::vector<Voice> voices_;
  bool voicesRead_ = false;
  int sampleRate_ = 0;
  std::thread worker_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::condition_variable done_;
  bool running_ = false;
};

// The process's speech on espeak-ng, speaking to ALSA's "default" device; made on first use.
Speech& processSpeech();

}  // namespace zvo::speech
