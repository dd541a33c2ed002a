#pragma once
// The level HUD (ViewId Game): the heads-up display over the board while a level runs. Opening it
// makes the board scene, closing it destroys the scene; it stays open across restarts. On
// OnStartGame it measures the screen between its top and bottom panels, hands that to the controller
// as the board's viewport and only then starts the level. During play it shows the title, the
// countdown, stars, the goods progress, the combo bar, the collect counter and the four prop buttons,
// reading the running values through the LevelPlay port every frame and refreshing the rest on the
// game events its controller routes to it (GameViewController, while the view is visible).
//
// It also owns the busy gate the controller's win routine waits for (board animations take it by
// time and by count), and the fly-ins in its effect layer: a star from a cleared layer to the star
// counter (the stars count only when it lands), a combo text where the combo happened and a collect
// icon to the collect counter, each from a pool of its own.
//
// Template: assets/templates/views/ui_game.json (root class UIGameView; the element paths are in
// UIGameViewBinder::Paths). The prop buttons come from ui_common_game_prop_node.json, the fly-ins from
// ui_game_fly_star.json, ui_game_show_combo_txt.json and ui_game_show_collect.json.
#include <array>
#include <deque>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Args.h"
#include "engine/core/Ref.h"
#include "engine/render/Geometry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResName.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewController.h"
#include "src/levels/LevelPlay.h"
#include "src/player/items/ItemId.h"
#include "src/ui/level/LevelElements.h"

class ParticleObject;
class UICommonGamePropNode;

class UIGameViewBinder : public UIViewBase {
 public:
  enum Element : int {
    BottomRect, PropRect, Prop1PosRect, Prop2PosRect, Prop3PosRect, Prop4PosRect, SettingBtn, CaptureBtn, CaptureTxt,
    BottomTopPosRect, TopRect, TopContentRect, TopLevelRect, TopLevelTmpu, TopTimeRect, TopTimeTmpu, TopTimeIconRect,
    GuideTimePosRect, GameFreezeGo, TopStarRect, TopStarTmpu, TopStarIconRect, TopDoubleStarIconRect, TopGamePro,
    TopGameProTmpu, CollectActivityRect, CollectActivityItemRect, CollectActivityTmpu, ComboRect, ComboEffectPosRect,
    ComboPro, ComboTmpu, FreezeTimeRect, ShowRect, GuideGo, GuideNoMoveRect, GuideNoMoveMaskRect, GuideNoMoveArrowRect,
    GuideNoMoveDescRect, GuideNoMoveDescTmpu, RefuseUseShuffleBtn, HintGo, HintPropRect, HintPropDescRect,
    HintPropDescTmpu, RefuseHintPropBtn, ElementCount
  };
  static const std::array<ElementPath, ElementCount>& Paths();

  // For the pause popup and the time guide.
  engine::UIImage* GetSettingButton() const { return elements_.Get<engine::UIImage>(SettingBtn); }
  engine::RectTransform* GetTimeRect() const { return elements_.Rect(TopTimeRect); }
  engine::RectTransform* GetGuideTimePosRect() const { return elements_.Rect(GuideTimePosRect); }

  const ElementBinder& elements() const { return elements_; }

 protected:
  // Binds every element (OnInit) and keeps the root transform.
  void BindElements();
  void OnCleanup() override { elements_.Forget(); }
  ElementBinder elements_;
};

class UIGameView : public UIGameViewBinder {
 public:
  // The settings button's image per difficulty (sprite names, set in the template).
  std::string NormalPause, HardPause, SuperHardPause;
  bool IsShowVictoryEffect = false;

  static void Register(ComponentRegistry& registry);

  // ---- busy gate ----
  bool IsBusy() const;
  void RequestBusyTime(float seconds);
  void RequestBusyCount(bool take);
  int BusyCount() const { return busyCount_; }

  UICommonGamePropNode* GetPropNode(ItemId item) const;

  // ---- routed events (GameViewController) ----
  void OnStartGame();
  void OnShowAddStar();
  void OnComboChange();
  void OnProgressChange();
  void OnRefreshDuration() { timerRefreshTime_ = 0.f; }
  void OnPropCountChange(ItemId item, int count);
  void ShowFreezeOverlay(bool shown);
  void OnVideoAdOver(const std::string& placement);
  void OnPaySuccess() { LayoutBottom(); }
  void ResetIdleTimer() { idleTime_ = 0.f; }
  void OnHandlePreProp(const std::vector<PropRecord>& props);
  void OnGuideUseShuffle();

