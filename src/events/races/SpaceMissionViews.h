/*
 * Declares the components and controllers behind one race event's screens. Their accessors look
 * template children up by path through a ChildBinder or the view base, so a renamed template node
 * has to be renamed here too. The race view keeps its lanes as Refs, and a lane in turn holds a
 * Ref to a reward box, so lane(i) and box(i) can give null and callers have to check. The
 * invitation and race views hook into shared race base classes by overriding small id and race
 * getters, while the animation and layout steps are declared per screen.
 */
#pragma once
// The space mission's screens: the invitation (ViewIds::SpaceMission, template ui_space_mission),
// the race view with its climbing rockets (ViewIds::SpaceMissionRank, ui_space_mission_rank), the
// rules popup (ViewIds::SpaceMIssionInfo, ui_space_mission_info), the lane
// (ui_space_mission_rank_node) and the stage's reward box (ui_space_mission_box).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/core/FrameTask.h"
#include "src/core/ids/view/SpaceMission.h"
#include "src/core/ids/view/SpaceMissionRank.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/ChildBinder.h"
#include "src/core/view/IPortraitWidget.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewParams.h"
#include "src/events/races/RaceViewSupport.h"

// ---- reward box ----

class UISpaceMissionBox : public engine::Component {
 public:
  // Sets the root that box_img() is looked up under, so it has to run before that accessor is of
  // use. Create leaves a box in this bound state already.
  void BindChildren() { binder_.SetRoot(gameObject()); }
  // The dynamic_cast gives null when the object carries a transform that is not a RectTransform,
  // so test the result before using it.
  engine::RectTransform* root_rect() { return dynamic_cast<engine::RectTransform*>(&transform()); }
  engine::UIImage* box_img() { return binder_.Get<engine::UIImage>("box_img"); }
  void Show(int stage, bool open);
  void SetClickable(bool clickable);
  // A box from its template under `parent`, bound and placed at the parent's centre.
  static UISpaceMissionBox* Create(engine::GameObject* parent);

 protected:
  // The binder lets go of its lookups along with the component; box_img() is not to be called from
  // here on.
  void OnDestroy() override { binder_.Forget(); }
  ChildBinder binder_;
};

// ---- lane ----

class UISpaceMissionRankNode : public engine::Component {
 public:
  std::string NormalBg, SelfBg, NormalRocket, SelfRocket;
  // Colour parts run from 0 to 1, not 0 to 255: 0.35, 0.16, 0.08 is about 89, 41, 20 in bytes. The
  // fourth part, 1, is full opacity.
  glm::vec4 NormalNameColor{0.35f, 0.16f, 0.08f, 1.f}, SelfNameColor{0.21f, 0.3f, 0.08f, 1.f};

  // Handed out by reference, so whoever sets a root through it changes the lane's own lookups. The
  // lane has no BindChildren as the box does.
  ChildBinder& binder() { return binder_; }
  engine::RectTransform* root_rect() { return dynamic_cast<engine::RectTransform*>(&transform()); }
  engine::RectTransform* rank_rect() { return binder_.Get<engine::RectTransform>("rank_rect"); }
  engine::RichText* rank_tmpu() { return binder_.Get<engine::RichText>("rank_rect/rank_tmpu"); }
  engine::RectTransform* victory_rect() { return binder_.Get<engine::RectTransform>("victory_rect"); }
  engine::UIImage* victory_bg_img() { return binder_.Get<engine::UIImage>("victory_rect/victory_bg_img"); }
  // Given as a GameObject rather than a RectTransform because that is the type
  // UISpaceMissionBox::Create takes as its parent.
  engine::GameObject* box_pos_rect() { return binder_.Object("victory_rect/box_pos_rect"); }
  engine::RichText* claim_tmpu() { return binder_.Get<engine::RichText>("victory_rect/claim_tmpu"); }
  engine::RichText* victory_rank_tmpu() { return binder_.Get<engine::RichText>("victory_rect/victory_rank_rect/victory_rank_tmpu"); }
  engine::RectTransform* info_rect() { return binder_.Get<engine::RectTransform>("info_rect"); }
  engine::UIImage* info_bg_img() { return binder_.Get<engine::UIImage>("info_rect/info_bg_img"); }
  engine::GameObject* portrait_pos_rect() { return binder_.Object("info_rect/portrait_pos_rect"); }
  engine::Text* name_txt() { return binder_.Get<engine::Text>("info_rect/name_txt"); }
  engine::Text* gold_name_txt() { return binder_.Get<engine::Text>("info_rect/gold_name_txt"); }
  engine::RectTransform* race_rect() { return binder_.Get<engine::RectTransform>("race_rect"); }
  engine::RectTransform* rocket_pos_rect() { return binder_.Get<engine::RectTransform>("race_rect/rocket_pos_rect"); }
  // Sits inside rocket_pos_rect, so moving the outer rect carries the rocket and its bubble along,
  // while moving this one leaves rocketY() unchanged.
  engine::RectTransform* rocket_rect() { return binder_.Get<engine::RectTransform>("race_rect/rocket_pos_rect/rocket_rect"); }
  engine::GameObject* rocket_bubble_rect() { return binder_.Object("race_rect/rocket_pos_rect/rocket_rect/rocket_bubble_rect"); }
  engine::RichText* space_mission_cnt_tmpu() {
    return binder_.Get<engine::RichText>("race_rect/rocket_pos_rect/rocket_rect/rocket_bubble_rect/space_mission_cnt_tmpu");
  }

