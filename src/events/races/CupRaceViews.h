/*
 * Declares the components, views and controllers that put the cup race on screen. The accessors
 * find children by path on request, and the view ones do so through Bind. Objects made at run
 * time, such as bars, gifts and lists, are held in engine::Ref and read through GetAlive, so
 * callers have to expect null. Work that spans several frames runs in static routines, and the
 * views keep a FrameTaskRef for those they must ask about later. Controllers add a class to a view
 * only where visibility or parameters matter.
 */
#pragma once
// The cup race's screens: the leaderboard (ViewIds::CupRank, ui_cup_rank), the result and reward
// (ViewIds::CupFinish, ui_cup_finish), the information popup (ViewIds::CupRace, ui_cup_race), the
// start popup (ViewIds::CupRaceStart, ui_cup_start); the leaderboard's row (ui_cup_rank_node), its
// gift (ui_cup_rank_award) and the multiplier bar (ui_common_cup_race_multiper_widget with cells
// ui_common_cup_race_multiper_node), which the in-level popups show too.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/core/FrameTask.h"
#include "src/core/ids/view/CupRace.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/ChildBinder.h"
#include "src/core/view/CupMultiplierSlot.h"
#include "src/core/view/IPortraitWidget.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewParams.h"
#include "src/events/races/RaceRankList.h"
#include "src/events/races/RaceRankRow.h"
#include "src/events/races/RaceViewSupport.h"
#include "src/levels/GameConst.h"
#include "src/ui/widgets/UICommonGroupRankWidget.h"

class CupRaceMgr;

// ---- multiplier bar ----

class UICommonCupRaceMultiperNode : public engine::Component {
 public:
  // Tells a cell whether it closes the bar on one side; None is a cell with neighbours on both
  // sides, and also the value before Init.
  enum class End { None, Left, Right };
  // A selected cell is 36 units wider than a normal one. Laid side by side without gaps, five
  // cells with one selected would span 4 * 168 + 204 = 876, so a width computed from the cell
  // count alone comes out short.
  static constexpr float kNormalWidth = 168.f, kSelectWidth = 204.f;
  std::string NormalLeftSp, NormalSp, NormalRightSp, SelectLeftSp, SelectSp, SelectRightSp;

  // The cast gives null when the object has a plain transform instead of a RectTransform, so check
  // the result before using it.
  engine::RectTransform* root_rect() { return dynamic_cast<engine::RectTransform*>(&transform()); }
  engine::UIImage* bg_img() { return binder_.Get<engine::UIImage>("bg_img"); }
  engine::RichText* normal_multiper_tmpu() { return binder_.Get<engine::RichText>("normal_multiper_tmpu"); }
  engine::RichText* select_multiper_tmpu() { return binder_.Get<engine::RichText>("select_multiper_tmpu"); }

  void Init(int value, End end);
  // Selection is separate from Init, so the highlight can move along the bar without giving the
  // cells their values again.
  void SetSelected(bool selected);
  End end() const { return end_; }

 protected:
  void OnDestroy() override { binder_.Forget(); }

 private:
  ChildBinder binder_;
  End end_ = End::None;
};

// Implements ICupMultiplierBar so that code which only knows the interface can fill the bar and
// move its highlight.
class UICommonCupRaceMultiperWidget : public engine::Component, public ICupMultiplierBar {
 public:
  engine::RectTransform* root_rect() { return dynamic_cast<engine::RectTransform*>(&transform()); }
  void SetMultipliers(const std::vector<int>& multipliers) override;
  void SetCurrentIndex(int index) override;
  // Null has two meanings here: the index is outside the bar, or the cell's object no longer
  // exists. Negative indexes are accepted and give null.
  UICommonCupRaceMultiperNode* cell(int i) const {
    return i >= 0 && i < static_cast<int>(cells_.size()) ? cells_[i].GetAlive() : nullptr;
  }
  // Counts the stored references, including those whose object is gone, so a loop up to this count
  // must still check each cell for null.
  int cellCount() const { return static_cast<int>(cells_.size()); }
  // A bar from its template under `parent`, at its centre.
  static UICommonCupRaceMultiperWidget* Create(engine::GameObject* parent);

