// The widgets that mirror the holder's items: one view per item (the paper
// included), eight handles per selected item, the dotted outline, and the
// routing of their mouse and keys to the item's own handling and the window.
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include "design/DesignTrace.h"
#include "design/DesignWindow.h"
#include "platform/gdi/PainterCanvas.h"

namespace zvox::design {

namespace {

// Red sits in the low byte, so 0xFF8000 gives red 0x00, green 0x80 and blue 0xFF. Bits above the
// low 24 are masked away.
QColor QColorOf(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The rectangle of a bound whose width or height may be negative.
QRect normalised(int left, int top, int width, int height) {
  // A negative extent moves the corner back and flips the sign: left 100 with width -30 becomes
  // left 70, width 30.
  return QRect(width < 0 ? left + width : left, height < 0 ? top + height : top, std::abs(width), std::abs(height));
}

const char* kindWord(TPRNClassType k) {
  switch (k) {
    case cdtHtml: return "HTML";
    case cdtHtmText: return "HTM";
    case cdtUrl: return "URL";
    case cdtTable: return "TABLE";
    case cdtTBUrl: return "URL_TABLE";
    case cdtImage: return "IMAGE";
    default: return "";
  }
}

}  // namespace

// The view keeps a plain pointer to the item and does not own it. The item can be freed before the
// next SyncViews() removes the view, so handlers ask IsLive() before they use the pointer.
ItemView::ItemView(DesignWindow* window, TModiControl* item, QWidget* parent)
    : QWidget(parent), window_(window), item_(item) {
  // Without tracking, Qt sends moves only while a button is held, and the item's MouseMove would
  // miss plain hovering.
  setMouseTracking(true);
  if (item->TextControl()) setFocusPolicy(Qt::ClickFocus);
}

// The kinds are tried in turn and the first match paints and returns. What is left at the end is
// an item shown by its picture or by a named frame.
void ItemView::paintEvent(QPaintEvent*) {
  if (!window_->IsLive(item_)) return;
  QPainter p(this);
  TModiControl* m = item_;
  const QRect r = rect();
  if (PaperArea* paper = m->PaperBox()) {
    p.fillRect(r, QColorOf(paper->Color));
    return;
  }
  if (TRichMemoEdit* edit = m->TextControl()) {
    p.fillRect(r, QColorOf(edit->BackColor));
    QFont f(edit->FontName);
    // The height may be negative, so its size is taken: -12 gives 12 pixels. A height of 0 becomes
    // 1, because Qt rejects a pixel size of zero.
    f.setPixelSize(std::max(1, std::abs(edit->FontHeight)));
    f.setBold(edit->FontStyle & fsBold);
    f.setItalic(edit->FontStyle & fsItalic);
    f.setUnderline(edit->FontStyle & fsUnderline);
    f.setStrikeOut(edit->FontStyle & fsStrikeOut);
    p.setFont(f);
    p.setPen(QColorOf(edit->FontColor));
    const int align = edit->Alignment == taCenter ? Qt::AlignHCenter
                      : edit->Alignment == taRightJustify ? Qt::AlignRight
                                                           : Qt::AlignLeft;
    // An edit without text shows the item's stored content instead.
    const QString text = edit->Text.isEmpty() ? m->strContent() : edit->Text;
    p.drawText(r.adjusted(2, 2, -2, -2), align | Qt::AlignTop | Qt::TextWordWrap, text);
    // 1 three-dimensional (a sunken edge), 2 a single line, 3 none.
    if (edit->BorderLook == 1) {
      p.setPen(QColor(128, 128, 128));
      p.drawLine(0, 0, r.width() - 1, 0);
      p.drawLine(0, 0, 0, r.height() - 1);
      p.setPen(QColor(255, 255, 255));
      p.drawLine(0, r.height() - 1, r.width() - 1, r.height() - 1);
      p.drawLine(r.width() - 1, 0, r.width() - 1, r.height() - 1);
    } else if (edit->BorderLook == 2) {
      p.setPen(QColor(0, 0, 0));
      // A one-pixel outline reaches one pixel past the rectangle's width and height, so the
      // rectangle shrinks by one to keep the right and bottom edges inside the view.
      p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    return;
  }
  if (ShapeData* shape = m->ShapeControl()) {
    zvo::gdi::PainterCanvas canvas(p, zvo::gdi::DeviceInfo::screen(size()));
    shape->Shape.Paint(canvas, width(), height());
    return;
  }
  if (const TQBCode* code = m->BarCodeControl()) {
    p.fillRect(r, Qt::white);
    // The code paints at its own bounds on the paper; the view starts at the item's corner.
    p.translate(-code->Left(), -code->Top());
    zvo::gdi::PainterCanvas canvas(p, zvo::gdi::DeviceInfo::screen(size()));
    code->Paint(canvas);
    return;
  }
  if (m->ChartControl()) return;  // the live chart fills the view
  // HTML, table, address and image items: their picture, else a frame that names them.
  ImageData* image = m->ImageControl();
  if (image && !image->Picture.isNull()) {
    // Proportional wins when both flags are set. A 200 x 100 picture in a 100 x 100 view is then
    // drawn 100 x 50 from the top left corner. With neither flag it keeps its own size and the
    // view clips it.
    if (image->Stretch && !image->Proportional)
      p.drawImage(r, image->Picture);
    else if (image->Proportional)
      p.drawImage(QRect(QPoint(0, 0), image->Picture.size().scaled(size(), Qt::KeepAspectRatio)), image->Picture);
    else
      p.drawImage(QPoint(0, 0), image->Picture);
  } else {
    p.setPen(QPen(QColor(128, 128, 128), 1, Qt::DashLine));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    // The first 200 characters are enough to recognise the item, and a long HTML source is not
    // laid out in full on each repaint.
    p.drawText(r.adjusted(3, 3, -3, -3), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QString::fromLatin1(kindWord(m->ObjectType())) + QLatin1Char(':') + m->strContent().left(200));
  }
}

// The sender argument tells the item what was hit: dsItem for its body, or a handle's index from 0
// to 7 when the event comes from a HandleView.
void ItemView::mousePressEvent(QMouseEvent* e) { window_->itemMouse(item_, dsItem, QEvent::MouseButtonPress, e); }
void ItemView::mouseMoveEvent(QMouseEvent* e) { window_->itemMouse(item_, dsItem, QEvent::MouseMove, e); }
void ItemView::mouseReleaseEvent(QMouseEvent* e) { window_->itemMouse(item_, dsItem, QEvent::MouseButtonRelease, e); }
void ItemView::mouseDoubleClickEvent(QMouseEvent* e) {
  window_->itemMouse(item_, dsItem, QEvent::MouseButtonDblClick, e);
}

// The event is neither ignored nor passed to the base class, so it stays accepted and does not
// travel on to the paper's view.
void ItemView::keyPressEvent(QKeyEvent* e) {
  // A text item's edit passes the selection keys to the window.
  window_->EditFocusKeyDown(e->key(), e->modifiers());
}

void ItemView::contextMenuEvent(QContextMenuEvent* e) {
  if (!window_->IsLive(item_)) return;
  // The paper offers the design menu with the insert entries; other items offer the menu that
  // edits the selected one. popup() returns at once, so this handler does not wait for the choice.
  QMenu* menu = item_ == window_->holder->PaperControl.get() ? window_->PopMenuDesign : window_->PopupMenuHtml;
  menu->popup(e->globalPos());
}

HandleView::HandleView(DesignWindow* window, TModiControl* item, int index, QWidget* parent)
    : QWidget(parent), window_(window), item_(item), index_(index) {
  // A starting size only; syncHandles() resizes the handle to the item's own point width.
  resize(7, 7);
}

void HandleView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 128));
}

