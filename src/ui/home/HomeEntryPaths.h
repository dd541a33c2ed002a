/*
 * Names the home page's UI nodes as compile-time strings, so that code looking up a rect or a text
 * shares one spelling of its path. Three macros hold the common prefixes, and the compiler joins
 * each with the literal after it, which is why they are macros: a constexpr pointer could not be
 * joined that way. The constants are inline, so each has a single definition however many sources
 * include the header. kAll repeats the names in a hand-written table that does not grow by itself
 * when a constant is added. The macros are undefined at the end and cannot leak into an including
 * source.
 */
#pragma once
// The paths of the home page's entries, the collect-activity banner and the chests below the page
// root (assets/templates/views/ui_main_home_rect.json). Each entry is a rect of one of the two
// columns with a "bg" child holding its parts; its rect's active flag is its visibility.
#define HOME_LEFT "home_main_rect/home_entry_rect/home_left_rect/"
// Differs from the left prefix in the last node alone. Moving an entry to the other column means
// changing the prefix of its constants here, and callers that use the constants follow. The
// closing slash is part of each prefix, because joining literals adds no separator.
#define HOME_RIGHT "home_main_rect/home_entry_rect/home_right_rect/"
// The banner hangs beside home_entry_rect, not inside it, so hiding or resizing the entry
// container does not reach the banner.
#define HOME_COLLECT "home_main_rect/collect_activity_bg_img/"

