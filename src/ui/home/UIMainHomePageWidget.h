#pragma once
// Page 2 of the main view, the home page: the full top bar (portrait, lives, coins with the plus
// sign) above the home content. The coin area switches to the shop page.
//
// Template: assets/templates/views/ui_main_home_rect.json ("top_widget_pos_rect" anchors the bar).
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/ChildBinder.h"
#include "src/core/view/IMainPage.h"
#include "src/core/view/ITopWidget.h"

class UIMainHomePageWidgetBinder : public MainPageBase {
 public:
  static constexpr const char* kTopWidgetPos = "top_widget_pos_rect";
  ChildBinder& binder() { return binder_; }

 protected:
  void OnDestroy() override { binder_.Forget(); }
  ChildBinder binder_;
};

class UIMainHomePageWidget : public UIMainHomePageWidgetBinder, public IMainHomePage {
 public:
  ITopWidget* GetTopWidget() override { return TopBar(); }
  void Localize() override;
  void OnOpen() override;
  void OnClose() override;
  void OnTick() override;
  void Refresh() override;
  engine::Routine ShowBuyPassOver() override;

 protected:
  void OnBind() override;

 private:
  ITopWidget* TopBar() const { return topBarObject_.GetAlive() ? topBar_ : nullptr; }
  ITopWidget* topBar_ = nullptr;
  engine::Ref<engine::GameObject> topBarObject_;
};

void RegisterMainHomePage(ComponentRegistry& registry);
