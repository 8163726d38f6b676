#pragma once
// The millimetre rulers beside the page, with the dotted cursor line that
// follows the mouse.
#include <QPointer>
#include <QWidget>

#include "common/PDTransBaseControlUnit.h"
#include "common/TypesUnit.h"

namespace zvox {

// The dotted line: a row of dots when it is 1 pixel high, otherwise a column.
class TCurLine : public TPDTransBaseControl {
 public:
  explicit TCurLine(QWidget* AOwner);

  TColor clLineColor;

 protected:
  void Paint(QPainter& Canvas) override;
};

class TScaleBar : public QWidget {
 public:
  // The "default colour" value the ruler starts with; a paint on a parent replaces it.
  static constexpr TColor DefaultBackColor = 0x20000000;

  // Fills its parent from (0, 0) and follows the parent's size.
  explicit TScaleBar(QWidget* AOwner);

  int ZeroPos() const { return iZeroPos; }
  void SetZeroPos(int value);  // repaints only on a change
  double PixelsPerMM() const { return iPixelsPerMM; }
  void SetPixelsPerMM(double value);  // below 1 is stored as 1
  bool IsHorizonBar() const { return blIsHorizonBar; }
  void SetIsHorizonBar(bool value);
  TColor BackColor() const { return clBackColor; }
  void SetBackColor(TColor value);
  TColor FrontColor() const { return clFrontColor; }
  void SetFrontColor(TColor value);  // the cursor line gets each channel halved

  // Shows the cursor line and moves it to the mouse.
  void refreshCurPos();

  QPointer<TCurLine> CurLine;  // a child of the ruler

 protected:
  virtual void Paint(QPainter& Canvas);

  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void FillParent();

  int iZeroPos = 0;
  double iPixelsPerMM = 1;
  bool blIsHorizonBar = true;
  TColor clBackColor = DefaultBackColor;
  TColor clFrontColor = 8421504;
  QPointer<QWidget> filledParent;
};

}  // namespace zvox
