// The home page's entries: each refresher reads the event managers (through their ports),
// the player data and the shown-progress snapshot and sets its entry; the columns are fitted to
// the entry area after every change of visibility; the timers run once a second from the tick.
#include <algorithm>
#include <cmath>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Time.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenTargets.h"
#include "engine/tween/UITweenTargets.h"
#include "engine/ui/Canvas.h"
#include "platform/SDKInterface.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/ids/view/ChristmasGift.h"
#include "src/core/ids/view/CollectActivity.h"
#include "src/core/ids/view/CupFinish.h"
#include "src/core/ids/view/CupRace.h"
#include "src/core/ids/view/CupRank.h"
#include "src/core/ids/view/EndlessTreasure.h"
#include "src/core/ids/view/EndlessTreasure2.h"
#include "src/core/ids/view/FestvalGift.h"
#include "src/core/ids/view/Lava.h"
#include "src/core/ids/view/LavaActivity.h"
#include "src/core/ids/view/LevelGift.h"
#include "src/core/ids/view/NewbieGift.h"
#include "src/core/ids/view/RemoveAds.h"
#include "src/core/ids/view/Season.h"
#include "src/core/ids/view/Sign.h"
#include "src/core/ids/view/SkyRace.h"
#include "src/core/ids/view/SkyRaceRank.h"
#include "src/core/ids/view/SpaceMission.h"
#include "src/core/ids/view/SpaceMissionRank.h"
#include "src/core/ids/view/TeamBattle.h"
#include "src/core/ids/view/TeamBattleFinish.h"
#include "src/core/ids/view/TeamBattleRank.h"
#include "src/core/ids/view/TeamTreasure.h"
#include "src/core/ids/view/TeamTreasureRank.h"
#include "src/core/ids/view/VideoCoin.h"
#include "src/core/ids/view/WeekendGift.h"
#include "src/core/ids/view/Wheel.h"
#include "src/core/ids/view/WinStreak.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/view/CommonPop.h"
#include "src/core/view/UIMgr.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/strategy/StrategyTables.h"
#include "src/ui/home/FestivalActivity.h"
#include "src/ui/home/HomeEntryPaths.h"
#include "src/ui/home/UIMainHomePageWidget.h"

using K = PlayerDataKey;
using PDS = PlayerDataStore;
namespace P = HomePaths;

namespace {

// The timed events the entries show.
enum class E { CupRace, SkyRace, SpaceMission, TeamBattle, TeamTreasure, WinStreak, Season, EndlessTreasure, Lava };

// The managers' ports behind the one question shape the entries ask (running, expired, joined,
// time left, end, rank, result); an event without such a question answers no.
struct Events {
  // The port is looked up again at each question, so this struct keeps no pointer that could go
  // stale between two refreshes.
  static CupRaceMgrPort& Cup() { return Port<CupRaceMgrPort>::Get(); }
  static TeamBattleManagerPort& Battle() { return Port<TeamBattleManagerPort>::Get(); }
  static TeamTreasureManagerPort& Treasure() { return Port<TeamTreasureManagerPort>::Get(); }
  static SeasonPassMgrPort& Season() { return Port<SeasonPassMgrPort>::Get(); }
  static HomeOffersPort& Offers() { return Port<HomeOffersPort>::Get(); }
  // Null means that the event is not a rank race. The questions below use this as their test, so a
  // new race has to be added here before CanJoin, GetMyRank, HasResult or HasReward can answer for
  // it.
  static GroupRaceMgrPort* Race(E e) {
    if (e == E::SkyRace) return &Port<SkyRaceMgrPort>::Get();
    if (e == E::SpaceMission) return &Port<SpaceMissionMgrPort>::Get();
    return nullptr;
  }
  // The same scheme for the two team events: null for any other event, which lets the callers try
  // Race first and Team second.
  static TeamEventMgrPort* Team(E e) {
    if (e == E::TeamBattle) return &Battle();
    if (e == E::TeamTreasure) return &Treasure();
    return nullptr;
  }
  // Gives the port as the common timed interface, for the time-left label. The dereferences of
  // Race and Team hold because their cases are exactly the events for which those helpers return a
  // port.
  static const TimedEventPort& Timed(E e) {
    switch (e) {
      case E::CupRace: return Cup();
      case E::SkyRace:
      case E::SpaceMission: return *Race(e);
      case E::TeamBattle:
      case E::TeamTreasure: return *Team(e);
      case E::WinStreak: return Port<WinStreakMgrPort>::Get();
      case E::Season: return Season();
      case E::EndlessTreasure: return Port<EndlessTreasureMgrPort>::Get();
      case E::Lava: return Port<LavaActivityMgrPort>::Get();
    }
    // Reached only by a value outside the enum, which a cast from int could produce; the function
    // has to return some reference.
    return Cup();
  }
  // Five events have a port of their own and are named in the switch. The two races and two team
  // events fall to the default, where the first helper that returns a port answers.
  bool IsRunning(E e) const {
    switch (e) {
      case E::CupRace: return Cup().IsRunning();
      case E::WinStreak: return Port<WinStreakMgrPort>::Get().IsRunning();
      case E::Season: return Season().IsRunning();
      case E::EndlessTreasure: return Port<EndlessTreasureMgrPort>::Get().IsRunning();
      case E::Lava: return Port<LavaActivityMgrPort>::Get().IsRunning();
      default:
        if (GroupRaceMgrPort* r = Race(e)) return r->IsRunning();
        if (TeamEventMgrPort* t = Team(e)) return t->IsRunning();
        return false;
    }
  }
  // Season, endless treasure and lava have no expiry question here and read as not expired, so for
  // them IsRunning is the one test that ends a display.
  bool IsExpired(E e) const {
    if (e == E::CupRace) return Cup().IsExpired();
    if (e == E::WinStreak) return Port<WinStreakMgrPort>::Get().IsExpired();
    if (GroupRaceMgrPort* r = Race(e)) return r->IsExpired();
    if (TeamEventMgrPort* t = Team(e)) return t->IsExpired();
    return false;
  }
  // The player takes part: a group id (races), a battle id, a treasure id.
  bool IsJoined(E e) const {
    // Win streak, season, endless treasure and lava have no joining and read as not joined. A
    // caller that treats "expired and not joined" as a reason to end the event must not be used
    // for them.
    if (e == E::CupRace) return Cup().HasGroupId();
    if (GroupRaceMgrPort* r = Race(e)) return r->HasGroupId();
    if (TeamEventMgrPort* t = Team(e)) return t->HasEventId();
    return false;
  }
  // Rank races have their own joining question. For the other events it comes down to whether the
  // event is running.
  bool CanJoin(E e) const { return Race(e) ? Race(e)->CanJoin() : IsRunning(e); }
  void ShowTimeLeft(E e, engine::RichText* label) const { Timed(e).ShowTimeLeft(label); }
  // Ends a cup race or a team event. For the remaining events this does nothing, so a caller
  // cannot rely on it to stop a sky race, for example.
  void End(E e) const {
    if (e == E::CupRace) Cup().End(-1);
    else if (TeamEventMgrPort* t = Team(e)) t->End();
  }
  // Zero stands for "no rank", both for events without ranks and as the value the rank refreshers
  // hide their label on.
  int GetMyRank(E e) const { return Race(e) ? Race(e)->GetMyRank() : 0; }
  bool HasResult(E e) const { return Race(e) && Race(e)->HasResult(); }
  bool HasReward(E e) const { return Race(e) && Race(e)->HasReward(); }
  // Anything but the team battle is answered by the team treasure, so pass one of these two
  // events. The flag reaches the treasure port alone; the battle's status ignores it.
  int GetTeamStatus(E e, bool flag) const { return e == E::TeamBattle ? Battle().GetStatus() : Treasure().GetStatus(flag); }
  int GetCupMultiplier(int index) const { return Cup().GetMultiplier(index); }
  bool TeamTreasureHasClaimableChest() const { return Treasure().HasClaimableChest(); }
  int SeasonUnclaimedAwardCount() const { return Season().GetUnclaimedAwardCount(); }
  int SeasonPendingBankCount() const { return Season().GetPendingBankCount(); }
  float SeasonStageProgress() const { return Season().GetStageProgress(); }
  int EndlessTreasureOfferCount() const { return Port<EndlessTreasureMgrPort>::Get().GetOfferCount(); }
  bool IsCollectEnabled() const { return Port<CollectActivityMgrPort>::Get().IsEnabled(); }
  bool IsCollectRunning() const { return Port<CollectActivityMgrPort>::Get().IsRunning(); }
  std::vector<CollectActivityTaskData> GetCollectTasks() const { return Port<CollectActivityMgrPort>::Get().GetTasks(); }
  bool HasWeekendGift() const { return Offers().HasWeekendGift(); }
  void ShowWeekendGiftTimeLeft(engine::RichText* label) const { Offers().ShowWeekendGiftTimeLeft(label); }
  int WeekendGiftDiscount(bool paid) const { return Offers().WeekendGiftDiscount(paid); }
  bool IsNewbieGiftAvailable() const { return Offers().IsNewbieGiftAvailable(); }
  std::string NewbieGiftNameKey() const { return Offers().NewbieGiftNameKey(); }
};

// The questions hold no state: a temporary serves.
Events Src() { return {}; }

// Tells whether the strategy table has a row of this name. A lookup that throws is logged and
// counts as "no row", so one unreadable row hides its own entry and does not break off the rest of
// RefreshEntries.
bool HasActivityRow(std::string_view name) {
  try {
    return ActivityStrategy::Instance().GetNode(name) != nullptr;
  } catch (const std::exception& e) {
    Log::ErrorFormat("UIMainHomePageWidget: strategy row {0} not read: {1}", {std::string(name), std::string(e.what())});
    return false;
  }
}

// Plays the click sound and opens the view. The click methods that choose a view play the sound
// themselves and call UIMgr directly, since going through here would play it twice.
void Open(ViewId id) {
  GameUtil::PlayButtonClick();
  UIMgr::Instance().OpenView(id, {});
}

// The no-network message instead of a view that needs the backend.
bool NetworkOrMessage() {
  // With a network this returns true and shows nothing. Without one it sends the popup event and
  // returns false, and the caller then simply stops. The text is a language key, which is why
  // isKey is set.
  if (GameUtil::IsNetworkReachable()) return true;
  PopParam pop;
  pop.text = "NoInternetPop";
  pop.isKey = true;
  GameEvents::Send(GameEvents::OnMainPop{pop});
  return false;
}

}  // namespace

