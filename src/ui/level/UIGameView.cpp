/*
 * Runs the in-level HUD: it builds the prop buttons and effect widgets once, lays out the top and
 * bottom panels, and turns game events into text, bars and fly-in icons. Level state is read from
 * and changed through the LevelPlay port; the view itself holds what is currently displayed, the
 * icon pools and the running tweens. GameViewController registers the events while the view is
 * visible and passes each to a view method, while OnTick polls the countdown, the combo bar and
 * the idle hint. OnInit must bind the elements before anything else touches them, and OnStartGame
 * resets what the last level left behind before the displays are refreshed. Fly-ins take an icon
 * from a pool, animate it under "show_rect" and hand it back on completion.
 */
#include "src/ui/level/UIGameView.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/tween/TweenTargets.h"
#include "engine/tween/UITweenTargets.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"
#include "platform/SDKInterface.h"
#include "src/core/FrameTask.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/core/config/DeveloperMode.h"
#include "src/core/fx/ParticleMgr.h"
#include "src/core/gameutil/BezierMove.h"
#include "src/core/gameutil/Calendar.h"
#include "src/core/gameutil/RandomPicks.h"
#include "src/core/ids/event/FlyGameStar.h"
#include "src/core/ids/event/OnAddProp.h"
#include "src/core/ids/event/OnGameComboChange.h"
#include "src/core/ids/event/OnGameProChange.h"
#include "src/core/ids/event/OnGoodsEliminate.h"
#include "src/core/ids/event/OnGuideUseShuffle.h"
#include "src/core/ids/event/OnHandlePreProp.h"
#include "src/core/ids/event/OnPaySuccess.h"
#include "src/core/ids/event/OnRefreshDuration.h"
#include "src/core/ids/event/OnShowAddStar.h"
#include "src/core/ids/event/OnShowCombo.h"
#include "src/core/ids/event/OnShowFreezeTime.h"
#include "src/core/ids/event/OnShowGameCollectActivity.h"
#include "src/core/ids/event/OnStartGame.h"
#include "src/core/ids/event/OnVideoAdOver.h"
#include "src/core/ids/event/RequestGameBusyCount.h"
#include "src/core/ids/event/RequestGameBusyTime.h"
#include "src/core/ids/view/Pause.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/AudioName/SOUND_WIN.h"
#include "src/core/res/names/PrefabName/EFFECT_BONUS_IDLE.h"
#include "src/core/res/names/PrefabName/EFFECT_BOTTOM_PROP4_1.h"
#include "src/core/res/names/PrefabName/EFFECT_VICTORY.h"
#include "src/core/res/names/PrefabName/UI_COMMON_GAME_PROP_NODE.h"
#include "src/core/res/names/PrefabName/UI_GAME_FLY_STAR.h"
#include "src/core/res/names/PrefabName/UI_GAME_SHOW_COLLECT.h"
#include "src/core/res/names/PrefabName/UI_GAME_SHOW_COMBO_TXT.h"
#include "src/core/res/names/PrefabName/UI_GAME_SHOW_FREEZE.h"
#include "src/core/res/names/PrefabName/UI_GAME_SHOW_MAGIC_WAND.h"
#include "src/core/res/names/PrefabName/UI_GAME_SHOW_MAGNIFIER.h"
#include "src/core/res/names/SpriteName/UI_COMMON_COMBO_TEXT_1.h"
#include "src/core/res/names/SpriteName/UI_COMMON_COMBO_TEXT_10.h"
#include "src/core/res/names/SpriteName/UI_COMMON_COMBO_TEXT_11.h"
#include "src/core/res/names/SpriteName/UI_COMMON_COMBO_TEXT_12.h"
#include "src/core/res/names/SpriteName/UI_COMMON_COMBO_TEXT_2.h"
#include "src/core/res/names/SpriteName/UI_COMMON_COMBO_TEXT_3.h"
#include "src/core/res/names/SpriteName/UI_COMMON_COMBO_TEXT_4.h"
#include "src/core/res/names/SpriteName/UI_COMMON_COMBO_TEXT_5.h"
#include "src/core/res/names/SpriteName/UI_COMMON_COMBO_TEXT_6.h"
#include "src/core/res/names/SpriteName/UI_COMMON_COMBO_TEXT_7.h"
#include "src/core/res/names/SpriteName/UI_COMMON_COMBO_TEXT_8.h"
#include "src/core/res/names/SpriteName/UI_COMMON_COMBO_TEXT_9.h"
#include "src/core/sound/SoundMgr.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/Layers.h"
#include "src/core/ui/ScreenUtil.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/levels/GameConst.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"
#include "src/ui/level/LevelPropNodes.h"

