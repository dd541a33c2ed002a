/*
 * Controls how one goods looks: its materials, outline, brightness, gold coat and the overlays for
 * hidden, chained and ladybug goods. Bind ties a view to a scene object; renderers, their
 * materials and outlined copies are then collected on first need, in lists that share one index.
 * Setters write to both material sets, so switching the outline only swaps materials. Overlays are
 * built when first shown and merely switched off later. Dispose returns everything to its
 * defaults, and the goodsviews functions at the end keep idle views by entity name for reuse.
 */
#include "src/board/GoodsView.h"

#include <algorithm>

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/tween/TweenTargets.h"
#include "src/board/BoardArt.h"
#include "src/board/BoardHost.h"
#include "src/board/BoxComponents.h"
#include "src/core/Log.h"
#include "src/core/Pools.h"
#include "src/core/fx/UVMove.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/GOODS_LADY_BUG.h"
#include "src/core/res/names/PrefabName/GOODS_LOCK_CHAIN.h"
#include "src/core/res/names/PrefabName/HIDE_GOODS_SYMBOL.h"
#include "src/core/res/names/TextureName/GOLDMASK1.h"
#include "src/core/res/names/TextureName/GOLDMASK2.h"
#include "src/core/res/names/TextureName/GOLDMASK3.h"
#include "src/core/res/names/TextureName/GOLDMASK4.h"
#include "src/core/ui/ScreenUtil.h"
#include "src/levels/EntityCatalog.h"

namespace {

// The goods shaders, looked up once per process.
struct GoodsShaders {
  const engine::Shader* normalTrans = nullptr;
  const engine::Shader* outline = nullptr;
  const engine::Shader* outlineTrans = nullptr;
};
const GoodsShaders& Shaders() {
  static const GoodsShaders s{engine::Shader::Find(engine::BuiltinShaders::GoodsNormalTrans),
                              engine::Shader::Find(engine::BuiltinShaders::GoodsOutline),
                              engine::Shader::Find(engine::BuiltinShaders::GoodsOutlineTrans)};
  return s;
}

// Property ids, resolved on first use.
struct PropertyIds {
  int outlineWidth, brightness, hide, bounds, standardPos, goldTex;
};
const PropertyIds& Ids() {
  static const PropertyIds ids{engine::Shader::PropertyToID("_OutlineWidth"), engine::Shader::PropertyToID("_Brightness"),
                               engine::Shader::PropertyToID("_Hide"),         engine::Shader::PropertyToID("_Bounds"),
                               engine::Shader::PropertyToID("_StandardPos"),  engine::Shader::PropertyToID("_GoldTex")};
  return ids;
}

// Desktop builds compare shaders by name, others by identity.
bool IsShader(const engine::Shader* s, const engine::Shader* wanted, const char* name) {
  // A missing shader matches nothing, not even a wanted shader whose lookup gave null.
  if (!s) return false;
  if (ScreenUtil::IsDesktop()) return s->name() == name;
  return s == wanted;
}

bool IsTransparentGoodsShader(const engine::Shader* s) {
  return IsShader(s, Shaders().normalTrans, engine::BuiltinShaders::GoodsNormalTrans) ||
         IsShader(s, Shaders().outlineTrans, engine::BuiltinShaders::GoodsOutlineTrans);
}

// The first renderer of the first child of an overlay (the overlay object itself when it has none).
engine::Renderer* OverlayRenderer(engine::GameObject* overlay) {
  // A null result tells ShowLockChain that the overlay has nothing to draw.
  if (!overlay) return nullptr;
  engine::Transform& t = overlay->transform();
  engine::GameObject* first = t.childCount() > 0 ? t.GetChild(0)->gameObject() : overlay;
  if (auto* r = first->GetComponent<engine::Renderer>()) return r;
  return overlay->GetComponentInChildren<engine::Renderer>(true);
}

// Without an authored chain model the chain is the set's chain picture, drawn across the goods'
// face in front of it, so a chained goods reads as locked.
void AddChainPicture(engine::GameObject* overlay) {
  // Without the resource manager or the sprite the overlay is left as it is, with no picture.
  ResMgr* res = ResMgr::InstanceIfAlive();
  std::shared_ptr<engine::Sprite> sprite = res ? res->GetSpriteByName("lock_box_chain") : nullptr;
  if (!sprite) return;
  engine::GameObject* go = engine::GameObject::Create("chain", overlay);
  go->transform().SetLocalScale(glm::vec3(0.8f));
  go->AddComponent<SpriteMesh>()->SetSprite(std::move(sprite));
}

// When the template can't be had, the caller gets an empty object of the fallback name, which can
// be placed and switched like a real overlay. The log line appears only if the resource manager
// exists.
engine::GameObject* InstantiateOrPlain(PrefabName name, const char* fallback, engine::GameObject* parent) {
  if (ResMgr::InstanceIfAlive()) {
    if (auto prefab = ResMgr::InstanceIfAlive()->GetPrefab(name))
      if (engine::GameObject* go = prefab->Instantiate(parent)) return go;
    Log::ErrorFormat("GoodsView: no template {0}; the overlay is drawn empty", fallback);
  }
  return engine::GameObject::Create(fallback, parent);
}

}  // namespace