// ---- binding ----

void HomeEntriesPart::BindEntries() {
  // The plane's rest position has to be read before PlaySkyRaceIdle first moves the plane. That
  // animation starts from planeRest_ and bobs around it, so a value read in mid-flight would shift
  // the whole bob.
  if (engine::RectTransform* plane = page_.binder_.Rect(P::kSkyRacePlane)) planeRest_ = plane->anchoredPosition();
  // Collects a column's children and its layout group. The list is cleared first, so a second
  // binding does not list entries twice, and a missing column leaves it empty. Children that are
  // not RectTransforms are skipped.
  auto column = [this](const char* path, EntryColumn& list, engine::Ref<engine::VerticalLayoutGroup>& group) {
    list.clear();
    engine::RectTransform* rt = page_.binder_.Rect(path);
    if (!rt) return;
    if (auto* g = rt->gameObject()->GetComponent<engine::VerticalLayoutGroup>()) group = g;
    for (engine::Transform* child : rt->children())
      if (auto* c = dynamic_cast<engine::RectTransform*>(child)) list.push_back(engine::Ref<engine::RectTransform>(c));
  };
  column(page_.kLeft, leftColumn_, leftGroup_);
  column(page_.kRight, rightColumn_, rightGroup_);
  // The left column's spacing serves as the unscaled spacing of both columns. It must be read
  // before the first fit, because ScaleEntryColumn overwrites the group's spacing with a scaled
  // value.
  if (engine::VerticalLayoutGroup* g = leftGroup_.GetAlive()) baseSpacing_ = g->spacing;

  // The handlers hold a Ref to the page, not a bare pointer, and ask GetAlive at the moment of the
  // click. A click that arrives after the page is gone does nothing.
  engine::Ref<UIMainHomePageWidget> self(&page_);
  auto chest = [self](void (HomeChestsPart::*fn)()) {
    return [self, fn] {
      if (auto* p = self.GetAlive()) (p->chests().*fn)();
    };
  };
  // Wraps a method of this part as a click action. The part is reached through the page at click
  // time, so no pointer to this part is kept in the listener.
  auto own = [self](void (HomeEntriesPart::*fn)()) {
    return [self, fn] {
      if (auto* p = self.GetAlive()) (p->entries().*fn)();
    };
  };
  auto open = [](ViewId id) { return [id] { Open(id); }; };
  struct Click {
    const char* path;
    std::function<void()> action;
  };
  const std::string bg = "/bg";
  const Click clicks[] = {
      {P::kStarChestEntry, chest(&HomeChestsPart::OnStarChestClick)},
      {P::kStarChestClaim, chest(&HomeChestsPart::OnStarChestClick)},
      {P::kSign, open(ViewIds::Sign)},
      {P::kCupRace, own(&HomeEntriesPart::OnCupRaceClick)},
      {P::kSkyRace, own(&HomeEntriesPart::OnSkyRaceClick)},
      {P::kSkyRaceClaim, own(&HomeEntriesPart::OnSkyRaceClick)},
      {P::kSpaceMission, own(&HomeEntriesPart::OnSpaceMissionClick)},
      {P::kSpaceMissionClaim, own(&HomeEntriesPart::OnSpaceMissionClick)},
      {P::kTeamBattle, own(&HomeEntriesPart::OnTeamBattleClick)},
      {P::kTeamTreasure, own(&HomeEntriesPart::OnTeamTreasureClick)},
      {P::kVideoCoin, open(ViewIds::VideoCoin)},
      {P::kWinStreak, open(ViewIds::WinStreak)},
      {P::kWheel, open(ViewIds::Wheel)},
      {P::kLava, [] { Open(LavaRunning() ? ViewIds::LavaActivity : ViewIds::Lava); }},
      {P::kLevelChest, chest(&HomeChestsPart::OnLevelChestClick)},
      {P::kLevelChestClaim, chest(&HomeChestsPart::OnLevelChestClick)},
      {P::kSeason, open(ViewIds::Season)},
      {P::kNoAds, open(ViewIds::RemoveAds)},
      {P::kEndlessTreasure,
       [] { Open(PDS::GetInt(K::EndlessTreasureType) == 0 ? ViewIds::EndlessTreasure2 : ViewIds::EndlessTreasure); }},
      {P::kLevelGift, open(ViewIds::LevelGift)},
      {P::kWeekendGift, open(ViewIds::WeekendGift)},
      {P::kFestivalGift,
       [] {
         // The tile's visibility is set by RefreshFestivalGiftEntry and not by the second tick, so
         // the tile can still be on screen when the time has run out. A tap then does nothing, not
         // even the click sound, because Open is not reached.
         const FestivalActivity& f = FestivalActivity::Instance();
         if (f.IsOpen() && f.GetTimeLeft().count() > 0) Open(ViewIds::FestvalGift);
       }},
      {P::kChristmasGift, open(ViewIds::ChristmasGift)},
      {P::kNewbieGift, open(ViewIds::NewbieGift)},
      {P::kCollectRun, [] { UIMgr::Instance().OpenView<UIViews::CollectActivity>(); }},
  };
  for (const Click& c : clicks) {
    // An entry answers on its "bg" (the tile); buttons on themselves.
    std::string path = c.path;
    // An entry is recognised by its path: it ends in "_rect" and has no "/bg/" in it. So
    // "a/x_rect" becomes "a/x_rect/bg", while "a/x_rect/bg/claim" keeps its path and listens on
    // itself. The collect banner is excepted by name. Renaming a node can therefore move its click
    // target.
    const bool isEntry = path.size() > 5 && path.compare(path.size() - 5, 5, "_rect") == 0 && path.find("/bg/") == std::string::npos &&
                         path != P::kCollectRun;
    if (isEntry) path += bg;
    // An object without a listener is passed over and the remaining clicks are still bound.
    // OnClick is assigned, not added to, so binding again replaces the earlier action.
    if (ZEventListener* l = page_.Listener(page_.binder_.Object(path))) l->OnClick = c.action;
  }
}

