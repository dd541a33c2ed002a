// Game constants and the reward amount text.
#include <gtest/gtest.h>

#include "src/core/res/names/AudioName/SOUND_COMBO_1.h"
#include "src/core/res/names/AudioName/SOUND_COMBO_11.h"
#include "src/core/res/names/AudioName/SOUND_COMBO_8.h"
#include "src/levels/GameConst.h"

namespace levels {
namespace {

// Pins the literal values that the game's tuning tables return and the text shown for a reward
// amount. The tests call static accessors and build values in place, with no fixture, files or
// shared state, so their order does not matter. The expected numbers are written out here, so a
// deliberate change to a table has to be made in both places.
TEST(LevelPropConfigText, AmountTextByItemKind) {
  struct Case {
    ItemId item;
    int count;
    const char* text;
  };
  // Infinity items count seconds, shown as hours and minutes: 5400 is one hour and 1800 seconds,
  // so "1h30m". Spare seconds are dropped, a zero part is left out, and hours do not turn into
  // days.
  const Case cases[] = {
      {ItemId::Coin, 500, "500"},
      {ItemId::Prop1, 0, "0"},
      {ItemId::InfinityLife, 3600, "1h"},
      {ItemId::InfinityLife, 5400, "1h30m"},
      {ItemId::InfinityLife, 1800, "30m"},
      {ItemId::InfinityLife, 59, "0m"},
      {ItemId::InfinityLife, 86400, "24h"},
      {ItemId::InfinityLife, 3659, "1h"},
      {ItemId::InfinityProp2, 7200, "∞2h"},
      {ItemId::InfinityPreProp1, 900, "∞15m"},
      {ItemId::InfinityProp4, 7260, "∞2h1m"},
  };
  for (const Case& c : cases) EXPECT_EQ(PropConfig(c.item, c.count).GetAmountText(), c.text) << c.count;
}

TEST(LevelGameConst, ClampedReads) {
  EXPECT_FLOAT_EQ(GameConst::ComboWindowAt(-3), 9.f);
  EXPECT_FLOAT_EQ(GameConst::ComboWindowAt(10), 6.f);
  EXPECT_FLOAT_EQ(GameConst::ComboWindowAt(500), 5.f);
  // The index counts from 0 while the sound names count from 1, so index 7 gives SOUND_COMBO_8;
  // index 15 stays on SOUND_COMBO_11.
  EXPECT_EQ(GameConst::ComboSoundAt(0), AudioNames::SOUND_COMBO_1);
  EXPECT_EQ(GameConst::ComboSoundAt(15), AudioNames::SOUND_COMBO_11);
  EXPECT_EQ(GameConst::ComboSoundAt(7), AudioNames::SOUND_COMBO_8);
  EXPECT_EQ(GameConst::StarsAt(-1), 1);
  EXPECT_EQ(GameConst::StarsAt(4), 3);
  EXPECT_EQ(GameConst::StarsAt(100), 3);
  EXPECT_EQ(GameConst::PropUnlockLevel(ItemId::Prop3), 7);
  EXPECT_EQ(GameConst::PropUnlockLevel(ItemId::Coin), 0);
  EXPECT_EQ(GameConst::PrePropUnlockLevel(ItemId::PreProp2), 12);
  EXPECT_EQ(GameConst::RevivePrice(7), 900);
  EXPECT_FLOAT_EQ(GameConst::VictoryMultiplierAt(2), 3.f);
  EXPECT_FLOAT_EQ(GameConst::VictoryMultiplierAt(5), 1.f);
}

TEST(LevelGameConst, LevelGiftsAndRewardLists) {
  const auto& gifts = GameConst::LevelGifts();
  // This has to stop the test on failure, because gifts[5] is indexed next.
  ASSERT_EQ(gifts.size(), 6u);
  EXPECT_EQ(gifts[5].Lv, 1500);
  EXPECT_EQ(gifts[5].Pay, "LevelGift6");
  ASSERT_EQ(gifts[5].Awards.size(), 6u);
  EXPECT_EQ(gifts[5].Awards[0], PropConfig(ItemId::Coin, 12500));
  EXPECT_EQ(gifts[5].Awards[4], PropConfig(ItemId::Prop4, 32));
  // The count is in seconds: 172800 / 3600 is 48 hours.
  EXPECT_EQ(gifts[5].Awards[5], PropConfig(ItemId::InfinityLife, 172800));
  // The second open-box set has no "nothing" row among its props.
  EXPECT_EQ(GameConst::OpenBoxRewards1()[1].size(), 5u);
  EXPECT_EQ(GameConst::OpenBoxRewards2()[1].size(), 4u);
  EXPECT_EQ(GameConst::WheelRewards()[1], PropConfig(ItemId::InfinityLife, 1800));
  EXPECT_EQ(GameConst::WheelWeights()[1], 300);
}

}  // namespace
}  // namespace levels
