#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>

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

uint64_t Sprite::bandsVersion() const { return texture_ ? texture_->contentVersion() : 0; }

namespace {
constexpr int kMaxBands = 8;
}

const std::vector<glm::vec4>& Sprite::VisibleBands() const {
  const uint64_t version = bandsVersion();
  if (bandsOf_ == version) return bands_;
  bandsOf_ = version;
  bands_.clear();
  const glm::vec4 whole(0.f, 0.f, rect_.width, rect_.height);
  const auto* t = dynamic_cast<const Texture2D*>(texture_.get());
  const bool onGrid = std::floor(rect_.x) == rect_.x && std::floor(rect_.y) == rect_.y &&
                      std::floor(rect_.width) == rect_.width && std::floor(rect_.height) == rect_.height;
  if (!t || !t->IsValid() || t->wrapMode() == TextureWrapMode::Repeat || !onGrid || rect_.width < 1.f || rect_.height < 1.f) {
    bands_.push_back(whole);
    return bands_;
  }
  const std::vector<Texture2D::AlphaSpan>& spans = t->AlphaSpans();
  const int h = t->height();
  const int rx0 = int(rect_.x), ry0 = int(rect_.y), rx1 = rx0 + int(rect_.width), ry1 = ry0 + int(rect_.height);
  // A filtered sample at v (in texels) reads the rows whose centres lie within a texel of it, and
  // the rows beyond the rect too: row y shows in [y - 1, y + 2), clamped to the rect; columns alike.
  // The visible texels' columns over rows [a, b), one texel beyond the rect each way.
  auto columns = [&](int a, int b, int& lo, int& hi) {
    lo = INT32_MAX, hi = INT32_MIN;
    for (int y = std::max(a, 0); y < std::min(b, h); ++y) {
      const Texture2D::AlphaSpan s = spans[size_t(y)];
      const int first = std::max(s.first, rx0 - 1), last = std::min(s.last, rx1 + 1);
      if (first >= last) continue;
      lo = std::min(lo, first);
      hi = std::max(hi, last);
    }
    return lo < hi;
  };
  int top = ry0, bottom = ry1;  // rows of the rect that can show: [top, bottom)
  int lo = 0, hi = 0;
  while (bottom > top && !columns(bottom - 2, bottom + 1, lo, hi)) --bottom;
  while (top < bottom && !columns(top - 1, top + 2, lo, hi)) ++top;
  if (top >= bottom) return bands_;  // nothing shows
  const int rows = bottom - top, n = std::min(kMaxBands, rows);
  for (int i = 0; i < n; ++i) {
    const int a = top + rows * i / n, b = top + rows * (i + 1) / n;
    if (!columns(a - 1, b + 1, lo, hi)) continue;
    const int x0 = std::max(lo - 1, rx0), x1 = std::min(hi + 1, rx1);
    const glm::vec4 band(float(x0 - rx0), float(a - ry0), float(x1 - rx0), float(b - ry0));
    // Bands of the same columns that meet make one.
    if (!bands_.empty() && bands_.back().x == band.x && bands_.back().z == band.z && bands_.back().w == band.y)
      bands_.back().w = band.w;
    else bands_.push_back(band);
  }
  return bands_;
}

bool Sprite::UniformOver(const glm::vec4& texels, Color32& out) const {
  const uint64_t version = bandsVersion();
  if (uniformOf_ != version || uniformRect_ != texels) {
    uniformOf_ = version;
    uniformRect_ = texels;
    uniform_ = false;
    const auto* t = dynamic_cast<const Texture2D*>(texture_.get());
    if (t && t->IsValid() && t->wrapMode() == TextureWrapMode::Clamp) {
      // A filtered sample at s reads the texels whose centres lie within one texel of it; in a copy
      // reduced 2^k times each way, within one reduced texel, each the average of 2^k texels. So
      // the block reaches 2^(k+1) texels beyond the rect each way, for the largest k (the edge
      // texels repeat beyond the texture's edge, as the clamped block does).
      const float margin = float(2 << Texture2D::kMaxUploadReduction);
      const int x0 = int(std::floor(texels.x - margin)), y0 = int(std::floor(texels.y - margin));
      const int x1 = int(std::ceil(texels.z + margin)), y1 = int(std::ceil(texels.w + margin));
      uniform_ = texels.x <= texels.z && texels.y <= texels.w && t->UniformBlock(x0, y0, x1, y1, uniformColour_);
    }
  }
  out = uniformColour_;
  return uniform_;
}

glm::vec4 Sprite::uvRect() const {
  if (!texture_ || texture_->width() <= 0 || texture_->height() <= 0) return glm::vec4(0.f, 0.f, 1.f, 1.f);
  float tw = float(texture_->width()), th = float(texture_->height());
  return {rect_.x / tw, rect_.y / th, (rect_.x + rect_.width) / tw, (rect_.y + rect_.height) / th};
}

}  // namespace engine