namespace HomePaths {

// ---- left column ----
inline constexpr const char* kStarChestEntry = HOME_LEFT "star_chest_entry_pos_rect";
// Expands to
// home_main_rect/home_entry_rect/home_left_rect/star_chest_entry_pos_rect/bg/star_chest_entry_sg.
// The longer paths below are built the same way and repeat their parents' names, so renaming a
// parent node means editing each path that runs through it.
inline constexpr const char* kStarChestEntrySg = HOME_LEFT "star_chest_entry_pos_rect/bg/star_chest_entry_sg";
// Holds the progress bar and its text as children, so switching this one node off hides both. The
// claim button is its sibling and has to be switched separately.
inline constexpr const char* kStarChestDesc = HOME_LEFT "star_chest_entry_pos_rect/bg/star_chest_entry_desc_go";
inline constexpr const char* kStarChestPro = HOME_LEFT "star_chest_entry_pos_rect/bg/star_chest_entry_desc_go/star_chest_entry_pro";
// The text is a sibling of the bar, not a child, so scaling or hiding the bar leaves the text as
// it is.
inline constexpr const char* kStarChestProText =
    HOME_LEFT "star_chest_entry_pos_rect/bg/star_chest_entry_desc_go/star_chest_entry_pro_tmpu";
inline constexpr const char* kStarChestClaim = HOME_LEFT "star_chest_entry_pos_rect/bg/star_chest_entry_claim_btn";
inline constexpr const char* kStarChestClaimText =
    HOME_LEFT "star_chest_entry_pos_rect/bg/star_chest_entry_claim_btn/star_chest_entry_claim_tmpu";

// Built like the star chest: a description node and a claim button side by side under bg, each
// with its own text below it. A text cannot show while its parent is inactive, whatever its own
// flag says.
inline constexpr const char* kSign = HOME_LEFT "sign_rect";
inline constexpr const char* kSignDesc = HOME_LEFT "sign_rect/bg/sign_entry_desc_go";
inline constexpr const char* kSignDescText = HOME_LEFT "sign_rect/bg/sign_entry_desc_go/sign_desc_tmpu";
inline constexpr const char* kSignClaim = HOME_LEFT "sign_rect/bg/sign_claim_btn";
inline constexpr const char* kSignClaimText = HOME_LEFT "sign_rect/bg/sign_claim_btn/sign_claim_tmpu";

inline constexpr const char* kCupRace = HOME_LEFT "cup_race_rect";
// Sits below the entry's picture instead of directly under bg, so it follows the picture when that
// moves or scales. The team battle and team treasure drop rects hang the same way.
inline constexpr const char* kCupRaceDrop = HOME_LEFT "cup_race_rect/bg/cup_race_img/cup_race_drop_pos_rect";
inline constexpr const char* kCupRaceText = HOME_LEFT "cup_race_rect/bg/entry_desc_bg/cup_race_tmpu";
inline constexpr const char* kCupRaceHint = HOME_LEFT "cup_race_rect/bg/cup_race_hint_go";
// Wraps the multiplier text, so the pair can be shown or hidden here while the text itself is set
// through its own path. HomeEntriesPart likewise keeps one refresher for the multiplier's
// visibility and another for its text.
inline constexpr const char* kCupRaceMultiple = HOME_LEFT "cup_race_rect/bg/cup_race_multiple_cg";
inline constexpr const char* kCupRaceMultipleText = HOME_LEFT "cup_race_rect/bg/cup_race_multiple_cg/cup_race_multiple_tmpu";

// HomePopupQueuePart::OpenEntryBubble spells this path and the drop path below as its own
// literals. Renaming either node means changing them there too. If the lookup of this entry finds
// nothing while the race still reports wins left, no bubble opens, not even for the space mission.
inline constexpr const char* kSkyRace = HOME_LEFT "sky_race_rect";
// The normal and claim backgrounds are siblings, and so are the description and the claim button
// further down. Nothing in the hierarchy makes them exclusive: code that changes the entry's state
// has to switch both members of a pair.
inline constexpr const char* kSkyRaceNormalBg = HOME_LEFT "sky_race_rect/bg/sky_race_normal_bg_go";
inline constexpr const char* kSkyRaceClaimBg = HOME_LEFT "sky_race_rect/bg/sky_race_claim_bg_go";
// Also the target of the entry hint bubble, which opens at an offset of 70 to the side of it.
// Moving this node moves the bubble.
inline constexpr const char* kSkyRaceDrop = HOME_LEFT "sky_race_rect/bg/sky_race_drop_pos_rect";
inline constexpr const char* kSkyRacePlane = HOME_LEFT "sky_race_rect/bg/sky_race_plane_rect";
// A child of the plane, so it travels with the plane and its own motion adds to the plane's. The
// fan needs no position of its own while the plane moves.
inline constexpr const char* kSkyRaceFan = HOME_LEFT "sky_race_rect/bg/sky_race_plane_rect/sky_race_fan_rect";
inline constexpr const char* kSkyRaceRankText = HOME_LEFT "sky_race_rect/bg/rank_bg/sky_race_rank_tmpu";
inline constexpr const char* kSkyRaceHint = HOME_LEFT "sky_race_rect/bg/sky_race_hint_go";
inline constexpr const char* kSkyRaceDesc = HOME_LEFT "sky_race_rect/bg/sky_race_entry_desc_go";
inline constexpr const char* kSkyRaceText = HOME_LEFT "sky_race_rect/bg/sky_race_entry_desc_go/sky_race_tmpu";
inline constexpr const char* kSkyRaceClaim = HOME_LEFT "sky_race_rect/bg/sky_race_claim_btn";
inline constexpr const char* kSkyRaceClaimText = HOME_LEFT "sky_race_rect/bg/sky_race_claim_btn/sky_race_claim_tmpu";

// Has the same two-state layout as the sky race. This path and its drop path are also repeated as
// literals in OpenEntryBubble, which reaches this entry when the sky race reports no wins left to
// count.
inline constexpr const char* kSpaceMission = HOME_LEFT "space_mission_rect";
inline constexpr const char* kSpaceMissionNormalBg = HOME_LEFT "space_mission_rect/bg/space_mission_normal_bg_go";
inline constexpr const char* kSpaceMissionClaimBg = HOME_LEFT "space_mission_rect/bg/space_mission_claim_bg_go";
// Lies below a mask node, unlike the entry's other parts, which are outside that node.
inline constexpr const char* kSpacePos = HOME_LEFT "space_mission_rect/bg/mask/space_pos_rect";
inline constexpr const char* kSpaceMissionDrop = HOME_LEFT "space_mission_rect/bg/space_mission_drop_pos_rect";
// The rank has a named container here, so the container can be hidden along with its text. For the
// sky race the path to the text alone is given.
inline constexpr const char* kSpaceMissionRank = HOME_LEFT "space_mission_rect/bg/space_mission_rank_rect";
inline constexpr const char* kSpaceMissionRankText = HOME_LEFT "space_mission_rect/bg/space_mission_rank_rect/space_mission_rank_tmpu";
inline constexpr const char* kSpaceMissionHint = HOME_LEFT "space_mission_rect/bg/space_mission_hint_go";
inline constexpr const char* kSpaceMissionDesc = HOME_LEFT "space_mission_rect/bg/space_mission_entry_desc_go";
inline constexpr const char* kSpaceMissionText = HOME_LEFT "space_mission_rect/bg/space_mission_entry_desc_go/space_mission_tmpu";
inline constexpr const char* kSpaceMissionClaim = HOME_LEFT "space_mission_rect/bg/space_mission_claim_btn";
inline constexpr const char* kSpaceMissionClaimText = HOME_LEFT "space_mission_rect/bg/space_mission_claim_btn/space_mission_claim_tmpu";

inline constexpr const char* kTeamBattle = HOME_LEFT "team_battle_rect";
inline constexpr const char* kTeamBattleDrop = HOME_LEFT "team_battle_rect/bg/team_battle_img/team_battle_drop_pos_rect";
inline constexpr const char* kTeamBattleText = HOME_LEFT "team_battle_rect/bg/entry_desc_bg/team_battle_tmpu";
inline constexpr const char* kTeamBattleHint = HOME_LEFT "team_battle_rect/bg/team_battle_hint_go";

inline constexpr const char* kTeamTreasure = HOME_LEFT "team_treasure_rect";
inline constexpr const char* kTeamTreasureDrop = HOME_LEFT "team_treasure_rect/bg/team_treasure_img/team_treasure_drop_pos_rect";
inline constexpr const char* kTeamTreasureText = HOME_LEFT "team_treasure_rect/bg/entry_desc_bg/team_treasure_tmpu";
inline constexpr const char* kTeamTreasureHint = HOME_LEFT "team_treasure_rect/bg/team_treasure_hint_go";

inline constexpr const char* kVideoCoin = HOME_LEFT "video_coin_rect";
inline constexpr const char* kVideoCoinText = HOME_LEFT "video_coin_rect/bg/entry_desc_bg/video_coin_desc_tmpu";

inline constexpr const char* kWinStreak = HOME_LEFT "win_streak_rect";
inline constexpr const char* kWinStreakStageText = HOME_LEFT "win_streak_rect/bg/win_streak_img/win_streak_stage_tmpu";
inline constexpr const char* kWinStreakText = HOME_LEFT "win_streak_rect/bg/entry_desc_bg/win_streak_tmpu";

inline constexpr const char* kWheel = HOME_LEFT "wheel_rect";
// The wheel and the label's background are siblings, so turning this rect does not turn the label.
inline constexpr const char* kWheelSpin = HOME_LEFT "wheel_rect/bg/main_wheel_rect";
inline constexpr const char* kWheelText = HOME_LEFT "wheel_rect/bg/entry_desc_bg/wheel_desc_tmpu";

inline constexpr const char* kLava = HOME_LEFT "lava_rect";
// The bar has a background node of its own, apart from the one behind the time text, so the two
// can be changed independently.
inline constexpr const char* kLavaPro = HOME_LEFT "lava_rect/bg/lava_pro_bg/lava_pro";
inline constexpr const char* kLavaText = HOME_LEFT "lava_rect/bg/entry_desc_bg/lava_desc_tmpu";
// The lava climb's name over its picture (the time left is under it).
inline constexpr const char* kLavaName = HOME_LEFT "lava_rect/bg/lava_name_bg/lava_name_tmpu";

// ---- right column ----
inline constexpr const char* kLevelChest = HOME_RIGHT "level_chest_pos_rect";
inline constexpr const char* kLevelChestSg = HOME_RIGHT "level_chest_pos_rect/bg/level_chest_sg";
inline constexpr const char* kLevelChestDesc = HOME_RIGHT "level_chest_pos_rect/bg/level_chest_entry_desc_go";
// HomeEntriesPart works out level chest progress as a ratio clamped to 0..1: 3 of 10 gives 0.3, 12
// of 10 gives 1, and a need of 0 gives 0 instead of dividing by it.
inline constexpr const char* kLevelChestPro = HOME_RIGHT "level_chest_pos_rect/bg/level_chest_entry_desc_go/level_chest_pro";
inline constexpr const char* kLevelChestProText = HOME_RIGHT "level_chest_pos_rect/bg/level_chest_entry_desc_go/level_chest_pro_tmpu";
inline constexpr const char* kLevelChestClaim = HOME_RIGHT "level_chest_pos_rect/bg/level_chest_claim_btn";
inline constexpr const char* kLevelChestClaimText = HOME_RIGHT "level_chest_pos_rect/bg/level_chest_claim_btn/level_chest_claim_tmpu";

inline constexpr const char* kSeason = HOME_RIGHT "season_rect";
// HomeEntriesPart::GetSeasonFill maps progress 0 to 0.12, 0.5 to 0.52 and 1 to 0.92. A season fill
// value is therefore not the progress itself.
inline constexpr const char* kSeasonPro = HOME_RIGHT "season_rect/bg/season_pro_bg/season_pro";
inline constexpr const char* kSeasonDrop = HOME_RIGHT "season_rect/bg/season_anim_drop_pos_rect";
inline constexpr const char* kSeasonText = HOME_RIGHT "season_rect/bg/entry_desc_bg/season_pro_tmpu";
inline constexpr const char* kSeasonHint = HOME_RIGHT "season_rect/bg/season_hint_go";
inline constexpr const char* kSeasonHintText = HOME_RIGHT "season_rect/bg/season_hint_go/season_hint_tmpu";

inline constexpr const char* kNoAds = HOME_RIGHT "no_ads_rect";
inline constexpr const char* kNoAdsText = HOME_RIGHT "no_ads_rect/bg/entry_desc_bg/no_ads_desc_tmpu";

inline constexpr const char* kEndlessTreasure = HOME_RIGHT "endless_treasure_rect";
inline constexpr const char* kEndlessTreasureText = HOME_RIGHT "endless_treasure_rect/bg/entry_desc_bg/endless_treasure_desc_tmpu";

inline constexpr const char* kLevelGift = HOME_RIGHT "level_gift_rect";
// The off text sits in a node of its own on the picture, separate from the description text, so
// each is set through its own path. The weekend gift repeats this arrangement.
inline constexpr const char* kLevelGiftOffText = HOME_RIGHT "level_gift_rect/bg/level_gift_img/level_gft_off_go/level_gift_off_tmpu";
inline constexpr const char* kLevelGiftText = HOME_RIGHT "level_gift_rect/bg/entry_desc_bg/level_gift_desc_tmpu";

// The entry is week_end_gift_rect while its parts start with weekend_gift, so a part's name cannot
// be derived from the entry's. Lookups go by these exact strings.
inline constexpr const char* kWeekendGift = HOME_RIGHT "week_end_gift_rect";
inline constexpr const char* kWeekendGiftOffText = HOME_RIGHT "week_end_gift_rect/bg/weekend_gift_img/weekend_gift_off_go/weekend_gift_off_tmpu";
inline constexpr const char* kWeekendGiftText = HOME_RIGHT "week_end_gift_rect/bg/entry_desc_bg/weekend_gift_tmpu";

inline constexpr const char* kFestivalGift = HOME_RIGHT "festval_gift_rect";
inline constexpr const char* kFestivalGiftText = HOME_RIGHT "festval_gift_rect/bg/entry_desc_bg/festval_gift_tmpu";

inline constexpr const char* kChristmasGift = HOME_RIGHT "christmas_gift_rect";
inline constexpr const char* kChristmasGiftText = HOME_RIGHT "christmas_gift_rect/bg/entry_desc_bg/christmas_gift_tmpu";

inline constexpr const char* kNewbieGift = HOME_RIGHT "newbie_gift_rect";
inline constexpr const char* kNewbieGiftText = HOME_RIGHT "newbie_gift_rect/bg/entry_desc_bg/newbie_gift_tmpu";

// ---- collect-activity banner ----
inline constexpr const char* kCollectRun = HOME_COLLECT "collect_activity_rect";
// The bar and its text share pro_bg as parent, so hiding that background takes both away.
inline constexpr const char* kCollectPro = HOME_COLLECT "collect_activity_rect/pro_bg/collect_activity_pro";
inline constexpr const char* kCollectProText = HOME_COLLECT "collect_activity_rect/pro_bg/collect_activity_tmpu";
inline constexpr const char* kCollectAwardPos = HOME_COLLECT "collect_activity_rect/collect_activity_award_pos_rect";
inline constexpr const char* kCollectEntityPos = HOME_COLLECT "collect_activity_rect/collect_activity_entity_pos_rect";
inline constexpr const char* kCollectTimeText = HOME_COLLECT "collect_activity_rect/time_left/collect_activity_time_left_tmpu";
inline constexpr const char* kCollectFestival = HOME_COLLECT "collect_activity_rect/collect_activity_festval_go";
// The locked banner is a sibling of the running one and has its own award, entity and festival
// nodes. Code that fills or decorates the banner has to pick the set belonging to the state being
// shown, since nodes under an inactive parent stay invisible.
inline constexpr const char* kCollectLock = HOME_COLLECT "collect_activity_lock_rect";
inline constexpr const char* kCollectLockAwardPos = HOME_COLLECT "collect_activity_lock_rect/collect_activity_lock_award_pos_rect";
inline constexpr const char* kCollectLockEntityPos = HOME_COLLECT "collect_activity_lock_rect/collect_activity_lock_entity_pos_rect";
inline constexpr const char* kCollectLockHint = HOME_COLLECT "collect_activity_lock_rect/collect_activity_lock_hint_tmpu";
inline constexpr const char* kCollectFestivalLock = HOME_COLLECT "collect_activity_lock_rect/collect_activity_festval_lock_go";
// Hangs directly under the banner, outside both the running and the locked rect, so switching
// between those two does not deactivate it.
inline constexpr const char* kCollectCollectPos = HOME_COLLECT "collect_activity_collect_pos_rect";

// Every path above, for the binder test.
inline constexpr const char* kAll[] = {
    kStarChestEntry, kStarChestEntrySg, kStarChestDesc, kStarChestPro, kStarChestProText, kStarChestClaim,
    kStarChestClaimText, kSign, kSignDesc, kSignDescText, kSignClaim, kSignClaimText, kCupRace, kCupRaceDrop,
    kCupRaceText, kCupRaceHint, kCupRaceMultiple, kCupRaceMultipleText, kSkyRace, kSkyRaceNormalBg, kSkyRaceClaimBg,
    kSkyRaceDrop, kSkyRacePlane, kSkyRaceFan, kSkyRaceRankText, kSkyRaceHint, kSkyRaceDesc, kSkyRaceText,
    kSkyRaceClaim, kSkyRaceClaimText, kSpaceMission, kSpaceMissionNormalBg, kSpaceMissionClaimBg, kSpacePos,
    kSpaceMissionDrop, kSpaceMissionRank, kSpaceMissionRankText, kSpaceMissionHint, kSpaceMissionDesc,
    kSpaceMissionText, kSpaceMissionClaim, kSpaceMissionClaimText, kTeamBattle, kTeamBattleDrop, kTeamBattleText,
    kTeamBattleHint, kTeamTreasure, kTeamTreasureDrop, kTeamTreasureText, kTeamTreasureHint, kVideoCoin,
    kVideoCoinText, kWinStreak, kWinStreakStageText, kWinStreakText, kWheel, kWheelSpin, kWheelText, kLava, kLavaPro,
    kLavaText, kLevelChest, kLevelChestSg, kLevelChestDesc, kLevelChestPro, kLevelChestProText, kLevelChestClaim,
    kLevelChestClaimText, kSeason, kSeasonPro, kSeasonDrop, kSeasonText, kSeasonHint, kSeasonHintText, kNoAds,
    kNoAdsText, kEndlessTreasure, kEndlessTreasureText, kLevelGift, kLevelGiftOffText, kLevelGiftText, kWeekendGift,
    kWeekendGiftOffText, kWeekendGiftText, kFestivalGift, kFestivalGiftText, kChristmasGift, kChristmasGiftText,
    kNewbieGift, kNewbieGiftText, kCollectRun, kCollectPro, kCollectProText, kCollectAwardPos, kCollectEntityPos,
    kCollectTimeText, kCollectFestival, kCollectLock, kCollectLockAwardPos, kCollectLockEntityPos, kCollectLockHint,
    kCollectFestivalLock, kCollectCollectPos,
};

}  // namespace HomePaths

#undef HOME_LEFT
#undef HOME_RIGHT
#undef HOME_COLLECT
