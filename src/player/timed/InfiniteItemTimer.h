#pragma once
// Counts down the remaining seconds of the timed infinite items by the wall clock (also across the
// time the app was closed) and restores one life every 30 minutes while lives are below the
// maximum. Acts when more than 1 s of engine time has passed since its last step. A clock set back
// counts as no time passing.
//
//   InfiniteItemTimer::Instance().Init();                 // boot, after the player data
//   if (InfiniteItemTimer::IsActive(ItemId::Prop4)) ...   // infinite fourth prop running
#include <array>

#include "src/core/UpdatableSingleton.h"
#include "src/player/PlayerDataKey.h"
#include "src/player/items/ItemId.h"

class InfiniteItemTimer : public UpdatableSingleton<InfiniteItemTimer> {
 public:
  static constexpr float kLifeRecoverSeconds = 1800.f;
  static constexpr std::array<ItemId, 8> kTimedItems = {
      ItemId::InfinityLife,  ItemId::InfinityPreProp1, ItemId::InfinityPreProp2, ItemId::InfinityPreProp3,
      ItemId::InfinityProp1, ItemId::InfinityProp2,    ItemId::InfinityProp3,    ItemId::InfinityProp4};

  static bool IsTimedItem(ItemId item);
  static bool IsActive(ItemId item);
  static float GetRemaining(ItemId item);
  static float GetLifeRecoverTime();
  static PlayerDataKey ItemKey(ItemId item);

  void OnTick() override;
  void RecoverLives(double seconds);
  void CountDown(ItemId item, double seconds);

 private:
  double lastStep_ = 0;
};
