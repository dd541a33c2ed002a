#pragma once
// The no-team panel of the team page: the join tab (search box, recommended teams or search
// results, rows UIMainTeamNodeWidget that open the team's information) and the create tab (badge,
// name, description, status, minimum level, create for 200 coins). The page's members of this
// panel are in TeamCreateSearch.cpp.
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/backend/client/TeamMessages.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/ChildBinder.h"
#include "src/core/view/IMainPage.h"

class UICommonTeamBadge;
class UIMainTeamPageWidget;

class UIMainTeamNodeWidgetBinder : public engine::Component {
 public:
  static constexpr const char* kBg = "bg_img";
  static constexpr const char* kBadgePos = "badge_pos_rect";
  static constexpr const char* kName = "name_tmpu";
  static constexpr const char* kCapacity = "capacity_rect/capacity_tmpu";
  static constexpr const char* kCapacityDesc = "capacity_rect/capacity_desc_tmpu";
  static constexpr const char* kView = "view_btn";
  static constexpr const char* kViewText = "view_btn/view_tmpu";

  void BindRoot() { binder_.SetRoot(gameObject()); }
  engine::UIImage* bg_img() { return binder_.Get<engine::UIImage>(kBg); }
  engine::RectTransform* badge_pos_rect() { return binder_.Rect(kBadgePos); }
  engine::RichText* name_tmpu() { return binder_.Get<engine::RichText>(kName); }
  engine::RichText* capacity_tmpu() { return binder_.Get<engine::RichText>(kCapacity); }
  engine::RichText* capacity_desc_tmpu() { return binder_.Get<engine::RichText>(kCapacityDesc); }
  engine::GameObject* view_btn() { return binder_.Object(kView); }
  engine::RichText* view_tmpu() { return binder_.Get<engine::RichText>(kViewText); }
  const ChildBinder& binder() const { return binder_; }

 protected:
  void OnDestroy() override { binder_.Forget(); }
  ChildBinder binder_;
};

class UIMainTeamNodeWidget : public UIMainTeamNodeWidgetBinder {
 public:
  void Bind(const IMainPage::GetZel& getZel);
  // The fixed texts, in the current language (remembered, see language()).
  void Localize();
  int language() const { return language_; }
  // The team's name comes from the backend: shown as typed, never read as markup.
  void SetData(const velmora::TeamBaseInfo* team);
  void OnViewClick();
  const std::optional<velmora::TeamBaseInfo>& team() const { return team_; }
  UICommonTeamBadge* badge() const;

 private:
  std::optional<velmora::TeamBaseInfo> team_;
  engine::Ref<engine::Component> badge_;
  int language_ = -1;  // the language of the fixed texts; -1: not written yet
};

// The page's panel texts, written by its Localize.
class TeamPageParts {
 public:
  static void LocalizeNoTeam(UIMainTeamPageWidget& page);
  static void LocalizeTeam(UIMainTeamPageWidget& page);
};

void RegisterTeamRowWidgets(ComponentRegistry& registry);
