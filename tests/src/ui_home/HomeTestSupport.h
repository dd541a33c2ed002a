/*
 * Puts scripted event managers behind the home page, so a test decides what the page reads. Each
 * nested port answers live from the one FakeSources object that owns it, so a changed field shows
 * at the next query without a new Install. HomeTest registers the strategy variables and installs
 * the ports before the test body opens the page, then takes the ports out before the base class
 * tears down. The helpers reach the page's objects by path through its binder.
 */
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
#include "src/core/ids/event/OnRefreshCup.h"
#include "src/core/ids/event/OnRefreshTeamBattle.h"
#include "src/core/ids/event/OnRefreshTeamTreasure.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/strategy/ParamRegistry.h"
#include "src/startup/Entry.h"
#include "src/ui/home/UIMainHomePageWidget.h"
#include "tests/src/ui_main/MainScreenTestSupport.h"

namespace mainscreen {

// The timed events a test runs.
enum class HomeTimedEvent { CupRace, SkyRace, SpaceMission, TeamBattle, TeamTreasure, WinStreak, Season, EndlessTreasure, Lava };

// The event managers' ports, every answer a field the test sets; End stops the event and sends its
// refresh event. Install puts every port in place.
struct FakeSources {
  using E = HomeTimedEvent;
  // Membership is the answer: an event missing from a set reads false. The joined set serves both
  // HasGroupId and HasEventId.
  std::set<E> running, expired, joined, results, rewards;
  // An event without an entry gets its port's default: rank 0, status 4 for the team battle,
  // status 3 for the team treasure.
  std::map<E, int> ranks, status;
  // One entry per End call, in call order, with repeats kept.
  std::vector<E> ended;
  int multiplier = 2;
  // The collect activity has its own two flags and does not look at the running set.
  bool collectEnabled = false, collectRunning = false, weekendGift = false, newbie = false, treasureChest = false;
  std::vector<CollectActivityTaskData> tasks;
  std::vector<int> collectEvents;

  bool Running(E e) const { return running.count(e) != 0; }
  // Expired counts only while the event runs, so a test must put the event in both sets. The
  // expired mark outlives Ended but reads false until the event runs again.
  bool Expired(E e) const { return Running(e) && expired.count(e) != 0; }
  void Show(E e, engine::RichText* label) const {
    // The text carries the enumerator's position, so SkyRace gives "left 1" and TeamBattle "left
    // 3"; reordering HomeTimedEvent changes these strings. A null label is skipped.
    if (label) label->SetText("left " + std::to_string(static_cast<int>(e)));
  }
  void Ended(E e, GameEventId refresh) {
    ended.push_back(e);
    // Erased before the dispatch, so a listener that asks IsRunning while handling the refresh
    // already gets false.
    running.erase(e);
    ZEventSystem::DispatchEvent(refresh);
  }