  void Init();
  // Mind the argument order: int and bool convert to each other silently, so swapping wonBefore
  // and rank, or shownCount and target, still compiles.
  void Fill(int portraitId, int frameId, const std::string& name, bool gold, int shownCount, int target, bool wonBefore,
            int rank, bool own);
  void Layout(float width, float height);
  // This and GetShownCount go opposite ways between a count and a height for a given target.
  // Change them together, or a rocket's height and the number on its bubble drift apart.
  float GetRocketHeight(int count, int target);
  int GetShownCount(float height, int target);
  void SetRankBadge(int rank);
  void SetVictory(int rank);
  void ShowRewardBubble(int rank, engine::RectTransform* target, glm::vec2 offset);
  // Works on a sequence the caller owns, from the position `at`, as PopVictory does, so both can
  // be put on one shared timeline.
  float AnimateCount(engine::Sequence* sequence, float at, int from, int to, int target, bool winsNow, int rank);
  void PopVictory(engine::Sequence* sequence, float at);
  void StartSway();
  void StopSway();

  // A result of 0 can mean a missing rect as well as a rocket at height zero; rocketShown() tells
  // a missing one apart.
  float rocketY() { return rocket_pos_rect() ? rocket_pos_rect()->anchoredPosition().y : 0.f; }
  // activeSelf reads the object's own flag, so this stays true when a parent of the rocket is
  // switched off.
  bool rocketShown() { return rocket_pos_rect() && rocket_pos_rect()->gameObject()->activeSelf(); }
  // Judged by vertical scale, not by the active flag. While the rect grows from 0 to 1 the answer
  // flips halfway: 0.4 is still hidden, 0.6 is shown. Code that hides the victory part has to
  // bring its y scale to 0.5 or less.
  bool victoryShown() { return victory_rect() && victory_rect()->localScale().y > 0.5f; }
  // Also judged by scale, but with a far lower limit than victoryShown(): a badge growing from 0
  // counts as shown almost from its first frame.
  bool badgeShown() { return rank_rect() && rank_rect()->localScale().x > 0.01f; }

 protected:
  void OnDestroy() override { binder_.Forget(); }

 private:
  void SetBubble(int n);
  ChildBinder binder_;
  // A raw pointer does not turn null when the widget is destroyed, so it must not outlive the
  // portrait's object in use.
  IPortraitWidget* portrait_ = nullptr;
  engine::Ref<engine::GameObject> portraitObject_;
  engine::Ref<UISpaceMissionBox> box_;
  int shownCount_ = 0;
  int target_ = 0;
  // Starts at -1 rather than 0, so a bubble that has shown no number yet can be told from one that
  // shows zero.
  int bubbleShown_ = -1;
  engine::TweenPtr swayTween_;
};

// ---- invitation ----

class UISpaceMissionView : public UIRaceInvitationView {
 public:
  // The path has to match the template letter for letter, unusual spelling included; a corrected
  // spelling here alone would find nothing.
  engine::RectTransform* festval_rect() { return Bind<engine::RectTransform>("main_rect/festval_rect"); }
  void OnInit() override;
  void OnRefresh() override;

 protected:
  // This and the three overrides below are how the shared invitation base learns which race it
  // serves, which view it is and which race view belongs to it.
  GroupRace& Race() override;
  ViewId OwnId() const override { return ViewIds::SpaceMission; }
  ViewId RankId() const override { return ViewIds::SpaceMissionRank; }
  bool OpensRankAfterClose() const override { return true; }
};

// Adds nothing of its own: this screen is opened without parameters, unlike the race view, whose
// controller receives Params.
class SpaceMissionViewController : public ViewController<UISpaceMissionView> {};

// ---- race view ----

