#pragma once
// A child control that lets its parent show through: it paints only its own
// marks, so small marks can float over the paper and the rulers.
#include <QWidget>

class QPainter;

namespace zvox {

class TPDTransBaseControl : public QWidget {
 public:
  explicit TPDTransBaseControl(QWidget* AOwner);

  bool Transparent() const { return FTransparent; }
  // False gives the control an ordinary background in its palette's window colour.
  void SetTransparent(bool value);

  // Transparent: the whole control is redrawn (with what lies beneath it), and only
  // when it sits on a parent. Otherwise the ordinary invalidation.
  virtual void Invalidate();
  // On a parent both the old and the new place are redrawn.
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);

 protected:
  // Draws the marks; the base draws nothing.
  virtual void Paint(QPainter& Canvas);

  void paintEvent(QPaintEvent* event) override;

 private:
  void RedrawWithFrame();

  bool FTransparent = true;
};

}  // namespace zvox
