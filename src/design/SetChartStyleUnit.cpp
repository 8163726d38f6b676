/*
 * Edits the style of one chart live while the dialog stays open beside the design window. Open
 * calls FormShow, which fills the controls from the chart's style record and the chart itself,
 * copies both for Cancel and then sets blShown. From then on each control handler writes its value
 * into the record and has the chart apply it at once, so OK has nothing left to apply. Any other
 * way of closing makes FormClose, or the destructor if the dialog is freed unclosed, call
 * restoreChart. The flags blShown, blWillOK and closed_ decide between these paths.
 */
#include "design/SetChartStyleUnit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/Messages.h"
#include "design/DesignTrace.h"
#include "design/DesignWindow.h"
#include "platform/ui/MessageService.h"

namespace zvox::design {

namespace {

using zvo::chart::Chart;

// Holds pointers to the three literals and picks one when text() is called, so the language is
// looked up when the dialog is built and not when these constants are set up.
struct Caption {
  const char16_t *simplified, *english, *traditional;
  QString text() const { return LanguageText(simplified, english, traditional); }
};

// The form, its six tabs and its three buttons, as the dialog shows them in each language.
constexpr Caption kFormCaption{u"图表样式调整", u"Set Chart Style", u"圖表樣式調整"};
constexpr Caption kTabCaptions[6] = {
    {u" 坐标 ", u" Axis ", u" 座標 "},       {u" 图例 ", u" Legend ", u" 圖例 "},
    {u" 标注 ", u" Mark ", u" 標注 "},       {u" 墙壁/3D ", u" Wall/3D ", u" 牆壁/3D "},
    {u" 背景", u" Gradient ", u" 背景 "},    {u" 标题 ", u" Title ", u" 標題 "},
};
constexpr Caption kOtherCaption{u"属性...", u"Property...", u"屬性..."};
constexpr Caption kOKCaption{u"确定", u"OK", u"確定"};
constexpr Caption kCancelCaption{u"取消", u"Cancel", u"取消"};

// A TColor keeps red in the lowest byte, then green, then blue. Red 255, green 128, blue 0 becomes
// 255 + 128 * 256 = 33023, and the shifts here take it apart again.
QColor QColorOf(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
TColor TColorOf(const QColor& c) { return TColor(c.red() | (c.green() << 8) | (c.blue() << 16)); }
TColor fromRef(zvo::chart::ColorRef c) { return TColor(c); }
zvo::chart::ColorRef toRef(TColor c) { return zvo::chart::ColorRef(uint32_t(c)); }

QLabel* label(const QString& text, QWidget* parent, int left, int top) {
  auto* l = new QLabel(text, parent);
  // Sized for the widest caption: the dialog's font is set after its parts are made.
  l->setGeometry(left, top, 118, 18);
  return l;
}

ColorPanel* colorPanel(QWidget* parent) {
  auto* p = new ColorPanel(parent);
  p->setCursor(Qt::PointingHandCursor);
  return p;
}

QScrollBar* scrollBar(const char* name, QWidget* parent, int low, int high, int left, int top) {
  auto* s = new QScrollBar(Qt::Horizontal, parent);
  s->setObjectName(QString::fromLatin1(name));
  s->setRange(low, high);
  s->setPageStep(1);
  s->setGeometry(left, top, 240, 18);
  return s;
}

}  // namespace

TSetChartStyleForm::TSetChartStyleForm(DesignWindow* owner) : QDialog(owner), curSetupForm(owner) {
  setObjectName(QStringLiteral("SetChartStyleForm"));
  // Closing also frees the dialog, so it has to be created with new, and a pointer to it must not
  // be used once it has closed.
  setAttribute(Qt::WA_DeleteOnClose);
  // A single border with the system menu only, over the design window.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  setModal(false);

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  PageControl1->setUsesScrollButtons(false);
  for (int i = 0; i < 6; ++i) {
    TabSheets[i] = new QWidget;
    TabSheets[i]->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
    Panels[i] = new QWidget(TabSheets[i]);
    Panels[i]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
    Panels[i]->setAutoFillBackground(true);
    auto* fill = new QVBoxLayout(TabSheets[i]);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(Panels[i]);
    PageControl1->addTab(TabSheets[i], QString());
  }
  // Entry 0 means a hidden axis and entry n means label style n - 1. FormShow relies on this
  // offset, so the order of the entries cannot be changed on its own.
  const QStringList axisItems = {"Hidden", "Auto", "None", "Value", "Mark", "Text"};
  auto radio = [this](const char* name, const char* caption, const QStringList& items, int columns, QWidget* parent,
                      QRect at) {
    auto* g = new RadioGroup(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setTitle(QString::fromLatin1(caption));
    g->setItems(items, columns);
    g->setGeometry(at);
    // One handler serves all the radio groups; each passes itself as sender, and RadioLeftAxClick
    // finds the record field by that pointer.
    g->onClick = [this, g] { RadioLeftAxClick(g); };
    return g;
  };
  // Axis.
  QWidget* p = Panels[0];
  RadioLeftAx = radio("RadioLeftAx", "Left", axisItems, 6, p, {8, 4, 440, 52});
  RadioBottomAx = radio("RadioBottomAx", "Bottom", axisItems, 6, p, {8, 60, 440, 52});
  RadioTopAx = radio("RadioTopAx", "Top", axisItems, 6, p, {8, 116, 440, 52});
  RadioRightAx = radio("RadioRightAx", "Right", axisItems, 6, p, {8, 172, 440, 52});
  // Legend.
  p = Panels[1];
  RadioLegTextStyle =
      radio("RadioLegTextStyle", "Text Style",
            {"Hidden", "Plain", "LeftValue", "RightValue", "LeftPercent", "RightPercent", "XValue"}, 4, p,
            {8, 8, 440, 80});
  RadioLegPosition = radio("RadioLegPosition", "Position", {"Left", "Right", "Top", "Bottom"}, 4, p, {8, 96, 440, 52});
  // Mark.
  p = Panels[2];
  RadioMarkStyle = radio("RadioMarkStyle", "Mark Style",
                         {"Hidden", "Value", "Percent", "Label", "Label and Percent", "Label and Value", "Legend",
                          "Percent Total", "Label and Percent Total", "XValue"},
                         2, p, {8, 4, 320, 150});
  RadioMarkTransparent = radio("RadioMarkTransparent", "Transparent", {"False", "True"}, 1, p, {336, 4, 112, 70});
  label(QStringLiteral("Color:"), p, 336, 86);
  // Wall/3D.
  p = Panels[3];
  label(QStringLiteral("Left Wall:"), p, 8, 10);
  ScrollBarLeftWall = scrollBar("ScrollBarLeftWall", p, 0, 99, 130, 8);
  // Makes one wall's row of label, colour panel and "Transparent" box and stores the two widgets
  // through the pointers passed in. The box is ticked before its signal is connected, so this
  // first tick runs no handler.
  auto wallRow = [this, p](const char* text, const char* panelName, const char* checkName, int top, ColorPanel** panel,
                           QCheckBox** check) {
    label(QString::fromLatin1(text), p, 8, top + 3);
    *panel = colorPanel(p);
    (*panel)->setObjectName(QString::fromLatin1(panelName));
    (*panel)->setGeometry(130, top, 60, 22);
    *check = new QCheckBox(QStringLiteral("Transparent"), p);
    (*check)->setObjectName(QString::fromLatin1(checkName));
    (*check)->setChecked(true);
    (*check)->move(200, top + 2);
    // The lambda has to keep the box pointer itself: check is a parameter and is gone when wallRow
    // returns.
    QCheckBox* box = *check;
    connect(box, &QCheckBox::toggled, this, [this, box] { CheckLeftWallColorClick(box); });
  };
  wallRow("Left Color:", "LeftWallColor", "CheckLeftWallColor", 36, &LeftWallColor, &CheckLeftWallColor);
  wallRow("Bottom Color:", "BottomWallColor", "CheckBottomWallColor", 66, &BottomWallColor, &CheckBottomWallColor);
  wallRow("Back Color:", "BackWallColor", "CheckBackWallColor", 96, &BackWallColor, &CheckBackWallColor);
  label(QStringLiteral("3Dimmention:"), p, 8, 134);
  ScrollBar3D = scrollBar("ScrollBar3D", p, 1, 99, 130, 132);
  label(QStringLiteral("Rotation:"), p, 8, 164);
  // The range goes one step past the full turn at 360; the extra stop, 361, selects the orthogonal
  // view in ScrollBar3DChange.
  ScrollBarR = scrollBar("ScrollBarR", p, 270, 361, 130, 162);
  ScrollBarR->setValue(360);
  label(QStringLiteral("Elevation:"), p, 8, 194);
  ScrollBarE = scrollBar("ScrollBarE", p, 270, 360, 130, 192);
  ScrollBarE->setValue(360);
  // Connected after the starting values are set, so those settings do not run ScrollBar3DChange.
  for (QScrollBar* s : {ScrollBarLeftWall, ScrollBar3D, ScrollBarR, ScrollBarE})
    connect(s, &QScrollBar::valueChanged, this, [this, s] { ScrollBar3DChange(s); });
  // Gradient.
  p = Panels[4];
  RadioGradientDirection = radio("RadioGradientDirection", "Direction",
                                 {"Hidden", "Top->Bottom", "Bottom->Top", "Left->Right", "Right->Left", "From Center",
                                  "From TopLeft", "From BottomLeft"},
                                 4, p, {8, 4, 440, 80});
  label(QStringLiteral("Start Color:"), p, 8, 103);
  label(QStringLiteral("End Color:"), p, 8, 133);
  // The colour panels and what each one sets.
  SeriesMarkColor = colorPanel(Panels[2]);
  SeriesMarkColor->setObjectName(QStringLiteral("SeriesMarkColor"));
  SeriesMarkColor->setGeometry(336, 104, 60, 22);
  GradientStartColor = colorPanel(p);
  GradientStartColor->setObjectName(QStringLiteral("GradientStartColor"));
  GradientStartColor->setGeometry(130, 100, 60, 22);
  GradienEndColor = colorPanel(p);
  GradienEndColor->setObjectName(QStringLiteral("GradienEndColor"));
  GradienEndColor->setGeometry(130, 130, 60, 22);
  // The six colour panels share one handler too, which tells them apart by the captured pointer.
  // The loop has to come after the last panel is made, since it copies the pointers as they are
  // now.
  for (ColorPanel* c : {SeriesMarkColor, LeftWallColor, BottomWallColor, BackWallColor, GradientStartColor,
                        GradienEndColor})
    c->onClick = [this, c] { LeftWallColorClick(c); };
  // Title.
  p = Panels[5];
  auto edit = [this, p](const char* name, const char* caption, int row) {
    label(QString::fromLatin1(caption), p, 8, 11 + row * 34);
    auto* e = new QLineEdit(p);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(130, 8 + row * 34, 310, 22);
    // textChanged is sent for setText as well as for typing. When FormShow first fills the edits,
    // it is the blShown test in EditTitleChange that keeps those texts from being written back.
    connect(e, &QLineEdit::textChanged, this, [this, e] { EditTitleChange(e); });
    return e;
  };
  EditTitle = edit("EditTitle", "Title:", 0);
  EditFoot = edit("EditFoot", "Foot Title:", 1);
  EditLeftAx = edit("EditLeftAx", "Left Title:", 2);
  EditBottomAx = edit("EditBottomAx", "Bottom Title:", 3);
  EditTopAx = edit("EditTopAx", "Top Title:", 4);
  EditRightAx = edit("EditRightAx", "Right Title:", 5);

  ButtonOther = new QPushButton(this);
  ButtonOther->setObjectName(QStringLiteral("ButtonOther"));
  ButtonOK = new QPushButton(this);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton(this);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  connect(ButtonOther, &QPushButton::clicked, this, [this] { ButtonOtherClick(); });
  connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(ButtonOK); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { ButtonOKClick(ButtonCancel); });
  // Has to come last, because FormCreate sets captions and sizes on the parts made above.
  FormCreate();
}

TSetChartStyleForm::~TSetChartStyleForm() {
  // Freed without closing (its window went first): the chart is put back, the window not touched.
  if (closed_) return;
  closed_ = true;
  try {
    // Same conditions as in FormClose: not accepted, copies taken, chart still there. An exception
    // is traced and goes no further, since one leaving a destructor would end the program.
    if (!blWillOK && blShown && selZvoChart) restoreChart();
  } catch (...) {
    zvo::trace::dropped(designTrace(), "TSetChartStyleForm::~TSetChartStyleForm");
  }
}

// Sets the flags, font, colours, captions and sizes that do not depend on the chart. With blShown
// false the handlers change nothing in the chart until FormShow has finished.
void TSetChartStyleForm::FormCreate() {
  blShown = blWillOK = false;
  PageControl1->setCurrentIndex(0);
  if (QWidget* owner = parentWidget()) {
    QFont f = font();
    f.setFamily(owner->font().family());
    f.setPixelSize(12);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, owner->palette().color(QPalette::Window));
    setPalette(pal);
  }
  setWindowTitle(kFormCaption.text());
  for (int i = 0; i < 6; ++i) PageControl1->setTabText(i, kTabCaptions[i].text());
  ButtonOther->setText(kOtherCaption.text());
  ButtonOK->setText(kOKCaption.text());
  ButtonCancel->setText(kCancelCaption.text());
  // The sizes follow the left axis group and the OK button.
  ButtonOther->setGeometry(8, 291, 90, 25);
  ButtonOK->setGeometry(281, 291, 90, 25);
  ButtonCancel->setGeometry(381, 291, 90, 25);
  // With the left axis group at x 8 and 440 wide this gives 16 + 440 + 23 = 479; the height below
  // is 291 + 25 + 60 = 376. Moving that group or the OK button therefore resizes the whole dialog.
  const int width = 2 * RadioLeftAx->x() + RadioLeftAx->width() + 23;
  const int height = ButtonOK->y() + ButtonOK->height() + 60;
  setFixedSize(width, height);
  PageControl1->setGeometry(0, 0, width, 265);
  // The tab panels fill their own background, so each is given the dialog's window colour
  // explicitly.
  const QColor color = palette().color(QPalette::Window);
  for (QWidget* panel : Panels) {
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, color);
    panel->setPalette(pal);
  }
}

