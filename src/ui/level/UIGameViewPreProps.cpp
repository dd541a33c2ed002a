// The pre-props' start show: each start record becomes a big icon in the effect layer, popped in on a
// circle around the centre; then the magnet pulls full groups off the board, the clock flies into the
// countdown and adds its seconds, the double star flies onto the star counter. Input stays blocked
// and the controller's start routine waits (PrePropShowActive) until the last icon is done.
#include <cmath>
#include <numbers>
#include <stdexcept>

#include <glm/geometric.hpp>

#include "engine/core/Format.h"
#include "engine/tween/TweenService.h"
#include "engine/tween/TweenTargets.h"
#include "engine/tween/UITweenTargets.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"
#include "src/core/FrameTask.h"
#include "src/core/Log.h"
#include "src/core/Pools.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/AudioName/SOUND_MAGNET.h"
#include "src/core/res/names/PrefabName/UI_GAME_PROP.h"
#include "src/core/sound/SoundMgr.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/view/UIViewRoot.h"
#include "src/ui/level/UIGameView.h"

namespace {

LevelPlay& PrePropsPlay() { return Port<LevelPlay>::Get(); }

// Completes the effect's flag however the effect ends.
struct CompleteOnExit {
  // Borrowed, not owned: the view that started the effect gives the flag back to the pool. Null is
  // allowed and completes nothing.
  DoneFlag* flag;
  ~CompleteOnExit() {
    if (flag) flag->SetDone();
  }
};

engine::RectTransform* RootOf(const engine::Ref<UIGameProp>& icon) {
  UIGameProp* p = icon.GetAlive();
  return p ? p->GetRoot() : nullptr;
}

void HideIcon(const engine::Ref<UIGameProp>& icon) {
  if (UIGameProp* p = icon.GetAlive()) p->gameObject()->SetActive(false);
}

}  // namespace

// An event without props starts nothing, so input stays open. The task gets a weak reference,
// since it outlives this call and the view may go while it runs.
void UIGameView::OnHandlePreProp(std::optional<std::vector<PropRecord>> props) {
  if (!props) return;
  FrameTask::Start(PrePropShow(ref<UIGameView>(), std::move(props)), false);
}

// One icon sits in the middle and two sit side by side; from three on, index 0 takes the middle
// and the rest share a ring of radius 250, up to 12 of them.
glm::vec2 UIGameView::GetPrePropIconPosition(int index, int total) {
  if (index >= total || index < 0 || total < 0)
    throw std::invalid_argument(engine::FormatComposite("非法参数:index({0}) total({1})个", {index, total}));
  if (total >= 14) throw std::invalid_argument(engine::FormatComposite("计算位置最多支持{0}个", {13}));
  if (total == 2) return index == 0 ? glm::vec2(-125.f, 0.f) : glm::vec2(125.f, 0.f);
  if (total == 1 || index == 0) return glm::vec2(0.f);
  // Index 1 starts at angle 0 and the total - 1 ring icons divide the full turn. For total 5 the
  // step is 90 degrees, so indices 1 to 4 land on (250, 0), (0, 250), (-250, 0) and (0, -250). The
  // divisor is at least 2, as totals 1 and 2 have returned.
  const float a = 2.f * std::numbers::pi_v<float> / static_cast<float>(total - 1) * static_cast<float>(index - 1);
  return {250.f * std::cos(a), 250.f * std::sin(a)};
}

// Adds the pop to the sequence from t0 and returns its end, where the caller inserts what follows:
// 0.5 s of growing, then a wobble of 0.05 + 0.1 + 0.05 s, so t0 = 0 gives 0.7. Without a sequence
// or icon t0 comes back unchanged.
float UIGameView::PopPrePropIcon(const engine::SequencePtr& sequence, engine::RectTransform* icon, float t0) {
  if (!sequence || !icon) return t0;
  // Set at once, not by the tween: the icon is already active and would show at full size until
  // the growth starts.
  icon->SetLocalScale(glm::vec3(0.f));
  icon->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  engine::Vec3Tween grow = engine::ScaleTo(icon, 1.f, 0.5f);
  grow->SetEase(engine::Ease::OutBack);
  sequence->Insert(t0, grow);
  engine::FloatTween tilt = engine::RotateZTo(icon, 10.f, 0.05f);
  tilt->SetEase(engine::Ease::OutSine);
  sequence->Insert(t0 + 0.5f, tilt);
  engine::FloatTween back = engine::RotateZTo(icon, -10.f, 0.1f);
  back->SetEase(engine::Ease::InOutSine);
  sequence->Insert(t0 + 0.55f, back);
  engine::FloatTween rest = engine::RotateZTo(icon, 0.f, 0.05f);
  rest->SetEase(engine::Ease::InSine);
  sequence->Insert(t0 + 0.65f, rest);
  return t0 + 0.7f;
}

