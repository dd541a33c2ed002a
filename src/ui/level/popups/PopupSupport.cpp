/*
 * Gives the level popups their difficulty styling, their icon rows and a way to run routines on
 * the view root. Sprites set by name go through SetSpriteByName, so a missing image, catalogue or
 * name leaves the current picture in place. The functions keep no state of their own; the caller
 * owns the row list that ShowLoseRows grows and reuses.
 */
#include "src/ui/level/popups/PopupSupport.h"

#include <algorithm>

#include "engine/routine/RoutineHost.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_GAME_LOSE_NODE.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/player/timed/InfiniteItemTimer.h"
#include "src/ui/level/popups/UIGameLoseNode.h"

const char* DifficultyTitleMaterial(int difficulty) {
  switch (difficulty) {
    case 0: return "font_en SDF - blue - outline";
    case 1: return "font_en SDF - tittle - level - hard";
    default: return "font_en SDF - tittle - level - super - hard";
  }
}

// 0 also gives the super hard key, so a caller has to hide the warning for a normal level.
const char* DifficultyWarningKey(int difficulty) { return difficulty == 1 ? "HardLevelDesc" : "SuperHardLevelDesc"; }

void SetSpriteByName(engine::UIImage* image, const std::string& name) {
  ResMgr* res = ResMgr::InstanceIfAlive();
  if (image && res && !name.empty()) image->SetSprite(res->GetSpriteByName(name));
}

void CentreIconAndLabel(engine::RectTransform* icon, engine::RichText* label, float gap) {
  engine::RectTransform* box = label ? label->rectTransform() : nullptr;
  if (!icon || !box) return;
  const float iconW = icon->sizeDelta().x, boxW = box->sizeDelta().x;
  const float textW = std::min(label->preferredWidth(), boxW);
  // Icon 40, gap 12, text 100 and box 300 give left = -76: the icon's centre goes to -56 and the
  // box's to 126, which puts the box's left edge, where the text starts, at -24. The pair then
  // spans -76 to 76. Text wider than its box counts as the box width.
  const float left = -(iconW + gap + textW) * 0.5f;
  icon->SetAnchoredPosition({left + iconW * 0.5f, icon->anchoredPosition().y});
  box->SetAnchoredPosition({left + iconW + gap + boxW * 0.5f, box->anchoredPosition().y});
}

void ShowLifeAtStake(engine::UIImage* heart, engine::RichText* minusOne, engine::RichText* desc, const char* lossKey) {
  const bool infinite = InfiniteItemTimer::IsActive(ItemId::InfinityLife);
  SetSpriteByName(heart, infinite ? "ui_icon_common_prop_infinity_life" : "ui_icon_common_prop_life");
  if (minusOne) minusOne->gameObject()->SetActive(!infinite);
  if (desc && lossKey) LanguageMgr::Instance().SetText(desc, infinite ? "InfiniteLifeNoLossDesc" : lossKey);
}

void RunOnViewRoot(engine::Routine routine) {
  UIViewRoot* root = UIViewRoot::InstanceIfAlive();
  if (!root) return;
  engine::GameObject* go = root->gameObject();
  auto* host = go->GetComponent<engine::RoutineHost>();
  if (!host) host = go->AddComponent<engine::RoutineHost>();
  host->StartRoutine(std::move(routine));
}

void UIDifficultyPopup::ApplyDifficulty(int difficulty, engine::UIImage* main, engine::UIImage* close,
                                        engine::UIImage* inner) const {
  const bool normal = difficulty == 0, hard = difficulty == 1;
  SetSpriteByName(main, normal ? NormalBg : hard ? HardBg : SuperHardBg);
  SetSpriteByName(close, normal ? NormalCloseBg : hard ? HardCloseBg : SuperHardCloseBg);
  SetSpriteByName(inner, normal ? NormalInnerBg : hard ? HardInnerBg : SuperHardInnerBg);
}

void ShowLoseRows(engine::RectTransform* parent, std::vector<UIGameLoseNode*>& rows,
                  const std::vector<LoseShowEntry>& list) {
  ResMgr* res = ResMgr::InstanceIfAlive();
  auto prefab = res ? res->GetPrefab(PrefabNames::UI_GAME_LOSE_NODE) : nullptr;
  while (parent && prefab && rows.size() < list.size()) {
    engine::GameObject* go = prefab->Instantiate(parent->gameObject());
    UIGameLoseNode* node = go ? go->GetComponent<UIGameLoseNode>() : nullptr;
    // Without this break a template lacking the component would loop forever, since rows would
    // never grow.
    if (!node) break;
    node->Init();
    rows.push_back(node);
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    const bool shown = i < list.size();
    if (shown) {
      rows[i]->SetData(list[i]);
      // Three entries land at -170, 0 and 170, two at -85 and 85. The list has at least one entry
      // here, so size() - 1 cannot wrap.
      if (engine::RectTransform* r = rows[i]->rect())
        r->SetAnchoredPosition({(static_cast<float>(i) - 0.5f * static_cast<float>(list.size() - 1)) * 170.f, 0.f});
    }
    rows[i]->gameObject()->SetActive(shown);
  }
}
