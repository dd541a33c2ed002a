/*
 * Implements the box kinds on top of GoodsBox: the table that creates them, their views, and how
 * each reads its parameter list. The first parameter is the layer limit for shelf boxes and the
 * fixed goods count for single boxes; the second, where used, is particular to the kind. BuildView
 * should come before SetParams, since SetParams writes to the view made there. RoundBox reacts to
 * elimination notices, while SwitchBox and DropBox advance in Tick using the frame clock.
 * BlockCount is a counter that several causes can raise, so a kind that raises it on closing must
 * lower it once on opening.
 */
#include "src/board/BoxKinds.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Time.h"
#include "src/board/Goods.h"
#include "src/core/Log.h"
#include "src/core/Pools.h"
#include "src/core/gameutil/RandomPicks.h"
#include "src/core/res/names/PrefabName/GOODS_BOX_MOVE.h"
#include "src/core/res/names/PrefabName/GOODS_BOX_MOVE_LIGHT.h"
#include "src/core/res/names/PrefabName/GOODS_BOX_NORMAL.h"
#include "src/core/res/names/PrefabName/GOODS_BOX_SCROLL.h"
#include "src/core/res/names/PrefabName/GOODS_BOX_SINGLE.h"
#include "src/core/res/names/PrefabName/GOODS_BOX_SINGLE_2.h"
#include "src/core/res/names/PrefabName/ROUND_BOX_COMP.h"
#include "src/core/res/names/PrefabName/SINGLE_BOX_PRO.h"
#include "src/core/res/names/PrefabName/SWITCH_BOX_COMP.h"
#include "src/core/view/UIViewRoot.h"

namespace {

// Pairs a kind's metadata with a factory for it. The lambda captures nothing and makes a fresh T
// on each call, so the table itself holds no boxes.
template <class T>
GoodsBoxClass MakeClass(BoxType type, const char* editorClass, const char* sprite, const char* name) {
  return GoodsBoxClass{GoodsBoxMeta{static_cast<int>(type), editorClass, sprite, name, 6, 4},
                       [] { return std::unique_ptr<GoodsBox>(new T()); }};
}

// Reads one parameter, or the fallback when the list is too short. A value that is present is
// returned as it is, negative or zero included.
int ParamOr(const std::vector<int>& params, size_t index, int fallback) {
  return params.size() > index ? params[index] : fallback;
}

// The frame clock's game time, as the boxes' timers read it.
float Now() { return engine::Time::time(); }

}  // namespace

const std::vector<GoodsBoxClass>& GoodsBox::BoxClasses() {
  // Built on the first call and kept until the program ends, so references into the table stay
  // valid.
  static const std::vector<GoodsBoxClass> classes = {
      MakeClass<NormalBox>(BoxType::NormalBox, "EditorNormalBox", "map_editor_icon_normal_box", "货柜"),
      MakeClass<LockBox>(BoxType::LockBox, "EditorLockBox", "map_editor_icon_lock_box", "锁柜"),
      MakeClass<SingleBox>(BoxType::SingleBox, "EditorSingleBox", "map_editor_icon_single_box", "单柜"),
      MakeClass<SingleBox2>(BoxType::SingleBox2, "EditorSingleBox2", "map_editor_icon_single_box_2", "单柜2"),
      MakeClass<RoundBox>(BoxType::RoundBox, "EditorRoundBox", "map_editor_icon_round_box", "回合柜"),
      MakeClass<ClosedBox>(BoxType::ClosedBox, "EditorClosedBox", "map_editor_icon_closed_box", "关闭柜"),
      MakeClass<SwitchBox>(BoxType::SwitchBox, "EditorSwitchBox", "map_editor_icon_switch_box", "开关柜"),
      MakeClass<ScrollBox>(BoxType::ScrollBox, "EditorScrollBox", "map_editor_icon_scroll_box", "滚动柜"),
      MakeClass<MoveBox>(BoxType::MoveBox, "EditorMoveBox", "map_editor_icon_move_box", "移动柜"),
      MakeClass<DropBox>(BoxType::DropBox, "EditorDropBox", "map_editor_icon_drop_box", "掉落柜"),
  };
  return classes;
}

