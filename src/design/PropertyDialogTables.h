#pragma once
// The item property dialog's fixed texts: captions in the three interface
// languages, the hints that name the print style each control sets, and the
// entries of its lists.
#include <QStringList>
#include <vector>

#include "design/DesignTables.h"

namespace zvox::design {

// Captions of the dialog's components; a list's entries are separated by "|".
const std::vector<CaptionRow>& PropertyCaptionTable();

// One component and the print style that sets the same property.
struct StyleHintRow {
  const char* component;
  const char* style;
};
const std::vector<StyleHintRow>& PropertyHintTable();

// The unit boxes, in unit-code order (0 px .. 5 %).
const QStringList& UnitEntries();
// The text frames, codes 0 to 14.
const QStringList& TextFrameEntries();
// The barcode tab's lists.
const QStringList& QrVersionEntries();
// The QR versions the entries 1.. stand for; any other version shows "Auto".
const std::vector<int>& QrVersionValues();
const QStringList& QrErrCorrectEntries();
const QStringList& Pdf417ModeEntries();
const QStringList& Pdf417ErrLevelEntries();
const QStringList& Pdf417ColsEntries();
const QStringList& Pdf417HWEntries();
const QStringList& DataCharsetEntries();

}  // namespace zvox::design
