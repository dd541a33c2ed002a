#pragma once
// The home page's entries: the two columns of event, offer and reminder entries beside the play
// button, their refreshers (in the page's refresh order), their once-a-second timers, their clicks,
// the column fit to the page's height and the idle animations of the wheel, sky race and space
// mission entries. Owned by the page (UIMainHomePageWidget); the definitions are in HomeEntries.cpp.
#include <algorithm>
#include <array>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/LayoutGroup.h"

class UIMainHomePageWidget;

class HomeEntriesPart {
 public:
  explicit HomeEntriesPart(UIMainHomePageWidget& page) : page_(page) {}

  static constexpr float kEntryCellHeight = 190.f;
  using EntryColumn = std::vector<engine::Ref<engine::RectTransform>>;

  void BindEntries();
  void LocalizeEntries();
  void LocalizeOffers();
  void StopEntryIdles();

  void RefreshEntries();  // every entry refresher, in the page's refresh order
  void RefreshCollectActivity();
  void RefreshStarChest();
  void RefreshLevelChest();
  void RefreshRemoveAdsEntry();
  void RefreshVideoCoinEntry();
  void RefreshEndlessTreasureEntry();
  void RefreshCupRaceEntry();
  void RefreshCupRaceMultiplierVisibility();
  void RefreshCupRaceMultiplierText();
  void RefreshCupRaceHint();
  void RefreshWinStreakEntry();
  void RefreshWinStreakStage();
  void RefreshTeamBattleEntry();
  void RefreshTeamBattleHint();
  void RefreshTeamTreasureEntry();
  void RefreshTeamTreasureHint();
  void RefreshSkyRaceEntry();
  void RefreshSkyRaceRank();
  void RefreshSkyRaceHint();
  void RefreshSpaceMissionEntry();
  void RefreshSpaceMissionRank();
  void RefreshSpaceMissionHint();
  void RefreshWheelEntry();
  void RefreshLevelGiftEntry();
  void RefreshSeasonEntry();
  void RefreshWeekendGiftEntry();
  void RefreshWeekendGiftDiscount();
  void RefreshLavaEntry();
  void RefreshFestivalGiftEntry();
  void RefreshChristmasGiftEntry();
  void RefreshFestivalDecorations();
  void RefreshSignEntry();
  void RefreshNewbieGiftEntry();
  // Timers, once per second from the tick.
  void RefreshEntryTimers();  // every timer refresher, in the tick's order
  void RefreshCollectActivityTimer();
  void RefreshEndlessTreasureTimer();
  void RefreshCupRaceTimer();
  void RefreshWinStreakTimer();
  void RefreshTeamBattleTimer();
  void RefreshTeamTreasureTimer();
  void RefreshSeasonTimer();
  void RefreshGraduateTimer();
  void RefreshSkyRaceTimer();
  void RefreshSpaceMissionTimer();
  void RefreshWeekendGiftTimer();
  void RefreshLavaTimer();
  void RefreshFestivalGiftTimer();
  void RefreshChristmasGiftTimer();

  void SetStarChestEntryVisible(bool shown);
  float GetStarChestProgress() const;
  float GetLevelChestProgress() const;
  // progress / need clamped to 0..1 (0 without a need).
  static float GetLevelChestProgress(int progress, int need) {
    return need > 0 ? std::clamp(static_cast<float>(progress) / static_cast<float>(need), 0.f, 1.f) : 0.f;
  }
  static float GetSeasonFill(float progress) { return progress * 0.8f + 0.12f; }
  void FitEntryColumns();
  static int CountActiveEntries(const EntryColumn& column);
  void ScaleEntryColumn(const EntryColumn& column, engine::VerticalLayoutGroup* group, float factor);
  void PlayWheelIdle(bool on);
  void PlaySkyRaceIdle(bool on);
  void PlaySpaceMissionIdle(bool on);
  void OnCupRaceClick();
  void OnTeamBattleClick();
  void OnTeamTreasureClick();
  void OnSkyRaceClick();
  void OnSpaceMissionClick();
  void OnActivityCollectShowAward(bool shown);
  static bool LavaRunning();
  static bool HasStarChestRow();

  // The last applied column fit factor (0 before the first fit); flying tokens are scaled by it.
  float EntryFitScale = 0.f;
  float baseSpacing() const { return baseSpacing_; }
  const EntryColumn& leftColumn() const { return leftColumn_; }
  const EntryColumn& rightColumn() const { return rightColumn_; }

 private:
  void RefreshJoinedTimer(int event, const char* label);
  void RefreshRaceTimer(int event, const char* label);
  void RefreshRaceHint(int event, const std::array<const char*, 5>& parts);

  UIMainHomePageWidget& page_;
  EntryColumn leftColumn_, rightColumn_;
  engine::Ref<engine::VerticalLayoutGroup> leftGroup_, rightGroup_;
  float baseSpacing_ = 33.f;
  float baseEntryScale_ = 1.f;
  glm::vec2 planeRest_{0.f};
  engine::SequencePtr wheelIdle_, skyRaceIdle_, spaceMissionIdle_;
};
