#pragma once
// The style lines of generated layout code: after an item's call line, the
// SET_PRINT_STYLEA lines for everything the call cannot carry, each written
// only when the replayed script would not give that value anyway.
#include <QString>
#include <QStringList>

#include "common/TypesUnit.h"

namespace zvox {

class TPSetupForm;
class TModiControl;

// An item's style as its next output shows it: the data control's, or, for an
// item the task has not prepared since its script state last changed, the
// script state (the data control takes it at the preparation).
struct ShownStyle {
  explicit ShownStyle(const TModiControl* m);
  QString text, fontName;
  TColor color = 0;  // font, pen or bar colour
  double fontSize = 0;
  int fontStyle = 0, alignment = 0;
  int penWidth = 1, penStyle = 0, shapeType = 0;
  bool showBarText = true, checkSum = false, lowPrecision = false;
};

class ItemStyleLines {
 public:
  // prefix: the script variable every line begins with; unitIndex: the code
  // panel's unit list (0 px .. 4 in), for the spacing lengths.
  ItemStyleLines(TPSetupForm& form, const QString& prefix, int unitIndex);

  // Appends the lines of the visible item at list position index (its call line
  // was just written, so it is item "0" of the replay). Links to items not yet
  // written wait, and are written after their target's own lines.
  void append(TModiControl* item, int index, QStringList& lines);

 private:
  QString line(const QString& key, const QString& bareValue) const;
  QString quoted(const QString& key, const QString& text) const;
  void textLines(TModiControl* m, QStringList& out) const;
  void barCodeLines(TModiControl* m, QStringList& out) const;
  void chartLines(TModiControl* m, QStringList& out) const;
  void commonLines(TModiControl* m, QStringList& out);
  void linkLines(TModiControl* m, QStringList& out);

  TPSetupForm& form_;
  QString v_;
  int unitIndex_;
};

}  // namespace zvox