void HandleView::mousePressEvent(QMouseEvent* e) { window_->itemMouse(item_, index_, QEvent::MouseButtonPress, e); }
void HandleView::mouseMoveEvent(QMouseEvent* e) { window_->itemMouse(item_, index_, QEvent::MouseMove, e); }
void HandleView::mouseReleaseEvent(QMouseEvent* e) {
  window_->itemMouse(item_, index_, QEvent::MouseButtonRelease, e);
}

// The band lies over the paper, so mouse events have to pass through it to reach the views
// underneath.
BandView::BandView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

// The fields keep the signed bound as given, while the geometry is normalised and one pixel
// larger. place(50, 40, -20, 10) stores width -20 but covers left 30, top 40, 21 x 11 pixels.
void BandView::place(int left, int top, int width, int height) {
  bandLeft = left, bandTop = top, bandWidth = width, bandHeight = height;
  setGeometry(normalised(left, top, width, height).adjusted(0, 0, 1, 1));
  update();
}

void BandView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(QPen(Qt::black, 1, Qt::DotLine));
  p.setBrush(Qt::NoBrush);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- The window's side ----

bool DesignWindow::IsLive(const TModiControl* item) const {
  // The pointer is compared and not dereferenced, so the question may also be asked about an item
  // that has already been freed.
  if (!item) return false;
  if (item == holder->PaperControl.get()) return true;
  for (const auto& m : holder->ItemControls)
    if (m.get() == item) return true;
  return false;
}

