// The home page's entries: every path of the template, the column fit, the entries' states by
// what the managers answer, the timers once a second, and the entries' clicks through taps.
#include <array>
#include <set>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "src/core/FrameTask.h"
#include "src/core/ids/event/OnFestvalActivityStateChange.h"
#include "src/core/ids/event/OnMainPop.h"
#include "src/core/ids/event/OnRefreshChristmasGift.h"
#include "src/core/ids/event/OnRefreshCup.h"
#include "src/core/ids/event/OnRefreshLava.h"
#include "src/core/ids/event/OnRefreshMain.h"
#include "src/core/ids/event/OnRefreshSign.h"
#include "src/core/ids/view/CupFinish.h"
#include "src/core/ids/view/CupRace.h"
#include "src/core/ids/view/CupRank.h"
#include "src/core/ids/view/Main.h"
#include "src/core/ids/view/SkyRace.h"
#include "src/core/ids/view/SkyRaceRank.h"
#include "src/core/ids/view/TeamBattle.h"
#include "src/core/ids/view/TeamBattleRank.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_PROP_COIN_BANNER.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_PROP_DOUBLE_STAR_BANNER.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_PROP_MAGIC_WAND_BANNER.h"
#include "src/core/view/CommonPop.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/ui/home/CircleProgress.h"
#include "src/ui/home/HomeEntryPaths.h"
#include "tests/src/ui_home/HomeTestSupport.h"
#include "tests/support/TestDevice.h"

