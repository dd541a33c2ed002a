#include "src/core/GameEventIdFwd.h"

#include <algorithm>
#include <any>
#include <iterator>
#include <string_view>
#include <utility>

#include "engine/core/Format.h"

// ids table: written by the ids script from the headers under src/core/ids/event/.
// end of the ids table

namespace {
constexpr std::pair<GameEventId, std::string_view> kNames[] = {
#define GAME_EVENT_ID_ROW(name) {GameEventIds::name, #name},
    ID_ROWS(GAME_EVENT_ID_ROW)
#undef GAME_EVENT_ID_ROW
};

constexpr bool InNumberOrder() {
  for (std::size_t i = 1; i < std::size(kNames); ++i)
    if (static_cast<int>(kNames[i - 1].first) >= static_cast<int>(kNames[i].first)) return false;
  return true;
}
static_assert(InNumberOrder(), "the game event ids' rows go in number order, each number once");

// Ids read as their names in formatted texts ("{0}" of GameEventIds::OnMainPop is "OnMainPop").
const bool kFormatterRegistered = [] {
  engine::RegisterValueFormatter<GameEventId>([](const GameEventId& id, std::string_view) { return GameEventIdName(id); });
  return true;
}();
}  // namespace

std::string GameEventIdName(GameEventId id) {
  const auto* row = std::lower_bound(std::begin(kNames), std::end(kNames), id, [](const auto& r, GameEventId v) {
    return static_cast<int>(r.first) < static_cast<int>(v);
  });
  if (row != std::end(kNames) && row->first == id) return std::string(row->second);
  return std::to_string(static_cast<int>(id));
}
