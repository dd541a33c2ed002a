/*
 * Builds both popups from the same three layers. A binder class names the template paths and
 * offers typed accessors, the view derived from it adds behaviour and state, and an empty
 * controller connects the view to its id. The two views share no members: the menu keeps its
 * animated buttons, the quit popup its loss list, hint rotator and cup bar. RegisterPauseViews
 * must run before either popup is opened by id.
 */
#pragma once
// The two popups that stop a level while they are open (each raises the controller's pause count on
// open and lowers it on close):
// - the pause menu (ViewIds::Pause, ui_pause.json) unfolds from the HUD's setting button with the
//   vibration (when the device can vibrate), sound and music toggles and the exit button;
// - the quit-level popup (ViewIds::QuitLevel, ui_quit_level.json), opened by the exit button, shows
//   what leaving costs one panel after another (the life, the level's event progress, the cup-race
//   multiplier) and ends the level as quit once no further panel is left.
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/core/view/CupMultiplierSlot.h"
#include "src/core/view/ViewController.h"
#include "src/levels/LevelRevivePort.h"
#include "src/ui/level/popups/LoseHintRotator.h"
#include "src/ui/level/popups/PopupSupport.h"

// Declared by name alone, since the view stores nothing but pointers to it.
class UIGameLoseNode;

// ---- pause ----

class UIPauseViewBinder : public UIViewBase {
 public:
  // The paths follow the node tree of the template, so renaming a node there means changing its
  // constant here and those of its children.
  static constexpr const char* kCloseGo = "close_go";
  static constexpr const char* kPos = "pos_rect";
  static constexpr const char* kSetting = "pos_rect/setting_btn";
  static constexpr const char* kShake = "pos_rect/shake_btn";
  static constexpr const char* kShakeFlag = "pos_rect/shake_btn/shake_mute_flag_go";
  static constexpr const char* kSound = "pos_rect/sound_btn";
  static constexpr const char* kSoundFlag = "pos_rect/sound_btn/sound_mute_flag_go";
  static constexpr const char* kMusic = "pos_rect/music_btn";
  static constexpr const char* kMusicFlag = "pos_rect/music_btn/music_mute_flag_go";
  static constexpr const char* kExit = "pos_rect/exit_btn";
  // Covers the ten constants above, and OnInit binds the entries up front. A new constant belongs
  // in this list too.
  static std::vector<BindPath> AllPaths();

  // A missing node is possible: ShowFlag, RectOf and PlaceOnSettingButton test what these
  // accessors return for null.
  engine::GameObject* close_go() { return BindObject(kCloseGo); }
  engine::RectTransform* pos_rect() { return Bind<engine::RectTransform>(kPos); }
  engine::GameObject* setting_btn() { return BindObject(kSetting); }
  engine::GameObject* shake_btn() { return BindObject(kShake); }
  engine::GameObject* shake_mute_flag_go() { return BindObject(kShakeFlag); }
  engine::GameObject* sound_btn() { return BindObject(kSound); }
  engine::GameObject* sound_mute_flag_go() { return BindObject(kSoundFlag); }
  engine::GameObject* music_btn() { return BindObject(kMusic); }
  engine::GameObject* music_mute_flag_go() { return BindObject(kMusicFlag); }
  engine::GameObject* exit_btn() { return BindObject(kExit); }
};

class UIPauseView : public UIPauseViewBinder {
 public:
  // Where button i of the menu stops above the setting button.
  static float ButtonHeight(int index) { return 152.f + 144.f * static_cast<float>(index); }

  void OnInit() override;
  void OnOpen() override;
  void OnClose() override;
  engine::Routine OpenAnimation() override;
  engine::Routine CloseAnimation() override;

  void OnCloseClick();
  void OnMusicClick();
  void OnSoundClick();
  void OnShakeClick();
  void OnExitClick();

  // The animated buttons, bottom first.
  const std::vector<engine::Ref<engine::RectTransform>>& buttons() const { return buttons_; }

 private:
  void RefreshFlags();
  void PlaceOnSettingButton();
  // True moves the buttons from the setting button up to their heights, false brings them back
  // down.
  engine::Routine MoveButtons(bool out);

  // Filled once in OnInit, without the vibration button where the device cannot vibrate. The
  // position in the list decides the height, so a change of order moves the buttons on screen.
  std::vector<engine::Ref<engine::RectTransform>> buttons_;
};

// The menu takes no open argument, so nothing is overridden.
class PauseViewController : public ViewController<UIPauseView> {};

// ---- quit level ----