void HomeEntriesPart::LocalizeEntries() {
  LanguageMgr& lang = LanguageMgr::Instance();
  struct Key {
    const char* path;
    const char* key;
  };
  // Labels whose text is a fixed key with no numbers in it. Texts that carry numbers are composed
  // separately below, in LocalizeOffers or in the refreshers.
  for (const Key& k : {Key{P::kSignDescText, "SignEntry"}, Key{P::kNoAdsText, "RemoveAdsEntry"},
                       Key{P::kStarChestClaimText, "ChestOpenDesc"}, Key{P::kLevelChestClaimText, "ChestOpenDesc"},
                       Key{P::kSignClaimText, "ChestClaimBtn"}, Key{P::kVideoCoinText, "VideoCoinEntry"},
                       Key{P::kWheelText, "WheelTittle"}, Key{P::kLevelGiftText, "LevelGiftTittle"}, Key{P::kLavaName, "LavaTittle"},
                       Key{P::kSkyRaceClaimText, "OPEN"}, Key{P::kSpaceMissionClaimText, "OPEN"}})
    lang.SetText(page_.Label(k.path), k.key);
  // The level stays 0 when the row or its parameter is missing. std::stoi throws for text that
  // does not start with a number or does not fit an int, and the catch brings that to 0 as well.
  int unlock = 0;
  try {
    if (auto row = ActivityStrategy::Instance().GetNode("pre_task_cycle_gold_collection"))
      if (auto v = row->GetParam("u_lv_max")) unlock = std::stoi(*v);
  } catch (const std::exception&) {
    unlock = 0;  // a missing or unreadable level reads 0
  }
  lang.SetFormattedText(page_.Label(P::kCollectLockHint), "CollectActivityLockHint", 0, {unlock});
}

void HomeEntriesPart::LocalizeOffers() {
  LanguageMgr& lang = LanguageMgr::Instance();
  // The discount of the level gift is the fixed 60, so the label reads "60%" with the translated
  // word on the next line. It is set as raw text because the translation has already been looked
  // up.
  lang.SetRawText(page_.Label(P::kLevelGiftOffText), engine::FormatComposite("{0}%\n{1}", {60, lang.GetText("ProductDiscountOffDesc")}));
  // Without a name key the label keeps the text it has.
  const std::string newbie = Src().NewbieGiftNameKey();
  if (!newbie.empty()) lang.SetRawText(page_.Label(P::kNewbieGiftText), lang.GetText(newbie));
  RefreshWeekendGiftDiscount();
}

// ---- the refresh of every entry ----

void HomeEntriesPart::RefreshEntries() {
  // Sets visibility, texts, bars and hints once for the entries. The collect banner, the graduate
  // timer and the two gift countdowns for festival and Christmas are not part of it; those come
  // from RefreshCollectActivity and RefreshEntryTimers. FitEntryColumns is not called here either,
  // so it has to follow when visibility has changed.
  RefreshStarChest();
  RefreshLevelChest();
  RefreshRemoveAdsEntry();
  RefreshVideoCoinEntry();
  RefreshEndlessTreasureEntry();
  RefreshCupRaceEntry();
  RefreshCupRaceMultiplierVisibility();
  RefreshCupRaceMultiplierText();
  RefreshWinStreakEntry();
  RefreshWinStreakStage();
  RefreshEndlessTreasureTimer();
  RefreshCupRaceTimer();
  RefreshCupRaceHint();
  RefreshWinStreakTimer();
  RefreshTeamBattleEntry();
  RefreshTeamBattleTimer();
  RefreshTeamBattleHint();
  RefreshTeamTreasureEntry();
  RefreshTeamTreasureTimer();
  RefreshTeamTreasureHint();
  RefreshSkyRaceEntry();
  RefreshSkyRaceRank();
  RefreshSkyRaceTimer();
  RefreshSkyRaceHint();
  RefreshSpaceMissionEntry();
  RefreshSpaceMissionTimer();
  RefreshSpaceMissionRank();
  RefreshSpaceMissionHint();
  RefreshWheelEntry();
  RefreshLevelGiftEntry();
  RefreshSeasonEntry();
  RefreshWeekendGiftEntry();
  RefreshWeekendGiftTimer();
  RefreshLavaEntry();
  RefreshFestivalGiftEntry();
  RefreshChristmasGiftEntry();
  RefreshFestivalDecorations();
  RefreshSignEntry();
  RefreshNewbieGiftEntry();
}

// The work of the one-second tick. Apart from the countdowns it repeats the hints of the cup race
// and the team events, since these switch on when the event expires, and the wheel, whose waiting
// time can run out at any second.
void HomeEntriesPart::RefreshEntryTimers() {
  RefreshCollectActivityTimer();
  RefreshEndlessTreasureTimer();
  RefreshCupRaceTimer();
  RefreshCupRaceHint();
  RefreshWinStreakTimer();
  RefreshTeamBattleTimer();
  RefreshTeamBattleHint();
  RefreshTeamTreasureTimer();
  RefreshTeamTreasureHint();
  RefreshSeasonTimer();
  RefreshGraduateTimer();
  RefreshSkyRaceTimer();
  RefreshSpaceMissionTimer();
  RefreshWheelEntry();
  RefreshWeekendGiftTimer();
  RefreshLavaTimer();
  RefreshFestivalGiftTimer();
  RefreshChristmasGiftTimer();
}

// ---- collect-activity banner ----