// selZvoChart must be set before this call. With a null one the window still appears, but FormShow
// returns early, the controls keep their defaults and the handlers that write to the chart do
// nothing.
void TSetChartStyleForm::Open() {
  FormShow();
  // Centred on the design window's form.
  if (QWidget* owner = parentWidget()) {
    const QWidget* top = owner->window();
    move(top->mapToGlobal(QPoint(0, 0)) + QPoint((top->width() - width()) / 2, (top->height() - height()) / 2));
  }
  show();
  raise();
}

void TSetChartStyleForm::FormShow() {
  // The copies for Cancel are complete only at the end of this block. If something throws before
  // that on the first showing, blShown stays false, so the handlers stay idle and closing does not
  // restore from half-filled copies.
  try {
    if (!selZvoChart) return;
    TChartStyle& st = selZvoChart->ChartStyle;
    const Chart& c = selZvoChart->chart();
    // A record field of 0 or more is the entry itself; a negative one means the record holds no
    // choice and the chart is asked. For example, -1 with a visible axis of label style 2 gives
    // entry 3, "Value", and with a hidden axis gives entry 0.
    auto axis = [](int32_t field, const zvo::chart::Axis& a) { return field >= 0 ? field : a.visible ? int(a.labelStyle) + 1 : 0; };
    // 1-3: the choices, from the record where it holds one, else from the chart.
    RadioLeftAx->setItemIndex(axis(st.iAxisLeftLabelStyle, c.leftAxis()));
    RadioBottomAx->setItemIndex(axis(st.iAxisBottmLabelStyle, c.bottomAxis()));
    RadioTopAx->setItemIndex(axis(st.iAxisTopLabelStyle, c.topAxis()));
    RadioRightAx->setItemIndex(axis(st.iAxisRightLabelStyle, c.rightAxis()));
    RadioLegTextStyle->setItemIndex(st.iLegendTextStyle >= 0 ? st.iLegendTextStyle
                                    : c.legend.visible       ? int(c.legend.textStyle) + 1
                                                             : 0);
    RadioLegPosition->setItemIndex(st.iLegendPosition >= 0 ? st.iLegendPosition : int(c.legend.alignment));
    // For the marks the fallback is the record's own blMarksVisible and curMarksStyle, not a
    // series, so it also works for a chart that has no series.
    RadioMarkStyle->setItemIndex(st.iSeriesMarksStyle >= 0 ? st.iSeriesMarksStyle
                                 : st.blMarksVisible       ? int(st.curMarksStyle) + 1
                                                           : 0);
    RadioMarkTransparent->setItemIndex(st.iSeriesMarkTransparent >= 0 ? st.iSeriesMarkTransparent
                                                                      : int(st.blMarkTransparent));
    // 4-5: the bars.
    ScrollBar3D->setValue(st.i3Dimmention == 15 ? c.chart3DPercent() : st.i3Dimmention);
    // QScrollBar limits a value to its range, so a rotation below 270 shows as 270. The copy for
    // Cancel is read from the chart further down, not from the bar, and keeps the exact number.
    ScrollBarR->setValue(c.view3DOptions().rotation);
    ScrollBarE->setValue(c.view3DOptions().elevation);
    // Order of choice: the record's size, then the chart's, then 1 if the chart draws 3D walls but
    // gives no size. A record of -1 with a chart size of 0 and view3DWalls on therefore shows 1.
    int wall = st.iWallLeftSize;
    if (wall < 0) {
      wall = c.leftWall.size;
      if (wall <= 0 && c.view3DWalls) wall = 1;
    }
    ScrollBarLeftWall->setValue(wall);
    // Set here as well, because valueChanged is not sent for a bar whose value stays the same, and
    // its tooltip would then be missing.
    for (QScrollBar* s : {ScrollBarLeftWall, ScrollBar3D, ScrollBarR, ScrollBarE})
      s->setToolTip(QString::number(s->value()));
    // 6.
    RadioGradientDirection->setItemIndex(st.iGradientDirection >= 0 ? st.iGradientDirection
                                         : c.gradient.visible      ? int(c.gradient.direction) + 1
                                                                   : 0);
    // 7: the colours the chart shows.
    LeftWallColor->setColor(QColorOf(fromRef(c.leftWall.color)));
    BottomWallColor->setColor(QColorOf(fromRef(c.bottomWall.color)));
    BackWallColor->setColor(QColorOf(fromRef(c.backWall.color)));
    GradientStartColor->setColor(QColorOf(fromRef(c.gradient.startColor)));
    GradienEndColor->setColor(QColorOf(fromRef(c.gradient.endColor)));
    SeriesMarkColor->setColor(QColorOf(st.cSeriesMarkColor));
    // An empty colour text in the record is what "Transparent" stands for; CheckLeftWallColorClick
    // writes it the same way.
    CheckLeftWallColor->setChecked(st.strWallLeftColor.isEmpty());
    CheckBottomWallColor->setChecked(st.strWallBottomColor.isEmpty());
    CheckBackWallColor->setChecked(st.strWallBackColor.isEmpty());
    // 8.
    EditLeftAx->setText(st.strAxisLeftTitle);
    EditBottomAx->setText(st.strAxisBottomTitle);
    EditTopAx->setText(st.strAxisTopTitle);
    EditRightAx->setText(st.strAxisRightTitle);
    EditTitle->setText(st.strTitle);
    EditFoot->setText(st.strFoot);
    // 9: what Cancel gives back.
    oldChartStyle = st;
    // Kept beside the record copy because a negative record field says nothing about what the
    // chart showed. On the first showing the handlers are still idle, so the chart has not been
    // changed by the dialog yet.
    blLeftAxisVisible = c.leftAxis().visible;
    blRightAxisVisible = c.rightAxis().visible;
    blTopAxisVisible = c.topAxis().visible;
    blBottomAxisVisible = c.bottomAxis().visible;
    blLegendVisible = c.legend.visible;
    blGradientVisible = c.gradient.visible;
    intLeftAxisLabelStyle = int(c.leftAxis().labelStyle);
    intRightAxisLabelStyle = int(c.rightAxis().labelStyle);
    intTopAxisLabelStyle = int(c.topAxis().labelStyle);
    intBottomAxisLabelStyle = int(c.bottomAxis().labelStyle);
    intLegendTextStyle = int(c.legend.textStyle);
    intLegendAlignment = int(c.legend.alignment);
    intMainChartChart3DPercent = c.chart3DPercent();
    intLeftWallSize = c.leftWall.size;
    intGradientDirection = int(c.gradient.direction);
    clLeftWallColor = fromRef(c.leftWall.color);
    clBottomWallColor = fromRef(c.bottomWall.color);
    clBackWallColor = fromRef(c.backWall.color);
    clGradientStartColor = fromRef(c.gradient.startColor);
    clGradientEndColor = fromRef(c.gradient.endColor);
    blView3DOptionsOrthogonal = c.view3DOptions().orthogonal;
    intView3DOptionsRotation = c.view3DOptions().rotation;
    intView3DOptionsElevation = c.view3DOptions().elevation;
    blChartStyleMarksVisible = st.blMarksVisible;
    blChartStyleMarkTransparent = st.blMarkTransparent;
    intChartStylecurMarksStyle = st.curMarksStyle;
    clSeriesMarkColor = st.cSeriesMarkColor;
    blView3DWalls = c.view3DWalls;
    // One copy of the marks per series, in series order; restoreChart matches them by index.
    oldSeriesMarks.clear();
    for (int i = 0; i < c.seriesCount(); ++i) oldSeriesMarks.push_back(c.series(i).marks);
    // 10.
    blShown = true;
  } catch (...) {
    zvo::trace::dropped(designTrace(), "TSetChartStyleForm::FormShow");
  }
}