namespace mainscreen {
namespace {

namespace P = HomePaths;
using H = UIMainHomePageWidgetBinder;
using E = HomeTimedEvent;

using HomeEntriesTest = HomeTest;

// Opens the home page on its real template and checks which entries show, how the columns fit, and
// what timers and taps do. A test sets the player's level and data and the answers the event
// managers give through sources, opens the page, then dispatches a refresh event or calls a
// refresh and reads the template by path. Shown progress is a copy apart from the stored values,
// so it is captured or set before the refresh that reads it. The capture tests also write pictures
// and one reads pixels, so they need graphics.
bool EndsWith(const std::string& s, const char* tail) {
  const std::string t(tail);
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// The end of a path says which component it must carry: _tmpu rich text, _sg a skeleton animation,
// _cg a canvas group, _pro and _img an image. A path with another ending only has to exist.
TEST_F(HomeEntriesTest, TemplateHoldsEveryEntryPathWithItsKind) {
  UIMainHomePageWidget* home = OpenHome();
  ASSERT_NE(home, nullptr);
  for (const char* path : P::kAll) {
    SCOPED_TRACE(path);
    ASSERT_NE(home->binder().Object(path), nullptr);
    const std::string p = path;
    if (EndsWith(p, "_tmpu")) {
      EXPECT_NE(home->binder().Get<engine::RichText>(path), nullptr);
    } else if (EndsWith(p, "_sg")) {
      EXPECT_NE(home->binder().Get<engine::SkeletonAnimation>(path), nullptr);
    } else if (EndsWith(p, "_cg")) {
      EXPECT_NE(home->binder().Get<engine::CanvasGroup>(path), nullptr);
    } else if (EndsWith(p, "_pro") || EndsWith(p, "_img")) {
      EXPECT_NE(home->binder().Get<engine::UIImage>(path), nullptr);
    }
  }
  for (const char* column : {H::kLeft, H::kRight})
    EXPECT_NE(home->binder().Get<engine::VerticalLayoutGroup>(column), nullptr) << column;
  // The columns list hidden entries too, so these sizes do not depend on the player.
  EXPECT_EQ(home->leftColumn().size(), 11u);
  EXPECT_EQ(home->rightColumn().size(), 9u);
  EXPECT_FLOAT_EQ(home->baseSpacing(), 33.f);
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(home->binder().missing().empty()) << home->binder().missing().front();
}

TEST_F(HomeEntriesTest, ColumnsFitTheEntryAreaByTheTallerColumn) {
  // Left: star chest, cup race, sky race, team battle; right: level chest and season.
  PlayerAt(12);
  sources.running = {E::CupRace, E::SkyRace, E::TeamBattle, E::Season};
  // The wheel opens at level 50 here, which keeps it out of the right column for this level 12
  // player.
  GlobalConfigMgr::Instance().LoadSection(OnlineParamSection::misc_config, R"({"lucky_wheel": 50})", true);
  UIMainHomePageWidget* home = OpenHome();
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(HomeEntriesPart::CountActiveEntries(home->leftColumn()), 4);
  EXPECT_EQ(HomeEntriesPart::CountActiveEntries(home->rightColumn()), 2);
  EXPECT_FLOAT_EQ(home->entries().EntryFitScale, 1.f);  // four fit the full area

  auto* area = home->binder().Rect(H::kEntry);
  // Four entries of 190 with three gaps of 33 need 760 + 99 = 859 units, so an area of 700 gives
  // 700 / 859, about 0.815.
  area->SetSizeDelta({area->sizeDelta().x, 700.f});
  home->FitEntryColumns();
  const float factor = 700.f / (760.f + 99.f);
  EXPECT_NEAR(home->entries().EntryFitScale, 0.815f, 0.001f);
  EXPECT_FLOAT_EQ(home->entries().EntryFitScale, factor);
  // Every entry takes the factor, hidden ones included, so one that appears later already has the
  // right size.
  for (const auto& entry : home->leftColumn()) EXPECT_FLOAT_EQ(entry.GetAlive()->localScale().x, factor);
  // The spacing is worked out from the base 33 and not from the current value, which would shrink
  // again with each fit.
  EXPECT_FLOAT_EQ(home->binder().Get<engine::VerticalLayoutGroup>(H::kLeft)->spacing, 33.f * factor);
  EXPECT_FLOAT_EQ(home->binder().Rect(H::kLeft)->sizeDelta().y, 700.f);
  // Laid out, the four stand one below the other inside the 700 units.
  Step();
  // Starts above 0 so that the first entry may sit at the very top of the column; each later top
  // must be strictly lower.
  float lastTop = 1.f, bottom = 0.f;
  for (const auto& ref : home->leftColumn()) {
    engine::RectTransform* rt = ref.GetAlive();
    if (!rt->gameObject()->activeSelf()) continue;
    // Turns the pivot position into the top edge using the scaled height, 190 * 0.815 or about 155
    // units.
    const float top = rt->anchoredPosition().y + (1.f - rt->pivot().y) * 190.f * factor;
    EXPECT_LT(top, lastTop);
    lastTop = top;
    bottom = top - 190.f * factor;
  }
  // Half a unit is left for rounding.
  EXPECT_GE(bottom, -700.5f);

  // A change below 0.001 is ignored.
  area->SetSizeDelta({area->sizeDelta().x, 700.5f});
  home->FitEntryColumns();
  EXPECT_FLOAT_EQ(home->entries().EntryFitScale, factor);

  // Hiding an entry changes the factor only; the order of the column stays.
  const std::vector<engine::RectTransform*> before = [&] {
    std::vector<engine::RectTransform*> v;
    for (const auto& r : home->leftColumn()) v.push_back(r.GetAlive());
    return v;
  }();
  sources.running.erase(E::CupRace);
  // Only the event is sent: the page has to hide the entry and fit the column again by itself.
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshCup);
  EXPECT_FALSE(Active(home, P::kCupRace));
  EXPECT_FLOAT_EQ(home->entries().EntryFitScale, 1.f);  // 700 / (570 + 66) clamps to 1
  // The column order rests on sibling indices, so hiding must not move an entry among its
  // siblings.
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(before[i]->GetSiblingIndex(), static_cast<int>(i));

  // No entry at all: the divisor is 0 and the factor clamps to 1.
  PlayerAt(1);
  sources.running.clear();
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshMain);
  EXPECT_EQ(HomeEntriesPart::CountActiveEntries(home->leftColumn()), 0);
  EXPECT_FLOAT_EQ(home->entries().EntryFitScale, 1.f);
}

TEST_F(HomeEntriesTest, EntriesOfSubsystemsNotBuiltStayHidden) {
  sources.Install(false);  // the managers' inert stand-ins
  PlayerAt(40);
  UIMainHomePageWidget* home = OpenHome();
  for (const char* path : {P::kCupRace, P::kSkyRace, P::kSpaceMission, P::kTeamBattle, P::kTeamTreasure, P::kWinStreak, P::kSeason,
                           P::kEndlessTreasure, P::kWeekendGift, P::kNewbieGift, P::kSign, P::kVideoCoin, P::kLevelGift,
                           P::kFestivalGift, P::kCollectRun})
    EXPECT_FALSE(Active(home, path)) << path;
  // What the page's own data decides is shown: the chests, and the lava entry that never opened.
  for (const char* path : {P::kStarChestEntry, P::kLevelChest, P::kLava, P::kWheel, P::kNoAds}) EXPECT_TRUE(Active(home, path)) << path;
}

// One page stays open through all the cases. Each block replaces the managers' answers and sends a
// refresh, so it also shows that the state of the block before is undone.
TEST_F(HomeEntriesTest, RaceAndTeamEntriesFollowTheirManagers) {
  PlayerAt(12);
  UIMainHomePageWidget* home = OpenHome();

  // Cup race expired with a group: "finished" and the red dot.
  sources.running = {E::CupRace};
  sources.expired = {E::CupRace};
  sources.joined = {E::CupRace};
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshMain);
  EXPECT_TRUE(Active(home, P::kCupRace));
  EXPECT_EQ(Text(home, P::kCupRaceText), "Finished");
  EXPECT_TRUE(Active(home, P::kCupRaceHint));
  // Running, never joined, tried to join with cups won: the red dot; the multiplier badge shows its x.
  sources.expired.clear();
  sources.joined.clear();
  PDS::SetBool(K::HasTryJoinCupRace, true);
  PDS::SetInt(K::CupCnt, 2);
  // The badge reads the shown index, set directly here; index 1 stands for x2.
  UserDataMgr::shownCupMultipleIndex() = 1;
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshMain);
  EXPECT_TRUE(Active(home, P::kCupRaceHint));
  EXPECT_EQ(Text(home, P::kCupRaceText), "left 0");
  EXPECT_EQ(Text(home, P::kCupRaceMultipleText), "x2");
  EXPECT_FLOAT_EQ(home->binder().Get<engine::CanvasGroup>(P::kCupRaceMultiple)->alpha, 1.f);
  // Expired without a group: the next timer refresh ends it and the entry goes.
  sources.expired = {E::CupRace};
  // 70 frames of 1/60 s are about 1.17 s, longer than the one second between timer refreshes, so
  // at least one falls inside.
  Step(70, 1.f / 60.f);
  ASSERT_EQ(sources.ended, std::vector<E>{E::CupRace});
  EXPECT_FALSE(Active(home, P::kCupRace));

  // Sky race: rank 0 hides the badge; a reward shows the claim button and background.
  sources.running = {E::SkyRace, E::SpaceMission};
  sources.rewards = {E::SkyRace};
  sources.results = {E::SkyRace};
  sources.ranks = {{E::SpaceMission, 3}};
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshMain);
  EXPECT_TRUE(Active(home, P::kSkyRace));
  EXPECT_FALSE(Active(home, P::kSkyRaceRankText));
  // Claim button and claim background replace the description and the normal background as a pair;
  // a reward must never leave both sets visible.
  EXPECT_TRUE(Active(home, P::kSkyRaceClaim));
  EXPECT_TRUE(Active(home, P::kSkyRaceClaimBg));
  EXPECT_FALSE(Active(home, P::kSkyRaceDesc));
  EXPECT_FALSE(Active(home, P::kSkyRaceNormalBg));
  EXPECT_TRUE(Active(home, P::kSkyRaceHint));
  // The opposite case: rank 3 shows the badge, and without a reward the description stays in place
  // of the claim button.
  EXPECT_TRUE(Active(home, P::kSpaceMissionRank));
  EXPECT_EQ(Text(home, P::kSpaceMissionRankText), "3");
  EXPECT_FALSE(Active(home, P::kSpaceMissionClaim));
  EXPECT_TRUE(Active(home, P::kSpaceMissionDesc));

  // Team treasure: the dot while a chest can be claimed; the battle's dot only once expired.
  sources.running = {E::TeamBattle, E::TeamTreasure};
  sources.treasureChest = true;
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshMain);
  EXPECT_TRUE(Active(home, P::kTeamTreasureHint));
  EXPECT_FALSE(Active(home, P::kTeamBattleHint));
  sources.expired = {E::TeamBattle};
  // Expired and joined together bring the dot and the "Finished" text; while the battle only ran,
  // the dot was off.
  sources.joined = {E::TeamBattle};
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshMain);
  EXPECT_TRUE(Active(home, P::kTeamBattleHint));
  EXPECT_EQ(Text(home, P::kTeamBattleText), "Finished");
}

