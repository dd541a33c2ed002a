/*
 * Declares the sky race's screens mostly in two layers: binder classes that turn node paths of a
 * template into typed getters, and classes derived from them that hold state and behaviour. The
 * race view overrides the base's BeforeReplay and ReplayLanes hooks and keeps its lanes and
 * victory panels as engine::Ref, handed out through null-checked accessors. A lane remembers its
 * count, target and bubble number and carries its own sway state. Flights and panel pops go into a
 * sequence the caller passes in, so their timing belongs to the race view. Queries such as planeX
 * and shown test a node for null before reading it.
 */
#pragma once
// The sky race's screens: the invitation (ViewIds::SkyRace, template ui_sky_race), the race view
// with its five lanes and victory panels (ViewIds::SkyRaceRank, ui_sky_race_rank), and the lane and
// panel widgets (ui_sky_race_rank_node, ui_sky_race_rank_victory_node).
//
// The race view replays, on each open and each group answer, the change from the rank list it
// showed last (the manager's snapshot) to the current rows: planes fly, count bubbles count up,
// victory panels pop in. It writes the snapshot before animating, so an interrupted replay is not
// shown again. Closing it settles the race (SkyRaceMgr::Settle).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/core/FrameTask.h"
#include "src/core/ids/view/SkyRace.h"
#include "src/core/ids/view/SkyRaceRank.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/ChildBinder.h"
#include "src/core/view/IPortraitWidget.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewParams.h"
#include "src/events/races/RaceViewSupport.h"

// ---- lane ----

class UISkyRaceRankNodeBinder : public engine::Component {
 public:
  // Sets the root that the getters' paths start from, so it has to run before the first getter is
  // used.
  void BindChildren() { binder_.SetRoot(gameObject()); }
  ChildBinder& binder() { return binder_; }
  // Null if the lane's transform is not a RectTransform, so callers have to test the result.
  engine::RectTransform* root_rect() { return dynamic_cast<engine::RectTransform*>(&transform()); }
  // The paths from here on spell node names of the lane template, parents included. Renaming or
  // moving a node there breaks the lookup without a compile error.
  engine::RectTransform* player_info_rect() { return binder_.Get<engine::RectTransform>("player_info_rect"); }
  engine::UIImage* player_info_bg_img() { return binder_.Get<engine::UIImage>("player_info_rect/player_info_bg_img"); }
  engine::GameObject* portrait_pos_rect() { return binder_.Object("player_info_rect/portrait_pos_rect"); }
  engine::RectTransform* player_name_rect() { return binder_.Get<engine::RectTransform>("player_info_rect/player_name_rect"); }
  engine::Text* player_name_txt() { return binder_.Get<engine::Text>("player_info_rect/player_name_rect/player_name_txt"); }
  engine::Text* gold_player_name_txt() {
    return binder_.Get<engine::Text>("player_info_rect/player_name_rect/gold_player_name_txt");
  }
  engine::RichText* team_name_tmpu() { return binder_.Get<engine::RichText>("player_info_rect/team_name_tmpu"); }
  engine::RectTransform* plane_race_rect() { return binder_.Get<engine::RectTransform>("plane_race_rect"); }
  engine::RectTransform* plane_pos_rect() { return binder_.Get<engine::RectTransform>("plane_race_rect/plane_pos_rect"); }
  engine::RectTransform* plane_rect() { return binder_.Get<engine::RectTransform>("plane_race_rect/plane_pos_rect/plane_rect"); }
  engine::GameObject* sky_race_cnt_bubble_rect() {
    return binder_.Object("plane_race_rect/plane_pos_rect/plane_rect/sky_race_cnt_bubble_rect");
  }
  engine::RichText* sky_race_cnt_tmpu() {
    return binder_.Get<engine::RichText>("plane_race_rect/plane_pos_rect/plane_rect/sky_race_cnt_bubble_rect/sky_race_cnt_tmpu");
  }
  engine::GameObject* bottom_line_rect() { return binder_.Object("bottom_line_rect"); }
  engine::RectTransform* rank_rect() { return binder_.Get<engine::RectTransform>("rank_rect"); }
  engine::UIImage* rank_img() { return binder_.Get<engine::UIImage>("rank_rect/rank_img"); }

 protected:
  void OnDestroy() override { binder_.Forget(); }
  ChildBinder binder_;
};

// One racer's lane. Fill sets a resting state for a count; AnimateCount adds the move between two
// counts to a sequence the caller owns, so several lanes can share one timeline.
class UISkyRaceRankNode : public UISkyRaceRankNodeBinder {
 public:
  // Sprite names set in the template.
  std::string NormalInfoBg, SelfInfoBg, NormalPlane, SelfPlane;
  std::vector<std::string> RankImgs;