// Looks the sender up among the groups and writes its entry into the paired record field. Choosing
// "Value" for the left axis stores 3 in iAxisLeftLabelStyle, and since that is not negative, the
// next FormShow takes it from the record and no longer from the chart.
void TSetChartStyleForm::RadioLeftAxClick(QObject* sender) {
  if (!blShown || !selZvoChart) return;
  try {
    TChartStyle& st = selZvoChart->ChartStyle;
    const std::pair<RadioGroup*, int32_t TChartStyle::*> fields[] = {
        {RadioLeftAx, &TChartStyle::iAxisLeftLabelStyle},
        {RadioBottomAx, &TChartStyle::iAxisBottmLabelStyle},
        {RadioTopAx, &TChartStyle::iAxisTopLabelStyle},
        {RadioRightAx, &TChartStyle::iAxisRightLabelStyle},
        {RadioLegTextStyle, &TChartStyle::iLegendTextStyle},
        {RadioLegPosition, &TChartStyle::iLegendPosition},
        {RadioMarkStyle, &TChartStyle::iSeriesMarksStyle},
        {RadioMarkTransparent, &TChartStyle::iSeriesMarkTransparent},
        {RadioGradientDirection, &TChartStyle::iGradientDirection},
    };
    for (const auto& [group, field] : fields)
      if (group == sender) {
        st.*field = group->ItemIndex();
        // The record is written first because setMainChartStyle takes its values from there.
        selZvoChart->setMainChartStyle();
      }
  } catch (...) {
    zvo::trace::dropped(designTrace(), "TSetChartStyleForm::RadioLeftAxClick");
  }
}

