/*
 * Sizes a page's root and the pictures that must span it; SetPageSize stores the new size before
 * ApplyLayout reads it.
 */
#include "src/core/view/IMainPage.h"

#include "engine/ui/Graphic.h"
#include "platform/SDKInterface.h"

void MainPageBase::ApplyLayout() {
  // With a top-centre pivot the upper edge stays put, so the banner's strip is freed at the
  // bottom.
  if (engine::RectTransform* r = pageRect())
    r->SetSizeDelta({pageSize_.x, pageSize_.y - SDKInterface::State().bottomBannerHeight});
}

void MainPageBase::FitBackground(ChildBinder& binder, std::string_view background, glm::vec2 size) {
  if (engine::RectTransform* bg = binder.Rect(background)) bg->SetSizeDelta(size);
  engine::RectTransform* top = binder.Rect("top_rect");
  if (engine::UIImage* img = binder.Get<engine::UIImage>("top_rect/top_bg_img"); img && top)
    img->rectTransform()->SetSizeWithCurrentAnchors(0, top->size().x);
}
