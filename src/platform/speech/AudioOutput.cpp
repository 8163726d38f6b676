/*
 * Plays PCM through alsa-lib. openAlsaOutput() opens the device, sets its format and hands the
 * handle to an AlsaOutput, which turns byte counts into frames, feeds them to the device and
 * closes the handle when destroyed. A playback ends with drain() to hear the rest or drop() to
 * discard it.
 */
#include "platform/speech/AudioOutput.h"

#include <alsa/asoundlib.h>

#include <QLoggingCategory>
#include <mutex>

#include "platform/speech/SpeechError.h"

Q_LOGGING_CATEGORY(lcSpeech, "zelvo.speech", QtWarningMsg)

namespace zvo::speech {

AudioOutput::~AudioOutput() = default;

namespace {

void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

class AlsaOutput final : public AudioOutput {
 public:
  AlsaOutput(snd_pcm_t* pcm, int frameBytes) : pcm_(pcm), frameBytes_(frameBytes) {}
  ~AlsaOutput() override { snd_pcm_close(pcm_); }

  void write(const char* frames, qsizetype bytes) override {
    // Whole frames only: with a frameBytes_ of 2, 4410 bytes make 2205 frames, and an odd last
    // byte is not played.
    snd_pcm_uframes_t left = snd_pcm_uframes_t(bytes / frameBytes_);
    while (left > 0) {
      snd_pcm_sframes_t n = snd_pcm_writei(pcm_, frames, left);
      if (n < 0) n = snd_pcm_recover(pcm_, int(n), 1);  // an underrun between chunks
      if (n < 0)
        throw SpeechError(SpeechErrorCode::EngineFailure,
                          QStringLiteral("sound output: %1").arg(QString::fromLocal8Bit(snd_strerror(int(n)))));
      // After a successful recovery n is 0, so nothing advances and the loop offers the same
      // frames again.
      frames += n * frameBytes_;
      left -= snd_pcm_uframes_t(n);
    }
  }
  void drain() override { snd_pcm_drain(pcm_); }
  void drop() override { snd_pcm_drop(pcm_); }

 private:
  snd_pcm_t* pcm_;
  int frameBytes_;
};

}  // namespace

std::unique_ptr<AudioOutput> openAlsaOutput(const QString& device, const WaveFormat& format) {
  static std::once_flag quiet;
  std::call_once(quiet, [] { snd_lib_error_set_handler(quietAlsa); });
  snd_pcm_t* pcm = nullptr;
  // Opened without blocking, so a device another program holds answers at once instead of
  // stopping the caller until it is free; writes then block as playing needs.
  int rc = snd_pcm_open(&pcm, device.toLocal8Bit().constData(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
  if (rc < 0) {
    qCDebug(lcSpeech) << "no sound output" << device << snd_strerror(rc);
    return nullptr;
  }
  // Back to blocking before the handle is used: otherwise a full buffer would make
  // snd_pcm_writei() answer -EAGAIN, which snd_pcm_recover() passes back, and write() would throw.
  snd_pcm_nonblock(pcm, 0);
  const snd_pcm_format_t sampleFormat = format.bitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
  // Soft resampling on, 200 ms of latency: speech needs no tighter timing.
  rc = snd_pcm_set_params(pcm, sampleFormat, SND_PCM_ACCESS_RW_INTERLEAVED, unsigned(format.channels),
                          unsigned(format.sampleRate), 1, 200000);
  if (rc < 0) {
    qCDebug(lcSpeech) << "sound output refuses the format" << device << snd_strerror(rc);
    // No AlsaOutput owns the handle yet, so it is closed here.
    snd_pcm_close(pcm);
    return nullptr;
  }
  return std::make_unique<AlsaOutput>(pcm, format.channels * format.bitsPerSample / 8);
}

}  // namespace zvo::speech