void TSetChartStyleForm::LeftWallColorClick(QObject* sender) {
  if (!blShown || !selZvoChart) return;
  try {
    // These are the type codes setChartStringStyle expects. Codes 10 to 12 appear again in
    // CheckLeftWallColorClick and 1 to 6 in EditTitleChange, so the three tables must stay in
    // step.
    const std::pair<ColorPanel*, int> styles[] = {{SeriesMarkColor, 9},    {LeftWallColor, 10},
                                                  {BottomWallColor, 11},   {BackWallColor, 12},
                                                  {GradientStartColor, 7}, {GradienEndColor, 8}};
    ColorPanel* panel = nullptr;
    int type = 0;
    for (const auto& [p, t] : styles)
      if (static_cast<QObject*>(p) == sender) panel = p, type = t;
    if (!panel) return;
    // The colour dialog sits over this one, so the dialog stays where it is.
    const std::optional<QColor> chosen = zvo::ui::messages().chooseColor(this, panel->color());
    // Nothing chosen leaves the panel and the record unchanged. The chart pointer is tested again
    // because it was last checked before the dialog was shown.
    if (chosen && selZvoChart) {
      // The panel must have the new colour before its box is unticked below: the untick runs
      // CheckLeftWallColorClick, which reads the colour back from the panel. If the box is already
      // unticked no signal is sent, and the direct call on the next line is what stores the
      // choice.
      panel->setColor(*chosen);
      selZvoChart->setChartStringStyle(type, QString::number(TColorOf(*chosen)));
      if (panel == LeftWallColor) CheckLeftWallColor->setChecked(false);
      if (panel == BottomWallColor) CheckBottomWallColor->setChecked(false);
      if (panel == BackWallColor) CheckBackWallColor->setChecked(false);
    }
    raise();
    activateWindow();
  } catch (...) {
    zvo::trace::dropped(designTrace(), "TSetChartStyleForm::LeftWallColorClick");
  }
}

