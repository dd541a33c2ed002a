#pragma once
// One entry of what giving up a level would lose (stars, collect items, event points, the crown):
// the time-up, no-move, pause and quit-level popups show up to four of them.
#include <memory>
#include <string>

#include "src/player/events/LevelResultBook.h"

namespace engine {
class Sprite;
}


struct CollectShowData {
  CollectShowKind Kind = CollectShowKind::Star;
  std::shared_ptr<engine::Sprite> Sprite;
  int Count = 0;

  CollectShowData() = default;
  // The icon follows the kind; a crown entry shows the crown of its level and carries 0.
  CollectShowData(CollectShowKind kind, int count);
  // A collect entry with the entity icon of the collect item's name.
  CollectShowData(const std::string& collectItemName, int count);
};
