#pragma once
// The name a leaderboard shows for a member: its own, else the one this device made up for its
// user id. Made-up names are stored (at most 50 pairs) and, past that, kept in memory for the run,
// so a nameless member keeps one name across scrolls and refreshes. The rank page and the race
// leaderboards share it.
//
//   node->SetName(engine::EscapeRichText(RankNames::DisplayName(row.data, row.encryptUserId)));
#include <string>

#include "src/backend/services/VelmoraDefine.h"

namespace RankNames {
// The reference lives as long as `data` (its own name) or the run's name cache (a made-up one).
const std::string& DisplayName(const VelmoraDefine::VelmoraData& data, const std::string& encryptUserId);
}
