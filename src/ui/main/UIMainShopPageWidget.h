#pragma once
// Page 0 of the main view: a title, a coins-only top bar and the shop list of the shop subsystem
// (IShopWidget on UI_SHOP_WIDGET), with the page plumbing. Between OnOpen and OnClose it hands
// purchases, season refreshes and finished videos to the shop list.
//
// Template: assets/templates/views/ui_main_shop_rect.json.
#include "engine/ui/Text.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/ChildBinder.h"
#include "src/core/view/IMainPage.h"
#include "src/core/view/IShopWidget.h"
#include "src/core/view/ITopWidget.h"

class UIMainShopPageWidgetBinder : public MainPageBase {
 public:
  static constexpr const char* kBg = "shop_bg_rect";
  static constexpr const char* kShopPos = "shop_widget_pos_rect";
  static constexpr const char* kTop = "top_rect";
  static constexpr const char* kTopBg = "top_rect/top_bg_img";
  static constexpr const char* kTitle = "shop_tittle_tmpu";
  static constexpr const char* kTopWidgetPos = "top_widget_pos_rect";
  ChildBinder& binder() { return binder_; }

 protected:
  void OnDestroy() override { binder_.Forget(); }
  ChildBinder binder_;
};

class UIMainShopPageWidget : public UIMainShopPageWidgetBinder {
 public:
  ITopWidget* GetTopWidget() override { return topBar_; }
  void SetPageSize(glm::vec2 pageSize, glm::vec2 withTopInset) override;
  void Localize() override;
  void OnOpen() override;
  void OnClose() override;
  void SetVisible(bool visible) override;
  void ApplyLayout() override;
  void Refresh() override;

  void RegisterEvents(bool on);
  IShopWidget* shopWidget() const { return shop_; }

 protected:
  void OnBind() override;
  void OnDestroy() override;

 private:
  ITopWidget* TopBar() const { return topBarObject_.GetAlive() ? topBar_ : nullptr; }
  IShopWidget* Shop() const { return shopObject_.GetAlive() ? shop_ : nullptr; }

  ITopWidget* topBar_ = nullptr;
  engine::Ref<engine::GameObject> topBarObject_;
  IShopWidget* shop_ = nullptr;
  engine::Ref<engine::GameObject> shopObject_;
};

void RegisterMainShopPage(ComponentRegistry& registry);
