/*
 * Ties each section's number to its name and to its place in the processing order, with lookups
 * usable at compile time in both directions. The numbers double as array indexes in
 * GlobalConfigMgr, so they have to stay contiguous from 0.
 */
#pragma once
// The nine sections of the remote configuration; a value's name is both its packaged asset's name
// and its remote-configuration key.
#include <array>
#include <optional>
#include <string_view>

enum class OnlineParamSection {
  gift = 0,
  user_level_policy = 1,
  misc_config = 2,
  version = 3,
  graduate_activity_endtime = 4,
  orders = 5,
  campaign_ad_policy = 6,
  team_treasure = 7,
  device_level_policy = 8,
};

// Loading and merging follow this order, and the array's size bounds the valid indexes: with nine
// entries, numbers 0 to 8 pass, and a tenth enumerator left out here would be refused.
inline constexpr std::array<OnlineParamSection, 9> kAllOnlineParamSections = {
    OnlineParamSection::gift,          OnlineParamSection::user_level_policy,
    OnlineParamSection::misc_config,   OnlineParamSection::version,
    OnlineParamSection::graduate_activity_endtime, OnlineParamSection::orders,
    OnlineParamSection::campaign_ad_policy, OnlineParamSection::team_treasure,
    OnlineParamSection::device_level_policy,
};

constexpr std::string_view OnlineParamSectionName(OnlineParamSection s) {
  switch (s) {
    case OnlineParamSection::gift: return "gift";
    case OnlineParamSection::user_level_policy: return "user_level_policy";
    case OnlineParamSection::misc_config: return "misc_config";
    case OnlineParamSection::version: return "version";
    case OnlineParamSection::graduate_activity_endtime: return "graduate_activity_endtime";
    case OnlineParamSection::orders: return "orders";
    case OnlineParamSection::campaign_ad_policy: return "campaign_ad_policy";
    case OnlineParamSection::team_treasure: return "team_treasure";
    case OnlineParamSection::device_level_policy: return "device_level_policy";
  }
  // Reached only by a number cast to the enum that matches no enumerator.
  return "";
}

// Compares against each listed section's name, so the match is exact and case-sensitive; an
// unknown or empty name gives nullopt.
constexpr std::optional<OnlineParamSection> OnlineParamSectionFromName(std::string_view name) {
  for (OnlineParamSection s : kAllOnlineParamSections)
    if (OnlineParamSectionName(s) == name) return s;
  return std::nullopt;
}
