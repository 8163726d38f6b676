// The members that build a task: opening it, start pages, items and the
// background. Past the guard of its row in the member table, each converts its
// arguments and makes one call into the task holder.
#include <QRegularExpression>

#include "common/BaseProcUnit.h"
#include "platform/com/ComError.h"
#include "common/ContentSource.h"
#include "common/HttpHeader.h"
#include "printers/PrintOptions.h"
#include "common/SetupFolder.h"
#include "control/DisplayUnit.h"
#include "common/Messages.h"
#include "control/ControlTrace.h"
#include "design/GroundSetupForm.h"

namespace zvox {

namespace {

// Turns empty and null into empty text, and leaves every other value with its type.
Variant textArg(const Variant& v) { return v.isEmptyOrNull() ? Variant(QString()) : v; }

// Writes a number with at most the given decimals and no trailing zeros: 10.0 becomes "10" and
// 2.50 becomes "2.5".
QString trimmedNumber(double v, int decimals) {
  QString s = QString::number(v, 'f', decimals);
  // Zeros are cut only after a decimal point; without this test "100" would shrink to "1".
  if (s.contains(QLatin1Char('.'))) {
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
  }
  // A small negative such as -0.04 at one decimal prints as "-0.0" and is trimmed to "-0", which
  // is turned into a plain zero.
  return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

}  // namespace

// Keeps two readings of the same bounds: the units the script wrote, and the sizes from
// getDisp960PXs. The arguments are copies, so the changes made here do not reach the caller's
// list.
TZelvoX::MemberBounds TZelvoX::VariantBounds(Variant top, Variant left, Variant width, Variant height, bool sortFarEdges) {
  top = textArg(top), left = textArg(left), width = textArg(width), height = textArg(height);
  // Must come before both readings, so that units and sizes describe the same order of width and
  // height.
  if (sortFarEdges) SwapFarEdgeArgs(width, height);
  MemberBounds b;
  b.units = GetBDUnit4(top, left, width, height);
  b.size = MakePoSize(getDisp960PXs(top), getDisp960PXs(left), getDisp960PXs(width), getDisp960PXs(height));
  return b;
}

// Bounds for the members that take plain integers: the units are all 0 and only the sizes come
// from the arguments. Just the first four entries are read, so AddIntegerShape can pass its whole
// argument list.
TZelvoX::MemberBounds TZelvoX::IntegerBounds(const std::vector<Variant>& args) {
  MemberBounds b;
  b.units = MakeBDUnit4(0, 0, 0, 0);
  b.size = MakePoSize(getDisp960PXs(args[0]), getDisp960PXs(args[1]), getDisp960PXs(args[2]), getDisp960PXs(args[3]));
  return b;
}

QString TZelvoX::BaseAddress() { return GetHttpHeader(*ZvoRecX, FClientSite).strURI; }

// Prepares content for its kind against the page's base address. A kind without a case of its own,
// such as None, returns the text unchanged.
QString TZelvoX::Resolve(ContentKind kind, const QString& content) {
  switch (kind) {
    case ContentKind::Html: return PrepareHtmlText(content, BaseAddress());
    case ContentKind::Address: return MakeAbsoluteURL(content, BaseAddress());
    case ContentKind::Source: return ResolveContentSource(content, BaseAddress());
    default: return content;
  }
}

Variant TZelvoX::BURL_HOST(std::vector<Variant>&) { return BURL_HOST_Value(*ZvoRecX, FClientSite); }

Variant TZelvoX::FACE_IN_OUT(std::vector<Variant>& a) { return FACE_IN_OUT_Value(*ZvoRecX, a[0], a[1]); }

Variant TZelvoX::GET_PRINT_INIFFNAME(std::vector<Variant>& a) { return GET_PRINT_INIFFNAME_Value(*ZvoRecX, a[0]); }

// A new task answers whether any printer is installed.
Variant TZelvoX::StartedTaskResult() {
  // With no printer the answer is false and AfterOneFuncOrProc is skipped, but what the caller has
  // already stored for the task stays in place.
  if (InstalledPrinterCount() <= 0) return Variant(false);
  AfterOneFuncOrProc();
  return Variant(true);
}

// Exceptions of every type are traced and answered with false, so the script sees a failure as the
// same value as a missing printer.
Variant TZelvoX::PRINT_INIT(std::vector<Variant>& args) {
  Variant result(false);
  try {
    ZvoRecX->SData.strInitTaskName = VarText(args[0]);
    // A new ID is requested on each call, even when the task name is repeated.
    ZvoRecX->SData.strTaskExtraID = NewTaskID();
    result = StartedTaskResult();
  } catch (...) {
    zvo::trace::dropped(controlTrace(), "TZelvoX::PRINT_INIT");
    result = Variant(false);
  }
  return result;
}

// PRINT_INITA and SET_PRINT_PAPER: a new task with its name and paper area.
Variant TZelvoX::PaperMember(std::vector<Variant>& a) {
  Variant result(false);
  try {
    // The false keeps width and height in the order given, without the far-edge step.
    const MemberBounds b = VariantBounds(a[0], a[1], a[2], a[3], false);
    // The paper is set before the printer check, so a false answer for want of a printer still
    // leaves the name and area with the holder.
    FPSetpForm->setPRNPaper(VarText(a[4]), b.units, b.size);
    result = StartedTaskResult();
  } catch (...) {
    zvo::trace::dropped(controlTrace(), "TZelvoX::PaperMember");
    result = Variant(false);
  }
  return result;
}

Variant TZelvoX::PRINT_INITA(std::vector<Variant>& a) { return PaperMember(a); }
Variant TZelvoX::SET_PRINT_PAPER(std::vector<Variant>& a) { return PaperMember(a); }

Variant TZelvoX::SET_PRINT_PAGESIZE(std::vector<Variant>& a) {
  int32_t orient = 0;
  const QString orientText = VarText(a[0]);
  // A blank orientation is accepted and stays 0. Other text must be an integer, or the member
  // warns and returns before the holder is touched.
  if (!orientText.trimmed().isEmpty() && !ReadIntegerText(orientText, &orient)) {
    ShowWarning(QStringLiteral("Invalid Parameter(SET_PRINT_PAGESIZE->intOrient):") + orientText);
    return Variant();
  }
  // A blank size means 0. The holder takes tenths of a millimetre, so 2100 stands for 210 mm.
  auto size = [](const Variant& v) {
    const QString t = VarText(v);
    return t.trimmed().isEmpty() ? 0 : LengthToMM10(Variant(t));
  };
  const int width = size(a[1]), height = size(a[2]);
  FPSetpForm->setCustmPageSize(orient, width, height, VarText(a[3]));
  AfterOneFuncOrProc();
  return Variant();
}

// The holder's bool is the answer. After an exception the answer is an empty Variant instead of
// false, and AfterOneFuncOrProc still runs.
Variant TZelvoX::NewPageMember(std::vector<Variant>&, bool groupA) {
  Variant result;
  try {
    result = Variant(groupA ? FPSetpForm->newPageA() : FPSetpForm->newPage());
  } catch (const std::exception& e) {
    ShowWarning(QString::fromLatin1(groupA ? "NewPageA Error:" : "NewPage Error:") + QString::fromUtf8(e.what()));
  }
  AfterOneFuncOrProc();
  return result;
}

Variant TZelvoX::NewPage(std::vector<Variant>& args) { return NewPageMember(args, false); }
Variant TZelvoX::NewPageA(std::vector<Variant>& args) { return NewPageMember(args, true); }

// The content members that share one form: name (or none), kind, content, bounds.
Variant TZelvoX::AddContent(const QString& name, TPRNClassType kind, const QString& content, const MemberBounds& b,
                            bool designAdd) {
  // A refusal by the holder leaves the member as an exception, unlike the style members, which
  // show a warning; AfterOneFuncOrProc is then skipped.
  if (!FPSetpForm->addPRNData(name, kind, content, designAdd, b.units, b.size))
    throw zvo::com::ComError(zvo::com::E_Unexpected, QStringLiteral("The item could not be added"));
  AfterOneFuncOrProc();
  return Variant();
}

Variant TZelvoX::AddContentMember(std::vector<Variant>& a, TPRNClassType kind, ContentKind prepare, bool named) {
  // A name in a[0] shifts the rest by one: without it the bounds are a[0] to a[3] and the content
  // a[4], with it a[1] to a[4] and a[5].
  const size_t o = named ? 1 : 0;
  const QString name = named ? VarText(a[0]) : QString();
  const MemberBounds b = VariantBounds(a[o], a[o + 1], a[o + 2], a[o + 3]);
  const QString content = VarText(a[o + 4]);
  return AddContent(name, kind, prepare == ContentKind::None ? content : Resolve(prepare, content), b,
                    FPSetpForm->blOnLineDesign);
}

Variant TZelvoX::ADD_PRINT_TEXT(std::vector<Variant>& a) { return AddContentMember(a, cdtText, ContentKind::None, false); }
Variant TZelvoX::ADD_PRINT_TEXTA(std::vector<Variant>& a) { return AddContentMember(a, cdtText, ContentKind::None, true); }
Variant TZelvoX::ADD_PRINT_HTM(std::vector<Variant>& a) { return AddContentMember(a, cdtHtmText, ContentKind::Html, false); }
Variant TZelvoX::ADD_PRINT_HTML(std::vector<Variant>& a) { return AddContentMember(a, cdtHtml, ContentKind::Html, false); }
Variant TZelvoX::ADD_PRINT_TABLE(std::vector<Variant>& a) { return AddContentMember(a, cdtTable, ContentKind::Html, false); }
Variant TZelvoX::ADD_PRINT_URL(std::vector<Variant>& a) { return AddContentMember(a, cdtUrl, ContentKind::Address, false); }
Variant TZelvoX::ADD_PRINT_TBURL(std::vector<Variant>& a) { return AddContentMember(a, cdtTBUrl, ContentKind::Address, false); }
Variant TZelvoX::ADD_PRINT_IMAGE(std::vector<Variant>& a) { return AddContentMember(a, cdtImage, ContentKind::Source, false); }

// Unlike ADD_PRINT_HTML, this takes a name and integer bounds, and passes false for the design
// flag even when the window is embedded.
Variant TZelvoX::ADD_PRINT_HTMLA(std::vector<Variant>& a) {
  return AddContent(VarText(a[0]), cdtHtml, Resolve(ContentKind::Html, VarText(a[5])),
                    IntegerBounds({a[1], a[2], a[3], a[4]}), false);
}

Variant TZelvoX::AddBarCodeMember(std::vector<Variant>& a, bool named) {
  const size_t o = named ? 1 : 0;
  // The same shift as in AddContentMember applies, but two texts follow the bounds, and both go to
  // the holder without passing through Resolve.
  const MemberBounds b = VariantBounds(a[o], a[o + 1], a[o + 2], a[o + 3]);
  if (!FPSetpForm->addPRNBarCode(named ? VarText(a[0]) : QString(), VarText(a[o + 4]), VarText(a[o + 5]),
                                 FPSetpForm->blOnLineDesign, b.units, b.size))
    throw zvo::com::ComError(zvo::com::E_Unexpected, QStringLiteral("The item could not be added"));
  AfterOneFuncOrProc();
  return Variant();
}

Variant TZelvoX::ADD_PRINT_BARCODE(std::vector<Variant>& a) { return AddBarCodeMember(a, false); }
Variant TZelvoX::ADD_PRINT_BARCODEA(std::vector<Variant>& a) { return AddBarCodeMember(a, true); }

Variant TZelvoX::ADD_PRINT_CHART(std::vector<Variant>& a) {
  const MemberBounds b = VariantBounds(a[0], a[1], a[2], a[3]);
  // Charts have no name. Only the last argument is prepared as HTML; a[4] is passed as written.
  if (!FPSetpForm->addPRNChart(QString(), VarText(a[4]), Resolve(ContentKind::Html, VarText(a[5])),
                               FPSetpForm->blOnLineDesign, b.units, b.size))
    throw zvo::com::ComError(zvo::com::E_Unexpected, QStringLiteral("The item could not be added"));
  AfterOneFuncOrProc();
  return Variant();
}

// The shape members end here. As in AddContent, a false from the holder is thrown, and
// AfterOneFuncOrProc runs only after success.
Variant TZelvoX::AddShape(int penStyle, int penWidth, TPRNShapeType type, const Variant& color, const MemberBounds& b,
                          bool designAdd) {
  if (!FPSetpForm->addPRNShape(penStyle, penWidth, type, color, designAdd, b.units, b.size))
    throw zvo::com::ComError(zvo::com::E_Unexpected, QStringLiteral("The item could not be added"));
  AfterOneFuncOrProc();
  return Variant();
}

// ADD_PRINT_RECT and ADD_PRINT_ELLIPSE: script-length bounds, checked line style and width.
Variant TZelvoX::AddBoxMember(std::vector<Variant>& a, TPRNShapeType type, const char* member) {
  int32_t style = 0, width = 0;
  // Both numbers must parse before an item is made. The warning names both, whichever failed, and
  // the script gets an empty answer.
  if (!ReadIntegerText(VarText(a[4]), &style) || !ReadIntegerText(VarText(a[5]), &width)) {
    ShowWarning(QStringLiteral("Invalid Parameter(%1->intLineStyle,intLineWidth)!").arg(QLatin1String(member)));
    return Variant();
  }
  return AddShape(style, width, type, Variant(int32_t{0}), VariantBounds(a[0], a[1], a[2], a[3]),
                  FPSetpForm->blOnLineDesign);
}

Variant TZelvoX::ADD_PRINT_RECT(std::vector<Variant>& a) { return AddBoxMember(a, cstRect, "ADD_PRINT_RECT"); }
Variant TZelvoX::ADD_PRINT_ELLIPSE(std::vector<Variant>& a) { return AddBoxMember(a, cstEllipse, "ADD_PRINT_ELLIPSE"); }

// The integer-bounds shapes: pen style and width, and a colour when the member has one.
Variant TZelvoX::AddIntegerShape(std::vector<Variant>& a, TPRNShapeType type, bool withColor) {
  // a[6] is read only for members that have a colour, so the others need no seventh argument.
  const Variant color = withColor ? a[6] : Variant(int32_t{0});
  // A failed conversion is not caught here, so it ends the member as an exception where
  // AddBoxMember would warn.
  return AddShape(a[4].toInt32(), a[5].toInt32(), type, color, IntegerBounds(a), false);
}

Variant TZelvoX::ADD_PRINT_RECTA(std::vector<Variant>& a) { return AddIntegerShape(a, cstRect, true); }
Variant TZelvoX::ADD_PRINT_ELLIPSEA(std::vector<Variant>& a) { return AddIntegerShape(a, cstEllipse, true); }
Variant TZelvoX::ADD_PRINT_UPLINE(std::vector<Variant>& a) { return AddIntegerShape(a, cstUpLine, false); }
Variant TZelvoX::ADD_PRINT_UPLINEA(std::vector<Variant>& a) { return AddIntegerShape(a, cstUpLine, true); }
Variant TZelvoX::ADD_PRINT_DNLINE(std::vector<Variant>& a) { return AddIntegerShape(a, cstDownLine, false); }
Variant TZelvoX::ADD_PRINT_DNLINEA(std::vector<Variant>& a) { return AddIntegerShape(a, cstDownLine, true); }

Variant TZelvoX::ADD_PRINT_SHAPE(std::vector<Variant>& a) {
  int32_t type = 0, style = 0, width = 0;
  // Three separate arguments are checked together; the bounds lie between them, in a[1] to a[4].
  if (!ReadIntegerText(VarText(a[0]), &type) || !ReadIntegerText(VarText(a[5]), &style) || !ReadIntegerText(VarText(a[6]), &width)) {
    ShowWarning(QStringLiteral("Invalid Parameter(ADD_PRINT_SHAPE->intShapeType,intLineStyle,intLineWidth)!"));
    return Variant();
  }
  // A type outside the range is drawn as cstUpLine instead of being refused. The check must stay
  // ahead of the cast below, which does no checking itself.
  if (type < cstUpLine || type > cstSolidEllipse) type = cstUpLine;
  return AddShape(style, width, static_cast<TPRNShapeType>(type), textArg(a[7]),
                  VariantBounds(a[1], a[2], a[3], a[4]), FPSetpForm->blOnLineDesign);
}

// Turns a line given by two end points into what AddShape needs: a box and the diagonal to draw in
// it. The points are worked out in display pixels, then the box is written back as text in the
// script's own units.
Variant TZelvoX::ADD_PRINT_LINE(std::vector<Variant>& a) {
  int32_t style = 0, width = 0;
  if (!ReadIntegerText(VarText(a[4]), &style) || !ReadIntegerText(VarText(a[5]), &width)) {
    ShowWarning(QStringLiteral("Invalid Parameter(ADD_PRINT_LINE->intLineStyle,intLineWidth)!"));
    return Variant();
  }
  Variant top1 = textArg(a[0]), left1 = textArg(a[1]), top2 = textArg(a[2]), left2 = textArg(a[3]);
  // left2 stands in the width place and top2 in the height place, as in VariantBounds. This must
  // precede the unit reading and the margin tests, which rely on the final values.
  SwapFarEdgeArgs(left2, top2);
  // The arguments are end points, so iWidthUnit holds the unit of top2 and iHeightUnit that of
  // left2. The uses below follow this pairing.
  const TBDUnit4 units = GetBDUnit4(top1, left1, top2, left2);
  // A second point may be given as a distance from the right or bottom paper edge; letter case in
  // the prefix does not matter.
  const bool right = left2.toText().toLower().contains(QLatin1String("rightmargin:"));
  const bool bottom = top2.toText().toLower().contains(QLatin1String("bottommargin:"));
  const int H = FPSetpForm->PaperHeight(), W = FPSetpForm->PaperWidth();
  // Gives a coordinate in display pixels. Percentages are taken of the paper size: a
  // PercentValueOf result of 5000 on 800 pixels gives 400, with any fraction cut off.
  auto point = [&](const Variant& v, int unit, int size) {
    if (unit == luPercent) return static_cast<int>(PercentValueOf(v, 100) / 10000.0 * size);
    return getDispPXs(v);
  };
  const int y1 = point(top1, units.iTopUnit, H), x1 = point(left1, units.iLeftUnit, W);
  int y2 = point(top2, units.iWidthUnit, H), x2 = point(left2, units.iHeightUnit, W);
  // Turns a distance from the edge into a coordinate from the left: on a paper 800 wide, a margin
  // of 100 becomes 700. The next line does the same from the top.
  if (right) x2 = W - x2;
  if (bottom) y2 = H - y2;
  // The line falls when both coordinates grow or both shrink: (10,10) to (50,90) is cstDownLine.
  // If only one shrinks, or the line is level or upright, it is cstUpLine.
  const TPRNShapeType direction = (y2 > y1 && x2 > x1) || (y2 < y1 && x2 < x1) ? cstDownLine : cstUpLine;

  const int ppi = ZvoRecX->iPixelsPerInch;
  auto write = [&](int d, int unit, bool vertical) {
    // Scales display pixels to 96 per inch, the base of the conversions below: at 120 pixels per
    // inch, 150 becomes 120, written as "90pt" or "1.25in".
    const int s = RoundInt(d * 96.0 / ppi);
    switch (unit) {
      case luPt: return trimmedNumber(s / 96.0 * 72, 1) + QStringLiteral("pt");
      case luMm: return trimmedNumber(s / 96.0 * 25.4, 1) + QStringLiteral("mm");
      case luCm: return trimmedNumber(s / 96.0 * 2.54, 2) + QStringLiteral("cm");
      case luIn: return trimmedNumber(s / 96.0, 3) + QStringLiteral("in");
      // Percentages use the unscaled d, because H and W are in the same display pixels: 400 of 800
      // gives "50%".
      case luPercent: return trimmedNumber(d * 100.0 / (vertical ? H : W), 2) + QStringLiteral("%");
      default: return QString::number(s);
    }
  };
  // When the first point is the upper one, its text is kept and escapes rounding. Otherwise the
  // second point's coordinate is written in the first point's unit.
  const Variant boxTop = y2 > y1 ? top1 : Variant(write(y2, units.iTopUnit, true));
  // With a bottom margin the height becomes the gap below the lower end: H 1000 and ends at 100
  // and 900 give 100. Otherwise it is the distance between the ends.
  const int h = bottom ? H - std::max(y1, y2) : std::abs(y2 - y1);
  const Variant boxHeight((bottom ? QStringLiteral("BottomMargin:") : QString()) + write(h, units.iWidthUnit, true));
  // The left edge follows the rule used for the top: the first point's text stays if it is the
  // leftmost, else x2 is written in its unit.
  const Variant boxLeft = x2 > x1 ? left1 : Variant(write(x2, units.iLeftUnit, false));
  // As for the height, a right margin is measured from the rightmost end to the paper edge, and
  // the prefix is put back in front of it.
  const int w = right ? W - std::max(x1, x2) : std::abs(x2 - x1);
  const Variant boxWidth((right ? QStringLiteral("RightMargin:") : QString()) + write(w, units.iHeightUnit, false));
  MemberBounds b;
  // The units are read again from the box texts, since the earlier ones describe end points and do
  // not carry the order of a box.
  b.units = GetBDUnit4(boxTop, boxLeft, boxWidth, boxHeight);
  b.size = MakePoSize(getDisp960PXs(boxTop), getDisp960PXs(boxLeft), getDisp960PXs(boxWidth), getDisp960PXs(boxHeight));
  return AddShape(style, width, direction, Variant(int32_t{0}), b, FPSetpForm->blOnLineDesign);
}

Variant TZelvoX::ADD_PRINT_SETUP_BKIMG(std::vector<Variant>& a) {
  const QString text = VarText(a[0]);
  // The background dialog edits the picture about to be replaced: it goes first, as its close box would.
  if (FDesignWindow && FDesignWindow->holder == FPSetpForm && FDesignWindow->GroundSetupForm)
    FDesignWindow->GroundSetupForm->close();
  // The holder gets both the resolved content and the text as the script wrote it; the two can
  // differ once Resolve has applied the base address.
  FPSetpForm->LoadBackGroundIMG(Resolve(ContentKind::Source, text), text);
  AfterOneFuncOrProc();
  return Variant();
}

}  // namespace zvox
