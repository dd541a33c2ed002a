/*
 * Keeps one board item's marks, borrowed view and running animation in step. Setters change a
 * field and push it to the view if there is one; CreateView later pushes the stored fields
 * together, so marks may be set before the item is drawn. The item's own animations share the
 * MainTween slot through StartMain, which stops the previous one, while a ladybug's flight has its
 * own slot and fly tweens belong to the caller. A drag runs Lift, DragTo, Drop, then
 * ReturnToAnchor.
 */
#include "src/board/Goods.h"

#include <algorithm>
#include <stdexcept>

#include "engine/tween/TweenTargets.h"
#include "src/board/BoardHost.h"
#include "src/board/BoxComponents.h"
#include "src/board/GoodsView.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/Pools.h"
#include "src/core/fx/ParticleMgr.h"
#include "src/core/res/names/AudioName/SOUND_GOLD_DROP.h"
#include "src/core/res/names/PrefabName/EFFECT_BOX_POSUI.h"
#include "src/core/res/names/PrefabName/EFFECT_JINSE_POSUI.h"
#include "src/core/res/names/PrefabName/EFFECT_XIAOCHU.h"
#include "src/core/sound/SoundMgr.h"
#include "src/levels/LevelRepository.h"

namespace {

void ScaleEffect(ParticleObject* fx) {
  if (!fx) return;
  if (engine::GameObject* root = fx->effectRoot.GetAlive()) root->transform().SetLocalScale(glm::vec3(0.5f));
}

engine::TweenPtr Eased(engine::TweenPtr t, engine::Ease e) {
  t->SetEase(e);
  return t;
}

}  // namespace

// ---- state ----

void Goods::SetBrightness(float value) {
  if (value == Brightness) return;
  Brightness = value;
  if (View) View->SetBrightness(value);
}

void Goods::SetHidden(bool hidden) {
  if (hidden == IsHidden) return;
  IsHidden = hidden;
  if (!View) return;
  float x = 0.f, y = 0.f, scale = 0.f;
  if (const levels::HideAdjustEntry* adjust = levels::LevelRepository::GetHideAdjust(EntityName)) {
    x = adjust->OffsetX;
    y = adjust->OffsetY;
    scale = adjust->Scale;
  }
  View->SetHideSymbolOffset(x, y);
  View->SetHideSymbolScale(scale);
  View->SetHideSymbol(hidden);
}

void Goods::SetGoldCoat(int level) {
  if (level == GoldCoat) return;
  GoldCoat = level;
  if (View) View->SetGoldLevel(level);
}

void Goods::SetLockChain(bool on) {
  if (on == HasLockChain) return;
  HasLockChain = on;
  // CoverCount adds up covers of different kinds: with a chain and a ladybug it is 2, and
  // IsCovered stays true until both are gone. The early return above keeps a repeated call from
  // counting one cover twice.
  CoverCount = on ? CoverCount + 1 : std::max(0, CoverCount - 1);
  if (View) View->ShowLockChain(on);
}

void Goods::SetLadyBug(bool on) {
  if (on == HasLadyBug) return;
  HasLadyBug = on;
  CoverCount = on ? CoverCount + 1 : std::max(0, CoverCount - 1);
  if (View) View->ShowLadyBug(on);
}

void Goods::SetLayer(int layer) {
  if (layer == Layer) return;
  Layer = layer;
  // Lower layers get higher orders: layer 0 gives 100, layer 2 gives 80.
  if (View) View->SetRenderOrder(RenderOrderOf(layer));
}

void Goods::SetEntityName(const std::string& name) {
  EntityName = name;
  // A gift shows GiftViewName whatever its name is, so only an unwrapped item needs a new view.
  if (!View || IsGift) return;
  // Must be read before ReleaseView, after which ViewRoot is null. The 0 passed below does not
  // change the layer, as PushStateToView takes the order from Layer.
  engine::Transform* parent = GetViewParent();
  ReleaseView();
  CreateView(0, parent);
  PlayPop(0.f);
}