  struct Cup : CupRaceMgrPort {
    FakeSources* f = nullptr;
    bool IsRunning() const override { return f->Running(E::CupRace); }
    bool IsExpired() const override { return f->Expired(E::CupRace); }
    bool HasGroupId() const override { return f->joined.count(E::CupRace) != 0; }
    void ShowTimeLeft(engine::RichText* l) const override { f->Show(E::CupRace, l); }
    void End(int) override { f->Ended(E::CupRace, GameEventIds::OnRefreshCup); }
    int GetMultiplier(int) const override { return f->multiplier; }
  };
  struct Race : SkyRaceMgrPort {
    FakeSources* f = nullptr;
    // Selects which event this race answers for, letting Mission reuse the same logic under
    // another port type.
    E e = E::SkyRace;
    bool IsRunning() const override { return f->Running(e); }
    bool IsExpired() const override { return f->Expired(e); }
    bool HasGroupId() const override { return f->joined.count(e) != 0; }
    // Follows the running set alone: an event that has expired or is already joined still answers
    // true.
    bool CanJoin() const override { return IsRunning(); }
    bool HasResult() const override { return f->results.count(e) != 0; }
    bool HasReward() const override { return f->rewards.count(e) != 0; }
    // The lookup is const, so operator[] is not available and at() would throw for a missing key;
    // the count check comes first.
    int GetMyRank() const override { return f->ranks.count(e) ? f->ranks.at(e) : 0; }
    void ShowTimeLeft(engine::RichText* l) const override { f->Show(e, l); }
  };
  struct Mission : SpaceMissionMgrPort {
    // Holds a Race and forwards to it, because the two ports are separate interfaces. The owner
    // pointer and the event therefore sit in r, not here.
    Race r;
    bool IsRunning() const override { return r.IsRunning(); }
    bool IsExpired() const override { return r.IsExpired(); }
    bool HasGroupId() const override { return r.HasGroupId(); }
    bool CanJoin() const override { return r.CanJoin(); }
    bool HasResult() const override { return r.HasResult(); }
    bool HasReward() const override { return r.HasReward(); }
    int GetMyRank() const override { return r.GetMyRank(); }
    void ShowTimeLeft(engine::RichText* l) const override { r.ShowTimeLeft(l); }
  };
  struct Battle : TeamBattleManagerPort {
    FakeSources* f = nullptr;
    bool IsRunning() const override { return f->Running(E::TeamBattle); }
    bool IsExpired() const override { return f->Expired(E::TeamBattle); }
    bool HasEventId() const override { return f->joined.count(E::TeamBattle) != 0; }
    void ShowTimeLeft(engine::RichText* l) const override { f->Show(E::TeamBattle, l); }
    void End() override { f->Ended(E::TeamBattle, GameEventIds::OnRefreshTeamBattle); }
    int GetStatus() const override { return f->status.count(E::TeamBattle) ? f->status.at(E::TeamBattle) : 4; }
  };
  struct Treasure : TeamTreasureManagerPort {
    FakeSources* f = nullptr;
    bool IsRunning() const override { return f->Running(E::TeamTreasure); }
    bool IsExpired() const override { return f->Expired(E::TeamTreasure); }
    bool HasEventId() const override { return f->joined.count(E::TeamTreasure) != 0; }
    void ShowTimeLeft(engine::RichText* l) const override { f->Show(E::TeamTreasure, l); }
    void End() override { f->Ended(E::TeamTreasure, GameEventIds::OnRefreshTeamTreasure); }
    // The flag argument has no effect on the answer.
    int GetStatus(bool) const override { return f->status.count(E::TeamTreasure) ? f->status.at(E::TeamTreasure) : 3; }
    bool HasClaimableChest() const override { return f->treasureChest; }
  };
  struct Streak : WinStreakMgrPort {
    FakeSources* f = nullptr;
    bool IsRunning() const override { return f->Running(E::WinStreak); }
    bool IsExpired() const override { return f->Expired(E::WinStreak); }
    void ShowTimeLeft(engine::RichText* l) const override { f->Show(E::WinStreak, l); }
  };
  struct Pass : SeasonPassMgrPort {
    FakeSources* f = nullptr;
    bool IsRunning() const override { return f->Running(E::Season); }
    void ShowTimeLeft(engine::RichText* l) const override { f->Show(E::Season, l); }
  };
  struct Lava : LavaActivityMgrPort {
    FakeSources* f = nullptr;
    bool IsRunning() const override { return f->Running(E::Lava); }
    void ShowTimeLeft(engine::RichText* l) const override { f->Show(E::Lava, l); }
  };
  struct Collect : CollectActivityMgrPort {
    FakeSources* f = nullptr;
    bool IsEnabled() const override { return f->collectEnabled; }
    bool IsRunning() const override { return f->collectRunning; }
    std::vector<CollectActivityTaskData> GetTasks() const override { return f->tasks; }
    std::vector<CollectActivityTaskData> GetActivityTasks(int index) const override {
      // Only index 0 has tasks, the same list GetTasks returns; any other index gives an empty
      // list.
      return index == 0 ? f->tasks : std::vector<CollectActivityTaskData>{};
    }
    // Records the stage and changes nothing else, so the tasks stay as the test set them.
    void SendCollectEvent(int stage) override { f->collectEvents.push_back(stage); }
  };
  struct Offers : HomeOffersPort {
    FakeSources* f = nullptr;
    bool HasWeekendGift() const override { return f->weekendGift; }
    bool IsNewbieGiftAvailable() const override { return f->newbie; }
  };

  Cup cup;
  Race sky;
  Mission space;
  Battle battle;
  Treasure treasure;
  Streak streak;
  Pass pass;
  Lava lava;
  Collect collect;
  Offers offers;

