#pragma once
// One of the eight resize handles around a selected print item: a 7 by 7 bead
// whose corners let the item beneath show through.
#include "common/PDTransBaseControlUnit.h"

namespace zvox {

class TDragPoint : public TPDTransBaseControl {
 public:
  explicit TDragPoint(QWidget* AOwner);

 protected:
  void Paint(QPainter& Canvas) override;
};

}  // namespace zvox
