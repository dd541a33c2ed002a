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
// The prop buttons buy or use their prop; a use runs as one routine at a time with the board's hint
// off, the controller's prop-in-use counter raised and input blocked (UIGameViewProps.cpp). At a
// level's start it shows the pre-props flying off to do their work (UIGameViewPreProps.cpp); during
// play it hints a prop after 15 s without a touch and, at a dead end, points at the shuffle
// (UIGameViewHints.cpp).
//
// Template: assets/templates/views/ui_game.json (root class UIGameView; the element paths are in
// UIGameViewBinder::Paths). The prop buttons come from ui_common_game_prop_node.json, the fly-ins from
// ui_game_fly_star.json, ui_game_show_combo_txt.json and ui_game_show_collect.json, the prop effect
// widgets from ui_game_show_magnifier.json, ui_game_show_magic_wand.json and ui_game_show_freeze.json,
// the pre-prop icons from ui_game_prop.json.
#include <array>
#include <deque>
#include <functional>
#include <optional>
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
#include "src/core/res/ResNameFwd.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewController.h"
#include "src/levels/LevelPlay.h"
#include "src/player/items/ItemId.h"
#include "src/core/FrameTask.h"
#include "src/ui/level/LevelElements.h"
#include "src/ui/level/UIGamePropWidgets.h"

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
  void OnHandlePreProp(std::optional<std::vector<PropRecord>> props);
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
  // The same text written into `out` from the two texts of the current language; `out` keeps its
  // buffer, so a warm label's text is made without allocating.
  static void FormatComboText(int combo, std::string_view desc, std::string_view maxDesc, std::string& out);
  // The level title of the running level.
  static std::string LevelTitle();
  float IdleTime() const { return idleTime_; }

  // ---- props ----
  // A tap on a prop button (OnProp1Click ... OnProp4Click).
  void OnPropTap(ItemId item);
  void OnProp1Click() { OnPropTap(ItemId::Prop1); }
  void OnProp2Click() { OnPropTap(ItemId::Prop2); }
  void OnProp3Click() { OnPropTap(ItemId::Prop3); }
  void OnProp4Click() { OnPropTap(ItemId::Prop4); }
  bool TryUseMagnifier();
  bool TryUseMagicWand();
  bool TryUseShuffle();
  bool TryUseFreeze();
  // Opens the buy popup when the player holds neither a free use nor the item, else runs the action.
  static void CheckPropOrBuy(ItemId item, const std::function<void()>& action);
  // Spends one use: the free one first.
  static void ConsumeProp(ItemId item);
  bool IsPropRunning() const { return propTask_.IsRunning(); }

  // ---- pre-props at the level's start ----
  // Icon i of n: the centre for one, +-125 for two, else the first in the centre and the others on a
  // circle of 250 from angle 0 counter-clockwise. Throws std::invalid_argument outside 0 <= i < n <= 13.
  static glm::vec2 GetPrePropIconPosition(int index, int total);
  // Starts the icon's effect; null (nothing to wait for) when the record's item has none.
  DoneFlag* PlayPrePropEffect(UIGameProp* icon, const PropRecord& record);
  // The icon's pop into the sequence from t0 (scale in, then a wobble); returns t0 + 0.7.
  static float PopPrePropIcon(const engine::SequencePtr& sequence, engine::RectTransform* icon, float t0);
  const std::vector<engine::Ref<UIGameProp>>& PrePropIcons() const { return prePropIcons_; }
  size_t PendingPrePropEffects() const { return prePropFlags_.size(); }

  // ---- idle prop hint ----
  void SetIdleHint(bool show);
  void ShowIdleHint();
  void RefreshHintText();
  void TickIdleTimer();
  ItemId HintedProp() const { return hintedProp_; }
  int HintCount() const { return hintCount_; }
  const std::vector<ItemId>& HintCandidates() const { return hintCandidates_; }

  // ---- no-move shuffle guide ----
  void SetNoMoveGuideShown(bool show);
  bool NoMoveGuideActive() const { return noMoveGuideActive_; }
  // The no-move guide's answer: none yet, true used, false declined.
  std::optional<bool> NoMoveAnswer;
  // The no-move guide's decline.
  void OnRefuseShuffleClick();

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
  // Touches reset the idle time (a release also hides the hint); otherwise the idle timer runs.
  void TickIdleHint();
  void ResetIdleHint();
  bool CanStartProp() const;
  bool StartPropUse(ItemId item, engine::Routine routine);
  static engine::Routine RunPropUse(ItemId item, engine::Routine routine);
  static engine::Routine PrePropShow(engine::Ref<UIGameView> self, std::optional<std::vector<PropRecord>> props);
  engine::Routine MagnetEffect(engine::Ref<UIGameProp> icon, DoneFlag* flag);
  engine::Routine ClockEffect(engine::Ref<UIGameProp> icon, int seconds, DoneFlag* flag);
  engine::Routine DoubleStarEffect(engine::Ref<UIGameProp> icon, DoneFlag* flag);
  // Pop, then the flight into the element, scaling to `scale` x the element's own scale.
  engine::Routine FlyPrePropIcon(engine::Ref<UIGameProp> icon, int element, float scale);
  static engine::Routine NoMoveGuide(engine::Ref<UIGameView> self);
  engine::Routine MagnifierUse();
  engine::Routine MagicWandUse();
  engine::Routine ShuffleUse();
  engine::Routine FreezeUse();
  // The board point under the screen point of the effect layer's centre, on the plane z = depth.
  glm::vec3 CentreBoardPoint(std::optional<float> depth) const;
  glm::vec2 ScreenPointOfElement(int element) const;
  void PlaceWidget(engine::RectTransform* widget, glm::vec2 showPoint);

  std::vector<engine::Ref<UICommonGamePropNode>> props_;
  float timerRefreshTime_ = 0.f;
  bool comboShown_ = false;
  // The combo label's texts of the current language (read on the first combo and on a language
  // change) and the text made from them.
  std::string comboDesc_, comboMaxDesc_, comboText_;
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
  bool timerGlyphsReady_ = false;
  FrameTaskRef propTask_;
  std::vector<engine::Ref<UIGameProp>> prePropIcons_;
  std::vector<DoneFlag*> prePropFlags_;
  std::vector<ItemId> hintCandidates_;
  ItemId hintedProp_ = ItemId::None;
  int hintCount_ = 0;
  bool noMoveGuideActive_ = false;
  FrameTaskRef guideTask_;
  engine::Ref<engine::Transform> shuffleButtonParent_;
  engine::TweenPtr guideArrowTween_;
  engine::Ref<UIGameShowMagnifier> magnifier_;
  engine::Ref<UIGameShowMagicWand> wand_;
  engine::Ref<UIGameShowFreeze> freeze_;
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
  SpriteName shown_ = kNoResName<SpriteName>;
};
