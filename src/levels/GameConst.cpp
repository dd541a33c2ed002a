/*
 * Holds the game's fixed number tables and the lookups that turn a combo count, an item or an
 * index into a value from them. Each table is a function-local static, built on the first call and
 * handed out by const reference, so the reference stays valid while the game runs and callers
 * share one copy. The lookups at the end either clamp the index into the table or return a neutral
 * value outside it, so their literal limits must change together with the table sizes.
 */
#include "src/levels/GameConst.h"

#include <algorithm>

#include "src/core/res/names/AudioName/SOUND_COMBO_1.h"
#include "src/core/res/names/AudioName/SOUND_COMBO_10.h"
#include "src/core/res/names/AudioName/SOUND_COMBO_11.h"
#include "src/core/res/names/AudioName/SOUND_COMBO_2.h"
#include "src/core/res/names/AudioName/SOUND_COMBO_3.h"
#include "src/core/res/names/AudioName/SOUND_COMBO_4.h"
#include "src/core/res/names/AudioName/SOUND_COMBO_5.h"
#include "src/core/res/names/AudioName/SOUND_COMBO_6.h"
#include "src/core/res/names/AudioName/SOUND_COMBO_7.h"
#include "src/core/res/names/AudioName/SOUND_COMBO_8.h"
#include "src/core/res/names/AudioName/SOUND_COMBO_9.h"
#include "src/player/timed/InfiniteItemTimer.h"

