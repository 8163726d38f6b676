// The resize handle bead: its fixed 7 by 7 picture, with the twelve corner
// pixels left for whatever lies beneath.
#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "task/DragPoint.h"
#include "support/Widgets.h"

using namespace zvox;

namespace {

// Indexed as [y][x]. Letters are the keys of expected(), and a dot is a pixel the bead leaves
// alone: 4 + 2 + 2 + 4 = 12.
const char* const kPicture[7] = {
    "..ABA..",
    ".CDCBB.",
    "ADDDBBA",
    "BCDCBBB",
    "ABBBBBA",
    ".BBBBB.",
    "..ABA..",
};

// The dot falls to the default case and takes the colour beneath.
QColor expected(char c, const QColor& beneath) {
  switch (c) {
    case 'A': return QColor(54, 180, 252);
    case 'B': return QColor(0, 163, 255);
    case 'C': return QColor(62, 186, 255);
    case 'D': return QColor(142, 215, 255);
    default: return beneath;
  }
}

std::unique_ptr<QWidget> makeParent(const QColor& color) { return zvo::test::filledParent(20, 20, color); }

QImage render(QWidget& w) {
  QImage img(w.size(), QImage::Format_RGB32);
  // A new QImage has undefined pixels, so it is filled before the widget draws.
  img.fill(Qt::black);
  w.render(&img);
  return img;
}

}  // namespace

TEST(DragPoint, CreatedHiddenTransparentAndSevenBySeven) {
  auto parent = makeParent(Qt::white);
  // Declared after parent, so it is destroyed first and the parent does not delete a stack object.
  TDragPoint dp(parent.get());
  EXPECT_EQ(dp.size(), QSize(7, 7));
  EXPECT_TRUE(dp.isHidden());
  EXPECT_TRUE(dp.Transparent());
  const QImage img = render(*parent);
  // An unmoved bead would show C here, not white.
  EXPECT_EQ(QColor(img.pixel(3 , 3)), QColor(Qt::white));  // hidden: nothing painted
}

TEST(DragPoint, PaintsTheBeadAndLeavesTheCornersToTheParent) {
  // With three backgrounds, corners painted in one fixed colour could match at most one of them.
  for (const QColor& beneath : {QColor(255, 0, 255), QColor(0, 0, 0), QColor(255, 255, 255)}) {
    SCOPED_TRACE(beneath.name().toStdString());
    auto parent = makeParent(beneath);
    // The parent owns this one and deletes it.
    auto* dp = new TDragPoint(parent.get());
    dp->move(5, 6);
    dp->show();
    const QImage img = render(*parent);
    int unpainted = 0;
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 7; ++x) {
        unpainted += kPicture[y][x] == '.';
        EXPECT_EQ(QColor(img.pixel(5 + x, 6 + y)), expected(kPicture[y][x], beneath)) << x << "," << y;
      }
    EXPECT_EQ(unpainted, 12);
    // One point just outside each side of the bead, which covers x 5 to 11 and y 6 to 12.
    for (QPoint p : {QPoint(4, 6), QPoint(12, 6), QPoint(5, 5), QPoint(11, 13)})
      EXPECT_EQ(QColor(img.pixel(p)), beneath) << p.x() << "," << p.y();
  }
}

// The sibling covers the whole white parent, so corners filled from the parent's colour would come
// out white instead of green.
TEST(DragPoint, CornersShowWhatLiesBeneathNotTheParentsColourOnly) {
  auto parent = makeParent(Qt::white);
  auto* item = new QWidget(parent.get());
  item->setGeometry(0, 0, 20, 20);
  QPalette pal = item->palette();
  pal.setColor(QPalette::Window, QColor(10, 90, 30));
  item->setPalette(pal);
  item->setAutoFillBackground(true);
  auto* dp = new TDragPoint(parent.get());
  dp->move(2, 2);
  dp->show();
  dp->raise();
  const QImage img = render(*parent);
  // The dots of kPicture as x, y pairs, relative to the bead.
  const QPoint corners[12] = {{0, 0}, {1, 0}, {0, 1}, {5, 0}, {6, 0}, {6, 1}, {0, 5}, {0, 6}, {1, 6}, {6, 5}, {5, 6}, {6, 6}};
  for (QPoint c : corners) EXPECT_EQ(QColor(img.pixel(c + QPoint(2, 2))), QColor(10, 90, 30)) << c.x() << "," << c.y();
  // Bead pixel (2, 2) is a D. Without this check, a bead that painted nothing would pass.
  EXPECT_EQ(QColor(img.pixel(QPoint(2, 2) + QPoint(2, 2))), QColor(142, 215, 255));
}
