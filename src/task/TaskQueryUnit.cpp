// GET_VALUE: the task's state by key word.
#include "common/BaseProcUnit.h"
#include "platform/ini/IniFile.h"
#include "task/PSetupFormUnit.h"
#include "printers/PrintOptionUnit.h"
#include "printers/PrintStatusUnit.h"
#include "common/SetupFolderUnit.h"
#include "common/ZvoMetafileUnit.h"

namespace zvox {

namespace {

// Fixing the parameter type here decides which kind of Variant comes out: an enum or a plain int
// passed to number() leaves as a 32-bit integer, whatever its own type was.
Variant text(const QString& t) { return Variant(t); }
Variant number(int32_t n) { return Variant(n); }

// The test finds the letters anywhere and ignores case, so "Item3" counts as automatic and so does
// "LineItems". For such names the name query answers with an empty text, and a link to the item is
// reported by number.
bool isAutomaticName(const QString& name) { return name.toUpper().contains(QLatin1String("ITEM")); }

}  // namespace

// Sections are tried from top to bottom. A key that begins with bkimg, print_status, itemcount,
// printsetup or preview is answered inside its own section and never reaches the later ones, so a
// new key with such a prefix has to be added there. A key nobody knows returns the empty text set
// up first.
Variant TPSetupForm::getValue(const Variant& ValueType, const Variant& ValueIndex, TPreviewFormIntf* exstPreviewFrm) {
  Variant result = text(QString());
  // This has to run before any item is looked up: the answers further down search by visible index
  // and hand out iTmpVisibleIndex + 1, both for the item itself and for its linked item.
  RefreshVisibleIndex();
  // Both inputs are lowered once, so the literals compared with them below must be lower case. An
  // item name in the index loses its case too, which is why the name comparison in section 7
  // ignores case.
  const QString key = VarText(ValueType).toLower();
  const QString index = VarText(ValueIndex).toLower();
  TZvoRec* rec = ZvoMain;
  TprnSetup& d = rec->SData;
  // The form is dereferenced only where this flag is true, so it doubles as the null check. A form
  // passed in while iLastFormWindowType is not 1 is left unread.
  const bool live = rec->iLastFormWindowType == 1 && exstPreviewFrm;
  const int ppi = rec->iPixelsPerInch;
  auto is = [&key](std::initializer_list<const char*> names) {
    for (const char* n : names)
      if (key == QLatin1String(n)) return true;
    return false;
  };

  // 1. The layout script comes from the code generator of the design window.
  if (key == QLatin1String("programcodes")) return result;

  // 2. The background picture.
  if (key.startsWith(QLatin1String("bkimg"))) {
    if (key == QLatin1String("bkimg_content"))
      return text(QuoteScriptString(strBKImgRAWContent, true, rec->fHttpHeader.strURI));
    if (key == QLatin1String("bkimg_left")) return number(iBackImgLeft);
    if (key == QLatin1String("bkimg_top")) return number(iBackImgTop);
    if (key == QLatin1String("bkimg_width")) return number(iBackImgWidth);
    if (key == QLatin1String("bkimg_height")) return number(iBackImgHeight);
    // An unknown bkimg key ends here with the empty text.
    return result;
  }

  // 3. Task facts.
  {
    TModiControl* paper = PaperControl.get();
    // The box may be absent; the two position answers then count the scroll offset as 0.
    const TPaperBox* box = paper->PaperBox();
    // A paper length written back as the script would give it.
    auto length = [&](int value, int unit) {
      // Unit 0 gives a bare number and any other unit a quoted string, so the result can be pasted
      // into a script as an argument: "25px" becomes 25, while "10mm" keeps its unit and gains
      // quotes.
      QString t = FormatLengthWithUnit(value, unit, 0, ppi, true);
      t.remove(QStringLiteral("px"));
      return unit != 0 ? QLatin1Char('"') + t + QLatin1Char('"') : t;
    };
    const TBDUnit4& u = paper->p4BoundUnit4;
    // The i10 values are ten times finer than the scroll position, hence the factor. With i10Top
    // at 200 and the box scrolled by 30 the sum is 200 + 300 = 500, so the scrolled distance is
    // added back. Width and height need no such correction.
    if (key == QLatin1String("printinittop"))
      return text(length(paper->i10Top() + 10 * (box ? box->VertScrollPosition : 0), u.iTopUnit));
    if (key == QLatin1String("printinitleft"))
      return text(length(paper->i10Left() + 10 * (box ? box->HorzScrollPosition : 0), u.iLeftUnit));
    if (key == QLatin1String("printinitwidth")) return text(length(paper->i10Width(), u.iWidthUnit));
    if (key == QLatin1String("printinitheight")) return text(length(paper->i10Height(), u.iHeightUnit));
    // "NoPrintTaskName" is a marker for a task without a name and must not reach the script as if
    // it were one.
    if (key == QLatin1String("printtaskname"))
      return text(d.strInitTaskName == QLatin1String("NoPrintTaskName") ? QString() : d.strInitTaskName);
    if (key == QLatin1String("custom_task_name")) return text(d.strCustomPrintTaskName);
    if (key == QLatin1String("program_varname")) return text(rec->strLogoProgramVarName);
    if (key == QLatin1String("program_rootdir")) return text(rec->strLogoRootDir);
    if (is({"printedtimes", "printed_times"}))
      return number(live ? exstPreviewFrm->PrintedTimes() : iPrintedTimesInSetup);
    // This must stay ahead of the print_status prefix test below, which would otherwise pass the
    // key on to GetPrintStatusValue as "jobid". That test cuts 13 characters: the 12 of
    // "print_status" and the underscore.
    if (key == QLatin1String("print_status_jobid"))
      return text(live ? exstPreviewFrm->PrintedJobID() : strPrintedLastExJobID);
  }

  // 4. The print job monitor.
  if (key.startsWith(QLatin1String("print_status"))) return GetPrintStatusValue(index, key.mid(13));

  // 5. Item counts.
  if (key.startsWith(QLatin1String("itemcount"))) {
    // This one applies no visibility test, while any other key with the prefix counts visible
    // items only. With five items, two of them hidden, "itemcounths" gives 5 and "itemcount" gives
    // 3.
    if (key == QLatin1String("itemcounths")) return number(ItemCount());
    int visible = 0;
    for (const auto& item : ItemControls)
      if (item->Visible()) ++visible;
    return number(visible);
  }

  // 6. Page and printer facts.
  if (key.startsWith(QLatin1String("printsetup")) || key.startsWith(QLatin1String("preview"))) {
    // The facts are gathered before the key is compared, so even an unrecognised key with one of
    // these prefixes can cause a measurement.
    TPrintTaskPageMS facts;
    bool fresh = false;
    if (live) {
      facts = exstPreviewFrm->getTaskPageMessage();
    } else if (PrintTaskPageMS.blgotMS && !exstPreviewFrm) {
      // The stored facts serve only when no form was passed at all. A form that is present but not
      // live skips them and leads to a new measurement.
      facts = PrintTaskPageMS;
    } else {
      // Measured now: the setup layout file is opened and kept for later readers.
      fresh = true;
      // The order matters: the name is needed to open the file, and GetPrintOption receives d
      // after both are set. Because d refers to the task record itself, the assignments outlast
      // this call.
      d.strIniFileName = GetPrintIniFileName(false, rec->strLogoRootDir, d.strInitTaskName);
      d.theINIFile = OpenIniFile(d.strIniFileName);
      facts = outputs().measurePageFacts(GetPrintOption(d));
      // The percent index is taken from the task record and not from the measurement; without this
      // line the percent keys would not see it.
      facts.iPerCentIndex = rec->getPerCentIndex();
    }
    if (key == QLatin1String("printsetup_printer_index")) return number(facts.PrintIndex);
    if (key == QLatin1String("printsetup_printer_name")) return text(getPrinterName(Variant(facts.PrintIndex)));
    if (key == QLatin1String("printsetup_copies")) return number(facts.Copies);
    if (key == QLatin1String("printsetup_orient")) return number(facts.Orient01);
    if (key == QLatin1String("printsetup_pagesize")) return number(facts.PageSize);
    if (key == QLatin1String("printsetup_pagesize_name")) return text(facts.strFormName);
    if (key == QLatin1String("printsetup_page_width")) return number(facts.PaperWidthMM10);
    if (key == QLatin1String("printsetup_page_height")) return number(facts.PaperHeightMM10);
    if (key == QLatin1String("printsetup_size_width")) return number(facts.DWidthMM10);
    if (key == QLatin1String("printsetup_size_height")) return number(facts.DHeightMM10);
    if (key == QLatin1String("printsetup_topmargin")) return number(facts.TopMM10);
    if (key == QLatin1String("printsetup_leftmargin")) return number(facts.LeftMM10);
    if (is({"printsetup_page_count", "preview_page_count"})) return number(facts.PageCount);
    if (key == QLatin1String("printsetup_first_page")) return number(facts.FirstPage);
    if (key == QLatin1String("printsetup_last_page")) return number(facts.LastPage);
    // Facts measured just now say nothing about finished prints, so the answer is the empty text
    // and not a misleading 0.
    if (key == QLatin1String("preview_printedtimes")) return fresh ? result : number(facts.iPrintedOKTimes);
    if (is({"printsetup_percent", "preview_percent"})) return number(facts.iPerCentIndex);
    // The page number and zoom state exist only on a live form. Otherwise the key falls through to
    // the empty text.
    if (live && key == QLatin1String("preview_page_number")) return number(exstPreviewFrm->ShownPageNumber());
    if (live && key == QLatin1String("preview_zoom_state")) return number(exstPreviewFrm->ShownZoomState());
    return result;
  }

  // 7. Item presence, hidden and deleted items included.
  if (is({"itemisadded", "itemisdeleted"})) {
    TModiControl* found = nullptr;
    // This searches the whole list by position, hidden items included, unlike section 8. The four
    // words are tested before numbers and names, so an item named "first" cannot be reached by its
    // name. Numbers start at 1: index "3" matches i == 2. The loop stops at the first match.
    for (int i = 0; i < ItemCount() && !found; ++i) {
      TModiControl* m = Item(i);
      if (index == QLatin1String("selected") ? m->Selected()
          : index == QLatin1String("unselected") ? !m->Selected()
          : index == QLatin1String("first") ? i == 0
          : index == QLatin1String("last") ? i == ItemCount() - 1
          : (QString::number(i + 1) == index || m->strItemClassName.compare(index, Qt::CaseInsensitive) == 0))
        found = m;
    }
    // An item that was never there is neither added nor deleted, so both keys answer false. A
    // hidden item answers true to both.
    if (!found) return Variant(false);
    return Variant(key == QLatin1String("itemisadded") ? true : !found->Visible());
  }

  // 8. One item's property.
  if (!key.startsWith(QLatin1String("item"))) return result;
  // Without a match "itemindex" gives the number 0, whereas a match gives a text such as "3". The
  // default has to be set before the search because the null check below returns result as it
  // stands.
  if (key == QLatin1String("itemindex")) result = number(0);
  TModiControl* m = nullptr;
  if (index.contains(QLatin1String("selected"))) {
    for (auto& item : ItemControls) {
      if ((index == QLatin1String("selected") && item->Selected()) ||
          (index == QLatin1String("unselected") && !item->Selected())) {
        m = item.get();
        break;
      }
    }
  } else if (index == QLatin1String("first") || index == QLatin1String("last")) {
    // Here the ends are those of the visible items; section 7 takes the ends of the full list.
    m = FirstOrLastVisibleItem(index == QLatin1String("first"));
  } else {
    m = FindItemByVisibleIndexOrName(index);
  }
  // This comes before the null check so that a missing item answers false and not the empty text.
  // After that check m is valid for the rest of the function.
  if (key == QLatin1String("itemexist")) return Variant(m != nullptr);
  if (!m) return result;

  const TPRNClassType kind = m->ObjectType();
  const bool barcode = kind == cdtBarCode;
  if (key == QLatin1String("itemindex")) return text(QString::number(m->iAllIndex + 1));
  // This must precede the prefix test that follows, since "itemnameid" starts with "itemname" as
  // well. The stored index starts at 0, so 1 is reported as "2".
  if (key == QLatin1String("itemnameid")) return text(QString::number(m->iTmpVisibleIndex + 1));
  if (key.startsWith(QLatin1String("itemname")))
    return text(isAutomaticName(m->strItemClassName) ? QString() : m->strItemClassName);
  if (key == QLatin1String("itemcontent")) {
    if (kind == cdtText) {
      // The edit receives its text when the item is prepared; until then the content is the text.
      const TRichMemoEdit* e = m->TextControl();
      return text(QuoteScriptString(e && !m->blNeedPrepare ? e->Text : m->strContent(), false));
    }
    // A barcode's value is its content until the codes library adds its control.
    if (barcode || kind == cdtUrl || kind == cdtTBUrl) return text(QuoteScriptString(m->strContent(), false));
    return text(QuoteScriptString(m->strContent(), true, rec->fHttpHeader.strURI));
  }
  if (is({"itemtop", "itemtop1"})) return m->getOleBound(QStringLiteral("top"), 0);
  if (is({"itemleft", "itemleft1"})) return m->getOleBound(QStringLiteral("left"), 0);
  if (is({"itemwidth", "itemtop2"})) return m->getOleBound(QStringLiteral("width"), 0);
  if (is({"itemheight", "itemleft2"})) return m->getOleBound(QStringLiteral("height"), 0);
  // Spacings are kept in whole units and the formatter is given tenths, as with the paper lengths:
  // a spacing of 3 goes in as 30.
  if (key == QLatin1String("itemletterspacing"))
    return text(FormatLengthWithUnit(10 * m->intLetterSpacing, 0, 0, ppi, false));
  if (key == QLatin1String("itemlinespacing"))
    return text(FormatLengthWithUnit(10 * m->intTextLineSpacing, 0, 0, ppi, false));
  if (key == QLatin1String("itemstartnumbervalue")) return number(m->intStartNumberValue);
  if (key == QLatin1String("itemnumberstartpage")) return number(m->intNumberStartPage);
  if (key == QLatin1String("itemreadonly")) return Variant(m->EReadOnly());
  if (key == QLatin1String("itempreviewonly")) return Variant(m->blPreviewOnly);
  if (key == QLatin1String("itemrepeat")) return Variant(m->blRepeat);
  if (key == QLatin1String("itemtextneatrow")) return Variant(m->blTextNeatRow);
  if (key == QLatin1String("itempageindex")) return text(m->strPageIndex);
  if (key == QLatin1String("itempageunindex")) return text(m->strPageUnIndex);
  if (key == QLatin1String("itemangle")) return number(m->GetintAngle());
  if (key == QLatin1String("itemstretch")) return number(m->hnImgMode());
  if (key == QLatin1String("itemvorient")) return number(m->hnVertOrnt());
  if (key == QLatin1String("itemhorient")) return number(m->hnHorzOrnt());
  if (key == QLatin1String("itempagetype")) return number(m->ptPageType());
  // The three font flags answer 1 or 0 as numbers, while flags such as "itemreadonly" answer with
  // a boolean.
  if (key == QLatin1String("itemunderline")) return number(m->FontUnderline() ? 1 : 0);
  if (key == QLatin1String("itemitalic")) return number(m->FontItalic() ? 1 : 0);
  if (key == QLatin1String("itembold")) return number(m->FontBold() ? 1 : 0);
  // "itemalign" goes through the script's own numbering; "itemalignment" next to it returns the
  // stored value unchanged.
  if (key == QLatin1String("itemalign")) return number(AlignmentToScriptValue(m->Alignment()));
  if (key == QLatin1String("itemalignment")) return number(m->Alignment());
  // The same colour is offered twice: as hex text here and as a plain number under
  // "itemfontcolor".
  if (key == QLatin1String("itemcolor")) return text(ColorToHex(m->Color()));
  if (key == QLatin1String("itemfontcolor")) return number(m->Color());
  if (key == QLatin1String("itemfontsize")) return Variant(m->GetTextFontSize());
  if (key == QLatin1String("itemfontname")) return text(barcode ? m->strDefFontName() : m->FontName());
  if (key == QLatin1String("itempenstyle")) return number(m->PenStyle());
  if (key == QLatin1String("itempenwidth")) return number(m->PenWidth());
  if (is({"itemclass", "itemtype"})) return number(kind);
  if (key == QLatin1String("itemclassname")) return text(m->getTypeName());
  // The barcode control takes these flags from the script state at every restore.
  if (key == QLatin1String("itemshowbartext")) return barcode ? Variant(m->blDefBarTextShow) : result;
  // For other kinds of item the barcode flags give the empty text, which a script can tell apart
  // from false.
  if (key == QLatin1String("itembarchecksum")) return barcode ? Variant(m->blBarCheckSum) : result;
  if (key == QLatin1String("itemnotonlyhighprecision")) return barcode ? Variant(m->blDefLowPrecision) : result;
  if (key == QLatin1String("itemtextframe")) return number(m->intTextFrame);
  if (key == QLatin1String("itemspacepatch")) return number(m->intSpacePatch);
  if (key == QLatin1String("itemalignjustify")) return number(m->GetintAlignJustify());
  if (key == QLatin1String("itemtranscolor")) return text(ColorToHex(m->clTransColor()));
  if (key == QLatin1String("itemtop2offset")) return text(m->pSecondOffUnit2.strTopOff);
  if (key == QLatin1String("itemleft2offset")) return text(m->pSecondOffUnit2.strLeftOff);
  if (key == QLatin1String("itemtableheightscope")) return number(m->intTableHeightScope);
  if (key == QLatin1String("itemlinkeditem")) {
    const TModiControl* link = m->linkedCon;
    // The answer has three forms: empty text without a link, the visible number when the linked
    // item's name is automatic, and otherwise its name. A link at visible index 2 with the name
    // "ITEM4" gives the number 3, not 4.
    if (!link) return result;
    if (isAutomaticName(link->strItemClassName)) return number(link->iTmpVisibleIndex + 1);
    return text(link->strItemClassName);
  }
  if (key == QLatin1String("itemlinknewpage")) return number(m->intLinkNewpage);
  if (key == QLatin1String("itemselected")) return Variant(m->Selected());
  if (key == QLatin1String("itemhtmwaitmilsecs")) return number(m->intWebWaitMSecs);
  if (key == QLatin1String("itemangleofpageinside")) return number(m->intAngleOfPageInside);
  if (key == QLatin1String("itemtablerowthickness")) return number(m->intTableRowThickNess);
  // "itemgroundcolor", "itembackwallcolor" and "itemqrcodeversion" read the
  // chart and barcode controls of the codes library.
  return result;
}

}  // namespace zvox