namespace {

// Looked up on each call, so no pointer to the play object is held between events.
LevelPlay& Play() { return Port<LevelPlay>::Get(); }

// Before any write: the countdown text is due on the next frame.
constexpr float kTimerDue = -std::numeric_limits<float>::infinity();

// Writes only when the text differs, so the refresh methods can run as often as events arrive. A
// null label is ignored.
void SetTextIfChanged(engine::RichText* label, const std::string& text) {
  if (label && label->text() != text) label->SetText(text);
}

// Null when the resource manager is gone, the name is empty or the sprite is not found; OnOpen
// then leaves the button's present sprite in place.
std::shared_ptr<engine::Sprite> SpriteNamed(const std::string& name) {
  ResMgr* res = ResMgr::InstanceIfAlive();
  return res && !name.empty() ? res->GetSpriteByName(name) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- binder

const std::array<ElementPath, UIGameViewBinder::ElementCount>& UIGameViewBinder::Paths() {
  using K = ElementKind;
  // A row's place is its element's index, so rows and the element constants must change together.
  // The four prop slots have to stay adjacent and in order, because OnInit reaches them as
  // Prop1PosRect + i. A row too many does not compile, but a missing one leaves an empty entry at
  // the end.
  static const std::array<ElementPath, ElementCount> paths{{
      {"bottom_rect", K::Rect},
      {"bottom_rect/prop_rect", K::Rect},
      {"bottom_rect/prop_rect/prop_1_pos_rect", K::Rect},
      {"bottom_rect/prop_rect/prop_2_pos_rect", K::Rect},
      {"bottom_rect/prop_rect/prop_3_pos_rect", K::Rect},
      {"bottom_rect/prop_rect/prop_4_pos_rect", K::Rect},
      {"bottom_rect/prop_rect/setting_btn", K::Button},
      {"bottom_rect/prop_rect/capture_btn", K::Button},
      {"bottom_rect/prop_rect/capture_btn/capture_txt", K::Object},
      {"bottom_rect/bottom_top_pos_rect", K::Rect},
      {"top_rect", K::Rect},
      {"top_rect/top_content_rect", K::Rect},
      {"top_rect/top_content_rect/top_level_rect", K::Rect},
      {"top_rect/top_content_rect/top_level_rect/top_level_tmpu", K::RichText},
      {"top_rect/top_content_rect/top_time_rect", K::Rect},
      {"top_rect/top_content_rect/top_time_rect/top_time_tmpu", K::RichText},
      {"top_rect/top_content_rect/top_time_rect/top_time_icon_rect", K::Rect},
      {"top_rect/top_content_rect/top_time_rect/guide_time_pos_rect", K::Rect},
      {"top_rect/top_content_rect/top_time_rect/game_freeze_go", K::Object},
      {"top_rect/top_content_rect/top_star_rect", K::Rect},
      {"top_rect/top_content_rect/top_star_rect/top_star_tmpu", K::RichText},
      {"top_rect/top_content_rect/top_star_rect/top_star_icon_rect", K::Rect},
      {"top_rect/top_content_rect/top_star_rect/top_double_star_icon_rect", K::Rect},
      {"top_rect/top_content_rect/top_game_pro", K::Image},
      {"top_rect/top_content_rect/top_game_pro/top_game_pro_tmpu", K::RichText},
      {"top_rect/collect_activity_rect", K::Rect},
      {"top_rect/collect_activity_rect/bg/collect_activity_item_rect", K::Rect},
      {"top_rect/collect_activity_rect/bg/collect_activity_tmpu", K::RichText},
      {"top_rect/combo_rect", K::Rect},
      {"top_rect/combo_rect/combo_effect_pos_rect", K::Rect},
      {"top_rect/combo_rect/bg/combo_pro", K::Image},
      {"top_rect/combo_rect/bg/combo_tmpu", K::RichText},
      {"freeze_time_rect", K::Rect},
      {"show_rect", K::Rect},
      {"guide_go", K::Object},
      {"guide_go/guide_no_move_rect", K::Rect},
      {"guide_go/guide_no_move_rect/guide_no_move_mask_rect", K::Rect},
      {"guide_go/guide_no_move_rect/guide_no_move_arrow_rect", K::Rect},
      {"guide_go/guide_no_move_rect/guide_no_move_desc_rect", K::Rect},
      {"guide_go/guide_no_move_rect/guide_no_move_desc_rect/guide_no_move_desc_tmpu", K::RichText},
      {"guide_go/guide_no_move_rect/guide_no_move_desc_rect/refuse_use_shuffle_btn", K::Button},
      {"hint_go", K::Object},
      {"hint_go/hint_prop_rect", K::Rect},
      {"hint_go/hint_prop_rect/hint_prop_desc_rect", K::Rect},
      {"hint_go/hint_prop_rect/hint_prop_desc_rect/hint_prop_desc_tmpu", K::RichText},
      {"hint_go/hint_prop_rect/hint_prop_desc_rect/refuse_hint_prop_btn", K::Button},
  }};
  return paths;
}

// Resolves each path to its object below the view. Every elements_ lookup depends on this having
// run.
void UIGameViewBinder::BindElements() {
  elements_.Bind(Paths(), [this](std::string_view p) { return BindObject(p); }, "UIGameView");
}

// ---------------------------------------------------------------- registration

void UIGameView::Register(ComponentRegistry& registry) {
  // The three exposed fields hold sprite names; OnOpen picks one of them by the level's
  // difficulty.
  registry.Register<UIGameView>("UIGameView")
      .Field("NormalPause", &UIGameView::NormalPause)
      .Field("HardPause", &UIGameView::HardPause)
      .Field("SuperHardPause", &UIGameView::SuperHardPause);
  registry.Register<UICommonGamePropNode>("UICommonGamePropNode");
  registry.Register<UICommonPrePropNode>("UICommonPrePropNode");
  registry.Register<UIPropQuadWidget>("UIPropQuadWidget");
  registry.Register<UIGameShowComboTxt>("UIGameShowComboTxt");
  registry.Register<UIGameShowMagnifier>("UIGameShowMagnifier");
  registry.Register<UIGameShowMagicWand>("UIGameShowMagicWand");
  registry.Register<UIGameShowFreeze>("UIGameShowFreeze");
  registry.Register<UIGameProp>("UIGameProp");
}

// ---------------------------------------------------------------- busy gate

bool UIGameView::IsBusy() const { return busyCount_ > 0 || engine::Time::time() < busyUntil_; }

// Overlapping requests keep the later deadline and never add up: 2 s asked at time 10 gives 12,
// and 0.5 s asked at time 11 would give 11.5, so 12 stays.
void UIGameView::RequestBusyTime(float seconds) { busyUntil_ = std::max(busyUntil_, engine::Time::time() + seconds); }

// Each take needs its own release. A release without a take stops at 0; a count of -1 would
// swallow the next take and leave the gate open while something is still running.
void UIGameView::RequestBusyCount(bool take) {
  if (take) ++busyCount_;
  else busyCount_ = std::max(0, busyCount_ - 1);
}

// Searches by item, since a slot whose button could not be made has no entry in props_ and
// positions may therefore shift. Null when no living button carries the item.
UICommonGamePropNode* UIGameView::GetPropNode(ItemId item) const {
  for (const auto& ref : props_)
    if (UICommonGamePropNode* node = ref.GetAlive(); node && node->GetItem() == item) return node;
  return nullptr;
}

// ---------------------------------------------------------------- init, open, close

void UIGameView::OnInit() {
  // Comes first: everything below looks its objects up in elements_.
  BindElements();
  // These three are looked up once and kept as Refs, since the clock and the combo bar are used
  // from OnTick. Each use goes through GetAlive, so a destroyed child reads as null.
  comboTextRect_ = engine::Ref<engine::RectTransform>(elements_.Rect(ComboTmpu));
  timeText_ = engine::Ref<engine::RichText>(elements_.Get<engine::RichText>(TopTimeTmpu));
  comboFill_ = engine::Ref<engine::UIImage>(elements_.Get<engine::UIImage>(ComboPro));
  // The template's own height has to be read before LayoutBottom first overwrites it; from then on
  // it serves as the panel's minimum height.
  if (engine::RectTransform* bottom = elements_.Rect(BottomRect)) bottomBaseHeight_ = bottom->sizeDelta().y;
  // The level screenshot is a makers' tool (it takes the board apart layer by layer): developer mode only.

  engine::Canvas* canvas = GetCanvas();
  // The combo text gets a canvas of its own so that it can be sorted apart from the rest of the
  // HUD, above the combo effect.
  if (engine::GameObject* comboText = elements_.Object(ComboTmpu))
    comboCanvas_ = engine::Ref<engine::Canvas>(UIUtil::GetOrAddComponent<engine::Canvas>(comboText));

  // Instantiated children are put on the view's layer, whatever layer their template was saved
  // with.
  const int renderLayer = gameObject()->layer;
  std::shared_ptr<PrefabTemplate> propPrefab =
      ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::UI_COMMON_GAME_PROP_NODE) : nullptr;
  // The order here ties three things together: item i sits in slot i and takes unlock level i.
  const ItemId items[4] = {ItemId::Prop1, ItemId::Prop2, ItemId::Prop3, ItemId::Prop4};
  for (int i = 0; i < 4; ++i) {
    engine::GameObject* slot = elements_.Object(Prop1PosRect + i);
    engine::GameObject* go = propPrefab && slot ? propPrefab->Instantiate(slot) : nullptr;
    UICommonGamePropNode* node = go ? go->GetComponent<UICommonGamePropNode>() : nullptr;
    // A button that cannot be made costs only its own slot; the loop goes on with the others.
    if (!node) {
      Log::Error("UIGameView: no prop button template");
      continue;
    }
    UIUtil::SetLayerRecursive(&go->transform(), renderLayer);
    node->Init(items[i], levels::GameConst::PropUnlockLevels()[static_cast<size_t>(i)], canvas);
    if (auto* rt = dynamic_cast<engine::RectTransform*>(&go->transform())) rt->SetAnchoredPosition({0.f, 0.f});
    props_.push_back(node->ref<UICommonGamePropNode>());
  }

  if (engine::GameObject* pos = elements_.Object(ComboEffectPosRect)) {
    // Spawned once and kept until OnDestroy releases it. RefreshCombo merely switches its root on
    // and off.
    comboEffect_ = ParticleMgr::Instance().Spawn(PrefabNames::EFFECT_BONUS_IDLE, glm::vec3(0.f), 0.f, false, pos);
    if (comboEffect_)
      if (engine::GameObject* fx = comboEffect_->EffectRoot()) {
        // Parented without keeping the world placement; position and scale are then set explicitly
        // in the slot's local space.
        fx->transform().SetParent(&pos->transform(), false);
        fx->transform().SetLocalPosition(glm::vec3(0.f));
        fx->transform().SetLocalScale(glm::vec3(100.f));
        UIUtil::SetLayerRecursive(&fx->transform(), Layers::UILayer());
        comboEffect_->SetSortingLayer(canvas->sortingLayerID());
        // One above the HUD's canvas and below the combo text, which sits at +10, so the digits
        // stay readable over the effect.
        comboEffect_->SetSortingOrder(canvas->sortingOrder() + 1);
        fx->SetActive(false);
      }
  }
  if (engine::Canvas* c = comboCanvas_.GetAlive()) {
    c->SetOverrideSorting(true);
    c->SetSortingLayerID(canvas->sortingLayerID());
    c->SetSortingOrder(canvas->sortingOrder() + 10);
  }

  // The prop effect widgets, hidden until their prop runs.
  if (engine::GameObject* show = elements_.Object(ShowRect)) {
    // Returns null after logging when the template is missing, which leaves that widget's Ref
    // empty. Init runs while the object is still active, and the object is hidden afterwards.
    auto make = [&](PrefabName prefab) -> engine::GameObject* {
      std::shared_ptr<PrefabTemplate> tpl = ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetPrefab(prefab) : nullptr;
      engine::GameObject* go = tpl ? tpl->Instantiate(show) : nullptr;
      if (!go) {
        Log::ErrorFormat("UIGameView: no template {0}", PrefabIdName(prefab));
        return nullptr;
      }
      UIUtil::SetLayerRecursive(&go->transform(), renderLayer);
      // Looked up by the shared base class, so one call serves all three widget kinds; EffectName
      // and SortingOffset supply what differs between them.
      if (auto* w = go->GetComponent<UIGamePropWidget>()) w->Init(canvas);
      go->SetActive(false);
      return go;
    };
    if (engine::GameObject* go = make(PrefabNames::UI_GAME_SHOW_MAGNIFIER))
      magnifier_ = engine::Ref<UIGameShowMagnifier>(go->GetComponent<UIGameShowMagnifier>());
    if (engine::GameObject* go = make(PrefabNames::UI_GAME_SHOW_MAGIC_WAND))
      wand_ = engine::Ref<UIGameShowMagicWand>(go->GetComponent<UIGameShowMagicWand>());
    if (engine::GameObject* go = make(PrefabNames::UI_GAME_SHOW_FREEZE))
      freeze_ = engine::Ref<UIGameShowFreeze>(go->GetComponent<UIGameShowFreeze>());
  }

  if (engine::GameObject* freeze = elements_.Object(FreezeTimeRect)) {
    // This effect's root stays active. It is shown and hidden through its parent,
    // "freeze_time_rect", which ShowFreezeOverlay switches.
    freezeEffect_ = ParticleMgr::Instance().Spawn(PrefabNames::EFFECT_BOTTOM_PROP4_1, glm::vec3(0.f), 0.f, false, freeze);
    if (freezeEffect_)
      if (engine::GameObject* fx = freezeEffect_->EffectRoot()) {
        fx->transform().SetParent(&freeze->transform(), false);
        // At the middle of the screen: "freeze_time_rect" covers the view with its pivot in the
        // middle (the interface's world origin is the screen's bottom-left corner, not its middle).
        fx->transform().SetLocalPosition(glm::vec3(0.f));
        UIUtil::SetLayerRecursive(&fx->transform(), Layers::UILayer());
        freezeEffect_->SetSortingLayer(canvas->sortingLayerID());
        // Far above the combo text's +10, so the frost covers the HUD's own layers.
        freezeEffect_->SetSortingOrder(canvas->sortingOrder() + 1000);
        // The effect is scaled to the rect it covers, with 100 standing for a 1080 x 1920 view: a
        // rect of 1080 x 2400 gives 100 across and 125 up, so each axis stretches separately.
        const glm::vec2 size = elements_.Rect(FreezeTimeRect)->size();
        fx->transform().SetLocalScale({size.x * 100.f / 1080.f, size.y * 100.f / 1920.f, 100.f});
      }
  }
  elements_.SetActive(FreezeTimeRect, false);
  elements_.SetActive(GameFreezeGo, false);

  // The handlers capture a Ref instead of this, so a click that outlives the view finds null and
  // does nothing.
  engine::Ref<UIGameView> self = ref<UIGameView>();
  for (const auto& ref : props_)
    if (UICommonGamePropNode* node = ref.GetAlive()) {
      // Copied into the handler by value, because the loop's node pointer must not be relied on
      // later.
      const ItemId item = node->GetItem();
      ZEventListener::Get(node->gameObject())->OnClick = [self, item] {
        UIGameView* v = self.GetAlive();
        if (!v) return;
        switch (item) {
          case ItemId::Prop1: v->OnProp1Click(); break;
          case ItemId::Prop2: v->OnProp2Click(); break;
          case ItemId::Prop3: v->OnProp3Click(); break;
          default: v->OnProp4Click(); break;
        }
      };
    }
  // This handler needs nothing from the view, so it captures nothing. The same holds for the
  // screenshot button below.
  if (ZEventListener* l = ZEventListener::Get(elements_.Object(SettingBtn)))
    l->OnClick = [] {
      GameUtil::PlayButtonClick();
      UIMgr::Instance().OpenView<UIViews::Pause>();
    };
  if (ZEventListener* l = ZEventListener::Get(elements_.Object(RefuseUseShuffleBtn)))
    l->OnClick = [self] {
      if (UIGameView* v = self.GetAlive()) v->OnRefuseShuffleClick();
    };
  if (ZEventListener* l = ZEventListener::Get(elements_.Object(CaptureBtn)))
    l->OnClick = [] {
      GameUtil::PlayButtonClick();
      Play().CaptureLevelScreenshot();
    };
  // The guide and the hint start hidden and are brought up by their own flows during a level.
  elements_.SetActive(GuideGo, false);
  elements_.SetActive(GuideNoMoveRect, false);
  elements_.SetActive(HintGo, false);
  // Goes through the method and not through elements_ directly, so that comboShown_ agrees with
  // the object.
  SetComboShown(false);
}

void UIGameView::OnResize() {
  // Both panels are laid out first, because ComputeBoardViewport reads the sizes and positions
  // they have just been given.
  LayoutTop();
  LayoutBottom();
  // The board keeps to the band between the panels at every window shape.
  LevelPlay& play = Play();
  // Without a level there is no board to refit; OnStartGame computes the viewport itself when one
  // begins.
  if (play.HasLevel()) {
    play.SetBoardViewport(ComputeBoardViewport());
    play.RefitBoard();
  }
}

void UIGameView::OnOpen() {
  // The makers' screenshot button, on each opening: developer mode can be switched between levels.
  elements_.SetActive(CaptureBtn, ScreenUtil::IsDesktop() && DeveloperMode::IsOn());
  // The banner may have appeared or gone since the last layout, and LayoutBottom reads its present
  // state.
  LayoutBottom();
  Play().CreateScene();
  const int difficulty = static_cast<int>(Play().Difficulty());
  // 0 is normal, 1 is hard and any other value takes the super hard sprite.
  const std::string& sprite = difficulty == 0 ? NormalPause : difficulty == 1 ? HardPause : SuperHardPause;
  if (engine::UIImage* button = GetSettingButton())
    if (auto s = SpriteNamed(sprite)) button->SetSprite(s);
}

void UIGameView::OnClose() {
  Play().DestroyScene();
  // Every running fly-in finishes now: its completion returns its icon to the pool.
  std::vector<engine::SequencePtr> running = collectSequences_;
  // The loop walks a copy, because each completion callback erases its own sequence from the
  // member vectors and would invalidate iterators into them.
  running.insert(running.end(), comboSequences_.begin(), comboSequences_.end());
  for (const engine::SequencePtr& s : running)
    if (s && s->IsActive()) s->Complete();
  collectSequences_.clear();
  comboSequences_.clear();
  if (comboPunch_) comboPunch_->Kill(false);
  comboPunch_.reset();
  SetComboShown(false);
}

void UIGameView::OnRefresh() {
  RefreshTitle();
  comboDesc_.clear();  // the language may have changed
  comboMaxDesc_.clear();
  // With both cached words just emptied, this fetches them again in the present language. The
  // punch is left out since the combo itself has not changed.
  RefreshCombo(false);
  for (const auto& ref : props_)
    if (UICommonGamePropNode* node = ref.GetAlive()) node->Localize();
  if (auto* t = elements_.Get<engine::RichText>(GuideNoMoveDescTmpu)) LanguageMgr::Instance().SetText(t, "NoMoveDesc");
  // The label has no row in Paths(), so it is found by name below its button. Either lookup may
  // come back null.
  if (engine::GameObject* refuse = elements_.Object(RefuseUseShuffleBtn))
    if (engine::GameObject* label = refuse->Find("refuse_txt"))
      LanguageMgr::Instance().SetText(label->GetComponent<engine::RichText>(), "GuideNoMoveRefuse");
  RefreshHintText();
}

void UIGameView::OnDestroy() {
  // A prop use cut short still gives back its hold (its frame releases it as it goes).
  propTask_.Stop();
  if (guideArrowTween_) guideArrowTween_->Kill(false);
  // At shutdown the particle manager may be gone before the view, so it is asked for only while it
  // exists.
  if (ParticleMgr::HasInstance()) {
    ParticleMgr::Instance().Release(comboEffect_);
    ParticleMgr::Instance().Release(freezeEffect_);
  }
  comboEffect_ = freezeEffect_ = nullptr;
  if (comboPunch_) comboPunch_->Kill(false);
  if (collectSlide_) collectSlide_->Kill(false);
  UIGameViewBinder::OnDestroy();
}

// ---------------------------------------------------------------- layout

void UIGameView::LayoutTop() {
  engine::RectTransform* top = elements_.Rect(TopRect);
  engine::RectTransform* self = rect();
  if (!top || !self) return;
  // The panel is moved down by the inset, for example to y = -80 for an inset of 80, and
  // ComputeBoardViewport counts on that sign. The width follows the view while the height stays as
  // authored.
  top->SetAnchoredPosition({0.f, -GetTopInset()});
  top->SetSizeDelta({self->rect().width, top->sizeDelta().y});
}

void UIGameView::LayoutBottom() {
  engine::RectTransform* bottom = elements_.Rect(BottomRect);
  engine::RectTransform* prop = elements_.Rect(PropRect);
  engine::RectTransform* self = rect();
  if (!bottom || !prop || !self) return;
  // The banner's height counts only while the banner is on screen; otherwise the panel keeps just
  // the device's bottom inset.
  const float banner = SDKInterface::State().bannerShown ? static_cast<float>(ScreenUtil::GetBannerHeight(false)) : 0.f;
  const float b = GetBottomInset() + banner;
  prop->SetAnchoredPosition({0.f, b});
  // The panel grows to hold inset, banner and prop row but never drops below its authored height.
  // With an inset of 30, a banner of 150, a row of 200 and a base of 300 it becomes 380; without
  // the banner, 230 is raised to 300.
  bottom->SetSizeDelta({self->rect().width, std::max(b + prop->sizeDelta().y, bottomBaseHeight_)});
}

// Gives the board's area as fractions from 0 to 1, measured from the bottom left: the band between
// the two panels in height and the HUD's column in width. Call it after the panels are laid out.
engine::Rect UIGameView::ComputeBoardViewport() const {
  engine::RectTransform* bottom = elements_.Rect(BottomRect);
  engine::RectTransform* top = elements_.Rect(TopRect);
  engine::RectTransform* self = rect();
  const float H = self ? self->rect().height : 0.f;
  // Without a measurable view the board gets the whole screen, which also avoids dividing by a
  // zero height below.
  if (!bottom || !top || H <= 0.f) return {0.f, 0.f, 1.f, 1.f};
  // The bottom panel's upper edge, counted up from the view's bottom.
  const float bottomTop = bottom->anchoredPosition().y + bottom->sizeDelta().y;
  // The top panel's lower edge, counted down from the view's top. The panel's y is negative after
  // LayoutTop, so subtracting it adds the inset.
  const float topBottom = top->sizeDelta().y - top->anchoredPosition().y;
  // Across, the board keeps to the HUD's column: in a window wider than the design the view is a
  // column in the middle (the interface's world space is the screen in pixels).
  float x = 0.f, width = 1.f;
  engine::Canvas* canvas = CachedCanvas.GetAlive();
  engine::UICamera* cam = canvas ? canvas->worldCamera() : nullptr;
  // The camera's own pixel width is preferred, because the corners below are in that space; the
  // screen's width stands in when there is no camera size.
  const float screenW = cam && cam->pixelSize.x > 0 ? float(cam->pixelSize.x) : float(ScreenUtil::ScreenWidth());
  if (screenW > 0.f) {
    glm::vec3 corners[4];
    self->GetWorldCorners(corners);
    // Takes the smallest and largest x of the four corners, so the result does not depend on the
    // order in which they are returned.
    float left = corners[0].x, right = corners[0].x;
    for (const glm::vec3& c : corners) {
      left = std::min(left, c.x);
      right = std::max(right, c.x);
    }
    // A column from 656 to 1264 in a window 1920 wide gives 0.342 and 0.658, hence x = 0.342 and a
    // width of 0.317. Clamping keeps a view that reaches past the window inside it.
    left = std::clamp(left / screenW, 0.f, 1.f);
    right = std::clamp(right / screenW, 0.f, 1.f);
    // A column with practically no width is ignored and the full width stays, since a viewport of
    // zero width would show nothing.
    if (right - left > 1e-4f) {
      x = left;
      width = right - left;
    }
  }
  // With H = 1920, a bottom panel 380 high at y = 0 and a top panel 200 high at y = -80, the board
  // starts at 380 / 1920 = 0.198 and is (1920 - 280 - 380) / 1920 = 0.656 high.
  return {x, bottomTop / H, width, (H - topBottom - bottomTop) / H};
}

// ---------------------------------------------------------------- level start

void UIGameView::OnStartGame() {
  LevelPlay& play = Play();
  // Returns before anything is reset, so a start without level data leaves the HUD as it was.
  if (!play.HasLevel()) {
    Log::Error("关卡数据为空");
    return;
  }
  // A busy request that was never released (a routine of the last level cut short) would keep the
  // victory popup waiting forever: every level starts with the gate open.
  busyCount_ = 0;
  busyUntil_ = 0.f;
  const engine::Rect viewport = ComputeBoardViewport();
  Log::InfoFormat("viewPort {0}", engine::FormatComposite("(x:{0:F2}, y:{1:F2}, width:{2:F2}, height:{3:F2})",
                                                          {viewport.x, viewport.y, viewport.width, viewport.height}));
  play.SetBoardViewport(viewport);
  // A dead-end guide of the last level goes with it (before the level's counters are zeroed).
  if (noMoveGuideActive_) {
    // The guide's task is stopped before its panel is hidden, so the task cannot go on working on
    // a guide that has been put away.
    guideTask_.Stop();
    SetNoMoveGuideShown(false);
    noMoveGuideActive_ = false;
  }
  // The clock is blanked and the remembered text cleared with it. Otherwise a level starting at
  // the same time as the last one showed would match timeShown_ in TickTimer and stay blank.
  SetTextIfChanged(timeText_.GetAlive(), std::string());
  timeShown_.clear();
  timerGlyphsReady_ = false;
  play.StartLevel();
  // Now minus negative infinity is infinity, which is more than the one second TickTimer waits
  // for, so the clock is written on the next tick.
  timerRefreshTime_ = kTimerDue;
  ResetIdleHint();
  // The refreshes from here on read the play's counters, so they have to follow StartLevel.
  RefreshTitle();
  RefreshStars();
  SetComboShown(false);
  RefreshCombo(false);
  RefreshDoubleStar();
  // The displayed count is separate from the play's own: it starts level with it here and then
  // rises by one as each icon lands.
  collectCountShown_ = play.Now().collectItems;
  RefreshCollectCount();
  // The panel is placed at once, without its slide, so that it is already in position when the
  // level appears.
  SetCollectPanelShown(Port<CollectActivityMgrPort>::Get().IsRunning(), true);
  RefreshPropButtons();
}

void UIGameView::RefreshPropButtons() {
  for (const auto& ref : props_)
    if (UICommonGamePropNode* node = ref.GetAlive()) node->Refresh(false);
}

// ---------------------------------------------------------------- displays

std::string UIGameView::LevelTitle() {
  LevelPlay& play = Play();
  LanguageMgr& lang = LanguageMgr::Instance();
  std::string title;
  // A kind without a case gives an empty title, and the test suffix below is skipped for it as
  // well.
  switch (play.Kind()) {
    case LevelKind::Normal:
    case LevelKind::Try:
      title = engine::FormatComposite(lang.GetText("GameLevelDesc"), {play.LevelId()});
      break;
    case LevelKind::Challenge:
      // The second key is turned into a month's name, which is itself a text key and is translated
      // before it goes into the title.
      title = engine::FormatComposite(lang.GetText("ChallengeTittle"),
                                      {lang.GetText(GameUtil::GetMonthName(play.ChallengeKey2())), play.ChallengeKey3()});
      break;
    case LevelKind::Round:
      // The stored count is raised by one for display, so a stored 0 reads as round 1.
      title = engine::FormatComposite(lang.GetText("GraduateRoundDesc"),
                                      {PlayerDataStore::GetInt(PlayerDataKey::RoundCompCnt) + 1});
      break;
    default:
      break;
  }
  if (!title.empty() && PlayerDataStore::GetBool(PlayerDataKey::IsTestDevice)) {
    const int variant = UserDataMgr::GetLevelVariant(play.Kind());
    // Test devices also show which variant of the level is running: "Level 12" in variant 2
    // becomes "Level 12_2".
    if (variant > 0) title = engine::FormatComposite("{0}_{1}", {title, variant});
  }
  return title;
}

void UIGameView::RefreshTitle() {
  // Set as raw text, because LevelTitle returns a finished, translated string and not a text key.
  if (auto* t = elements_.Get<engine::RichText>(TopLevelTmpu)) LanguageMgr::Instance().SetRawText(t, LevelTitle());
}

void UIGameView::OnShowAddStar() { RefreshStars(); }

void UIGameView::RefreshStars() {
  SetTextIfChanged(elements_.Get<engine::RichText>(TopStarTmpu), std::to_string(Play().Now().stars));
}

void UIGameView::OnProgressChange() { RefreshProgress(); }

void UIGameView::RefreshProgress() {
  const LevelPlay::Counters now = Play().Now();
  // The bar shows what is left and so runs from full to empty: 30 of 120 gives 0.25. A total of 0
  // gives an empty bar instead of a division by zero.
  const int left = now.goodsLeft, total = now.goodsTotal;
  if (auto* bar = elements_.Get<engine::UIImage>(TopGamePro))
    bar->SetFillAmount(total > 0 ? static_cast<float>(left) / static_cast<float>(total) : 0.f);
  SetTextIfChanged(elements_.Get<engine::RichText>(TopGameProTmpu), engine::FormatComposite("{0}/{1}", {left, total}));
}

// Looks the words up on every call. RefreshCombo uses its cached words with the same formatter, so
// both produce the same text.
std::string UIGameView::ComboText(int combo) {
  LanguageMgr& lang = LanguageMgr::Instance();
  std::string out;
  FormatComboText(combo, lang.GetText("GameComboDesc"), lang.GetText("GameComboMaxDesc"), out);
  return out;
}

// Writes into the caller's string so that its storage is reused from one combo to the next. From
// the number of combo windows upward the maximum text stands alone: were there 10 windows, 9 would
// give the description followed by "X9" and 10 just the maximum text.
void UIGameView::FormatComboText(int combo, std::string_view desc, std::string_view maxDesc, std::string& out) {
  out.clear();
  if (combo >= static_cast<int>(levels::GameConst::ComboWindows().size())) {
    out.append(maxDesc);
    return;
  }
  // Room for any 32-bit value, which needs at most a sign and ten digits. No terminator is
  // written, so the digits are appended by their end pointer.
  char digits[12];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, combo);
  out.append(desc);
  out.push_back('X');
  if (ec == std::errc()) out.append(digits, end);
}

