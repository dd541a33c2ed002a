/*
 * Shows a head icon inside a frame and recycles the frames' border nodes between portraits. A
 * portrait node gives its old border back to the catalogue, asks for one by frame id and hangs it
 * under its own border position. The catalogue keeps one queue of idle borders per kind, held in
 * the game context, and makes a border from its template only when that queue has no live one. A
 * border must be either in use by one portrait or idle in a queue, never both.
 */
#include "src/ui/widgets/Portraits.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/PoolQueue.h"
#include "src/core/GameContext.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/ResNameFwd.h"
#include "src/core/res/names/PrefabName/UI_PORTRAIT_BORDER_GOLD.h"
#include "src/core/res/names/PrefabName/UI_PORTRAIT_BORDER_NORMAL.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_HEAD_BORDER_1.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_HEAD_BORDER_2.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_HEAD_BORDER_3.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_HEAD_BORDER_4.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_HEAD_BORDER_5.h"
#include "src/core/res/names/SpriteName/UI_ICON_HEAD_1.h"
#include "src/core/res/names/SpriteName/UI_ICON_HEAD_10.h"
#include "src/core/res/names/SpriteName/UI_ICON_HEAD_11.h"
#include "src/core/res/names/SpriteName/UI_ICON_HEAD_12.h"
#include "src/core/res/names/SpriteName/UI_ICON_HEAD_13.h"
#include "src/core/res/names/SpriteName/UI_ICON_HEAD_14.h"
#include "src/core/res/names/SpriteName/UI_ICON_HEAD_15.h"
#include "src/core/res/names/SpriteName/UI_ICON_HEAD_16.h"
#include "src/core/res/names/SpriteName/UI_ICON_HEAD_17.h"
#include "src/core/res/names/SpriteName/UI_ICON_HEAD_18.h"
#include "src/core/res/names/SpriteName/UI_ICON_HEAD_2.h"
#include "src/core/res/names/SpriteName/UI_ICON_HEAD_3.h"
#include "src/core/res/names/SpriteName/UI_ICON_HEAD_4.h"
#include "src/core/res/names/SpriteName/UI_ICON_HEAD_5.h"
#include "src/core/res/names/SpriteName/UI_ICON_HEAD_6.h"
#include "src/core/res/names/SpriteName/UI_ICON_HEAD_7.h"
#include "src/core/res/names/SpriteName/UI_ICON_HEAD_8.h"
#include "src/core/res/names/SpriteName/UI_ICON_HEAD_9.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/view/UIViewRoot.h"
#include "src/player/timed/PrivilegeRegistry.h"

namespace {

// The portrait id is the index here, so id 0 is UI_ICON_HEAD_1 and id 17 is UI_ICON_HEAD_18.
// Reordering the entries would change the head shown for an id already stored; the clamp in
// GetPortraitSpriteName and GetPortraitCount must follow the length.
constexpr std::array<SpriteName, 18> kHeads = {
    SpriteNames::UI_ICON_HEAD_1,  SpriteNames::UI_ICON_HEAD_2,  SpriteNames::UI_ICON_HEAD_3,  SpriteNames::UI_ICON_HEAD_4,
    SpriteNames::UI_ICON_HEAD_5,  SpriteNames::UI_ICON_HEAD_6,  SpriteNames::UI_ICON_HEAD_7,  SpriteNames::UI_ICON_HEAD_8,
    SpriteNames::UI_ICON_HEAD_9,  SpriteNames::UI_ICON_HEAD_10, SpriteNames::UI_ICON_HEAD_11, SpriteNames::UI_ICON_HEAD_12,
    SpriteNames::UI_ICON_HEAD_13, SpriteNames::UI_ICON_HEAD_14, SpriteNames::UI_ICON_HEAD_15, SpriteNames::UI_ICON_HEAD_16,
    SpriteNames::UI_ICON_HEAD_17, SpriteNames::UI_ICON_HEAD_18};

// The gold entry needs no sprite because TakeBorder sets one only on normal borders. The length
// must agree with GetFrameCount.
const std::array<FrameInfo, 6> kFrames = {{
    {1, BorderKind::Normal, SpriteNames::UI_ICON_COMMON_HEAD_BORDER_1},
    {2, BorderKind::Normal, SpriteNames::UI_ICON_COMMON_HEAD_BORDER_2},
    {3, BorderKind::Normal, SpriteNames::UI_ICON_COMMON_HEAD_BORDER_3},
    {4, BorderKind::Normal, SpriteNames::UI_ICON_COMMON_HEAD_BORDER_4},
    {5, BorderKind::Normal, SpriteNames::UI_ICON_COMMON_HEAD_BORDER_5},
    {6, BorderKind::Gold, SpriteNames::None},
}};

// Idle border nodes per kind, as weak handles (a node destroyed with its scene is dropped), kept
// in the game context.
struct BorderPools {
  std::array<engine::PoolQueue<engine::Ref<engine::Component>>, 2> byKind;
};
std::array<engine::PoolQueue<engine::Ref<engine::Component>>, 2>& Pools() {
  return GameContext::Current().Get<BorderPools>().byKind;
}

// IPortraitBorder is not itself a component, so this casts across to the component side of the
// same object; null gives null.
engine::Component* AsComponent(IPortraitBorder* b) { return dynamic_cast<engine::Component*>(b); }

// Drops the handles of destroyed borders, so that whatever is left in the queue can be
// reactivated.
void Prune(engine::PoolQueue<engine::Ref<engine::Component>>& pool) {
  pool.erase(std::remove_if(pool.begin(), pool.end(), [](const auto& r) { return !r.GetAlive(); }), pool.end());
}

// Null while there is no view root; a border is then made without a parent, or left where it was
// when released.
engine::RectTransform* IdleParent() {
  UIViewRoot* root = UIViewRoot::InstanceIfAlive();
  return root ? root->RootTransform.GetAlive() : nullptr;
}

}  // namespace

