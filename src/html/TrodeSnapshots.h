#pragma once
// Element snapshots: pictures of the elements the engine cannot redraw (images, canvases,
// vector shapes, embedded objects, form controls other than text fields), taken from the
// browser as it paints them and kept in the node as a metafile or a bitmap; and their drawing.
// Pictures are captures at twice the page density: a bitmap keeps its scale as its device
// pixel ratio, a metafile holds the capture inside an EMF of the element's size.
//
// Every snapshot of a task counts up the task's counter (SData.intMTBufFilesCount); from the
// 2000th on, metafile snapshots are written to prefix + counter (SData.strMTBufFilePrename)
// and drawn from there, and bitmap snapshots stay in memory.
//
// Errors: nothing throws to the caller: a bitmap that cannot be made full size is made smaller
// (none at all when even that fails), a failed capture leaves an empty picture, a failed spill
// keeps the picture in memory, a missing spill file draws nothing (each reported through the
// engine's trace category). Threads: the user-interface thread (the browser's).
#include <QtGlobal>

#include "common/RenderTreeRecords.h"
#include "common/ZvoMetafile.h"
#include "platform/gdi/Canvas.h"

namespace zvo::browser { class BrowserPage; }

namespace zvox {

// Takes the element's picture into the node: from the page metafile (cropped) for canvases and
// vector shapes when one is given, else from the page's captures. Nothing without a page.
void SnapshotElement(TPRNTrode* node, zvo::browser::BrowserPage* page, const TZvoMetafile* pageMetafile);

// The metafile way: the capture of r (page pixels) inside a metafile of r's size, counted and,
// from the 2000th snapshot of the task on, spilled to its file.
void RenderElementMetafile(const TRect& r, zvo::browser::BrowserPage* page, TPRNTrode* node);

// Draws the node's picture: the source rectangle S (node pixels) of it into the target T, whose
// right and bottom grow by one pixel. Nothing when the node has no picture.
void DrawTrodePicture(zvo::gdi::Canvas& canvas, TPRNTrode* node, TRect S, TRect T);

// The most bytes one snapshot bitmap may take; a larger one counts as not to be made. Tests
// lower it.
qint64 snapshotBitmapLimit();
void setSnapshotBitmapLimit(qint64 bytes);

}  // namespace zvox