void UIGameView::OnComboChange() {
  RefreshCombo(true);
  // A combo that falls back to 0 hides the panel; any other value shows it.
  SetComboShown(Play().Now().combo > 0);
}

void UIGameView::RefreshCombo(bool punch) {
  const int combo = Play().Now().combo;
  // The translations are fetched once and reused for each combo step until OnRefresh empties them.
  if (comboDesc_.empty() && comboMaxDesc_.empty()) {
    LanguageMgr& lang = LanguageMgr::Instance();
    comboDesc_ = lang.GetText("GameComboDesc");
    comboMaxDesc_ = lang.GetText("GameComboMaxDesc");
  }
  FormatComboText(combo, comboDesc_, comboMaxDesc_, comboText_);
  SetTextIfChanged(elements_.Get<engine::RichText>(ComboTmpu), comboText_);
  // The effect runs from a combo of 6 upward. It is switched only when its state has to change, so
  // further steps of a running combo leave it alone.
  if (comboEffect_)
    if (engine::GameObject* fx = comboEffect_->EffectRoot())
      if (fx->activeSelf() != (combo > 5)) fx->SetActive(combo > 5);
  if (!punch) return;
  engine::RectTransform* rt = comboTextRect_.GetAlive();
  if (!rt) return;
  // The combo can rise again before the last punch has ended; two sequences would then pull at the
  // same scale.
  if (comboPunch_) comboPunch_->Kill(false);
  // Starts at 1.4 whatever the scale was, jumps to 1.7 within 0.02 s and settles to 1 over 0.2 s,
  // so quick successive combos each give the same kick.
  rt->SetLocalScale(glm::vec3(1.4f));
  comboPunch_ = engine::MakeSequence();
  comboPunch_->Append(engine::ScaleTo(rt, 1.7f, 0.02f));
  comboPunch_->Append(engine::ScaleTo(rt, 1.f, 0.2f));
  engine::LinkTo(comboPunch_.get(), rt);
}

