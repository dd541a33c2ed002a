// Two pointers at the prop buttons: the idle hint (after 15 s of play without a touch, a bubble with
// a prop's description over one of the first three buttons, taking turns by level) and the no-move
// guide (at a dead end the screen dims around the shuffle button until the player uses the shuffle
// or declines; declining loses the level for want of a move and opens the no-move popup).
#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/tween/TweenTargets.h"
#include "engine/tween/UITweenTargets.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"
#include "src/core/FrameTask.h"
#include "src/core/ids/view/Awards.h"
#include "src/core/ids/view/BuyProp.h"
#include "src/core/ids/view/Shop.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/view/UIMgr.h"
#include "src/levels/GameConst.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/ui/level/LevelPropNodes.h"
#include "src/ui/level/UIGameView.h"

namespace {

LevelPlay& HintsPlay() { return Port<LevelPlay>::Get(); }

// Gives null for a null component and for an object whose transform is not a RectTransform, so
// callers test the result.
engine::RectTransform* RectOf(engine::Component* c) {
  return c ? dynamic_cast<engine::RectTransform*>(&c->gameObject()->transform()) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- idle hint

void UIGameView::ResetIdleHint() {
  // The push order matters: three candidates can only mean that all the tests passed, so index 2
  // is then Prop3, which SetIdleHint relies on.
  hintCandidates_.clear();
  const int level = PlayerDataStore::GetInt(PlayerDataKey::CurLevel);
  const auto& unlocks = levels::GameConst::PropUnlockLevels();
  if (level >= unlocks[0]) hintCandidates_.push_back(ItemId::Prop1);
  if (level >= unlocks[1]) hintCandidates_.push_back(ItemId::Prop2);
  // The shuffle joins the turns from the freeze's unlock level on.
  if (level >= unlocks[3]) hintCandidates_.push_back(ItemId::Prop3);
  idleTime_ = 0.f;
  hintCount_ = 0;
  // Cleared directly because SetIdleHint(false) returns early when nothing is hinted; the
  // ShowIdleHint call after it then brings the widgets in line in either case.
  hintedProp_ = ItemId::None;
  ShowIdleHint();
}

void UIGameView::TickIdleHint() {
  const engine::Input& in = engine::Input::Current();
  bool released = in.GetMouseButtonUp(0), held = in.GetMouseButton(0) || in.GetMouseButtonDown(0);
  for (const engine::PointerState& t : in.touches()) {
    if (t.up) released = true;
    else held = true;
  }
  // A release wins over any pointer still held. Holding only restarts the wait, so a visible hint
  // stays until a finger lifts.
  if (released) {
    SetIdleHint(false);
    idleTime_ = 0.f;
  } else if (held) {
    idleTime_ = 0.f;
  } else {
    TickIdleTimer();
  }
}

void UIGameView::TickIdleTimer() {
  const LevelPlay::Counters now = HintsPlay().Now();
  // These states freeze the idle time instead of clearing it: 10 s gathered before a pause still
  // count after it. A hint already on screen also stops the clock.
  if (now.state != GameState::Play || now.guideActive || now.paused || now.propInUse || noMoveGuideActive_ ||
      hintedProp_ != ItemId::None)
    return;
  idleTime_ += engine::Time::deltaTime();
  if (idleTime_ < 15.f) return;
  SetIdleHint(true);
  // Restarts the wait even when SetIdleHint found no candidate, so the next attempt comes another
  // 15 s later.
  idleTime_ = 0.f;
}

void UIGameView::SetIdleHint(bool show) {
  // Asking for the state already shown does nothing; without this a repeated show would use up a
  // turn.
  if ((hintedProp_ != ItemId::None) == show) return;
  if (!show) {
    hintedProp_ = ItemId::None;
    ShowIdleHint();
    return;
  }
  const int n = static_cast<int>(hintCandidates_.size());
  if (n == 0) return;
  // With three candidates the shuffle comes first and only once per reset, then the other two
  // alternate: hint counts 0, 1, 2, 3 give indices 2, 0, 1, 0. Two candidates give 0, 1, 0, and
  // one always gives 0. The empty list has returned above, which keeps the modulo from dividing by
  // zero.
  if (n == 3 && hintCount_ == 0) {
    hintedProp_ = hintCandidates_[2];
  } else {
    const int turn = (hintCount_ - (n == 3 ? 1 : 0)) % std::min(2, n);
    hintedProp_ = hintCandidates_[static_cast<size_t>(turn)];
  }
  ShowIdleHint();
  ++hintCount_;
}

void UIGameView::ShowIdleHint() {
  const bool on = hintedProp_ != ItemId::None;
  if (on) elements_.SetActive(HintGo, true);
  elements_.SetActive(HintPropRect, on);
  if (!on) elements_.SetActive(HintGo, false);
  UICommonGamePropNode* button = on ? GetPropNode(hintedProp_) : nullptr;
  engine::RectTransform* hint = elements_.Rect(HintPropRect);
  engine::RectTransform* desc = elements_.Rect(HintPropDescRect);
  engine::RectTransform* b = RectOf(button);
  engine::Canvas* canvas = CachedCanvas.GetAlive();
  engine::UICamera* cam = canvas ? canvas->worldCamera() : nullptr;
  // Only the height follows the button; x stays 0. With the button at local y -400 and 160 high,
  // the bubble goes to 50 - 400 + 80 = -270. With no hint the button is null and the bubble is not
  // moved.
  if (b && hint && desc && cam) {
    const glm::vec2 screen = engine::RectTransformUtility::WorldToScreenPoint(cam, b->position());
    glm::vec2 p(0.f);
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(hint, screen, cam, p);
    desc->SetAnchoredPosition({0.f, 50.f + p.y + b->rect().height * 0.5f});
  }
  if (on) RefreshHintText();
  // Visits every button, so one pass marks the hinted one and clears the one before.
  for (const auto& ref : props_)
    if (UICommonGamePropNode* node = ref.GetAlive()) node->ShowHint(on && node->GetItem() == hintedProp_);
}

void UIGameView::RefreshHintText() {
  if (hintedProp_ == ItemId::None) return;
  if (auto* t = elements_.Get<engine::RichText>(HintPropDescTmpu))
    LanguageMgr::Instance().SetText(t, GameUtil::GetPropDescKey(hintedProp_));
}

// ---------------------------------------------------------------- no-move guide

void UIGameView::OnGuideUseShuffle() {
  // A second request while the guide runs is dropped, so the waiting routine's answer is not
  // reset.
  if (noMoveGuideActive_) return;
  guideTask_ = FrameTask::Start(NoMoveGuide(ref<UIGameView>()), false);
}

// Holds a Ref and resolves it again after each yield, since the view may be gone by the next
// frame.
engine::Routine UIGameView::NoMoveGuide(engine::Ref<UIGameView> self) {
  UIGameView* v = self.GetAlive();
  if (!v) co_return;
  v->SetNoMoveGuideShown(true);
  // An answer left from an earlier guide would end the loop on its first pass.
  v->NoMoveAnswer.reset();
  v->noMoveGuideActive_ = true;
  for (;;) {
    v = self.GetAlive();
    if (!v) co_return;
    if (v->NoMoveAnswer) {
      const bool declined = !*v->NoMoveAnswer;
      // Hiding comes first, so the button is back under its own parent and the pause is lifted
      // before the level is given up.
      v->SetNoMoveGuideShown(false);
      v->noMoveGuideActive_ = false;
      if (declined) HintsPlay().OpenNoMove();
      co_return;
    }
    // Out of the way while the player buys a shuffle.
    UIMgr& ui = UIMgr::Instance();
    // Runs every frame but acts only when a popup opens or closes. noMoveGuideActive_ stays true
    // meanwhile, which keeps the idle timer stopped.
    v->SetNoMoveGuideShown(!ui.IsViewOpen(ViewIds::BuyProp) && !ui.IsViewOpen(ViewIds::Shop) && !ui.IsViewOpen(ViewIds::Awards));
    co_yield engine::NextFrame{};
  }
}

void UIGameView::SetNoMoveGuideShown(bool show) {
  engine::GameObject* guide = elements_.Object(GuideNoMoveRect);
  if (!guide || guide->activeSelf() == show) return;
  engine::RectTransform* guideRect = elements_.Rect(GuideNoMoveRect);
  engine::RectTransform* button = RectOf(GetPropNode(ItemId::Prop3));
  // The sway loops without end, so it has to be killed here before the arrow is placed anew or
  // hidden.
  if (guideArrowTween_) guideArrowTween_->Kill(false);
  guideArrowTween_.reset();
  if (show) {
    elements_.SetActive(GuideGo, true);
    guide->SetActive(true);
    if (button) {
      // Above the dimming: the button moves under the guide, where it stays in place.
      shuffleButtonParent_ = engine::Ref<engine::Transform>(button->parent());
      button->SetParent(guideRect, true);
      button->SetAsLastSibling();
      engine::Canvas* canvas = CachedCanvas.GetAlive();
      engine::UICamera* cam = canvas ? canvas->worldCamera() : nullptr;
      glm::vec2 p(0.f);
      if (cam)
        engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
            guideRect, engine::RectTransformUtility::WorldToScreenPoint(cam, button->position()), cam, p);
      engine::RectTransform* mask = elements_.Rect(GuideNoMoveMaskRect);
      // Example: a button at (100, -300) and a 200 x 200 mask put the mask at (100, -290), the
      // arrow at (200, -290) swaying to x 250 and back, and the text at y -190.
      const glm::vec2 maskAt = p + glm::vec2(0.f, 10.f);
      if (mask) mask->SetAnchoredPosition(maskAt);
      const glm::vec2 maskSize = mask ? mask->rect().size() : glm::vec2(0.f);
      if (engine::RectTransform* arrow = elements_.Rect(GuideNoMoveArrowRect)) {
        const glm::vec2 arrowAt = maskAt + glm::vec2(maskSize.x * 0.5f, 0.f);
        arrow->SetAnchoredPosition(arrowAt);
        engine::FloatTween sway = engine::AnchorPosAxisTo(arrow, engine::Axis::X, arrowAt.x + 50.f, 0.5f);
        sway->SetEase(engine::Ease::InOutSine);
        sway->SetLoops(-1, engine::LoopType::Yoyo);
        guideArrowTween_ = sway;
      }
      if (engine::RectTransform* desc = elements_.Rect(GuideNoMoveDescRect))
        desc->SetAnchoredPosition({0.f, maskAt.y + maskSize.y * 0.5f});
    }
  } else {
    if (engine::Transform* parent = shuffleButtonParent_.GetAlive(); parent && button) button->SetParent(parent, true);
    shuffleButtonParent_ = {};
    guide->SetActive(false);
  }
  // Reached only on a real change: play is paused while the guide shows and resumes when it hides,
  // also behind a popup.
  HintsPlay().SetPaused(show);
}

void UIGameView::OnRefuseShuffleClick() {
  GameUtil::PlayButtonClick();
  // Only records the answer; NoMoveGuide picks it up on its next pass, hides the guide and calls
  // OpenNoMove.
  NoMoveAnswer = false;
}
