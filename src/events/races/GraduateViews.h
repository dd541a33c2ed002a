/*
 * Declares the components and views of the graduate rounds as thin shells over a prefab hierarchy:
 * an accessor looks its widget up by path at the moment it is called, so the path strings here
 * have to match the prefabs' object names. The views plug into the shared view lifecycle by
 * overriding its hooks, and their controllers mostly just give each view a type of its own. Child
 * components are held as Refs and read back through GetAlive(), so callers have to expect null
 * from those getters. Slow work runs as routines, one tracked by a task handle and one that gets a
 * Ref to its view.
 */
#pragma once
// The graduate rounds' screens: the invitation (ViewIds::Graduate, ui_graduate), the leaderboard of
// the running cycle (ViewIds::GraduateRank, ui_graduate_rank), the result of an expired cycle
// (ViewIds::GraduateFinish, ui_graduate_finish); the leaderboard's row (ui_graduate_rank_node) and
// the reward icon (ui_graduate_rank_award).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/core/FrameTask.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/ChildBinder.h"
#include "src/core/view/IPortraitWidget.h"
#include "src/core/view/ViewController.h"
#include "src/events/races/RaceRankList.h"
#include "src/events/races/RaceRankRow.h"
#include "src/events/races/RaceViewSupport.h"
#include "src/levels/GameConst.h"
#include "src/ui/widgets/UICommonGroupRankWidget.h"

// ---- rank row ----

class UIGraduateRankAward : public engine::Component {
 public:
  // Sets the root from which the accessors below resolve their paths, so it has to run on a new
  // icon before any of them is used.
  void BindChildren() { binder_.SetRoot(gameObject()); }
  // The prefab has two separate branches, prop_rect and coin_rect, each with its own image and
  // label, so a lookup has to name the right branch.
  engine::RectTransform* prop_rect() { return binder_.Get<engine::RectTransform>("prop_rect"); }
  engine::UIImage* award_img() { return binder_.Get<engine::UIImage>("prop_rect/award_img"); }
  engine::RichText* award_cnt_tmpu() { return binder_.Get<engine::RichText>("prop_rect/award_cnt_tmpu"); }
  engine::RectTransform* coin_rect() { return binder_.Get<engine::RectTransform>("coin_rect"); }
  engine::UIImage* coin_img() { return binder_.Get<engine::UIImage>("coin_rect/coin_img"); }
  engine::RichText* coin_tmpu() { return binder_.Get<engine::RichText>("coin_rect/coin_tmpu"); }
  void Show(const PropConfig& reward);
  void SetMaskable(bool maskable);
  static UIGraduateRankAward* Create(engine::GameObject* parent);

 protected:
  void OnDestroy() override { binder_.Forget(); }
  ChildBinder binder_;
};

// One row of the leaderboard: the common racer row plus a badge for the rounds and a reward icon.
// The binder comes from the base class, so these paths resolve from the root that the base's
// binder uses.
class UIGraduateRankNode : public UIRaceRankNodeBase {
 public:
  engine::UIImage* round_rect_img() { return binder_.Get<engine::UIImage>("round_rect_img"); }
  engine::UIImage* crown_icon_img() { return binder_.Get<engine::UIImage>("round_rect_img/crown_icon_img"); }
  engine::RichText* round_tmpu() { return binder_.Get<engine::RichText>("round_rect_img/round_tmpu"); }
  // Null when no icon was made or when it has been destroyed since, so check it before each use.
  UIGraduateRankAward* award() { return award_.GetAlive(); }

  void Init();
  // Takes plain values instead of a rank row. Three ints come in a run, the two strings stand side
  // by side (text before name), and the bool gold is followed by the int rounds, so swapped
  // arguments still compile; check the order at each call.
  void Fill(int place, int portraitId, int frameId, const std::string& text, const std::string& name, bool gold, int rounds,
            const PropConfig& reward, bool own);

 private:
  engine::Ref<UIGraduateRankAward> award_;
  std::string text_;
};