TEST_F(HomeEntriesTest, PageOwnEntriesByPlayerData) {
  PlayerAt(35);
  UIMainHomePageWidget* home = OpenHome();
  // Lava: never opened and not running, shown with an empty bar; opened before, hidden.
  EXPECT_TRUE(Active(home, P::kLava));
  EXPECT_FLOAT_EQ(home->binder().Get<engine::UIImage>(P::kLavaPro)->fillAmount(), 0.f);
  PDS::SetBool(K::LavaActivityHasOpened, true);
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshLava);
  EXPECT_FALSE(Active(home, P::kLava));
  // The entry was opened before and stays marked so; running alone is enough to bring it back.
  sources.running = {E::Lava};
  PDS::SetInt(K::LavaActivityStage, 7);
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshLava);
  EXPECT_TRUE(Active(home, P::kLava));
  EXPECT_NEAR(home->binder().Get<engine::UIImage>(P::kLavaPro)->fillAmount(), 0.837f, 1e-4f);

  // Wheel: from the remote level on.
  GlobalConfigMgr::Instance().LoadSection(OnlineParamSection::misc_config, R"({"lucky_wheel": 40})", true);
  home->RefreshWheelEntry();
  EXPECT_FALSE(Active(home, P::kWheel));
  GlobalConfigMgr::Instance().LoadSection(OnlineParamSection::misc_config, R"({"lucky_wheel": "x"})", true);
  home->RefreshWheelEntry();
  EXPECT_TRUE(Active(home, P::kWheel));  // not a number: 0

  // Sign: never shown; its claim button until signed.
  EXPECT_FALSE(Active(home, P::kSign));
  EXPECT_TRUE(Active(home, P::kSignClaim));
  // Signing swaps the claim button for the description, while the entry that holds them stays
  // hidden.
  PDS::SetBool(K::HasSigned, true);
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshSign);
  EXPECT_FALSE(Active(home, P::kSignClaim));
  EXPECT_TRUE(Active(home, P::kSignDesc));

  // Christmas gift: the festival flag, popped and not bought.
  PDS::SetBool(K::ChristmasActivityState, true);
  PDS::SetBool(K::HasPopChristmasGift, true);
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshChristmasGift);
  EXPECT_TRUE(Active(home, P::kChristmasGift));
  ZEventSystem::DispatchEvent(GameEventIds::OnFestvalActivityStateChange);
  EXPECT_TRUE(Active(home, P::kCollectFestivalLock));
  EXPECT_TRUE(Active(home, H::kPlayFestival));
  // Buying hides the gift although the festival flag and the popped flag are both still set.
  PDS::SetBool(K::HasBuyChristmasGift, true);
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshChristmasGift);
  EXPECT_FALSE(Active(home, P::kChristmasGift));
}

