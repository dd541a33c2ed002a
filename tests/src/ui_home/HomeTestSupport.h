#pragma once
// The home page's tests: the main screen opened on the home page for a player of the packaged
// strategy, and a scripted stand-in for the event managers the entries read.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "engine/ui/UITesting.h"
#include "src/core/config/DeveloperMode.h"
#include "src/player/HomeEntrySources.h"
#include "src/player/strategy/ParamRegistry.h"
#include "src/startup/Entry.h"
#include "src/ui/home/UIMainHomePageWidget.h"
#include "tests/src/ui_main/MainScreenTestSupport.h"

namespace mainscreen {

// Every answer is a field the test sets; End stops the event and sends its refresh event.
struct FakeSources : HomeEntrySources {
  std::set<HomeTimedEvent> running, expired, joined, results, rewards;
  std::map<HomeTimedEvent, int> ranks, status;
  std::vector<HomeTimedEvent> ended;
  int multiplier = 2;
  bool collectEnabled = false, collectRunning = false, weekendGift = false, newbie = false, treasureChest = false;
  std::vector<CollectActivityTaskData> tasks;
  std::vector<int> collectEvents;

  bool IsRunning(HomeTimedEvent e) const override { return running.count(e) != 0; }
  bool IsExpired(HomeTimedEvent e) const override { return IsRunning(e) && expired.count(e) != 0; }
  bool IsJoined(HomeTimedEvent e) const override { return joined.count(e) != 0; }
  void ShowTimeLeft(HomeTimedEvent e, engine::RichText* label) override {
    if (label) label->SetText("left " + std::to_string(static_cast<int>(e)));
  }
  void End(HomeTimedEvent e) override {
    ended.push_back(e);
    running.erase(e);
    if (e == HomeTimedEvent::CupRace) ZEventSystem::DispatchEvent(GameEventId::OnRefreshCup);
    if (e == HomeTimedEvent::TeamBattle) ZEventSystem::DispatchEvent(GameEventId::OnRefreshTeamBattle);
    if (e == HomeTimedEvent::TeamTreasure) ZEventSystem::DispatchEvent(GameEventId::OnRefreshTeamTreasure);
  }
  int GetMyRank(HomeTimedEvent e) const override { return ranks.count(e) ? ranks.at(e) : 0; }
  bool HasResult(HomeTimedEvent e) const override { return results.count(e) != 0; }
  bool HasReward(HomeTimedEvent e) const override { return rewards.count(e) != 0; }
  int GetTeamStatus(HomeTimedEvent e, bool flag) const override {
    return status.count(e) ? status.at(e) : HomeEntrySources::GetTeamStatus(e, flag);
  }
  int GetCupMultiplier(int) const override { return multiplier; }
  bool TeamTreasureHasClaimableChest() const override { return treasureChest; }
  bool IsCollectEnabled() const override { return collectEnabled; }
  bool IsCollectRunning() const override { return collectRunning; }
  std::vector<CollectActivityTaskData> GetCollectTasks() const override { return tasks; }
  std::vector<CollectActivityTaskData> GetCollectActivityTasks(int index) const override {
    return index == 0 ? tasks : std::vector<CollectActivityTaskData>{};
  }
  void SendCollectEvent(int stage) override { collectEvents.push_back(stage); }
  bool HasWeekendGift() const override { return weekendGift; }
  bool IsNewbieGiftAvailable() const override { return newbie; }
};

class HomeTest : public MainScreenTest {
 protected:
  void SetUp() override {
    MainScreenTest::SetUp();
    PDS::SetInt(K::HasInit, 1);
    PDS::SetInt(K::Life, 5);
    // The packaged strategy rows read the player's counters, as the boot registers them.
    ParamRegistry::ClearForTests();
    Entry::RegisterStrategyVariables();
    Port<HomeEntrySources>::Install(&sources);
  }
  void TearDown() override {
    Port<HomeEntrySources>::Install(nullptr);
    DeveloperMode::Set(false);
    ParamRegistry::ClearForTests();
    MainScreenTest::TearDown();
  }
  // The home page with its popup queue stopped (these tests drive the page's parts themselves).
  UIMainHomePageWidget* OpenHome() {
    UIMainView* main = OpenMain();
    auto* home = main ? dynamic_cast<UIMainHomePageWidget*>(main->GetPage(2)) : nullptr;
    if (home) home->StopPopupQueue();
    return home;
  }
  // A player at `level` with the shown progress taken from the store.
  void PlayerAt(int level) {
    PDS::SetInt(K::CurLevel, level);
    UserDataMgr::CaptureShownProgress();
  }
  bool Shown(UIMainHomePageWidget* h, const char* path) { return h->binder().Object(path)->activeInHierarchy(); }
  bool Active(UIMainHomePageWidget* h, const char* path) { return h->binder().Object(path)->activeSelf(); }
  std::string Text(UIMainHomePageWidget* h, const char* path) { return h->binder().Get<engine::RichText>(path)->text(); }
  // A player's tap on the centre of the object: through the input path, one frame down, one up.
  bool TapOn(UIMainHomePageWidget* h, const char* path) {
    auto centre = engine::uitest::CenterOf(h->binder().Object(path));
    if (!centre) return false;
    engine::uitest::MoveTo(*centre, [this] { Step(); });
    engine::uitest::Tap(*centre, [this] { Step(); });
    return true;
  }

  FakeSources sources;
};

}  // namespace mainscreen
