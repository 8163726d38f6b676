#pragma once
// RIFF/WAVE files of linear PCM samples: written for speech output, read to play a file.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace zvo::speech {

struct WaveFormat {
  int sampleRate = 0;
  int channels = 0;       // 1 or 2
  int bitsPerSample = 0;  // 8 (unsigned) or 16 (signed, little-endian)
};

struct WaveData {
  WaveFormat format;
  QByteArray samples;  // the data chunk, frames interleaved, as stored
};

// The bytes of a 16-bit mono file holding the samples.
QByteArray encodeWave(const std::vector<int16_t>& samples, int sampleRate);

// Writes the file complete before it returns: the bytes go to a temporary file in the same folder
// that is renamed over the target, so a failed write leaves no partial file and an existing file
// as it was. Throws SpeechError (code from the failing file operation).
void writeWaveFile(const QString& fileName, const std::vector<int16_t>& samples, int sampleRate);

// Parses a RIFF/WAVE file of 8- or 16-bit PCM, one or two channels (plain or extensible format
// tag). Throws SpeechError with SpeechErrorCode::InvalidData for anything else.
WaveData decodeWave(const QByteArray& bytes);
// Reads and parses the file. Throws SpeechError (file errors, or InvalidData).
WaveData readWaveFile(const QString& fileName);
// True when the file exists and readWaveFile would accept it.
bool isWaveFile(const QString& fileName);

}  // namespace zvo::speech