// ---- NormalBox ----

void NormalBox::BuildView(engine::Transform* parent) {
  TakeAnchors(InstantiateUnderRoot(PrefabNames::GOODS_BOX_NORMAL, parent), 2, 3);
}

// The limit is the first parameter, 0 when it is missing.
int NormalBox::GetLayerLimit() const { return ParamOr(Params, 0, 0); }

// The two outer slots get equal and opposite paddings; the middle one has none.
std::optional<float> NormalBox::GetColliderPadX(int slot) const {
  if (slot == 0) return -0.06f;
  if (slot == 2) return 0.06f;
  return std::nullopt;
}

std::optional<float> NormalBox::GetColliderPadY(int slot) const { return 0.04f; }

// ---- LockBox ----

void LockBox::SetParams(const std::vector<int>& list) {
  Params = list;
  // The chain is attached only for a positive second parameter, which becomes its count. A missing
  // or zero value leaves the box unlocked.
  if (list.size() >= 2 && list[1] > 0) AttachLockChain(list[1]);
}

// ---- RoundBox ----

void RoundBox::BuildView(engine::Transform* parent) {
  NormalBox::BuildView(parent);
  if (engine::GameObject* go = InstantiateUnderRoot(PrefabNames::ROUND_BOX_COMP, parent))
    RoundView = go->GetComponent<RoundBoxComp>();
}

void RoundBox::SetParams(const std::vector<int>& list) {
  Params = list;
  // A missing second parameter counts as one round.
  RoundsLeft = ParamOr(list, 1, 1);
  RefreshRoundView();
}

void RoundBox::RefreshRoundView() {
  RoundBoxComp* view = RoundView.GetAlive();
  if (!view) return;
  view->SetRounds(RoundsLeft);
  // At 0 rounds the counter gives way to the closed cover.
  view->ShowCount(RoundsLeft > 0);
}

// Counts down one round per elimination not made by a prop, and closes the box when none are left.
// With RoundsLeft at 2, the first notice leaves 1 and the second leaves 0, which blocks the box
// and hands out its layers. Later notices stop at the RoundsLeft check, so the box closes once.
void RoundBox::OnEliminationNotice(const GoodsList* goods, bool byProp) {
  GoodsBox::OnEliminationNotice(goods, byProp);
  if (byProp || RoundsLeft < 1) return;
  --RoundsLeft;
  RefreshRoundView();
  if (RoundsLeft >= 1) return;
  ++BlockCount;
  // When the eliminated goods are this box's own front layer, that layer is still being cleared
  // and must stay here. The pointer is compared and used only during the call below, then reset.
  eliminating_ = goods && goods == GetLayer(0) ? goods : nullptr;
  DistributeLayers();
  eliminating_ = nullptr;
}

