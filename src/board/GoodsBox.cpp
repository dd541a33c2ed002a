/*
 * Holds a box's goods as stacked layers, layer 0 in front, with the anchors they sit on and the
 * locks that hold the box back. Create picks the class for a type, Build makes the root, the view
 * and the slot colliders, and Clear gives the goods back and destroys the root. Layers are pooled
 * lists in which null marks a free slot. A lock chain adds its own block to BlockCount, lifted
 * when its links run out, one by one or all at once through a rewarded video.
 */
#include "src/board/GoodsBox.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"
#include "engine/routine/RoutineHost.h"
#include "platform/SDKInterface.h"
#include "src/board/BoxComponents.h"
#include "src/board/Goods.h"
#include "src/core/Log.h"
#include "src/core/Pools.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/AudioName/SOUND_CHAIN_BREAK.h"
#include "src/core/res/names/PrefabName/LOCK_BOX_CHAIN.h"
#include "src/core/sound/SoundMgr.h"
#include "src/core/ui/ScreenUtil.h"

GoodsBox::GoodsBox() = default;

// Clear leaves Layers empty and RootObject reset, so a box already cleared is not cleared again
// here.
GoodsBox::~GoodsBox() {
  // A box dropped without Clear still gives its goods back and ends its routines with its root.
  if (!Layers.empty() || RootObject.GetAlive()) GoodsBox::Clear();
}

// ---- registry ----

const GoodsBoxMeta* GoodsBox::FindMeta(std::optional<BoxType> type, const GoodsBoxClass** boxClass) {
  if (boxClass) *boxClass = nullptr;
  if (type) {
    for (const GoodsBoxClass& c : BoxClasses()) {
      if (c.Meta.TypeId == static_cast<int>(*type)) {
        if (boxClass) *boxClass = &c;
        return &c.Meta;
      }
    }
  }
  Log::ErrorFormat("未找到类型{0}", std::string("GoodsBoxMeta"));
  return nullptr;
}

const GoodsBoxMeta* GoodsBox::GetMetaWithType(int type, const GoodsBoxClass** boxClass) {
  return FindMeta(static_cast<BoxType>(type), boxClass);
}

const GoodsBoxMeta* GoodsBox::GetMeta(int type) { return GetMetaWithType(type, nullptr); }

const GoodsBoxMeta* GoodsBox::FindMetaByEditorClass(std::string_view editorClass, const GoodsBoxClass** boxClass) {
  if (boxClass) *boxClass = nullptr;
  for (const GoodsBoxClass& c : BoxClasses()) {
    if (c.Meta.EditorBoxType == editorClass) {
      if (boxClass) *boxClass = &c;
      return &c.Meta;
    }
  }
  Log::ErrorFormat("未找到类型{0}", std::string("GoodsBoxMeta"));
  return nullptr;
}

const GoodsBoxMeta* GoodsBox::GetMetaByEditorClass(std::string_view editorClass) {
  return FindMetaByEditorClass(editorClass, nullptr);
}

std::unique_ptr<GoodsBox> GoodsBox::Create(int type) {
  const GoodsBoxClass* c = nullptr;
  // An unknown type gives null, after FindMeta has logged it, so the caller must check.
  if (!GetMetaWithType(type, &c) || !c) return nullptr;
  return c->Create();
}

// ---- life cycle ----

void GoodsBox::Build(engine::Transform* parent) {
  if (!RootObject.GetAlive()) {
    engine::GameObject* root = engine::GameObject::Create("goods_box", parent ? parent->gameObject() : nullptr);
    root->transform().SetLocalPosition(glm::vec3(0.f));
    root->transform().SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    root->transform().SetLocalScale(glm::vec3(1.f));
    RootObject = root;
  }
  BuildView(&RootObject.GetAlive()->transform());
  if (ScreenUtil::IsDesktop()) UseCatalogueTextures();
  // Reads row 0 of Anchors, so it has to follow BuildView; without anchors it makes no colliders.
  CreateSlotColliders();
  IsActive = true;
}