class UIQuitLevelViewBinder : public UIDifficultyPopup {
 public:
  static constexpr const char* kBgClose = "bg_close_go";
  static constexpr const char* kMain = "main_rect";
  static constexpr const char* kTitle = "main_rect/tittle_tmpu";
  static constexpr const char* kClose = "main_rect/close_btn";
  static constexpr const char* kCloseImg = "main_rect/close_btn/close_img";
  static constexpr const char* kInner = "main_rect/inner_img";
  // The heart, lose and cup panels are siblings under inner_img, and they are what the rotator
  // steps through.
  static constexpr const char* kHeart = "main_rect/inner_img/heart_rect";
  static constexpr const char* kHeartDesc = "main_rect/inner_img/heart_rect/desc_tmpu";
  static constexpr const char* kHeartImg = "main_rect/inner_img/heart_rect/heart";
  static constexpr const char* kHeartLose = "main_rect/inner_img/heart_rect/heart_lose";
  static constexpr const char* kLose = "main_rect/inner_img/lose_rect";
  static constexpr const char* kLoseDesc = "main_rect/inner_img/lose_rect/lose_desc_tmpu";
  static constexpr const char* kLoseContent = "main_rect/inner_img/lose_rect/lose_content_rect";
  static constexpr const char* kCup = "main_rect/inner_img/cup_multiple_rect";
  static constexpr const char* kCupDesc = "main_rect/inner_img/cup_multiple_rect/cup_multiple_desc_tmpu";
  static constexpr const char* kCupPos = "main_rect/inner_img/cup_multiple_rect/cup_multiper_pos_rect";
  static constexpr const char* kQuit = "main_rect/quit_btn";
  static constexpr const char* kQuitText = "main_rect/quit_btn/quit_tmpu";
  static std::vector<BindPath> AllPaths();

  engine::GameObject* bg_close_go() { return BindObject(kBgClose); }
  engine::RectTransform* main_rect() { return Bind<engine::RectTransform>(kMain); }
  // Same node as main_rect(), read as its image: the rect is animated, the image is restyled for
  // the difficulty.
  engine::UIImage* main_img() { return Bind<engine::UIImage>(kMain); }
  engine::RichText* tittle_tmpu() { return Bind<engine::RichText>(kTitle); }
  engine::GameObject* close_btn() { return BindObject(kClose); }
  engine::UIImage* close_img() { return Bind<engine::UIImage>(kCloseImg); }
  engine::UIImage* inner_img() { return Bind<engine::UIImage>(kInner); }
  engine::RectTransform* heart_rect() { return Bind<engine::RectTransform>(kHeart); }
  engine::RichText* desc_tmpu() { return Bind<engine::RichText>(kHeartDesc); }
  engine::UIImage* heart_img() { return Bind<engine::UIImage>(kHeartImg); }
  engine::RichText* heart_lose_tmpu() { return Bind<engine::RichText>(kHeartLose); }
  engine::RectTransform* lose_rect() { return Bind<engine::RectTransform>(kLose); }
  engine::RichText* lose_desc_tmpu() { return Bind<engine::RichText>(kLoseDesc); }
  engine::RectTransform* lose_content_rect() { return Bind<engine::RectTransform>(kLoseContent); }
  engine::RectTransform* cup_multiple_rect() { return Bind<engine::RectTransform>(kCup); }
  engine::RichText* cup_multiple_desc_tmpu() { return Bind<engine::RichText>(kCupDesc); }
  engine::RectTransform* cup_multiper_pos_rect() { return Bind<engine::RectTransform>(kCupPos); }
  engine::GameObject* quit_btn() { return BindObject(kQuit); }
  engine::RichText* quit_tmpu() { return Bind<engine::RichText>(kQuitText); }
};

class UIQuitLevelView : public UIQuitLevelViewBinder {
 public:
  // Used both to look up the ad's strategy node and to play the ad.
  static constexpr const char* kInterstitial = "n_lv_quit";

  UIQuitLevelView();
  void OnInit() override;
  void OnRefresh() override;
  void OnOpen() override;
  void OnClose() override;
  engine::Routine OpenAnimation() override;
  engine::Routine CloseAnimation() override;

  void OnCloseClick();
  void OnBackgroundClick();
  // A tap does not always leave the level: it first goes through the remaining hints.
  void OnQuitClick();

  const LoseHintRotator& rotator() const { return rotator_; }
  // The cup race's multiplier bar in cup_multiper_pos_rect (a child of this popup); none without.
  ICupMultiplierBar* cupBar() const { return cupBar_; }
  const std::vector<UIGameLoseNode*>& loseNodes() const { return loseNodes_; }
  int difficulty() const { return difficulty_; }

 private:
  // Loaded anew on each opening. The rotator's second condition reads it through the view, so it
  // must be current before the rotator is reset.
  std::vector<LoseShowEntry> loseList_;
  // The rows that go with loseList_, handed to ShowLoseRows together with it on opening.
  std::vector<UIGameLoseNode*> loseNodes_;
  // Gets its scale transition in the constructor and its hints once in OnInit. OnOpen resets it,
  // so a reopened popup starts again with the first hint.
  LoseHintRotator rotator_;
  // Set once in OnInit and not deleted here; it stays null when the position node is missing.
  ICupMultiplierBar* cupBar_ = nullptr;
  // The level's difficulty at the last opening; 0 before that.
  int difficulty_ = 0;
};

class QuitLevelViewController : public ViewController<UIQuitLevelView> {};

// Registers both view classes with the component registry and both controllers under their view
// ids.
void RegisterPauseViews(ComponentRegistry& registry);
