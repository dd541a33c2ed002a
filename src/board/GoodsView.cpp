#include "src/board/GoodsView.h"

#include <algorithm>

#include "src/board/BoardHost.h"
#include "src/board/BoxComponents.h"
#include "src/core/res/ResMgr.h"
#include "engine/tween/TweenTargets.h"

namespace {

engine::GameObject* InstantiateOrPlain(PrefabName name, const char* fallback, engine::GameObject* parent) {
  if (ResMgr::Instance)
    if (auto prefab = ResMgr::Instance->GetPrefab(name))
      if (engine::GameObject* go = prefab->Instantiate(parent)) return go;
  return engine::GameObject::Create(fallback, parent);
}

}  // namespace

void GoodsView::Bind(engine::GameObject* root, const std::string& entityName) {
  Root = root;
  Center = nullptr;
  if (root)
    if (engine::Transform* c = root->transform().Find("center")) Center = c->gameObject();
  EntityName = entityName;
}

engine::Transform* GoodsView::RootTransform() const {
  engine::GameObject* r = Root.GetAlive();
  return r ? &r->transform() : nullptr;
}

engine::Transform* GoodsView::CenterTransform() const {
  if (engine::GameObject* c = Center.GetAlive()) return &c->transform();
  return RootTransform();
}

void GoodsView::SetOutline(bool on) { Outline = on; }

void GoodsView::SetBrightness(float b) {
  Brightness = std::clamp(b, 0.f, 1.f);
  if (GoodsLadyBug* bug = LadyBug.GetAlive()) bug->SetBrightness(Brightness);
}

void GoodsView::SetGoldLevel(int level) { GoldLevel = std::clamp(level, 0, 4); }

void GoodsView::SetHideSymbol(bool on) {
  if (on && !HideSymbol.GetAlive()) {
    if (engine::Transform* center = CenterTransform())
      HideSymbol = InstantiateOrPlain(PrefabName::HIDE_GOODS_SYMBOL, "hide_symbol", center->gameObject());
  }
  if (engine::GameObject* s = HideSymbol.GetAlive()) s->SetActive(on);
  Hidden = on;
  if (on) {
    PlaceHideSymbol();
    ApplyHideSymbolScale();
  }
}

void GoodsView::SetHideSymbolOffset(float x, float y) {
  glm::vec2 v{x, y};
  glm::vec2 d = v - HideSymbolOffset;
  if (glm::dot(d, d) < 1e-10f) return;
  HideSymbolOffset = v;
  PlaceHideSymbol();
}

void GoodsView::SetHideSymbolScale(float s) {
  if (s == HideSymbolScale) return;
  HideSymbolScale = s;
  ApplyHideSymbolScale();
}

void GoodsView::RefreshHideSymbol() { PlaceHideSymbol(); }

void GoodsView::PlaceHideSymbol() {
  engine::GameObject* s = HideSymbol.GetAlive();
  if (!s) return;
  s->transform().SetLocalPosition({HideSymbolOffset.x, HideSymbolOffset.y, HideSymbolDepth});
}

void GoodsView::ApplyHideSymbolScale() {
  if (engine::GameObject* s = HideSymbol.GetAlive())
    s->transform().SetLocalScale(glm::vec3(1.f) * (HideSymbolScale + 1.f) * 0.4f);
}

void GoodsView::ShowLockChain(bool on) {
  if (on && !LockChainOverlay.GetAlive()) {
    if (engine::GameObject* root = Root.GetAlive()) {
      engine::GameObject* o = InstantiateOrPlain(PrefabName::GOODS_LOCK_CHAIN, "goods_lock_chain", root);
      o->transform().SetLocalPosition({0.f, 0.13f, -0.4f});
      o->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
      o->transform().SetLocalScale(glm::vec3(1.f));
      LockChainOverlay = o;
    }
  }
  if (engine::GameObject* o = LockChainOverlay.GetAlive()) o->SetActive(on);
  LockChainShown = on;
}

void GoodsView::ShowLadyBug(bool on) {
  if (on && !LadyBug.GetAlive()) {
    if (engine::Transform* center = CenterTransform()) {
      engine::GameObject* go = InstantiateOrPlain(PrefabName::GOODS_LADY_BUG, "goods_lady_bug", center->gameObject());
      GoodsLadyBug* bug = go->GetComponent<GoodsLadyBug>();
      if (!bug) bug = go->AddComponent<GoodsLadyBug>();
      bug->Init();
      go->transform().SetLocalPosition(LadyBugRestPosition);
      go->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
      go->transform().SetLocalScale(glm::vec3(0.3f));
      LadyBug = bug;
    }
  }
  if (GoodsLadyBug* bug = LadyBug.GetAlive()) {
    if (on) bug->Play(false);
    bug->gameObject()->SetActive(on);
  }
  LadyBugShown = on;
}

void GoodsView::AttachLadyBug(GoodsLadyBug* ladyBug) {
  if (!ladyBug || LadyBug.GetAlive()) return;
  engine::Transform* center = CenterTransform();
  if (!center) return;
  LadyBug = ladyBug;
  ladyBug->transform().SetParent(center, true);
  ApplyRenderOrder();
}

GoodsLadyBug* GoodsView::DetachLadyBug() {
  GoodsLadyBug* bug = LadyBug.GetAlive();
  LadyBug.Reset();
  if (bug) bug->transform().SetParent(nullptr, true);
  return bug;
}

engine::SequencePtr GoodsView::PlayLadyBugLanding(std::function<void()> callback) {
  GoodsLadyBug* bug = LadyBug.GetAlive();
  if (!bug) return nullptr;
  engine::Ref<GoodsLadyBug> ref(bug);
  engine::SequencePtr seq = engine::MakeSequence();
  seq->Append(engine::LocalMoveTo(&bug->transform(), LadyBugRestPosition, 0.5f));
  seq->OnStart([ref] {
    if (GoodsLadyBug* b = ref.GetAlive()) b->Play(true);
  });
  seq->OnComplete([ref, cb = std::move(callback)] {
    if (GoodsLadyBug* b = ref.GetAlive()) b->Play(false);
    if (cb) cb();
  });
  return seq;
}

void GoodsView::SetRenderOrder(int offset) {
  RenderOrder = offset;
  ApplyRenderOrder();
}

void GoodsView::ApplyRenderOrder() {}

void GoodsView::Dispose() {
  if (engine::Transform* r = RootTransform()) r->SetLocalScale(glm::vec3(1.f));
  Root.Reset();
  Center.Reset();
  EntityName.clear();
  HideSymbol.Reset();
  LockChainOverlay.Reset();
  LadyBug.Reset();
  HideSymbolOffset = glm::vec2(0.f);
  HideSymbolScale = 0.f;
  Outline = false;
  Brightness = 1.f;
  GoldLevel = 0;
  Hidden = false;
  LockChainShown = false;
  LadyBugShown = false;
  RenderOrder = 0;
}
