#pragma once
// How generated script code writes texts, names and lengths: every quoted text
// goes through one escaper, so the code is safe to run and to paste into a page.
#include <QString>

namespace zvox {

class TPSetupForm;

// The body of a double-quoted script string for the text: backslashes, quotes
// and line breaks escaped as the task's own quoting does (CR LF and LF give
// "\n", a lone CR "\r"), then "</" written "<\/" so that no "</script>" ends a
// page's script early, and U+2028, U+2029 written "\u2028", "\u2029". With
// removeBase the base element that content resolution put in for baseAddress
// is taken out first.
QString ScriptTextBody(const QString& text, bool removeBase = false, const QString& baseAddress = {});

// The same, in double quotes.
QString QuotedScriptText(const QString& text, bool removeBase = false, const QString& baseAddress = {});

// The longest start of an escaped body that is at most maxChars long and ends
// between two escapes (and never inside a surrogate pair).
QString CutScriptTextBody(const QString& body, int maxChars);

// A name as script: true when it is a plain identifier path ("a", "page.data1",
// "$x._y"): segments of ASCII letters, digits, "_" and "$" that do not begin
// with a digit, joined by single dots, and not starting with a reserved word.
bool IsPlainIdentifierPath(const QString& name);

// A number as script: true for a text that the script reads back as the same
// text ("12", "-3.5", "0.25"; not "+1", "1e3", "01", "2.50", " 7").
bool IsCanonicalNumberText(const QString& text);

// A length for a call argument: a bound with a unit code of 1 to 5 in quotes
// with that unit ("12.5mm", "50%"); else, when the unit list shows 1 to 4,
// in quotes in the list's unit; else the bare integer in task pixels. The
// length is in tenths of a display pixel; base is the percent base.
QString FormatBoundForCode(int value, int unitCode, int base, int unitIndex, int pixelsPerInch);

// A number in shortest decimal form with "." in every locale ("9", "10.5").
QString ScriptNumber(double v);

}  // namespace zvox
