#pragma once
// The layout code generator: the current layout of a task written back as
// script, one member call a line, which rebuilds the task's paper, options,
// background, style defaults and items when a page script runs it.
// User-interface thread only; it reads the task holder and writes nothing but
// the items' link bookkeeping. A failure inside raises to the caller.
#include <QString>
#include <QStringList>

namespace zvox {

class TPSetupForm;
class TModiControl;

class LayoutCode {
 public:
  // Panel: for reading in the code panel (long contents become placeholders,
  // the first line is empty). Script: every content in full, for a script.
  enum class Mode { Panel, Script };

  // unitIndex: the code panel's unit list, 0 px, 1 pt, 2 mm, 3 cm, 4 in; it
  // writes the bounds the script gave in pixels.
  LayoutCode(TPSetupForm& form, Mode mode, int unitIndex);

  // Generates the lines (numbering the visible items first).
  QStringList lines();

  // The variable every line begins with: the script's PROGRAM_VARNAME, else "ZELVO".
  static QString variableName(const TPSetupForm& form);
  // The code panel's title in the interface language.
  static QString panelTitle();
  // The lines joined, each ended by CR LF.
  static QString text(const QStringList& lines);

 private:
  void taskLine();
  void pageSizeLine();
  void printModeLines();
  void saveModeLine();
  void backgroundLines();
  void defaultStyleLines();
  void itemLines();
  void itemLine(TModiControl* m, int index);
  QString bounds(const TModiControl* m) const;
  QString contentArgument(const TModiControl* m, const QString& content, bool removeBase) const;
  QString placeholder(const TModiControl* m) const;
  void add(const QString& rest) { out_ << v_ + rest; }

  TPSetupForm& form_;
  Mode mode_;
  int unitIndex_;
  QString v_;
  bool contentByVariable_ = false;
  int newPages_ = 0, newPagesA_ = 0;
  QStringList out_;
};

}  // namespace zvox
