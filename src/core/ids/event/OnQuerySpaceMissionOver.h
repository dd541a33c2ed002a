/*
 * Binds OnQuerySpaceMissionOver to event id 39 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnQuerySpaceMissionOver{39};
}  // namespace GameEventIds