class UISpaceMissionRankView : public UIRaceRankViewBase {
 public:
  static constexpr int kLanes = 5;
  engine::RectTransform* main_rect() { return Bind<engine::RectTransform>("main_rect"); }
  engine::RectTransform* rank_rect() { return Bind<engine::RectTransform>("main_rect/rank_rect"); }
  engine::RectTransform* rank_bg_rect() { return Bind<engine::RectTransform>("main_rect/rank_rect/rank_bg_rect"); }
  engine::RectTransform* rank_line_rect() { return Bind<engine::RectTransform>("main_rect/rank_rect/rank_line_rect"); }
  engine::RectTransform* rank_content_rect() { return Bind<engine::RectTransform>("main_rect/rank_rect/rank_content_rect"); }
  engine::RectTransform* top_rect() { return Bind<engine::RectTransform>("main_rect/top_rect"); }
  engine::RawImage* top_bg_raw() { return Bind<engine::RawImage>("main_rect/top_rect/top_bg_raw"); }
  // A child of top_bg_raw, so the click area follows the background's position and scale without
  // being moved separately.
  engine::RectTransform* box_click_rect() { return Bind<engine::RectTransform>("main_rect/top_rect/top_bg_raw/box_click_rect"); }
  engine::RichText* rank_tittle_tmpu() { return Bind<engine::RichText>("main_rect/top_rect/rank_tittle_tmpu"); }
  engine::RichText* rank_planet_tmpu() { return Bind<engine::RichText>("main_rect/top_rect/rank_planet_tmpu"); }
  engine::RichText* time_left_tmpu() { return Bind<engine::RichText>("main_rect/top_rect/time_left/time_left_tmpu"); }
  engine::RichText* rank_desc_tmpu() { return Bind<engine::RichText>("main_rect/top_rect/rank_desc_tmpu"); }
  engine::RectTransform* top_content_rect() { return Bind<engine::RectTransform>("main_rect/top_rect/top_content_rect"); }
  engine::GameObject* info_btn() { return BindObject("main_rect/top_rect/top_content_rect/info_btn"); }
  engine::GameObject* close_btn() { return BindObject("main_rect/top_rect/top_content_rect/close_btn"); }

  void OnInit() override;
  void OnRefresh() override;
  void OnOpen() override;
  void OnClose() override;
  void OnTick() override;
  void OnResize() override;
  engine::Routine OpenAnimation() override;

  void RefreshTexts();
  void SetPanelVisible(bool visible);
  void LayoutLanes();

  // Checked against the lanes that exist, not against kLanes, so any index gives null while lanes_
  // is empty. With five lanes, 0 to 4 are in range, and -1 or 5 give null, as does a lane that has
  // been destroyed.
  UISpaceMissionRankNode* lane(int i) { return i >= 0 && i < static_cast<int>(lanes_.size()) ? lanes_[i].GetAlive() : nullptr; }

 protected:
  ViewId OwnId() const override { return ViewIds::SpaceMissionRank; }
  void ReplayLanes() override;

 private:
  std::vector<engine::Ref<UISpaceMissionRankNode>> lanes_;
  std::vector<engine::Ref<engine::RectTransform>> lines_;
  float topHeight_ = 0.f;
};

// Built on ParamsViewController because the race view is opened with a UIViews::SpaceMissionRank
// value, which reaches it through OnParams.
class SpaceMissionRankViewController : public ParamsViewController<UISpaceMissionRankView, UIViews::SpaceMissionRank> {
 public:
  void OnParams(const Params& params) override;
  void OnVisibleChanged(bool visible) override;
};

// ---- info ----

class UISpaceMissionInfoView : public UIViewBase {
 public:
  // Runs parallel to kStarts, ten entries in both: index 6 pairs saturn_rect with 1.3. The arrays
  // take their size from their lists, so the compiler will not notice an entry added to one alone.
  static constexpr const char* kParts[] = {"tittle_tmpu", "desc1_tmpu", "moon_rect", "arrow1_rect", "mars_rect",
                                           "arrow2_rect", "saturn_rect", "desc2_tmpu", "stage_pro_rect", "continue_tmpu"};
  // Values rise in the order of the parts, and an arrow starts 0.1 ahead of the planet after it:
  // arrow1_rect at 0.9, mars_rect at 1.0.
  static constexpr float kStarts[] = {0.1f, 0.4f, 0.7f, 0.9f, 1.0f, 1.2f, 1.3f, 1.6f, 1.9f, 2.25f};

  engine::GameObject* bg_close_go() { return BindObject("bg_close_go"); }
  engine::UIImage* stage_pro() { return Bind<engine::UIImage>("stage_pro_rect/stage_pro"); }
  engine::RectTransform* stage_pro_rect() { return Bind<engine::RectTransform>("stage_pro_rect"); }
  // Reads kParts without a range check, unlike box(i), so i has to be from 0 to 9.
  engine::RectTransform* part(int i) { return Bind<engine::RectTransform>(kParts[i]); }

  void OnInit() override;
  void OnRefresh() override;
  void OnOpen() override;
  void OnClose() override;
  engine::Routine OpenAnimation() override;

  // Null for an index out of range, for a box that has been destroyed, and for any index while
  // boxes_ is empty.
  UISpaceMissionBox* box(int i) { return i >= 0 && i < static_cast<int>(boxes_.size()) ? boxes_[i].GetAlive() : nullptr; }

 private:
  std::vector<engine::Ref<UISpaceMissionBox>> boxes_;
};

class SpaceMissionInfoViewController : public ViewController<UISpaceMissionInfoView> {};

void RegisterSpaceMissionViews(ComponentRegistry& registry);
