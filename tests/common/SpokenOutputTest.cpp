// Spoken output: the "rate;volume" settings, the voice for a language, and
// wave files written behind the consent and checked by sox and Python's wave.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "common/Messages.h"
#include "common/SpokenOutput.h"
#include "platform/ui/MessageService.h"
#include "support/SettingsEnv.h"

using namespace zvox;

namespace {

// The speakers of this test program are ALSA's null device, set before ALSA
// reads its configuration (it reads it once per process).
const bool alsaDefaultIsNull = [] {
  // Static, so that the folder lasts until the program ends; a plain local would delete it when
  // the lambda returns, before ALSA reads the file.
  static QTemporaryDir dir;
  // A false result stops nothing by itself; the test that speaks to the speakers asserts the flag
  // first.
  if (!dir.isValid()) return false;
  const QString name = dir.filePath(QStringLiteral("alsa.conf"));
  QFile conf(name);
  if (!conf.open(QIODevice::WriteOnly)) return false;
  // The stock configuration is read first, and the exclamation mark then replaces its default
  // device instead of merging with it.
  conf.write("</usr/share/alsa/alsa.conf>\npcm.!default { type null }\n");
  conf.close();
  qputenv("ALSA_CONFIG_PATH", QFile::encodeName(name));
  return true;
}();

// The defaults are rate 0 and volume 60. A rate that is not a whole number discards the volume as
// well, so "x;80" gives 0 and 60. A bad volume leaves the rate alone, and "80;1" in "2;80;1"
// counts as one, hence 2 and 60.
TEST(SpeakingSettings, RateAndVolume) {
  const struct {
    const char* text;
    int rate, volume;
  } rows[] = {
      /*1*/ {"2;80", 2, 80},  /*2*/ {"", 0, 60},     /*3*/ {"x;80", 0, 60},  /*4*/ {"2;x", 2, 60},
      /*5*/ {";80", 0, 60},   /*6*/ {"-3", -3, 60},  /*7*/ {"5;", 5, 60},    /*8*/ {"2;80;1", 2, 60},
      /*9*/ {"1.5;80", 0, 60}, /*10*/ {"4x", 0, 60},
  };
  for (const auto& r : rows) {
    const zvo::speech::SpeechSettings s = SpeakingSettings(QString::fromLatin1(r.text));
    EXPECT_EQ(s.rate, r.rate) << r.text;
    EXPECT_EQ(s.volume, r.volume) << r.text;
  }
}

TEST(SelectVoiceByLanguage, ChineseEnglishOrTheFirst) {
  using zvo::speech::Voice;
  // Hakka and Cantonese stand before Mandarin and also have "Chinese" in their descriptions, so
  // taking the first Chinese match would answer 0 instead of 2.
  const std::vector<Voice> voices = {
      {"Hakka", "hak", "sit/hak", "Hakka Chinese - hak"},
      {"Cantonese", "yue", "sit/yue", "Chinese (Cantonese) - yue"},
      {"Mandarin", "cmn", "sit/cmn", "Chinese (Mandarin) - cmn"},
      {"English", "en-gb", "gmw/en", "English (Great Britain) - en-gb"},
  };
  // One Chinese character decides, even next to English words.
  EXPECT_EQ(SelectVoiceByLanguage(QString::fromUtf16(u"你好 world"), voices), 2);
  EXPECT_EQ(SelectVoiceByLanguage(QStringLiteral("hello"), voices), 3);
  const std::vector<Voice> none = {{"German", "de", "gmw/de", "German - de"}};
  // With no fitting voice the answer is 0, which is an index like any other, so the list must hold
  // at least one voice.
  EXPECT_EQ(SelectVoiceByLanguage(QString::fromUtf16(u"你好"), none), 0);
  EXPECT_EQ(SelectVoiceByLanguage(QStringLiteral("hello"), none), 0);
  // On this machine's engine: Chinese text gets the Mandarin voice.
  const auto& installed = zvo::speech::processSpeech().voices();
  ASSERT_FALSE(installed.empty());
  EXPECT_EQ(installed.at(SelectVoiceByLanguage(QString::fromUtf16(u"中文"), installed)).language, QStringLiteral("cmn"));
  EXPECT_TRUE(installed.at(SelectVoiceByLanguage(QStringLiteral("text"), installed)).description.toLower().contains(
      QStringLiteral("english")));
  EXPECT_TRUE(HasCJKChar(QString::fromUtf16(u"a中")));
  EXPECT_FALSE(HasCJKChar(QStringLiteral("abc")));
}

// A tool that is missing, takes over 20 seconds or exits with an error gives "<failed>". That
// equals none of the expected texts and turns into 0 as a number, so the caller's check fails and
// shows it.
QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(20000) || p.exitCode() != 0) return QStringLiteral("<failed>");
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

