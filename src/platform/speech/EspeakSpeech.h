#pragma once
#include <QString>

#include "platform/speech/Speech.h"

namespace zvo::speech {

// Speech on espeak-ng, with the voices of its installed data (espeak-ng-data) and ALSA output.
// The engine is one per process: objects share it, one synthesis at a time. The engine is
// started on first use; when it cannot start (no data installed) every call that needs it
// throws SpeechError with SpeechErrorCode::EngineFailure.
// A voice's description is its name without the "latin as <language>" qualifier (which tells how
// the voice reads Latin letters, so a Chinese voice "latin as English" is no English voice),
// a blank, "-", a blank and its language.
// Rate -10..10 maps to 58..525 words a minute around espeak's normal 175 (a factor of three
// each way, clamped to what espeak takes, 80..450); volume 0..100 is espeak's 0..100.
class EspeakSpeech : public Speech {
 public:
  // device: the ALSA PCM device to speak to.
  explicit EspeakSpeech(QString device = QStringLiteral("default"));
  ~EspeakSpeech() override;

  static int wordsPerMinute(int rate);

 protected:
  std::vector<Voice> engineVoices() override;
  int engineSampleRate() override;
  void synthesize(const QString& text, const Voice& voice, const SpeechSettings& settings,
                  const SampleSink& sink) override;
  std::unique_ptr<AudioOutput> openOutput(const WaveFormat& format) override;

 private:
  QString device_;
};

}  // namespace zvo::speech