// Hands this box's layers to other boxes, one layer per box, in random order. Either all the
// layers to hand out find a receiver or none is moved.
void RoundBox::DistributeLayers() {
  const std::vector<GoodsBox*>* boxes = BoardHost::Current().GetBoxes();
  if (!boxes) {
    Log::Error("盒子不存在");
    return;
  }
  auto* receivers = ListPool<std::pair<GoodsBox*, bool>>::Get();
  // Boxes with a fixed goods count, such as single boxes, take no extra layers. The flag tells
  // whether the box's last shown layer exists.
  for (GoodsBox* b : *boxes)
    if (b && b != this && b->GetFixedGoodsCount() == 0)
      receivers->emplace_back(b, b->GetLayer(b->GetShownLayerCount() - 1) != nullptr);
  GameUtil::Shuffle(*receivers);
  // Boxes whose flag is true come first. The partition is stable and follows the shuffle, so the
  // order within both groups stays random; shuffling afterwards would mix the groups again.
  std::stable_partition(receivers->begin(), receivers->end(), [](const auto& r) { return r.second; });
  std::string text = "[";
  for (size_t i = 0; i < receivers->size(); ++i) {
    if (i) text += ", ";
    text += engine::FormatComposite("({0}, {1})", {(*receivers)[i].first->Placement.Serial,
                                                   std::string((*receivers)[i].second ? "True" : "False")});
  }
  text += "]";
  Log::InfoFormat("_distributeRecords {0}", text);

  // The front layer being eliminated is not counted. With 3 layers and one kept, 2 receivers are
  // enough.
  const int keep = eliminating_ ? 1 : 0;
  const int toHand = GetLayerCount() - keep;
  if (static_cast<int>(receivers->size()) < toHand) {
    std::string message = engine::FormatComposite("当前商品层数{0}，柜子数{1}不足", {GetLayerCount(), static_cast<int>(receivers->size())});
    Log::Error(message);
    if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->ShowToast(message, false);
    // The early exit must also return the pooled list.
    ListPool<std::pair<GoodsBox*, bool>>::Release(receivers);
    return;
  }
  size_t next = 0;
  while (GetLayerCount() > keep) {
    // The layer at index keep is removed each time, so the next one slides into its place and
    // layers leave from front to back.
    GoodsLayer* layer = Layers[static_cast<size_t>(keep)];
    Layers.erase(Layers.begin() + keep);
    // A null layer uses up a receiver too, which agrees with toHand, where it was counted. The
    // check above keeps next within the list.
    GoodsBox* receiver = (*receivers)[next++].first;
    if (layer) {
      // Views are released before the goods change boxes; RefreshViews then updates the receiver.
      // Empty slots are passed on as null.
      for (Goods* g : *layer)
        if (g) g->ReleaseView();
      for (Goods* g : *layer) receiver->AppendGoods(g);
      // Only the list goes back to the pool; the goods in it now belong to the receiver.
      ListPool<Goods*>::Release(layer);
    }
    receiver->RefreshViews(true);
  }
  ListPool<std::pair<GoodsBox*, bool>>::Release(receivers);
}

// ---- SwitchBox ----

void SwitchBox::BuildView(engine::Transform* parent) {
  NormalBox::BuildView(parent);
  if (engine::GameObject* go = InstantiateUnderRoot(PrefabNames::SWITCH_BOX_COMP, parent))
    SwitchView = go->GetComponent<SwitchBoxComp>();
}

// The second parameter sets both the period and the starting state. A value of 5 starts open with
// a period of 5 seconds; 0 or a missing value starts closed with a period of 1 second.
void SwitchBox::SetParams(const std::vector<int>& list) {
  Params = list;
  const int v = ParamOr(list, 1, 1);
  Period = static_cast<float>(std::max(1, v));
  TimeLeft = Period;
  if (SwitchBoxComp* view = SwitchView.GetAlive()) view->SetTime(TimeLeft);
  SetClosed(list.size() < 2 || list[1] == 0);
  // Timing starts here, so the first Tick does not count time from before the setup.
  LastTickTime = Now();
}

void SwitchBox::SetClosed(bool closed) {
  // Repeating the current state must not touch BlockCount, or one closing would be counted twice.
  if (closed == Closed) return;
  Closed = closed;
  if (closed) ++BlockCount;
  else BlockCount = std::max(0, BlockCount - 1);
  if (SwitchBoxComp* view = SwitchView.GetAlive()) view->SetClosed(closed);
}