 private:
  std::vector<engine::Ref<UICommonCupRaceMultiperNode>> cells_;
};

// The slot the in-level popups fill through (src/core/view/CupMultiplierSlot.h).
class CupMultiplierSlotImpl : public CupMultiplierSlot {
 public:
  // Hands the bar out as the interface type that ShowCurrent takes back, so a caller can place and
  // update a bar without including this header.
  ICupMultiplierBar* PlaceBar(engine::GameObject* parent, float scale) override;
  void ShowCurrent(ICupMultiplierBar* bar) override;
  bool MultiplierAtRisk() const override;
};

// ---- rank row ----

class UICupRankAward : public engine::Component {
 public:
  // Gives the binder the object below which award_img is looked up, so it has to run before the
  // image is first asked for.
  void BindChildren() { binder_.SetRoot(gameObject()); }
  engine::RectTransform* root_rect() { return dynamic_cast<engine::RectTransform*>(&transform()); }
  engine::UIImage* award_img() { return binder_.Get<engine::UIImage>("award_img"); }
  void SetRank(int rank);
  void SetMaskable(bool maskable);
  static UICupRankAward* Create(engine::GameObject* parent);

 protected:
  void OnDestroy() override { binder_.Forget(); }
  ChildBinder binder_;
};

// Adds the cup count and the gift to the common race row, and shares the binder of its base class
// for the lookups.
class UICupRankNode : public UIRaceRankNodeBase {
 public:
  engine::UIImage* cup_rect_img() { return binder_.Get<engine::UIImage>("cup_rect_img"); }
  // The icon and the count are children of cup_rect_img, so moving or hiding that image takes both
  // with it.
  engine::UIImage* cup_icon_img() { return binder_.Get<engine::UIImage>("cup_rect_img/cup_icon_img"); }
  engine::RichText* cup_tmpu() { return binder_.Get<engine::RichText>("cup_rect_img/cup_tmpu"); }
  UICupRankAward* award() { return award_.GetAlive(); }

  void Init(UICommonGroupRankWidget* widget, engine::Canvas* canvas);
  // The rewards are optional, so a caller can tell "no rewards known" apart from an empty list.
  void SetData(int rank, int portraitId, int frameId, const std::string& name, bool gold, int cups,
               const std::optional<std::vector<PropConfig>>& rewards, bool own);
  void ShowAwardBubble(int rank);
  int shownRank() const { return rank_; }

 private:
  engine::Ref<UICupRankAward> award_;
  engine::Ref<engine::Canvas> canvas_;
  // Kept as a member because ShowAwardBubble is handed nothing but a rank.
  std::vector<PropConfig> rewards_;
  int rank_ = 0;
};

// Ties the shared group list to the cup row type; Refresh is the one step of that list it
// replaces.
class CupRankItem : public racesui::GroupRankItem<UICupRankNode> {
 public:
  void Refresh() override;
};

// What the two cup leaderboards share: the row template, the group rank widget over slot 1.
namespace cupui {
UICommonGroupRankWidget* MakeRankWidget(engine::RectTransform* parent, engine::Canvas* canvas, float bottomInset);
}

// ---- leaderboard ----

class UICupRankView : public UIViewBase {
 public:
  engine::RectTransform* rank_rect() { return Bind<engine::RectTransform>("rank_rect"); }
  engine::RectTransform* top_rect() { return Bind<engine::RectTransform>("top_rect"); }
  engine::RichText* tittle_tmpu() { return Bind<engine::RichText>("top_rect/tittle_tmpu"); }
  engine::GameObject* close_btn() { return BindObject("top_rect/close_btn"); }
  engine::GameObject* info_btn() { return BindObject("top_rect/info_btn"); }
  engine::RichText* time_left_tmpu() { return Bind<engine::RichText>("top_rect/time_left/time_left_tmpu"); }
  engine::RectTransform* cup_multiper_pos_rect() { return Bind<engine::RectTransform>("top_rect/cup_multiper_pos_rect"); }
  engine::RichText* cup_multiper_desc_tmpu() { return Bind<engine::RichText>("top_rect/cup_multiper_desc_tmpu"); }
  engine::RectTransform* sync_rect() { return Bind<engine::RectTransform>("sync_rect"); }