void HomeEntriesPart::RefreshCollectActivity() {
  const Events s = Src();
  const bool enabled = s.IsCollectEnabled(), running = s.IsCollectRunning();
  page_.Show(P::kCollectRun, running);
  page_.Show(P::kCollectLock, !running);
  // The backdrop is missing in one case: the activity is enabled but not running yet. Running, or
  // not enabled at all, both show it.
  const bool backdrop = !(enabled && !running);
  page_.Show(page_.kCollectBg, backdrop);
  if (engine::RectTransform* entry = page_.binder_.Rect(page_.kEntry)) {
    // The entry area sits 120 units lower while the backdrop is shown. Both values are literals
    // written unchanged, so the exact comparison is enough to notice that nothing moved, and the
    // area is resized only after a real move.
    const float y = backdrop ? -225.f : -105.f;
    if (entry->anchoredPosition().y != y) {
      entry->SetAnchoredPosition({entry->anchoredPosition().x, y});
      page_.SizeEntryArea();
    }
  }
  if (!running) return;
  // The stage is an index into the task list and the progress counts towards that task's need.
  const int stage = PDS::GetInt(K::CollectStage), progress = PDS::GetInt(K::CollectPro);
  // The banner's count is reset before the stage is checked, so it is cleared even when no task
  // follows.
  if (CollectActivityItem* item = page_.collectProgress().CollectBannerItem()) item->SetCount(0);
  const std::vector<CollectActivityTaskData> tasks = s.GetCollectTasks();
  // With 5 tasks the valid stages are 0 to 4. At stage 5, with every task done, or with an empty
  // task list, the method stops here and the bar, text and award keep what they showed.
  if (stage < 0 || stage >= static_cast<int>(tasks.size())) return;
  const CollectActivityTaskData& task = tasks[stage];
  // A task without a need (a bad table) shows as full rather than dividing by zero.
  const float fill = task.need > 0 ? static_cast<float>(progress) / static_cast<float>(task.need) : 1.f;
  // The bar is clamped but the text is not: a progress of 12 with a need of 10 gives a full bar
  // and "12/10".
  if (auto* bar = page_.binder_.Get<engine::UIImage>(P::kCollectPro)) bar->SetFillAmount(std::clamp(fill, 0.f, 1.f));
  LanguageMgr::Instance().SetRawText(page_.Label(P::kCollectProText), engine::FormatComposite("{0}/{1}", {progress, task.need}));
  if (UICollectActivityAward* award = page_.collectProgress().CollectAward()) award->SetAward(task.reward);
}

void HomeEntriesPart::RefreshCollectActivityTimer() {
  if (!Src().IsCollectRunning()) return;
  // In floating seconds: an end time never stored reads as the earliest time, which integer
  // arithmetic could not subtract from now.
  using Seconds = std::chrono::duration<double>;
  // Subtract first, narrow to float afterwards. Near 1.7 billion seconds a float moves in steps of
  // 128, so a countdown built from two floats would jump by minutes; the small difference fits
  // well.
  const double left = Seconds(PDS::GetDateTime(K::CollectEndTime).time_since_epoch()).count() -
                      Seconds(engine::Time::Now().time_since_epoch()).count();
  GameUtil::SetCountdownText(page_.Label(P::kCollectTimeText), static_cast<float>(left));
}

void HomeEntriesPart::OnActivityCollectShowAward(bool shown) {
  if (UICollectActivityAward* award = page_.collectProgress().CollectAward()) award->gameObject()->SetActive(shown);
}

// ---- chests ----

void HomeEntriesPart::SetStarChestEntryVisible(bool shown) {
  // The two objects are not alternatives: the second one is hidden whether the entry is shown or
  // not.
  page_.Show(P::kStarChestEntry, shown);
  page_.Show(page_.kStarChestGo, false);
}

// The filled share of the star chest, from the shown star count. With 5 stars of 20 it is 0.25,
// with 25 of 20 it is held at 1. A target of 0 reads as full, in step with the stars >= target
// test in RefreshStarChest.
float HomeEntriesPart::GetStarChestProgress() const {
  const int target = UserDataMgr::GetStarBoxTarget();
  return target > 0 ? std::clamp(static_cast<float>(UserDataMgr::shownStar()) / static_cast<float>(target), 0.f, 1.f) : 1.f;
}

// The counterpart for the level chest. Both numbers start at 0, and a need of 0 counts as full
// here just as done >= needed does in RefreshLevelChest, so bar and claim button agree.
float HomeEntriesPart::GetLevelChestProgress() const {
  int done = 0, needed = 0;
  UserDataMgr::GetLevelChestProgress(done, needed);
  return needed > 0 ? std::clamp(static_cast<float>(done) / static_cast<float>(needed), 0.f, 1.f) : 1.f;
}

namespace {
// A full chest plays its idle loop. One that is not full gets the same animation with a time scale
// of 0, so it stands still in the idle pose. The tracks are cleared on each call, so every refresh
// starts the loop from its beginning.
void PlayChestIdle(engine::SkeletonAnimation* sg, bool full) {
  if (!sg) return;
  sg->ClearTracks();
  if (sg->HasAnimation("idle")) sg->SetAnimation(0, "idle", true);
  sg->timeScale = full ? 1.f : 0.f;
}
}  // namespace

void HomeEntriesPart::RefreshStarChest() {
  const int target = UserDataMgr::GetStarBoxTarget(), stars = UserDataMgr::shownStar();
  // One flag drives the animation, the claim button and the description, so the button and the
  // description are never shown together.
  const bool full = stars >= target;
  PlayChestIdle(page_.binder_.Get<engine::SkeletonAnimation>(P::kStarChestEntrySg), full);
  if (auto* bar = page_.binder_.Get<engine::UIImage>(P::kStarChestPro)) bar->SetFillAmount(GetStarChestProgress());
  LanguageMgr::Instance().SetRawText(page_.Label(P::kStarChestProText), engine::FormatComposite("{0}/{1}", {stars, target}));
  page_.Show(P::kStarChestClaim, full);
  page_.Show(P::kStarChestDesc, !full);
}

void HomeEntriesPart::RefreshLevelChest() {
  // Without its strategy row the level chest is hidden and its bar, texts and animation are left
  // untouched. The row is checked again at each refresh, so the entry comes back once the row can
  // be read.
  if (!HasActivityRow("task_keep_level_box")) {
    page_.Show(P::kLevelChest, false);
    return;
  }
  page_.Show(P::kLevelChest, true);
  int done = 0, needed = 0;
  UserDataMgr::GetLevelChestProgress(done, needed);
  const bool full = done >= needed;
  PlayChestIdle(page_.binder_.Get<engine::SkeletonAnimation>(P::kLevelChestSg), full);
  if (auto* bar = page_.binder_.Get<engine::UIImage>(P::kLevelChestPro)) bar->SetFillAmount(GetLevelChestProgress());
  LanguageMgr::Instance().SetRawText(page_.Label(P::kLevelChestProText), engine::FormatComposite("{0}/{1}", {done, needed}));
  page_.Show(P::kLevelChestProText, !full);
  page_.Show(P::kLevelChestDesc, !full);
  page_.Show(P::kLevelChestClaim, full);
}

// ---- offers ----

void HomeEntriesPart::RefreshRemoveAdsEntry() { page_.Show(P::kNoAds, HasActivityRow("store_node_removead_gold") && !SDKInterface::IsAdFree()); }