// The three cases share one page and run in this order: the checks after the loop read the state
// the running case leaves behind.
TEST_F(HomeEntriesTest, CollectBannerStates) {
  struct Case {
    const char* what;
    int level;
    bool enabled, running;
    bool backdrop, run, lock;
    // Where the entry area sits: at -105 without the backdrop and 120 lower, at -225, with it.
    float entryY;
  } cases[] = {
      {"disabled by strategy", 12, false, false, true, false, true, -225.f},
      {"enabled, not running", 20, true, false, false, false, true, -105.f},
      {"running", 20, true, true, true, true, false, -225.f},
  };
  sources.tasks = {{5, PropConfig(ItemId::Coin, 100)}, {5, PropConfig(ItemId::Coin, 200)}};
  UIMainHomePageWidget* home = OpenHome();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerAt(c.level);
    sources.collectEnabled = c.enabled;
    sources.collectRunning = c.running;
    PDS::SetInt(K::CollectStage, 1);
    PDS::SetInt(K::CollectPro, 3);
    // The lock text depends on the level and is written by Localize, so it is called along with
    // Refresh whenever the level changes.
    home->Localize();
    home->Refresh();
    EXPECT_EQ(Active(home, H::kCollectBg), c.backdrop);
    EXPECT_EQ(Active(home, P::kCollectRun), c.run);
    EXPECT_EQ(Active(home, P::kCollectLock), c.lock);
    EXPECT_FLOAT_EQ(home->binder().Rect(H::kEntry)->anchoredPosition().y, c.entryY);
  }
  // Stage 1 picks the second task, which needs 5; progress 3 gives 3 / 5 = 0.6 of the bar.
  EXPECT_EQ(Text(home, P::kCollectProText), "3/5");
  EXPECT_FLOAT_EQ(home->binder().Get<engine::UIImage>(P::kCollectPro)->fillAmount(), 0.6f);
  // Back below the unlock level, and only the texts are written again: the hint must name the
  // level 16 and not the player's own.
  PlayerAt(12);
  home->Localize();
  EXPECT_EQ(Text(home, P::kCollectLockHint), "Unlocks at level 16");
}

