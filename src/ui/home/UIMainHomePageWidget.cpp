#include "src/ui/home/UIMainHomePageWidget.h"

#include "src/core/view/UIMgr.h"

void UIMainHomePageWidget::OnBind() {
  binder_.SetRoot(gameObject());
  engine::RectTransform* anchor = binder_.Rect(kTopWidgetPos);
  ITopWidget* bar = anchor ? ITopWidget::Create(anchor->gameObject()) : nullptr;
  if (!bar) return;
  topBar_ = bar;
  topBarObject_ = bar->gameObjectOfBar()->ref();
  bar->Init(true, true);
  if (engine::RectTransform* coin = bar->GetCoinRect())
    if (ZEventListener* l = Listener(coin->gameObject()))
      l->OnClick = [] {
        if (auto* main = UIMgr::Instance().GetView<IMainView>(ViewId::Main)) main->SwitchPage(IMainView::kShopPage, false);
      };
  if (engine::RectTransform* life = bar->GetLifeRect()) Listener(life->gameObject());
}

void UIMainHomePageWidget::Localize() {
  if (ITopWidget* b = TopBar()) b->Localize();
}

void UIMainHomePageWidget::OnOpen() { Refresh(); }

void UIMainHomePageWidget::OnClose() {
  if (ITopWidget* b = TopBar()) b->Close();
}

void UIMainHomePageWidget::OnTick() {
  if (ITopWidget* b = TopBar()) b->UpdateLives();
}

void UIMainHomePageWidget::Refresh() {
  if (ITopWidget* b = TopBar()) b->Open();
}

engine::Routine UIMainHomePageWidget::ShowBuyPassOver() { co_return; }

void RegisterMainHomePage(ComponentRegistry& registry) { registry.Register<UIMainHomePageWidget>("UIMainHomePageWidget"); }
