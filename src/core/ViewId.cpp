#include "src/core/ViewIdFwd.h"

#include <algorithm>
#include <iterator>
#include <utility>

// ids table: written by the ids script from the headers under src/core/ids/view/.
// end of the ids table

namespace {
constexpr std::pair<ViewId, std::string_view> kNames[] = {
#define VIEW_ID_ROW(name) {ViewIds::name, #name},
    ID_ROWS(VIEW_ID_ROW)
#undef VIEW_ID_ROW
};

constexpr bool InNumberOrder() {
  for (std::size_t i = 1; i < std::size(kNames); ++i)
    if (static_cast<int>(kNames[i - 1].first) >= static_cast<int>(kNames[i].first)) return false;
  return true;
}
static_assert(InNumberOrder(), "the view ids' rows go in number order, each number once");
}  // namespace

std::string_view ViewIdName(ViewId id) {
  const auto* row = std::lower_bound(std::begin(kNames), std::end(kNames), id,
                                     [](const auto& r, ViewId v) { return static_cast<int>(r.first) < static_cast<int>(v); });
  return row != std::end(kNames) && row->first == id ? row->second : std::string_view();
}

int ViewIdCount() { return static_cast<int>(std::end(kNames)[-1].first) + 1; }
