/*
 * Supplies event id 33 as an inline constant with one program-wide definition.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnRefreshSeason{33};
}  // namespace GameEventIds