engine::GameObject* GoodsBox::InstantiateUnderRoot(PrefabName name, engine::Transform* parent) {
  std::shared_ptr<PrefabTemplate> prefab = ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetPrefab(name) : nullptr;
  engine::GameObject* go = prefab && parent ? prefab->Instantiate(parent->gameObject()) : nullptr;
  if (!go) {
    Log::ErrorFormat("GoodsBox: template {0} missing", static_cast<int>(name));
    return nullptr;
  }
  go->transform().SetLocalPosition(glm::vec3(0.f));
  go->transform().SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  go->transform().SetLocalScale(glm::vec3(1.f));
  return go;
}

void GoodsBox::TakeAnchors(engine::GameObject* view, int rows, int perRow) {
  Anchors.clear();
  boxView_ = view;
  engine::Transform* poss = view ? view->transform().Find("poss") : nullptr;
  if (!poss) return;
  for (int r = 0; r < rows; ++r) {
    std::vector<engine::Ref<engine::Transform>> row;
    // Children are read row by row: with 3 per row, row 1 slot 2 is child 5. A missing child is
    // left out, not stored as null, and a row with none at all ends the search.
    for (int i = 0; i < perRow; ++i)
      if (engine::Transform* a = poss->GetChild(r * perRow + i)) row.emplace_back(a);
    if (row.empty()) break;
    Anchors.push_back(std::move(row));
  }
}

void GoodsBox::UseCatalogueTextures() {
  engine::GameObject* root = RootObject.GetAlive();
  if (!root || !ResMgr::InstanceIfAlive()) return;
  for (engine::MeshRenderer* r : root->GetComponentsInChildren<engine::MeshRenderer>(true))
    for (const std::shared_ptr<engine::Material>& m : r->materials()) {
      // The replacement is found by the name of the texture already on the material; where the
      // lookup finds none, the old texture stays.
      std::shared_ptr<engine::Texture> current = m ? m->mainTexture() : nullptr;
      if (!current) continue;
      if (std::shared_ptr<engine::Texture2D> t = ResMgr::InstanceIfAlive()->GetBoxTexture(current->name)) m->SetMainTexture(t);
    }
}

void GoodsBox::CreateSlotColliders() {
  engine::GameObject* root = RootObject.GetAlive();
  if (!root || Anchors.empty()) return;
  const float w = GetSlotWidth();
  const float h = GetSlotHeight();
  for (int i = 0; i < static_cast<int>(Anchors[0].size()); ++i) {
    engine::Transform* anchor = Anchors[0][static_cast<size_t>(i)].GetAlive();
    if (!anchor) continue;
    glm::vec3 local = root->transform().InverseTransformPoint(anchor->position());
    local.z = ColliderDepth;
    engine::GameObject* go = engine::GameObject::Create("goods_collider", root);
    go->transform().SetLocalPosition(local);
    const float px = GetColliderPadX(i).value_or(0.f);
    const float py = GetColliderPadY(i).value_or(0.f);
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->center = {px, h * 0.5f, 0.f};
    // Sideways padding widens one side only: with px 0.1 the box runs from -w/2 to w/2 + 0.2, and
    // with px -0.1 the extra 0.2 lies on the left. Vertical padding ignores its sign and adds |py|
    // both below 0 and above h.
    box->size = {w + 2.f * std::abs(px), h + 2.f * std::abs(py), 0.001f};
    auto* slot = go->AddComponent<GoodsSlotCollider>();
    // Copied once, so Placement.Serial must be set before Build for a hit to be traced back to
    // this box.
    slot->BoxSerial = Placement.Serial;
    slot->Index = i;
  }
}

void GoodsBox::ReleaseLayer(GoodsLayer* layer) {
  if (!layer) return;
  for (Goods*& g : *layer) {
    TypePool::Release(g);
    g = nullptr;
  }
  ListPool<Goods*>::Release(layer);
}