// Ticking a box stores an empty text for that wall; unticking stores the colour its panel shows,
// as a decimal number. The panel keeps its colour while the box is ticked, so ticking and
// unticking brings the same colour back.
void TSetChartStyleForm::CheckLeftWallColorClick(QObject* sender) {
  if (!blShown || !selZvoChart) return;
  try {
    const std::tuple<QCheckBox*, ColorPanel*, int> walls[] = {{CheckLeftWallColor, LeftWallColor, 10},
                                                              {CheckBottomWallColor, BottomWallColor, 11},
                                                              {CheckBackWallColor, BackWallColor, 12}};
    for (const auto& [box, panel, type] : walls)
      if (box == sender)
        selZvoChart->setChartStringStyle(type, box->isChecked() ? QString() : QString::number(TColorOf(panel->color())));
  } catch (...) {
    zvo::trace::dropped(designTrace(), "TSetChartStyleForm::CheckLeftWallColorClick");
  }
}

// Runs on every change of an edit, so the chart follows the typing letter by letter. An emptied
// edit stores an empty text.
void TSetChartStyleForm::EditTitleChange(QObject* sender) {
  if (!blShown || !selZvoChart) return;
  try {
    const std::pair<QLineEdit*, int> edits[] = {{EditLeftAx, 1},  {EditBottomAx, 2}, {EditTopAx, 3},
                                                {EditRightAx, 4}, {EditTitle, 5},    {EditFoot, 6}};
    for (const auto& [e, type] : edits)
      if (e == sender) selZvoChart->setChartStringStyle(type, e->text());
  } catch (...) {
    zvo::trace::dropped(designTrace(), "TSetChartStyleForm::EditTitleChange");
  }
}