// Looks at MainTween alone: a landing ladybug or a tween from TweenMoveTo does not count.
bool Goods::IsAnimating() const { return MainTween && MainTween->IsActive(); }

engine::Transform* Goods::ViewRoot() const { return View ? View->RootTransform() : nullptr; }

engine::Transform* Goods::GetViewParent() const {
  engine::Transform* r = ViewRoot();
  return r ? r->parent() : nullptr;
}

glm::vec3 Goods::GetCenterPosition() const {
  if (!View) return glm::vec3(0.f);
  engine::Transform* c = View->CenterTransform();
  return c ? c->position() : glm::vec3(0.f);
}

// ---- view ----

void Goods::CreateView(int layer, engine::Transform* parent) {
  if (View) return;
  if (EntityName.empty()) throw std::invalid_argument("无法创建商品，商品名字为空");
  GoodsView* view = BoardHost::Current().GetGoodsView(IsGift ? GiftViewName : EntityName);
  // If the board has no view to lend, View stays null and a later CreateView tries again.
  if (!view) return;
  View = view;
  if (engine::Transform* root = ViewRoot()) root->SetParent(parent, true);
  PushStateToView();
  SnapToParent();
}

// Writes the stored fields straight to the view, because the setters return early on an unchanged
// value and a newly borrowed view would miss it. View must be set.
void Goods::PushStateToView() {
  View->SetBrightness(Brightness);
  float x = 0.f, y = 0.f, scale = 0.f;
  if (IsHidden)
    if (const levels::HideAdjustEntry* adjust = levels::LevelRepository::GetHideAdjust(EntityName)) {
      x = adjust->OffsetX;
      y = adjust->OffsetY;
      scale = adjust->Scale;
    }
  View->SetHideSymbolOffset(x, y);
  View->SetHideSymbolScale(scale);
  View->SetHideSymbol(IsHidden);
  View->SetGoldLevel(GoldCoat);
  View->ShowLockChain(HasLockChain);
  View->ShowLadyBug(HasLadyBug);
  View->SetRenderOrder(RenderOrderOf(Layer));
}

void Goods::ReleaseView() {
  // Both tweens end before the view is handed back, or they would go on moving it for its next
  // borrower. Killing the ladybug flight also runs the callback given to AttachLadyBug.
  StopMain();
  if (LadyBugTween) {
    LadyBugTween->Kill();
    LadyBugTween.reset();
  }
  if (!View) return;
  View->SetOutline(false);
  GoodsView* view = View;
  View = nullptr;
  BoardHost::Current().ReleaseGoodsView(view);
}

void Goods::Reparent(int layer, engine::Transform* parent) {
  if (engine::Transform* root = ViewRoot()) root->SetParent(parent, true);
}

void Goods::SnapToParent() {
  engine::Transform* root = ViewRoot();
  if (!root) return;
  root->SetLocalPosition(glm::vec3(0.f));
  root->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  root->SetLocalScale(glm::vec3(1.f));
}

void Goods::RefreshHideSymbol() {
  if (View) View->RefreshHideSymbol();
}

// ---- drag ----

void Goods::Lift() {
  // A tween still moving the root would fight the drag for its position.
  StopMain();
  engine::Transform* root = ViewRoot();
  if (!root) return;
  View->SetOutline(true);
  LiftParent = root->parent();
  root->SetParent(nullptr, true);
}

void Goods::DragTo(glm::vec3 point) {
  engine::Transform* root = ViewRoot();
  if (!root) return;
  engine::Transform* center = View->CenterTransform();
  // The centre, not the root, is put on the point: with the centre 0.5 above the root, a point at
  // y 2 puts the root at y 1.5.
  glm::vec3 offset = center && center != root ? center->localPosition() : glm::vec3(0.f);
  root->SetPosition(point - offset);
}

