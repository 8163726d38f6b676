/*
 * Turns text into 16-bit samples with espeak-ng, whose state is global to the process. Each entry
 * into the engine takes engineMutex() and then calls requireEngine(), which starts it the first
 * time and throws the remembered reason if that failed. synthesize() selects the voice, sets rate
 * and volume and runs the engine, which calls onSamples(); that finds the SynthJob in the event's
 * user data and passes the samples to the caller's sink. A false answer or an exception from the
 * sink travels back in that job.
 */
#include "platform/speech/EspeakSpeech.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <cmath>
#include <mutex>
#include <tuple>

namespace zvo::speech {

namespace {

std::mutex& engineMutex() {
  static std::mutex m;
  return m;
}

// Lives on the stack of synthesize() for one run, which is enough because in synchronous mode the
// callbacks come before espeak_ng_Synthesize() returns.
struct SynthJob {
  const Speech* owner = nullptr;
  const std::function<bool(const int16_t*, int)>* sink = nullptr;
  bool stopped = false;
  QString failure;
};

// Answering 0 lets the engine go on, 1 aborts the synthesis. Calls that bring no samples are
// passed over without asking the sink.
int onSamples(short* wav, int count, espeak_EVENT* events) {
  auto* job = static_cast<SynthJob*>(events ? events->user_data : nullptr);
  if (!job) return 0;
  if (job->stopped) return 1;
  if (wav && count > 0) {
    try {
      if (!(*job->sink)(wav, count)) {
        job->stopped = true;
        return 1;
      }
    } catch (const std::exception& e) {
      // Exceptions must not cross the C engine; rethrown by synthesize().
      job->failure = QString::fromUtf8(e.what());
      job->stopped = true;
      return 1;
    }
  }
  return 0;
}

QString statusText(espeak_ng_STATUS status) {
  char buffer[512] = {};
  espeak_ng_GetStatusCodeMessage(status, buffer, sizeof buffer);
  return QString::fromLocal8Bit(buffer);
}

// Starts the engine once; answers the reason when it cannot start. Call under engineMutex().
const QString& engineStartFailure() {
  static QString failure;
  static bool started = false;
  if (started) return failure;
  // Set before the attempt, so a failed start is not tried again: later calls get the same text
  // back.
  started = true;
  espeak_ng_InitializePath(nullptr);
  espeak_ng_ERROR_CONTEXT context = nullptr;
  espeak_ng_STATUS status = espeak_ng_Initialize(&context);
  if (status != ENS_OK) {
    failure = QStringLiteral("the speech engine does not start: %1").arg(statusText(status));
    espeak_ng_ClearErrorContext(&context);
    return failure;
  }
  // Samples come back through the callback; sound output is ours.
  status = espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr);
  if (status != ENS_OK) {
    failure = QStringLiteral("the speech engine has no output: %1").arg(statusText(status));
    return failure;
  }
  espeak_SetSynthCallback(onSamples);
  return failure;
}

void requireEngine() {
  const QString& failure = engineStartFailure();
  if (!failure.isEmpty()) throw SpeechError(SpeechErrorCode::EngineFailure, failure);
}

// The (priority, language) pairs of a voice, as espeak packs them.
std::vector<std::pair<int, QString>> languagesOf(const espeak_VOICE* v) {
  std::vector<std::pair<int, QString>> out;
  // The layout is a priority byte and a zero-terminated language, repeated until a zero byte: 2
  // "en-gb" 2 "en" 0 gives (2, "en-gb") and (2, "en").
  const char* p = v->languages;
  while (p && *p) {
    const int priority = static_cast<unsigned char>(*p++);
    const QString language = QString::fromUtf8(p);
    out.emplace_back(priority, language);
    p += std::strlen(p) + 1;
  }
  return out;
}

// "Chinese (Mandarin, latin as English)" -> "Chinese (Mandarin)"; "X (latin as Y)" -> "X".
QString descriptionOf(QString name) {
  static const QRegularExpression qualifier(QStringLiteral(",?\\s*latin as [^,)]*"),
                                            QRegularExpression::CaseInsensitiveOption);
  name.remove(qualifier);
  name.replace(QStringLiteral(" ()"), QString());
  return name.trimmed();
}

}  // namespace

EspeakSpeech::EspeakSpeech(QString device) : device_(std::move(device)) {}

// The worker calls this class's synthesize(), so it has to be joined while the object is still an
// EspeakSpeech.
EspeakSpeech::~EspeakSpeech() { cancel(); }