void TSetChartStyleForm::ScrollBar3DChange(QObject* sender) {
  auto* bar = qobject_cast<QScrollBar*>(sender);
  if (!bar) return;
  // Done before the blShown test, so the tooltip also follows the values that FormShow sets.
  bar->setToolTip(QString::number(bar->value()));
  if (!blShown || !selZvoChart) return;
  try {
    TChartStyle& st = selZvoChart->ChartStyle;
    if (bar == ScrollBarLeftWall) {
      st.iWallLeftSize = bar->value();
    } else if (bar == ScrollBar3D) {
      st.i3Dimmention = bar->value();
    } else if (bar == ScrollBarR) {
      st.iRotation = bar->value();  // 361 at the right end: the orthogonal view
    } else if (bar == ScrollBarE) {
      // Stored before the rotation bar is moved. That move calls this method again for ScrollBarR,
      // which stores 360 and applies the record, and the new elevation has to be in it by then.
      st.iElevation = bar->value();
      // An elevation leaves the orthogonal view; the rotation bar's own change applies 360.
      if (st.iRotation == 361) ScrollBarR->setValue(360);
    } else {
      return;
    }
    // After the nested rotation change this applies the record a second time, with the same
    // values.
    if (selZvoChart) selZvoChart->setMainChartStyle();
  } catch (...) {
    zvo::trace::dropped(designTrace(), "TSetChartStyleForm::ScrollBar3DChange");
  }
}

