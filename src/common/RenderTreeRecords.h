#pragma once
// The render tree of HTML content: one node per DOM node of the laid-out document, holding
// the browser's geometry, computed style, attributes and text line boxes, so that painting,
// page splitting, table values, the workbook export and chart series never ask the browser
// again. What an item keeps of its loaded content (TWEBFormData) hangs its trees here.
//
// Only the HTML engine (src/html) creates and frees nodes: its builder makes them, and its
// FreeTrode frees a tree with its spill files; the node's destructor is defined there too, so
// code that frees trees links the engine. Every other folder reads these records.
//
// Coordinates are item pixels: browser page pixels shifted by (pOffsetLeft, pOffsetTop) so
// that the root element starts at 0, 0. Colours are 0x00BBGGRR; clDefault means none given.
#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "common/TableCells.h"
#include "common/TypesUnit.h"
#include "platform/gdi/GdiTypes.h"

namespace zvo::gdi { class Canvas; }

namespace zvox {

class TZvoMetafile;

// One text line box of a text node, or one line of a form control.
struct TLineText {
  QString ovLineText;
  TRect lineTxtRect;
  int32_t intOutTimes = 0;
  int32_t intTextHeight = 0;  // minus the character height in pixels; -5 marks a bullet marker
  int32_t intPreCharset = 1;
  bool blPrinted = false;
  bool blOneCharByText = false;  // placed character by character
  QString strPreFontName;
  TColor cSBKColor = clDefault;  // 0xFF9933 for a highlighted option of a list box
};

class TPRNTrode {
 public:
  TPRNTrode();
  // Frees the subtree below and the node's pictures, deleting its spill file (defined by the
  // HTML engine; see FreeTrode).
  ~TPRNTrode();
  TPRNTrode(const TPRNTrode&) = delete;
  TPRNTrode& operator=(const TPRNTrode&) = delete;

