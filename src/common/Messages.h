#pragma once
// Process-wide language and message state, the message boxes, and small
// services about the host program.
#include <QIcon>
#include <QPointer>
#include <QString>
#include <cstdint>

class QWidget;

namespace zvox {

// 0 simplified Chinese, 1 English, 2 traditional Chinese.
extern int32_t intLanguage;
// The interface language as the windows use it: 0 simplified Chinese, 1 English, 2 traditional Chinese.
int LanguageGroup();
// The text of the interface language.
QString LanguageText(const char16_t* simplified, const char16_t* english, const char16_t* traditional);
// A script chose the language; new controls keep it.
extern bool blLanguageFixed;
// While set, the boxes show nothing and questions count as answered yes.
extern bool blQuietAlerts;

void ShowWarning(const QString& text);
void ShowInfo(const QString& text);
bool AskYesNo(const QString& question);
bool AskOkCancel(const QString& question);

// Reports a failed output: the stage code and the failure's message.
void ShowOperationError(int code, const QString& detail);
QString OperationErrorText(int code, const QString& detail);  // the text ShowOperationError shows
QString TranslateSaveMessage(const QString& english);

QString GetHostExeName();
QIcon GetHostIcon();
// Activates the recorded host window once (never inside a host titled "iexplore").
void ActivateHostWindow(QPointer<QWidget>& window);
bool IsKeyStateDown(int16_t state);
// Sets an edit control's text, keeping the character set recorded on it.
bool SetControlTextKeepCharset(const QString& text, QWidget* control, bool refresh);

// "ddhhmmss" and a random number 1..9999; unique within the process.
QString NewTaskID();
QString GetVersionText();
QString GetProductName();

// The application title used in box captions.
QString ApplicationTitle();

}  // namespace zvox