void GoodsBox::Clear() {
  ++*life_;
  // Goods go back while the root still lives, since their views can hang below its slot anchors
  // and would be destroyed with it.
  for (GoodsLayer* layer : Layers) ReleaseLayer(layer);
  Layers.clear();
  Anchors.clear();
  if (engine::GameObject* root = RootObject.GetAlive()) {
    // Ends the routines hosted on the root now, not when the object is freed.
    if (auto* host = root->GetComponent<engine::RoutineHost>()) host->StopAllRoutines();
    engine::GameObject::Destroy(root);
  }
  RootObject.Reset();
  boxView_.Reset();
  ChainView.Reset();
  IsActive = false;
  ChainLinks = 0;
}

void GoodsBox::SetLocalPosition(float x, float y, float z) {
  if (engine::Transform* r = GetRoot()) r->SetLocalPosition({x, y, z});
}

void GoodsBox::SetActive(bool active) {
  if (active == IsActive) return;
  engine::GameObject* root = RootObject.GetAlive();
  // Without a root the box cannot be switched on and IsActive stays as it was; switching off only
  // records the flag.
  if (active && !root) return;
  IsActive = active;
  if (root) root->SetActive(active);
}

engine::Transform* GoodsBox::GetRoot() const {
  engine::GameObject* r = RootObject.GetAlive();
  return r ? &r->transform() : nullptr;
}

// ---- layers ----

GoodsLayer* GoodsBox::GetLayer(int layer) const {
  if (layer < 0 || layer >= GetLayerCount()) return nullptr;
  return Layers[static_cast<size_t>(layer)];
}

Goods* GoodsBox::GetGoods(int layer, int slot) const {
  GoodsLayer* l = GetLayer(layer);
  if (!l || slot < 0 || slot >= static_cast<int>(l->size())) return nullptr;
  return (*l)[static_cast<size_t>(slot)];
}

engine::Transform* GoodsBox::GetSlotAnchor(int layer, int slot) const {
  if (layer < 0 || layer >= static_cast<int>(Anchors.size())) return nullptr;
  const auto& row = Anchors[static_cast<size_t>(layer)];
  if (slot < 0 || slot >= static_cast<int>(row.size())) return nullptr;
  return row[static_cast<size_t>(slot)].GetAlive();
}

void GoodsBox::PutGoodsAt(Goods* goods, int layer, int slot) {
  if (layer < 0 || slot < 0 || slot >= GetSlotCount()) {
    Log::ErrorFormat("PutGoodsAt out of range, layer {0} slot {1}", layer, slot);
    return;
  }
  // Layers in front are made too: layer 2 in an empty box adds layers 0, 1 and 2, the first two
  // holding only nulls.
  while (GetLayerCount() <= layer) {
    GoodsLayer* l = ListPool<Goods*>::Get();
    l->assign(static_cast<size_t>(GetSlotCount()), nullptr);
    Layers.push_back(l);
  }
  GoodsLayer*& l = Layers[static_cast<size_t>(layer)];
  if (!l) {
    l = ListPool<Goods*>::Get();
    l->assign(static_cast<size_t>(GetSlotCount()), nullptr);
  }
  // AppendGoods grows a layer one entry at a time, so an existing layer may be shorter than the
  // slot count.
  if (static_cast<int>(l->size()) <= slot) l->resize(static_cast<size_t>(slot) + 1, nullptr);
  if ((*l)[static_cast<size_t>(slot)]) return;
  if (goods) goods->SetLayer(layer);
  (*l)[static_cast<size_t>(slot)] = goods;
}

void GoodsBox::AppendGoods(Goods* goods) {
  GoodsLayer* last = Layers.empty() ? nullptr : Layers.back();
  // With 3 slots, seven calls on an empty box make layers of 3, 3 and 1. A null goods takes up an
  // entry too, which keeps a gap in place.
  if (!last || static_cast<int>(last->size()) >= GetSlotCount()) {
    last = ListPool<Goods*>::Get();
    Layers.push_back(last);
  }
  if (goods) goods->SetLayer(GetLayerCount() - 1);
  last->push_back(goods);
}

bool GoodsBox::IsLayerAllowed(int layer) const {
  const int limit = GetLayerLimit();
  // A limit of 0 means no limit; a limit of 2 allows layers 0 and 1.
  return limit == 0 || layer < limit;
}

