#pragma once
// Small helpers the race views share: clicks that reach a living owner, sprites by name, the
// racers' display data, the common open bounce of the full-screen race views.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/backend/services/VelmoraDefine.h"
#include "src/core/FrameTask.h"
#include "src/core/ViewIdFwd.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/UIViewBase.h"
#include "src/events/races/GroupRace.h"
#include "src/ui/widgets/UICommonGroupRankWidget.h"

class ViewControllerBase;

namespace racesui {

inline engine::RectTransform* RectOf(engine::GameObject* go) {
  return go ? dynamic_cast<engine::RectTransform*>(&go->transform()) : nullptr;
}

// A tap on `go` calls `method` of `owner` while the owner lives; an empty method clears the click.
template <class Owner>
void OnTap(engine::GameObject* go, Owner* owner, std::function<void(Owner&)> method) {
  if (!go) return;
  ZEventListener* l = ZEventListener::Get(go);
  if (!method) {
    l->OnClick = nullptr;
    return;
  }
  engine::Ref<Owner> self(owner);
  l->OnClick = [self, method = std::move(method)] {
    if (Owner* o = self.GetAlive()) method(*o);
  };
}

// The sprite of a catalogue name (none for an empty or unknown name).
std::shared_ptr<engine::Sprite> SpriteNamed(std::string_view name);
void SetSprite(engine::UIImage* image, std::string_view name, bool nativeSize = false);

// What a lane shows of a racer: without data, an empty name and team, frame 1, portrait 0.
struct RacerLook {
  std::string name, teamName;
  int portraitId = 0;
  int frameId = 1;
  bool gold = false;  // the local time is before the racer's gold portrait end
};
RacerLook LookOf(const VelmoraDefine::RankField* row);

// The full-screen race views' open: from scale 1.01 to 0.99 (InSine) and 1 (OutSine), 0.15 s each.
engine::Routine PlayRankViewOpen(engine::RectTransform* panel);

// "ActivityFinishDesc" once the race does not run or has expired, else the race's countdown.
void WriteTimeLeft(const GroupRace& race, engine::RichText* label);
// The snapshot record of a racer, none without one.
const RaceLocalData* FindShown(const std::optional<std::vector<RaceLocalData>>& snapshot, const std::string& id);

}  // namespace racesui

// What the two invitation popups share: the background and close button close it, the start
// button joins a group with the waiting sign shown, and a join that gets a group replaces the
// popup with the race view. Template paths under "main_rect" as both templates have them.
class UIRaceInvitationView : public UIViewBase {
 public:
  engine::GameObject* bg_close_go() { return BindObject("bg_close_go"); }
  engine::RectTransform* main_rect() { return Bind<engine::RectTransform>("main_rect"); }
  engine::RichText* tittle_tmpu() { return Bind<engine::RichText>("main_rect/tittle/tittle_tmpu"); }
  engine::RichText* info_tmpu() { return Bind<engine::RichText>("main_rect/info_tmpu"); }
  engine::RichText* time_left_tmpu() { return Bind<engine::RichText>("main_rect/cup_bg/time_left/time_left_tmpu"); }
  engine::GameObject* close_btn() { return BindObject("main_rect/close_btn"); }
  engine::GameObject* start_btn() { return BindObject("main_rect/start_btn"); }
  engine::RichText* start_tmpu() { return Bind<engine::RichText>("main_rect/start_btn/start_tmpu"); }
  engine::GameObject* async_go() { return BindObject("main_rect/async_go"); }

  void OnInit() override;
  void OnOpen() override;
  void OnTick() override;
  engine::Routine OpenAnimation() override;
  engine::Routine CloseAnimation() override;

  void Close();
  void OnStartClick();
  bool joining() const { return joinTask_.IsRunning(); }

 protected:
  virtual GroupRace& Race() = 0;
  virtual ViewId OwnId() const = 0;
  virtual ViewId RankId() const = 0;
  // Whether a join that succeeds after the player closed the popup still opens the race view.
  virtual bool OpensRankAfterClose() const = 0;

 private:
  static engine::Routine JoinBody(engine::Ref<UIRaceInvitationView> self, GroupRace* race, ViewId own, ViewId rank,
                                  bool afterClose);
  void SetSyncing(bool syncing);

  float lastTimeRefresh_ = 0.f;
  FrameTaskRef joinTask_;
};

// What the two race views share: the replay's sequence and task, the opener, the claim request,
// the once-a-second countdown and poll, and the settlement after the close.
class UIRaceRankViewBase : public UIViewBase {
 public:
  void SetOpener(int opener) { opener_ = opener; }
  int opener() const { return opener_; }
  bool claimRequested() const { return claimRequest_; }
  bool animating() const { return sequence_ != nullptr; }

  // Replays the lanes from the snapshot last shown (any running replay stopped first).
  void PlayRankAnimation();
  // Asks for the reward and closes the view: the settlement after the close pays it.
  void RequestClaim();

