// The return-to-home animations under a hand-driven clock: what the enter animation blocks and
// plays with nothing gained and with stars, cups and season tickets; the counters it moves; the
// token flights' shapes (ten tokens and a label, more as one bundle), pools and sounds.
#include <algorithm>
#include <map>

#include "engine/core/Time.h"
#include "src/core/res/names/AudioName/SOUND_ENTRY_COLLECT_ARRIVE.h"
#include "src/core/res/names/AudioName/SOUND_ENTRY_COLLECT_SHOW.h"
#include "src/core/res/names/AudioName/SOUND_GET_STAR.h"
#include "src/core/res/names/SpriteName/UI_COMMON_STAR_SINGLE.h"
#include "src/core/sound/SoundMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/strategy/ParamRegistry.h"
#include "src/startup/Entry.h"
#include "src/ui/home/UIMainHomePageWidget.h"
#include "tests/src/ui_main/MainScreenTestSupport.h"

namespace mainscreen {
namespace {

using H = UIMainHomePageWidgetBinder;

struct RunningCup : CupRaceMgrPort {
  bool IsRunning() const override { return true; }
};
struct RunningSeason : SeasonPassMgrPort {
  std::vector<int> added;
  bool IsRunning() const override { return true; }
  void AddCollect(int n) override { added.push_back(n); }
  float GetStageProgress() const override { return 0.4f; }
};

class EnterAnimTest : public MainScreenTest {
 protected:
  static constexpr float kDt = 0.02f;

