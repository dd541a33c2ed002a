/*
 * Turns child paths from the templates into live references and drives the small visuals attached
 * to the board's boxes. RegisterBoxComponents binds template field names to path strings, and each
 * Awake looks its paths up among the children, so the paths must be filled before Awake runs.
 * Later calls write texts, switch children on and off, play animator states or lay out bar
 * segments. References are checked with GetAlive at each use, so a missing or destroyed child
 * makes that step do nothing. LockBoxChain and GoodsLadyBug also need Init before their animations
 * can play.
 */
#include "src/board/BoxComponents.h"

#include "src/board/BoardArt.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Format.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "src/board/BoardHost.h"
#include "src/core/fx/ParticleMgr.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/AN_SUOLIAN.h"
#include "src/core/res/names/PrefabName/EFFECT_SUOLIAN_PODUI.h"
#include "src/core/res/names/PrefabName/SINGLE_BOX_PRO_NODE.h"

namespace {

// An empty path means the template left the field unset and gives null, as does a path that
// matches no child.
engine::GameObject* ChildObject(const engine::Component& c, const std::string& path) {
  if (path.empty()) return nullptr;
  engine::Transform* t = c.transform().Find(path);
  return t ? t->gameObject() : nullptr;
}

// The result is an empty reference both when the child is missing and when it carries no
// WorldText.
engine::Ref<WorldText> ChildText(const engine::Component& c, const std::string& path) {
  engine::GameObject* go = ChildObject(c, path);
  return go ? engine::Ref<WorldText>(go->GetComponent<WorldText>()) : engine::Ref<WorldText>();
}

void SetActiveIfAlive(const engine::Ref<engine::GameObject>& go, bool on) {
  if (engine::GameObject* g = go.GetAlive()) g->SetActive(on);
}

void SetTextIfAlive(const engine::Ref<WorldText>& t, std::string text) {
  if (WorldText* w = t.GetAlive()) w->SetText(std::move(text));
}

}  // namespace

// ---- LockBoxChain ----

void LockBoxChain::Awake() {
  ContentGo = ChildObject(*this, contentPath);
  CountTmp = ChildText(*this, countPath);
  AdGo = ChildObject(*this, adPath);
  // Cleared first so that a repeated lookup does not double the roots. A path without a match is
  // skipped, so an index here need not match the same index in chainRootPaths.
  ChainRoots.clear();
  for (const std::string& p : chainRootPaths)
    if (engine::Transform* t = transform().Find(p)) ChainRoots.emplace_back(t);
}

// Puts one chain instance under each living root that Awake found, and keeps its animator for
// PlayShake and PlayBreak. Without a ResMgr or the prefab, Chains stays empty and those calls
// animate nothing.
void LockBoxChain::Init() {
  for (const auto& rootRef : ChainRoots) {
    engine::Transform* root = rootRef.GetAlive();
    if (!root) continue;
    engine::GameObject* go = nullptr;
    if (ResMgr::InstanceIfAlive())
      if (auto prefab = ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::AN_SUOLIAN))
        go = prefab->Instantiate(root->gameObject());
    if (!go) continue;
    go->transform().SetLocalPosition(glm::vec3(0.f));
    // The true argument includes inactive children, so an animator on a hidden child is found too.
    if (auto* anim = go->GetComponentInChildren<engine::Animator>(true)) Chains.emplace_back(anim);
  }
}

void LockBoxChain::SetCount(int n) { SetTextIfAlive(CountTmp, std::to_string(n)); }

void LockBoxChain::ShowAdButton(bool on) { SetActiveIfAlive(AdGo, on); }

void LockBoxChain::PlayShake() {
  for (const auto& a : Chains)
    if (engine::Animator* anim = a.GetAlive()) anim->Play(ShakeState);
}

// Starts the break animation, hides the content and plays a half-size burst of particles. The
// chain instances are not destroyed here.
void LockBoxChain::PlayBreak() {
  for (const auto& a : Chains)
    if (engine::Animator* anim = a.GetAlive()) anim->Play(BreakState);
  SetActiveIfAlive(ContentGo, false);
  // The burst appears at the ad button when there is one, otherwise at this component's own
  // position. WorldToBoardPoint then moves that point to its default board depth.
  glm::vec3 at = transform().position();
  if (engine::GameObject* ad = AdGo.GetAlive()) at = ad->transform().position();
  glm::vec3 p = BoardHost::Current().WorldToBoardPoint(std::nullopt, at);
  if (ParticleObject* fx = ParticleMgr::Instance().PlayAtPos(p, PrefabNames::EFFECT_SUOLIAN_PODUI, 0.f))
    if (engine::GameObject* root = fx->effectRoot.GetAlive()) root->transform().SetLocalScale(glm::vec3(0.5f));
}