bool GoodsBox::IsGoodsListEmpty(const GoodsLayer* list) {
  if (!list) return true;
  return std::none_of(list->begin(), list->end(), [](Goods* g) { return g != nullptr; });
}

bool GoodsBox::IsLayerEmpty(int layer) const { return IsGoodsListEmpty(GetLayer(layer)); }

bool GoodsBox::IsEmpty() const {
  return std::all_of(Layers.begin(), Layers.end(), [](const GoodsLayer* l) { return IsGoodsListEmpty(l); });
}

int GoodsBox::CountGoods() const {
  int n = 0;
  for (const GoodsLayer* l : Layers)
    if (l)
      for (Goods* g : *l) n += g ? 1 : 0;
  return n;
}

void GoodsBox::RemoveEmptyLayers() {
  // Runs from the back so that an erase shifts only layers already looked at. If layer 0 is empty,
  // the next layer that has goods becomes the front.
  for (int i = GetLayerCount() - 1; i >= 0; --i) {
    GoodsLayer* l = Layers[static_cast<size_t>(i)];
    if (!IsGoodsListEmpty(l)) continue;
    if (l) ListPool<Goods*>::Release(l);
    Layers.erase(Layers.begin() + i);
  }
}

void GoodsBox::TakeAllGoods(std::vector<Goods*>& list) {
  // Collects from the back layer to the front, skipping goods already in the list. Only the layer
  // lists return to their pool afterwards, so the goods are now the caller's to release.
  for (int i = GetLayerCount() - 1; i >= 0; --i) {
    GoodsLayer* l = Layers[static_cast<size_t>(i)];
    if (!l) continue;
    for (Goods* g : *l)
      if (g && std::find(list.begin(), list.end(), g) == list.end()) list.push_back(g);
  }
  for (GoodsLayer* l : Layers)
    if (l) ListPool<Goods*>::Release(l);
  Layers.clear();
}

bool GoodsBox::MoveFrontGoods(int fromSlot, GoodsBox* toBox, int toSlot) {
  Goods* goods = GetGoods(0, fromSlot);
  if (!goods) {
    Log::ErrorFormat("找不到fromGoods, index:{0}", fromSlot);
    return false;
  }
  if (!toBox) {
    Log::Error("toBox为空");
    return false;
  }
  // GetGoods also returns null for a slot out of range, so the range test below is still needed.
  // The checks come before the first change, so a failure leaves both boxes as they were.
  if (toBox->GetGoods(0, toSlot)) {
    Log::ErrorFormat("toBox位置有商品, index {0}", toSlot);
    return false;
  }
  if (toSlot < 0 || toSlot >= toBox->GetSlotCount()) {
    Log::ErrorFormat("toBox slot out of range, index {0}", toSlot);
    return false;
  }
  (*Layers[0])[static_cast<size_t>(fromSlot)] = nullptr;
  if (toBox->Layers.empty()) {
    GoodsLayer* l = ListPool<Goods*>::Get();
    toBox->Layers.push_back(l);
  }
  GoodsLayer*& front = toBox->Layers[0];
  if (!front) front = ListPool<Goods*>::Get();
  // A layer filled by AppendGoods can be short, and the write to toSlot would run past its end.
  if (static_cast<int>(front->size()) < toBox->GetSlotCount())
    front->resize(static_cast<size_t>(toBox->GetSlotCount()), nullptr);
  (*front)[static_cast<size_t>(toSlot)] = goods;
  goods->Reparent(0, toBox->GetSlotAnchor(0, toSlot));
  return true;
}

bool GoodsBox::TryGetTripleName(const GoodsLayer* list, std::string& name) {
  name.clear();
  if (!list || list->size() < 3) return false;
  const std::string* first = nullptr;
  static const std::string kGiftName;
  for (Goods* g : *list) {
    // One free slot rules out a match, and the whole list must agree, not just three entries of
    // it.
    if (!g) return false;
    // Gifts are compared under one shared name, so they match each other whatever their entity
    // names are.
    const std::string& n = g->IsGift ? kGiftName : g->EntityName;
    if (!first) first = &n;
    else if (*first != n) return false;
  }
  name = *first;
  return true;
}

