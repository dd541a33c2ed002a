#pragma once
// Whether a board lays gold triples (the collect activity's goods, picked up as its points), which
// the board build asks; the start-up installs the collect activity behind it. The inert default
// lays none.
//
//   if (Port<BoardGoldGoods>::Get().LaysGoldTriples()) count = levels::GameConst::GoldTriples;
#include "src/core/Port.h"

class BoardGoldGoods {
 public:
  virtual ~BoardGoldGoods() = default;
  virtual bool LaysGoldTriples() const { return false; }
};
