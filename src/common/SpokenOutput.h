#pragma once
// Spoken output for a page: text spoken to the speakers (or a wave file
// played), or speech written into a wave file behind the user's consent.
#include <QString>

#include "common/TypesUnit.h"
#include "platform/speech/Speech.h"

class QWidget;

namespace zvox {

// The text holds at least one CJK ideograph.
bool HasCJKChar(const QString& text);
// Text with CJK ideographs: the "cmn" voice, else the first whose description
// holds "chinese"; other text the first whose description holds "english";
// 0 when none does.
int SelectVoiceByLanguage(const QString& text, const std::vector<zvo::speech::Voice>& voices);

// "rate;volume": a ";" after the first character splits the two, else the whole
// text is the rate; reading stops at the first part that is no whole number.
// Rate 0 and volume 60 unless read.
zvo::speech::SpeechSettings SpeakingSettings(const QString& settings);

// To the speakers (settings "rate;volume"): speaks the text, or plays it when it
// names a wave file the page may read; false when nothing can be heard. To a
// file (settings the file name): after the consent for that file and, when it
// exists, the question whether to replace it, the file is complete on return.
// The running speech stops first. False on any failure of the speech.
bool SpeakText(const QString& text, const QString& settings, bool toSpeakers, TZvoRec* rec, QWidget* owner);

// A control's speech ends with the control: stops what the record's control
// started to the speakers, when it is still the latest speech.
void StopSpeechOf(const TZvoRec* rec);

}  // namespace zvox