  void OnInit() override;
  void OnRefresh() override;
  void OnOpen() override;
  void OnClose() override;
  void OnTick() override;
  void OnResize() override;

  void Layout();
  void StartLoad();
  // Null until the list has been made, and again once its object is destroyed.
  UICommonGroupRankWidget* widget() { return widget_.GetAlive(); }
  UICommonCupRaceMultiperWidget* bar() { return bar_.GetAlive(); }
  // Derived from the task itself, so there is no separate flag that could stay set after the load
  // ends or is stopped.
  bool loading() const { return loadTask_.IsRunning(); }

 private:
  // Static, with a Ref instead of this: the routine can outlive the view, so after each wait it
  // has to fetch the view again through GetAlive.
  static engine::Routine LoadTask(engine::Ref<UICupRankView> self);
  engine::Ref<UICommonGroupRankWidget> widget_;
  engine::Ref<UICommonCupRaceMultiperWidget> bar_;
  FrameTaskRef loadTask_;
  float topInitHeight_ = 0.f, rankInitHeight_ = 0.f;
  float lastTimeRefresh_ = 0.f;
};

// Adds nothing to the template; the view still needs a controller type of its own to be registered
// with.
class CupRankViewController : public ViewController<UICupRankView> {};

// ---- result ----

class UICupFinishView : public UIRaceFinishViewBase {
 public:
  engine::RectTransform* sync_rect() { return Bind<engine::RectTransform>("sync_rect"); }

  void OnInit() override;
  void OnRefresh() override;
  void OnOpen() override;
  void OnClose() override;
  void OnResize() override;

  void Layout();
  void FillResult();
  void Finish();
  int shownRank() const { return shownRank_; }
  UICupRankAward* award() { return award_.GetAlive(); }

 protected:
  // Sends the tap handled by the base class into the public Finish, so a tap and a direct call
  // take the same path.
  void OnEndTap() override { Finish(); }

 private:
  static engine::Routine LoadTask(engine::Ref<UICupFinishView> self);
  engine::Ref<UICupRankAward> award_;
  // Starts at -1, which no list position can equal, so a view that has not been filled yet can be
  // told from one that shows a place.
  int shownRank_ = -1;
};

class CupFinishViewController : public ViewController<UICupFinishView> {
 public:
  // Called for both directions, so whatever is set up when visible is true has to be undone when
  // it is false.
  void OnVisibleChanged(bool visible) override;
};

// ---- information ----

class UICupRaceView : public UIViewBase {
 public:
  engine::GameObject* bg_close_go() { return BindObject("bg_close_go"); }
  engine::RectTransform* main_rect() { return Bind<engine::RectTransform>("main_rect"); }
  engine::RichText* tittle_tmpu() { return Bind<engine::RichText>("main_rect/tittle/tittle_tmpu"); }
  engine::RectTransform* festval_rect() { return Bind<engine::RectTransform>("main_rect/festval_rect"); }
  engine::GameObject* close_btn() { return BindObject("main_rect/close_btn"); }
  engine::RichText* time_left_tmpu() { return Bind<engine::RichText>("main_rect/cup_bg/time_left/time_left_tmpu"); }
  engine::RichText* info_tmpu() { return Bind<engine::RichText>("main_rect/info_tmpu"); }
  engine::RichText* start_info_tmpu() { return Bind<engine::RichText>("main_rect/start_info_tmpu"); }
  engine::GameObject* play_btn() { return BindObject("main_rect/play_btn"); }
  engine::RichText* play_tmpu() { return Bind<engine::RichText>("main_rect/play_btn/play_tmpu"); }
  engine::GameObject* start_btn() { return BindObject("main_rect/start_btn"); }
  engine::RichText* start_tmpu() { return Bind<engine::RichText>("main_rect/start_btn/start_tmpu"); }
  engine::GameObject* async_go() { return BindObject("main_rect/async_go"); }