  TZvoRec* ZvoTrode = nullptr;  // the task's control record; the same in every node
  QString ndNodeName;           // lower case
  QString DOMNames;             // dotted path of names from the root
  QString ndNodeId;
  QString ndNodeOvText;
  TRect ndNodeRect;
  zvo::gdi::Canvas* pDrawCanvas = nullptr;  // measures text; the same in every node
  TPRNTrode* matherTrode = nullptr;
  TPRNTrode* rootTrode = nullptr;
  TPRNTrode* tableTrode = nullptr;
  TPRNTrode* leftTrode = nullptr;
  TPRNTrode* topTrode = nullptr;
  TPRNTrode* bottomTrode = nullptr;
  TPRNTrode* nearOverHiddenTrode = nullptr;
  TPRNTrode* firstTDtrode = nullptr;
  // The snapshot document the tree is built from; used while building only, and it outlives
  // no build.
  const nlohmann::json* pdocTxtRange = nullptr;
  int32_t pRootFontHeight = 0;
  int32_t pAllNodesCount = 0;
  int32_t pPassedNodeCount = 0;
  QString pSingleCutTag;
  QString pMatherTag;
  int32_t pOffsetLeft = 0, pOffsetTop = 0;
  int32_t pBodyBoundingLeft = 0;
  int32_t pBootHTMLFontHeight = 16;
  // The snapshot's node, its computed style and its inline style (null without one); valid
  // only while the tree is built.
  const nlohmann::json* ndNode = nullptr;
  const nlohmann::json* ndNodeCurStyle = nullptr;
  const nlohmann::json* ndNodeCurStyle2 = nullptr;
  const nlohmann::json* ndNodeCurStyle3 = nullptr;
  const nlohmann::json* ndNodeStyle = nullptr;
  TDPBound ndStyleBorderBD;
  int32_t ndBitMapWidth = 0, ndBitMapHeight = 0;
  std::unique_ptr<QImage> ndTrodeBitMap;
  std::unique_ptr<TZvoMetafile> ndTrodeMetafile;  // null once spilled to a file
  int32_t ndNodeColspan = 1, ndNodeRowspan = 1;
  int32_t ndNodeZ_Index = 0;
  int32_t ndNodeType = 0;  // 1 element, 3 text
  int32_t ndNodeAlign = 0;
  int32_t ndNodeVAlign = 0;
  int32_t ndNodeCellspacing = 0;
  int32_t noNodeCellpadding = 0;
  int32_t ndBreakPages = 0;
  int32_t iBreakBottom = 0;
  int32_t iSelectNodeSize = 0;
  int32_t iTextAreaRows = 0;
  int32_t iElementoffsetLeft = 0, iElementoffsetTop = 0;
  int32_t iTopOfFirstTDbyTable = -1;
  int32_t ndMargin_left = 0, ndMargin_Right = 0, ndMargin_Top = 0, ndMargin_Bottom = 0;
  bool ndIsFootFamily = false;
  bool isTFootChilds = false;
  bool ndIsHeadFamily = false;
  bool ndVisible = false;
  bool ndStrike = false;
  bool ndBorderCollapse = false;
  bool ndRectTopBack = false;
  bool blIsNDSup = false, blIsNDSub = false;
  bool ndOverline = false, ndPosAbsolute = false, blOverflowHidden = false, blOverflowAuto = false;
  bool blBorderThin = false;
  bool blTableLayoutFixed = false, blTextUnderlineAbove = false;
  bool blSelectNodeMul = false;
  bool blTextOverflowEllips = false;
  bool blPrinted = false;
  // The first child a table body walk still has to look at in this pass: those before it are
  // drawn, invisible or missing. Cleared with the drawn marks.
  int32_t firstUndrawnChild = 0;
  bool blExistTBPageCount = false;
  bool blPageBreakAfter = false, blPageBreakBefore = false;
  bool blLegendFamily = false;
  bool blImgTransColor = false;
  bool blTextAlignJusty = false;
  bool blHaveBitMapSon = false;
  TColor ndNodeBkColor = clWhite;
  TColor clImgTransColor = clDefault;
  int32_t ftFontOffWeight = 0;
  uint8_t ftFontCharset = 1;
  QString ftFontName;
  QString ftHTMLFontName;
  TColor ftFontColor = 0;
  int32_t ftFontSize = 0, ftFontHeight = 1, ftFontLetterSpacing = 0, ftLineHeightPX = 0;
  TFontStyles ftFontStyle = 0;
  TH1_6 ftH1_6 = cthNone;
  TSumData ndSumData = cttNone;
  QString ndMathValue;
  QString NDformat, NDTClass, NDTIndex, xFormat, NDPageRows;
  QString ndWriteMode;
  QString ndStrBackGroundColor;
  QString NDStyleVisibility;
  QString ndListStyleType, ndListStylePosition, ndListStyleImage;
  QString ndListValue;
  QString ndtext_transform, ndFilter;
  int32_t intListValue = 0;
  int32_t intUl_OLleftMargin = 0;
  int32_t intZoom100 = 100;
  // One entry per DOM child, owned; an entry stays null where building that child failed.
  std::vector<std::unique_ptr<TPRNTrode>> Childs;
  std::vector<TLineText> Texts;
  std::vector<TRect> Rects;
  std::vector<TPRNTrode*> BreakChilds;  // not owned
  int32_t intTrodeMaxBottom = 0, intTrodeMaxRight = 0;
  int32_t intTrodeMinTop = 0;
  int32_t intOutTimes = 0;
  int32_t intFieldsetCutTop = 0;
  int32_t pTRLevel = 0, pTDLevel = 0;
  int32_t pRowID = -1, pColID = -1;
  TableCells TBCells;
  TarrayLinkCells fullTdCells;
  std::vector<int32_t> rootZIndexList_1;
  std::vector<int32_t> rootZIndexList1;
  std::vector<int32_t> rootTDlines;
  std::vector<int32_t> rootTextLines;
  int32_t iTmpRowID = 0;
  int32_t iTDMinLeft = 1000000, iTDMinTop = 1000000, iTDMaxRight = 0, iTDMaxBottom = 0;
  int32_t iHeadFamilyMinLeft = 1000000, iFootFamilyMinLeft = 1000000;
  int32_t iHeadFamilyMinTop = 1000000, iFootFamilyMinTop = 1000000;
  int32_t iHeadFamilyMaxRight = 0, iFootFamilyMaxRight = 0;
  int32_t iHeadFamilyMaxBottom = 0, iFootFamilyMaxBottom = 0;
  QPoint iCurRectPos;
  bool blTmpClearBodyBGColor = false;
  bool blDocType = false;  // standards mode
  bool blFromURL = false;
  QString strBuffMetaFilename;  // the file the snapshot metafile was spilled to
  QString strNDSumData;
  QString strTDataCellValue;
  std::vector<int32_t> iToTrIDarry, iFromTrIDDarry;
};

// What a table's page loop knows of the page it is on.
struct TTablePageInfo {
  int32_t iFromTrID = -1;      // the page's first body row; -1 while not yet known
  int32_t iToTrID = -1;        // the page's last body row; -1 while not yet known
  int32_t iTablePageNO = 1;    // the table's page number, from 1
  int32_t iTablePageCount = 0; // the table's number of pages
};

// What loading leaves in an item.
struct TWEBFormData {
  std::unique_ptr<TPRNTrode> MainTrode;  // the body tree, or the table tree without its thead
  std::unique_ptr<TPRNTrode> HeadTrode, FootTrode;  // a table's thead and tfoot trees
  QString strDocumentHTML;
  QByteArray BrowserMetafile;  // the whole page as the browser draws it (EMF bytes)
  bool blExistData = false;    // MainTrode is not null
};

}  // namespace zvox