// The banner's award is the collect activity's own award widget in the banner's holder: each reward
// shows its own icon and amount (a prop is not drawn as a gift box, a timed pre-prop keeps its
// infinite mark).
class CollectBannerCaptureTest : public HomeTest {
 protected:
  CollectBannerCaptureTest() : HomeTest({.graphics = true, .width = 1080, .height = 1920}) {}
};

TEST_F(CollectBannerCaptureTest, TheBannerShowsTheRewardsOwnIconAndAmount) {
  ASSERT_TRUE(harness->hasGraphics());
  struct Case {
    const char* file;
    PropConfig reward;
    SpriteName icon;
    // Looked for as part of the text. Coins show the bare number, props an x before it, and a
    // timed item its length: 1800 seconds are 30m.
    const char* amount;
  } cases[] = {
      {"coin", PropConfig(ItemId::Coin, 300), SpriteNames::UI_ICON_COMMON_PROP_COIN_BANNER, "300"},
      {"prop", PropConfig(ItemId::Prop2, 2), SpriteNames::UI_ICON_COMMON_PROP_MAGIC_WAND_BANNER, "x2"},
      {"timed_pre_prop", PropConfig(ItemId::InfinityPreProp3, 1800), SpriteNames::UI_ICON_COMMON_PROP_DOUBLE_STAR_BANNER, "∞30m"},
  };
  PlayerAt(20);
  // Ends 30 hours ahead of the harness clock, so the timer refresh that the test steps past finds
  // time left.
  PDS::SetDateTime(K::CollectEndTime, harness->clock().UtcNow() + std::chrono::hours(30));
  sources.collectEnabled = sources.collectRunning = true;
  PDS::SetInt(K::CollectPro, 2);
  UIMainHomePageWidget* home = OpenHome();
  ASSERT_NE(home, nullptr);
  UICollectActivityAward* award = home->CollectAward();
  ASSERT_NE(award, nullptr);
  // The award is created by code, so its parent shows that it landed in the banner's holder.
  EXPECT_EQ(award->rect()->parent()->gameObject(), home->binder().Object(P::kCollectAwardPos));
  Step(70);  // past the first timer refresh
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    sources.tasks = {{5, c.reward}};
    PDS::SetInt(K::CollectStage, 0);
    // Changing the task list does not tell the page, so each case refreshes it by hand.
    home->Refresh();
    Step(2);
    // Checked first, because two missing sprites would compare equal on the next line.
    ASSERT_NE(award->award_img()->sprite(), nullptr);
    EXPECT_EQ(award->award_img()->sprite(), ResMgr::InstanceIfAlive()->GetSprite(c.icon));
    EXPECT_NE(award->award_count_tmpu()->text().find(c.amount), std::string::npos) << award->award_count_tmpu()->text();
    EXPECT_TRUE(Shown(home, P::kCollectAwardPos));
    ASSERT_TRUE(harness->CapturePng(ArtifactDir() + "/home_collect_banner_" + c.file + ".png"));
  }
}

