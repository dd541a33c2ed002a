// The HUD's prop buttons: a tap checks the unlock level, then buys or uses the prop; a use runs as one
// routine inside a common frame (board hint off, prop in use, input blocked), one at a time.
#include <cmath>

#include "engine/tween/TweenService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"
#include "src/core/Log.h"
#include "src/core/fx/ParticleMgr.h"
#include "src/core/ids/view/BuyProp.h"
#include "src/core/res/names/AudioName/SOUND_GAME_PROP_3.h"
#include "src/core/res/names/AudioName/SOUND_GAME_PROP_4.h"
#include "src/core/res/names/AudioName/SOUND_MAGIC_WAND.h"
#include "src/core/res/names/PrefabName/EFFECT_BOTTOM_PROP3.h"
#include "src/core/sound/SoundMgr.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/levels/GameConst.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"
#include "src/ui/level/LevelPropNodes.h"
#include "src/ui/level/UIGameView.h"

namespace {

LevelPlay& PropsPlay() { return Port<LevelPlay>::Get(); }

}  // namespace

void UIGameView::OnPropTap(ItemId item) {
  GameUtil::PlayButtonClick();
  if (PlayerDataStore::GetInt(PlayerDataKey::CurLevel) < levels::GameConst::PropUnlockLevel(item)) return;
  // Holds the raw this, so the callback below checks its weak reference before calling it. The
  // result tells whether a use really started.
  auto tryUse = [this, item] {
    switch (item) {
      case ItemId::Prop1: return TryUseMagnifier();
      case ItemId::Prop2: return TryUseMagicWand();
      case ItemId::Prop3: return TryUseShuffle();
      case ItemId::Prop4: return TryUseFreeze();
      default: return false;
    }
  };
  // During the prop tutorial the prop is used without a count check and nothing is spent.
  if (PropsPlay().Now().guideActive) {
    tryUse();
    return;
  }
  engine::Ref<UIGameView> self = ref<UIGameView>();
  CheckPropOrBuy(item, [self, item, tryUse] {
    UIGameView* v = self.GetAlive();
    if (!v) return;
    // Read before tryUse, so that the test after a refusal uses the state at the tap.
    const bool guided = item == ItemId::Prop3 && v->noMoveGuideActive_;
    if (item == ItemId::Prop3) v->NoMoveAnswer = true;
    // Only a started use is paid for: a refused one, say while another prop runs, leaves the count
    // as it was.
    if (!tryUse()) {
      // The dead end the guide pointed at is still there: the board looks for it again.
      if (guided) PropsPlay().ShuffleRefused();
      return;
    }
    ConsumeProp(item);
    if (UICommonGamePropNode* node = v->GetPropNode(item)) node->Refresh(false);
  });
}

// Runs the action at once if a pending pre-prop or the stock covers the item. Otherwise the buy
// popup opens with just item, count and price, and the action is dropped.
void UIGameView::CheckPropOrBuy(ItemId item, const std::function<void()>& action) {
  if (!PropsPlay().HasPendingPreProp(item) && UserDataMgr::GetItemCount(item) <= 0) {
    UIMgr::Instance().OpenView<UIViews::BuyProp>({item, GameUtil::GetBuyPropCount(item), GameUtil::GetPropPrice(item)});
    return;
  }
  if (action) action();
}

// A pending pre-prop is spent before the stock: with one pending and 3 in stock, 3 remain.
void UIGameView::ConsumeProp(ItemId item) {
  if (PropsPlay().HasPendingPreProp(item)) {
    PropsPlay().RemovePendingPreProp(item);
    return;
  }
  UserDataMgr::AddItem(item, -1, ItemChangeReason::UseProp);
}

bool UIGameView::CanStartProp() const { return PropsPlay().Now().state == GameState::Play && !propTask_.IsRunning(); }

bool UIGameView::TryUseMagnifier() {
  // TakeMagnifierGroup comes last, so short-circuiting leaves it uncalled when the level state or
  // a box that is not idle already refuses the use.
  if (!CanStartProp() || !PropsPlay().AreAllBoxesIdle() || !PropsPlay().TakeMagnifierGroup()) return false;
  return StartPropUse(ItemId::Prop1, MagnifierUse());
}