void UIGameView::SetComboShown(bool shown) {
  comboShown_ = shown;
  elements_.SetActive(ComboRect, shown);
}

void UIGameView::RefreshDoubleStar() {
  const bool on = Play().Now().doubleStar;
  elements_.SetActive(TopStarIconRect, !on);
  elements_.SetActive(TopDoubleStarIconRect, on);
}

void UIGameView::RefreshCollectCount() {
  SetTextIfChanged(elements_.Get<engine::RichText>(CollectActivityTmpu),
                   engine::FormatComposite("x{0}", {collectCountShown_}));
}

void UIGameView::SetCollectPanelShown(bool shown, bool immediate) {
  // Asking for the present state again neither restarts nor cuts short a running slide.
  if (shown == collectShown_) return;
  collectShown_ = shown;
  if (collectSlide_) collectSlide_->Kill(false);
  collectSlide_.reset();
  engine::RectTransform* panel = elements_.Rect(CollectActivityRect);
  if (!panel) return;
  // The hidden position is x = 0 and the shown one is the panel's width plus 50: a panel 200 wide
  // moves to 250. The y stays as it is in either case.
  const float x = shown ? panel->sizeDelta().x + 50.f : 0.f;
  if (immediate) {
    panel->SetAnchoredPosition({x, panel->anchoredPosition().y});
    return;
  }
  // Kept in collectSlide_ so that the next change, or the view's destruction, can stop it.
  engine::FloatTween slide = engine::AnchorPosAxisTo(panel, engine::Axis::X, x, 0.8f);
  slide->SetEase(engine::Ease::OutQuad);
  collectSlide_ = slide;
}

