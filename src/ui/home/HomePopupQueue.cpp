#include "src/ui/home/HomePopupQueue.h"

#include "src/core/ZEventSystem.h"
#include "src/core/gameutil/Waits.h"
#include "src/core/ids/event/NewFrameCountChange.h"
#include "src/core/ids/view/BuyLives.h"
#include "src/core/ids/view/BuyPassOver.h"
#include "src/core/ids/view/CollectActivityInfo.h"
#include "src/core/ids/view/CrownLv.h"
#include "src/core/ids/view/Level.h"
#include "src/core/ids/view/Main.h"
#include "src/core/ids/view/Shop.h"
#include "src/core/ids/view/ShowEntryBubble.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/items/UserDataMgr.h"
#include "src/ui/home/UIMainEntryBubbleView.h"
#include "src/ui/home/UIMainHomePageWidget.h"

using K = PlayerDataKey;
using PDS = PlayerDataStore;

void HeldInputBlock::Take() {
  if (held_) return;
  if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) {
    root->BlockInput();
    held_ = true;
  }
}

void HeldInputBlock::Release() {
  if (!held_) return;
  held_ = false;
  if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->UnblockInput();
}

namespace {

bool EntryShowing(const MainPopupEntry& e) {
  UIMgr& ui = UIMgr::Instance();
  auto open = [&ui](ViewId v) {
    const ViewControllerBase* c = ui.GetController(v);
    return c && c->IsOpen;
  };
  if (open(e.viewId)) return true;
  if (e.extraUI)
    for (ViewId v : *e.extraUI)
      if (open(v)) return true;
  return false;
}

// While the entry's view, or one of its companions, is open. A view that hands over to a companion
// once it has closed (a race invitation opens its race view after its close animation) leaves a
// frame with neither open: the entry is over only when none has been open for two frames running,
// so the next entry never opens underneath the companion. An entry that opened nothing (a view
// without a controller) costs no frame.
engine::Routine WaitEntry(const MainPopupEntry& e) {
  if (!EntryShowing(e)) co_return;
  for (int quiet = 0; quiet < 2;) {
    co_yield engine::NextFrame{};
    quiet = EntryShowing(e) ? 0 : quiet + 1;
  }
}

// The queue task. It runs nested tasks of the page and re-reads the page after each of them; a page
// that went away ends the run (its tasks are stopped with it anyway).
engine::Routine QueueTask(engine::Ref<UIMainHomePageWidget> self) {
  {
    HeldInputBlock block;
    block.Take();
    co_yield GameUtil::WaitMs(500);
    block.Release();
  }
  UIMainHomePageWidget* page = self.GetAlive();
  if (!page) co_return;
  UIMainHomePageWidget::EntryList list;
  page->popupQueue().CollectPopupCandidates(list);

  if (PDS::GetInt(K::CompleteChallengeYear) >= 1) {
    co_yield page->popupQueue().ChallengeCompleteStep();
    PDS::SetInt(K::CompleteChallengeYear, 0);
    PDS::SetInt(K::CompleteChallengeMonth, 0);
    PDS::SetInt(K::CompleteChallengeDay, 0);
  } else {
    co_yield page->PlayCollectEntityFlight();
    if (!(page = self.GetAlive())) co_return;
    co_yield page->popupQueue().ShowCollectActivityInfo();
    if (!(page = self.GetAlive())) co_return;
    co_yield page->PlayEnterAnimation();
    if (!(page = self.GetAlive())) co_return;
    if (!PDS::GetBool(K::DisablePopChest)) {
      if (page->IsLevelChestReady()) co_yield page->PlayLevelChest();
      if (!(page = self.GetAlive())) co_return;
      if (page->IsStarChestReady()) co_yield page->PlayStarChest();
    }
  }

  for (const MainPopupEntry& e : list) {
    if (!(page = self.GetAlive())) co_return;
    page->popupQueue().NoteEntryTurn();
    if (e.openAction) e.openAction();
    co_yield WaitEntry(e);
    while ((page = self.GetAlive()) && page->IsQueuePaused) co_yield nullptr;
    co_yield WaitEntry(e);
    if (e.stopQueue) break;
  }

  if (!(page = self.GetAlive())) co_return;
  if (PDS::GetBool(K::ShouldShowBuyPassOver)) co_yield page->popupQueue().ShowBuyPassOver();
  if (!(page = self.GetAlive())) co_return;
  co_yield page->popupQueue().ShowEntryBubble();
}

}  // namespace

