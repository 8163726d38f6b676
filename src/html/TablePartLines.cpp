/*
 * Moves the text lines of one node from tree to page coordinates and, as PartLines asks, clips,
 * fills, marks, draws and measures them. In a computed cell the first "#" gives way to the
 * formatted value before the line reaches DrawTrodeText. The marks set in a body pass make the
 * next body pass skip those lines.
 */
#include "html/TablePartLines.h"

#include "html/ListMarkers.h"
#include "html/TableCellValues.h"
#include "html/TableParts.h"
#include "html/TrodeText.h"

namespace zvox {

namespace {

constexpr int kNoClip = 256;  // DrawText's DT_NOCLIP

bool isAllRowsKind(TSumData kind) { return kind >= cttAllCount && kind <= cttAllDistinctCount; }

}  // namespace

void DrawPartLines(TPRNTrode* parent, TPRNTrode* child, const PartLines& how) {
  int flags = child->ndNodeAlign + kNoClip;
  const TPRNTrode* clip = child->nearOverHiddenTrode;
  const bool computed = child->ndSumData != cttNone;
  const bool input = child->ndNodeName == QLatin1String("input");
  const bool marker = parent && parent->intListValue > 0 && !parent->Childs.empty() && parent->Childs.front().get() == child;
  for (size_t j = 0; j < child->Texts.size(); ++j) {
    TLineText& line = child->Texts[j];
    if (how.body && line.blPrinted) continue;
    if (line.blOneCharByText) flags = kNoClip;
    TRect r = line.lineTxtRect;
    if (clip) {
      const TRect& c = clip->ndNodeRect;
      // A line counts as hidden once its middle lies below the clip: top 90 and height 20 against
      // a bottom of 95 gives 100 > 95. Leaving the loop here also keeps this line and the later
      // ones unmarked.
      if (r.top + r.height() / 2 > c.bottom || r.left > c.right) break;
      if (r.right > c.right) r.right = c.right;
      flags = 0;
    }
    if (how.body) line.blPrinted = true;
    r = MovedRect(r, how.offsetX, how.offsetY);
    QString text;
    if (computed) {
      const int hash = line.ovLineText.indexOf(QLatin1Char('#'));
      if (hash >= 0) {
        if (line.ovLineText.contains(QLatin1String("##"))) line.ovLineText = CollapseDoubleHash(line.ovLineText);
        const QString value = FormatCellValue(child, how.webData, how.lastRow, *how.pageInfo);
        if (!value.trimmed().isEmpty()) child->strTDataCellValue = value;
        text = line.ovLineText;
        text.replace(text.indexOf(QLatin1Char('#')), 1, value);
        // Storing the filled text uses up the "#", so a later page shows this value again.
        if (isAllRowsKind(child->ndSumData)) line.ovLineText = text;
      }
      flags = child->ndNodeAlign + kNoClip;
    }
    if (how.draw && child->pDrawCanvas) {
      DrawTrodeText(child, r, line, text, input ? child->ndNodeAlign : flags);
      if (marker && j == 0) DrawListMarker(parent, child, r);
    }
    if (how.bounds && !child->ndPosAbsolute) *how.bounds = MergeRectKeepTop(*how.bounds, r);
  }
}

}  // namespace zvox