void UIGameView::OnPropCountChange(ItemId item, int) {
  // The event may concern items that have no button here. The count it carries is not used either;
  // the button refreshes itself.
  if (!UIUtil::IsProp(item)) return;
  if (UICommonGamePropNode* node = GetPropNode(item)) node->Refresh(false);
}

void UIGameView::ShowFreezeOverlay(bool shown) {
  // Both parts switch together: the full-screen frost and the mark beside the clock.
  elements_.SetActive(FreezeTimeRect, shown);
  elements_.SetActive(GameFreezeGo, shown);
}

void UIGameView::OnVideoAdOver(const std::string& placement) { Play().OnRewardVideoFinished(placement); }

// ---------------------------------------------------------------- per frame

void UIGameView::OnTick() {
  TickTimer();
  if (engine::UIImage* fill = comboFill_.GetAlive()) {
    const glm::vec2 t = Play().Now().comboTimer;
    // A timer without a length gives an empty bar and no division by zero.
    const float r = t.y > 0.f ? t.x / t.y : 0.f;
    // Cubing makes the bar drop quickly at first and slowly near the end: with half the time left
    // it shows 0.125.
    const float amount = r * r * r;
    if (fill->fillAmount() != amount) fill->SetFillAmount(amount);
  }
  TickIdleHint();
}