TEST_F(HomeEntriesTest, StarChestFillsToItsTarget) {
  PlayerAt(12);
  // One star short of 2000: the chest animation is held at time scale 0 and the description stays
  // up.
  PDS::SetInt(K::CurStar, 1999);
  UserDataMgr::CaptureShownProgress();
  UIMainHomePageWidget* home = OpenHome();
  auto* sg = home->binder().Get<engine::SkeletonAnimation>(P::kStarChestEntrySg);
  EXPECT_EQ(Text(home, P::kStarChestProText), "1999/2000");
  EXPECT_FLOAT_EQ(sg->timeScale, 0.f);
  EXPECT_TRUE(Active(home, P::kStarChestDesc));
  EXPECT_FALSE(Active(home, P::kStarChestClaim));
  EXPECT_FALSE(Active(home, H::kStarChestGo));
  // Reaching the target exactly is enough. Only the shown count changes, the stored one is still
  // 1999, so the chest goes by what the player sees.
  UserDataMgr::shownStar() = 2000;
  home->RefreshStarChest();
  EXPECT_FLOAT_EQ(sg->timeScale, 1.f);
  EXPECT_TRUE(Active(home, P::kStarChestClaim));
  EXPECT_FALSE(Active(home, P::kStarChestDesc));
  EXPECT_FLOAT_EQ(home->GetStarChestProgress(), 1.f);
}

TEST_F(HomeEntriesTest, TimersRefreshOncePerSecond) {
  PlayerAt(12);
  sources.running = {E::TeamTreasure};
  UIMainHomePageWidget* home = OpenHome();
  // Blanked after opening, so that only a timer refresh can fill it again.
  home->binder().Get<engine::RichText>(P::kTeamTreasureText)->SetText("");
  Step(30, 1.f / 60.f);  // half a second: no timer yet
  EXPECT_EQ(Text(home, P::kTeamTreasureText), "");
  // Together with the first 30 frames this makes about 1.17 s, past the first full second.
  Step(40, 1.f / 60.f);
  EXPECT_EQ(Text(home, P::kTeamTreasureText), "left 4");
}