  FakeSources() {
    // The ports use f without a null check, so a port added to this struct must join this chain as
    // well as Install.
    cup.f = sky.f = space.r.f = battle.f = treasure.f = streak.f = pass.f = lava.f = collect.f = offers.f = this;
    // Without this the space mission would answer with the sky race's state, since Race defaults
    // to SkyRace.
    space.r.e = E::SpaceMission;
  }
  // A copy's ports would still point at the original's fields, so copying is ruled out.
  FakeSources(const FakeSources&) = delete;
  FakeSources& operator=(const FakeSources&) = delete;

  // Registers the addresses of members, so Install(false) has to run before this object is
  // destroyed.
  void Install(bool on) {
    Port<CupRaceMgrPort>::Install(on ? &cup : nullptr);
    Port<SkyRaceMgrPort>::Install(on ? &sky : nullptr);
    Port<SpaceMissionMgrPort>::Install(on ? &space : nullptr);
    Port<TeamBattleManagerPort>::Install(on ? &battle : nullptr);
    Port<TeamTreasureManagerPort>::Install(on ? &treasure : nullptr);
    Port<WinStreakMgrPort>::Install(on ? &streak : nullptr);
    Port<SeasonPassMgrPort>::Install(on ? &pass : nullptr);
    Port<LavaActivityMgrPort>::Install(on ? &lava : nullptr);
    Port<CollectActivityMgrPort>::Install(on ? &collect : nullptr);
    Port<HomeOffersPort>::Install(on ? &offers : nullptr);
  }
};

class HomeTest : public MainScreenTest {
 protected:
  explicit HomeTest(engine::testing::HarnessOptions options = {.graphics = true, .width = 540, .height = 960})
      : MainScreenTest(options) {}
  void SetUp() override {
    MainScreenTest::SetUp();
    PDS::SetInt(K::HasInit, 1);
    PDS::SetInt(K::Life, 5);
    // The packaged strategy rows read the player's counters, as the boot registers them.
    Entry::RegisterStrategyVariables();
    // Done before the test body runs, so the page finds the ports from its first query on. Fields
    // can still be set afterwards.
    sources.Install(true);
  }
  void TearDown() override {
    // Comes before the base teardown, so nothing that runs there can reach these ports.
    sources.Install(false);
    // Resets the mode so that a test which turned it on does not affect the next one.
    DeveloperMode::Set(false);
    MainScreenTest::TearDown();
  }
  // The home page with its popup queue stopped (these tests drive the page's parts themselves).
  UIMainHomePageWidget* OpenHome() {
    UIMainView* main = OpenMain();
    // Null when the main screen did not open or page 2 is not the home widget; callers should
    // check before using the helpers.
    auto* home = main ? dynamic_cast<UIMainHomePageWidget*>(main->GetPage(2)) : nullptr;
    if (home) home->StopPopupQueue();
    return home;
  }
  // A player at `level` with the shown progress taken from the store.
  void PlayerAt(int level) {
    // Stored before the capture, otherwise the shown progress would keep the previous level. Shown
    // values that trail the store are what the enter animation plays as gains.
    PDS::SetInt(K::CurLevel, level);
    UserDataMgr::CaptureShownProgress();
  }
  // False as soon as a parent is inactive, whereas Active reads only the object's own flag: an
  // enabled child of a hidden panel is Active but not Shown.
  bool Shown(UIMainHomePageWidget* h, const char* path) { return h->binder().Object(path)->activeInHierarchy(); }
  bool Active(UIMainHomePageWidget* h, const char* path) { return h->binder().Object(path)->activeSelf(); }
  std::string Text(UIMainHomePageWidget* h, const char* path) { return h->binder().Get<engine::RichText>(path)->text(); }
  // A player's tap on the centre of the object: through the input path, one frame down, one up.
  bool TapOn(UIMainHomePageWidget* h, const char* path) {
    auto centre = engine::uitest::CenterOf(h->binder().Object(path));
    // False means no input was sent and no frame was stepped.
    if (!centre) return false;
    // Moves the pointer to the spot before pressing; the callback lets the input helpers advance
    // the frames they need.
    engine::uitest::MoveTo(*centre, [this] { Step(); });
    engine::uitest::Tap(*centre, [this] { Step(); });
    return true;
  }

  // A member of the fixture, which GoogleTest builds anew for each test, so the fields start from
  // their defaults every time.
  FakeSources sources;
};

}  // namespace mainscreen