 protected:
  virtual ViewId OwnId() const = 0;
  // Before each replay starts.
  virtual void BeforeReplay() {}
  // Fills the lanes and adds their motion to the replay's sequence.
  virtual void ReplayLanes() = 0;
  // The snapshot last shown, after which the rows shown now become the snapshot; a log line names
  // `view` when there are more rows than lanes.
  static std::optional<std::vector<RaceLocalData>> SwapSnapshot(GroupRace& race, int lanes, const char* view);
  // Forgets the claim request, restarts the countdown and the poll timers.
  void BeginOpen(GroupRace& race, engine::RichText* timeLeft);
  // The countdown every second; the poll every second while nothing animates and no reward waits
  // (the race's query itself goes out at most every 30 s).
  void TickRace(GroupRace& race, engine::RichText* timeLeft, bool rewardWaits);
  // Stops the replay; its tweens jump to their ends.
  void StopRankAnimation();
  // The replay's sequence, made on first need.
  engine::Sequence* Sequence();
  // Waits for the replay's sequence, then forgets it and the task.
  static engine::Routine FinishReplay(engine::Ref<UIRaceRankViewBase> self);
  // Starts the settlement that runs after the close: `settle`, then the opener's popup (the
  // level start for `Level`), or `invitation` when the player may join again.
  void StartSettlement(std::function<void(bool)> settle, GroupRace& race, ViewId invitation);

  engine::SequencePtr sequence_;
  FrameTaskRef animationTask_;
  int opener_ = 0;
  bool claimRequest_ = false;

 private:
  static engine::Routine ReplayBody(engine::Ref<UIRaceRankViewBase> self);
  float lastTimeRefresh_ = 0.f, lastPoll_ = 0.f;
};

// What the two result views of a finished race share: the same paths in both templates (a top part
// with the title, the place and the award, the rank list, a bottom part with the claim and
// continue buttons), their stacked layout, the group rank widget, the texts, the buttons (both end
// the race) and the load's first steps: the server time checked, the group queried and its answer
// awaited, with the no-network message and the close when either fails.
class UIRaceFinishViewBase : public UIViewBase {
 public:
  engine::RectTransform* rank_rect() { return Bind<engine::RectTransform>("rank_rect"); }
  engine::RectTransform* top_rect() { return Bind<engine::RectTransform>("top_rect"); }
  engine::RichText* tittle_tmpu() { return Bind<engine::RichText>("top_rect/tittle/tittle_tmpu"); }
  engine::RichText* time_left_tmpu() { return Bind<engine::RichText>("top_rect/time_left/time_left_tmpu"); }
  engine::RichText* rank_desc_tmpu() { return Bind<engine::RichText>("top_rect/rank/rank_desc_tmpu"); }
  engine::RichText* rank_tmpu() { return Bind<engine::RichText>("top_rect/rank/rank_tmpu"); }
  engine::RichText* award_desc_tmpu() { return Bind<engine::RichText>("top_rect/award/award_desc_tmpu"); }
  engine::RectTransform* award_pos_rect() { return Bind<engine::RectTransform>("top_rect/award/award_pos_rect"); }
  engine::RichText* no_award_desc_tmpu() { return Bind<engine::RichText>("top_rect/award/no_award_desc_tmpu"); }
  engine::RectTransform* bottom_rect() { return Bind<engine::RectTransform>("bottom_rect"); }
  engine::GameObject* claim_btn() { return BindObject("bottom_rect/claim_btn"); }
  engine::RichText* claim_tmpu() { return Bind<engine::RichText>("bottom_rect/claim_btn/claim_tmpu"); }
  engine::GameObject* continue_btn() { return BindObject("bottom_rect/continue_btn"); }
  engine::RichText* continue_tmpu() { return Bind<engine::RichText>("bottom_rect/continue_btn/continue_tmpu"); }

  // 1 success, 2 failure of the group's member query.
  void SetQueryResult(bool success) { queryResult_ = success ? 1 : 2; }
  UICommonGroupRankWidget* widget() { return widget_.GetAlive(); }

  // While `controller` is visible, the group answers for `slot` go to its view (`view`).
  static void ListenGroupAnswers(ViewControllerBase* controller, bool visible, int slot,
                                 std::function<UIRaceFinishViewBase*()> view);

 protected:
  // The texts' keys: title, place, award and claim (the time left and continue are common).
  void Localize(const char* title, const char* rankDesc, const char* awardDesc, const char* claim);
  // Both buttons end the race (`OnEndTap`); every path is bound once.
  void InitButtons();
  virtual void OnEndTap() = 0;
  // Stacks the top part, the list and the bottom part over the view's height less `reserved`; gives
  // the list's position and size.
  std::pair<glm::vec2, glm::vec2> LayoutStack(float reserved);
  // Shows the award and the claim button when there is an award, else the no-award text and the
  // continue button.
  void ShowAwardState(bool has);
  // The server time is checked, then (with a group in `slot`) the group queried and the view's
  // answer awaited; `ok` tells whether both went well. On a fault the no-network message shows and
  // the view `own` closes; a view gone meanwhile ends it silently, `ok` false.
  static engine::Routine QueryGroupOrClose(engine::Ref<UIRaceFinishViewBase> self, int slot, ViewId own,
                                           std::shared_ptr<bool> ok);

  engine::Ref<UICommonGroupRankWidget> widget_;

 private:
  int queryResult_ = 0;
};
