#pragma once
// A sound device that plays PCM frames, and the ALSA one behind the speakers.
#include <QByteArray>
#include <QString>
#include <memory>

#include "platform/speech/WaveFile.h"

namespace zvo::speech {

// write() blocks until the device took the frames; it belongs to one thread at a time (the
// speaking thread). The output is released when the object goes.
class AudioOutput {
 public:
  virtual ~AudioOutput();
  // Frames as WaveData holds them (8-bit unsigned or 16-bit little-endian, interleaved).
  // Throws SpeechError when the device fails.
  virtual void write(const char* frames, qsizetype bytes) = 0;
  // Waits until everything written has been played.
  virtual void drain() = 0;
  // Stops at once, dropping what is still queued.
  virtual void drop() = 0;
};

// Opens the ALSA PCM device (for example "default", or "null" which plays nothing) for the
// format. Null when no such output can be opened; alsa-lib's own messages are kept off stderr.
std::unique_ptr<AudioOutput> openAlsaOutput(const QString& device, const WaveFormat& format);

}  // namespace zvo::speech