// ---- borders ----

void UIPortraitBorderNormal::SetSprite(SpriteName sprite) {
  engine::GameObject* go = GetBorderImg();
  auto* img = go ? go->GetComponent<engine::UIImage>() : nullptr;
  if (img && ResMgr::InstanceIfAlive()) img->SetSprite(ResMgr::InstanceIfAlive()->GetSprite(sprite));
}

// ---- node ----

void UIPortraitNode::Init(bool clickable, bool masked) {
  BindChildren();
  if (auto* img = gameObject()->GetComponent<engine::UIImage>()) img->raycastTarget = clickable;
  if (engine::GameObject* mask = binder_.Object(kMask))
    if (auto* m = mask->GetComponent<engine::Mask>()) m->SetEnabled(masked);
}

void UIPortraitNode::SetPortrait(int portraitId) {
  engine::GameObject* go = binder_.Object(kPortraitImg);
  if (auto* img = go ? go->GetComponent<engine::UIImage>() : nullptr) img->SetSprite(PortraitCatalog::GetPortraitSprite(portraitId));
}

IPortraitBorder* UIPortraitNode::border() const { return dynamic_cast<IPortraitBorder*>(border_.GetAlive()); }

// The old border goes back before the new one is asked for, so a portrait that changes from frame
// 2 to frame 4 can get the very same node with another sprite, if no other normal border is idle.
void UIPortraitNode::SetFrame(int frameId, bool goldAllowed) {
  if (IPortraitBorder* old = border()) PortraitCatalog::ReleaseBorder(old);
  // Cleared at once, because TakeBorder may find nothing and the released node may soon belong to
  // another portrait.
  border_.Reset();
  if (frameId == 0 || frameId == 6) frameId = goldAllowed ? 6 : 1;
  IPortraitBorder* b = PortraitCatalog::TakeBorder(frameId);
  if (!b) return;
  border_ = engine::Ref<engine::Component>(AsComponent(b));
  engine::RectTransform* r = b->GetRect();
  engine::RectTransform* pos = binder_.Rect(kBorderPos);
  if (r && pos) {
    r->SetParent(pos, false);
    r->SetAnchoredPosition({0.f, 0.f});
    r->SetLocalScale(glm::vec3(1.f));
  }
}

void UIPortraitNode::SetMaskable(bool maskable) {
  engine::GameObject* go = binder_.Object(kPortraitImg);
  if (auto* img = go ? go->GetComponent<engine::UIImage>() : nullptr) UIUtil::SetMaskable(img, maskable);
}

// ---- catalogue ----

int PortraitCatalog::GetFrameIdAt(int index) {
  return index >= 0 && index < static_cast<int>(kFrames.size()) ? kFrames[static_cast<size_t>(index)].id : 0;
}

const FrameInfo* PortraitCatalog::FindFrame(int id) {
  for (const FrameInfo& f : kFrames)
    if (f.id == id) return &f;
  return nullptr;
}