TEST_F(HomeEntriesTest, EntryTapsOpenTheirViews) {
  PlayerAt(12);
  sources.running = {E::CupRace, E::SkyRace, E::TeamBattle};
  UIMainHomePageWidget* home = OpenHome();
  SettleView(ViewIds::Main);
  // Taps an entry, checks its view, then settles and closes it. The three frames after the close
  // let it go before the next tap lands on the page.
  auto tapOpens = [&](const char* path, ViewId expected) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(TapOn(home, path));
    EXPECT_TRUE(mgr().IsViewOpen(expected)) << static_cast<int>(expected);
    SettleView(expected);
    mgr().CloseViewImmediate(expected);
    Step(3);
  };
  tapOpens(P::kCupRace, ViewIds::CupRace);  // no cups yet
  // The same entry leads elsewhere once cups have been won, so the tap is repeated with only the
  // count changed.
  PDS::SetInt(K::CupCnt, 3);
  tapOpens(P::kCupRace, ViewIds::CupRank);
  tapOpens(P::kSkyRace, ViewIds::SkyRace);
  // Joining the race turns the same tap from the entry screen to the ranking.
  sources.joined = {E::SkyRace};
  tapOpens(P::kSkyRace, ViewIds::SkyRaceRank);
  // The battle's status picks the view: 1 opens TeamBattle, while 0, further down, goes to the
  // ranking screen.
  sources.status = {{E::TeamBattle, 1}};
  tapOpens(P::kTeamBattle, ViewIds::TeamBattle);
  int pops = 0;
  std::string popText;
  // The handler holds references to pops and popText, which are locals, so it has to be
  // unregistered before the test returns.
  ZEventSystem::Register(GameEventIds::OnMainPop, this, ZeventHandler(this, [&](const engine::Args& a) {
                           ++pops;
                           popText = engine::ArgAt<PopParam>(a, 0, PopParam{}).text;
                         }));
  // The battle screen itself: the backend has no open battle for this player, so it says so and
  // closes at once.
  sources.status = {{E::TeamBattle, 0}};
  ASSERT_TRUE(TapOn(home, P::kTeamBattle));
  // The message and the close may come some frames after the tap, so both are awaited, for at most
  // 240 frames.
  harness->StepUntil([&] { return pops > 0 && !mgr().IsViewOpen(ViewIds::TeamBattleRank); }, 240);
  EXPECT_EQ(pops, 1);
  EXPECT_EQ(popText, "TeamBattleNotOpenDesc");
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::TeamBattleRank));

  // An expired cup race needs the backend: offline, the no-network message instead of its view.
  pops = 0;
  popText.clear();
  sources.expired = {E::CupRace};
  sources.joined = {E::CupRace};
  PlatformSettings::Device offline;
  offline.networkReachable = false;
  // Replaces the device for the whole process; it is put back before the last tap, which needs the
  // network to open the finish view.
  TestDevice::Use(offline);
  ASSERT_TRUE(TapOn(home, P::kCupRace));
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::CupFinish));
  EXPECT_GE(pops, 1);
  EXPECT_EQ(popText, "NoInternetPop");
  TestDevice::Use(PlatformSettings::Device{});
  // The same tap with the network back, to show that only the connection had held the view back.
  tapOpens(P::kCupRace, ViewIds::CupFinish);
  ZEventSystem::Unregister(GameEventIds::OnMainPop, this);
}

TEST_F(HomeEntriesTest, IdleAnimationsRunWhileOpen) {
  PlayerAt(12);
  sources.running = {E::SkyRace};
  UIMainHomePageWidget* home = OpenHome();
  auto* fan = home->binder().Rect(P::kSkyRaceFan);
  // Half a second is enough for the idle movements to leave their starting values.
  Step(30, 1.f / 60.f);
  EXPECT_NE(fan->localEulerAngles().z, 0.f);  // the fan turns
  auto* space = home->binder().Rect(P::kSpacePos);
  EXPECT_GT(space->anchoredPosition().y, 0.f);
  // Called on the page directly, so the widgets are still there to read. The fan must then keep
  // its angle for ten more frames.
  home->OnClose();
  const float stopped = fan->localEulerAngles().z;
  Step(10, 1.f / 60.f);
  EXPECT_FLOAT_EQ(fan->localEulerAngles().z, stopped);
}

}  // namespace
}  // namespace mainscreen

