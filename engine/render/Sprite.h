#pragma once
// Sprites: a rectangle of a texture (in pixels, y up from the bottom row), a pivot and a scale in
// pixels per world unit.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Geometry.h"
#include "engine/render/Texture.h"

namespace engine {

class Sprite {
 public:
  // `pivot` is normalised to the rect (0,0 bottom-left, 0.5,0.5 centre); `border` (left, bottom,
  // right, top, in pixels) is for nine-slice drawing. The rect is clipped to the texture.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect,
                                        glm::vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.f,
                                        glm::vec4 border = glm::vec4(0.f));
  // A sprite over the whole texture.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100.f);

  std::string name;

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  const Rect& rect() const { return rect_; }
  // Pivot in pixels from the rect's bottom-left corner.
  glm::vec2 pivot() const { return {normalizedPivot_.x * rect_.width, normalizedPivot_.y * rect_.height}; }
  glm::vec2 normalizedPivot() const { return normalizedPivot_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  glm::vec4 border() const { return border_; }
  // Size in world units.
  glm::vec2 worldSize() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }
  // Local bounds of the quad (pivot at the origin).
  Bounds bounds() const;
  // Texture coordinates of the rect: min (x, y) and max (z, w).
  glm::vec4 uvRect() const;
  // Quad corners in local units: bottom-left, top-left, top-right, bottom-right.
  std::array<glm::vec2, 4> QuadCorners() const;

  // Where the sprite can show: bands of its rect, bottom first (min x, min y, max x, max y, in
  // pixels from the rect's bottom-left corner), outside of which every texel a filtered sample
  // reaches is fully transparent, so a mesh of the bands draws the same picture as the rect with
  // fewer fragments. The whole rect when nothing can be left out or the texels are not known (a
  // render texture, a repeating texture, a rect off the pixel grid); none when it is all transparent.
  const std::vector<glm::vec4>& VisibleBands() const;
  // Changes whenever VisibleBands may have (the texture's pixels changed).
  uint64_t bandsVersion() const;
  // Whether a filtered sample anywhere in the texel rect `texels` (min x, min y, max x, max y, in
  // texels of the texture, continuous) reads one colour, that of `out`, whatever copy of the
  // picture the GPU holds (a screen-sized one samples a wider block): then a quad sampling there
  // draws that colour alone. False when the texels are not known (a render texture, a repeating
  // texture). Kept for the last rect asked until the pixels change (see bandsVersion).
  bool UniformOver(const glm::vec4& texels, Color32& out) const;

 private:
  std::shared_ptr<Texture> texture_;
  Rect rect_;
  glm::vec2 normalizedPivot_{0.5f, 0.5f};
  float pixelsPerUnit_ = 100.f;
  glm::vec4 border_{0.f};
  mutable std::vector<glm::vec4> bands_;
  mutable uint64_t bandsOf_ = UINT64_MAX;  // the texture's content version the bands were found for
  // The last UniformOver answer: its rect, the content version it holds for, and the colour.
  mutable glm::vec4 uniformRect_{0.f};
  mutable uint64_t uniformOf_ = UINT64_MAX;
  mutable bool uniform_ = false;
  mutable Color32 uniformColour_;
};

}  // namespace engine
