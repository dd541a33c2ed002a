/*
 * Splits the popup into a binder that finds child objects by path, a view that runs the
 * animations, the pointer and the way out, and a controller that carries arguments and ad events
 * to the view. The state lives in the view's fields, which lead from SetOpenArgs and OnOpen
 * through the pointer updates to the exit routines. Engine objects are cached as Refs and tested
 * with GetAlive, since they can be destroyed while the view still holds them.
 */
#pragma once
// The popup of a won level (ViewIds::Victory, ui_victory.json): the stars earned, a rewarded video
// that multiplies them (a pointer swings over five multiplier plates and stops where it is when the
// video starts), and the way out on a tap: straight into the next level for players below
// "victory_quit_lv", the lava event's win view when the climb moved on, else the main scene.
//
//   UIMgr::Instance().OpenView<UIViews::Victory>({lavaWon, stars});
#include <array>
#include <string>
#include <vector>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "src/core/FrameTask.h"
#include "src/core/ids/view/Victory.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewParams.h"
#include "src/ui/level/popups/UIRevivePopups.h"

class ComponentRegistry;
class ParticleObject;

// The accessors and AllPaths share the path constants, so renaming a node in the template means
// changing its constant here and nothing else in the class.
class UIVictoryViewBinder : public UIViewBase {
 public:
  static constexpr const char* kBlock = "block_go";
  static constexpr const char* kTop = "top_rect";
  static constexpr const char* kMain = "top_rect/main_rect";
  static constexpr const char* kTitle = "top_rect/main_rect/tittle_rect";
  static constexpr const char* kTitleSg = "top_rect/main_rect/tittle_rect/tittle_sg";
  static constexpr const char* kStar = "top_rect/main_rect/victory_star_rect";
  static constexpr const char* kStarFx = "top_rect/main_rect/victory_star_rect/star_effect_pos_rect";
  static constexpr const char* kStarFront = "top_rect/main_rect/victory_star_rect/victory_star_front_rect";
  static constexpr const char* kStarSg = "top_rect/main_rect/victory_star_rect/victory_star_front_rect/victory_star_sg";
  static constexpr const char* kStarCount =
      "top_rect/main_rect/victory_star_rect/victory_star_front_rect/star_count_tmpu";
  // The count's drop shadow: the same text in a dark shade, a little below it.
  static constexpr const char* kStarCountShadow =
      "top_rect/main_rect/victory_star_rect/victory_star_front_rect/star_count_shadow_tmpu";
  static constexpr const char* kAds = "top_rect/main_rect/ads_rect";
  static constexpr const char* kPlates = "top_rect/main_rect/ads_rect/victory_plate_go";
  static constexpr const char* kSpin = "top_rect/main_rect/ads_rect/victory_plate_go/victory_plate_spin_rect";
  static constexpr const char* kAd = "top_rect/main_rect/ads_rect/ad_btn";
  static constexpr const char* kAdAward = "top_rect/main_rect/ads_rect/ad_btn/pos/ad_award_tmpu";
  static constexpr const char* kAdStars = "top_rect/main_rect/ads_rect/ad_btn/pos/ad_star_layout/ad_star_count_tmpu";
  static constexpr const char* kBottom = "bottom_rect";
  static constexpr const char* kContinue = "bottom_rect/continue_tmpu";
  // Plates are numbered 0 to 4 and their boundaries 0 to 5, so loops over boundaries run to
  // kPlateCount inclusive. The multiplier table must hold at least this many values.
  static constexpr int kPlateCount = 5;
  // "…/victory_plate_award_{i}_tmpu" and "…/victory_plate_pos_{i}_rect".
  static std::string PlateAwardPath(int i);
  static std::string PlatePosPath(int i);
  // Pairs each path with the kind of object expected there, so a new path constant needs an entry
  // too. kPlates has none, as it serves only as the prefix of the numbered paths.
  static std::vector<BindPath> AllPaths();