void HomeEntriesPart::RefreshVideoCoinEntry() { page_.Show(P::kVideoCoin, false); }

void HomeEntriesPart::RefreshEndlessTreasureEntry() {
  // The stage must still be below the number of offers: with 10 offers, stage 9 shows the entry
  // and stage 10, where all have been taken, hides it although the event is still running.
  page_.Show(P::kEndlessTreasure, Src().IsRunning(E::EndlessTreasure) && PDS::GetInt(K::EndlessTreasureStage) < Src().EndlessTreasureOfferCount());
}

void HomeEntriesPart::RefreshEndlessTreasureTimer() {
  if (Src().IsRunning(E::EndlessTreasure)) Src().ShowTimeLeft(E::EndlessTreasure, page_.Label(P::kEndlessTreasureText));
}

void HomeEntriesPart::RefreshLevelGiftEntry() { page_.Show(P::kLevelGift, UserDataMgr::GetHomePopFlag() != 0); }

void HomeEntriesPart::RefreshWeekendGiftEntry() { page_.Show(P::kWeekendGift, Src().HasWeekendGift()); }

void HomeEntriesPart::RefreshWeekendGiftTimer() {
  if (Src().HasWeekendGift()) Src().ShowWeekendGiftTimeLeft(page_.Label(P::kWeekendGiftText));
}

void HomeEntriesPart::RefreshWeekendGiftDiscount() {
  LanguageMgr& lang = LanguageMgr::Instance();
  // The discount depends on whether a weekend gift type above 0 is stored, so this label has to be
  // refreshed again when that value changes. Besides LocalizeOffers no method here does it.
  const int off = Src().WeekendGiftDiscount(PDS::GetInt(K::WeekendGiftType) > 0);
  lang.SetRawText(page_.Label(P::kWeekendGiftOffText), engine::FormatComposite("{0}%\n{1}", {off, lang.GetText("ProductDiscountOffDesc")}));
}

void HomeEntriesPart::RefreshFestivalGiftEntry() { page_.Show(P::kFestivalGift, FestivalActivity::Instance().IsOpen()); }

void HomeEntriesPart::RefreshFestivalGiftTimer() {
  if (FestivalActivity::Instance().IsOpen()) FestivalActivity::Instance().ShowTimeLeft(page_.Label(P::kFestivalGiftText));
}

void HomeEntriesPart::RefreshChristmasGiftEntry() {
  // Three conditions hold together: the festival is active, the gift's popup flag has been stored,
  // and the purchase flag has not. Storing the purchase hides the entry at the next refresh.
  page_.Show(P::kChristmasGift,
       FestivalActivity::Instance().IsActive() && PDS::GetBool(K::HasPopChristmasGift) && !PDS::GetBool(K::HasBuyChristmasGift));
}

void HomeEntriesPart::RefreshChristmasGiftTimer() {
  // Asks the entry itself whether it is shown instead of repeating the three conditions, so
  // RefreshChristmasGiftEntry must have run first. activeSelf looks at the object's own switch and
  // not at its parents.
  if (engine::GameObject* go = page_.binder_.Object(P::kChristmasGift); go && go->activeSelf())
    FestivalActivity::Instance().ShowTimeLeft(page_.Label(P::kChristmasGiftText));
}

void HomeEntriesPart::RefreshFestivalDecorations() {
  // Decorations and the Christmas gift follow IsActive, while the festival gift follows IsOpen.
  // These are separate questions of the same activity and are not interchangeable.
  const bool on = FestivalActivity::Instance().IsActive();
  page_.Show(P::kCollectFestival, on);
  page_.Show(P::kCollectFestivalLock, on);
  page_.Show(page_.kPlayFestival, on);
}

void HomeEntriesPart::RefreshSignEntry() {
  page_.Show(P::kSign, false);
  const bool signed_ = PDS::GetBool(K::HasSigned);
  page_.Show(P::kSignClaim, !signed_);
  page_.Show(P::kSignDesc, signed_);
}

void HomeEntriesPart::RefreshNewbieGiftEntry() { page_.Show(P::kNewbieGift, Src().IsNewbieGiftAvailable()); }

// ---- rank races ----

void HomeEntriesPart::RefreshCupRaceEntry() { page_.Show(P::kCupRace, Src().IsRunning(E::CupRace)); }

// The stored value is an index, not the factor itself; the cup race port turns it into the number
// shown after the "x".
void HomeEntriesPart::RefreshCupRaceMultiplierText() {
  LanguageMgr::Instance().SetRawText(
      page_.Label(P::kCupRaceMultipleText),
      engine::FormatComposite("x{0}", {Src().GetCupMultiplier(UserDataMgr::shownCupMultipleIndex())}));
}

void HomeEntriesPart::RefreshCupRaceMultiplierVisibility() {
  // The badge is hidden through its alpha at index 0, so its object stays active. The rotation is
  // then set back to none (glm puts w first, so 1, 0, 0, 0 is the identity), which removes any
  // tilt it may have had.
  page_.SetCupRaceMultiplierAlpha(UserDataMgr::shownCupMultipleIndex() > 0 ? 1.f : 0.f);
  if (engine::RectTransform* badge = page_.binder_.Rect(P::kCupRaceMultiple)) badge->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
}

// Timer pattern A: the time left while not expired; once expired, an event the player never joined
// ends quietly (its refresh event hides the entry), a joined one reads "finished".
namespace {
// The ended-event key, made once: the entry timers write it every second.
const std::string& FinishedKey() {
  static const std::string key = "ActivityFinishDesc";
  return key;
}
}  // namespace

// The event comes as an int because E exists only inside this source file. Pass a value cast from
// E, and one for which IsJoined and End have a real answer: the cup race or a team event. On the
// End path the label keeps its last text.
void HomeEntriesPart::RefreshJoinedTimer(int event, const char* label) {
  const auto e = static_cast<E>(event);
  const Events s = Src();
  if (!s.IsRunning(e)) return;
  if (!s.IsExpired(e)) {
    s.ShowTimeLeft(e, page_.Label(label));
    return;
  }
  if (!s.IsJoined(e)) {
    s.End(e);
    return;
  }
  LanguageMgr::Instance().SetText(page_.Label(label), FinishedKey());
}

// Timer pattern B: the time left while running and not expired, else "finished".
void HomeEntriesPart::RefreshRaceTimer(int event, const char* label) {
  // Unlike the joined timer this one never ends an event, and it writes the finished text for a
  // race that is not running as well, so the label is set on every call.
  const auto e = static_cast<E>(event);
  const Events s = Src();
  if (s.IsRunning(e) && !s.IsExpired(e)) s.ShowTimeLeft(e, page_.Label(label));
  else LanguageMgr::Instance().SetText(page_.Label(label), FinishedKey());
}

void HomeEntriesPart::RefreshCupRaceTimer() { RefreshJoinedTimer(static_cast<int>(E::CupRace), P::kCupRaceText); }

void HomeEntriesPart::RefreshCupRaceHint() {
  const Events s = Src();
  // The hint is on for an expired race, or for a running one that the player tried to join without
  // getting a group while holding cups. Not joined, tried, 3 cups: on. The same with 0 cups: off.
  const bool on = s.IsRunning(E::CupRace) &&
                  (s.IsExpired(E::CupRace) || (!s.IsJoined(E::CupRace) && PDS::GetBool(K::HasTryJoinCupRace) && PDS::GetInt(K::CupCnt) > 0));
  page_.Show(P::kCupRaceHint, on);
}