// Ties the generic group-rank list item to the graduate row type; the only thing it adds to the
// template is its own Refresh().
class GraduateRankItem : public racesui::GroupRankItem<UIGraduateRankNode> {
 public:
  void Refresh() override;
};

// ---- invitation ----

class UIGraduateView : public UIViewBase {
 public:
  engine::RectTransform* bg_rect() { return Bind<engine::RectTransform>("bg_rect"); }
  engine::RichText* tittle_tmpu() { return Bind<engine::RichText>("tittle/tittle_tmpu"); }
  engine::RichText* desc_1_tmpu() { return Bind<engine::RichText>("desc_1_tmpu"); }
  engine::RichText* desc_2_tmpu() { return Bind<engine::RichText>("desc_2_tmpu"); }
  engine::GameObject* enter_btn() { return BindObject("enter_btn"); }
  engine::RichText* enter_tmpu() { return Bind<engine::RichText>("enter_btn/enter_tmpu"); }
  engine::GameObject* close_btn() { return BindObject("close_btn"); }

  void OnInit() override;
  void OnRefresh() override;
  void OnResize() override;
  void Enter();
  // Answered from the task handle alone, so there is no separate flag to keep in step when the
  // join finishes or is stopped.
  bool joining() const { return joinTask_.IsRunning(); }

 private:
  // Static and without a view argument: the coroutine holds no pointer to the screen, so closing
  // the screen in the middle of a join cannot leave it with a dangling one.
  static engine::Routine JoinBody();
  FrameTaskRef joinTask_;
};

class GraduateViewController : public ViewController<UIGraduateView> {};

// ---- leaderboards ----

class UIGraduateRankView : public UIViewBase {
 public:
  engine::RectTransform* rank_rect() { return Bind<engine::RectTransform>("rank_rect"); }
  engine::RectTransform* top_rect() { return Bind<engine::RectTransform>("top_rect"); }
  engine::RichText* tittle_tmpu() { return Bind<engine::RichText>("top_rect/tittle/tittle_tmpu"); }
  engine::GameObject* close_btn() { return BindObject("top_rect/tittle/close_btn"); }
  engine::RichText* time_left_tmpu() { return Bind<engine::RichText>("top_rect/time_left/time_left_tmpu"); }

  void OnInit() override;
  void OnRefresh() override;
  void OnOpen() override;
  void OnClose() override;
  void OnTick() override;
  engine::Routine OpenAnimation() override;
  void Layout();
  // The list widget is a separate object behind a Ref, so this gives null before it is set and
  // after it is destroyed.
  UICommonGroupRankWidget* widget() { return widget_.GetAlive(); }

 private:
  engine::Ref<UICommonGroupRankWidget> widget_;
  float lastTimeRefresh_ = 0.f;
};

class GraduateRankViewController : public ViewController<UIGraduateRankView> {};

class UIGraduateFinishView : public UIRaceFinishViewBase {
 public:
  engine::GameObject* close_btn() { return BindObject("top_rect/tittle/close_btn"); }

  void OnInit() override;
  void OnRefresh() override;
  void OnOpen() override;
  void OnClose() override;
  engine::Routine OpenAnimation() override;
  void Layout();
  void FillResult();
  void End();
  int place() const { return place_; }
  UIGraduateRankAward* award() { return award_.GetAlive(); }

 protected:
  // The tap hook of the base leads to the same public End() that other code can call, so both
  // routes share one ending.
  void OnEndTap() override { End(); }

 private:
  // Gets a Ref because the routine can outlive the view. After each suspension the view has to be
  // fetched again through GetAlive() and checked for null.
  static engine::Routine LoadTask(engine::Ref<UIGraduateFinishView> self);
  engine::Ref<UIGraduateRankAward> award_;
  // Stays 0 until a result has been filled in, which is also what place() returns before that.
  int place_ = 0;
  bool loaded_ = false;
};

class GraduateFinishViewController : public ViewController<UIGraduateFinishView> {
 public:
  // The one controller here with behaviour of its own: it reacts to the view being shown or
  // hidden.
  void OnVisibleChanged(bool visible) override;
};

void RegisterGraduateViews(ComponentRegistry& registry);
