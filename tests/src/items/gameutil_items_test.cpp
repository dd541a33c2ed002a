/*
 * Pins down GameUtil's lookups and small helpers by calling them with known input and comparing
 * the answers. Tests that depend on configuration load a table or section first, or write a saved
 * value through PDS, and then ask the same GameUtil call again to see the answer change. State set
 * this way lasts to the end of a test, so the steps inside one test must stay in order. The sound
 * and vibration checks do not look at a return value: they watch a replaced clip lookup and the
 * log.
 */
#include "engine/core/Random.h"
#include "src/core/res/ResNameFwd.h"
#include "src/core/res/names/AudioName/SOUND_COMMON_BTN.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_PROP_CLOCK.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_PROP_INFINITY_LIFE.h"
#include "src/core/sound/SoundMgr.h"
#include "tests/src/items/PlayerTestSupport.h"

using namespace playertest;

namespace {

class GameUtilItemsTest : public PlayerTest {};

TEST_F(GameUtilItemsTest, PropTables) {
  // Ids next to the listed ones, such as 100 and 104 or 200 and 205, must answer with price 0, an
  // empty name key and K::None, so an item that is not sold still gets a defined result.
  struct {
    int item;
    int price;
    const char* name;
    K unlock;
  } cases[] = {
      {101, 400, "PreProp1Name", K::UnlockPreProp1}, {103, 400, "PreProp3Name", K::UnlockPreProp3},
      {201, 500, "Prop1Name", K::UnlockProp1},       {202, 600, "Prop2Name", K::UnlockProp2},
      {203, 800, "Prop3Name", K::UnlockProp3},       {204, 300, "Prop4Name", K::UnlockProp4},
      {100, 0, "", K::None},  {104, 0, "", K::None}, {200, 0, "", K::None}, {205, 0, "", K::None},
      {305, 0, "", K::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    const ItemId item = static_cast<ItemId>(c.item);
    EXPECT_EQ(GameUtil::GetPropPrice(item), c.price);
    EXPECT_EQ(GameUtil::GetPropNameKey(item), c.name);
    EXPECT_EQ(GameUtil::GetPropUnlockKey(item), c.unlock);
  }
  EXPECT_EQ(GameUtil::GetPropDescKey(ItemId::Prop4), "Prop4Desc");
  // The timed and the plain PreProp2 share one icon.
  EXPECT_EQ(GameUtil::GetItemIconSpriteName(ItemId::InfinityPreProp2), SpriteNames::UI_ICON_COMMON_PROP_CLOCK);
  EXPECT_EQ(GameUtil::GetItemIconSpriteName(ItemId::PreProp2), SpriteNames::UI_ICON_COMMON_PROP_CLOCK);
  EXPECT_EQ(GameUtil::GetItemIconSpriteName(ItemId::InfinityLife), SpriteNames::UI_ICON_COMMON_PROP_INFINITY_LIFE);
  EXPECT_EQ(GameUtil::GetItemIconSpriteName(ItemId::None), SpriteNames::None);
  EXPECT_EQ(GameUtil::GetItemIconSprite(ItemId::None), nullptr);
}

TEST_F(GameUtilItemsTest, BuyPropCountFromTheMiscTable) {
  EXPECT_EQ(GameUtil::GetBuyPropCount(ItemId::Prop1), 3);  // no row
  // Each Load replaces the table before it: after "[other=5]" the count is back at 3, not still 5.
  MiscStrategy::Instance().Load(TableText({{"d_buy_prop_count", "g", "", "[times=5]"}}));
  EXPECT_EQ(GameUtil::GetBuyPropCount(ItemId::Prop1), 5);
  MiscStrategy::Instance().Load(TableText({{"d_buy_prop_count", "g", "", "[other=5]"}}));
  EXPECT_EQ(GameUtil::GetBuyPropCount(ItemId::Prop1), 3);
  // Text that is not a number counts as a missing value, so the default of 3 returns, and the log
  // names the key and the text.
  MiscStrategy::Instance().Load(TableText({{"d_buy_prop_count", "g", "", "[times=five]"}}));
  EXPECT_EQ(GameUtil::GetBuyPropCount(ItemId::Prop1), 3);
  EXPECT_TRUE(LoggedContaining("\"times\" is not a whole number: five"));
  // A pack of none or fewer would sell coins: one at least.
  for (const char* times : {"[times=0]", "[times=-4]"}) {
    MiscStrategy::Instance().Load(TableText({{"d_buy_prop_count", "g", "", times}}));
    EXPECT_EQ(GameUtil::GetBuyPropCount(ItemId::Prop1), 1) << times;
  }
  EXPECT_TRUE(LoggedContaining("\"times\" is below 1: -4"));
}

TEST_F(GameUtilItemsTest, MaxLivesAndWinStreakLevels) {
  EXPECT_EQ(GameUtil::GetMaxLives(), 5);
  PDS::SetInt(K::LifePrivilegeState, 1);
  EXPECT_EQ(GameUtil::GetMaxLives(), 8);
  for (LevelKind k : {LevelKind::Normal, LevelKind::Challenge, LevelKind::Round, LevelKind::Try})
    EXPECT_FALSE(GameUtil::IsWinStreakLevel(k));
  // The row's last two columns are empty: its presence alone switches the streak on, and then for
  // Normal and Round only.
  ActivityStrategy::Instance().Load(TableText({{"task_cycle_win_streak", "g", "", ""}}));
  EXPECT_TRUE(GameUtil::IsWinStreakLevel(LevelKind::Normal));
  EXPECT_TRUE(GameUtil::IsWinStreakLevel(LevelKind::Round));
  EXPECT_FALSE(GameUtil::IsWinStreakLevel(LevelKind::Challenge));
  EXPECT_FALSE(GameUtil::IsWinStreakLevel(LevelKind::Try));
}

TEST_F(GameUtilItemsTest, RollAndMerge) {
  using W = PropConfigWeight;
  // Every list is rolled by itself and may add nothing. The first two add nothing, so each roll
  // gives exactly one entry, from the third list.
  std::vector<std::vector<W>> lists = {
      {{ItemId::Coin, 10, 0}, {ItemId::Life, 1, 0}},  // all weights 0: nothing
      {{ItemId::None, 0, 5}},                          // picks nothing
      {{ItemId::Coin, 10, 1}, {ItemId::Prop1, 2, 3}},
  };
  // A fixed seed makes the 4000 rolls the same on each run.
  engine::Random::Seed(7);
  int second = 0;
  const int n = 4000;
  for (int i = 0; i < n; ++i) {
    auto r = GameUtil::RollPropConfigs(lists);
    // Must stop the test on failure, since r[0] is read next.
    ASSERT_EQ(r.size(), 1u);
    if (r[0] == PropConfig(ItemId::Prop1, 2)) ++second;
    else EXPECT_EQ(r[0], PropConfig(ItemId::Coin, 10));
  }
  // Weights 1 and 3 give Prop1 a share of 3 / 4. The standard error over 4000 rolls is about
  // 0.007, so 0.03 leaves room for more than four of them.
  EXPECT_NEAR(second / double(n), 0.75, 0.03);
  EXPECT_TRUE(GameUtil::RollPropConfigs(nullptr).empty());

  std::vector<PropConfig> l = {{ItemId::Coin, 10}, {ItemId::Life, 1}, {ItemId::Coin, 5}, {ItemId::Coin, 1}};
  // Equal types are added into the first entry of that type: 10 + 5 + 1 = 16 coins in first place,
  // with Life keeping its place behind.
  GameUtil::MergePropConfigs(l);
  EXPECT_EQ(l, (std::vector<PropConfig>{{ItemId::Coin, 16}, {ItemId::Life, 1}}));
  GameUtil::MergePropConfigs(nullptr);
}

TEST_F(GameUtilItemsTest, VersionCheckLanguageAndSmallLookups) {
  // Starts as true so that the check below proves the call writes the flag even when it finds no
  // update.
  bool force = true;
  EXPECT_FALSE(GameUtil::CheckVersionUpdate(force));
  EXPECT_FALSE(force);
  PlatformSettings::Device device;
  device.appVersionCode = 10;
  TestDevice::Use(device);
  // The two values are compared with the installed code 10 separately: 9 is not newer, so the
  // result is false, yet 12 is above 10 and sets force.
  GlobalConfigMgr::Instance().LoadSection(OnlineParamSection::version, R"({"version":9,"force_version":12})", true);
  EXPECT_FALSE(GameUtil::CheckVersionUpdate(force));
  EXPECT_TRUE(force);
  // Now 11 is above 10 and reports an update, while a force_version that is not a number clears
  // force.
  GlobalConfigMgr::Instance().LoadSection(OnlineParamSection::version, R"({"version":11,"force_version":"x"})", true);
  EXPECT_TRUE(GameUtil::CheckVersionUpdate(force));
  EXPECT_FALSE(force);

  // Names with no entry of their own, here Portuguese and the empty string, fall back to 0, the
  // index of English.
  struct {
    const char* lang;
    int index;
  } langs[] = {{"Chinese", 3}, {"ChineseSimplified", 3}, {"zh_CN.UTF-8", 3}, {"ChineseTraditional", 7}, {"zh_TW", 7},
               {"French", 1},  {"German", 4},            {"Italian", 5},     {"Japanese", 8},           {"Korean", 9},
               {"Russian", 2}, {"Spanish", 6},           {"English", 0},     {"Portuguese", 0},         {"", 0}};
  for (const auto& l : langs) EXPECT_EQ(GameUtil::LanguageIndexFromSystemLanguage(l.lang), l.index) << l.lang;
  PlatformSettings::Device korean;
  korean.language = "ko";
  TestDevice::Use(korean);
  EXPECT_EQ(GameUtil::GetSystemLanguageIndex(), 9);

  EXPECT_EQ(GameUtil::GetMonthName(1), "January");
  EXPECT_EQ(GameUtil::GetMonthName(12), "December");
  // Months count from 1, so 0 and 13 are the nearest values outside and give an empty name.
  EXPECT_EQ(GameUtil::GetMonthName(0), "");
  EXPECT_EQ(GameUtil::GetMonthName(13), "");
  const engine::Color c = GameUtil::ColorFromRgb(0x336699);
  EXPECT_FLOAT_EQ(c.r, 0x33 / 255.f);
  EXPECT_FLOAT_EQ(c.g, 0x66 / 255.f);
  EXPECT_FLOAT_EQ(c.b, 0x99 / 255.f);
  EXPECT_FLOAT_EQ(c.a, 1.f);

  std::vector<AudioName> sounds;
  // Records the requested id and hands back an empty clip. The lambda refers to the local list, so
  // it is taken out again before that list goes away.
  SoundMgr::clipById() = [&](AudioName id) {
    sounds.push_back(id);
    return AudioClipPtr();
  };
  GameUtil::PlayButtonClick();
  SoundMgr::clipById() = nullptr;
  EXPECT_EQ(sounds, std::vector<AudioName>{AudioNames::SOUND_COMMON_BTN});
  // Counts over the whole log, so the number never goes back: 1 after the second click, and still
  // 1 after the third means no new vibration.
  auto shakes = [this] { return logs->Count("DesktopPlugin: on_Shake"); };
  EXPECT_EQ(shakes(), 0);  // no vibration on this device
  device.hasShake = true;
  TestDevice::Use(device);
  // Called after the device is swapped, so that it finds hasShake set.
  SDKInterface::InitDeviceFeatures();
  GameUtil::PlayButtonClick();
  EXPECT_EQ(shakes(), 1);
  PDS::SetInt(K::DisableShake, 1);
  GameUtil::PlayButtonClick();
  EXPECT_EQ(shakes(), 1);
}

}  // namespace
