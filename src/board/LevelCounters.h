#pragma once
// What one play of a level counts, the game controller's part above its boxes: the state, the
// clock, stars and combos, the guide and pre-prop flags, the props and revives used, the holds that
// stop the play (pauses, a prop in use), and the hint's clock. The level start zeroes them; the
// HUD, the popups and the analytics read them.
//
//   gc.SetPaused(true);                 // a popup over the board
//   if (gc.IsPaused()) ...
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "src/board/BoardBoxes.h"
#include "src/levels/LevelPlay.h"
#include "src/player/items/ItemId.h"

class Goods;

enum class GuideKind {
  None = 0,
  BaseGuide = 1,
  GuideTime = 2,
  GuideProp1 = 3,
  GuideProp2 = 4,
  GuideProp3 = 5,
  GuideProp4 = 6,
  GuidePreProp1 = 7,
  GuidePreProp2 = 8,
};

class LevelCounters : public BoardBoxes {
 public:
  static constexpr int PrePropDefaultSeconds = 60;

  float TimeLeft = 0.f;
  float TimeUsed = 0.f;
  float ExtraTime = 0.f;
  float FreezeTime = 0.f;
  GameState State = GameState::Prepare;
  int Stars = 0;
  // Set by a won level's booking: stars still flying to the HUD are booked as they land, to the star
  // box too when the booking put the level's stars there.
  bool BookLandingStars = false;
  bool LandingStarsToStarBox = false;
  int Combo = 0;
  glm::vec2 ComboTimer{0.f};
  int MaxCombo = 0;
  int ComboSteps = 0;
  int ComboRuns = 0;
  int GoodsLeft = 0;
  int GoodsTotal = 0;
  bool GuideActive = false;
  bool PrePropShowActive = false;
  Goods* GuideGoods = nullptr;
  GuideKind Guide = GuideKind::None;
  bool DoubleStar = false;
  int AssistLevel = 0;
  bool PrePropUsed1 = false, PrePropUsed2 = false, PrePropUsed3 = false;
  int PropUses1 = 0, PropUses2 = 0, PropUses3 = 0, PropUses4 = 0;
  int VideoRevives = 0, CoinRevives = 0;
  int ReviveOffers = 0;
  int Revives = 0;
  int TimeRevives = 0;
  bool FreeRevive = false;
  // The player took the pre-props of a rewarded video for the coming entry.
  bool VideoPrePropTaken = false;
  int Moves = 0;
  std::vector<ItemId> InfiniteProps;
  int CollectItems = 0;
  int PauseCount = 0, PropInUseCount = 0;
  int DeadEndChecksPending = 0;
  std::array<int, 3> FpsStats{0, 0, 0};
  float HintIdleTime = 0.f;
  bool HintEnabled = false;
  float HintDelay = 0.f;
  // Set while a level tutorial step waits for the player's action; the back key then opens nothing.
  bool IsInTutorial = false;

  // ---- play-blocking counters ----
  void SetPaused(bool on) { PauseCount = on ? PauseCount + 1 : std::max(0, PauseCount - 1); }
  void SetPropInUse(bool on) { PropInUseCount = on ? PropInUseCount + 1 : std::max(0, PropInUseCount - 1); }
  bool IsPaused() const { return PauseCount > 0; }
  bool IsPropInUse() const { return PropInUseCount > 0; }

  // ---- pending pre-props (the infinite props of this play) ----
  bool HasPendingPreProp(ItemId item) const {
    return std::find(InfiniteProps.begin(), InfiniteProps.end(), item) != InfiniteProps.end();
  }
  void AddPendingPreProp(ItemId item) { InfiniteProps.push_back(item); }
  // Removes the first entry equal to the item.
  void RemovePendingPreProp(ItemId item) {
    auto it = std::find(InfiniteProps.begin(), InfiniteProps.end(), item);
    if (it != InfiniteProps.end()) InfiniteProps.erase(it);
  }

  int GetCombo() const override { return Combo; }
  float GetAverageCombo() const { return ComboRuns < 1 ? 0.f : float(ComboSteps) / float(ComboRuns); }
  int GetPaidReviveCount() const { return TimeRevives - (FreeRevive ? 1 : 0); }
};