void Goods::Drop() {
  engine::Transform* root = ViewRoot();
  if (!root) return;
  View->SetOutline(false);
  root->SetParent(LiftParent, true);
}

// Glides to local zero, which is the slot only once Drop has restored the parent.
void Goods::ReturnToAnchor() {
  engine::Transform* root = ViewRoot();
  if (!root) return;
  engine::SequencePtr seq = engine::MakeSequence();
  seq->Append(Eased(engine::LocalMoveTo(root, glm::vec3(0.f), 0.15f), engine::Ease::OutCubic));
  StartMain(seq, {}, false);
}

void Goods::SetHighlighted(bool on) {
  if (!View) return;
  View->SetOutline(on);
  if (on) PlayPop(0.f);
}

// ---- animations ----

void Goods::StopMain() {
  if (!MainTween) return;
  // Moved out of the field first, so a handler run by Kill finds MainTween already empty.
  engine::SequencePtr running = std::move(MainTween);
  MainTween.reset();
  running->Kill();
}

void Goods::StartMain(const engine::SequencePtr& seq, std::function<void()> callback, bool resetScale) {
  StopMain();
  engine::Transform* root = ViewRoot();
  if (root) engine::LinkTo(seq.get(), root);
  MainTween = seq;
  engine::Sequence* raw = seq.get();
  seq->OnComplete([this, raw, cb = std::move(callback), resetScale] {
    // Cleared before the callback runs, so the callback may start the next animation and keep it
    // in MainTween. The pointer check stops an older sequence from dropping a newer one.
    if (MainTween.get() == raw) MainTween.reset();
    if (cb) cb();
    // The root is looked up again because the callback may have released or replaced the view.
    if (resetScale)
      if (engine::Transform* r = ViewRoot()) r->SetLocalScale(glm::vec3(1.f));
  });
}

namespace {

// Starts from scale 1 even when it interrupts a pop. The item goes flat for 0.2 s, then tall for
// 0.1 s; it ends stretched, so StartMain's resetScale has to bring it back to 1.
engine::SequencePtr SquashSequence(engine::Transform* root) {
  root->SetLocalScale(glm::vec3(1.f));
  engine::SequencePtr seq = engine::MakeSequence();
  seq->Append(Eased(engine::ScaleTo(root, glm::vec3(1.05f, 0.85f, 1.f), 0.2f), engine::Ease::InSine));
  seq->Append(Eased(engine::ScaleTo(root, glm::vec3(0.95f, 1.15f, 1.f), 0.1f), engine::Ease::OutSine));
  return seq;
}

}  // namespace

void Goods::PlaySquash(std::function<void()> callback) {
  engine::Transform* root = ViewRoot();
  if (!root) return;
  StopMain();
  StartMain(SquashSequence(root), std::move(callback), true);
}

void Goods::PlayEliminate(std::function<void()> callback) {
  engine::Transform* root = ViewRoot();
  if (!root) return;
  StopMain();
  engine::SequencePtr seq = SquashSequence(root);
  // Fires at the flattest moment, 0.1 s before the sequence ends and the callback runs.
  seq->InsertCallback(0.2f, [this] { PlayEliminateEffect(); });
  StartMain(seq, std::move(callback), true);
}

void Goods::PlayPop(float startTime, std::function<void()> callback) {
  engine::Transform* root = ViewRoot();
  if (!root) return;
  StopMain();
  root->SetLocalScale(glm::vec3(1.f));
  engine::SequencePtr seq = engine::MakeSequence();
  seq->Append(Eased(engine::ScaleTo(root, 1.2f, 0.06f), engine::Ease::OutSine));
  seq->Append(Eased(engine::ScaleTo(root, 0.95f, 0.09f), engine::Ease::InOutSine));
  seq->Append(Eased(engine::ScaleTo(root, 1.1f, 0.15f), engine::Ease::InOutSine));
  seq->Append(Eased(engine::ScaleTo(root, 1.f, 0.2f), engine::Ease::InSine));
  StartMain(seq, std::move(callback), true);
  // Joins the pop part-way: of its 0.5 s (0.06 + 0.09 + 0.15 + 0.2), a startTime of 0.15 begins at
  // the swell to 1.1.
  if (startTime > 0.f) seq->Goto(startTime, true);
}