namespace levels {

// A timed item's Count is seconds, cut down to whole minutes: 5400 gives h = 1 and m = 90 - 60 =
// 30, so "1h30m"; 7200 gives "2h", 1800 gives "30m" and anything under 60 gives "0m".
std::string PropConfig::GetAmountText() const {
  if (!InfiniteItemTimer::IsTimedItem(Type)) return std::to_string(Count);
  const int32_t s = Count;
  const int32_t h = s / 3600;
  const int32_t m = s / 60 - 60 * h;
  std::string text;
  if (s < 3600) text = std::to_string(m) + "m";
  else if (m <= 0) text = std::to_string(h) + "h";
  else text = std::to_string(h) + "h" + std::to_string(m) + "m";
  if (Type == ItemId::InfinityLife) return text;
  return "∞" + text;
}

namespace {

// The one props count goes to all four props, so the first gift's (500, 2, 3600) means 500 coins,
// two of each prop and one hour of InfinityLife.
std::vector<PropConfig> GiftAwards(int32_t coins, int32_t props, int32_t lifeSeconds) {
  return {PropConfig(ItemId::Coin, coins),      PropConfig(ItemId::Prop1, props), PropConfig(ItemId::Prop2, props),
          PropConfig(ItemId::Prop3, props),     PropConfig(ItemId::Prop4, props),
          PropConfig(ItemId::InfinityLife, lifeSeconds)};
}

}  // namespace

const std::array<int32_t, 4>& GameConst::PropUnlockLevels() {
  static const std::array<int32_t, 4> v = {3, 5, 7, 9};
  return v;
}

const std::array<AudioName, 11>& GameConst::ComboSounds() {
  static const std::array<AudioName, 11> v = {AudioNames::SOUND_COMBO_1,  AudioNames::SOUND_COMBO_2, AudioNames::SOUND_COMBO_3,
                                              AudioNames::SOUND_COMBO_4,  AudioNames::SOUND_COMBO_5, AudioNames::SOUND_COMBO_6,
                                              AudioNames::SOUND_COMBO_7,  AudioNames::SOUND_COMBO_8, AudioNames::SOUND_COMBO_9,
                                              AudioNames::SOUND_COMBO_10, AudioNames::SOUND_COMBO_11};
  return v;
}

// Steps down every five combos: 9 for indices 0 to 4, 7 up to 9, 6 up to 14 and 5 up to 19.
const std::array<float, 20>& GameConst::ComboWindows() {
  static const std::array<float, 20> v = {9, 9, 9, 9, 9, 7, 7, 7, 7, 7, 6, 6, 6, 6, 6, 5, 5, 5, 5, 5};
  return v;
}

const std::array<int32_t, 7>& GameConst::StarsByCombo() {
  static const std::array<int32_t, 7> v = {1, 2, 2, 2, 3, 3, 3};
  return v;
}

const std::vector<LevelGiftData>& GameConst::LevelGifts() {
  static const std::vector<LevelGiftData> v = {
      LevelGiftData(200, 60, 1, "LevelGift1", GiftAwards(500, 2, 3600)),
      LevelGiftData(400, 60, 2, "LevelGift2", GiftAwards(1000, 3, 7200)),
      LevelGiftData(600, 60, 3, "LevelGift3", GiftAwards(2000, 4, 14400)),
      LevelGiftData(800, 60, 1, "LevelGift4", GiftAwards(5000, 8, 28800)),
      LevelGiftData(1000, 60, 2, "LevelGift5", GiftAwards(10000, 16, 86400)),
      LevelGiftData(1500, 60, 3, "LevelGift6", GiftAwards(12500, 32, 172800)),
  };
  return v;
}

const std::array<int32_t, 3>& GameConst::RevivePrices() {
  static const std::array<int32_t, 3> v = {900, 900, 900};
  return v;
}

// Same order as PrePropUnlockLevels, whose lookup counts from PreProp1.
const std::array<ItemId, 3>& GameConst::PreProps() {
  static const std::array<ItemId, 3> v = {ItemId::PreProp1, ItemId::PreProp2, ItemId::PreProp3};
  return v;
}

const std::array<int32_t, 3>& GameConst::PrePropUnlockLevels() {
  static const std::array<int32_t, 3> v = {10, 12, 14};
  return v;
}

const std::array<int32_t, 3>& GameConst::CrownBonusSeconds() {
  static const std::array<int32_t, 3> v = {10, 20, 30};
  return v;
}

// Weights count within their own list. The coin weights add up to 10, so 100 coins has 6 parts in
// 10; in the last list None has 10 parts in 16.
const OpenBoxSet& GameConst::OpenBoxRewards1() {
  static const OpenBoxSet v = {
      {{ItemId::Coin, 100, 6}, {ItemId::Coin, 200, 3}, {ItemId::Coin, 300, 1}},
      {{ItemId::Prop1, 1, 1}, {ItemId::Prop2, 1, 4}, {ItemId::Prop3, 1, 2}, {ItemId::Prop4, 1, 2}, {ItemId::None, 0, 1}},
      {{ItemId::PreProp1, 1, 2}, {ItemId::PreProp2, 1, 2}, {ItemId::PreProp3, 1, 2}, {ItemId::None, 0, 10}},
  };
  return v;
}

// The prop list has no None row here, so its draw yields a prop; in the last list None has 2 parts
// in 5.
const OpenBoxSet& GameConst::OpenBoxRewards2() {
  static const OpenBoxSet v = {
      {{ItemId::Coin, 100, 5}, {ItemId::Coin, 200, 3}, {ItemId::Coin, 300, 2}},
      {{ItemId::Prop1, 1, 3}, {ItemId::Prop2, 1, 4}, {ItemId::Prop3, 1, 4}, {ItemId::Prop4, 1, 2}},
      {{ItemId::PreProp1, 1, 1}, {ItemId::PreProp2, 1, 1}, {ItemId::PreProp3, 1, 1}, {ItemId::None, 0, 2}},
  };
  return v;
}

const std::array<PropConfig, 8>& GameConst::WheelRewards() {
  static const std::array<PropConfig, 8> v = {
      PropConfig(ItemId::Coin, 5000),    PropConfig(ItemId::InfinityLife, 1800), PropConfig(ItemId::Coin, 100),
      PropConfig(ItemId::PreProp2, 1),   PropConfig(ItemId::Coin, 1000),         PropConfig(ItemId::Prop4, 1),
      PropConfig(ItemId::PreProp1, 1),   PropConfig(ItemId::Prop1, 1)};
  return v;
}

// The weights add up to 1001, not a round 1000, so a draw has to use the real sum.
const std::array<int32_t, 8>& GameConst::WheelWeights() {
  static const std::array<int32_t, 8> v = {1, 300, 100, 230, 40, 50, 230, 50};
  return v;
}

const std::array<float, 5>& GameConst::VictoryMultipliers() {
  static const std::array<float, 5> v = {1.5f, 2.f, 3.f, 2.f, 1.5f};
  return v;
}

float GameConst::ComboWindowAt(int32_t combo) { return ComboWindows()[static_cast<size_t>(std::clamp(combo, 0, 19))]; }

// There are 11 sounds for 20 combo steps, hence the second limit: combo 15 reads index 10, the
// last sound, and a negative combo reads the first.
AudioName GameConst::ComboSoundAt(int32_t combo) {
  return ComboSounds()[static_cast<size_t>(std::min(std::clamp(combo, 0, 19), 10))];
}

int32_t GameConst::StarsAt(int32_t combo) { return StarsByCombo()[static_cast<size_t>(std::clamp(combo, 0, 6))]; }

// Relies on Prop1 to Prop4 being consecutive enum values: Prop3 gives i = 2 and level 7.
int32_t GameConst::PropUnlockLevel(ItemId prop) {
  const int32_t i = static_cast<int32_t>(prop) - static_cast<int32_t>(ItemId::Prop1);
  return i >= 0 && i < 4 ? PropUnlockLevels()[static_cast<size_t>(i)] : 0;
}

// The same offset scheme from PreProp1: PreProp2 gives i = 1 and level 12.
int32_t GameConst::PrePropUnlockLevel(ItemId preProp) {
  const int32_t i = static_cast<int32_t>(preProp) - static_cast<int32_t>(ItemId::PreProp1);
  return i >= 0 && i < 3 ? PrePropUnlockLevels()[static_cast<size_t>(i)] : 0;
}

int32_t GameConst::RevivePrice(int32_t paidRevives) {
  return RevivePrices()[static_cast<size_t>(std::clamp(paidRevives, 0, 2))];
}

float GameConst::VictoryMultiplierAt(int32_t index) {
  return index >= 0 && index < 5 ? VictoryMultipliers()[static_cast<size_t>(index)] : 1.f;
}

}  // namespace levels
