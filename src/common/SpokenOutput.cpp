/*
 * Speaks text aloud, plays a wave file, or writes speech into one, through a single process-wide
 * speech object. SpeakText picks the speaker or file path and turns any exception into false. Both
 * paths ask for file consent before they touch a wave file's content, and both choose a voice from
 * the characters in the text. The record that last started speech is remembered, so that
 * StopSpeechOf can end a control's speech without cutting off another's.
 */
#include "common/SpokenOutput.h"

#include <QFileInfo>

#include "common/CommonTrace.h"
#include "common/FileGrant.h"
#include "common/Messages.h"
#include "common/TextFont.h"
#include "common/WaitingUnit.h"

namespace zvox {

bool HasCJKChar(const QString& text) {
  for (const char32_t c : text.toUcs4())
    if (IsCJKChar(c)) return true;
  return false;
}

int SelectVoiceByLanguage(const QString& text, const std::vector<zvo::speech::Voice>& voices) {
  // Gives the index of the first match, or -1. The final fallback to 0 also applies to an empty
  // voice list, so 0 does not prove that a voice exists.
  auto first = [&](auto matches) {
    for (size_t i = 0; i < voices.size(); ++i)
      if (matches(voices[i])) return int(i);
    return -1;
  };
  auto describedAs = [](const char* word) {
    return [word](const zvo::speech::Voice& v) { return v.description.toLower().contains(QLatin1String(word)); };
  };
  int index = -1;
  if (HasCJKChar(text)) {
    index = first([](const zvo::speech::Voice& v) { return v.language == QLatin1String("cmn"); });
    if (index < 0) index = first(describedAs("chinese"));
  } else {
    index = first(describedAs("english"));
  }
  return index < 0 ? 0 : index;
}

zvo::speech::SpeechSettings SpeakingSettings(const QString& settings) {
  zvo::speech::SpeechSettings s;
  s.volume = 60;
  auto whole = [](const QString& part, int* out) {
    bool ok = false;
    const int n = part.toInt(&ok);
    if (ok) *out = n;
    return ok;
  };
  // The search starts at the second character, so ";80" has no split and is read as a rate, which
  // fails and leaves the defaults. "3;80" sets both, "3;" only the rate, and "x;80" neither.
  // Numbers are not range-checked here.
  const qsizetype split = settings.indexOf(QLatin1Char(';'), 1);
  if (split > 0) {
    const QString rate = settings.left(split), volume = settings.mid(split + 1);
    if (!rate.isEmpty() && !whole(rate, &s.rate)) return s;
    if (!volume.isEmpty()) whole(volume, &s.volume);
  } else if (!settings.isEmpty()) {
    whole(settings, &s.rate);
  }
  return s;
}

namespace {

// The control (by its record) whose speech the speakers play now.
const TZvoRec* latestSpeaker = nullptr;

bool speakToFile(const QString& text, const QString& settings, TZvoRec* rec, QWidget* owner) {
  const QString name = settings.trimmed();
  // The ending is case-sensitive: "a.WAV" is refused.
  if (!name.endsWith(QLatin1String(".wav"))) {
    ShowWarning(QStringLiteral("invalid WAVE file name!"));
    return false;
  }
  TNormalForm consent(owner);
  consent.ZvoWait = rec;
  if (!consent.FileReadWriteInLaw(name)) return false;
  // The same key serves the existence test and the writing, so the replace question concerns the
  // file that will be written.
  const QString target = GrantKey(name);
  if (QFileInfo::exists(target)) {
    const QString question = intLanguage == 1
                                 ? QStringLiteral("WAVE file(") + name + QStringLiteral(") is exist,Replace and continue?")
                                 : QStringLiteral("该WAVE文件（") + name + QStringLiteral("）已存在，覆盖并继续吗？");
    if (!AskYesNo(question)) return false;
  }
  zvo::speech::Speech& speech = zvo::speech::processSpeech();
  latestSpeaker = nullptr;  // writing the file stopped what was spoken
  speech.speakToFile(text, SelectVoiceByLanguage(text, speech.voices()), target);
  return true;
}

bool speakToSpeakers(const QString& text, const QString& settings, TZvoRec* rec, QWidget* owner) {
  zvo::speech::Speech& speech = zvo::speech::processSpeech();
  const zvo::speech::SpeechSettings s = SpeakingSettings(settings);
  const QString named = text.trimmed();
  // The cheap text test comes first, so ordinary text causes no file access. If consent is
  // refused, control falls through and the name itself is spoken.
  if (text.contains(QLatin1String(".wav")) && QFileInfo(named).isFile() && zvo::speech::isWaveFile(named)) {
    // A page hears only files it may read.
    TNormalForm consent(owner);
    consent.ZvoWait = rec;
    if (consent.FileReadWriteInLaw(named)) {
      latestSpeaker = rec;
      return speech.playWave(GrantKey(named));
    }
  }
  latestSpeaker = rec;
  return speech.speak(text, SelectVoiceByLanguage(text, speech.voices()), s);
}

}  // namespace

bool SpeakText(const QString& text, const QString& settings, bool toSpeakers, TZvoRec* rec, QWidget* owner) {
  try {
    return toSpeakers ? speakToSpeakers(text, settings, rec, owner) : speakToFile(text, settings, rec, owner);
  } catch (...) {
    // Any failure of the speech answers false, with no message of its own.
    zvo::trace::dropped(commonTrace(), "SpeakText");
  }
  return false;
}

void StopSpeechOf(const TZvoRec* rec) {
  // The null test is needed because latestSpeaker is null when no control owns the speech, and a
  // null record would match it. If A spoke and then B, ending A changes nothing.
  if (!rec || latestSpeaker != rec) return;
  latestSpeaker = nullptr;
  zvo::speech::processSpeech().cancel();
}

}  // namespace zvox