// Advances the timer in steps of about 0.1 s or more. A shorter wait returns without moving
// LastTickTime, so the time adds up over the frames and none is lost.
void SwitchBox::Tick() {
  const float now = Now();
  const float passed = now - LastTickTime;
  // A hair under 0.1 s counts: six frames of 1/60 s add up to slightly less in floats.
  if (passed < 0.1f - 1e-5f) return;
  TimeLeft -= passed;
  if (TimeLeft <= 0.f) {
    SetClosed(!Closed);
    // Adding the period, rather than setting it, keeps the overshoot: with a period of 5, a
    // TimeLeft of -0.05 becomes 4.95.
    TimeLeft += Period;
  }
  if (SwitchBoxComp* view = SwitchView.GetAlive()) view->SetTime(TimeLeft);
  LastTickTime = now;
}

void SwitchBox::Clear() {
  GoodsBox::Clear();
  SwitchView.Reset();
  // Set directly and not through SetClosed, so BlockCount is not lowered here after the base class
  // has cleared the box.
  Closed = false;
}

// ---- DropBox ----

void DropBox::StartFall(float targetHeight, float delay, bool immediate) {
  // Stored before the Falling check, so a call during a fall redirects it to the new height while
  // keeping its speed and start time.
  TargetHeight = targetHeight;
  if (immediate) {
    if (engine::Transform* r = GetRoot()) {
      glm::vec3 p = r->localPosition();
      p.y = targetHeight;
      r->SetLocalPosition(p);
    }
    return;
  }
  if (Falling) return;
  Falling = true;
  FallStartTime = Now() + delay;
  FallSpeed = StartSpeed;
}

void DropBox::Tick() {
  // Until the delay has passed the box stays where it is, still marked as falling.
  if (!Falling || Now() < FallStartTime) return;
  engine::Transform* r = GetRoot();
  if (!r) {
    Falling = false;
    return;
  }
  const float dt = engine::Time::deltaTime();
  // This equals the frame time multiplied by the speed after this frame's acceleration. With a
  // frame of 0.1, a speed of 2 and an acceleration of 10, the step is 0.3 and the new speed 3,
  // unless TopSpeed caps it.
  const float step = dt * FallSpeed + dt * dt * Acceleration;
  FallSpeed = std::min(FallSpeed + dt * Acceleration, TopSpeed);
  glm::vec3 p = r->localPosition();
  // The last step would pass the target, so the box lands exactly on it and the fall ends. A box
  // already at or below the target is set to it as well.
  if (p.y - TargetHeight < step) {
    p.y = TargetHeight;
    Falling = false;
  } else {
    p.y -= step;
  }
  r->SetLocalPosition(p);
}

void DropBox::OnFilled() {
  GoodsBox::OnFilled();
  FallSpeed = 0.f;
}

// An emptied drop box is hidden and taken out of the host's lock chain boxes.
void DropBox::OnEmptied() {
  SetActive(false);
  BoardHost::Current().RemoveLockChainBox(this);
}

// ---- ScrollBox ----

void ScrollBox::BuildView(engine::Transform* parent) {
  TakeAnchors(InstantiateUnderRoot(PrefabNames::GOODS_BOX_SCROLL, parent), 2, 3);
}

int ScrollBox::GetLayerLimit() const { return ParamOr(Params, 0, 0); }

// ---- MoveBox ----

void MoveBox::BuildView(engine::Transform* parent) {
  // The lights are placed under the shelf's view, so they move with it.
  engine::GameObject* view = InstantiateUnderRoot(PrefabNames::GOODS_BOX_MOVE, parent);
  LightsOff.clear();
  LightsOn.clear();
  if (view) {
    for (int i = 0; i < LightCount; ++i) {
      engine::GameObject* light = InstantiateUnderRoot(PrefabNames::GOODS_BOX_MOVE_LIGHT, &view->transform());
      // Stopping at the first failure leaves fewer lights, but the two lists keep equal lengths.
      // UpdateLights relies on this when it uses one index for both.
      if (!light) break;
      light->transform().SetLocalPosition({LightSpacing * static_cast<float>(i) - 0.72f, 0.065f, -0.764f});
      light->transform().SetLocalEulerAngles({0.f, 180.f, 0.f});
      light->transform().SetLocalScale(glm::vec3(1.5f));
      // The light template must have its unlit object as child 0 and its lit one as child 1.
      engine::Transform* off = light->transform().GetChild(0);
      engine::Transform* on = light->transform().GetChild(1);
      LightsOff.emplace_back(off ? off->gameObject() : nullptr);
      LightsOn.emplace_back(on ? on->gameObject() : nullptr);
    }
  }
  TakeAnchors(view, 2, 3);
}