  void Init();
  void Layout(float width, float height);
  // Takes count and target as arguments instead of reading the fields, so the position of a count
  // the lane is not showing yet can be asked for too.
  float GetPlaneX(int count, int target);
  void SetVisible(bool visible);
  void Fill(int portraitId, int frameId, const std::string& name, const std::string& teamName, bool gold, int count, int target,
            bool finished, bool own);
  void SetRankBadge(int rank);
  // Inserts the flight from `from` to `to` into `sequence` at `at`; the flight's seconds.
  float AnimateCount(engine::Sequence* sequence, float at, int from, int to, int target, bool finished, int rank);
  void StartSway();
  void StopSway();
  void Update() override;
  // The sway has no flag of its own: a live swayRect_ means it is on, so it also reads as off once
  // that rect is destroyed.
  bool swaying() { return swayRect_.GetAlive() != nullptr; }

  int shownCount() const { return shownCount_; }
  int target() const { return target_; }
  // Returns 0 both for a holder that cannot be found and for one that stands at 0; check
  // planeShown() to tell them apart.
  float planeX() { return plane_pos_rect() ? plane_pos_rect()->anchoredPosition().x : 0.f; }
  bool planeShown() { return plane_pos_rect() && plane_pos_rect()->gameObject()->activeSelf(); }
  bool badgeShown() { return rank_img() && rank_img()->gameObject()->activeSelf(); }

 private:
  void SetBubble(int count);

  int shownCount_ = 0;
  int target_ = 0;
  // -1 equals no count from 0 up, so the first number compared with it counts as a change, even 0.
  int bubbleShown_ = -1;
  // The raw interface pointer cannot tell whether the widget still lives; portraitObject_ below is
  // the tracked reference to check before using it.
  IPortraitWidget* portrait_ = nullptr;
  engine::Ref<engine::GameObject> portraitObject_;
  // Takes the start position as an argument, so one stretch can begin where the last one ended and
  // the motion does not jump.
  void NextSwayStretch(float from);
  engine::Ref<engine::RectTransform> swayRect_;
  // One stretch of the sway: start and end position, its length in seconds and the seconds already
  // spent. The state sits in the lane, not in a tween, so it moves on only while Update runs.
  float swayFrom_ = 0.f, swayTo_ = 0.f, swaySeconds_ = 0.f, swayElapsed_ = 0.f;
};

// ---- victory panel ----

class UISkyRaceRankVictoryNode : public engine::Component {
 public:
  std::vector<std::string> RankImgs;
  std::string SelfBg, NormalBg;

  void BindChildren() { binder_.SetRoot(gameObject()); }
  ChildBinder& binder() { return binder_; }
  engine::RectTransform* root_rect() { return dynamic_cast<engine::RectTransform*>(&transform()); }
  engine::UIImage* bg_img() { return binder_.Get<engine::UIImage>("bg_img"); }
  engine::UIImage* rank_img() { return binder_.Get<engine::UIImage>("rank_img"); }
  engine::RichText* claim_tmpu() { return binder_.Get<engine::RichText>("claim_tmpu"); }
  engine::GameObject* box_rect() { return binder_.Object("box_rect"); }
  engine::UIImage* box_img() { return binder_.Get<engine::UIImage>("box_rect/box_img"); }

  void Localize();
  void Fill(int rank, bool own);
  void SetShown(bool shown);
  // `at` is a time in `sequence`. The seconds returned by a lane's AnimateCount, added to that
  // flight's own start, give the moment at which the flight ends.
  void PopIn(engine::Sequence* sequence, float at);
  // Judged by scale, not by the active flag: a panel growing from 0 still counts as hidden at 0.3
  // and as shown from just above 0.5.
  bool shown() { return root_rect() && root_rect()->localScale().x > 0.5f; }

 protected:
  void OnDestroy() override { binder_.Forget(); }
  ChildBinder binder_;
};

// ---- invitation ----

class UISkyRaceView : public UIRaceInvitationView {
 public:
  void OnRefresh() override;

 protected:
  GroupRace& Race() override;
  ViewId OwnId() const override { return ViewIds::SkyRace; }
  ViewId RankId() const override { return ViewIds::SkyRaceRank; }
  bool OpensRankAfterClose() const override { return false; }
};

// Takes no opening parameters, unlike the race view's controller below, so the base class is
// enough as it stands.
class SkyRaceViewController : public ViewController<UISkyRaceView> {};

// ---- race view ----

