#include "engine/render/Sprite.h"

#include <algorithm>

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, glm::vec2 pivot,
                                       float pixelsPerUnit, glm::vec4 border) {
  auto s = std::make_shared<Sprite>();
  if (texture) {
    float tw = float(texture->width()), th = float(texture->height());
    float x0 = std::clamp(rect.x, 0.f, tw), y0 = std::clamp(rect.y, 0.f, th);
    float x1 = std::clamp(rect.x + rect.width, x0, tw), y1 = std::clamp(rect.y + rect.height, y0, th);
    rect = Rect(x0, y0, x1 - x0, y1 - y0);
    s->name = texture->name;
  }
  s->texture_ = std::move(texture);
  s->rect_ = rect;
  s->normalizedPivot_ = pivot;
  s->pixelsPerUnit_ = pixelsPerUnit > 0.f ? pixelsPerUnit : 100.f;
  s->border_ = border;
  return s;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, float pixelsPerUnit) {
  Rect r = texture ? Rect(0, 0, float(texture->width()), float(texture->height())) : Rect();
  return Create(std::move(texture), r, {0.5f, 0.5f}, pixelsPerUnit);
}

std::array<glm::vec2, 4> Sprite::QuadCorners() const {
  glm::vec2 size = worldSize();
  glm::vec2 mn = -normalizedPivot_ * size;
  glm::vec2 mx = mn + size;
  return {glm::vec2{mn.x, mn.y}, glm::vec2{mn.x, mx.y}, glm::vec2{mx.x, mx.y}, glm::vec2{mx.x, mn.y}};
}

Bounds Sprite::bounds() const {
  auto c = QuadCorners();
  Bounds b;
  b.SetMinMax(glm::vec3(c[0], 0.f), glm::vec3(c[2], 0.f));
  return b;
}

glm::vec4 Sprite::uvRect() const {
  if (!texture_ || texture_->width() <= 0 || texture_->height() <= 0) return glm::vec4(0.f, 0.f, 1.f, 1.f);
  float tw = float(texture_->width()), th = float(texture_->height());
  return {rect_.x / tw, rect_.y / th, (rect_.x + rect_.width) / tw, (rect_.y + rect_.height) / th};
}

}  // namespace engine
