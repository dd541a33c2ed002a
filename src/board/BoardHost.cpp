/*
 * Decides which host the boxes talk to and supplies the behaviour used when none is installed. The
 * installed pointer, the default host and its idle views are each kept in the current GameContext,
 * so switching the context switches all three. A view request tries the idle pool, then the
 * entity's template, then a bare object, and a released view returns to that pool.
 */
#include "src/board/BoardHost.h"

#include "src/board/GoodsBox.h"
#include "src/board/GoodsView.h"
#include "src/core/GameContext.h"
#include "src/core/res/ResMgr.h"

namespace {

// The default host: views from a plain pool of their own (an entity's template when the catalogue
// has one, else a bare object with a "center" child), no camera, no board.
class DefaultBoardHost : public BoardHost {};

// The host the boxes report to.
struct InstalledHost {
  BoardHost* host = nullptr;
};

// The default host's idle views by entity name.
struct DefaultViews {
  GoodsViewPoolMap pool;
};

GoodsViewPoolMap& DefaultViewPool() {
  return GameContext::Current().Get<DefaultViews>().pool;
}

}  // namespace

// Only the host that is still installed clears the slot, so destroying an older one leaves its
// successor in place.
BoardHost::~BoardHost() {
  if (InstalledHost* slot = GameContext::Current().Find<InstalledHost>(); slot && slot->host == this) slot->host = nullptr;
}

BoardHost& BoardHost::Current() {
  GameContext& game = GameContext::Current();
  if (const InstalledHost* slot = game.Find<InstalledHost>(); slot && slot->host) return *slot->host;
  return game.Get<DefaultBoardHost>();
}

// The pointer is not owned; null brings the default host back.
void BoardHost::SetCurrent(BoardHost* host) { GameContext::Current().Get<InstalledHost>().host = host; }

bool BoardHost::HasInstalled() {
  const InstalledHost* slot = GameContext::Current().Find<InstalledHost>();
  return slot && slot->host;
}

GoodsView* BoardHost::GetGoodsView(const std::string& entityName) {
  if (entityName.empty()) return nullptr;
  if (GoodsView* view = goodsviews::TakeIdle(DefaultViewPool(), entityName)) return view;
  engine::Transform* parent = GetGameRoot();
  engine::GameObject* root = nullptr;
  if (ResMgr::InstanceIfAlive())
    if (auto prefab = ResMgr::InstanceIfAlive()->GetEntityPrefab(entityName))
      root = prefab->Instantiate(parent ? parent->gameObject() : nullptr);
  if (!root) {
    root = engine::GameObject::Create(entityName, parent ? parent->gameObject() : nullptr);
    engine::GameObject::Create("center", root)->transform().SetLocalPosition({0.f, 0.35f, 0.f});
  }
  return goodsviews::Make(root, entityName);
}

void BoardHost::ReleaseGoodsView(GoodsView* view) { goodsviews::KeepIdle(DefaultViewPool(), view, GetGameRoot()); }

engine::Transform* BoardHost::GetGameRoot() const { return nullptr; }

// Without a camera there is no ray to follow, so x and y stay and only z is replaced: (2, 5, 9)
// without a depth becomes (2, 5, -3).
glm::vec3 BoardHost::WorldToBoardPoint(std::optional<float> depth, glm::vec3 worldPoint) const {
  worldPoint.z = depth.value_or(-3.f);
  return worldPoint;
}

glm::vec3 BoardHost::WorldToScreenPoint(glm::vec3 worldPoint) const { return worldPoint; }

const std::vector<GoodsBox*>* BoardHost::GetBoxes() const { return nullptr; }

void BoardHost::NotifyBoxesOfElimination(const GoodsList* goods, bool byProp) {
  // OnEliminationNotice must not add or remove boxes in this list, since that would invalidate the
  // running loop.
  if (const std::vector<GoodsBox*>* boxes = GetBoxes())
    for (GoodsBox* b : *boxes)
      if (b) b->OnEliminationNotice(goods, byProp);
}