void Goods::PlayAppear() {
  engine::Transform* root = ViewRoot();
  if (!root) return;
  StopMain();
  root->SetLocalScale(glm::vec3(0.f));
  engine::SequencePtr seq = engine::MakeSequence();
  seq->Append(Eased(engine::ScaleTo(root, 1.f, 0.2f), engine::Ease::OutBack));
  StartMain(seq, {}, false);
}

void Goods::PlayMoveToAnchor() {
  engine::Transform* root = ViewRoot();
  if (!root) return;
  engine::SequencePtr seq = engine::MakeSequence();
  seq->Append(Eased(engine::LocalMoveTo(root, glm::vec3(0.f), 0.2f), engine::Ease::OutSine));
  StartMain(seq, {}, false);
}

void Goods::InsertFlyTween(const engine::SequencePtr& sequence, float time, int layer, engine::Transform* parent,
                           glm::vec3 target) {
  if (!sequence) return;
  if (!View) CreateView(layer, parent);
  engine::Transform* root = ViewRoot();
  if (!root) return;
  engine::Transform* center = View->CenterTransform();
  const glm::vec3 centreLocal = center && center != root ? center->localPosition() : glm::vec3(0.f);
  sequence->InsertCallback(time, [this] { SetBrightness(1.f); });
  glm::vec3 up = root->position() + glm::vec3(0.5f, 0.5f, 0.f);
  // The first leg already reaches the target's depth, so the second no longer moves in z.
  up.z = target.z - centreLocal.z;
  sequence->Insert(time, Eased(engine::MoveTo(root, up, 0.2f), engine::Ease::OutQuad));
  sequence->Insert(time, Eased(engine::ScaleTo(root, 1.5f, 0.2f), engine::Ease::Linear));
  // The legs meet at time + 0.2 and end at time + 1: with time 0.5 the item lands at 1.5, back at
  // scale 1.
  sequence->Insert(time + 0.2f, Eased(engine::MoveTo(root, target - centreLocal, 0.8f), engine::Ease::InQuad));
  sequence->Insert(time + 0.2f, Eased(engine::ScaleTo(root, 1.f, 0.8f), engine::Ease::Linear));
}

// The tween is the caller's to keep and end, as StopMain does not know of it. Null comes back when
// no view could be made.
engine::TweenPtr Goods::TweenMoveTo(int layer, engine::Transform* parent, glm::vec3 target, float duration,
                                    engine::Ease ease) {
  if (!View) CreateView(layer, parent);
  engine::Transform* root = ViewRoot();
  if (!root) return nullptr;
  engine::Transform* center = View->CenterTransform();
  const glm::vec3 centreLocal = center && center != root ? center->localPosition() : glm::vec3(0.f);
  return Eased(engine::MoveTo(root, target - centreLocal, duration), ease);
}

// ---- effects ----

void Goods::PlayEliminateEffect() {
  if (!View) return;
  glm::vec3 p = BoardHost::Current().WorldToBoardPoint(std::nullopt, GetCenterPosition());
  ScaleEffect(ParticleMgr::Instance().PlayAtPos(p, IsGift ? PrefabNames::EFFECT_BOX_POSUI : PrefabNames::EFFECT_XIAOCHU, 0.f));
  GameEvents::Send(GameEvents::RequestGameBusyTime{0.6f});
}