// ---- RoundBoxComp ----

void RoundBoxComp::Awake() {
  RoundBoxCountGo = ChildObject(*this, countGoPath);
  RoundBoxCountTmp = ChildText(*this, countTmpPath);
  RoundBoxCloseGo = ChildObject(*this, closeGoPath);
  RoundBoxSoldBoxTmp = ChildText(*this, soldBoxTmpPath);
}

// The counter and the closed cover exclude each other: one call switches both, so they never show
// together through it.
void RoundBoxComp::ShowCount(bool on) {
  SetActiveIfAlive(RoundBoxCountGo, on);
  SetActiveIfAlive(RoundBoxCloseGo, !on);
}

void RoundBoxComp::SetRounds(int n) { SetTextIfAlive(RoundBoxCountTmp, engine::FormatComposite("Last:{0}", {n})); }

// ---- SwitchBoxComp ----

void SwitchBoxComp::Awake() {
  CloseGo = ChildObject(*this, closeGoPath);
  TimeTmp = ChildText(*this, timeTmpPath);
}

void SwitchBoxComp::SetClosed(bool on) { SetActiveIfAlive(CloseGo, on); }

// Shows the time as minutes and seconds, dropping the fraction: 75.9 becomes 75 and is written as
// "01:15".
void SwitchBoxComp::SetTime(float seconds) {
  // NaN, infinity, zero and negative values all become 0, because casting a non-finite float to
  // int is undefined.
  int total = std::isfinite(seconds) && seconds > 0.f ? static_cast<int>(seconds) : 0;
  // shownSeconds_ starts at -1, so the first call writes its text even when the time is 0.
  if (total == shownSeconds_ && TimeTmp.GetAlive()) return;
  shownSeconds_ = total;
  SetTextIfAlive(TimeTmp, engine::FormatComposite("{0:D2}:{1:D2}", {total / 60, total % 60}));
}

// ---- SingleBoxPro ----

void SingleBoxPro::Awake() {
  if (engine::GameObject* p = ChildObject(*this, proPath)) ProTrans = &p->transform();
  if (engine::GameObject* n = ChildObject(*this, nodePath)) NodeTrans = &n->transform();
  CountTmp = ChildText(*this, countPath);
}

void SingleBoxPro::SetTilt(float degrees) {
  if (engine::Transform* t = ProTrans.GetAlive()) t->SetLocalEulerAngles({degrees, 0.f, 0.f});
}

// Writes the count and shows one bar segment per goods, adding segments only when more are needed
// than before. Surplus ones are hidden and reused by a later call.
void SingleBoxPro::Show(int count, int total) {
  SetTextIfAlive(CountTmp, std::to_string(count));
  // The text keeps the raw count, while the bar is held between 0 and total: a count of 5 with a
  // total of 3 writes "5" and shows 3 segments.
  const int m = std::max(0, std::min(count, total));
  glm::vec2 seg{0.f};
  // The guard avoids dividing by zero. With a total of 0, m is 0 as well, so no segment is sized
  // with the zero width.
  if (total > 0) seg = {ProSize.x / static_cast<float>(total), ProSize.y};
  engine::Transform* parent = NodeTrans.GetAlive();
  while (parent && static_cast<int>(Segments.size()) < m) {
    engine::GameObject* go = nullptr;
    if (ResMgr::InstanceIfAlive())
      if (auto prefab = ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::SINGLE_BOX_PRO_NODE))
        go = prefab->Instantiate(parent->gameObject());
    // Without the prefab, an empty object stands in, so the list still grows and the loop ends.
    if (!go) go = engine::GameObject::Create("single_box_pro_node", parent->gameObject());
    Segments.emplace_back(&go->transform(), go->GetComponentInChildren<engine::SpriteRenderer>(true));
  }
  for (int i = 0; i < static_cast<int>(Segments.size()); ++i) {
    engine::Transform* t = Segments[static_cast<size_t>(i)].first.GetAlive();
    if (!t) continue;
    if (i < m) {
      // The segment's sprite is a unit quad: its size is its scale.
      t->SetLocalScale({seg.x, seg.y, 1.f});
      // Segments are centred on the node and fill from the left. With a ProSize.x of 1 and a total
      // of 4, each is 0.25 wide, and the first two centres lie at -0.375 and -0.125.
      t->SetLocalPosition({seg.x * 0.5f + seg.x * static_cast<float>(i) - ProSize.x * 0.5f, 0.f, 0.f});
    }
    t->gameObject()->SetActive(i < m);
  }
}

