/*
 * Turns item ids and change reasons into text: a switch for the sparse item ids, an array indexed
 * by value for the consecutive reasons. Numbers outside either enum fall through to NumberText.
 */
#include <array>
#include <map>
#include <string>

#include "src/player/items/ItemChangeReason.h"
#include "src/player/items/ItemId.h"

namespace {
std::string_view NumberText(int v) {
  // Callers get a view into these strings, so they must outlive the call. Map nodes do not move on
  // insertion, and the map itself is never destroyed.
  static auto* texts = new std::map<int, std::string>;
  auto it = texts->find(v);
  if (it == texts->end()) it = texts->emplace(v, std::to_string(v)).first;
  return it->second;
}
}  // namespace

std::string_view ItemIdName(ItemId item) {
  switch (item) {
    case ItemId::None: return "None";
    case ItemId::Coin: return "Coin";
    case ItemId::Life: return "Life";
    case ItemId::PreProp1: return "PreProp1";
    case ItemId::PreProp2: return "PreProp2";
    case ItemId::PreProp3: return "PreProp3";
    case ItemId::Prop1: return "Prop1";
    case ItemId::Prop2: return "Prop2";
    case ItemId::Prop3: return "Prop3";
    case ItemId::Prop4: return "Prop4";
    case ItemId::InfinityLife: return "InfinityLife";
    case ItemId::InfinityPreProp1: return "InfinityPreProp1";
    case ItemId::InfinityPreProp2: return "InfinityPreProp2";
    case ItemId::InfinityPreProp3: return "InfinityPreProp3";
    case ItemId::InfinityProp1: return "InfinityProp1";
    case ItemId::InfinityProp2: return "InfinityProp2";
    case ItemId::InfinityProp3: return "InfinityProp3";
    case ItemId::InfinityProp4: return "InfinityProp4";
  }
  return NumberText(static_cast<int>(item));
}

std::string_view ItemChangeReasonName(ItemChangeReason reason) {
  // Built from the list that also makes the enum, so index and value agree. When a reason is
  // added, kItemChangeReasonCount must grow too, or the array has too many initializers and does
  // not compile.
  static constexpr std::array<std::string_view, kItemChangeReasonCount> kNames = {
#define ITEM_CHANGE_REASON_NAME(name) #name,
      ITEM_CHANGE_REASON_LIST(ITEM_CHANGE_REASON_NAME)
#undef ITEM_CHANGE_REASON_NAME
  };
  const int i = static_cast<int>(reason);
  if (i >= 0 && i < kItemChangeReasonCount) return kNames[static_cast<size_t>(i)];
  return NumberText(i);
}