int MoveBox::GetLayerLimit() const { return ParamOr(Params, 0, 0); }

void MoveBox::SetParams(const std::vector<int>& list) {
  Params = list;
  Forward = list.size() >= 2 && list[1] > 0;
  // Applied at once, so the lights show the new direction without waiting for another update.
  UpdateLights();
}

// Gives the index of the leading lit light for a time. The step wraps at CycleSteps, and the
// backward direction mirrors it: step 2 gives 2 forward and CycleSteps - 3 backward.
int MoveBox::LitEnd(float time, bool forward) {
  int k = static_cast<int>(std::floor(time / StepTime)) % CycleSteps;
  // The remainder of a negative number is negative in C++, so it is shifted back into
  // 0..CycleSteps - 1.
  if (k < 0) k += CycleSteps;
  return forward ? k : CycleSteps - 1 - k;
}

void MoveBox::UpdateLights() {
  const int k = LitEnd(Now(), Forward);
  for (int i = 0; i < static_cast<int>(LightsOn.size()); ++i) {
    // Lights a run of LitRun lights ending at k. Near the start, part of the run falls below index
    // 0 and fewer lights are lit.
    const bool lit = k - (LitRun - 1) <= i && i <= k;
    // SetActive is called only on a change, since this work may be repeated often with the same
    // result.
    if (engine::GameObject* on = LightsOn[static_cast<size_t>(i)].GetAlive())
      if (on->activeSelf() != lit) on->SetActive(lit);
    if (engine::GameObject* off = LightsOff[static_cast<size_t>(i)].GetAlive())
      if (off->activeSelf() == lit) off->SetActive(!lit);
  }
}

void MoveBox::Clear() {
  GoodsBox::Clear();
  LightsOff.clear();
  LightsOn.clear();
}

// ---- SingleBox ----

void SingleBox::BuildSingleView(engine::Transform* parent, PrefabName name, int rows) {
  // Shared by both single boxes, which differ just in template and row count. The progress bar is
  // optional: without it, RefreshProgress does nothing.
  TakeAnchors(InstantiateUnderRoot(name, parent), rows, 1);
  if (engine::GameObject* go = InstantiateUnderRoot(PrefabNames::SINGLE_BOX_PRO, parent)) {
    ProgressView = go->GetComponent<SingleBoxPro>();
    if (SingleBoxPro* p = ProgressView.GetAlive()) p->SetTilt(10.f);
  }
}

void SingleBox::BuildView(engine::Transform* parent) { BuildSingleView(parent, PrefabNames::GOODS_BOX_SINGLE, 1); }

void SingleBox2::BuildView(engine::Transform* parent) { BuildSingleView(parent, PrefabNames::GOODS_BOX_SINGLE_2, 2); }

// The same first parameter that limits layers in other kinds is the bar's total here. Any value
// but 0 also keeps the box out of RoundBox's hand-out.
int SingleBox::GetFixedGoodsCount() const { return ParamOr(Params, 0, 0); }

void SingleBox::RefreshProgress() {
  if (SingleBoxPro* p = ProgressView.GetAlive()) p->Show(CountGoods(), GetFixedGoodsCount());
}

void SingleBox::OnFilled() {
  // The base class handles the filling first, then the bar counts the goods.
  GoodsBox::OnFilled();
  RefreshProgress();
}

void SingleBox::Clear() {
  GoodsBox::Clear();
  ProgressView.Reset();
}