  engine::GameObject* block_go() { return BindObject(kBlock); }
  engine::RectTransform* top_rect() { return Bind<engine::RectTransform>(kTop); }
  engine::RectTransform* main_rect() { return Bind<engine::RectTransform>(kMain); }
  engine::RectTransform* tittle_rect() { return Bind<engine::RectTransform>(kTitle); }
  engine::SkeletonAnimation* tittle_sg() { return Bind<engine::SkeletonAnimation>(kTitleSg); }
  engine::RectTransform* victory_star_rect() { return Bind<engine::RectTransform>(kStar); }
  engine::RectTransform* star_effect_pos_rect() { return Bind<engine::RectTransform>(kStarFx); }
  engine::RectTransform* victory_star_front_rect() { return Bind<engine::RectTransform>(kStarFront); }
  engine::SkeletonAnimation* victory_star_sg() { return Bind<engine::SkeletonAnimation>(kStarSg); }
  engine::RichText* star_count_tmpu() { return Bind<engine::RichText>(kStarCount); }
  engine::RichText* star_count_shadow_tmpu() { return Bind<engine::RichText>(kStarCountShadow); }
  engine::RectTransform* ads_rect() { return Bind<engine::RectTransform>(kAds); }
  engine::RichText* victory_plate_award_tmpu(int i) { return Bind<engine::RichText>(PlateAwardPath(i)); }
  // Builds the path string on each call, so the per-update code reads bounds_ instead.
  engine::RectTransform* victory_plate_pos_rect(int i) { return Bind<engine::RectTransform>(PlatePosPath(i)); }
  engine::RectTransform* victory_plate_spin_rect() { return Bind<engine::RectTransform>(kSpin); }
  engine::GameObject* ad_btn() { return BindObject(kAd); }
  engine::RichText* ad_award_tmpu() { return Bind<engine::RichText>(kAdAward); }
  engine::RichText* ad_star_count_tmpu() { return Bind<engine::RichText>(kAdStars); }
  engine::RectTransform* bottom_rect() { return Bind<engine::RectTransform>(kBottom); }
  engine::RichText* continue_tmpu() { return Bind<engine::RichText>(kContinue); }
};

class UIVictoryView : public UIVictoryViewBinder {
 public:
  // Sent with the video request and compared in both ad callbacks, so events of other placements
  // touch neither the pointer nor the stars.
  static constexpr const char* kPlacement = "v_lv_complete_spin";
  // Names both the AdStrategy row that allows the ad and the placement that is played.
  static constexpr const char* kInterstitial = "n_lv_complete";

  void OnInit() override;
  engine::Routine OpenAnimation() override;
  void OnOpen() override;
  void OnClose() override;
  void OnRefresh() override;
  void OnResize() override;

  void SetOpenArgs(bool lava, int stars);
  void OnVideoAdOver(const std::string& placement);
  void OnVideoAdCancel(const std::string& placement);
  void OnVideoClick();
  void OnTapClick();

  // The plate under x (an anchored x beside the boundaries): i when boundary i <= x < boundary i+1,
  // otherwise 0.
  int SegmentAt(float x);
  // Text of a multiplier: "1.5", "2", "3".
  static std::string MultiplierText(float m);
  // v to the nearest integer, halves to the even neighbour.
  static int Nearest(float v);

  bool lava() const { return lava_; }
  int stars() const { return stars_; }
  int currentIndex() const { return curIndex_; }
  bool videoOffered() const { return videoOffered_; }
  bool tapInterstitial() const { return tapInterstitial_; }
  bool continuing() const { return continueTask_.IsRunning(); }
  const engine::TweenPtr& pointerTween() const { return spinTween_; }

 private:
  engine::Routine ContinueRoutine(bool fromTap);
  engine::Routine LeaveRoutine();
  engine::Routine GrantSpinRoutine();
  void StartContinue(engine::Routine routine);
  void PlaceColumn();
  void StartPointer();
  void StopPointer();
  void OnPointerMoved();
  void TryInterstitial();

  bool lava_ = false;
  // Base of the multiplied figures and of the bonus; set by SetOpenArgs, not read from the level
  // play.
  int stars_ = 0;
  int curIndex_ = -1;
  // Plate whose labels were last written; StartPointer sets it to -1 to force a fresh write.
  int lastIndex_ = -1;
  // Boundary i is the left edge of plate i and boundary i + 1 its right edge; the pointer swings
  // between the first and the last.
  std::array<engine::Ref<engine::RectTransform>, kPlateCount + 1> bounds_;
  // Null while no pointer runs. During a video it is paused, not null, since its position decides
  // the plate.
  engine::TweenPtr spinTween_;
  // False tries the interstitial 800 ms into the open animation, true on a tap that does not lead
  // straight to the next level.
  bool tapInterstitial_ = false;
  engine::Ref<engine::RectTransform> adStarRect_;
  // Obtained from ParticleMgr in OnInit and not deleted by this class. It stays null when the
  // effect's anchor is missing, so each use tests it.
  ParticleObject* idleEffect_ = nullptr;
  engine::Ref<engine::Canvas> frontCanvas_;
  bool videoOffered_ = false;
  engine::Ref<engine::RectTransform> continueRect_;
  // Its running state is the lock that keeps a second exit from starting.
  FrameTaskRef continueTask_;
};

// Listens for ad events only while the popup is visible and passes them on unfiltered; the view
// compares the placement.
class VictoryViewController : public ParamsViewController<UIVictoryView, UIViews::Victory> {
 public:
  void OnParams(const Params& params) override;
  void OnVisibleChanged(bool visible) override;
};

void RegisterVictoryView(ComponentRegistry& registry);
