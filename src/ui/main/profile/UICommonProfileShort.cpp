/*
 * Shows the player's portrait, frame and name, and opens the profile or change-name popup on a
 * tap. Init creates the portrait node and wires the clicks; the refresh methods then copy values
 * from PlayerDataStore and the gold privilege into the widgets. None of them watches for changes,
 * so the owner calls them again when the data changes.
 */
#include "src/ui/main/profile/UICommonProfileShort.h"

#include "engine/text/RichText.h"
#include "src/core/Log.h"
#include "src/core/ids/view/ChangeName.h"
#include "src/core/ids/view/Profile.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_PORTRAIT_NODE.h"
#include "src/core/ui/GoldName.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/timed/PrivilegeRegistry.h"

void UICommonProfileShort::Init(bool clickablePortrait, const std::function<ZEventListener*(engine::GameObject*)>& listenerGetter) {
  // Has to come first: the lookups below go through the binder that this sets up.
  Bind();
  std::shared_ptr<PrefabTemplate> tpl =
      ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::UI_PORTRAIT_NODE) : nullptr;
  engine::RectTransform* anchor = portrait_rect();
  engine::GameObject* go = tpl && anchor ? tpl->Instantiate(anchor->gameObject()) : nullptr;
  // The node is null if the template, the anchor or the component is missing. The card then logs
  // an error and works without a portrait, as later uses test portrait() first.
  if (auto* node = go ? go->GetComponent<UIPortraitNode>() : nullptr) {
    node->Init(clickablePortrait, false);
    if (auto* r = dynamic_cast<engine::RectTransform*>(&go->transform())) {
      r->SetAnchoredPosition({0.f, 0.f});
      r->SetLocalScale(glm::vec3(1.f));
    }
    portrait_ = engine::Ref<UIPortraitNode>(node);
  } else {
    Log::Error("UICommonProfileShort.Init: no portrait node template");
  }
  // Every name-block child is looked up now, so a missing one shows in the binder at once.
  player_name_txt();
  player_gold_name_txt();

  // The caller can supply its own way of getting a listener; if it returns null for an object,
  // that object simply gets no click handler.
  auto get = listenerGetter ? listenerGetter : std::function<ZEventListener*(engine::GameObject*)>([](engine::GameObject* g) { return ZEventListener::Get(g); });
  engine::Ref<UICommonProfileShort> self(this);
  // The helper itself is used only inside Init, so it may capture locals by reference. The stored
  // click handler outlives Init and therefore copies the Ref and the method pointer.
  auto wire = [&](engine::GameObject* target, void (UICommonProfileShort::*method)()) {
    if (!target) return;
    if (ZEventListener* l = get(target))
      l->OnClick = [self, method] {
        if (UICommonProfileShort* c = self.GetAlive()) (c->*method)();
      };
  };
  if (UIPortraitNode* node = portrait()) wire(node->gameObject(), &UICommonProfileShort::OnPortraitClick);
  wire(name_info_go(), &UICommonProfileShort::OnNameClick);
  wire(player_name_edit_btn(), &UICommonProfileShort::OnNameClick);
}

void UICommonProfileShort::Refresh() {
  SetPortrait(std::nullopt);
  SetFrame(std::nullopt);
  RefreshName();
  RefreshGoldName();
  RefreshEditButton();
}

void UICommonProfileShort::SetPortrait(std::optional<int> portraitId) {
  // A given id is only displayed, not saved; without one the stored PortraitId is used.
  if (UIPortraitNode* node = portrait()) node->SetPortrait(portraitId.value_or(PlayerDataStore::GetInt(PlayerDataKey::PortraitId)));
}

void UICommonProfileShort::SetFrame(std::optional<int> frameId) {
  if (UIPortraitNode* node = portrait()) node->SetFrame(frameId.value_or(PlayerDataStore::GetInt(PlayerDataKey::FrameId)), true);
}

// Fills both the plain and the gold label, so RefreshGoldName can swap them without setting any
// text.
void UICommonProfileShort::RefreshName() {
  const std::string name = PlayerDataStore::GetString(PlayerDataKey::Name);
  // The name was typed by a player: shown as typed, never read as markup.
  if (engine::RichText* t = player_name_txt()) t->SetText(engine::EscapeRichText(name));
  if (engine::RichText* g = player_gold_name_txt())
    if (auto* gold = g->gameObject()->GetComponent<GoldName>()) gold->SetText(engine::EscapeRichText(name));
}

void UICommonProfileShort::RefreshGoldName() {
  const bool gold = PrivilegeRegistry::GoldPortraitPrivilege().IsActive();
  // The two flags are opposites, so the labels never show together and the name is not drawn
  // twice.
  binder_.SetActive(kGoldName, gold);
  binder_.SetActive(kName, !gold);
}

// Visible only while no change has been counted, the same limit that OnNameClick applies.
void UICommonProfileShort::RefreshEditButton() { binder_.SetActive(kEdit, PlayerDataStore::GetInt(PlayerDataKey::ChangeNameCount) == 0); }

void UICommonProfileShort::OnPortraitClick() {
  GameUtil::PlayButtonClick();
  UIMgr::Instance().OpenView<UIViews::Profile>();
}

void UICommonProfileShort::OnNameClick() {
  GameUtil::PlayButtonClick();
  // The name block stays tappable after the edit button is hidden, so the limit is checked here
  // too: at count 0 the popup opens, at 1 a toast appears instead.
  if (PlayerDataStore::GetInt(PlayerDataKey::ChangeNameCount) > 0) {
    if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->ShowToast("ChangeNameAtMax", true);
    return;
  }
  UIMgr::Instance().OpenView<UIViews::ChangeName>();
}

void RegisterProfileShort(ComponentRegistry& registry) { registry.Register<UICommonProfileShort>("UICommonProfileShort"); }
