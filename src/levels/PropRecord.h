#pragma once
// One pre-prop a level presents at its start: what the player chose, a rewarded video gave or the
// win-streak crown adds.
#include "src/player/items/ItemId.h"

struct PropRecord {
  ItemId Item = ItemId::None;
  int Count = 0;  // 0: the default amount; for PreProp2 the seconds it adds (60 when 0)
  bool Granted = false;
};