void UIGameView::TickTimer() {
  const float now = engine::Time::time();
  // The text is looked at again only after more than a second has passed, so this costs next to
  // nothing in the frames between.
  if (now - timerRefreshTime_ <= 1.f) return;
  timerRefreshTime_ = now;
  std::string text = GameUtil::FormatMinSec(Play().Now().timeLeft);
  // While the countdown stands still the text is the same, and nothing is written.
  if (text == timeShown_) return;
  timeShown_ = text;
  engine::RichText* label = timeText_.GetAlive();
  SetTextIfChanged(label, timeShown_);
  // The countdown shows a new digit most seconds: render them all once, at the level's first tick.
  if (label && !timerGlyphsReady_) {
    label->PrepareGlyphs("0123456789:");
    timerGlyphsReady_ = true;
  }
}

// ---------------------------------------------------------------- fly-ins

engine::GameObject* UIGameView::TakeIcon(std::deque<engine::Ref<engine::GameObject>>& pool, PrefabName prefab) {
  // Takes the oldest pooled icon that is still alive and drops dead entries on the way; a new one
  // is made only when the pool runs out. The result can be null when the template is missing, so
  // callers have to check.
  while (!pool.empty()) {
    engine::GameObject* go = pool.front().GetAlive();
    pool.pop_front();
    if (!go) continue;
    go->SetActive(true);
    return go;
  }
  engine::GameObject* parent = elements_.Object(ShowRect);
  std::shared_ptr<PrefabTemplate> tpl = ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetPrefab(prefab) : nullptr;
  engine::GameObject* go = tpl && parent ? tpl->Instantiate(parent) : nullptr;
  if (!go) {
    Log::ErrorFormat("UIGameView: no template {0}", PrefabIdName(prefab));
    return nullptr;
  }
  UIUtil::SetLayerRecursive(&go->transform(), gameObject()->layer);
  // Done once, when the icon is made; icons from the pool have been through this already.
  if (auto* combo = go->GetComponent<UIGameShowComboTxt>()) combo->Init();
  return go;
}

void UIGameView::ReturnIcon(std::deque<engine::Ref<engine::GameObject>>& pool, engine::GameObject* icon) {
  if (!icon) return;
  icon->SetActive(false);
  // An icon already in the pool is not added again, since a second entry would hand the same
  // object to two fly-ins at once.
  for (const auto& r : pool)
    if (r.GetAlive() == icon) return;
  pool.push_back(icon->ref());
}

// Turns screen pixels into the local space of "show_rect", in which the fly-in icons are
// positioned. Falls back to the origin when the rect, the camera or the conversion fails.
glm::vec2 UIGameView::ShowPointOfScreen(glm::vec2 screen) const {
  engine::RectTransform* show = elements_.Rect(ShowRect);
  engine::Canvas* canvas = CachedCanvas.GetAlive();
  engine::UICamera* cam = canvas ? canvas->worldCamera() : nullptr;
  glm::vec2 local(0.f);
  if (!show || !cam || !engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(show, screen, cam, local))
    return glm::vec2(0.f);
  return local;
}

// Goes through screen space, because the element and the flying icons sit under different parents
// and their local positions cannot be compared directly.
glm::vec2 UIGameView::ShowPointOfElement(int element) const {
  engine::RectTransform* rt = elements_.Rect(element);
  engine::Canvas* canvas = CachedCanvas.GetAlive();
  engine::UICamera* cam = canvas ? canvas->worldCamera() : nullptr;
  if (!rt || !cam) return glm::vec2(0.f);
  return ShowPointOfScreen(engine::RectTransformUtility::WorldToScreenPoint(cam, rt->position()));
}

glm::vec2 UIGameView::ShowPointOfBoard(glm::vec3 boardPoint) const {
  // The board has its own camera, so the play object does this projection; the depth it returns is
  // dropped.
  const glm::vec3 screen = Play().WorldToScreenPoint(boardPoint);
  return ShowPointOfScreen(glm::vec2(screen));
}

void UIGameView::PlayStarFly(glm::vec3 boardPoint, int count) {
  const glm::vec2 start = ShowPointOfBoard(boardPoint);
  const glm::vec2 end = ShowPointOfElement(TopStarIconRect);
  engine::GameObject* icon = TakeIcon(starPool_, PrefabNames::UI_GAME_FLY_STAR);
  auto* rt = icon ? dynamic_cast<engine::RectTransform*>(&icon->transform()) : nullptr;
  if (!rt) {
    // Without its icon the stars still count.
    Play().AddStars(count);
    return;
  }
  rt->SetAnchoredPosition(start);
  rt->SetLocalScale(glm::vec3(0.f));
  GameUtil::BezierMoveData move(rt);
  move.start = start;
  move.end = end;
  // The curve bends in proportion to its length: over a distance of 800 it is pushed out by 80.
  move.offset = 0.1f * glm::distance(start, end);
  move.speed = 0.f;
  move.duration = 0.6f;
  move.ease = engine::Ease::OutSine;
  move.rotate = false;
  move.anchored = true;
  // The icon pops up for 0.1 s, rests for 0.1 s and flies for 0.6 s, so the stars are added about
  // 0.8 s after the call.
  engine::SequencePtr seq = engine::MakeSequence();
  engine::Vec3Tween pop = engine::ScaleTo(rt, 1.f, 0.1f);
  pop->SetEase(engine::Ease::OutBack);
  seq->Append(pop);
  seq->AppendInterval(0.1f);
  seq->Append(GameUtil::BezierMove(move));
  engine::Ref<UIGameView> self = ref<UIGameView>();
  engine::Ref<engine::GameObject> iconRef = icon->ref();
  // The icon goes back only through a living view, but the stars are added outside that check, so
  // they count even if the view has gone in the meantime.
  seq->OnComplete([self, iconRef, count] {
    if (UIGameView* v = self.GetAlive()) v->ReturnIcon(v->starPool_, iconRef.GetAlive());
    Play().AddStars(count);
  });
}

