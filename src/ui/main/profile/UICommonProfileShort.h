#pragma once
// The player's card (UI_COMMON_PROFILE_SHORT): portrait with frame, the name with its edit button.
// The settings page shows it with a portrait that opens the profile view; the profile view shows it
// as the preview of the current choice, with a portrait that takes no clicks. A click on the name
// opens the change-name popup while the name was never changed, else a toast says it cannot be.
//
//   card->Init(true, getZel);   // once
//   card->Refresh();            // on open; single parts on the change events
#include <functional>
#include <optional>

#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/ChildBinder.h"
#include "src/ui/widgets/Portraits.h"
#include "src/ui/main/dialogs/UISettingsViews.h"

class UICommonProfileShortBinder : public engine::Component {
 public:
  static constexpr const char* kPortraitRect = "portrait_rect";
  static constexpr const char* kNameInfo = "name_info_go";
  static constexpr const char* kName = "name_info_go/player_name_txt";
  static constexpr const char* kGoldName = "name_info_go/player_gold_name_txt";
  static constexpr const char* kEdit = "name_info_go/player_name_edit_btn";

  void Bind() { binder_.SetRoot(gameObject()); }
  engine::RectTransform* rect() { return dynamic_cast<engine::RectTransform*>(&transform()); }
  engine::RectTransform* portrait_rect() { return binder_.Rect(kPortraitRect); }
  engine::GameObject* name_info_go() { return binder_.Object(kNameInfo); }
  engine::RichText* player_name_txt() { return binder_.Get<engine::RichText>(kName); }
  engine::RichText* player_gold_name_txt() { return binder_.Get<engine::RichText>(kGoldName); }
  engine::GameObject* player_name_edit_btn() { return binder_.Object(kEdit); }
  const ChildBinder& binder() const { return binder_; }

 protected:
  void OnDestroy() override { binder_.Forget(); }
  ChildBinder binder_;
};

class UICommonProfileShort : public UICommonProfileShortBinder, public IProfileCard {
 public:
  void Init(bool clickablePortrait, const std::function<ZEventListener*(engine::GameObject*)>& listenerGetter) override;
  void Refresh() override;
  void SetPortrait() override { SetPortrait(std::nullopt); }
  void SetFrame() override { SetFrame(std::nullopt); }
  // A preview of the given portrait or frame; without one, the stored choice.
  void SetPortrait(std::optional<int> portraitId);
  void SetFrame(std::optional<int> frameId);
  void RefreshName() override;
  void RefreshGoldName() override;
  void RefreshEditButton() override;
  void OnPortraitClick();
  void OnNameClick();

  UIPortraitNode* portrait() const { return portrait_.GetAlive(); }

 private:
  engine::Ref<UIPortraitNode> portrait_;
};

void RegisterProfileShort(ComponentRegistry& registry);