engine::Routine HomePopupQueuePart::StartPopupQueue() { return QueueTask(engine::Ref<UIMainHomePageWidget>(&page_)); }

void HomePopupQueuePart::RunPopupQueue() {
  // Two runs would interleave their popups and their animations: the new one replaces the old.
  StopPopupQueue();
  ++queue_.runs;
  queue_.entriesOpened = 0;
  queue_.queue = FrameTask::Start(StartPopupQueue());
}

void HomePopupQueuePart::StopPopupQueue() {
  queue_.queue.Stop();
  queue_.queue.Reset();
  queue_.rerun.Stop();
  queue_.rerun.Reset();
  for (FrameTaskRef& t : queue_.subAnimations) {
    t.Stop();
    t.Reset();
  }
}

engine::Routine HomePopupQueuePart::ChallengeCompleteStep() {
  if (UIMgr::Instance().GetView<UIViewBase>(ViewIds::Main)) co_yield nullptr;
}

engine::Routine HomePopupQueuePart::ShowCollectActivityInfo() {
  const bool started = Port<CollectActivityMgrPort>::Get().TryStart();
  page_.entries_.RefreshCollectActivity();
  if (!started) co_return;
  UIMgr::Instance().OpenView<UIViews::CollectActivityInfo>();
  std::vector<ViewId> levelStart{ViewIds::Level, ViewIds::BuyLives, ViewIds::Shop, ViewIds::CrownLv};
  co_yield GameUtil::WaitViewsClosed(ViewIds::CollectActivityInfo, std::move(levelStart));
}

engine::Routine HomePopupQueuePart::ShowBuyPassOver() {
  PDS::SetBool(K::ShouldShowBuyPassOver, false);
  UIMgr::Instance().OpenView<UIViews::BuyPassOver>();
  co_yield GameUtil::WaitViewClosed(ViewIds::BuyPassOver);
  UserDataMgr::AddNewFrame(6);
  ZEventSystem::DispatchEvent(GameEventIds::NewFrameCountChange);
}

engine::Routine HomePopupQueuePart::ShowEntryBubble() {
  OpenEntryBubble();
  co_return;
}

void HomePopupQueuePart::OpenEntryBubble() {
  struct Race {
    std::optional<int> winsLeft;
    const char* entry;
    const char* target;
    const char* key;
  };
  const std::array<Race, 2> races = {{
      {Port<SkyRaceMgrPort>::Get().GetWinsLeft(), "home_main_rect/home_entry_rect/home_left_rect/sky_race_rect",
       "home_main_rect/home_entry_rect/home_left_rect/sky_race_rect/bg/sky_race_drop_pos_rect", "SkyRaceEntryHint"},
      {Port<SpaceMissionMgrPort>::Get().GetWinsLeft(), "home_main_rect/home_entry_rect/home_left_rect/space_mission_rect",
       "home_main_rect/home_entry_rect/home_left_rect/space_mission_rect/bg/space_mission_drop_pos_rect", "SpaceMissionEntryHint"},
  }};
  for (const Race& r : races) {
    if (!r.winsLeft) continue;
    engine::RectTransform* entry = page_.FindRect(r.entry);
    // The sky race counts but its entry is hidden: the space mission is not tried.
    if (!entry || !entry->gameObject()->activeInHierarchy()) break;
    ShowEntryBubbleParam param;
    param.target = engine::Ref<engine::RectTransform>(page_.FindRect(r.target));
    param.flip = false;
    param.key = r.key;
    param.args = engine::Args{*r.winsLeft};
    param.offset = {70.f, 0.f};
    UIMgr::Instance().OpenView<UIViews::ShowEntryBubble>({param});
    break;
  }
}
