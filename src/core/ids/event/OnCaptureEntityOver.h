/*
 * Binds OnCaptureEntityOver to event id 82 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnCaptureEntityOver{82};
}  // namespace GameEventIds
