#include "src/core/GameEventId.h"

#include <any>
#include <array>

#include "engine/core/Format.h"

namespace {
constexpr std::array<std::string_view, kGameEventIdCount> kNames = {
#define GAME_EVENT_ID_NAME(name) #name,
    GAME_EVENT_ID_LIST(GAME_EVENT_ID_NAME)
#undef GAME_EVENT_ID_NAME
};

// Ids read as their names in formatted texts ("{0}" of GameEventId::OnMainPop is "OnMainPop").
const bool kFormatterRegistered = [] {
  engine::RegisterValueFormatter<GameEventId>(
      [](const GameEventId& id, std::string_view) { return GameEventIdName(id); });
  return true;
}();
}  // namespace

std::string GameEventIdName(GameEventId id) {
  const int i = static_cast<int>(id);
  if (i >= 0 && static_cast<std::size_t>(i) < kNames.size()) return std::string(kNames[static_cast<std::size_t>(i)]);
  return std::to_string(i);
}