class SpokenFiles : public SettingsEnv {
 protected:
  void SetUp() override {
    // The base class goes first, because the lines below use its out folder.
    SettingsEnv::SetUp();
    previous = QDir::currentPath();
    ASSERT_TRUE(QDir().mkpath(out));
    // The tests name files without a folder, and SpeakText then finds them in out, where the full
    // paths handed to the tools point.
    ASSERT_TRUE(QDir::setCurrent(out));
    // 1 gives the English messages the tests compare; 0 gives the Chinese ones.
    intLanguage = 1;
  }
  void TearDown() override {
    // In the reverse order of SetUp: the process leaves out before the base class tears down.
    QDir::setCurrent(previous);
    SettingsEnv::TearDown();
  }
  int consents() const {
    int n = 0;
    // Each comparison adds 1 or 0, so warnings and replace questions in the same list are not
    // counted.
    for (const auto& c : messages->calls) n += c.kind == zvo::ui::MessageKind::ConsentDialog;
    return n;
  }

  // Keeps the calls in order and answers them from answers and defaultConsent, so no test waits
  // for a dialog.
  zvo::ui::ScopedRecordingMessages messages;
  TZvoRec rec{nullptr};
  QString previous;
};

TEST_F(SpokenFiles, WaveFilesARealToolReads) {
  messages->defaultConsent = {true, false};
  for (const QString& text : {QStringLiteral("Hello from the page"), QString::fromUtf16(u"你好，世界")}) {
    SCOPED_TRACE(text.toStdString());
    // Removed so that the second text does not meet the replace question, and so that its checks
    // cannot read the first text's file.
    QFile::remove(QStringLiteral("out.wav"));
    // The blanks around the name are trimmed, since the checks below find the file as out.wav.
    ASSERT_TRUE(SpeakText(text, QStringLiteral(" out.wav "), false, &rec, nullptr));
    const QString file = out + QStringLiteral("/out.wav");
    EXPECT_EQ(run(QStringLiteral("soxi"), {QStringLiteral("-t"), file}), QStringLiteral("wav"));
    EXPECT_EQ(run(QStringLiteral("soxi"), {QStringLiteral("-c"), file}), QStringLiteral("1"));
    EXPECT_EQ(run(QStringLiteral("soxi"), {QStringLiteral("-b"), file}), QStringLiteral("16"));
    EXPECT_EQ(run(QStringLiteral("soxi"), {QStringLiteral("-r"), file}),
              QString::number(zvo::speech::processSpeech().sampleRate()));
    // The script prints the frame count only for 16-bit mono and -1 otherwise, so the one
    // comparison below covers both the format and the length.
    const QString frames = run(QStringLiteral("python3"),
                               {QStringLiteral("-c"),
                                QStringLiteral("import wave,sys; w=wave.open(sys.argv[1]); "
                                               "print(w.getnframes() if w.getsampwidth()==2 and w.getnchannels()==1 else -1)"),
                                file});
    EXPECT_GT(frames.toLongLong(), 1000) << frames.toStdString();
  }
}

