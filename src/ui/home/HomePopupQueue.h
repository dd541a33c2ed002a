#pragma once
// The home page's popup queue: on every open of the main view the page runs one queue task that
// blocks input for 500 ms, asks the 24 candidate builders (HomeCandidates.cpp) which popups are
// due, plays the return animations (HomeEnterAnim.cpp, TokenFlights.cpp) and claims ready chests,
// then opens the collected popups one at a time, each after the previous one and its companion
// views have closed, and ends with the pass-over popup and the entry hint bubble.
//
// The page owns the run: opening the main view again (or the debug collect) stops the run under
// way before it starts a new one, and closing the main view or the page stops it, so a run never
// opens home popups over a level. Every input block a run or one of its flights takes is a
// HeldInputBlock, given back exactly once, by the step that took it or when the stopped task is
// destroyed.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "src/core/FrameTask.h"
#include "src/core/ViewIdFwd.h"

// One queued home popup.
struct MainPopupEntry {
  // When true, the queue leaves the entry list after this entry's view has closed.
  bool stopQueue = false;
  // The view the entry opens and waits for.
  ViewId viewId = ViewId{};  // None
  // Opens the view with its arguments and writes the entry's "already shown" markers.
  std::function<void()> openAction;
  // Companion views: while any of them is open the entry still counts as showing.
  std::optional<std::vector<ViewId>> extraUI;

  MainPopupEntry(ViewId viewId, std::function<void()> openAction, bool stopQueue, std::optional<std::vector<ViewId>> extraUI)
      : stopQueue(stopQueue), viewId(viewId), openAction(std::move(openAction)), extraUI(std::move(extraUI)) {}
};

// One raise of the view root's input-block counter, lowered exactly once: by Release, or by the
// destructor when the task holding it ends or is stopped first.
class HeldInputBlock {
 public:
  HeldInputBlock() = default;
  HeldInputBlock(const HeldInputBlock&) = delete;
  HeldInputBlock& operator=(const HeldInputBlock&) = delete;
  ~HeldInputBlock() { Release(); }
  void Take();
  void Release();
  bool held() const { return held_; }

 private:
  bool held_ = false;
};

// What the page keeps of its queue run.
struct HomeQueueRun {
  FrameTaskRef queue;        // the queue task under way
  FrameTaskRef rerun;        // the debug collect's rerun of the queue
  // The ten sub-animations of the last enter animation (stars first, graduate last). Three of them
  // may still fly after the enter animation ended.
  std::array<FrameTaskRef, 10> subAnimations;
  // The done flags of the last enter animation, by sub-animation (tests).
  std::shared_ptr<std::array<bool, 10>> enterFlags;
  int runs = 0;              // queue runs started (tests)
  int entriesOpened = 0;     // entries whose turn came in the last run (tests)
};

class UIMainHomePageWidget;

// The page's popup queue: the run it owns, the queue task and its steps, and the candidate
// builders (HomeCandidates.cpp), in queue order. Owned by the page.
class HomePopupQueuePart {
 public:
  explicit HomePopupQueuePart(UIMainHomePageWidget& page) : page_(page) {}

  // A new queue task bound to the page; not started.
  engine::Routine StartPopupQueue();
  // Stops the run under way (its blocks given back) and starts a new one.
  void RunPopupQueue();
  // Stops the run under way, its rerun and its flights.
  void StopPopupQueue();
  engine::Routine ChallengeCompleteStep();
  engine::Routine ShowCollectActivityInfo();
  engine::Routine ShowBuyPassOver();
  engine::Routine ShowEntryBubble();
  // The hint bubble next to a race entry that needs a few more wins (none when no race does).
  void OpenEntryBubble();
  const HomeQueueRun& queueRun() const { return queue_; }
  void NoteEntryTurn() { ++queue_.entriesOpened; }

  // ---- candidates, in queue order ----
  using EntryList = std::vector<MainPopupEntry>;
  void CollectPopupCandidates(EntryList& list);
  void CheckSeasonStagePopup(EntryList& list);
  void CheckWinStreakPopup(EntryList& list);
  void CheckUpdatePopup(EntryList& list);
  void CheckGraduateFinishPopup(EntryList& list);
  void CheckCupFinishPopup(EntryList& list);
  void CheckCupRacePopup(EntryList& list);
  void CheckSkyRacePopup(EntryList& list);
  void CheckSpaceMissionPopup(EntryList& list);
  void CheckTeamBattleFinishPopup(EntryList& list);
  void CheckLavaPopup(EntryList& list);
  void CheckUnlockPropPopup(EntryList& list);
  void CheckRatePopup(EntryList& list);
  void CheckRemoveAdsPopup(EntryList& list);
  void CheckWeekendGiftPopup(EntryList& list);
  void CheckFestivalGiftPopup(EntryList& list);
  void CheckChristmasGiftPopup(EntryList& list);
  void CheckEndlessTreasurePopup(EntryList& list);
  void CheckNewbieGiftPopup(EntryList& list);
  void CheckLevelGiftPopup(EntryList& list);
  void CheckSeasonEndPopup(EntryList& list);
  void CheckSeasonStartPopup(EntryList& list);
  void CheckJoinTeamHintPopup(EntryList& list);
  void CheckTeamBattlePopup(EntryList& list);
  void CheckTeamTreasurePopup(EntryList& list);

 private:
  friend class UIMainHomePageWidget;
  UIMainHomePageWidget& page_;
  HomeQueueRun queue_;
};