void TSetChartStyleForm::ButtonOtherClick() {
  try {
    // The window cancels an open property dialog before it opens one on the chart item.
    if (!curSetupForm || !curSetupForm->IsLive(curMCon)) return;
    curSetupForm->ShowPropertyDialog(curMCon);
  } catch (...) {
    zvo::trace::dropped(designTrace(), "TSetChartStyleForm::ButtonOtherClick");
  }
}

// Serves both buttons: OK differs only in setting blWillOK, which has to happen before close(),
// because FormClose reads it to decide whether the chart is put back.
void TSetChartStyleForm::ButtonOKClick(QObject* sender) {
  if (sender == ButtonOK) blWillOK = true;
  close();
}

// QDialog turns the Escape key into reject(), so Escape takes the same path as Cancel and the
// chart is put back.
void TSetChartStyleForm::reject() { ButtonOKClick(ButtonCancel); }

// Every close() comes through here, from the buttons, Escape or the title bar. Accepting the event
// lets the window go, and with WA_DeleteOnClose the dialog is then freed.
void TSetChartStyleForm::closeEvent(QCloseEvent* e) {
  FormClose();
  // Accepted as it is: the dialog's own close handling would run reject() again.
  e->accept();
}

void TSetChartStyleForm::FormClose() {
  if (closed_) return;
  // Set before the work starts, so that a second close during it, or the destructor afterwards,
  // does not restore the chart again.
  closed_ = true;
  try {
    if (!blWillOK && blShown && selZvoChart) restoreChart();
  } catch (...) {
    zvo::trace::dropped(designTrace(), "TSetChartStyleForm::FormClose");
  }
  if (curSetupForm) {
    // Has a try block of its own, apart from the restore, so a failure in either one is traced and
    // the flag below is still cleared.
    try {
      curSetupForm->CancelPropertyDialog();
    } catch (...) {
      zvo::trace::dropped(designTrace(), "TSetChartStyleForm::FormClose");
    }
    // Tells the design window that the dialog is gone; it is reset on OK and on Cancel alike.
    curSetupForm->blSetChartStyleShown = false;
  }
}