TEST_F(SpokenFiles, QuestionsBeforeAWaveFile) {
  // Not a wave name: the warning, nothing asked.
  EXPECT_FALSE(SpeakText(QStringLiteral("x"), QStringLiteral("out.txt"), false, &rec, nullptr));
  EXPECT_EQ(messages->calls.size(), 1u);
  EXPECT_EQ(messages->calls.at(0).text, QStringLiteral("invalid WAVE file name!"));
  // Refused: no file.
  EXPECT_FALSE(SpeakText(QStringLiteral("x"), QStringLiteral("no.wav"), false, &rec, nullptr));
  // This test has not set defaultConsent yet, and the recorder then refuses.
  EXPECT_EQ(consents(), 1);
  EXPECT_FALSE(QFile::exists(QStringLiteral("no.wav")));
  // An existing file kept when the replace question is answered no, replaced on yes.
  {
    // The block closes the file, so its bytes are on disk before SpeakText looks at it.
    QFile f(QStringLiteral("kept.wav"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old bytes");
  }
  messages->defaultConsent = {true, false};
  // Cleared so that positions count from this call: 0 is the consent and 1 the replace question,
  // which is asked only after consent was given.
  messages->calls.clear();
  messages->answers = {false};
  EXPECT_FALSE(SpeakText(QStringLiteral("x"), QStringLiteral("kept.wav"), false, &rec, nullptr));
  ASSERT_EQ(messages->calls.size(), 2u);
  EXPECT_EQ(messages->calls.at(1).text, QStringLiteral("WAVE file(kept.wav) is exist,Replace and continue?"));
  QFile kept(QStringLiteral("kept.wav"));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("old bytes"));
  kept.close();
  messages->answers = {true};
  EXPECT_TRUE(SpeakText(QStringLiteral("x"), QStringLiteral("kept.wav"), false, &rec, nullptr));
  // "old bytes" is no wave file, so true here means that the content was replaced.
  EXPECT_TRUE(zvo::speech::isWaveFile(QStringLiteral("kept.wav")));
  intLanguage = 0;
  messages->calls.clear();
  messages->answers = {false};
  EXPECT_FALSE(SpeakText(QStringLiteral("x"), QStringLiteral("kept.wav"), false, &rec, nullptr));
  EXPECT_EQ(messages->calls.back().text, QString::fromUtf16(u"该WAVE文件（kept.wav）已存在，覆盖并继续吗？"));
}

TEST_F(SpokenFiles, OnlyARealWaveFileIsPlayedAndOnlyAfterConsent) {
  messages->defaultConsent = {true, false};
  ASSERT_TRUE(SpeakText(QStringLiteral("x"), QStringLiteral("real.wav"), false, &rec, nullptr));
  {
    // The name fits but the content does not, so the missing question below shows that the content
    // decides.
    QFile f(QStringLiteral("fake.wav"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a wave");
  }
  messages->calls.clear();
  // Refusing from here on keeps real.wav from being played; only the question matters.
  messages->defaultConsent = {false, false};
  // Whether a device is there or not, a real wave file asks first; any other
  // text is spoken as it stands.
  SpeakText(QStringLiteral(" real.wav "), QString(), true, &rec, nullptr);
  EXPECT_EQ(consents(), 1);
  // The request names the full path, although the text was a bare name with blanks around it.
  EXPECT_EQ(messages->lastConsentRequest.resource, out + QStringLiteral("/real.wav"));
  SpeakText(QStringLiteral("fake.wav"), QString(), true, &rec, nullptr);
  SpeakText(QStringLiteral("missing.wav"), QString(), true, &rec, nullptr);
  EXPECT_EQ(consents(), 1);
  // The two names may still be being spoken, so that ends before the rate is tried.
  zvo::speech::processSpeech().cancel();
  // A rate the engine refuses answers false.
  EXPECT_FALSE(SpeakText(QStringLiteral("x"), QStringLiteral("99"), true, &rec, nullptr));
}

}  // namespace

namespace {

TEST_F(SpokenFiles, SpeechToTheSpeakersEndsWithItsControl) {
  ASSERT_TRUE(alsaDefaultIsNull);
  const QString longText = QStringLiteral("This sentence is long enough to be still spoken when the control ends. ").repeated(20);
  // The slow rate and the twenty repeats keep the speech running while the checks below look at
  // it.
  ASSERT_TRUE(SpeakText(longText, QStringLiteral("-10;80"), true, &rec, nullptr));
  zvo::speech::Speech& speech = zvo::speech::processSpeech();
  EXPECT_TRUE(speech.isSpeaking());
  TZvoRec other{nullptr};
  // Speech belongs to the record whose pointer was passed to SpeakText.
  StopSpeechOf(&other);
  EXPECT_TRUE(speech.isSpeaking()) << "another control's end leaves this speech";
  StopSpeechOf(&rec);
  EXPECT_FALSE(speech.isSpeaking());
  // A new call stops the speech still running.
  ASSERT_TRUE(SpeakText(longText, QString(), true, &rec, nullptr));
  // The new speech belongs to other, so from here on ending rec has nothing to stop.
  ASSERT_TRUE(SpeakText(QStringLiteral("short"), QString(), true, &other, nullptr));
  // False would mean that something was still being spoken after 20 seconds.
  EXPECT_TRUE(speech.waitUntilDone(20000)) << "only the short text was left to speak";
  StopSpeechOf(&rec);
}

}  // namespace
