#pragma once
// Text line boxes: which part of a text node's text the browser put on which line, and where.
// The snapshot gives every rendered text node its line boxes with the characters each holds
// (and, under justified text, a box per character); each line's piece is placed in its box in
// runs of one character set, measured with the tree's canvas. Justified text is placed
// character by character.
//
// Errors: nothing throws; a node whose text cannot be placed keeps what was built (possibly
// nothing). Threads: the user-interface thread, while the tree is built (the node's snapshot
// reference must be valid).
#include <QString>
#include <memory>
#include <vector>

#include "common/RenderTreeRecords.h"

namespace zvo::gdi { class Canvas; }

namespace zvox {

// One line box from the browser: its rectangle (page pixels unless inItemPixels) and the
// characters of the node's text it holds.
struct TextLineBox {
  TRect rect;
  QString text;
  bool inItemPixels = false;
};

// Builds the text node's Texts from its snapshot (ndNode) after it copied its parent's style;
// markerText is the list marker given to the node's first character (justified text).
void MakeTextNodeLines(TPRNTrode* node, TPRNTrode* parent, const QString& markerText);

// Places text into the line boxes: one-character mode (or a one-character text in a
// standards-mode document) puts it in the first box, beside the marker when one is given, and
// fails when it lands where the previous entry starts; otherwise every box's piece is placed
// in runs of one character set, the last run ending at the box's right (bottom in vertical
// writing). Without boxes the node's rectangle is the one box (fallback mode).
bool BuildTextLines(TPRNTrode* node, std::vector<TextLineBox> boxes, const QString& text, bool oneChar,
                    bool fallback, QString markerText, int heightValue);

// Appends one entry to the node's Texts and widens the node's extents to it; rect is shifted by
// the tree's offsets unless inItemPixels.
void AddLineText(TPRNTrode* node, bool oneChar, const QString& text, int heightValue, TRect rect, int charset,
                 bool inItemPixels);

// How many characters of text form the next run of one character set (a blank joins the run
// unless blanks split runs), stopping after the character with which the run reaches the width;
// sets the canvas font's character set and face for the run. 0 for no width or no text.
int CutTextRun(zvo::gdi::Canvas& canvas, const QString& text, const QString& fontName, int width,
               bool spacesSplitRuns, TZvoRec* rec, const QString& htmlFontName = QString());

// The character set and installed face a run of text is drawn with: the face of the node's font
// that can show it, and for Chinese characters a face with the Chinese set (134).
struct RunFont {
  int charset = 1;
  QString faceName;
};
RunFont RunFontFor(const QString& text, const QString& fontName, const QString& htmlFontName, TZvoRec* rec,
                   bool force);

// The font choices of one tree build. While one lives on a thread, the character sets of
// characters in a face and the run fonts of RunFontFor are found once per question and then
// answered from it: a table repeats the same few faces and characters in thousands of cells.
// The answers are the same as without it as long as the record's font lists and the installed
// fonts stay as they are meanwhile. Scopes nest; the innermost one answers.
class RunFontScope {
 public:
  RunFontScope();
  ~RunFontScope();
  RunFontScope(const RunFontScope&) = delete;
  RunFontScope& operator=(const RunFontScope&) = delete;

  struct Data;  // in TextLineBoxes.cpp

 private:
  std::unique_ptr<Data> data_;
  Data* previous_;
};

}  // namespace zvox
