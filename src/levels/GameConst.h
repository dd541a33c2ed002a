#pragma once
// Fixed tables shared by the level loop, the popups and the events, and the small reward records
// they are made of.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "src/core/res/ResNameFwd.h"
#include "src/player/items/ItemId.h"

namespace levels {

// Items: the player's item enumeration.
using ItemId = ::ItemId;

// An item with a count, or a duration in seconds for a timed item.
struct PropConfig {
  ItemId Type = ItemId::None;
  int32_t Count = 0;

  PropConfig() = default;
  PropConfig(ItemId type, int32_t count) : Type(type), Count(count) {}

  // The count in decimal; for a timed item "{0}m" below an hour, else "{0}h" or "{0}h{1}m", with "∞"
  // in front for every timed item but InfinityLife.
  std::string GetAmountText() const;
  bool operator==(const PropConfig&) const = default;
};

struct PropConfigWeight {
  ItemId Item = ItemId::None;  // None stands for nothing
  int32_t Count = 0;
  int32_t Weight = 0;
  bool operator==(const PropConfigWeight&) const = default;
};

struct LevelGiftData {
  int32_t Lv = 0;
  int32_t Discount = 0;
  int32_t Color = 1;     // 1 to 3: the colour style of the offer
  std::string Pay;       // name of the in-app product ("LevelGift1" ...)
  std::vector<PropConfig> Awards;

  LevelGiftData() = default;
  LevelGiftData(int32_t lv, int32_t discount, int32_t color, std::string pay, std::vector<PropConfig> awards)
      : Lv(lv), Discount(discount), Color(color), Pay(std::move(pay)), Awards(std::move(awards)) {}
};

// One weighted list of an open-box set; one row is drawn from each list of the set.
using WeightedList = std::vector<PropConfigWeight>;
using OpenBoxSet = std::vector<WeightedList>;

class GameConst {
 public:
  static const std::array<int32_t, 4>& PropUnlockLevels();          // Prop1..Prop4
  static const std::array<AudioName, 11>& ComboSounds();            // SOUND_COMBO_1 ... SOUND_COMBO_11
  static const std::array<float, 20>& ComboWindows();               // seconds
  static const std::array<int32_t, 7>& StarsByCombo();
  static const std::vector<LevelGiftData>& LevelGifts();            // 6 offers
  static const std::array<int32_t, 3>& RevivePrices();              // coins
  static const std::array<ItemId, 3>& PreProps();
  static const std::array<int32_t, 3>& PrePropUnlockLevels();
  static const std::array<int32_t, 3>& CrownBonusSeconds();
  static const OpenBoxSet& OpenBoxRewards1();
  static const OpenBoxSet& OpenBoxRewards2();
  static const std::array<PropConfig, 8>& WheelRewards();
  static const std::array<int32_t, 8>& WheelWeights();
  static const std::array<float, 5>& VictoryMultipliers();
  static constexpr int32_t GoldTriples = 4;

  // Clamped reads as the users index them: the combo window by combo count clamped to 0..19, the
  // combo sound by the same index limited to 10, the stars by the combo count clamped to 0..6.
  static float ComboWindowAt(int32_t combo);
  static AudioName ComboSoundAt(int32_t combo);
  static int32_t StarsAt(int32_t combo);
  // Bounds-checked reads of the other tables: none/0 outside the table.
  static int32_t PropUnlockLevel(ItemId prop);     // 0 for an item that is not a prop
  static int32_t PrePropUnlockLevel(ItemId preProp);  // 0 for an item that is not a pre-prop
  static int32_t RevivePrice(int32_t paidRevives);  // clamped to the last price
  static float VictoryMultiplierAt(int32_t index);  // 1 outside the table
};

}  // namespace levels