  void SetUp() override {
    MainScreenTest::SetUp();
    PDS::SetInt(K::HasInit, 1);
    PDS::SetInt(K::Life, 5);
    PDS::SetBool(K::UnlockTeam, true);
    PDS::SetBool(K::DisablePopChest, true);  // no chest claim after the animations
    Entry::RegisterStrategyVariables();
    SoundMgr::clipById() = [this](AudioName id) {
      ++sounds[id];
      return AudioClipPtr();
    };
  }
  void TearDown() override {
    SoundMgr::clipById() = nullptr;
    MainScreenTest::TearDown();
  }
  UIMainHomePageWidget* OpenHome() {
    UIMainView* main = OpenMain();
    return main ? dynamic_cast<UIMainHomePageWidget*>(main->GetPage(2)) : nullptr;
  }
  int Blocks() { return UIViewRoot::InstanceIfAlive()->GetBlockCount(); }
  float Now() const { return engine::Time::time(); }
  // An entry rect the entries would hold: nested rects below the page, made where missing.
  engine::RectTransform* Entry(UIMainHomePageWidget* home, const std::string& path, glm::vec2 pos = {0.f, 0.f}) {
    engine::GameObject* at = home->gameObject();
    size_t start = 0;
    while (start <= path.size()) {
      const size_t slash = path.find('/', start);
      const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      engine::GameObject* child = at->Find(name);
      if (!child) child = engine::GameObject::CreateWithTransform<engine::RectTransform>(name, at);
      at = child;
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    auto* r = dynamic_cast<engine::RectTransform*>(&at->transform());
    r->SetSizeDelta({100.f, 100.f});
    r->SetAnchoredPosition(pos);
    return r;
  }
  // Steps until the queue has started its enter animation; returns the time it did.
  float UntilEnterAnimation(UIMainHomePageWidget* home) {
    harness->StepUntil([&] { return home->queueRun().enterFlags != nullptr; }, 200, kDt);
    return Now();
  }
  float UntilUnblocked() {
    harness->StepUntil([&] { return Blocks() == 0; }, 400, kDt);
    return Now();
  }
  std::vector<UIMainShowEntryCollectWidget*> ActiveTokens(UIMainHomePageWidget* home) {
    std::vector<UIMainShowEntryCollectWidget*> out;
    for (engine::Transform* c : home->binder().Rect(H::kShow)->children())
      if (auto* t = c->gameObject()->GetComponent<UIMainShowEntryCollectWidget>(); t && c->gameObject()->activeSelf()) out.push_back(t);
    return out;
  }
  std::vector<UIMainShowEntryCollectCnt*> ActiveLabels(UIMainHomePageWidget* home) {
    std::vector<UIMainShowEntryCollectCnt*> out;
    for (engine::Transform* c : home->binder().Rect(H::kShow)->children())
      if (auto* t = c->gameObject()->GetComponent<UIMainShowEntryCollectCnt>(); t && c->gameObject()->activeSelf()) out.push_back(t);
    return out;
  }

  std::map<AudioName, int> sounds;
};

TEST_F(EnterAnimTest, NothingGainedBlocksInputFor500MsAndPlaysNothing) {
  UIMainHomePageWidget* home = OpenHome();
  ASSERT_NE(home, nullptr);
  const float start = UntilEnterAnimation(home);
  // Every flag is set in the animation's first frame: nothing runs, nothing to show.
  const auto& flags = *home->queueRun().enterFlags;
  EXPECT_TRUE(std::all_of(flags.begin(), flags.end(), [](bool b) { return b; }));
  EXPECT_EQ(Blocks(), 1);
  const float end = UntilUnblocked();
  EXPECT_NEAR(end - start, 0.5f, kDt + 0.001f);
  EXPECT_TRUE(sounds.empty());
  EXPECT_EQ(home->flights().tokensMade, 0);
}

TEST_F(EnterAnimTest, StarsCupsAndTicketsFlyInStaggeredFlightsAndMoveTheirCounters) {
  RunningCup cup;
  RunningSeason season;
  Port<CupRaceMgrPort>::Install(&cup);
  Port<SeasonPassMgrPort>::Install(&season);
  PDS::SetInt(K::CurStar, 3);
  UserDataMgr::shownStar() = 0;
  PDS::SetInt(K::CupCnt, 2);
  UserDataMgr::shownCupCnt() = 0;
  PDS::SetInt(K::SeasonCollectTmp, 2);
  PDS::SetBool(K::SeasonPopState, true);     // no season popup after the animations
  PDS::SetBool(K::HasTryJoinCupRace, true);  // nor the cup-race start
  UIMainHomePageWidget* home = OpenHome();
  ASSERT_NE(home, nullptr);
  const std::string left = std::string(H::kLeft) + "/", right = std::string(H::kRight) + "/";
  Entry(home, left + "star_chest_entry_pos_rect", {-300.f, 200.f});
  Entry(home, left + "cup_race_rect", {-300.f, 0.f});
  Entry(home, left + "cup_race_rect/bg/cup_race_img/cup_race_drop_pos_rect");
  Entry(home, right + "season_rect", {300.f, 0.f});
  Entry(home, right + "season_rect/bg/season_anim_drop_pos_rect");

  const float start = UntilEnterAnimation(home);
  engine::GameObject* barGo = home->gameObject()->Find(right + "season_rect/bg/season_pro_bg/season_pro");
  ASSERT_NE(barGo, nullptr);
  const float barFrom = barGo->GetComponent<engine::UIImage>()->fillAmount();
  const float barTime = std::max(0.5f, std::abs(UIMainHomePageWidget::GetSeasonFill(0.4f) - barFrom));
  // The snapshot of stars and cups follows at once; the tickets are still to come.
  EXPECT_EQ(UserDataMgr::shownStar(), 3);
  EXPECT_EQ(UserDataMgr::shownCupCnt(), 2);
  EXPECT_EQ(home->flights().FlightIndex, 3);  // stars 0, cups 1, tickets 2
  const auto& flags = *home->queueRun().enterFlags;
  EXPECT_FALSE(flags[0]);  // stars
  EXPECT_FALSE(flags[2]);  // cup race
  EXPECT_FALSE(flags[3]);  // season tickets
  EXPECT_TRUE(flags[6] && flags[7] && flags[8]);  // no race flights: done at once
  EXPECT_EQ(sounds[AudioNames::SOUND_GET_STAR], 1);  // the stars' flight starts now
  // Seven tokens laid out at once, and a "+n" label per flight of more than one.
  EXPECT_EQ(ActiveTokens(home).size(), 7u);
  std::vector<std::string> labels;
  for (UIMainShowEntryCollectCnt* l : ActiveLabels(home)) labels.push_back(l->cnt_tmpu()->text());
  std::sort(labels.begin(), labels.end());
  EXPECT_EQ(labels, (std::vector<std::string>{"+2", "+2", "+3"}));

  // The tickets' flight is the last: index 2 starts at 0.6 s, its second token lands at
  // 0.6 + 0.15 + 0.781 s and its label fades until 0.35 of that + 1 s; then the season bar fills
  // for max(0.5, the fill's change) s and the animation waits 500 ms before it gives input back.
  Step(1, kDt);
  EXPECT_TRUE(season.added.empty());
  const float ticketsEnd = std::max(0.6f + 0.15f + 0.781f, 0.35f * (0.6f + 0.15f + 0.781f) + 1.f);
  harness->StepUntil([&] { return !season.added.empty(); }, 400, kDt);
  EXPECT_NEAR(Now() - start, ticketsEnd, 2 * kDt + 0.001f);
  EXPECT_EQ(season.added, std::vector<int>{2});
  EXPECT_EQ(PDS::GetInt(K::SeasonCollectTmp), 0);
  EXPECT_EQ(Blocks(), 1);
  const float end = UntilUnblocked();
  EXPECT_NEAR(end - start, ticketsEnd + barTime + 0.5f, 3 * kDt + 0.001f);
  EXPECT_FLOAT_EQ(barGo->GetComponent<engine::UIImage>()->fillAmount(), UIMainHomePageWidget::GetSeasonFill(0.4f));
  EXPECT_TRUE(std::all_of(flags.begin(), flags.end(), [](bool b) { return b; }));
  EXPECT_GE(sounds[AudioNames::SOUND_ENTRY_COLLECT_SHOW], 1);
  EXPECT_GE(sounds[AudioNames::SOUND_ENTRY_COLLECT_ARRIVE], 1);
  // Every token and label went back to its pool.
  EXPECT_TRUE(ActiveTokens(home).empty());
  EXPECT_TRUE(ActiveLabels(home).empty());
  EXPECT_EQ(home->flights().tokens.size(), 7u);
  EXPECT_EQ(home->flights().labels.size(), 3u);
  Port<CupRaceMgrPort>::Install(nullptr);
  Port<SeasonPassMgrPort>::Install(nullptr);
}

TEST_F(EnterAnimTest, TenTokensFlyOneByOneElevenAsOneBundle) {
  UIMainHomePageWidget* home = OpenHome();
  UntilUnblocked();
  engine::RectTransform* target = Entry(home, std::string(H::kLeft) + "/star_chest_entry_pos_rect", {-200.f, 0.f});
  auto fly = [&](int count) {
    TokenFlight f;
    f.sprite = SpriteNames::UI_COMMON_STAR_SINGLE;
    f.count = count;
    f.target = engine::Ref<engine::RectTransform>(target);
    f.offset = {225.f, 0.f};
    home->flights().FlightIndex = 0;
    return FrameTask::Start(home->FlyTokens(f));
  };
  sounds.clear();
  FrameTaskRef ten = fly(10);
  ASSERT_EQ(ActiveTokens(home).size(), 10u);
  ASSERT_EQ(ActiveLabels(home).size(), 1u);
  EXPECT_EQ(ActiveLabels(home)[0]->cnt_tmpu()->text(), "+10");
  for (UIMainShowEntryCollectWidget* t : ActiveTokens(home)) EXPECT_EQ(t->count_tmpu()->text(), "");
  // The first token sits at the flight point plus the offset plus half a cell.
  const glm::vec2 p = home->ToFlightPoint(target);
  const auto tokens = ActiveTokens(home);
  const bool firstAtCell = std::any_of(tokens.begin(), tokens.end(), [&](UIMainShowEntryCollectWidget* t) {
    const glm::vec2 a = t->rect()->anchoredPosition();
    return std::abs(a.x - (p.x + 230.f)) < 0.01f && std::abs(a.y - (p.y + 5.f)) < 0.01f;
  });
  EXPECT_TRUE(firstAtCell);
  Step(30, kDt);  // 0.6 s: every token shown, the first ones hopping in
  EXPECT_TRUE(harness->CapturePng(ArtifactDir() + "/home_token_flight.png"));
  harness->StepUntil([&] { return !ten.IsRunning(); }, 200, kDt);
  EXPECT_GE(sounds[AudioNames::SOUND_ENTRY_COLLECT_SHOW], 1);
  EXPECT_TRUE(ActiveTokens(home).empty());

  sounds.clear();
  const int made = home->flights().tokensMade;
  FrameTaskRef eleven = fly(11);
  ASSERT_EQ(ActiveTokens(home).size(), 1u);
  EXPECT_TRUE(ActiveLabels(home).empty());
  EXPECT_EQ(ActiveTokens(home)[0]->count_tmpu()->text(), "+11");
  EXPECT_EQ(home->flights().tokensMade, made);  // taken from the pool
  harness->StepUntil([&] { return !eleven.IsRunning(); }, 200, kDt);
  EXPECT_EQ(sounds[AudioNames::SOUND_ENTRY_COLLECT_SHOW], 0);  // a bundle flies silently
  EXPECT_TRUE(ActiveTokens(home).empty());

  // Releasing a token twice puts it in the pool once.
  UIMainShowEntryCollectWidget* t = home->TakeToken();
  const size_t pooled = home->flights().tokens.size();
  home->ReleaseToken(t);
  home->ReleaseToken(t);
  EXPECT_EQ(home->flights().tokens.size(), pooled + 1);
}

TEST_F(EnterAnimTest, AFlightStoppedMidwayGivesItsTokensBack) {
  UIMainHomePageWidget* home = OpenHome();
  UntilUnblocked();
  engine::RectTransform* target = Entry(home, std::string(H::kLeft) + "/star_chest_entry_pos_rect");
  TokenFlight f;
  f.sprite = SpriteNames::UI_COMMON_STAR_SINGLE;
  f.count = 4;
  f.target = engine::Ref<engine::RectTransform>(target);
  FrameTaskRef task = FrameTask::Start(home->FlyTokens(f));
  Step(45, kDt);  // 0.9 s: the first token has landed, three are in the air
  const size_t inAir = ActiveTokens(home).size();
  EXPECT_GT(inAir, 0u);
  EXPECT_LT(inAir, 4u);
  task.Stop();
  Step(2);
  EXPECT_TRUE(ActiveTokens(home).empty());
  EXPECT_TRUE(ActiveLabels(home).empty());
  EXPECT_EQ(home->flights().tokens.size(), 4u);  // each once
}

}  // namespace
}  // namespace mainscreen
