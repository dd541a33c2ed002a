/*
 * Binds OnClaimTeamWelfareOver to event id 87 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnClaimTeamWelfareOver{87};
}  // namespace GameEventIds