void UIGameView::ShowComboText(int count, glm::vec3 boardPoint) {
  // Without the game camera the board point cannot be projected.
  if (!Play().HasGameCamera()) return;
  const glm::vec2 start = ShowPointOfBoard(boardPoint);
  engine::GameObject* go = TakeIcon(comboPool_, PrefabNames::UI_GAME_SHOW_COMBO_TXT);
  UIGameShowComboTxt* text = go ? go->GetComponent<UIGameShowComboTxt>() : nullptr;
  engine::RectTransform* rt = text ? text->GetRoot() : nullptr;
  if (!rt) return;
  // The sprite and its native size are set before the animation starts, since a pooled icon still
  // carries the last combo's picture.
  text->SetCombo(count);
  rt->SetAnchoredPosition(start);
  rt->SetLocalScale(glm::vec3(0.4f));
  engine::UIImage* image = text->GetImage();
  // A pooled icon ended its last run faded to 0 and would otherwise stay invisible.
  if (image) UIUtil::SetAlpha(image, 1.f);
  engine::SequencePtr seq = engine::MakeSequence();
  engine::FloatTween rise = engine::AnchorPosAxisTo(rt, engine::Axis::Y, start.y + 200.f, 0.7f);
  rise->SetEase(engine::Ease::OutCubic);
  engine::Vec3Tween grow = engine::ScaleTo(rt, 1.f, 0.7f);
  grow->SetEase(engine::Ease::OutBack);
  // Rising by 200 and growing from 0.4 to full size run together for 0.7 s; the fade of 0.6 s
  // follows, 1.3 s in all.
  seq->Append(rise);
  seq->Join(grow);
  if (image) seq->Append(engine::FadeTo(image, 0.f, 0.6f));
  engine::Ref<UIGameView> self = ref<UIGameView>();
  engine::Ref<engine::GameObject> goRef = go->ref();
  // The callback knows its sequence by plain address and uses it only for comparison. Capturing
  // the shared pointer would make the sequence own itself and never be freed.
  engine::Sequence* raw = seq.get();
  seq->OnComplete([self, goRef, raw] {
    UIGameView* v = self.GetAlive();
    if (!v) return;
    std::erase_if(v->comboSequences_, [raw](const engine::SequencePtr& s) { return s.get() == raw; });
    v->ReturnIcon(v->comboPool_, goRef.GetAlive());
  });
  // Kept in the list so that OnClose can complete it early.
  comboSequences_.push_back(std::move(seq));
}

void UIGameView::PlayCollectFly(glm::vec3 screenPoint) {
  // The event already carries a screen point, so no projection from the board is needed here.
  const glm::vec2 start = ShowPointOfScreen(glm::vec2(screenPoint));
  engine::GameObject* icon = TakeIcon(collectPool_, PrefabNames::UI_GAME_SHOW_COLLECT);
  auto* rt = icon ? dynamic_cast<engine::RectTransform*>(&icon->transform()) : nullptr;
  if (!rt) return;
  rt->SetAnchoredPosition(start);
  rt->SetLocalScale(glm::vec3(1.f));
  ++collectInFlight_;
  const glm::vec2 end = ShowPointOfElement(CollectActivityItemRect);
  // The control point lies 100 toward the target's side and 100 below the start, so the icon dips
  // before it climbs. From (300, -200) to (-400, 700) it is (200, -300).
  const glm::vec2 control = start + glm::vec2(end.x >= start.x ? 100.f : -100.f, -100.f);
  // About 2000 units a second within limits: a distance of 1400 takes 0.7 s, 600 is raised to 0.5
  // s and 3000 is cut to 1 s.
  const float duration = std::clamp(glm::distance(start, end) / 2000.f, 0.5f, 1.f);
  engine::Ref<engine::RectTransform> target(rt);
  // The icon is held by a Ref, so a tween step after its destruction does nothing. It shrinks to
  // 0.7 of its size on the way.
  engine::FloatTween fly = engine::FloatFromTo(0.f, 1.f, duration, [target, start, control, end](float t) {
    engine::RectTransform* r = target.GetAlive();
    if (!r) return;
    r->SetAnchoredPosition(GameUtil::GetQuadraticBezierPoint(t, start, control, end));
    r->SetLocalScale(glm::vec3(1.f - 0.3f * t));
  });
  fly->SetEase(engine::Ease::InSine);
  engine::SequencePtr seq = engine::MakeSequence();
  seq->Append(fly);
  engine::Ref<UIGameView> self = ref<UIGameView>();
  engine::Ref<engine::GameObject> iconRef = icon->ref();
  engine::Sequence* raw = seq.get();
  seq->OnComplete([self, iconRef, raw] {
    UIGameView* v = self.GetAlive();
    if (!v) return;
    std::erase_if(v->collectSequences_, [raw](const engine::SequencePtr& s) { return s.get() == raw; });
    v->ReturnIcon(v->collectPool_, iconRef.GetAlive());
    // Floored at 0, in the same way as the busy count.
    v->collectInFlight_ = std::max(0, v->collectInFlight_ - 1);
    // The number goes up when the icon arrives, not when the item was collected, so the label
    // follows what the player sees.
    ++v->collectCountShown_;
    v->RefreshCollectCount();
  });
  collectSequences_.push_back(std::move(seq));
}

namespace {

// Holds input for two seconds while the victory effect plays. The Ref is taken by value and so
// lives in the routine's frame, which matters because the view may be destroyed during the wait.
engine::Routine VictoryEffectRoutine(engine::Ref<UIGameView> view) {
  UIGameView* v = view.GetAlive();
  if (!v) co_return;
  v->IsShowVictoryEffect = true;
  // Paired with UnblockInput after the wait; every path from here on has to reach that call, or
  // input stays blocked.
  if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->BlockInput();
  SoundMgr::Instance().PlaySound(AudioNames::SOUND_WIN, 0.f, 1.f);
  ParticleObject* fx = nullptr;
  if (engine::GameObject* pos = v->elements().Object(UIGameViewBinder::BottomTopPosRect)) {
    fx = ParticleMgr::Instance().Spawn(PrefabNames::EFFECT_VICTORY, glm::vec3(0.f), 0.f, false, pos);
    if (fx)
      if (engine::GameObject* root = fx->EffectRoot()) {
        UIUtil::SetLayerRecursive(&root->transform(), Layers::UILayer());
        root->transform().SetParent(&pos->transform(), false);
        root->transform().SetLocalPosition({0.f, 0.f, 10.f});
        root->transform().SetLocalScale(glm::vec3(100.f));
        if (engine::Canvas* canvas = v->CachedCanvas.GetAlive()) {
          fx->SetSortingLayer(canvas->sortingLayerID());
          // Ten below the HUD's canvas, so the panels stay in front of the effect.
          fx->SetSortingOrder(canvas->sortingOrder() - 10);
        }
      }
  }
  co_yield engine::WaitSeconds{2.f};
  // Releasing the effect and unblocking input do not depend on the view, so both happen even if it
  // has gone.
  if (fx && ParticleMgr::HasInstance()) ParticleMgr::Instance().Release(fx);
  if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->UnblockInput();
  // The view is looked up again, as the pointer from before the wait may no longer be valid.
  if (UIGameView* alive = view.GetAlive()) alive->IsShowVictoryEffect = false;
}

}  // namespace