namespace mainscreen {
namespace {

TEST_F(HomeTest, CaptureOfALevelTwelvePlayerWithEntries) {
  ASSERT_TRUE(harness->hasGraphics());
  PlayerAt(12);
  PDS::SetInt(K::Coin, 2480);
  PDS::SetInt(K::Life, 3);
  PDS::SetInt(K::CurStar, 1250);
  PDS::SetInt(K::CollectStage, 0);
  PDS::SetInt(K::CollectPro, 3);
  // Gives the collect banner time left on its timer when the picture is taken.
  PDS::SetDateTime(K::CollectEndTime, harness->clock().UtcNow() + std::chrono::hours(30));
  // Taken after the stars and the other values are set, because the page draws the shown copy and
  // would otherwise show older numbers.
  UserDataMgr::CaptureShownProgress();
  UserDataMgr::shownCupMultipleIndex() = 1;
  sources.running = {HomeTimedEvent::CupRace, HomeTimedEvent::SkyRace, HomeTimedEvent::TeamTreasure, HomeTimedEvent::Season};
  sources.ranks = {{HomeTimedEvent::SkyRace, 2}};
  sources.treasureChest = true;
  sources.collectEnabled = sources.collectRunning = true;
  sources.tasks = {{5, PropConfig(ItemId::Coin, 100)}, {8, PropConfig(ItemId::Coin, 300)}};
  UIMainHomePageWidget* home = OpenHome();
  ASSERT_NE(home, nullptr);
  Step(70);  // past the first timer refresh
  ASSERT_TRUE(harness->CapturePng(ArtifactDir() + "/home_level12_entries.png"));
  // The shop wall behind the page, which lets taps and drags through to the main view's paging.
  auto* bg = home->binder().Object(H::kBg)->GetComponent<engine::RawImage>();
  ASSERT_NE(bg, nullptr);
  EXPECT_TRUE(bg->gameObject()->activeSelf());
  EXPECT_NE(bg->texture(), nullptr);
  // A wall that took raycasts would swallow the taps and drags meant for the view behind it.
  EXPECT_FALSE(bg->raycastTarget);
  // Between the entry columns the shop's scene shows (its shelves of goods over the wall), where
  // the plain page colour was flat; it takes no taps either.
  auto* scene = home->binder().Object("bg_raw/home_scene_img")->GetComponent<engine::UIImage>();
  ASSERT_NE(scene, nullptr);
  EXPECT_FALSE(scene->raycastTarget);
  // Distinct colours along one column of pixels: 41 samples from y 300 to 700. A flat colour would
  // give a set of one, so eight or more mean that a real picture is drawn there.
  std::set<std::array<int, 3>> shades;
  for (int y = 300; y <= 700; y += 10) {
    const glm::u8vec4 p = harness->ReadPixel(270, y);
    shades.insert({int(p.r), int(p.g), int(p.b)});
  }
  EXPECT_GE(shades.size(), 8u);
}

}  // namespace
}  // namespace mainscreen


namespace mainscreen {
namespace {

// The progress is clamped to 0..1, and the fill drawn for it runs over a narrower range: 0 is
// drawn as 0.071 and 1 as 0.925. Checks on the image therefore differ from checks on progress().
TEST_F(HomeTest, CircleProgressClampsAndShowsFull) {
  UIMainHomePageWidget* home = OpenHome();
  UIMainCircleProWidget* w = home->CreateCircleProgress(home->binder().Rect(UIMainHomePageWidgetBinder::kShow));
  ASSERT_NE(w, nullptr);
  // 1.2 is held at 1, which also turns on the full mark; going back to 0 must turn it off again.
  w->SetProgress(1.2f);
  EXPECT_FLOAT_EQ(w->progress(), 1.f);
  EXPECT_TRUE(w->pro_full_go()->activeSelf());
  EXPECT_FLOAT_EQ(w->pro_img()->fillAmount(), 0.925f);
  w->SetProgress(0.f);
  EXPECT_FALSE(w->pro_full_go()->activeSelf());
  EXPECT_FLOAT_EQ(w->pro_img()->fillAmount(), 0.071f);
  EXPECT_TRUE(w->binder().missing().empty());
  FrameTaskRef task = FrameTask::Start(w->AnimateProgress(0.5f), false);
  // 40 frames are about 0.67 s, by which time the animation from 0 must have ended exactly on 0.5.
  Step(40, 1.f / 60.f);
  EXPECT_FALSE(task.IsRunning());
  EXPECT_FLOAT_EQ(w->progress(), 0.5f);
}

}  // namespace
}  // namespace mainscreen