  void OnInit() override;
  void OnRefresh() override;
  void OnOpen() override;
  void OnClose() override;
  void OnTick() override;
  // Both animations are routines, so they can run over several frames instead of finishing within
  // the call.
  engine::Routine OpenAnimation() override;
  engine::Routine CloseAnimation() override;

  void SetReturnView(int view) { returnView_ = view; }
  int returnView() const { return returnView_; }
  void RefreshButtons();
  void RefreshTime();
  void CloseAndReturn();
  void OnStartClick();
  void StopJoin();

 private:
  static engine::Routine JoinTask(engine::Ref<UICupRaceView> self);
  // Takes the return view by value and no reference to this view, so it can go on after the popup
  // it closes is gone.
  static engine::Routine CloseAndReturnTask(int returnView);
  int returnView_ = 0;
  // The handle of the running join; StopJoin needs it, because a routine that was started cannot
  // be reached in any other way.
  FrameTaskRef joinTask_;
  float lastTimeRefresh_ = 0.f;
};

class CupRaceViewController : public ParamsViewController<UICupRaceView, UIViews::CupRace> {
 public:
  // Receives the parameters given when the view is opened, typed through UIViews::CupRace.
  void OnParams(const Params& params) override;
};

// ---- start ----

class UICupStartView : public UIViewBase {
 public:
  // Only the last constant names its unit: milliseconds, so 400 means 0.4 seconds. Convert it
  // before combining it with a time in seconds.
  static constexpr float kIntroLength = 0.95f, kMinSync = 0.5f, kContinueDelayMs = 400.f;
  engine::RectTransform* light_rect() { return Bind<engine::RectTransform>("light_rect"); }
  // Uses the same path as light_rect: the two accessors return two components of one object.
  engine::RawImage* light_raw() { return Bind<engine::RawImage>("light_rect"); }
  engine::RectTransform* tittle_rect() { return Bind<engine::RectTransform>("tittle_rect"); }
  engine::RichText* tittle_tmpu() { return Bind<engine::RichText>("tittle_rect/tittle_tmpu"); }
  engine::RichText* start_tmpu() { return Bind<engine::RichText>("tittle_rect/start_tmpu"); }
  engine::RectTransform* heart_rect() { return Bind<engine::RectTransform>("heart_rect"); }
  engine::RichText* life_count_tmpu() { return Bind<engine::RichText>("heart_rect/life_count_tmpu"); }
  engine::GameObject* continue_go() { return BindObject("continue_go"); }
  engine::RichText* continue_tmpu() { return Bind<engine::RichText>("continue_go/continue_tmpu"); }
  engine::RectTransform* sync_rect() { return Bind<engine::RectTransform>("continue_go/sync_rect"); }

  void OnInit() override;
  void OnRefresh() override;
  void OnOpen() override;
  void OnClose() override;
  void OnContinueClick();
  bool introRunning() const { return introTask_.IsRunning(); }

 private:
  static engine::Routine IntroTask(engine::Ref<UICupStartView> self);
  // Takes no reference to the view, so nothing in it may rely on the popup still being open.
  static engine::Routine ContinueTask();
  FrameTaskRef introTask_;
  // Input stays blocked for as long as this object exists. It is held by pointer because the block
  // has to last beyond the function that creates it; resetting the pointer lifts it.
  std::unique_ptr<ScopedInputBlock> block_;
  engine::SequencePtr sequence_;
};

class CupStartViewController : public ViewController<UICupStartView> {};

// Call this before any of these views is opened or its prefab is loaded.
void RegisterCupRaceViews(ComponentRegistry& registry);