void HomeEntriesPart::RefreshWinStreakEntry() { page_.Show(P::kWinStreak, Src().IsRunning(E::WinStreak)); }

void HomeEntriesPart::RefreshWinStreakStage() {
  LanguageMgr::Instance().SetRawText(page_.Label(P::kWinStreakStageText), std::to_string(UserDataMgr::shownWinStreakStage()));
}

// Win streak cannot use RefreshJoinedTimer: IsJoined answers no for it, so after expiry the
// finished text would never be written.
void HomeEntriesPart::RefreshWinStreakTimer() {
  const Events s = Src();
  if (!s.IsRunning(E::WinStreak)) return;
  if (!s.IsExpired(E::WinStreak)) s.ShowTimeLeft(E::WinStreak, page_.Label(P::kWinStreakText));
  else LanguageMgr::Instance().SetText(page_.Label(P::kWinStreakText), FinishedKey());
}

// Visibility follows CanJoin and not IsRunning, so the entry and its timer text answer to
// different questions of the race.
void HomeEntriesPart::RefreshSkyRaceEntry() { page_.Show(P::kSkyRace, Src().CanJoin(E::SkyRace)); }

void HomeEntriesPart::RefreshSkyRaceRank() {
  const int rank = Src().GetMyRank(E::SkyRace);
  page_.Show(P::kSkyRaceRankText, rank > 0);
  if (rank > 0) LanguageMgr::Instance().SetRawText(page_.Label(P::kSkyRaceRankText), std::to_string(rank));
}

// A race's result dot, and its claim button and background instead of the description while a
// reward waits.
void HomeEntriesPart::RefreshRaceHint(int event, const std::array<const char*, 5>& parts) {
  // The five paths are taken by position: hint, claim button, claim background, description,
  // normal background. They share one type, so a wrong order compiles and shows the wrong parts.
  // The hint depends on the result alone; the other four switch as two opposite pairs on the
  // reward.
  const auto e = static_cast<E>(event);
  const auto& [hint, claim, claimBg, desc, normalBg] = parts;
  const Events s = Src();
  page_.Show(hint, s.HasResult(e));
  const bool reward = s.HasReward(e);
  page_.Show(claim, reward);
  page_.Show(claimBg, reward);
  page_.Show(desc, !reward);
  page_.Show(normalBg, !reward);
}

void HomeEntriesPart::RefreshSkyRaceHint() {
  RefreshRaceHint(static_cast<int>(E::SkyRace), {P::kSkyRaceHint, P::kSkyRaceClaim, P::kSkyRaceClaimBg, P::kSkyRaceDesc, P::kSkyRaceNormalBg});
}

void HomeEntriesPart::RefreshSkyRaceTimer() { RefreshRaceTimer(static_cast<int>(E::SkyRace), P::kSkyRaceText); }

void HomeEntriesPart::RefreshSpaceMissionEntry() { page_.Show(P::kSpaceMission, Src().CanJoin(E::SpaceMission)); }

void HomeEntriesPart::RefreshSpaceMissionRank() {
  const int rank = Src().GetMyRank(E::SpaceMission);
  page_.Show(P::kSpaceMissionRank, rank > 0);
  if (rank > 0) LanguageMgr::Instance().SetRawText(page_.Label(P::kSpaceMissionRankText), std::to_string(rank));
}

void HomeEntriesPart::RefreshSpaceMissionHint() {
  RefreshRaceHint(static_cast<int>(E::SpaceMission), {P::kSpaceMissionHint, P::kSpaceMissionClaim, P::kSpaceMissionClaimBg,
                                                      P::kSpaceMissionDesc, P::kSpaceMissionNormalBg});
}

void HomeEntriesPart::RefreshSpaceMissionTimer() { RefreshRaceTimer(static_cast<int>(E::SpaceMission), P::kSpaceMissionText); }

// The label is written only while the graduate event runs; at other times it keeps its last text.
void HomeEntriesPart::RefreshGraduateTimer() {
  if (GameUtil::IsGraduateRunning()) Port<GraduateMgrPort>::Get().ShowTimeLeft(page_.Label(page_.kGraduateTime));
}

// ---- team events ----

void HomeEntriesPart::RefreshTeamBattleEntry() { page_.Show(P::kTeamBattle, Src().IsRunning(E::TeamBattle)); }
void HomeEntriesPart::RefreshTeamBattleTimer() { RefreshJoinedTimer(static_cast<int>(E::TeamBattle), P::kTeamBattleText); }
// The battle's hint waits for the end of the event. The treasure's hint below can also come on
// during the event, as soon as a chest can be claimed.
void HomeEntriesPart::RefreshTeamBattleHint() {
  page_.Show(P::kTeamBattleHint, Src().IsRunning(E::TeamBattle) && Src().IsExpired(E::TeamBattle));
}

void HomeEntriesPart::RefreshTeamTreasureEntry() { page_.Show(P::kTeamTreasure, Src().IsRunning(E::TeamTreasure)); }
void HomeEntriesPart::RefreshTeamTreasureTimer() { RefreshJoinedTimer(static_cast<int>(E::TeamTreasure), P::kTeamTreasureText); }
void HomeEntriesPart::RefreshTeamTreasureHint() {
  const Events s = Src();
  page_.Show(P::kTeamTreasureHint, s.IsRunning(E::TeamTreasure) && (s.IsExpired(E::TeamTreasure) || s.TeamTreasureHasClaimableChest()));
}

// ---- progress events, lava ----

void HomeEntriesPart::RefreshSeasonEntry() {
  const Events s = Src();
  const bool running = s.IsRunning(E::Season);
  page_.Show(P::kSeason, running);
  if (!running) return;
  // The badge adds two counts: 2 unclaimed awards and 1 pending bank read "3". The text is written
  // at 0 too, but the badge is hidden then.
  const int dots = s.SeasonUnclaimedAwardCount() + s.SeasonPendingBankCount();
  LanguageMgr::Instance().SetRawText(page_.Label(P::kSeasonHintText), std::to_string(dots));
  page_.Show(P::kSeasonHint, dots > 0);
  // The stage progress is not used as the fill directly; GetSeasonFill converts it for the bar.
  if (auto* bar = page_.binder_.Get<engine::UIImage>(P::kSeasonPro)) bar->SetFillAmount(GetSeasonFill(s.SeasonStageProgress()));
  s.ShowTimeLeft(E::Season, page_.Label(P::kSeasonText));
}

void HomeEntriesPart::RefreshSeasonTimer() {
  if (Src().IsRunning(E::Season)) Src().ShowTimeLeft(E::Season, page_.Label(P::kSeasonText));
}

// Static, because the lava click action in BindEntries calls it from a lambda that captures
// nothing.
bool HomeEntriesPart::LavaRunning() { return Src().IsRunning(E::Lava); }