int EspeakSpeech::wordsPerMinute(int rate) {
  // Rate 5 gives 175 * 3^0.5 = 303. The limits are reached before the ends of the range: -8 works
  // out at 73 and becomes 80, 9 at 470 and becomes 450.
  const double wpm = espeakRATE_NORMAL * std::pow(3.0, rate / 10.0);
  return std::clamp(int(std::lround(wpm)), espeakRATE_MINIMUM, espeakRATE_MAXIMUM);
}

std::vector<Voice> EspeakSpeech::engineVoices() {
  std::lock_guard lock(engineMutex());
  requireEngine();
  struct Entry {
    QString base;     // the language without its qualifiers: "en" for "en-gb"
    int priority;     // how much the voice is meant for that base language (lower first)
    Voice voice;
  };
  std::vector<Entry> entries;
  for (const espeak_VOICE** v = espeak_ListVoices(nullptr); v && *v; ++v) {
    const auto languages = languagesOf(*v);
    if (languages.empty()) continue;  // variants, not voices
    Entry e;
    e.voice.name = QString::fromUtf8((*v)->name);
    e.voice.language = languages.front().second;
    e.voice.description = descriptionOf(e.voice.name) + QStringLiteral(" - ") + e.voice.language;
    e.voice.identifier = QString::fromUtf8((*v)->identifier);
    e.base = e.voice.language.section(QLatin1Char('-'), 0, 0);
    e.priority = 1000;  // a voice that names only a dialect comes after those naming the language
    // With (2, "en-gb") and (2, "en") the base is "en" and the priority 2; with (5, "en-us") alone
    // it stays 1000.
    for (const auto& [priority, language] : languages)
      if (language == e.base) e.priority = std::min(e.priority, priority);
    if (e.voice.language == e.base) e.priority = std::min(e.priority, languages.front().first);
    entries.push_back(std::move(e));
  }
  // Positions in the sorted list are the voice indexes speak() takes, so another order would give
  // callers other voices.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return std::tie(a.base, a.priority, a.voice.language, a.voice.name) <
           std::tie(b.base, b.priority, b.voice.language, b.voice.name);
  });
  std::vector<Voice> out;
  for (auto& e : entries) out.push_back(std::move(e.voice));
  return out;
}

int EspeakSpeech::engineSampleRate() {
  std::lock_guard lock(engineMutex());
  requireEngine();
  return espeak_ng_GetSampleRate();
}

void EspeakSpeech::synthesize(const QString& text, const Voice& voice, const SpeechSettings& settings,
                              const SampleSink& sink) {
  // Held through the whole synthesis, sink calls included: a sink must not call engineVoices() or
  // engineSampleRate(), which would lock the same std::mutex twice on one thread.
  std::lock_guard lock(engineMutex());
  requireEngine();
  // Selecting by name falls back to another voice when the name is not found exactly: check.
  const espeak_VOICE* current = nullptr;
  if (espeak_ng_SetVoiceByName(voice.name.toUtf8().constData()) != ENS_OK || !(current = espeak_GetCurrentVoice()) ||
      !current->name || QString::fromUtf8(current->name) != voice.name)
    throw SpeechError(SpeechErrorCode::EngineFailure, QStringLiteral("the voice %1 does not load").arg(voice.identifier));
  // Parameters belong to the shared engine and outlast the call, so they are set anew for each
  // text.
  espeak_SetParameter(espeakRATE, wordsPerMinute(settings.rate), 0);
  espeak_SetParameter(espeakVOLUME, settings.volume, 0);
  SynthJob job;
  job.owner = this;
  job.sink = &sink;
  const QByteArray utf8 = text.toUtf8();
  const espeak_ng_STATUS status = espeak_ng_Synthesize(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                                                       espeakCHARS_UTF8, nullptr, &job);
  // Looked at first, since onSamples() sets stopped for an exception too, and the next test lets a
  // stopped job pass as a normal end.
  if (!job.failure.isEmpty()) throw SpeechError(SpeechErrorCode::EngineFailure, job.failure);
  if (status != ENS_OK && !job.stopped)
    throw SpeechError(SpeechErrorCode::EngineFailure, QStringLiteral("speech failed: %1").arg(statusText(status)));
}

std::unique_ptr<AudioOutput> EspeakSpeech::openOutput(const WaveFormat& format) {
  return openAlsaOutput(device_, format);
}

Speech& processSpeech() {
  static EspeakSpeech speech;
  return speech;
}

}  // namespace zvo::speech
