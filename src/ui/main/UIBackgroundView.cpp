/*
 * Sizes the backdrop once when the view initialises, then gives it its texture on desktop only.
 * Registration ties the component name and the view id to these classes.
 */
#include "src/ui/main/UIBackgroundView.h"

#include <algorithm>

#include "engine/ui/Graphic.h"
#include "src/core/ids/view/Background.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/TextureName/MAPBG.h"
#include "src/core/ui/ScreenUtil.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewRegistry.h"

// The larger axis ratio wins, so neither axis is left uncovered: a 1080x1920 picture in a
// 1080x2400 view gives max(1, 1.25) = 1.25. A zero or negative design size returns 1 and avoids
// the division.
float UIBackgroundView::CoverScale(glm::vec2 view, glm::vec2 design) {
  if (design.x <= 0.f || design.y <= 0.f) return 1.f;
  return std::max(view.x / design.x, view.y / design.y);
}

void UIBackgroundView::OnInit() {
  engine::RectTransform* bg = Bind<engine::RectTransform>(kBg);
  if (!bg) return;
  engine::RectTransform* root = RootTransform.GetAlive();
  const glm::vec2 view = root ? root->size() : (rect() ? rect()->size() : glm::vec2(0.f));
  const float scale = CoverScale(view, bg->sizeDelta());
  bg->SetLocalScale(glm::vec3(scale));
  auto* raw = Bind<engine::RawImage>(kBg);
  if (!raw) return;
  if (ScreenUtil::IsDesktop() && ResMgr::InstanceIfAlive())
    raw->SetTexture(ResMgr::InstanceIfAlive()->GetTexture(TextureNames::MAPBG));
}

void RegisterBackgroundView(ComponentRegistry& registry) {
  registry.Register<UIBackgroundView>("UIBackgroundView");
  ViewRegistry::Register<BackgroundViewController>(ViewIds::Background);
}