// Common entry for the mouse events of item views and handles. It notes the event in lastMouse
// before calling the item, because the item's callbacks lead back into the window, and then brings
// the widgets in line with whatever the handlers changed.
void DesignWindow::itemMouse(TModiControl* item, int sender, QEvent::Type type, QMouseEvent* e) {
  try {
    if (!IsLive(item)) return;
    QWidget* surface = surfaceOf(item);
    lastMouse.button = e->button();
    lastMouse.shift = e->modifiers();
    lastMouse.global = e->globalPosition().toPoint();
    // The position in the item's coordinates, as the item's handlers receive it.
    const QPoint onSurface = surface->mapFromGlobal(lastMouse.global);
    // With the item's left at 100 and the cursor at 130 on the surface, x becomes 30. For the
    // paper the next line replaces this with the position inside the paper's own view.
    lastMouse.pos = onSurface - QPoint(item->Left(), item->Top());
    if (item == holder->PaperControl.get()) lastMouse.pos = PaperScrollBox->mapFromGlobal(lastMouse.global);
    switch (type) {
      case QEvent::MouseButtonPress:
        // The item gets global coordinates, which stay steady while its view moves under the
        // cursor.
        if (e->button() == Qt::LeftButton) item->MouseDown(sender, lastMouse.global);
        break;
      case QEvent::MouseMove:
        // The flag is true only when the left button alone is held and no modifier key is down, so
        // a move with Ctrl pressed is passed on as false.
        item->MouseMove(sender, e->buttons() == Qt::LeftButton && e->modifiers() == Qt::NoModifier, lastMouse.global);
        break;
      case QEvent::MouseButtonRelease:
        if (e->button() == Qt::LeftButton) item->MouseUp(sender);
        break;
      case QEvent::MouseButtonDblClick:
        if (item->onDblClick) item->onDblClick(item);
        break;
      default: break;
    }
    SyncViews();
  } catch (...) {
    // Qt does not support exceptions leaving an event handler, so they end here and are traced.
    zvo::trace::dropped(designTrace(), "DesignWindow::itemMouse");
  }
}

// The paper's view lies on PaperHost and the other items lie on the paper's view. Positions and
// handles are relative to this surface.
QWidget* DesignWindow::surfaceOf(TModiControl* item) const {
  return item == holder->PaperControl.get() ? PaperHost : static_cast<QWidget*>(PaperScrollBox);
}

// The callbacks hold this window's plain pointer, so the destructor clears them again. SyncViews()
// also reads an empty callback as the sign that an item has not been attached yet.
void DesignWindow::attach(TModiControl* m) {
  m->onMouseDown = [this](TModiControl* s) { conMouseDown(s); };
  m->onMouseMove = [this](TModiControl* s) { conMouseMove(s); };
  m->onMouseUp = [this](TModiControl* s) { conMouseUp(s); };
  m->onBounds = [this](TModiControl* s) { onBounds(s); };
  m->onModied = [this](TModiControl* s, int l, int t, int w, int h) { onModied(s, l, t, w, h); };
  m->OnSelect = [this](TModiControl* s, bool v) { OnSelect(s, v); };
  m->onDblClick = [this](TModiControl* s) { conOnDblClick(s); };
}

// QRect::right() is left + width - 1, so a paper at left 20 and 700 wide ends at 719 and makes the
// host 759 wide. The host does not go below 100 in either direction.
void DesignWindow::placePaper() {
  TModiControl* paper = holder->PaperControl.get();
  const QRect r = normalised(paper->Left(), paper->Top(), paper->Width(), paper->Height());
  // The paper area reaches past the paper so that it can be scrolled into view.
  PaperHost->resize(std::max(r.right() + 40, 100), std::max(r.bottom() + 40, 100));
  PaperScrollBox->setGeometry(r);
  PaperScrollBox->setVisible(paper->Visible());
  if (PaperArea* box = paper->PaperBox()) {
    // The model's scroll position is the truth (a restore scrolls back to the origin).
    if (MainScrollBox->horizontalScrollBar()->value() != box->HorzScrollPosition)
      MainScrollBox->horizontalScrollBar()->setValue(box->HorzScrollPosition);
    if (MainScrollBox->verticalScrollBar()->value() != box->VertScrollPosition)
      MainScrollBox->verticalScrollBar()->setValue(box->VertScrollPosition);
  }
  syncHandles(paper);
}