void GoodsView::Bind(engine::GameObject* root, const std::string& entityName) {
  // The cached materials belong to the former root and must not be written to under the new one.
  ClearCaches();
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

// Goods without a "center" child use the root in its place, so overlays still find a parent.
engine::Transform* GoodsView::CenterTransform() const {
  if (engine::GameObject* c = Center.GetAlive()) return &c->transform();
  return RootTransform();
}

// ---- renderers and materials ----

const std::vector<engine::Ref<engine::Renderer>>& GoodsView::GetRenderers() {
  if (renderersCached_) return renderers_;
  renderers_.clear();
  if (engine::GameObject* root = Root.GetAlive()) {
    for (engine::Renderer* r : root->GetComponentsInChildren<engine::Renderer>(false)) renderers_.emplace_back(r);
    // The flag is set only with a living root; a call made too early returns an empty list and the
    // next one tries again.
    renderersCached_ = true;
  }
  return renderers_;
}

const std::vector<GoodsView::MaterialArray>& GoodsView::GetMaterials() {
  if (materialsCached_) return materials_;
  const auto& renderers = GetRenderers();
  // With no root there is nothing worth keeping, so the materials are not marked as cached either.
  if (!renderersCached_) return materials_;
  materials_.clear();
  for (const auto& ref : renderers) {
    MaterialArray own;
    if (engine::Renderer* r = ref.GetAlive()) {
      own = r->materials();  // the renderer's own instances
      for (auto& m : own)
        if (m) {
          m->enableInstancing = true;
          UseCatalogueTexture(*m);
        }
    }
    // A renderer that is gone still adds an empty array. Otherwise later arrays would move up and
    // SetOutline would give them to the wrong renderers.
    materials_.push_back(std::move(own));
  }
  materialsCached_ = true;
  return materials_;
}

// Each copy stands at the same place as its source, and a null material stays null, so either set
// fits the same renderer. The copies take over the values their sources have at this moment; later
// writes go to both.
const std::vector<GoodsView::MaterialArray>& GoodsView::GetOutlineMaterials() {
  if (outlineCached_) return outlineMaterials_;
  const auto& normal = GetMaterials();
  if (!materialsCached_) return outlineMaterials_;
  outlineMaterials_.clear();
  for (const MaterialArray& arr : normal) {
    MaterialArray copies;
    for (const auto& m : arr) copies.push_back(m ? CreateOutlineMaterial(*m) : nullptr);
    outlineMaterials_.push_back(std::move(copies));
  }
  outlineCached_ = true;
  return outlineMaterials_;
}

std::shared_ptr<engine::Material> GoodsView::CreateOutlineMaterial(const engine::Material& source) {
  auto copy = engine::Material::Copy(source);
  bool trans = IsShader(source.shader(), Shaders().normalTrans, engine::BuiltinShaders::GoodsNormalTrans);
  // The queue is read from the source and set after the shader change, so the outlined copy sorts
  // where its source does.
  int queue = source.renderQueue();
  copy->SetShader(trans ? Shaders().outlineTrans : Shaders().outline);
  copy->SetRenderQueue(queue);
  copy->SetFloat(Ids().outlineWidth, OutlineWidth);
  copy->enableInstancing = true;
  return copy;
}

// Outlined copies are recognised as transparent too, so a goods keeps its queue base when the
// outline is switched.
int GoodsView::QueueBase(const engine::Material& material) {
  return IsTransparentGoodsShader(material.shader()) ? TransparentQueueBase : OpaqueQueueBase;
}

// Acts on desktop only. A texture that has no name, or that the catalogue doesn't know, stays as
// it was.
void GoodsView::UseCatalogueTexture(engine::Material& material) {
  if (!ScreenUtil::IsDesktop() || !ResMgr::InstanceIfAlive()) return;
  std::shared_ptr<engine::Texture> main = material.mainTexture();
  if (!main || main->name.empty()) return;
  if (auto t = ResMgr::InstanceIfAlive()->GetTextureByName(main->name)) material.SetMainTexture(t);
}

// Asking for the outline set builds it if needed, so a value set before the first outline is in
// both sets. The ladybug is not covered here; callers that need it handle it themselves.
void GoodsView::ForEachMaterial(const std::function<void(engine::Material&)>& action, bool withOverlays) {
  for (const MaterialArray& arr : GetMaterials())
    for (const auto& m : arr)
      if (m) action(*m);
  for (const MaterialArray& arr : GetOutlineMaterials())
    for (const auto& m : arr)
      if (m) action(*m);
  if (!withOverlays) return;
  // An overlay that was never shown has a null material and is skipped.
  for (engine::Material* m : {hideSymbolMaterial_.get(), hideSymbolOutlineMaterial_.get(), lockChainMaterial_.get()})
    if (m) action(*m);
}

void GoodsView::SetFloat(std::string_view name, float v, bool withOverlays) {
  // The name is turned into an id once, not again for every material.
  int id = engine::Shader::PropertyToID(name);
  ForEachMaterial([&](engine::Material& m) { m.SetFloat(id, v); }, withOverlays);
}

void GoodsView::SetVector(std::string_view name, glm::vec4 v, bool withOverlays) {
  int id = engine::Shader::PropertyToID(name);
  ForEachMaterial([&](engine::Material& m) { m.SetVector(id, v); }, withOverlays);
}

void GoodsView::SetKeyword(std::string_view keyword, bool on, bool withOverlays) {
  ForEachMaterial([&](engine::Material& m) { m.SetKeyword(keyword, on); }, withOverlays);
}

engine::Renderer* GoodsView::HideSymbolRenderer() const { return hideSymbolRenderer_.GetAlive(); }

// ---- shown state ----

void GoodsView::SetOutline(bool on) {
  Outline = on;
  const auto& normal = GetMaterials();
  const auto& outline = GetOutlineMaterials();
  // The three lists share one index: renderer i takes array i of the chosen set.
  const auto& renderers = GetRenderers();
  for (size_t i = 0; i < renderers.size(); ++i)
    if (engine::Renderer* r = renderers[i].GetAlive()) {
      const auto& arr = on ? outline : normal;
      if (i < arr.size()) r->SetSharedMaterials(arr[i]);
    }
  if (engine::Renderer* r = hideSymbolRenderer_.GetAlive()) {
    // The hide symbol has its own pair of materials outside the cached lists, so it is switched
    // separately. If the wanted one is missing, the symbol keeps what it has.
    auto m = on ? hideSymbolOutlineMaterial_ : hideSymbolMaterial_;
    if (m) r->SetSharedMaterial(m);
  }
}

void GoodsView::SetBrightness(float b) {
  // Values outside 0 to 1 are cut off, so 1.5 is stored and written as 1.
  Brightness = std::clamp(b, 0.f, 1.f);
  const int id = Ids().brightness;
  ForEachMaterial([&](engine::Material& m) { m.SetFloat(id, Brightness); }, true);
  if (GoodsLadyBug* bug = LadyBug.GetAlive()) bug->SetBrightness(Brightness);
}

void GoodsView::SetGoldLevel(int level) {
  // Level 0 means no gold: the keyword goes off and the rest is skipped. Level 3 takes kMasks[2],
  // and a level of 6 is held to 4 and takes kMasks[3], so the index stays inside the table.
  GoldLevel = std::clamp(level, 0, 4);
  SetKeyword("GOLD_ON", GoldLevel > 0);
  if (GoldLevel == 0) return;
  // The bounds are written each time gold is shown, because the materials may be new since the
  // last time.
  ApplyGoldBounds();
  static const TextureName kMasks[] = {TextureNames::GOLDMASK1, TextureNames::GOLDMASK2, TextureNames::GOLDMASK3,
                                       TextureNames::GOLDMASK4};
  std::shared_ptr<engine::Texture2D> mask =
      ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetTexture(kMasks[GoldLevel - 1]) : nullptr;
  const int id = Ids().goldTex;
  ForEachMaterial([&](engine::Material& m) { m.SetTexture(id, mask); }, false);
}

void GoodsView::ApplyGoldBounds() {
  engine::Transform* root = RootTransform();
  if (!root) return;
  glm::vec3 size = levels::EntityCatalog::GetEntitySize(EntityName);
  const auto& renderers = GetRenderers();
  // A picture card is drawn at its own size, whatever the catalogue's size of the kind.
  for (const auto& ref : renderers)
    if (engine::Renderer* r = ref.GetAlive())
      if (auto* model = r->gameObject()->GetComponent<GoodsModel>(); model && model->drawnSize != model->size)
        size = model->drawnSize;
  // The bounds are one percent larger than the goods: a side of 2 is passed as 2.02.
  SetVector("_Bounds", glm::vec4(size * 1.01f, 0.f));
  const auto& normal = GetMaterials();
  const auto& outline = GetOutlineMaterials();
  const int id = Ids().standardPos;
  for (size_t i = 0; i < renderers.size(); ++i) {
    engine::Renderer* r = renderers[i].GetAlive();
    if (!r) continue;
    // The root's position is expressed in this renderer's own space, so it differs from renderer
    // to renderer. That is why it is written array by array and not through SetVector.
    glm::vec4 p(r->transform().InverseTransformPoint(root->position()), 0.f);
    for (const auto* arr : {&normal, &outline})
      if (i < arr->size())
        for (const auto& m : (*arr)[i])
          if (m) m->SetVector(id, p);
  }
}

// The symbol is built the first time the goods is hidden. Turning it off before that creates
// nothing; later calls only switch the object.
void GoodsView::SetHideSymbol(bool on) {
  if (on && !HideSymbol.GetAlive()) {
    if (engine::Transform* center = CenterTransform()) {
      engine::GameObject* symbol = InstantiateOrPlain(PrefabNames::HIDE_GOODS_SYMBOL, "hide_symbol", center->gameObject());
      symbol->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
      HideSymbol = symbol;
      if (engine::Renderer* r = OverlayRenderer(symbol)) {
        hideSymbolRenderer_ = r;
        hideSymbolMaterial_ = r->material();
        if (hideSymbolMaterial_) {
          // The outlined twin is made along with the symbol, so SetOutline can swap the two at any
          // time.
          hideSymbolOutlineMaterial_ = CreateOutlineMaterial(*hideSymbolMaterial_);
          hideSymbolOutlineMaterial_->SetRenderQueue(hideSymbolMaterial_->renderQueue());
        }
      }
    }
  }
  if (engine::GameObject* s = HideSymbol.GetAlive()) s->SetActive(on);
  Hidden = on;
  SetFloat("_Hide", on ? 1.f : 0.f);
  // Place and scale are set only when the symbol is shown; the two setters below also apply their
  // values directly if it exists.
  if (on) {
    PlaceHideSymbol();
    ApplyHideSymbolScale();
  }
}

void GoodsView::SetHideSymbolOffset(float x, float y) {
  glm::vec2 v{x, y};
  glm::vec2 d = v - HideSymbolOffset;
  // This compares a squared distance, so steps shorter than 0.00001 are ignored. A step of
  // 0.000005 gives 2.5e-11 and returns. The stored offset isn't changed then, so many tiny steps
  // in one direction add up until one passes.
  if (glm::dot(d, d) < 1e-10f) return;
  HideSymbolOffset = v;
  PlaceHideSymbol();
}

void GoodsView::SetHideSymbolScale(float s) {
  if (s == HideSymbolScale) return;
  HideSymbolScale = s;
  ApplyHideSymbolScale();
}

// Places the symbol again at an unchanged offset, which SetHideSymbolOffset would skip.
void GoodsView::RefreshHideSymbol() { PlaceHideSymbol(); }

void GoodsView::PlaceHideSymbol() {
  engine::GameObject* s = HideSymbol.GetAlive();
  if (!s) return;
  const glm::vec3 local{HideSymbolOffset.x, HideSymbolOffset.y, HideSymbolDepth};
  BoardHost& host = BoardHost::Current();
  engine::Transform* gameRoot = host.GetGameRoot();
  engine::Transform* root = RootTransform();
  engine::Transform* center = CenterTransform();
  // Without a game root or a bound view, and likewise without a camera below, the plain local
  // offset is used.
  if (!gameRoot || !root || !center) {
    s->transform().SetLocalPosition(local);
    return;
  }
  // Placed as if the goods stood at the game root, so the symbol's place does not depend on where
  // the goods stands on the board.
  const glm::vec3 remembered = root->position();
  // From here to the last line the goods really stands elsewhere, so nothing in between may return
  // early.
  root->SetPosition(gameRoot->position());
  if (!host.HasGameCamera()) {
    s->transform().SetLocalPosition(local);
  } else {
    // The offset point is taken at depth zero, and the symbol's real depth is read separately. The
    // host turns both into a board point, which is then carried from the game root's space into
    // the goods' own.
    glm::vec3 p = center->TransformPoint({HideSymbolOffset.x, HideSymbolOffset.y, 0.f});
    glm::vec3 v = gameRoot->TransformPoint(root->InverseTransformPoint(p));
    float depth = center->TransformPoint(local).z;
    glm::vec3 q = gameRoot->InverseTransformPoint(host.WorldToBoardPoint(depth, v));
    s->transform().SetPosition(root->TransformPoint(q));
  }
  // The symbol hangs below the goods, so it moves back with it and keeps the local place just
  // found.
  root->SetPosition(remembered);
}

// The stored scale is an addition to a base size: 0 gives 0.4, 0.5 gives 0.6 and -1 shrinks the
// symbol to nothing.
void GoodsView::ApplyHideSymbolScale() {
  if (engine::GameObject* s = HideSymbol.GetAlive())
    s->transform().SetLocalScale(glm::vec3(1.f) * (HideSymbolScale + 1.f) * 0.4f);
}

void GoodsView::ShowLockChain(bool on) {
  if (on && !LockChainOverlay.GetAlive()) {
    if (engine::GameObject* root = Root.GetAlive()) {
      engine::GameObject* o = InstantiateOrPlain(PrefabNames::GOODS_LOCK_CHAIN, "goods_lock_chain", root);
      // The chain hangs on the root, unlike the symbol and the ladybug, which hang on the center.
      o->transform().SetLocalPosition({0.f, 0.13f, -0.4f});
      o->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
      o->transform().SetLocalScale(glm::vec3(1.f));
      LockChainOverlay = o;
      if (!OverlayRenderer(o)) AddChainPicture(o);
      // The renderer is looked up a second time because the line above may just have added one
      // with the chain picture.
      if (engine::Renderer* r = OverlayRenderer(o)) {
        lockChainRenderer_ = r;
        lockChainMaterial_ = r->material();
        // One queue step above what the material asked for, so the chain is drawn after things of
        // that queue.
        if (lockChainMaterial_) lockChainMaterial_->SetRenderQueue(lockChainMaterial_->renderQueue() + 1);
      }
    }
  }
  if (engine::GameObject* o = LockChainOverlay.GetAlive()) o->SetActive(on);
  LockChainShown = on;
}

void GoodsView::ShowLadyBug(bool on) {
  if (on && !LadyBug.GetAlive()) {
    if (engine::Transform* center = CenterTransform()) {
      engine::GameObject* go = InstantiateOrPlain(PrefabNames::GOODS_LADY_BUG, "goods_lady_bug", center->gameObject());
      GoodsLadyBug* bug = go->GetComponent<GoodsLadyBug>();
      // A template without the component, or the plain fallback object, gets one here, so Init can
      // be called either way.
      if (!bug) bug = go->AddComponent<GoodsLadyBug>();
      bug->Init();
      go->transform().SetLocalPosition(LadyBugRestPosition);
      go->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
      go->transform().SetLocalScale(glm::vec3(0.3f));
      LadyBug = bug;
    }
  }
  if (GoodsLadyBug* bug = LadyBug.GetAlive()) {
    // Each showing starts the bug's resting play again, also when it was built earlier.
    if (on) bug->Play(false);
    bug->gameObject()->SetActive(on);
  }
  LadyBugShown = on;
}

// Takes over a bug that came from elsewhere. It is refused while this view has a living one. The
// bug isn't moved to its rest position here; PlayLadyBugLanding does that.
void GoodsView::AttachLadyBug(GoodsLadyBug* ladyBug) {
  if (!ladyBug || LadyBug.GetAlive()) return;
  engine::Transform* center = CenterTransform();
  if (!center) return;
  LadyBug = ladyBug;
  ladyBug->transform().SetParent(center, true);
  // The new bug's renderers still carry their former queues, so the order is applied again.
  ApplyRenderOrder();
}

// The view forgets the bug and leaves it without a parent; the caller is responsible for it from
// then on. The result is null when there was none.
GoodsLadyBug* GoodsView::DetachLadyBug() {
  GoodsLadyBug* bug = LadyBug.GetAlive();
  LadyBug.Reset();
  if (bug) bug->transform().SetParent(nullptr, true);
  return bug;
}

// Without a bug there is no sequence, and the callback is not called; the caller must handle the
// null.
engine::SequencePtr GoodsView::PlayLadyBugLanding(std::function<void()> callback) {
  GoodsLadyBug* bug = LadyBug.GetAlive();
  if (!bug) return nullptr;
  // The callbacks hold this reference and not the view or a bare pointer, because either may be
  // gone before the half second is over. The caller's callback runs on completion even if the bug
  // is not there any more.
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

void GoodsView::ApplyRenderOrder() {
  // The queue is computed from the base each time and not added to the present one, so applying an
  // order of 5 twice still gives base plus 5.
  ForEachMaterial([&](engine::Material& m) { m.SetRenderQueue(QueueBase(m) + RenderOrder); }, true);
  if (GoodsLadyBug* bug = LadyBug.GetAlive()) {
    for (auto [index, order] : bug->Mats) {
      // An entry that points outside the renderer list is skipped.
      if (index < 0 || size_t(index) >= bug->Renderers.size()) continue;
      // Each part keeps its own step within the bug: an order of 10 and a part step of 2 give the
      // transparent base plus 12.
      if (engine::SpriteRenderer* r = bug->Renderers[size_t(index)].GetAlive())
        if (auto m = r->material()) m->SetRenderQueue(RenderOrder + order + TransparentQueueBase);
    }
  }
}

// Only the lists, the renderer references and the materials are dropped. The overlay objects
// themselves stay referenced; Dispose lets go of those.
void GoodsView::ClearCaches() {
  renderers_.clear();
  renderersCached_ = false;
  materials_.clear();
  materialsCached_ = false;
  outlineMaterials_.clear();
  outlineCached_ = false;
  hideSymbolRenderer_.Reset();
  hideSymbolMaterial_.reset();
  hideSymbolOutlineMaterial_.reset();
  lockChainRenderer_.Reset();
  lockChainMaterial_.reset();
}

void GoodsView::Dispose() {
  // The scale is put back first, while Root can still be reached.
  if (engine::Transform* r = RootTransform()) r->SetLocalScale(glm::vec3(1.f));
  Root.Reset();
  Center.Reset();
  EntityName.clear();
  ClearCaches();
  HideSymbol.Reset();
  LockChainOverlay.Reset();
  LadyBug.Reset();
  // The view object is reused through a pool, so each shown state must return to its default or
  // the next goods would start with it.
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

namespace goodsviews {

// Hands out the view that has been idle longest. Views whose scene object has died meanwhile are
// freed on the way; null means the caller has to make a new one.
GoodsView* TakeIdle(GoodsViewPoolMap& pool, const std::string& entityName) {
  auto& queue = pool[entityName];
  while (!queue.empty()) {
    GoodsView* view = queue.front();
    queue.pop_front();
    if (engine::GameObject* root = view->Root.GetAlive()) {
      root->SetActive(true);
      return view;
    }
    Free(view);
  }
  return nullptr;
}

GoodsView* Make(engine::GameObject* root, const std::string& entityName) {
  GoodsView* view = Pool<GoodsView>::Get();
  view->Bind(root, entityName);
  return view;
}

// The queue is chosen by the view's own entity name, so a view must be put away before Dispose
// clears that name.
void KeepIdle(GoodsViewPoolMap& pool, GoodsView* view, engine::Transform* parent) {
  if (!view) return;
  auto& queue = pool[view->EntityName];
  // A view that is already waiting isn't queued twice; otherwise two goods could be given the same
  // one.
  for (GoodsView* v : queue)
    if (v == view) return;
  if (engine::GameObject* root = view->Root.GetAlive()) {
    root->SetActive(false);
    root->transform().SetParent(parent, true);
  }
  // A view with a dead root is queued as well, and TakeIdle sorts it out later.
  queue.push_back(view);
}

// The view must not be null or still stand in an idle queue; TakeIdle removes it from the queue
// before calling this.
void Free(GoodsView* view) {
  view->Dispose();
  Pool<GoodsView>::Release(view);
}

}  // namespace goodsviews