void HomeEntriesPart::RefreshLavaEntry() {
  const bool running = LavaRunning();
  // The entry needs its strategy row in any case. Beyond that it is shown while the event runs,
  // and also before it has ever been opened; once opened and no longer running, it goes.
  page_.Show(P::kLava, HasActivityRow("task_cycle_lava") && (running || !PDS::GetBool(K::LavaActivityHasOpened)));
  // The seven stages are spread over a part of the bar: stage 0 fills 0.188, stage 3 about 0.466,
  // stage 7 fills 0.837. Without a running event the bar is empty, below even the stage 0 mark.
  const float fill = running ? static_cast<float>(PDS::GetInt(K::LavaActivityStage)) / 7.f * 0.649f + 0.188f : 0.f;
  if (auto* bar = page_.binder_.Get<engine::UIImage>(P::kLavaPro)) bar->SetFillAmount(fill);
  Src().ShowTimeLeft(E::Lava, page_.Label(P::kLavaText));
}

void HomeEntriesPart::RefreshLavaTimer() {
  if (engine::GameObject* go = page_.binder_.Object(P::kLava); go && go->activeSelf()) Src().ShowTimeLeft(E::Lava, page_.Label(P::kLavaText));
}

// ---- wheel ----

void HomeEntriesPart::RefreshWheelEntry() {
  // The level from which the wheel appears comes from the online configuration, and the level
  // itself counts: with 10 configured, level 10 shows the entry. This also runs in the second
  // tick, so the wheel can appear between two full refreshes and the columns then need a fit.
  const int from = GlobalConfigMgr::Instance().Get(OnlineParamSection::misc_config, {"lucky_wheel"}).GetInt();
  const bool shown = PDS::GetInt(K::CurLevel) >= from;
  page_.Show(P::kWheel, shown);
  // The wheel spins when its waiting time is over and a rewarded video is ready. The time is
  // compared in UTC, so WheelAdTime has to be stored in UTC too.
  const bool due = engine::Time::UtcNow() >= PDS::GetDateTime(K::WheelAdTime) && SDKInterface::IsRewardedReady("v_turn_table");
  PlayWheelIdle(shown && due);
}

// ---- clicks with a choice ----

void HomeEntriesPart::OnCupRaceClick() {
  GameUtil::PlayButtonClick();
  const Events s = Src();
  // Expiry is tested before running, because an expired race leads to its finish view, which needs
  // the network. A race neither expired nor running gives just the click sound.
  if (s.IsExpired(E::CupRace)) {
    if (NetworkOrMessage()) UIMgr::Instance().OpenView<UIViews::CupFinish>();
    return;
  }
  if (!s.IsRunning(E::CupRace)) return;
  // Without cups the race's own view opens, with at least one cup the ranking.
  UIMgr::Instance().OpenView(PDS::GetInt(K::CupCnt) <= 0 ? ViewIds::CupRace : ViewIds::CupRank, {});
}

void HomeEntriesPart::OnTeamBattleClick() {
  GameUtil::PlayButtonClick();
  const Events s = Src();
  if (s.IsExpired(E::TeamBattle)) {
    if (NetworkOrMessage()) UIMgr::Instance().OpenView<UIViews::TeamBattleFinish>();
    return;
  }
  // Before expiry the status picks the view: 0 and 4 open the ranking, 1, 2 and 5 the battle view.
  // Status 3 and unknown values open nothing, so a new status must be added here to react to a
  // tap.
  switch (s.GetTeamStatus(E::TeamBattle, false)) {
    case 0:
    case 4:
      UIMgr::Instance().OpenView<UIViews::TeamBattleRank>();
      break;
    case 1:
    case 2:
    case 5:
      UIMgr::Instance().OpenView<UIViews::TeamBattle>();
      break;
    default:
      break;
  }
}

void HomeEntriesPart::OnTeamTreasureClick() {
  GameUtil::PlayButtonClick();
  const Events s = Src();
  const int status = s.GetTeamStatus(E::TeamTreasure, false);
  // The treasure view opens while the event has not expired and the status is neither 0 nor 3.
  // Status 1 leads there before expiry, and to the ranking after it.
  const bool join = !s.IsExpired(E::TeamTreasure) && status != 0 && status != 3;
  UIMgr::Instance().OpenView(join ? ViewIds::TeamTreasure : ViewIds::TeamTreasureRank, {});
}

void HomeEntriesPart::OnSkyRaceClick() {
  GameUtil::PlayButtonClick();
  // A player who already has a race group goes straight to the ranking; one without a group gets
  // the race's own view.
  UIMgr::Instance().OpenView(Src().IsJoined(E::SkyRace) ? ViewIds::SkyRaceRank : ViewIds::SkyRace, {});
}

void HomeEntriesPart::OnSpaceMissionClick() {
  GameUtil::PlayButtonClick();
  UIMgr::Instance().OpenView(Src().IsJoined(E::SpaceMission) ? ViewIds::SpaceMissionRank : ViewIds::SpaceMission, {});
}

// ---- column fit ----

int HomeEntriesPart::CountActiveEntries(const EntryColumn& column) {
  // Counts the entries that are switched on themselves, whatever their parents' state. Entries
  // destroyed since binding are skipped through GetAlive.
  int n = 0;
  for (const auto& ref : column)
    if (engine::RectTransform* rt = ref.GetAlive(); rt && rt->gameObject()->activeSelf()) ++n;
  return n;
}

// Shrinks the entries so that the fuller column fits the area's height. It reads the visibility
// the refreshers have set, so it must run after them. Without the area object nothing is changed.
void HomeEntriesPart::FitEntryColumns() {
  engine::RectTransform* area = page_.binder_.Rect(page_.kEntry);
  if (!area) return;
  const float h = area->rect().height;
  // The larger count decides for both columns, so the left and right entries always have the same
  // size.
  const int n = std::max(CountActiveEntries(leftColumn_), CountActiveEntries(rightColumn_));
  // The height needed at full size. Taking a cell of 100, a base scale of 1, a spacing of 20 and 5
  // entries: 500 + 4 * 20 = 580. In an area of 435 the factor is 0.75. Spacing shrinks along with
  // the entries, so the result fills the 435 exactly.
  const float divisor = kEntryCellHeight * baseEntryScale_ * static_cast<float>(n) + baseSpacing_ * static_cast<float>(std::max(n - 1, 0));
  // With no entry shown the needed height is 0 and the factor is 1, which avoids the division. The
  // upper limit of 1 means that entries are never enlarged to fill spare room.
  const float factor = divisor > 0.f ? std::clamp(h / divisor, 0.f, 1.f) : 1.f;
  // EntryFitScale remembers the last factor applied, so calls that change nothing rescale nothing.
  // The layout rebuild below runs in either case: hiding an entry in the shorter column moves its
  // neighbours without changing the factor.
  if (std::abs(factor - EntryFitScale) >= 0.001f) {
    EntryFitScale = factor;
    for (const char* path : {page_.kLeft, page_.kRight})
      if (engine::RectTransform* col = page_.binder_.Rect(path)) col->SetSizeDelta({col->sizeDelta().x, h});
    ScaleEntryColumn(leftColumn_, leftGroup_.GetAlive(), factor);
    ScaleEntryColumn(rightColumn_, rightGroup_.GetAlive(), factor);
  }
  // The columns place their entries now, so the entries' positions are right for flights and taps
  // in this frame already.
  for (const char* path : {page_.kLeft, page_.kRight})
    if (engine::RectTransform* col = page_.binder_.Rect(path)) engine::ForceRebuildLayoutImmediate(col);
}