void UIGameView::PlayVictoryEffect() { FrameTask::Start(VictoryEffectRoutine(ref<UIGameView>()), false); }

// ---------------------------------------------------------------- combo text widget

engine::RectTransform* UIGameShowComboTxtBinder::GetRoot() const {
  // Null when the object has a plain transform; ShowComboText then skips the text.
  return gameObject() ? dynamic_cast<engine::RectTransform*>(&gameObject()->transform()) : nullptr;
}

const std::array<SpriteName, 12>& UIGameShowComboTxt::ComboSprites() {
  // Ordered by combo: SetCombo reads index 0 for a combo of 2, and so on up to index 11 for 13.
  static const std::array<SpriteName, 12> sprites{
      SpriteNames::UI_COMMON_COMBO_TEXT_1,  SpriteNames::UI_COMMON_COMBO_TEXT_2,  SpriteNames::UI_COMMON_COMBO_TEXT_3,
      SpriteNames::UI_COMMON_COMBO_TEXT_4,  SpriteNames::UI_COMMON_COMBO_TEXT_5,  SpriteNames::UI_COMMON_COMBO_TEXT_6,
      SpriteNames::UI_COMMON_COMBO_TEXT_7,  SpriteNames::UI_COMMON_COMBO_TEXT_8,  SpriteNames::UI_COMMON_COMBO_TEXT_9,
      SpriteNames::UI_COMMON_COMBO_TEXT_10, SpriteNames::UI_COMMON_COMBO_TEXT_11, SpriteNames::UI_COMMON_COMBO_TEXT_12};
  return sprites;
}

// Has to run before SetCombo, which does nothing visible without the image. TakeIcon does this for
// each new icon.
void UIGameShowComboTxt::Init() {
  image_ = engine::Ref<engine::UIImage>(UIUtil::GetOrAddComponent<engine::UIImage>(gameObject()));
}

void UIGameShowComboTxt::SetCombo(int count) {
  // The first picture belongs to a combo of 2. A lower count is logged and leaves the present
  // picture unchanged.
  int k = count - 2;
  if (k < 0) {
    Log::ErrorFormat("Invalid Combo {0}", count);
    return;
  }
  // Combos beyond the last picture pick one at random from index 5 upward: 14 gives k = 12, which
  // is already past the end of the array.
  if (k >= 12) k = engine::Random::Range(5, 12);
  shown_ = ComboSprites()[static_cast<size_t>(k)];
  engine::UIImage* image = image_.GetAlive();
  if (!image || !ResMgr::InstanceIfAlive()) return;
  image->SetSprite(ResMgr::InstanceIfAlive()->GetSprite(shown_));
  // The pictures may differ in size, so the rect is fitted after each change of sprite.
  image->SetNativeSize();
}

// ---------------------------------------------------------------- routing

void GameViewController::OnVisibleChanged(bool visible) {
  ViewController<UIGameView>::OnVisibleChanged(visible);
  Route(visible);
}

void GameViewController::Route(bool on) {
  // Must name each event registered below. One left out would stay registered after the view is
  // hidden, and would be registered twice when it is shown again.
  static constexpr GameEventId kEvents[] = {
      GameEventIds::OnShowFreezeTime,    GameEventIds::OnStartGame,         GameEventIds::OnShowAddStar,
      GameEventIds::OnGameComboChange,   GameEventIds::OnGameProChange,     GameEventIds::OnRefreshDuration,
      GameEventIds::OnAddProp,           GameEventIds::OnHandlePreProp,     GameEventIds::OnShowGameCollectActivity,
      GameEventIds::OnVideoAdOver,       GameEventIds::OnShowCombo,         GameEventIds::OnGuideUseShuffle,
      GameEventIds::OnPaySuccess,        GameEventIds::OnGoodsEliminate,    GameEventIds::FlyGameStar,
      GameEventIds::RequestGameBusyTime, GameEventIds::RequestGameBusyCount};
  // Runs for both directions, so calling Route(true) twice in a row still leaves one handler per
  // event.
  for (GameEventId id : kEvents) ZEventSystem::Unregister(id, this);
  routing_ = on;
  if (!on) return;
  // The function pointer is copied into the handler, since this helper ends with the method. The
  // view is looked up when the event arrives, and without one the event is ignored.
  auto route = [this](GameEventId id, void (*fn)(UIGameView&)) {
    ZEventSystem::Register(id, this, ZeventHandler(this, [this, fn](const engine::Args&) {
                             if (UIGameView* v = view()) fn(*v);
                           }));
  };
  // Events with a payload hand the view their struct.
  auto routeTyped = [this]<class E>(void (*fn)(UIGameView&, const E&)) {
    GameEvents::On<E>(this, [this, fn](const E& e) {
      if (UIGameView* v = view()) fn(*v, e);
    });
  };
  namespace GE = GameEvents;
  // The plus sign turns the lambda into a plain function pointer, from which E is deduced; a
  // lambda itself would not match the template's parameter. The route calls need no plus, as their
  // parameter type is fixed.
  routeTyped(+[](UIGameView& v, const GE::OnShowFreezeTime& e) { v.ShowFreezeOverlay(e.shown); });
  routeTyped(+[](UIGameView& v, const GE::OnStartGame&) { v.OnStartGame(); });
  route(GameEventIds::OnShowAddStar, [](UIGameView& v) { v.OnShowAddStar(); });
  route(GameEventIds::OnGameComboChange, [](UIGameView& v) { v.OnComboChange(); });
  route(GameEventIds::OnGameProChange, [](UIGameView& v) { v.OnProgressChange(); });
  route(GameEventIds::OnRefreshDuration, [](UIGameView& v) { v.OnRefreshDuration(); });
  routeTyped(+[](UIGameView& v, const GE::OnAddProp& e) { v.OnPropCountChange(e.item, e.count); });
  routeTyped(+[](UIGameView& v, const GE::OnHandlePreProp& e) { v.OnHandlePreProp(e.props); });
  routeTyped(+[](UIGameView& v, const GE::OnShowGameCollectActivity& e) { v.PlayCollectFly(e.screenPoint); });
  routeTyped(+[](UIGameView& v, const GE::OnVideoAdOver& e) { v.OnVideoAdOver(e.placement); });
  routeTyped(+[](UIGameView& v, const GE::OnShowCombo& e) { v.ShowComboText(e.count, e.boardPoint); });
  route(GameEventIds::OnGuideUseShuffle, [](UIGameView& v) { v.OnGuideUseShuffle(); });
  routeTyped(+[](UIGameView& v, const GE::OnPaySuccess&) { v.OnPaySuccess(); });
  // Every elimination counts as activity and starts the idle wait anew.
  route(GameEventIds::OnGoodsEliminate, [](UIGameView& v) { v.ResetIdleTimer(); });
  routeTyped(+[](UIGameView& v, const GE::FlyGameStar& e) { v.PlayStarFly(e.boardPoint, e.stars); });
  routeTyped(+[](UIGameView& v, const GE::RequestGameBusyTime& e) { v.RequestBusyTime(e.seconds); });
  // The payload's flag decides between taking a hold and giving one back, so senders must send
  // both.
  routeTyped(+[](UIGameView& v, const GE::RequestGameBusyCount& e) { v.RequestBusyCount(e.take); });
}