// ---- GoodsLadyBug ----

void GoodsLadyBug::Init() {
  // Collects the animator and sprite renderers, hidden ones included. The lists are cleared first,
  // so they describe just the current children.
  Root = &transform();
  Anim = GetComponentInChildren<engine::Animator>(true);
  Renderers.clear();
  Mats.clear();
  for (engine::SpriteRenderer* r : gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
    const int index = static_cast<int>(Renderers.size());
    Renderers.emplace_back(r);
    // A renderer without materials still gets one entry in Mats, so every renderer's template
    // order is recorded at least once.
    const size_t materials = std::max<size_t>(1, r->sharedMaterials().size());
    // The template's sorting order must be saved before the next line sets it to 0, or it would be
    // lost.
    for (size_t m = 0; m < materials; ++m) Mats.emplace_back(index, r->sortingOrder());
    r->SetSortingOrder(0);
  }
}

void GoodsLadyBug::Play(bool fly) {
  if (engine::Animator* a = Anim.GetAlive()) a->Play(fly ? "fly" : "idle");
}

void GoodsLadyBug::SetBrightness(float b) {
  // Brightness is clamped to 0..1 and mapped to a grey of 0.3..1, so the darkest ladybug stays
  // visible: 0 gives 0.3, 0.5 gives 0.65 and 1 gives 1. Alpha is set to 1 each time.
  Grey = 0.3f + 0.7f * std::clamp(b, 0.f, 1.f);
  for (const auto& r : Renderers)
    if (engine::SpriteRenderer* s = r.GetAlive()) s->color = engine::Color{Grey, Grey, Grey, 1.f};
}

// ---- registration ----

void RegisterBoxComponents(ComponentRegistry& registry) {
  registry.Register<BoardModel>("BoardModel");
  // The setters return false for a JSON value of the wrong type and leave the text unchanged.
  registry.Register<WorldText>("WorldText")
      .Setter("text", [](WorldText& t, const nlohmann::json& j) {
        if (!j.is_string()) return false;
        t.SetText(j.get<std::string>());
        return true;
      })
      .Setter("fontSize", [](WorldText& t, const nlohmann::json& j) {
        if (!j.is_number()) return false;
        t.characterSize = j.get<float>();
        return true;
      });
  registry.Register<GoodsSlotCollider>("GoodsSlotCollider")
      .Field("BoxSerial", &GoodsSlotCollider::BoxSerial)
      .Field("Index", &GoodsSlotCollider::Index);
  // The field names are those of the references, but the values go into the path strings; Awake
  // resolves them later. Renaming a key here breaks the templates that use it.
  registry.Register<LockBoxChain>("LockBoxChain")
      .Field("ContentGo", &LockBoxChain::contentPath)
      .Field("CountTmp", &LockBoxChain::countPath)
      .Field("AdGo", &LockBoxChain::adPath)
      .Field("ChainRoots", &LockBoxChain::chainRootPaths);
  registry.Register<RoundBoxComp>("RoundBoxComp")
      .Field("RoundBoxCountGo", &RoundBoxComp::countGoPath)
      .Field("RoundBoxCountTmp", &RoundBoxComp::countTmpPath)
      .Field("RoundBoxCloseGo", &RoundBoxComp::closeGoPath)
      .Field("RoundBoxSoldBoxTmp", &RoundBoxComp::soldBoxTmpPath);
  registry.Register<SwitchBoxComp>("SwitchBoxComp")
      .Field("CloseGo", &SwitchBoxComp::closeGoPath)
      .Field("TimeTmp", &SwitchBoxComp::timeTmpPath);
  registry.Register<SingleBoxPro>("SingleBoxPro")
      .Field("ProTrans", &SingleBoxPro::proPath)
      .Field("NodeTrans", &SingleBoxPro::nodePath)
      .Field("ProSize", &SingleBoxPro::ProSize)
      .Field("CountTmp", &SingleBoxPro::countPath);
  registry.Register<GoodsLadyBug>("GoodsLadyBug");
  RegisterBoardArt(registry);
}