void HomeEntriesPart::ScaleEntryColumn(const EntryColumn& column, engine::VerticalLayoutGroup* group, float factor) {
  // Hidden entries are scaled as well, so one that is shown later already has the right size.
  // Scale and spacing are worked out from the base values, not the current ones, so repeated fits
  // do not multiply up.
  for (const auto& ref : column)
    if (engine::RectTransform* rt = ref.GetAlive()) rt->SetLocalScale(glm::vec3(baseEntryScale_ * factor));
  if (group) group->spacing = baseSpacing_ * factor;
}

// ---- idle animations ----

void HomeEntriesPart::PlaySpaceMissionIdle(bool on) {
  // A running bob is stopped on both paths, so each call with true starts again from the
  // beginning, unlike the sky race and wheel idles, which leave a running animation alone.
  if (spaceMissionIdle_) spaceMissionIdle_->Kill(true);
  spaceMissionIdle_.reset();
  if (!on) return;
  engine::RectTransform* pos = page_.binder_.Rect(P::kSpacePos);
  if (!pos) return;
  // The tween starts from wherever the object stands, so it is put at 0 first; after an earlier
  // stop in mid-bob the range would otherwise be shorter than 0 to 10.
  pos->SetAnchoredPosition({0.f, 0.f});
  spaceMissionIdle_ = engine::MakeSequence();
  auto t = engine::AnchorPosAxisTo(pos, engine::Axis::Y, 10.f, 1.2f);
  t->SetEase(engine::Ease::InOutSine);
  spaceMissionIdle_->Append(t);
  // Back and forth without end: 1.2 seconds up, 1.2 seconds down, 2.4 for a full bob.
  spaceMissionIdle_->SetLoops(-1, engine::LoopType::Yoyo);
  engine::LinkTo(spaceMissionIdle_.get(), pos->gameObject());
}

void HomeEntriesPart::PlaySkyRaceIdle(bool on) {
  if (!on) {
    if (skyRaceIdle_) skyRaceIdle_->Kill(true);
    skyRaceIdle_.reset();
    return;
  }
  // An animation already under way is kept, so repeated calls do not make the plane and fan jump
  // back to the start.
  if (skyRaceIdle_ && skyRaceIdle_->IsActive()) return;
  engine::RectTransform* fan = page_.binder_.Rect(P::kSkyRaceFan);
  engine::RectTransform* plane = page_.binder_.Rect(P::kSkyRacePlane);
  if (!fan || !plane) return;
  // An earlier run may have stopped at any point, so fan and plane are put in their rest state
  // before the new sequence is built from it.
  fan->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  plane->SetAnchoredPosition(planeRest_);
  engine::Ref<engine::RectTransform> fanRef(fan);
  // The spin value lives on the heap and is shared by the getter and setter lambdas, because the
  // tweens go on long after this method has returned. The setter writes it back, so each step
  // starts from where the one before ended.
  auto spin = std::make_shared<float>(0.f);
  auto setSpin = [fanRef, spin](float v) {
    *spin = v;
    // One unit of spin is 3600 degrees, which is ten turns. The fan is checked at each update
    // since it may be destroyed while the tween runs.
    if (engine::RectTransform* f = fanRef.GetAlive()) f->SetLocalEulerAngles({0.f, 0.f, v * 3600.f});
  };
  auto step = [spin, setSpin](float to, float duration, engine::Ease ease) {
    auto t = engine::Tweener<float>::Create([spin] { return *spin; }, setSpin, to, duration);
    t->SetEase(ease);
    return t;
  };
  skyRaceIdle_ = engine::MakeSequence();
  // The fan speeds up through 3 turns in half a second, makes 6 more in the next half, then slows
  // down to 1.005, which is 18 degrees past the tenth turn, and swings back to 1. Ending on whole
  // turns, it looks the same as at the start, so the loop shows no jump.
  skyRaceIdle_->Insert(0.f, step(0.3f, 0.5f, engine::Ease::InQuint));
  skyRaceIdle_->Insert(0.5f, step(0.9f, 0.5f, engine::Ease::Linear));
  skyRaceIdle_->Insert(1.f, step(1.005f, 1.f, engine::Ease::OutQuint));
  skyRaceIdle_->Insert(2.f, step(1.f, 0.5f, engine::Ease::InCubic));
  const float rest = planeRest_.y;
  // Two hops of 3 units, one at 0 and one at 0.6 seconds, each 0.3 up and 0.3 down. The targets
  // are absolute and taken from the rest height, so the plane does not drift over many loops.
  for (float at : {0.f, 0.6f}) {
    auto up = engine::AnchorPosAxisTo(plane, engine::Axis::Y, rest + 3.f, 0.3f);
    up->SetEase(engine::Ease::OutSine);
    skyRaceIdle_->Insert(at, up);
    auto down = engine::AnchorPosAxisTo(plane, engine::Axis::Y, rest, 0.3f);
    down->SetEase(engine::Ease::InSine);
    skyRaceIdle_->Insert(at + 0.3f, down);
  }
  // The callback does nothing; its place at 5 seconds makes the sequence that long. The last
  // movement ends at 2.5 seconds, so the plane rests for another 2.5 before the loop starts over.
  skyRaceIdle_->InsertCallback(5.f, [] {});
  skyRaceIdle_->SetLoops(-1, engine::LoopType::Restart);
  engine::LinkTo(skyRaceIdle_.get(), plane->gameObject());
}

void HomeEntriesPart::PlayWheelIdle(bool on) {
  engine::RectTransform* wheel = page_.binder_.Rect(P::kWheelSpin);
  if (!on) {
    // The tween is stopped where it is and the wheel is then turned upright here, provided the
    // wheel still exists.
    if (wheelIdle_) wheelIdle_->Kill(false);
    wheelIdle_.reset();
    if (wheel) wheel->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    return;
  }
  // RefreshWheelEntry calls this once a second. Starting anew each time would never get past the
  // 3-second pause below, and the wheel would never turn.
  if ((wheelIdle_ && wheelIdle_->IsActive()) || !wheel) return;
  wheelIdle_ = engine::MakeSequence();
  wheelIdle_->AppendInterval(3.f);
  // Four turns of half a second after the pause, 5 seconds in all per loop. Each turn is split in
  // two halves because -360 degrees is the same orientation as 0, whereas -180 gives the turn a
  // halfway point to pass through.
  for (int i = 0; i < 4; ++i) {
    auto half = engine::RotateZTo(wheel, -180.f, 0.25f);
    half->SetEase(engine::Ease::Linear);
    wheelIdle_->Append(half);
    auto full = engine::RotateZTo(wheel, -360.f, 0.25f);
    full->SetEase(engine::Ease::Linear);
    wheelIdle_->Append(full);
  }
  wheelIdle_->SetLoops(-1, engine::LoopType::Restart);
  engine::LinkTo(wheelIdle_.get(), wheel->gameObject());
}

// Stops the three idle animations and drops their sequences. With none playing, the one visible
// effect is that the wheel is set upright.
void HomeEntriesPart::StopEntryIdles() {
  PlayWheelIdle(false);
  PlaySpaceMissionIdle(false);
  PlaySkyRaceIdle(false);
}

// Makes the row lookup for the star chest available outside this source file. RefreshStarChest
// does not check the row itself, in contrast to RefreshLevelChest, so the check is up to the
// caller.
bool HomeEntriesPart::HasStarChestRow() { return HasActivityRow("task_keep_star_box"); }