void Goods::LaunchCollectPickup() {
  if (GoldCoat <= 0) return;
  glm::vec3 c = GetCenterPosition();
  c.z = 0.f;
  BoardHost::Current().AddCollectPickup(BoardHost::Current().WorldToScreenPoint(c));
}

void Goods::PeelGold(const std::vector<Goods*>* eliminated, bool byProp) {
  // A coat peels only from an uncovered, unguarded item, and not for a prop, so a lock chain or a
  // ladybug also shields the gold.
  if (byProp || GoldGuard || GoldCoat <= 0 || IsCovered()) return;
  if (eliminated && std::find(eliminated->begin(), eliminated->end(), this) != eliminated->end()) return;
  SetGoldCoat(GoldCoat - 1);
  SoundMgr::Instance().PlaySound(AudioNames::SOUND_GOLD_DROP, 0.01f, 1.f);
  glm::vec3 p = BoardHost::Current().WorldToBoardPoint(std::nullopt, GetCenterPosition());
  if (View) ScaleEffect(ParticleMgr::Instance().PlayAtPos(p, PrefabNames::EFFECT_JINSE_POSUI, 0.f));
}

// ---- gold guard ----

GoldGuardToken* Goods::AcquireGoldGuard() {
  // One guard at a time: while one is held, a further request gets null.
  if (GoldGuard) return nullptr;
  GoldGuardToken* token = Pool<GoldGuardToken>::Get();
  token->Cancelled = false;
  token->Owner = this;
  GoldGuard = token;
  return token;
}

void Goods::ReleaseGoldGuard(GoldGuardToken* token) {
  if (token && GoldGuard) GoldGuard = nullptr;
}

// ---- ladybug ----

void Goods::AttachLadyBug(GoodsLadyBug* ladyBug, std::function<void()> callback) {
  if (!ladyBug) {
    Log::Error("瓢虫为空");
    return;
  }
  if (!View) {
    Log::Error("商品没有实体，不能放入瓢虫");
    return;
  }
  if (HasLadyBug) {
    Log::Error("已经有瓢虫，不能重复放入");
    return;
  }
  View->AttachLadyBug(ladyBug);
  SetLadyBug(true);
  if (LadyBugTween) LadyBugTween->Kill();
  LadyBugTween = View->PlayLadyBugLanding({});
  if (!LadyBugTween) {
    // Without a landing animation there is nothing to wait for, so the callback runs at once. The
    // refusals above return without running it.
    if (callback) callback();
    return;
  }
  engine::Sequence* raw = LadyBugTween.get();
  LadyBugTween->OnKill([this, raw, cb = std::move(callback)] {
    // Ends the flight both when it lands and when the view goes away mid-flight, so a waiting
    // ladybug routine is never left counting a flight that will not arrive.
    if (LadyBugTween.get() == raw) LadyBugTween.reset();
    if (cb) cb();
  });
}

GoodsLadyBug* Goods::DetachLadyBug() {
  if (!HasLadyBug || !View) return nullptr;
  GoodsLadyBug* bug = View->DetachLadyBug();
  SetLadyBug(false);
  return bug;
}

// ---- pool ----

void Goods::Dispose() {
  EntityName.clear();
  IsGift = false;
  Brightness = 1.f;
  IsHidden = false;
  GoldCoat = 0;
  // Setters serve here because they also take the covers off the view and out of CoverCount.
  SetLockChain(false);
  SetLadyBug(false);
  if (View) View->SetHideSymbol(false), View->SetGoldLevel(0);
  SetLayer(-1);
  if (View) View->SetRenderOrder(RenderOrderOf(-1));
  CoverCount = 0;
  LiftParent = nullptr;
  if (GoldGuard) {
    // Whoever still holds the token can learn from Cancelled that the item is gone; the token is
    // not returned to its pool here.
    GoldGuard->Cancelled = true;
    GoldGuard->Owner = nullptr;
    GoldGuard = nullptr;
  }
  // Comes last, as the steps above still write to the view.
  ReleaseView();
}
