/*
 * Awake remembers the rect's size, and each Fit computes the height from that remembered size, so
 * repeated calls do not build on each other's result.
 */
#include "src/core/ui/TextAutoSize.h"

#include "engine/core/GameObject.h"

TextAutoSize::TextAutoSize() { SetReceivesUpdates(false); }

void TextAutoSize::Awake() {
  auto* rt = dynamic_cast<engine::RectTransform*>(&transform());
  rect_ = engine::Ref<engine::RectTransform>(rt);
  text_ = engine::Ref<engine::TextGraphic>(GetComponent<engine::TextGraphic>());
  if (rt) size_ = rt->rect().size();
}

// With a remembered width of 500 and a preferred size of 250 by 40, the height becomes 40 * (500 /
// 250) = 80.
void TextAutoSize::Fit() {
  engine::RectTransform* rt = rect_.Get();
  if (!rt) return;
  rt->SetSizeWithCurrentAnchors(0, 1000.f);
  rt->SetSizeWithCurrentAnchors(1, size_.y);
  engine::TextGraphic* t = text_.Get();
  float pw = t ? t->preferredWidth() : 0.f;
  float ph = t ? t->preferredHeight() : 0.f;
  // A label without text has no preferred width: keep the remembered size instead of dividing by 0.
  float h = pw > 0.f ? ph * (size_.x / pw) : size_.y;
  rt->SetSizeWithCurrentAnchors(0, size_.x);
  rt->SetSizeWithCurrentAnchors(1, h);
}