class UISkyRaceRankViewBinder : public UIRaceRankViewBase {
 public:
  // The largest number of racers shown at once. lane() and panel() check against the vectors' real
  // sizes, not this constant, so they also work before the vectors are filled.
  static constexpr int kLanes = 5;
  engine::RectTransform* main_rect() { return Bind<engine::RectTransform>("main_rect"); }
  engine::RectTransform* top_rect() { return Bind<engine::RectTransform>("main_rect/top_rect"); }
  // The spelling "tittle" is part of the path and has to stay the same as the node's name in the
  // template.
  engine::RichText* tittle_tmpu() { return Bind<engine::RichText>("main_rect/top_rect/top_bg/tittle_tmpu"); }
  engine::RichText* time_left_tmpu() { return Bind<engine::RichText>("main_rect/top_rect/top_bg/time_left/time_left_tmpu"); }
  engine::RectTransform* top_content_rect() { return Bind<engine::RectTransform>("main_rect/top_rect/top_content_rect"); }
  engine::GameObject* info_btn() { return BindObject("main_rect/top_rect/top_content_rect/info_btn"); }
  engine::GameObject* close_btn() { return BindObject("main_rect/top_rect/top_content_rect/close_btn"); }
  engine::RectTransform* rank_rect() { return Bind<engine::RectTransform>("main_rect/rank_rect"); }
  engine::RectTransform* rank_top_rect() { return Bind<engine::RectTransform>("main_rect/rank_rect/rank_top_rect"); }
  engine::RichText* desc_tmpu() { return Bind<engine::RichText>("main_rect/rank_rect/rank_top_rect/desc_tmpu"); }
  engine::RectTransform* rank_main_rect() { return Bind<engine::RectTransform>("main_rect/rank_rect/rank_main_rect"); }
  engine::RectTransform* rank_main_bg_rect() {
    return Bind<engine::RectTransform>("main_rect/rank_rect/rank_main_rect/rank_main_bg_rect");
  }
  engine::RectTransform* rank_node_rect() {
    return Bind<engine::RectTransform>("main_rect/rank_rect/rank_main_rect/rank_node_rect");
  }
  engine::RectTransform* victory_node_rect() {
    return Bind<engine::RectTransform>("main_rect/rank_rect/rank_main_rect/victory_node_rect");
  }
  engine::RectTransform* rank_main_end_bg_rect() {
    return Bind<engine::RectTransform>("main_rect/rank_rect/rank_main_rect/rank_main_end_bg_rect");
  }
  engine::RichText* finish_flag_tmpu() {
    return Bind<engine::RichText>("main_rect/rank_rect/rank_main_rect/finish_flag_rect/finish_flag_tmpu");
  }
};

// Holds the layout and the widgets; the paths live in the binder above. The base calls back
// through BeforeReplay and ReplayLanes, so a replay should be started through the base and not by
// calling ReplayLanes directly.
class UISkyRaceRankView : public UISkyRaceRankViewBinder {
 public:
  void OnInit() override;
  void OnRefresh() override;
  void OnResize() override;
  void OnOpen() override;
  void OnClose() override;
  void OnTick() override;
  engine::Routine OpenAnimation() override;

  void RefreshDescription();

  // Null for an index out of range as well as for a lane that was destroyed or never made, so
  // loops over kLanes need one test per lane.
  UISkyRaceRankNode* lane(int i) { return i >= 0 && i < static_cast<int>(lanes_.size()) ? lanes_[i].GetAlive() : nullptr; }
  UISkyRaceRankVictoryNode* panel(int i) {
    return i >= 0 && i < static_cast<int>(panels_.size()) ? panels_[i].GetAlive() : nullptr;
  }

 protected:
  ViewId OwnId() const override { return ViewIds::SkyRaceRank; }
  // Runs ahead of the lanes' replay, so the description already matches the current rows when the
  // planes start to move.
  void BeforeReplay() override { RefreshDescription(); }
  void ReplayLanes() override;

 private:
  float width_ = 0.f, height_ = 0.f;
  float topHeight_ = 0.f, headerHeight_ = 0.f;
  // References, not owning pointers: the widgets belong to the object tree and can be destroyed
  // there, after which GetAlive() gives null.
  std::vector<engine::Ref<UISkyRaceRankNode>> lanes_;
  std::vector<engine::Ref<UISkyRaceRankVictoryNode>> panels_;
};

// The parameter type comes from UIViews::SkyRaceRank, so OnParams gets typed values instead of a
// generic list.
class SkyRaceRankViewController : public ParamsViewController<UISkyRaceRankView, UIViews::SkyRaceRank> {
 public:
  void OnParams(const Params& params) override;
  void OnVisibleChanged(bool visible) override;
};

void RegisterSkyRaceViews(ComponentRegistry& registry);