// Puts back the values FormShow copied, first on the chart and then in the record. Both are
// needed: where the record holds a negative field, only the direct copies know what the chart
// showed. The callers check that selZvoChart is not null and that blShown is set, without which
// the copies would have no meaning.
void TSetChartStyleForm::restoreChart() {
  TZvoChart& z = *selZvoChart;
  Chart& c = z.chart();
  TChartStyle& st = z.ChartStyle;
  using zvo::chart::AxisLabelStyle;
  c.leftAxis().visible = blLeftAxisVisible;
  c.rightAxis().visible = blRightAxisVisible;
  c.topAxis().visible = blTopAxisVisible;
  c.bottomAxis().visible = blBottomAxisVisible;
  c.leftAxis().labelStyle = AxisLabelStyle(intLeftAxisLabelStyle);
  c.rightAxis().labelStyle = AxisLabelStyle(intRightAxisLabelStyle);
  c.topAxis().labelStyle = AxisLabelStyle(intTopAxisLabelStyle);
  c.bottomAxis().labelStyle = AxisLabelStyle(intBottomAxisLabelStyle);
  c.legend.visible = blLegendVisible;
  c.legend.textStyle = zvo::chart::LegendTextStyle(intLegendTextStyle);
  c.legend.alignment = zvo::chart::LegendAlignment(intLegendAlignment);
  c.gradient.visible = blGradientVisible;
  c.gradient.direction = zvo::chart::GradientDirection(intGradientDirection);
  c.gradient.startColor = toRef(clGradientStartColor);
  c.gradient.endColor = toRef(clGradientEndColor);
  c.setChart3DPercent(intMainChartChart3DPercent);
  c.setLeftWallSize(intLeftWallSize);
  c.view3DWalls = blView3DWalls;
  c.leftWall.color = toRef(clLeftWallColor);
  c.bottomWall.color = toRef(clBottomWallColor);
  c.backWall.color = toRef(clBackWallColor);
  st.blMarksVisible = blChartStyleMarksVisible;
  st.blMarkTransparent = blChartStyleMarkTransparent;
  st.curMarksStyle = uint8_t(intChartStylecurMarksStyle);
  st.cSeriesMarkColor = clSeriesMarkColor;
  // The copies fit by index only while the number of series is unchanged. If three were copied and
  // the chart now has four, every series gets the common mark colour, style, visibility and
  // transparency from the record instead.
  const bool same = int(oldSeriesMarks.size()) == c.seriesCount();
  for (int i = 0; i < c.seriesCount(); ++i) {
    zvo::chart::Marks& m = c.series(i).marks;
    if (same) {
      m = oldSeriesMarks[size_t(i)];
    } else {
      m.backColor = toRef(clSeriesMarkColor);
      m.style = zvo::chart::MarksStyle(intChartStylecurMarksStyle);
      m.visible = blChartStyleMarksVisible;
      m.transparent = blChartStyleMarkTransparent;
    }
  }
  // Uses the chart's own view values as copied, since the bars may have shown a limited number.
  c.setOrthogonal(blView3DOptionsOrthogonal);
  c.setRotation(intView3DOptionsRotation);
  c.setElevation(intView3DOptionsElevation);
  // The record again, applied whole: titles, foot, captions and wall fills come back with it.
  st = oldChartStyle;
  // Runs after the whole old record is back, so nothing the dialog wrote into it is applied again.
  z.setMainChartStyle();
}

}  // namespace zvox::design