SpriteName PortraitCatalog::GetPortraitSpriteName(int portraitId) {
  // Ids outside the list fall to the nearest end: -3 shows the first head, 40 the last.
  return kHeads[static_cast<size_t>(std::clamp(portraitId, 0, 17))];
}

std::shared_ptr<engine::Sprite> PortraitCatalog::GetPortraitSprite(int portraitId) {
  return ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetSprite(GetPortraitSpriteName(portraitId)) : nullptr;
}

int PortraitCatalog::GetRandomPortraitId() { return engine::Random::Range(0, GetPortraitCount()); }

bool PortraitCatalog::IsFrameLocked(int id) {
  const FrameInfo* f = FindFrame(id);
  if (!f) return true;
  if (f->kind == BorderKind::Gold) return !PrivilegeRegistry::GoldPortraitPrivilege().IsActive();
  return false;
}

// An id that is not in the list gives an empty hint although IsFrameLocked reports it locked. The
// gold frame gives its hint whether or not the privilege is active.
std::string PortraitCatalog::GetFrameLockHint(int id) {
  const FrameInfo* f = FindFrame(id);
  return f && f->kind == BorderKind::Gold ? "GoldPortraitLockHint" : "";
}

// Takes the longest idle border of the frame's kind, or makes one, and resets its transform. The
// caller has to parent it and later give it back through ReleaseBorder.
IPortraitBorder* PortraitCatalog::TakeBorder(int frameId) {
  const FrameInfo* frame = FindFrame(frameId);
  if (!frame) return nullptr;
  auto& pool = Pools()[static_cast<size_t>(frame->kind)];
  // Must run before the empty check: a queue holding only dead handles would otherwise look
  // usable.
  Prune(pool);
  IPortraitBorder* border = nullptr;
  if (!pool.empty()) {
    engine::Component* c = pool.front().GetAlive();
    pool.pop_front();
    border = dynamic_cast<IPortraitBorder*>(c);
    if (c) c->gameObject()->SetActive(true);
  }
  if (!border) {
    const PrefabName name =
        frame->kind == BorderKind::Gold ? PrefabNames::UI_PORTRAIT_BORDER_GOLD : PrefabNames::UI_PORTRAIT_BORDER_NORMAL;
    std::shared_ptr<PrefabTemplate> tpl = ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetPrefab(name) : nullptr;
    engine::RectTransform* parent = IdleParent();
    engine::GameObject* go = tpl ? tpl->Instantiate(parent ? parent->gameObject() : nullptr) : nullptr;
    border = go ? go->GetComponent<IPortraitBorder>() : nullptr;
    if (!border) {
      Log::ErrorFormat("PortraitCatalog.TakeBorder: no border template for frame {0}", frameId);
      // An instance without a border component is of no use and would stay in the scene, so it is
      // destroyed.
      if (go) engine::GameObject::Destroy(go);
      return nullptr;
    }
    // Init is called only on new borders; a pooled one has kept its bindings.
    border->Init();
  }
  // A pooled border may still carry scale, offset or rotation from its last place.
  if (engine::RectTransform* r = border->GetRect()) {
    r->SetLocalScale(glm::vec3(1.f));
    r->SetAnchoredPosition({0.f, 0.f});
    r->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  }
  // A pooled normal border may have served another frame, so its sprite is set each time.
  if (frame->kind == BorderKind::Normal) border->SetSprite(frame->sprite);
  return border;
}

void PortraitCatalog::ReleaseBorder(IPortraitBorder* border) {
  engine::Component* c = border ? AsComponent(border) : nullptr;
  if (!c || c->IsDestroyed()) return;
  auto& pool = Pools()[static_cast<size_t>(border->GetKind())];
  // Queued twice, the same node would be handed to two portraits.
  for (const auto& r : pool)
    if (r.GetAlive() == c) return;
  pool.push_back(engine::Ref<engine::Component>(c));
  // Moved out of the portrait so that it is not destroyed together with it.
  if (engine::RectTransform* parent = IdleParent()) c->transform().SetParent(parent, false);
  c->gameObject()->SetActive(false);
}

size_t PortraitCatalog::PoolSize(BorderKind kind) {
  auto& pool = Pools()[static_cast<size_t>(kind)];
  Prune(pool);
  return pool.size();
}

void RegisterPortraits(ComponentRegistry& registry) {
  registry.Register<UIPortraitNode>("UIPortraitNode");
  registry.Register<UIPortraitBorderNormal>("UIPortraitBorderNormal");
  registry.Register<UIPortraitBorderGold>("UIPortraitBorderGold");
}
