/*
 * Fills a row with buttons made from one prefab and reports which items are picked. Build comes
 * first: it appends the buttons, wires their taps and lets a layout group place them once, a frame
 * later. The other methods walk that same button list, so before Build, or without the prefab,
 * they find nothing. Stock and level are looked up at each tap, not kept here.
 */
#include "src/ui/level/popups/PrePropRow.h"

#include "engine/ui/LayoutGroup.h"
#include "src/core/FrameTask.h"
#include "src/core/ids/view/BuyProp.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_COMMON_PRE_PROP_NODE.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/UIMgr.h"
#include "src/levels/GameConst.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"
#include "src/ui/level/LevelPropNodes.h"

namespace {

// The layout places the buttons once; from then on they keep where it put them.
engine::Routine SwitchOffLayoutNextFrame(engine::Ref<engine::HorizontalLayoutGroup> layout) {
  co_yield engine::NextFrame{};
  if (engine::HorizontalLayoutGroup* l = layout.GetAlive()) {
    l->SetLayout();
    l->SetEnabled(false);
  }
}

}  // namespace

void PrePropRow::Build(engine::RectTransform* row) {
  ResMgr* res = ResMgr::InstanceIfAlive();
  auto prefab = res ? res->GetPrefab(PrefabNames::UI_COMMON_PRE_PROP_NODE) : nullptr;
  const auto& items = levels::GameConst::PreProps();
  const auto& unlocks = levels::GameConst::PrePropUnlockLevels();
  for (size_t k = 0; row && prefab && k < items.size(); ++k) {
    engine::GameObject* go = prefab->Instantiate(row->gameObject());
    auto* button = go ? go->GetComponent<UICommonPrePropNode>() : nullptr;
    // A button that could not be made is skipped, so an index in buttons_ need not match the index
    // in items; Find goes by item.
    if (!button) continue;
    // The two tables run in parallel: unlocks needs an entry for each item.
    button->Init(items[k], unlocks[k]);
    buttons_.push_back(button);
    engine::Ref<UICommonPrePropNode> ref(button);
    // The handler holds a weak handle to the button and nothing of the row, and Tap accepts the
    // null it yields once the button is gone.
    ZEventListener::Get(go)->OnClick = [ref] { Tap(ref.GetAlive()); };
  }
  if (!row) return;
  auto* layout = row->gameObject()->GetComponent<engine::HorizontalLayoutGroup>();
  if (!layout) layout = row->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
  layout->spacing = 40.f;
  layout->childAlignment = engine::TextAlignment::MiddleCenter;
  FrameTask::Start(SwitchOffLayoutNextFrame(engine::Ref<engine::HorizontalLayoutGroup>(layout)), false);
}

void PrePropRow::Tap(UICommonPrePropNode* button) {
  GameUtil::PlayButtonClick();
  if (!button) return;
  const ItemId item = button->GetItem();
  // With an unlock level of 8, a tap at level 7 stops here and one at level 8 goes on.
  if (PlayerDataStore::GetInt(PlayerDataKey::CurLevel) < levels::GameConst::PrePropUnlockLevel(item)) return;
  if (UserDataMgr::GetItemCount(item) > 0) {
    button->SetSelected(!button->IsSelected);
    return;
  }
  UIMgr::Instance().OpenView<UIViews::BuyProp>({item, GameUtil::GetBuyPropCount(item), GameUtil::GetPropPrice(item)});
}

void PrePropRow::Refresh() {
  for (UICommonPrePropNode* b : buttons_) b->Refresh();
}

void PrePropRow::Localize() {
  for (UICommonPrePropNode* b : buttons_) b->Localize();
}

void PrePropRow::ClearSelection() {
  for (UICommonPrePropNode* b : buttons_) b->SetSelected(false);
}

UICommonPrePropNode* PrePropRow::Find(ItemId item) const {
  for (UICommonPrePropNode* b : buttons_)
    if (b->GetItem() == item) return b;
  return nullptr;
}

std::vector<ItemId> PrePropRow::Chosen() const {
  std::vector<ItemId> out;
  for (UICommonPrePropNode* b : buttons_)
    if (b->IsChosen()) out.push_back(b->GetItem());
  return out;
}
