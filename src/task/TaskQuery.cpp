// GET_VALUE: the task's state by key word.
#include "common/BaseProcUnit.h"
#include "platform/ini/IniFile.h"
#include "task/PSetupFormUnit.h"
#include "printers/PrintOptions.h"
#include "printers/PrintStatusUnit.h"
#include "common/SetupFolder.h"
#include "common/ZvoMetafile.h"
#include "task/KeyTable.h"

namespace zvox {

namespace {

// Answers a script's request for one value of the task, its pages, its printer or its items. The
// entry point at the end renumbers the visible items, lower-cases the key and index, and packs
// them with the form and preview into a query that is passed by reference. A first table picks the
// handler by key; for page facts and item properties, that handler finds its data source or item
// and then looks up the same key in a second table. Keys without a row answer an empty text. Most
// handlers only read, but measuring page facts opens the layout file and leaves it in the shared
// settings.
Variant text(const QString& t) { return Variant(t); }
Variant number(int32_t n) { return Variant(n); }
// The answer to a key word without a value.
Variant blank() { return text(QString()); }
// A text written back as a script string.
Variant script(const QString& t, bool removeBase, const QString& baseAddress = {}) {
  // Callers here hand over a base address only together with removeBase set to true.
  return text(TPSetupForm::QuoteScriptString(t, removeBase, baseAddress));
}

// The word counts anywhere in the name and in any letter case, so "MyItem2" is treated as
// automatic as well. Such names are not shown to the script: itemName answers empty and linkedItem
// gives a number instead.
bool isAutomaticName(const QString& name) { return name.toUpper().contains(QLatin1String("ITEM")); }

// One GET_VALUE call.
struct Query {
  // The members are references, and key and index point to local texts in getValue, so a Query
  // must not be kept beyond that call.
  TPSetupForm& form;
  TZvoRec& rec;
  const QString& key;
  const QString& index;
  // May be null. The live flag is set only when it is not, so handlers need to test live alone
  // before using it.
  TPreviewFormIntf* preview;
  bool live;  // the preview form is the last window shown
};
using QueryValue = Variant (*)(const Query&);

Variant noValue(const Query&) { return blank(); }

// A paper length written back as the script would give it.
Variant paperLength(const Query& q, int value, int unit) {
  // The value is in tenths of a pixel. Unit 0 is answered as a bare number with "px" removed; with
  // another unit the text is put in double quotes, so that a length such as 10mm can stand in a
  // script as a string.
  QString t = FormatLengthWithUnit(value, unit, 0, q.rec.iPixelsPerInch, true);
  t.remove(QStringLiteral("px"));
  return text(unit != 0 ? QLatin1Char('"') + t + QLatin1Char('"') : t);
}

Variant paperTop(const Query& q) {
  const TModiControl& paper = *q.form.PaperControl;
  const PaperArea* box = paper.PaperBox();
  // Scrolling shifts the paper inside its box, so the scroll position is added back to get the
  // unscrolled place. It is in whole pixels, hence the factor 10: a top of -300 with a scroll of
  // 50 gives -300 + 500 = 200, or 20 pixels. Without a box nothing is added.
  return paperLength(q, paper.i10Top() + 10 * (box ? box->VertScrollPosition : 0), paper.p4BoundUnit4.iTopUnit);
}

Variant paperLeft(const Query& q) {
  const TModiControl& paper = *q.form.PaperControl;
  const PaperArea* box = paper.PaperBox();
  return paperLength(q, paper.i10Left() + 10 * (box ? box->HorzScrollPosition : 0), paper.p4BoundUnit4.iLeftUnit);
}

// Needs no scroll correction, because scrolling moves the paper but does not resize it.
Variant paperWidth(const Query& q) {
  const TModiControl& paper = *q.form.PaperControl;
  return paperLength(q, paper.i10Width(), paper.p4BoundUnit4.iWidthUnit);
}

Variant paperHeight(const Query& q) {
  const TModiControl& paper = *q.form.PaperControl;
  return paperLength(q, paper.i10Height(), paper.p4BoundUnit4.iHeightUnit);
}

Variant printedTimes(const Query& q) {
  // The preview and the setup form keep separate counters, and the preview's counts only while it
  // is the last window shown.
  return number(q.live ? q.preview->PrintedTimes() : q.form.iPrintedTimesInSetup);
}

// Counts only visible items, unlike itemcounths, which answers the full count with hidden items.
Variant visibleItemCount(const Query& q) {
  int visible = 0;
  for (const auto& item : q.form.ItemControls)
    if (item->Visible()) ++visible;
  return number(visible);
}

// Page and printer facts: from the live preview, from the last output, or measured now.
struct PageFacts {
  // Carries the chosen facts together with the query, because a few rows still need the form or
  // the live preview.
  const Query& q;
  TPrintTaskPageMS facts;
  bool fresh = false;  // measured for this call
};
using PageFactValue = Variant (*)(const PageFacts&);

Variant pageCount(const PageFacts& p) { return number(p.facts.PageCount); }
Variant pagePercent(const PageFacts& p) { return number(p.facts.iPerCentIndex); }

// The lambdas capture nothing, so they convert to plain function pointers and the table can be
// constexpr. A row must work with all three sources of facts; the printed count, for instance,
// answers empty when the facts were measured for this call.
constexpr KeyRow<PageFactValue> kPageFacts[] = {
    {"printsetup_printer_index", [](const PageFacts& p) { return number(p.facts.PrintIndex); }},
    {"printsetup_printer_name",
     [](const PageFacts& p) { return text(p.q.form.getPrinterName(Variant(p.facts.PrintIndex))); }},
    {"printsetup_copies", [](const PageFacts& p) { return number(p.facts.Copies); }},
    {"printsetup_orient", [](const PageFacts& p) { return number(p.facts.Orient01); }},
    {"printsetup_pagesize", [](const PageFacts& p) { return number(p.facts.PageSize); }},
    {"printsetup_pagesize_name", [](const PageFacts& p) { return text(p.facts.strFormName); }},
    {"printsetup_page_width", [](const PageFacts& p) { return number(p.facts.PaperWidthMM10); }},
    {"printsetup_page_height", [](const PageFacts& p) { return number(p.facts.PaperHeightMM10); }},
    {"printsetup_size_width", [](const PageFacts& p) { return number(p.facts.DWidthMM10); }},
    {"printsetup_size_height", [](const PageFacts& p) { return number(p.facts.DHeightMM10); }},
    {"printsetup_topmargin", [](const PageFacts& p) { return number(p.facts.TopMM10); }},
    {"printsetup_leftmargin", [](const PageFacts& p) { return number(p.facts.LeftMM10); }},
    {"printsetup_page_count", pageCount},
    {"preview_page_count", pageCount},
    {"printsetup_first_page", [](const PageFacts& p) { return number(p.facts.FirstPage); }},
    {"printsetup_last_page", [](const PageFacts& p) { return number(p.facts.LastPage); }},
    {"preview_printedtimes", [](const PageFacts& p) { return p.fresh ? blank() : number(p.facts.iPrintedOKTimes); }},
    {"printsetup_percent", pagePercent},
    {"preview_percent", pagePercent},
    // Only a live preview shows a page and a zoom.
    {"preview_page_number",
     [](const PageFacts& p) { return p.q.live ? number(p.q.preview->ShownPageNumber()) : blank(); }},
    {"preview_zoom_state",
     [](const PageFacts& p) { return p.q.live ? number(p.q.preview->ShownZoomState()) : blank(); }},
};

Variant pageFact(const Query& q) {
  PageFacts p{q, {}};
  TPSetupForm& form = q.form;
  TprnSetup& d = q.rec.SData;
  // A live preview comes first, because its facts describe what the user is looking at.
  if (q.live) {
    p.facts = q.preview->getTaskPageMessage();
  } else if (form.PrintTaskPageMS.blgotMS && !q.preview) {
    // The facts of the last output serve only when no preview was handed over. A preview that
    // exists but is not the last window shown leads to a new measurement.
    p.facts = form.PrintTaskPageMS;
  } else {
    // Measured now: the setup layout file is opened and kept for later readers.
    p.fresh = true;
    // The order matters: the name is built from the root folder and the task name, the file is
    // opened under that name, and only then are the print options taken from the same settings.
    d.strIniFileName = GetPrintIniFileName(false, q.rec.strLogoRootDir, d.strInitTaskName);
    d.theINIFile = OpenIniFile(d.strIniFileName);
    p.facts = form.outputs().measurePageFacts(GetPrintOption(d));
    // The measurement replaces the whole structure, so the percent index has to be filled in
    // afterwards or it would be lost.
    p.facts.iPerCentIndex = q.rec.getPerCentIndex();
  }
  // The first table lets through whole key families, so a key that merely starts like a page fact
  // can arrive here without a row and answers empty.
  const auto* row = findKey(kPageFacts, q.key);
  return row ? row->handler(p) : blank();
}

// Hidden and deleted items count.
Variant itemPresence(const Query& q) {
  TPSetupForm& form = q.form;
  const QString& index = q.index;
  TModiControl* found = nullptr;
  // Runs over all items and stops at the first match. Here "first" and "last" mean places in the
  // full list, whereas indexedItem takes the visible ones.
  for (int i = 0; i < form.ItemCount() && !found; ++i) {
    TModiControl* m = form.Item(i);
    // The special words are tested before numbers and names, so an item named "first" cannot be
    // reached by its name. Otherwise the index is a place counted from 1, or a name in any letter
    // case: "2" matches the item at i = 1.
    if (index == QLatin1String("selected") ? m->Selected()
        : index == QLatin1String("unselected") ? !m->Selected()
        : index == QLatin1String("first") ? i == 0
        : index == QLatin1String("last") ? i == form.ItemCount() - 1
        : (QString::number(i + 1) == index || m->strItemClassName.compare(index, Qt::CaseInsensitive) == 0))
      found = m;
  }
  // No match answers false to both keys, so itemisdeleted is true only for an item that is still
  // in the list but hidden.
  if (!found) return Variant(false);
  return Variant(q.key == QLatin1String("itemisadded") ? true : !found->Visible());
}

// One item's property.
struct Item {
  // Built once an item has been found, so handlers may use m without a null test. The controls
  // inside the item can still be missing and are tested where they are used.
  const Query& q;
  TModiControl* m;
  TPRNClassType kind;
  bool barcode;
};
using ItemValue = Variant (*)(const Item&);

Variant itemName(const Item& i) {
  return text(isAutomaticName(i.m->strItemClassName) ? QString() : i.m->strItemClassName);
}

Variant itemContent(const Item& i) {
  const TModiControl* m = i.m;
  if (i.kind == cdtText) {
    // The edit receives its text when the item is prepared; until then the content is the text.
    const TRichMemoEdit* e = m->TextControl();
    // The content also serves when the item has no edit control at all.
    return script(e && !m->blNeedPrepare ? e->Text : m->strContent(), false);
  }
  // A barcode item without its control falls through to the last line and answers its stored
  // content.
  if (const TQBCode* b = i.barcode ? m->BarCodeControl() : nullptr) return script(b->Value(), false);
  // For these kinds the content is given back with its base address left in; the remaining kinds
  // have the page's address removed.
  if (i.kind == cdtUrl || i.kind == cdtTBUrl) return script(m->strContent(), false);
  return script(m->strContent(), true, i.q.rec.fHttpHeader.strURI);
}

// Null for other kinds and also for a barcode item without its control, so one test covers both
// cases for the callers.
const TQBCode* barCode(const Item& i) { return i.barcode ? i.m->BarCodeControl() : nullptr; }

// A barcode's background or a chart's back wall as a colour text; other kinds answer nothing.
Variant groundColor(const Item& i) {
  if (const TQBCode* b = barCode(i)) return text(ColorToHex(b->BkColor()));
  const TZvoChart* c = i.kind == cdtChart ? i.m->ChartControl() : nullptr;
  return c ? text(ColorToHex(c->ChartStyle.iWallBackColor)) : blank();
}

Variant itemTop(const Item& i) { return i.m->getOleBound(QStringLiteral("top"), 0); }
Variant itemLeft(const Item& i) { return i.m->getOleBound(QStringLiteral("left"), 0); }
Variant itemWidth(const Item& i) { return i.m->getOleBound(QStringLiteral("width"), 0); }
Variant itemHeight(const Item& i) { return i.m->getOleBound(QStringLiteral("height"), 0); }
Variant itemClass(const Item& i) { return number(i.kind); }

// Letter and line spacing in tenths of a pixel, written without a unit.
Variant spacing(const Item& i, int value) {
  // The formatter takes tenths of a pixel while the item stores whole pixels, so a spacing of 3 is
  // passed as 30.
  return text(FormatLengthWithUnit(10 * value, 0, 0, i.q.rec.iPixelsPerInch, false));
}

Variant linkedItem(const Item& i) {
  const TModiControl* link = i.m->linkedCon;
  if (!link) return blank();
  // An automatic name would tell the script nothing, so the linked item's visible number is given,
  // counted from 1: a stored index of 0 answers 1. This relies on the renumbering at the start of
  // getValue.
  if (isAutomaticName(link->strItemClassName)) return number(link->iTmpVisibleIndex + 1);
  return text(link->strItemClassName);
}

// Several keys share one handler, so a change to a named function reaches each row that uses it.
// The exact key itemnameid stands ahead of the starred itemname row; keep specific keys before the
// star that covers them. Rows that only make sense for barcodes answer empty for other kinds.
constexpr KeyRow<ItemValue> kItemValues[] = {
    {"itemindex", [](const Item& i) { return text(QString::number(i.m->iAllIndex + 1)); }},
    {"itemnameid", [](const Item& i) { return text(QString::number(i.m->iTmpVisibleIndex + 1)); }},
    {"itemname*", itemName},
    {"itemcontent", itemContent},
    {"itemtop", itemTop},
    {"itemtop1", itemTop},
    {"itemleft", itemLeft},
    {"itemleft1", itemLeft},
    {"itemwidth", itemWidth},
    {"itemtop2", itemWidth},
    {"itemheight", itemHeight},
    {"itemleft2", itemHeight},
    {"itemletterspacing", [](const Item& i) { return spacing(i, i.m->intLetterSpacing); }},
    {"itemlinespacing", [](const Item& i) { return spacing(i, i.m->intTextLineSpacing); }},
    {"itemstartnumbervalue", [](const Item& i) { return number(i.m->intStartNumberValue); }},
    {"itemnumberstartpage", [](const Item& i) { return number(i.m->intNumberStartPage); }},
    {"itemreadonly", [](const Item& i) { return Variant(i.m->EReadOnly()); }},
    {"itempreviewonly", [](const Item& i) { return Variant(i.m->blPreviewOnly); }},
    {"itemrepeat", [](const Item& i) { return Variant(i.m->blRepeat); }},
    {"itemtextneatrow", [](const Item& i) { return Variant(i.m->blTextNeatRow); }},
    {"itempageindex", [](const Item& i) { return text(i.m->strPageIndex); }},
    {"itempageunindex", [](const Item& i) { return text(i.m->strPageUnIndex); }},
    {"itemangle", [](const Item& i) { return number(i.m->GetintAngle()); }},
    {"itemstretch", [](const Item& i) { return number(i.m->hnImgMode()); }},
    {"itemvorient", [](const Item& i) { return number(i.m->hnVertOrnt()); }},
    {"itemhorient", [](const Item& i) { return number(i.m->hnHorzOrnt()); }},
    {"itempagetype", [](const Item& i) { return number(i.m->ptPageType()); }},
    {"itemunderline", [](const Item& i) { return number(i.m->FontUnderline() ? 1 : 0); }},
    {"itemitalic", [](const Item& i) { return number(i.m->FontItalic() ? 1 : 0); }},
    {"itembold", [](const Item& i) { return number(i.m->FontBold() ? 1 : 0); }},
    {"itemalign", [](const Item& i) { return number(AlignmentToScriptValue(i.m->Alignment())); }},
    {"itemalignment", [](const Item& i) { return number(i.m->Alignment()); }},
    {"itemcolor", [](const Item& i) { return text(ColorToHex(i.m->Color())); }},
    {"itemfontcolor", [](const Item& i) { return number(i.m->Color()); }},
    {"itemfontsize", [](const Item& i) { return Variant(i.m->GetTextFontSize()); }},
    {"itemfontname", [](const Item& i) { return text(barCode(i) ? barCode(i)->CodeType() : i.m->FontName()); }},
    {"itempenstyle", [](const Item& i) { return number(i.m->PenStyle()); }},
    {"itempenwidth", [](const Item& i) { return number(i.m->PenWidth()); }},
    {"itemclass", itemClass},
    {"itemtype", itemClass},
    {"itemclassname", [](const Item& i) { return text(i.m->getTypeName()); }},
    {"itemshowbartext", [](const Item& i) { return barCode(i) ? Variant(barCode(i)->blShowText()) : blank(); }},
    {"itembarchecksum", [](const Item& i) { return barCode(i) ? Variant(barCode(i)->blCheckSum()) : blank(); }},
    {"itemnotonlyhighprecision", [](const Item& i) { return barCode(i) ? Variant(barCode(i)->qbLowPrecision()) : blank(); }},
    {"itemqrcodeversion", [](const Item& i) { return barCode(i) ? number(barCode(i)->QRVersion()) : blank(); }},
    {"itemgroundcolor", groundColor},
    {"itembackwallcolor", groundColor},
    {"itemtextframe", [](const Item& i) { return number(i.m->intTextFrame); }},
    {"itemspacepatch", [](const Item& i) { return number(i.m->intSpacePatch); }},
    {"itemalignjustify", [](const Item& i) { return number(i.m->GetintAlignJustify()); }},
    {"itemtranscolor", [](const Item& i) { return text(ColorToHex(i.m->clTransColor())); }},
    {"itemtop2offset", [](const Item& i) { return text(i.m->pSecondOffUnit2.strTopOff); }},
    {"itemleft2offset", [](const Item& i) { return text(i.m->pSecondOffUnit2.strLeftOff); }},
    {"itemtableheightscope", [](const Item& i) { return number(i.m->intTableHeightScope); }},
    {"itemlinkeditem", linkedItem},
    {"itemlinknewpage", [](const Item& i) { return number(i.m->intLinkNewpage); }},
    {"itemselected", [](const Item& i) { return Variant(i.m->Selected()); }},
    {"itemhtmwaitmilsecs", [](const Item& i) { return number(i.m->intWebWaitMSecs); }},
    {"itemangleofpageinside", [](const Item& i) { return number(i.m->intAngleOfPageInside); }},
    {"itemtablerowthickness", [](const Item& i) { return number(i.m->intTableRowThickNess); }},
};

// The item an index names: the first (un)selected, the first or last shown, or a shown number or name.
TModiControl* indexedItem(TPSetupForm& form, const QString& index) {
  // Both selection words contain "selected", so one test covers them. The search includes hidden
  // items and takes the first in list order; an index that contains the word but equals neither
  // form answers null.
  if (index.contains(QLatin1String("selected"))) {
    for (auto& item : form.ItemControls)
      if ((index == QLatin1String("selected") && item->Selected()) ||
          (index == QLatin1String("unselected") && !item->Selected()))
        return item.get();
    return nullptr;
  }
  if (index == QLatin1String("first") || index == QLatin1String("last"))
    return form.FirstOrLastVisibleItem(index == QLatin1String("first"));
  return form.FindItemByVisibleIndexOrName(index);
}

Variant itemProperty(const Query& q) {
  TModiControl* m = indexedItem(q.form, q.index);
  // Has to be answered before the null test below, since a missing item is a proper answer to this
  // key and not an empty one.
  if (q.key == QLatin1String("itemexist")) return Variant(m != nullptr);
  // Item numbers start at 1, so 0 can stand for "no such item"; the other keys answer empty.
  if (!m) return q.key == QLatin1String("itemindex") ? number(0) : blank();
  const TPRNClassType kind = m->ObjectType();
  const auto* row = findKey(kItemValues, q.key);
  return row ? row->handler(Item{q, m, kind, kind == cdtBarCode}) : blank();
}

// Exact keys stand ahead of the starred rows for their family, and "item*" comes last because it
// would cover the count and presence keys too. The job id has its own row and so does not go to
// the print job monitor. That monitor gets the key without its first 13 characters, the length of
// "print_status_", so the row and the number belong together.
constexpr KeyRow<QueryValue> kQueries[] = {
    // The layout script comes from the code generator of the design window.
    {"programcodes", noValue},

    // The background picture.
    {"bkimg_content", [](const Query& q) { return script(q.form.strBKImgRAWContent, true, q.rec.fHttpHeader.strURI); }},
    {"bkimg_left", [](const Query& q) { return number(q.form.iBackImgLeft); }},
    {"bkimg_top", [](const Query& q) { return number(q.form.iBackImgTop); }},
    {"bkimg_width", [](const Query& q) { return number(q.form.iBackImgWidth); }},
    {"bkimg_height", [](const Query& q) { return number(q.form.iBackImgHeight); }},
    {"bkimg*", noValue},

    // Task facts.
    {"printinittop", paperTop},
    {"printinitleft", paperLeft},
    {"printinitwidth", paperWidth},
    {"printinitheight", paperHeight},
    {"printtaskname",
     [](const Query& q) {
       // The stored name "NoPrintTaskName" stands for a task without a name, and the script sees
       // an empty text instead.
       const QString& name = q.rec.SData.strInitTaskName;
       return text(name == QLatin1String("NoPrintTaskName") ? QString() : name);
     }},
    {"custom_task_name", [](const Query& q) { return text(q.rec.SData.strCustomPrintTaskName); }},
    {"program_varname", [](const Query& q) { return text(q.rec.strLogoProgramVarName); }},
    {"program_rootdir", [](const Query& q) { return text(q.rec.strLogoRootDir); }},
    {"printedtimes", printedTimes},
    {"printed_times", printedTimes},
    {"print_status_jobid",
     [](const Query& q) { return text(q.live ? q.preview->PrintedJobID() : q.form.strPrintedLastExJobID); }},

    // The print job monitor.
    {"print_status*", [](const Query& q) { return GetPrintStatusValue(q.index, q.key.mid(13)); }},

    // Item counts.
    {"itemcounths", [](const Query& q) { return number(q.form.ItemCount()); }},
    {"itemcount*", visibleItemCount},

    // Page and printer facts.
    {"printsetup*", pageFact},
    {"preview*", pageFact},

    // Item presence.
    {"itemisadded", itemPresence},
    {"itemisdeleted", itemPresence},

    // One item's property.
    {"item*", itemProperty},
};

}  // namespace

Variant TPSetupForm::getValue(const Variant& ValueType, const Variant& ValueIndex, TPreviewFormIntf* exstPreviewFrm) {
  // Must run before any handler, because item numbers in answers and lookups by visible number
  // depend on current indexes.
  RefreshVisibleIndex();
  const QString key = VarText(ValueType).toLower();
  // The index is lower-cased as well, so words such as "First" work in any letter case, and
  // comparisons with item names must ignore case.
  const QString index = VarText(ValueIndex).toLower();
  // Live needs both the window type 1 and a preview that was handed in; a null pointer makes it
  // false.
  const Query q{*this, *ZvoMain, key, index, exstPreviewFrm, ZvoMain->iLastFormWindowType == 1 && exstPreviewFrm};
  const auto* row = findKey(kQueries, key);
  return row ? row->handler(q) : blank();
}

}  // namespace zvox
