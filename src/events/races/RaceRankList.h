#pragma once
// The group rank widget (UI_COMMON_GROUP_RANK_WIDGET) as the cup race and the graduate rounds set it
// up: entries of one pooled type, rows copied from one row template and initialised by the row's
// own Init, the row size from the template's root.
//
//   auto* w = racesui::MakeRankList<CupRankItem, UICupRankNode>(rank_rect(), 1, PrefabNames::UI_CUP_RANK_NODE,
//       [canvas](UICupRankNode& row, UICommonGroupRankWidget* w) { row.Init(w, canvas); });
#include <functional>
#include <string>

#include "src/core/Log.h"
#include "src/core/Pools.h"
#include "src/core/res/PrefabTemplate.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_COMMON_GROUP_RANK_WIDGET.h"
#include "src/events/races/RaceViewSupport.h"
#include "src/ui/widgets/RankNames.h"
#include "src/ui/widgets/UICommonGroupRankWidget.h"

namespace racesui {

// One member's slot in a race leaderboard: place, member data and, while in sight, its row view
// of type Node. The race's item adds Refresh.
template <class Node>
class GroupRankItem : public IGroupRankEntry {
 public:
  int place = 0;  // 1-based
  glm::vec2 target{0.f};
  VelmoraDefine::VelmoraData data;
  std::string encryptUserId, teamId, teamName;
  bool isMe = false;

  glm::vec2 GetPosition() const override { return target; }
  void SetPosition(glm::vec2 p) override { target = p; }
  IGroupRankNode* GetNode() const override { return node_.GetAlive() ? raw_ : nullptr; }
  // Keeps the row only when it is a Node.
  void SetNode(IGroupRankNode* node) override {
    raw_ = dynamic_cast<Node*>(node);
    node_ = engine::Ref<Node>(raw_);
  }
  void SetData(int rank, glm::vec2 t, const VelmoraDefine::VelmoraData& d, bool me, const std::string& id,
               const std::string& team, const std::string& teamNameIn) override {
    Init(rank, t, d, me, id, team, teamNameIn);
  }
  void Init(int rank, glm::vec2 t, const VelmoraDefine::VelmoraData& d, bool me, const std::string& id, const std::string& team,
            const std::string& teamNameIn) {
    place = rank;
    target = t;
    data = d;
    isMe = me;
    encryptUserId = id;
    teamId = team;
    teamName = teamNameIn;
  }
  // The made-up name of a nameless member is made here, when the list is filled, and its glyphs
  // are rendered on the sample row: a row that shows the member later makes neither.
  void Prepare(IGroupRankNode* sample) override {
    if (Node* row = dynamic_cast<Node*>(sample)) row->PrepareName(RankNames::DisplayName(data, encryptUserId));
  }
  // Back to the pool: no place, data, row or position.
  void Dispose() {
    Init(0, glm::vec2(0.f), VelmoraDefine::VelmoraData(), false, std::string(), std::string(), std::string());
    SetNode(nullptr);
  }

 protected:
  Node* node() const { return node_.GetAlive() ? raw_ : nullptr; }

 private:
  engine::Ref<Node> node_;
  Node* raw_ = nullptr;
};

// A template's root component placed under `parent` at (0, 0); none (and a log line) without it.
template <class T>
T* PlaceTemplate(PrefabName name, engine::GameObject* parent, const char* who) {
  ResMgr* res = ResMgr::InstanceIfAlive();
  auto tpl = res && parent ? res->GetPrefab(name) : nullptr;
  engine::GameObject* go = tpl ? tpl->Instantiate(parent) : nullptr;
  T* c = go ? go->GetComponent<T>() : nullptr;
  if (!c) {
    if (parent) Log::ErrorFormat("{0}: template missing", who);
    if (go) engine::GameObject::Destroy(go);
    return nullptr;
  }
  if (auto* r = RectOf(go)) r->SetAnchoredPosition({0.f, 0.f});
  return c;
}

template <class Item, class Node>
UICommonGroupRankWidget* MakeRankList(engine::RectTransform* parent, int slot, PrefabName rowTemplate,
                                      std::function<void(Node&, UICommonGroupRankWidget*)> initRow, float bottomInset) {
  ResMgr* res = ResMgr::InstanceIfAlive();
  auto rowTpl = res ? res->GetPrefab(rowTemplate) : nullptr;
  auto* widget = PlaceTemplate<UICommonGroupRankWidget>(PrefabNames::UI_COMMON_GROUP_RANK_WIDGET,
                                                        parent ? parent->gameObject() : nullptr, "MakeRankList");
  if (!widget) return nullptr;
  if (!rowTpl) {
    Log::Error("MakeRankList: row template missing");
    return widget;
  }
  glm::vec2 rowSize{0.f};
  const nlohmann::json& size = rowTpl->document()["root"]["rect"]["sizeDelta"];
  if (size.is_array() && size.size() == 2 && size[0].is_number() && size[1].is_number())
    rowSize = {size[0].get<float>(), size[1].get<float>()};
  engine::Ref<UICommonGroupRankWidget> self(widget);
  widget->Init(
      slot, [] { return static_cast<IGroupRankEntry*>(TypePool::Get<Item>()); },
      [](IGroupRankEntry* e) { TypePool::Release(static_cast<Item*>(e)); },
      [rowTpl, self, initRow](engine::RectTransform* at) -> IGroupRankNode* {
        engine::GameObject* go = at ? rowTpl->Instantiate(at->gameObject()) : nullptr;
        Node* node = go ? go->GetComponent<Node>() : nullptr;
        if (node && initRow) initRow(*node, self.GetAlive());
        return node;
      },
      rowSize);
  if (parent) widget->SetViewSize(parent->sizeDelta(), bottomInset);
  if (engine::RectTransform* r = widget->rect()) r->SetAnchoredPosition({0.f, 0.f});
  return widget;
}

}  // namespace racesui
