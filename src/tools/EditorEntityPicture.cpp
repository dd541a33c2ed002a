#include "src/tools/EditorEntityPicture.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"
#include "src/core/res/ResMgr.h"

bool ShowEntityPicture(engine::UIImage* image, engine::RichText* label, const std::string& name, float limit) {
  std::shared_ptr<engine::Sprite> sprite;
  ResMgr* res = ResMgr::InstanceIfAlive();
  if (res && !name.empty() && name != "?" && name[0] != '!') sprite = res->GetEntitySprite(name);
  if (image) {
    image->gameObject()->SetActive(sprite != nullptr);
    if (sprite) {
      image->SetSprite(sprite);
      const glm::vec2 size(sprite->rect().width, sprite->rect().height);
      image->rectTransform()->SetSizeDelta(size * (limit / std::max({size.x, size.y, 1.f})));
    }
  }
  if (label) {
    label->SetText(name);
    label->gameObject()->SetActive(sprite == nullptr);
  }
  return sprite != nullptr;
}