engine::Routine UIGameView::PrePropShow(engine::Ref<UIGameView> self, std::optional<std::vector<PropRecord>> props) {
  // This first step runs inside the event's dispatch: the controller sees the flag as soon as the
  // dispatch returns. However the show ends (also when it is stopped), the flag and the block go.
  PrePropsPlay().SetPrePropShowActive(true);
  if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->BlockInput();
  struct EndShow {
    ~EndShow() {
      if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->UnblockInput();
      PrePropsPlay().SetPrePropShowActive(false);
    }
  } endShow;
  UIGameView* v = self.GetAlive();
  if (!props || !v) co_return;
  // Flags a show cut short (a scene change) left behind.
  for (DoneFlag* f : v->prePropFlags_) Pool<DoneFlag>::Release(f);
  v->prePropFlags_.clear();

  const int n = static_cast<int>(props->size());
  engine::GameObject* parent = v->elements_.Object(ShowRect);
  std::shared_ptr<PrefabTemplate> tpl =
      ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::UI_GAME_PROP) : nullptr;
  // Icons are kept between shows: with 3 from an earlier one and 5 records, 2 are made.
  while (parent && tpl && static_cast<int>(v->prePropIcons_.size()) < n) {
    engine::GameObject* go = tpl->Instantiate(parent);
    UIGameProp* icon = go ? go->GetComponent<UIGameProp>() : nullptr;
    // Without this exit a failed instantiation would loop forever, as the list would not grow.
    if (!icon) break;
    UIUtil::SetLayerRecursive(&go->transform(), v->gameObject()->layer);
    v->prePropIcons_.push_back(icon->ref<UIGameProp>());
  }
  if (static_cast<int>(v->prePropIcons_.size()) < n) Log::Error("UIGameView: no template UI_GAME_PROP");

  for (size_t i = 0; i < v->prePropIcons_.size(); ++i) {
    UIGameProp* icon = v->prePropIcons_[i].GetAlive();
    if (!icon) continue;
    const int index = static_cast<int>(i);
    if (index >= n) {
      icon->gameObject()->SetActive(false);
      continue;
    }
    const PropRecord& record = (*props)[i];
    icon->SetItem(record.Item);
    engine::RectTransform* rt = icon->GetRoot();
    // FlyPrePropIcon shrinks the icon it moves, so a reused one needs its scale reset.
    rt->SetLocalScale(glm::vec3(1.f));
    glm::vec2 at(0.f);
    try {
      at = GetPrePropIconPosition(index, n);
    } catch (const std::exception& e) {
      // More icons than the circle holds: the extra ones show in the centre, their effect still runs.
      Log::ErrorFormat("UIGameView.OnHandlePreProp: {0}", e.what());
    }
    rt->SetAnchoredPosition(at);
    icon->gameObject()->SetActive(true);
    // An effect that starts nothing gives no flag and is not waited for.
    if (DoneFlag* flag = v->PlayPrePropEffect(icon, record)) v->prePropFlags_.push_back(flag);
  }

  // The view is resolved anew after each pause, since it may be destroyed between frames and a raw
  // pointer kept across co_yield could dangle.
  for (;;) {
    v = self.GetAlive();
    if (!v) co_return;
    bool pending = false;
    for (DoneFlag* f : v->prePropFlags_) pending = pending || !f->IsDone();
    if (!pending) break;
    co_yield engine::NextFrame{};
  }
  // Released only after all are done: until then an effect still holds the raw pointer and would
  // complete a flag that had a new user.
  for (DoneFlag* f : v->prePropFlags_) Pool<DoneFlag>::Release(f);
  v->prePropFlags_.clear();
}