bool UIGameView::TryUseMagicWand() {
  LevelPlay& play = PropsPlay();
  if (!CanStartProp() || play.IsLadyBugMoving() || !play.AreAllBoxesIdle() || !play.FindMagicWandGoods()) return false;
  return StartPropUse(ItemId::Prop2, MagicWandUse());
}

bool UIGameView::TryUseShuffle() {
  LevelPlay& play = PropsPlay();
  // No search for goods here, unlike the wand: a shuffle needs no target, only a board at rest.
  if (!CanStartProp() || play.IsLadyBugMoving() || !play.AreAllBoxesIdle()) return false;
  return StartPropUse(ItemId::Prop3, ShuffleUse());
}

bool UIGameView::TryUseFreeze() {
  // Refused while a freeze still runs, so freezes do not stack. The boxes need not be idle for
  // this one.
  if (!CanStartProp() || PropsPlay().FreezeTime() > 0.f) return false;
  return StartPropUse(ItemId::Prop4, FreezeUse());
}

// Reports true without waiting for the routine, so the caller spends the prop as soon as the use
// begins.
bool UIGameView::StartPropUse(ItemId item, engine::Routine routine) {
  propTask_ = FrameTask::Start(RunPropUse(item, std::move(routine)), false);
  return true;
}

engine::Routine UIGameView::RunPropUse(ItemId item, engine::Routine routine) {
  LevelPlay& play = PropsPlay();
  play.ShowBoardHint(false);
  play.SetPropInUse(true);
  if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->BlockInput();
  // The frame's end, also when the use is stopped before its routine ends (the running task reads
  // empty by itself once this routine is over).
  struct Release {
    // Done in a destructor, because code after the co_yield would not run if the task were
    // stopped.
    ~Release() {
      PropsPlay().SetPropInUse(false);
      if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->UnblockInput();
    }
  } release;
  // Counted at the start, so a use that is stopped halfway counts too.
  play.CountPropUse(item);
  co_yield std::move(routine);
}

// ---------------------------------------------------------------- positions

glm::vec2 UIGameView::ScreenPointOfElement(int element) const {
  engine::RectTransform* rt = elements_.Rect(element);
  engine::Canvas* canvas = CachedCanvas.GetAlive();
  engine::UICamera* cam = canvas ? canvas->worldCamera() : nullptr;
  // Element and camera are both needed; otherwise callers get (0, 0), not an error.
  if (!rt || !cam) return glm::vec2(0.f);
  return engine::RectTransformUtility::WorldToScreenPoint(cam, rt->position());
}

// Goes through the screen: the show area's screen point is projected onto the board. An unset
// depth is passed on as such; ShuffleUse asks for -5.
glm::vec3 UIGameView::CentreBoardPoint(std::optional<float> depth) const {
  return PropsPlay().ScreenToBoardPoint(depth, glm::vec3(ScreenPointOfElement(ShowRect), 0.f));
}

void UIGameView::PlaceWidget(engine::RectTransform* widget, glm::vec2 showPoint) {
  if (!widget) return;
  // Placed before it is switched on, so whatever runs on activation finds the final position.
  widget->SetAnchoredPosition(showPoint);
  widget->gameObject()->SetActive(true);
}

// ---------------------------------------------------------------- the four props

engine::Routine UIGameView::MagnifierUse() {
  const glm::vec3 centre = CentreBoardPoint(std::nullopt);
  // A local copy in the coroutine's frame: after a pause the view may be gone, so from there on
  // this reference is used and not the member. The wand and the freeze do the same.
  engine::Ref<UIGameShowMagnifier> widget = magnifier_;
  if (UIGameShowMagnifier* w = widget.GetAlive()) {
    PlaceWidget(w->GetRoot(), ShowPointOfBoard(centre));
    // Not awaited: the widget's show and the board's routine run side by side, and the loop below
    // waits for what is left of the show.
    FrameTask::Start(w->PlayShow(), false);
  }
  co_yield PropsPlay().MagnifierRoutine(centre);
  while (widget.GetAlive() && widget.GetAlive()->IsPlaying) co_yield engine::NextFrame{};
  if (UIGameShowMagnifier* w = widget.GetAlive()) w->SetShown(false);
  // Runs last, after the widget is hidden, and also when there was no widget.
  PropsPlay().FinishPropRemoval();
}

