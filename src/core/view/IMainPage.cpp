#include "src/core/view/IMainPage.h"

#include "platform/SDKInterface.h"

void MainPageBase::ApplyLayout() {
  if (engine::RectTransform* r = pageRect())
    r->SetSizeDelta({pageSize_.x, pageSize_.y - SDKInterface::State().bottomBannerHeight});
}