bool GoodsBox::TryGetLayerMatch(int layer, std::string& name) const { return TryGetTripleName(GetLayer(layer), name); }

// ---- locks ----

void GoodsBox::AddLock(bool blocking) {
  // The counts are separate because OnEliminationNotice heeds BlockCount but not BusyCount. Locks
  // nest: two calls need two matching RemoveLock calls.
  if (blocking) ++BlockCount;
  else ++BusyCount;
}

void GoodsBox::RemoveLock(bool blocking) {
  int& c = blocking ? BlockCount : BusyCount;
  c = std::max(0, c - 1);
}

// ---- lock chain ----

void GoodsBox::AttachLockChain(int links) {
  if (engine::GameObject* go = InstantiateUnderRoot(PrefabNames::LOCK_BOX_CHAIN, GetRoot())) {
    if (LockBoxChain* chain = go->GetComponent<LockBoxChain>()) {
      chain->Init();
      ChainView = chain;
    }
  }
  ChainLinks = links;
  ++BlockCount;
  // Records how much of BlockCount is the chain's own. It is raised before RefreshChain, which for
  // a chain of 0 links unblocks right away.
  ++chainBlocks_;
  RefreshChain();
  if (BoardHost::Current().IsRewardedReady(LockBoxPlacement))
    SDKInterface::TrackTA("ad_show_button", [](TaProperties& p) { p.Add("view_reason", LockBoxPlacement); });
}

void GoodsBox::UnblockChain() {
  if (ChainLinks > 0 || chainBlocks_ <= 0) return;
  // With the chain and one other block, BlockCount goes from 2 to 1. Zeroing chainBlocks_ makes
  // further calls do nothing.
  BlockCount = std::max(0, BlockCount - chainBlocks_);
  chainBlocks_ = 0;
}

void GoodsBox::RefreshChain() {
  if (ChainLinks == 0) SoundMgr::Instance().PlaySound(AudioNames::SOUND_CHAIN_BREAK, 0.01f, 1.f);
  if (LockBoxChain* chain = ChainView.GetAlive()) {
    chain->SetCount(ChainLinks);
    if (ChainLinks <= 0) chain->PlayBreak();
  }
  UnblockChain();
}

bool GoodsBox::TryBreakChainLink() {
  if (ChainLinks <= 0) return false;
  --ChainLinks;
  // Going from 1 link to 0, RefreshChain plays the sound and the break and lifts the block. Going
  // from 2 to 1 it only updates the count, and the shake below follows.
  RefreshChain();
  if (ChainLinks > 0)
    if (LockBoxChain* chain = ChainView.GetAlive()) chain->PlayShake();
  return true;
}

bool GoodsBox::TryRequestVideoUnlock() {
  if (ChainLinks <= 0) return false;
  BoardHost& host = BoardHost::Current();
  // Stored before the video starts, because the finish notice carries only a placement and the
  // serial picks out the box. The links stay until that notice comes.
  host.PendingLockBoxSerial = Placement.Serial;
  host.PlayRewardedVideo(LockBoxPlacement);
  return true;
}

void GoodsBox::OnRewardedVideoFinished(std::string_view placement) {
  if (placement != LockBoxPlacement || BoardHost::Current().PendingLockBoxSerial != Placement.Serial) return;
  ChainLinks = 0;
  RefreshChain();
}

// ---- notices ----

void GoodsBox::OnFilled() {
  RefreshViews(true);
  TryEliminate(nullptr);
}

void GoodsBox::OnEliminationNotice(const GoodsList* goods, bool byProp) {
  // A blocked box takes no part, so goods behind a lock chain keep their gold coats. Otherwise
  // only the front layer is tried, and PeelGold itself passes over goods in the eliminated list.
  if (BlockCount > 0) return;
  GoodsLayer* front = GetLayer(0);
  if (!front) return;
  for (Goods* g : *front)
    if (g) g->PeelGold(goods, byProp);
}