  // ---- fly-ins ----
  void PlayStarFly(glm::vec3 boardPoint, int count);
  void ShowComboText(int count, glm::vec3 boardPoint);
  void PlayCollectFly(glm::vec3 screenPoint);
  void PlayVictoryEffect();
  int CollectInFlight() const { return collectInFlight_; }
  int CollectCountShown() const { return collectCountShown_; }
  size_t RunningComboTexts() const { return comboSequences_.size(); }

  // ---- layout ----
  void LayoutTop();
  void LayoutBottom();
  // The normalised screen part between the panels (what OnStartGame gives the board).
  engine::Rect ComputeBoardViewport() const;

  // The combo text as shown for a count; empty text for a count of 0.
  static std::string ComboText(int combo);
  // The level title of the running level.
  static std::string LevelTitle();
  float IdleTime() const { return idleTime_; }

  // A tap on an unlocked prop button.
  void OnPropTap(ItemId item);
  // The no-move guide's decline.
  void OnRefuseShuffle();

  void OnInit() override;
  void OnOpen() override;
  void OnClose() override;
  void OnRefresh() override;
  void OnTick() override;
  void OnResize() override;

 protected:
  void OnDestroy() override;

 private:
  engine::GameObject* TakeIcon(std::deque<engine::Ref<engine::GameObject>>& pool, PrefabName prefab);
  void ReturnIcon(std::deque<engine::Ref<engine::GameObject>>& pool, engine::GameObject* icon);
  // Local point in "show_rect" of a screen point, or of the screen point of an element.
  glm::vec2 ShowPointOfScreen(glm::vec2 screen) const;
  glm::vec2 ShowPointOfElement(int element) const;
  glm::vec2 ShowPointOfBoard(glm::vec3 boardPoint) const;
  void RefreshTitle();
  void RefreshStars();
  void RefreshProgress();
  void RefreshCombo(bool punch);
  void RefreshDoubleStar();
  void RefreshCollectCount();
  void SetComboShown(bool shown);
  void SetCollectPanelShown(bool shown, bool immediate);
  void RefreshPropButtons();
  void TickTimer();
  // Idle time since the last touch or elimination (the idle prop hint waits for it).
  void TickIdleHint();
  void ResetIdleHint();
  void RefreshHintText();

  std::vector<engine::Ref<UICommonGamePropNode>> props_;
  float timerRefreshTime_ = 0.f;
  bool comboShown_ = false;
  bool collectShown_ = false;
  engine::TweenPtr collectSlide_;
  int collectCountShown_ = 0;
  int collectInFlight_ = 0;
  float bottomBaseHeight_ = 0.f;
  engine::Ref<engine::RectTransform> comboTextRect_;
  engine::Ref<engine::Canvas> comboCanvas_;
  engine::SequencePtr comboPunch_;
  engine::Ref<engine::RichText> timeText_;
  engine::Ref<engine::UIImage> comboFill_;
  std::deque<engine::Ref<engine::GameObject>> starPool_, collectPool_, comboPool_;
  std::vector<engine::SequencePtr> collectSequences_, comboSequences_;
  int busyCount_ = 0;
  float busyUntil_ = 0.f;
  float idleTime_ = 0.f;
  ParticleObject* comboEffect_ = nullptr;
  ParticleObject* freezeEffect_ = nullptr;
  std::string timeShown_;
};

class GameViewController : public ViewController<UIGameView> {
 public:
  void OnVisibleChanged(bool visible) override;
  bool IsRouting() const { return routing_; }

 private:
  void Route(bool on);
  bool routing_ = false;
};

// The combo text widget of the HUD's effect layer: one of twelve sprites per combo count.
class UIGameShowComboTxtBinder : public engine::Component {
 public:
  engine::RectTransform* GetRoot() const;
};

class UIGameShowComboTxt : public UIGameShowComboTxtBinder {
 public:
  static const std::array<SpriteName, 12>& ComboSprites();
  void Init();
  // Combo n shows text n - 1 (combo 2 text 1 ... combo 13 text 12); beyond, one of texts 6 to 12 at
  // random. A count below 2 is logged and changes nothing.
  void SetCombo(int count);
  engine::UIImage* GetImage() const { return image_.GetAlive(); }
  SpriteName ShownSprite() const { return shown_; }

 private:
  engine::Ref<engine::UIImage> image_;
  SpriteName shown_ = SpriteName::None;
};