// The returned flag belongs to the caller, who releases it to the pool; the effect only completes
// it.
DoneFlag* UIGameView::PlayPrePropEffect(UIGameProp* icon, const PropRecord& record) {
  if (!icon) return nullptr;
  engine::Ref<UIGameProp> ref = icon->ref<UIGameProp>();
  engine::Routine effect;
  DoneFlag* flag = nullptr;
  switch (record.Item) {
    case ItemId::PreProp1:
      flag = Pool<DoneFlag>::Get();
      effect = MagnetEffect(ref, flag);
      break;
    case ItemId::PreProp2:
      flag = Pool<DoneFlag>::Get();
      effect = ClockEffect(ref, record.Count, flag);
      break;
    case ItemId::PreProp3:
      flag = Pool<DoneFlag>::Get();
      effect = DoubleStarEffect(ref, flag);
      break;
    default:
      Log::ErrorFormat("UIGameView.PlayPrePropEffect: no effect for {0}", ItemIdName(record.Item));
      icon->gameObject()->SetActive(false);
      return nullptr;
  }
  FrameTask::Start(std::move(effect), false);
  return flag;
}

engine::Routine UIGameView::MagnetEffect(engine::Ref<UIGameProp> icon, DoneFlag* flag) {
  CompleteOnExit done{flag};
  SoundMgr::Instance().PlaySound(AudioNames::SOUND_MAGNET, 0.f, 1.f);
  engine::RectTransform* rt = RootOf(icon);
  // Leaving here still completes the flag through done, so the show does not hang on a lost icon.
  if (!rt) co_return;
  engine::Canvas* canvas = CachedCanvas.GetAlive();
  engine::UICamera* cam = canvas ? canvas->worldCamera() : nullptr;
  // The icon's place becomes a screen point and that a board point, so the pull aims at the spot
  // where the icon is seen. Without a canvas camera the screen point is (0, 0).
  const glm::vec2 screen = cam ? engine::RectTransformUtility::WorldToScreenPoint(cam, rt->position()) : glm::vec2(0.f);
  const glm::vec3 target = PrePropsPlay().ScreenToBoardPoint(std::nullopt, glm::vec3(screen, 0.f));
  engine::SequencePtr seq = engine::MakeSequence();
  const float t = PopPrePropIcon(seq, rt, 0.f);
  co_yield PrePropsPlay().MagnetRoutine(target, seq, t);
  HideIcon(icon);
}

engine::Routine UIGameView::FlyPrePropIcon(engine::Ref<UIGameProp> icon, int element, float scale) {
  engine::RectTransform* rt = RootOf(icon);
  if (!rt) co_return;
  engine::SequencePtr seq = engine::MakeSequence();
  const float t = PopPrePropIcon(seq, rt, 0.f);
  // Without its target the icon only pops; what it brings still applies.
  if (engine::RectTransform* target = elements_.Rect(element)) {
    const glm::vec2 end = ShowPointOfElement(element);
    // The average speed is 1500 units a second whatever the distance: 750 units take 0.5 s, so
    // after the 0.7 s pop the flight ends at 1.2 s.
    const float duration = glm::distance(rt->anchoredPosition(), end) / 1500.f;
    engine::Vec2Tween move = engine::AnchorPosTo(rt, end, duration);
    move->SetEase(engine::Ease::InSine);
    seq->Insert(t, move);
    seq->Insert(t, engine::ScaleTo(rt, scale * target->localScale().x, duration));
  }
  co_yield engine::WaitForTween(seq);
}

engine::Routine UIGameView::ClockEffect(engine::Ref<UIGameProp> icon, int seconds, DoneFlag* flag) {
  CompleteOnExit done{flag};
  if (!icon.GetAlive()) co_return;
  // The flight has to end and the icon vanish before the seconds are added.
  co_yield FlyPrePropIcon(icon, TopTimeIconRect, 0.666f);
  HideIcon(icon);
  // A count of 0 or less falls back to 60; a count of 30 adds 30.
  co_yield PrePropsPlay().AddTimeRoutine(seconds > 0 ? seconds : 60);
}

engine::Routine UIGameView::DoubleStarEffect(engine::Ref<UIGameProp> icon, DoneFlag* flag) {
  CompleteOnExit done{flag};
  if (!icon.GetAlive()) co_return;
  // Taken before the first pause, because afterwards this may point to a destroyed view.
  engine::Ref<UIGameView> self = ref<UIGameView>();
  co_yield FlyPrePropIcon(icon, TopDoubleStarIconRect, 0.612f);
  HideIcon(icon);
  // The bonus is set on the level even if the view is gone; only the counter's redraw needs the
  // view.
  PrePropsPlay().SetDoubleStar(true);
  if (UIGameView* v = self.GetAlive()) v->RefreshDoubleStar();
}
