/*
 * Fills one loss node: Init sets the binder's root and keeps a handle to the icon's rect, which
 * SetData needs before it can fit a sprite.
 */
#include "src/ui/level/popups/UIGameLoseNode.h"

#include <algorithm>
#include <string>

#include "engine/render/Sprite.h"

void UIGameLoseNode::Init() {
  Bind();
  if (engine::UIImage* icon = icon_img()) iconRect_ = engine::Ref<engine::RectTransform>(icon->rectTransform());
  count_tmpu();
}

void UIGameLoseNode::SetData(const LoseShowEntry& entry) {
  engine::UIImage* icon = icon_img();
  engine::RectTransform* iconRect = iconRect_.GetAlive();
  engine::RectTransform* root = rect();
  if (icon && iconRect && root) {
    icon->SetSprite(entry.Sprite);
    // Back to the sprite's own size first, as the rect may still hold the last fit. A 200x100
    // sprite in a 100x100 box then gives k = 0.5 and so 100x50; a sprite smaller than the box is
    // enlarged.
    icon->SetNativeSize();
    const glm::vec2 size = iconRect->sizeDelta();
    const glm::vec2 box = root->rect().size();
    if (size.x > 0.f && size.y > 0.f) {
      const float k = std::min(box.x / size.x, box.y / size.y);
      iconRect->SetSizeDelta(size * k);
    }
  }
  if (engine::RichText* count = count_tmpu()) count->SetText(entry.Count > 0 ? "x" + std::to_string(entry.Count) : "");
}

void RegisterGameLoseNode(ComponentRegistry& registry) { registry.Register<UIGameLoseNode>("UIGameLoseNode"); }
