#pragma once
// Item content loading: an item's content through the hidden browser form into what the page
// builder draws: for HTML text and address items the body's render tree, for table items the
// table's trees, for HTML items a picture of the whole page, for image items a picture (from a
// local file, from base64 data, or the page the browser made of the content).
//
// Thread contract: the user-interface thread only; loading waits in a nested event loop.
// Errors: nothing is thrown. Every cause that left an item without its content, or with part
// of it (a failed, timed-out or crashed load, a stopped script, refused files, a document too
// large, an unreadable picture), is reported in one warning per item (ShowWarning).
#include <QImage>
#include <QString>
#include <QStringList>

#include "common/RenderTreeRecords.h"
#include "common/TypesUnit.h"

namespace zvox {

class TzvoWebForm;

// The control that shows an item's content, as the loader sees it: the picture it shows, its
// size and its parent's, and its hint (where an image's transparent colour text comes back).
struct PictureControl {
  QImage Picture;
  int Width = 0, Height = 0;
  int ParentWidth = 0, ParentHeight = 0;
  QString Hint;
};

// Loads one item's content. browserWidth and browserHeight of 0 mean the control's own; the
// picture is the page when drawPageInPicture; bodyTreeForImage builds an image's body tree and
// cuts the picture to it; contentFrom is 1 for an existing local file, 2 for a base64 data
// address, else 0; itemNumber (1-based, 0 for none) names the item in the wait window and the
// warning; waitMs is the item's extra wait.
TWEBFormData GetWebFormData(TzvoWebForm& form, TPRNClassType kind, PictureControl& control, int browserWidth,
                            int browserHeight, const QString& content, bool drawPageInPicture, bool bodyTreeForImage,
                            bool contentIsAddress, int contentFrom, int itemNumber, int waitMs);

// The warning of one item: its number and address (when it has one) and every cause.
QString ContentWarningText(int itemNumber, const QString& address, const QStringList& causes);

}  // namespace zvox