// Handles are made the first time an item has points and are then hidden and reused rather than
// deleted, until SyncViews() drops the item.
void DesignWindow::syncHandles(TModiControl* m) {
  auto it = handles.find(m);
  if (!m->PointsCreated()) {
    if (it != handles.end())
      for (HandleView* h : *it) h->hide();
    return;
  }
  if (it == handles.end()) {
    std::array<HandleView*, 8> made{};
    // The handles are siblings of the item's view, not children, so they can lie across its edge
    // without being clipped. The index i matches Points() and is the sender that itemMouse()
    // passes on.
    for (int i = 0; i < 8; ++i) made[i] = new HandleView(this, m, i, surfaceOf(m));
    it = handles.insert(m, made);
  }
  for (int i = 0; i < 8; ++i) {
    const DragPointPlace& place = m->Points()[i];
    HandleView* h = (*it)[i];
    h->resize(m->intPointWidth, m->intPointWidth);
    h->move(place.Left, place.Top);
    h->setCursor(place.Cursor);
    h->setVisible(place.Visible && m->Visible());
    if (h->isVisible()) h->raise();
  }
}

// Brings the widgets in line with the holder and may be called after any change. Dead views go
// first, then the paper and the items are placed, and the overlays and the list come last.
void DesignWindow::SyncViews() {
  // Views of items the holder no longer has go first (the item is gone; only its address is compared).
  for (auto it = views.begin(); it != views.end();) {
    if (it.key() != holder->PaperControl.get() && !IsLive(it.key())) {
      delete it.value();
      auto h = handles.find(it.key());
      if (h != handles.end()) {
        for (HandleView* v : *h) delete v;
        handles.erase(h);
      }
      it = views.erase(it);
    } else {
      ++it;
    }
  }
  TModiControl* paper = holder->PaperControl.get();
  if (!paper->onBounds) attach(paper);
  placePaper();
  ShowBackImage();
  PaperScrollBox->update();
  for (auto& owned : holder->ItemControls) {
    TModiControl* m = owned.get();
    ItemView* v = views.value(m);
    // attach() sets onMouseDown, so a known address with an empty callback must belong to a
    // different item from the one the view was made for.
    if (v && !m->onMouseDown) {
      // A new item where a freed one lay: the old view and handles go.
      delete v;
      v = nullptr;
      views.remove(m);
      auto h = handles.find(m);
      if (h != handles.end()) {
        for (HandleView* hv : *h) delete hv;
        handles.erase(h);
      }
    }
    if (!v) {
      attach(m);
      v = new ItemView(this, m, PaperScrollBox);
      views.insert(m, v);
      // A new text item takes on the border look that is checked in the menu.
      ApplyTextShowBorder(m);
      if (TZvoChart* chart = m->ChartControl()) {
        chart->setParent(v);
        chart->show();
        // The chart's own mouse reaches the item directly; the window notes the event first.
        if (chart->MainChart) {
          chart->MainChart->installEventFilter(this);
          chartViews.insert(chart->MainChart, m);
        }
      }
    }
    const QRect r = normalised(m->Left(), m->Top(), m->Width(), m->Height());
    v->setGeometry(r);
    if (TZvoChart* chart = m->ChartControl()) chart->setGeometry(0, 0, r.width(), r.height());
    v->setVisible(m->Visible());
    v->update();
    syncHandles(m);
  }
  // New views and raised handles land on top of their siblings, so the selection band and the lock
  // pin are raised after the loop.
  ShapeSelect->raise();
  PanelLock->raise();
  syncList();
}

bool DesignWindow::listLine(TModiControl* item) const {
  for (int i = 0; i < LeftListBox->count(); ++i)
    if (LeftListBox->item(i)->data(Qt::UserRole).value<quintptr>() == reinterpret_cast<quintptr>(item)) return true;
  return false;
}

void DesignWindow::syncList() {
  // The holder's list is the truth; the box shows its lines in order.
  const std::vector<TModiControl*>& lines = holder->ItemListLines;
  // Rebuilding the box would drop its selection and scroll position, so equal lists are left
  // alone. The count is compared first, which also keeps lines[i] in range.
  bool same = LeftListBox->count() == static_cast<int>(lines.size());
  for (int i = 0; same && i < LeftListBox->count(); ++i)
    same = LeftListBox->item(i)->data(Qt::UserRole).value<quintptr>() == reinterpret_cast<quintptr>(lines[i]);
  if (same) return;
  // Keep the captions of lines that stay (a caption is made when its line is added).
  QHash<quintptr, QString> captions;
  // clear() deletes the lines, so their texts are collected beforehand.
  for (int i = 0; i < LeftListBox->count(); ++i)
    captions.insert(LeftListBox->item(i)->data(Qt::UserRole).value<quintptr>(), LeftListBox->item(i)->text());
  LeftListBox->clear();
  for (TModiControl* m : lines) {
    const quintptr key = reinterpret_cast<quintptr>(m);
    // When the lines A, B become B, C, B keeps the text it had and only C gets a new caption.
    auto* line = new QListWidgetItem(captions.contains(key) ? captions.value(key) : ItemListCaption(m));
    line->setData(Qt::UserRole, QVariant::fromValue(key));
    LeftListBox->addItem(line);
  }
}

}  // namespace zvox::design
