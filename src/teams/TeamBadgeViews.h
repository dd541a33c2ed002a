#pragma once
// Team badges: the badge widget every team view shows (UI_COMMON_TEAM_BADGE) and the badge picker
// (ViewIds::SelectBadge, template UI_SELECT_BADGE) with its cells (UI_BADGE_SELECT_NODE).
//
// A badge is named by its sprite's name in the badge catalogue (ResMgr::AllBadges); the backend
// stores that name as a team's logo. A name from the backend is only ever a key of the catalogue.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResInfo.h"
#include "src/core/view/ChildBinder.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewParams.h"
#include "src/core/ids/view/SelectBadge.h"

class PrefabTemplate;

class UICommonTeamBadge : public engine::Component {
 public:
  static constexpr const char* kBg = "bg_img";
  static constexpr const char* kBadge = "bg_img/badge_img";

  // Binds the children; with raycast off a click on the badge reaches what lies under it.
  void Init(bool raycast);
  // Shows the catalogue's sprite of that name; an unknown name shows the default badge.
  void SetBadge(const std::string& name);
  void SetBadgeSprite(const std::string& name, std::shared_ptr<engine::Sprite> sprite);
  void SetMaskable(bool maskable);
  const std::string& BadgeName() const { return badgeName_; }

  engine::UIImage* bg_img() { return binder_.Get<engine::UIImage>(kBg); }
  engine::UIImage* badge_img() { return binder_.Get<engine::UIImage>(kBadge); }
  const ChildBinder& binder() const { return binder_; }
  // The badge shown for a name the catalogue does not have: its first badge (none when empty).
  static std::shared_ptr<engine::Sprite> DefaultSprite();
  // A new badge widget filling `parent`, from UI_COMMON_TEAM_BADGE, initialised without raycast.
  static UICommonTeamBadge* Create(engine::GameObject* parent);

 protected:
  void OnDestroy() override { binder_.Forget(); }

 private:
  ChildBinder binder_;
  std::string badgeName_;
};

struct SelectBadgeParam {
  std::string BadgeName;
  std::function<void(const BadgeInfo*)> OnSelected;
};

struct UIViews::SelectBadge::Params {
  SelectBadgeParam param;
  VIEW_PARAMS_FIELDS(param)
};

class UIBadgeSelectNode : public engine::Component {
 public:
  static constexpr const char* kPos = "badge_pos_rect";
  static constexpr const char* kSelect = "select_go";

  void Init(const std::shared_ptr<PrefabTemplate>& badgeTemplate);
  void SetBadge(const BadgeInfo* info);
  std::string GetBadgeName() const { return info_ ? info_->Name : std::string(); }
  const BadgeInfo* info() const { return info_; }
  void SetSelected(bool selected);
  bool selected() const { return selected_; }
  UICommonTeamBadge* badge() const { return badge_.GetAlive(); }
  engine::RectTransform* rect() { return dynamic_cast<engine::RectTransform*>(&transform()); }
  const ChildBinder& binder() const { return binder_; }

 protected:
  void OnDestroy() override { binder_.Forget(); }

 private:
  ChildBinder binder_;
  engine::Ref<UICommonTeamBadge> badge_;
  const BadgeInfo* info_ = nullptr;
  bool selected_ = false;
};

class UISelectBadgetViewBinder : public UIViewBase {
 public:
  engine::GameObject* bg_close_go() { return BindObject("bg_close_go"); }
  engine::RectTransform* main_rect() { return Bind<engine::RectTransform>("main_rect"); }
  engine::RichText* tittle_tmpu() { return Bind<engine::RichText>("main_rect/tittle_tmpu"); }
  engine::RectTransform* festval_rect() { return Bind<engine::RectTransform>("main_rect/festval_rect"); }
  engine::GameObject* close_btn() { return BindObject("main_rect/close_btn"); }
  engine::GameObject* badget_sr() { return BindObject("main_rect/badge_rect/badget_sr"); }
  engine::RectTransform* badge_content_rect() {
    return Bind<engine::RectTransform>("main_rect/badge_rect/badget_sr/viewport/badge_content_rect");
  }
};

class UISelectBadgetView : public UISelectBadgetViewBinder {
 public:
  static constexpr int kColumns = 4;
  static constexpr float kMargin = 10.f, kSpacing = 20.f;
  // The grid's content height for n cells of height h.
  static float GridHeight(size_t n, float h);
  // The centre of cell i, relative to the content's centre, in a grid of content height H.
  static glm::vec2 CellCenter(size_t i, glm::vec2 cell, float H);
  // The content's y that puts a cell centred at cy at the top of a view of height V (clamped).
  static float ScrollTarget(float cy, float h, float H, float V);

  void OnInit() override;
  void OnRefresh() override;
  void OnOpen() override;
  engine::Routine OpenAnimation() override;
  engine::Routine CloseAnimation() override;

  void SetParam(SelectBadgeParam param) { param_ = std::move(param); }
  void MarkSelected(UIBadgeSelectNode* cell);
  void ScrollToCell(UIBadgeSelectNode* cell);
  void OnCellClick(UIBadgeSelectNode* cell);
  void Close();

  const std::vector<engine::Ref<UIBadgeSelectNode>>& cells() const { return cells_; }
  const std::string& currentName() const { return param_.BadgeName; }
  float contentHeight() const { return contentHeight_; }

 private:
  SelectBadgeParam param_;
  std::vector<engine::Ref<UIBadgeSelectNode>> cells_;
  glm::vec2 cellSize_{200.f, 200.f};
  float contentHeight_ = 0.f;
  engine::Ref<engine::ScrollRect> scroll_;
};

class SelectBadgeViewController : public ParamsViewController<UISelectBadgetView, UIViews::SelectBadge> {
 protected:
  void OnParams(const Params& params) override;
};

void RegisterTeamBadgeViews(ComponentRegistry& registry);