engine::Routine UIGameView::MagicWandUse() {
  engine::Ref<UIGameShowMagicWand> widget = wand_;
  engine::Ref<engine::Canvas> canvasRef = CachedCanvas;
  // Fallback origin, computed while this is still valid; it holds if the widget, its point or the
  // camera is missing.
  glm::vec3 origin = CentreBoardPoint(std::nullopt);
  if (UIGameShowMagicWand* w = widget.GetAlive()) {
    PlaceWidget(w->GetRoot(), ShowPointOfElement(BottomTopPosRect));
    // Awaited, unlike the magnifier's show: the origin below is read from where the wand's point
    // stands afterwards.
    co_yield w->PlayShow();
  }
  SoundMgr::Instance().PlaySound(AudioNames::SOUND_MAGIC_WAND, 0.f, 1.f);
  if (UIGameShowMagicWand* w = widget.GetAlive())
    if (engine::RectTransform* point = w->GetPointRect()) {
      engine::Canvas* canvas = canvasRef.GetAlive();
      if (engine::UICamera* cam = canvas ? canvas->worldCamera() : nullptr)
        origin = PropsPlay().ScreenToBoardPoint(
            std::nullopt, glm::vec3(engine::RectTransformUtility::WorldToScreenPoint(cam, point->position()), 0.f));
    }
  co_yield PropsPlay().MagicWandRoutine(origin);
  if (UIGameShowMagicWand* w = widget.GetAlive()) {
    // The widget is resolved again after this pause, because it may be destroyed while the closing
    // animation runs.
    co_yield w->PlayComplete();
    if (UIGameShowMagicWand* alive = widget.GetAlive()) alive->SetShown(false);
  }
}

engine::Routine UIGameView::ShuffleUse() {
  const glm::vec2 screen = ScreenPointOfElement(ShowRect);
  const glm::vec3 centre = CentreBoardPoint(std::nullopt);
  // Same screen point as centre but at depth -5, for the particle effect alone.
  const glm::vec3 effectPos = CentreBoardPoint(-5.f);
  Log::ErrorFormat("screenPos {0} eliminateEffectPos {1}",
                   engine::FormatComposite("({0:F2}, {1:F2})", {screen.x, screen.y}),
                   engine::FormatComposite("({0:F2}, {1:F2}, {2:F2})", {effectPos.x, effectPos.y, effectPos.z}));
  if (ParticleObject* fx = ParticleMgr::Instance().PlayAtPos(effectPos, PrefabNames::EFFECT_BOTTOM_PROP3, 3.f))
    if (engine::GameObject* root = fx->EffectRoot()) root->transform().SetLocalRotation(PropsPlay().GameCameraLocalRotation());
  SoundMgr::Instance().PlaySound(AudioNames::SOUND_GAME_PROP_3, 0.f, 1.f);
  // UseShuffle follows only once the gathering is over, and matches are checked half a second
  // later, while RunPropUse still blocks the input.
  co_yield PropsPlay().ShuffleGatherRoutine(centre);
  PropsPlay().UseShuffle();
  co_yield engine::WaitSeconds{0.5f};
  PropsPlay().CheckAllMatches();
}

engine::Routine UIGameView::FreezeUse() {
  const glm::vec3 centre = CentreBoardPoint(std::nullopt);
  engine::Ref<UIGameShowFreeze> widget = freeze_;
  if (UIGameShowFreeze* w = widget.GetAlive()) {
    PlaceWidget(w->GetRoot(), ShowPointOfBoard(centre));
    // The freeze begins only after this show has ended; without a widget it begins at once.
    co_yield w->PlayShow();
  }
  SoundMgr::Instance().PlaySound(AudioNames::SOUND_GAME_PROP_4, 0.f, 1.f);
  PropsPlay().UseFreeze();
  // The widget stays: its animation's end state is what remains on screen.
  if (UIGameShowFreeze* w = widget.GetAlive()) co_yield w->PlayComplete();
}
