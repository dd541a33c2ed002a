/*
 * Builds the triangles of interface graphics on demand and tests screen points against their
 * rects. The colour, material and sprite setters mark a graphic dirty; GetMesh later empties the
 * mesh, lets the OnPopulateMesh override append to it and gives the result a new stamp.
 * VertexHelper gathers the geometry into parts by texture key. Images choose between nine slices,
 * a partial fill and the visible bands of their sprite. Raycast reads the rect and its padding,
 * not the mesh, so transparent parts of a picture still count as hit.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectOf.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// ---------------------------------------------------------------- VertexHelper

void VertexHelper::Clear() {
  for (size_t i = 0; i < used_; ++i) {
    parts_[i].vertices.clear();
    parts_[i].indices.clear();
  }
  used_ = 0;
}

// Parts stand in the order their keys were first used: adding A, B, A gives two parts, with the
// last geometry in the first. The reference holds only until a later call grows parts_, so don't
// keep it across another PartFor with a new key.
VertexHelper::Part& VertexHelper::PartFor(UITextureKey key) {
  for (size_t i = 0; i < used_; ++i)
    if (parts_[i].key == key) return parts_[i];
  if (used_ == parts_.size()) parts_.push_back(Part{key, {}, {}});
  Part& p = parts_[used_++];
  // A reused slot still carries the key of an earlier build; its vectors are already empty,
  // because Clear emptied them.
  p.key = key;
  return p;
}

namespace {
// The picture learns the largest size it is drawn at, so its GPU copy keeps the texels it shows.
void NoteDrawnSize(const UITextureKey& key, glm::vec2 size, glm::vec2 uvExtent) {
  auto* picture = dynamic_cast<Texture2D*>(key.texture);
  // Untextured and glyph atlas keys have no Texture2D and stop here.
  if (!picture || picture->width() <= 0 || picture->height() <= 0) return;
  const float du = std::abs(uvExtent.x) * float(picture->width()), dv = std::abs(uvExtent.y) * float(picture->height());
  // The result is local units per texel, on the axis with the larger scale: 200 units showing half
  // of a 256 texel width give 200 / 128 = 1.56. An axis without uv extent counts as 1e9 to avoid
  // dividing by zero.
  picture->NoteDrawnSize(std::max(du > 0.f ? std::abs(size.x) / du : 1e9f, dv > 0.f ? std::abs(size.y) / dv : 1e9f));
}
}  // namespace

void VertexHelper::AddQuad(UITextureKey key, glm::vec2 mn, glm::vec2 mx, glm::vec2 uvMin, glm::vec2 uvMax, glm::vec4 color) {
  // Empty and inverted quads are dropped before a part is claimed, so callers may pass collapsed
  // slices or a zero-size rect.
  if (mx.x <= mn.x || mx.y <= mn.y) return;
  NoteDrawnSize(key, mx - mn, uvMax - uvMin);
  Part& p = PartFor(key);
  uint32_t base = static_cast<uint32_t>(p.vertices.size());
  p.vertices.push_back({{mn.x, mn.y}, {uvMin.x, uvMin.y}, color});
  p.vertices.push_back({{mn.x, mx.y}, {uvMin.x, uvMax.y}, color});
  p.vertices.push_back({{mx.x, mx.y}, {uvMax.x, uvMax.y}, color});
  p.vertices.push_back({{mx.x, mn.y}, {uvMax.x, uvMin.y}, color});
  // Indices count from the start of the part, not of the mesh. With four vertices already there,
  // the quad gets 4, 5, 6 and 6, 7, 4, which share the diagonal from bottom left to top right.
  p.indices.insert(p.indices.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
}

void VertexHelper::AddTriangle(UITextureKey key, const UIVertex& a, const UIVertex& b, const UIVertex& c) {
  Part& p = PartFor(key);
  uint32_t base = static_cast<uint32_t>(p.vertices.size());
  p.vertices.push_back(a);
  p.vertices.push_back(b);
  p.vertices.push_back(c);
  p.indices.insert(p.indices.end(), {base, base + 1, base + 2});
}

void VertexHelper::Reserve(size_t vertices, size_t indices) {
  // The new part is not counted in used_, so the mesh stays empty; the first PartFor takes this
  // storage over.
  if (parts_.empty()) parts_.emplace_back();
  parts_.front().vertices.reserve(vertices);
  parts_.front().indices.reserve(indices);
}

size_t VertexHelper::vertexCount() const {
  size_t n = 0;
  for (const Part& p : parts()) n += p.vertices.size();
  return n;
}

// ---------------------------------------------------------------- Graphic

Graphic::Graphic() { SetReceivesUpdates(false); }

void Graphic::SetColor(const Color& c) {
  // The colour is baked into the vertices, so a change costs a rebuild. The input field sets its
  // caret's colour on each focused update, and this test keeps that free.
  if (c == color_) return;
  color_ = c;
  dirty_ = true;
}

void Graphic::SetMaterial(std::shared_ptr<Material> m) {
  material_ = std::move(m);
  dirty_ = true;
}

RectTransform* Graphic::rectTransform() const { return RectOf(&transform()); }

Canvas* Graphic::canvas() const {
  for (Transform* t = &transform(); t; t = t->parent()) {
    // A disabled canvas is passed over and the search goes on upwards.
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return c;
  }
  return nullptr;
}

void Graphic::OnEnable() { dirty_ = true; }
void Graphic::OnDisable() {}

const VertexHelper& Graphic::GetMesh() {
  RectTransform* rt = rectTransform();
  glm::vec2 size = rt ? rt->rect().size() : glm::vec2(0);
  // builtSize_ starts at -1, which no ordinary rect size equals. Plain fields such as
  // preserveAspect and fillCenter are not watched here: after changing one, call SetVerticesDirty.
  if (dirty_ || size != builtSize_ || MeshOutdated()) {
    // One counter serves all graphics. It is raised before use, so a stamp of 0 means the mesh was
    // never built.
    static uint64_t nextStamp = 0;
    mesh_.Clear();
    OnPopulateMesh(mesh_);
    dirty_ = false;
    builtSize_ = size;
    meshStamp_ = ++nextStamp;
    ++meshBuilds_;
  }
  return mesh_;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  vh.AddQuad({}, r.position(), r.position() + r.size(), {0, 0}, {1, 1}, color_.vec4());
}

void MaskableGraphic::SetMaskable(bool v) {
  maskable_ = v;
  SetVerticesDirty();
  GameObject::NoteStructureChange();  // the canvas walk reads it
}

namespace {
// Whether a screen point lies well outside a rect placed flat on the screen (no tilt out of the
// screen's plane, no projection): then two dimensions invert the placement, far cheaper than the
// whole matrix. The margin is far beyond the two inversions' rounding, so a point near an edge is
// always left to the exact test.
bool ClearlyOutsideFlat(const glm::mat4& m, glm::vec2 p, const Rect& r, const glm::vec4& pad) {
  // Any share of local z in x or y, or a w row other than 0, 0, 0, 1, goes to the exact test.
  if (m[2].x != 0.f || m[2].y != 0.f || m[0].w != 0.f || m[1].w != 0.f || m[2].w != 0.f || m[3].w != 1.f) return false;
  const float det = m[0].x * m[1].y - m[1].x * m[0].y;
  // Written as a negated test so that a NaN determinant is refused as well as a tiny one.
  if (!(std::abs(det) > 1e-12f)) return false;
  const float dx = p.x - m[3].x, dy = p.y - m[3].y;
  // Inverts the 2x2 part by its determinant. With scale 2 and origin (100, 50), the point (140,
  // 70) gives dx 40, dy 20, det 4, hence local (20, 10).
  const float lx = (m[1].y * dx - m[1].x * dy) / det;
  const float ly = (m[0].x * dy - m[0].y * dx) / det;
  const float margin = 1e-3f * (1.f + std::abs(lx) + std::abs(ly) + std::abs(r.width) + std::abs(r.height));
  return lx < r.xMin() + pad.x - margin || lx > r.xMax() - pad.z + margin || ly < r.yMin() + pad.y - margin ||
         ly > r.yMax() - pad.w + margin;
}
}  // namespace

bool Graphic::Raycast(glm::vec2 screenPoint) const {
  RectTransform* rt = rectTransform();
  if (!rt) return false;
  Rect r = rt->rect();
  // True here is a sure miss; false only means undecided, so the full inverse below still has to
  // run.
  if (ClearlyOutsideFlat(rt->localToWorldMatrix(), screenPoint, r, raycastPadding)) return false;
  // World x and y are taken as screen pixels at z 0, and the local z is ignored. Points exactly on
  // the padded edge count as hits.
  glm::vec3 lp = rt->InverseTransformPoint({screenPoint.x, screenPoint.y, 0.f});
  return lp.x >= r.xMin() + raycastPadding.x && lp.x <= r.xMax() - raycastPadding.z &&
         lp.y >= r.yMin() + raycastPadding.y && lp.y <= r.yMax() - raycastPadding.w;
}

// ---------------------------------------------------------------- Image

namespace {

struct SpriteUv {
  UITextureKey key;
  glm::vec2 uvMin{0, 0}, uvMax{1, 1};
  glm::vec4 borderPx{0};  // left, bottom, right, top
  glm::vec2 sizePx{0};
  float ppu = 100.f;
};

SpriteUv UvOf(const std::shared_ptr<Sprite>& s) {
  SpriteUv u;
  // Without a sprite or texture the defaults stay: a null key with the full uv range, which draws
  // as a plain coloured rect.
  if (!s || !s->texture()) return u;
  u.key.texture = s->texture().get();
  glm::vec4 uv = s->uvRect();
  u.uvMin = {uv.x, uv.y};
  u.uvMax = {uv.z, uv.w};
  u.borderPx = s->border();
  u.sizePx = {s->rect().width, s->rect().height};
  u.ppu = s->pixelsPerUnit();
  return u;
}

glm::vec2 UvAt(const Rect& r, const SpriteUv& u, glm::vec2 p) {
  // The lower bound on the size avoids a division by zero in a flat rect.
  glm::vec2 t = (p - r.position()) / glm::max(r.size(), glm::vec2(1e-6f));
  return u.uvMin + (u.uvMax - u.uvMin) * t;
}

// Fan from `c` over the rect, from angle a0 sweeping `sweep` degrees (negative = clockwise).
void RadialFan(VertexHelper& vh, const Rect& r, const SpriteUv& u, glm::vec2 c, float a0, float sweep, glm::vec4 col) {
  if (std::fabs(sweep) < 1e-4f) return;
  // Follows the ray from the centre to the nearest rect edge, with 0 degrees to the right and 90
  // up. A ray that meets no edge ahead collapses onto the centre.
  auto hit = [&](float deg) {
    float a = glm::radians(deg);
    glm::vec2 d(std::cos(a), std::sin(a));
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (r.xMax() - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (r.xMin() - c.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (r.yMax() - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (r.yMin() - c.y) / d.y);
    if (t > 1e8f || t < 0) t = 0;
    return c + d * t;
  };
  std::vector<float> angles{a0, a0 + sweep};
  const glm::vec2 corners[4] = {{r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
  float lo = std::min(a0, a0 + sweep), hi = std::max(a0, a0 + sweep);
  // Corners inside the sweep become extra fan angles, otherwise a triangle would cut them off. In
  // a square, a sweep from -90 to -270 about the middle gains -135 and -225 and makes three
  // triangles.
  for (const glm::vec2& k : corners) {
    glm::vec2 d = k - c;
    // A corner that is itself the fan's centre, as in Radial90, has no direction.
    if (glm::length(d) < 1e-5f) continue;
    float a = glm::degrees(std::atan2(d.y, d.x));
    // atan2 answers within -180 to 180 while a sweep may reach -450 or 540, so each corner is
    // tried at whole turns around it.
    for (int turn = -2; turn <= 2; ++turn) {
      float b = a + 360.f * turn;
      if (b > lo && b < hi) angles.push_back(b);
    }
  }
  std::sort(angles.begin(), angles.end());
  UIVertex vc{c, UvAt(r, u, c), col};
  for (size_t i = 0; i + 1 < angles.size(); ++i) {
    if (angles[i + 1] - angles[i] < 1e-5f) continue;
    glm::vec2 p0 = hit(angles[i]), p1 = hit(angles[i + 1]);
    vh.AddTriangle(u.key, vc, {p0, UvAt(r, u, p0), col}, {p1, UvAt(r, u, p1), col});
  }
}

}  // namespace

void UIImage::SetFillAmount(float f) {
  // Clamped before comparing, so 1.2 on a full image changes nothing and causes no rebuild.
  f = std::clamp(f, 0.f, 1.f);
  if (f == fillAmount_) return;
  fillAmount_ = f;
  SetVerticesDirty();
}

void UIImage::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!rt || !sprite_) return;
  float scale = (sprite_->pixelsPerUnit() / 100.f) * pixelsPerUnitMultiplier;
  if (scale <= 0) scale = 1;
  // With both anchors at one point the size delta alone gives the size. A 64 pixel sprite at 200
  // pixels per unit and multiplier 1 becomes 32 units wide.
  rt->SetAnchors(rt->anchorMin(), rt->anchorMin());
  rt->SetSizeDelta({sprite_->rect().width / scale, sprite_->rect().height / scale});
}

void UIImage::OnPopulateMesh(VertexHelper& vh) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  const glm::vec4 col = color().vec4();
  const SpriteUv u = UvOf(sprite_);

  if (preserveAspect && sprite_ && u.sizePx.x > 0 && u.sizePx.y > 0 && type_ == Type::Simple) {
    // A 200x100 sprite in a 100x100 rect has sa 2 against ra 1, so the height drops to 50 and the
    // spare 50 is split by the pivot.
    float sa = u.sizePx.x / u.sizePx.y, ra = r.width / std::max(r.height, 1e-6f);
    if (sa > ra) {
      float h = r.width / sa;
      r.y += (r.height - h) * rt->pivot().y;
      r.height = h;
    } else {
      float w = r.height * sa;
      r.x += (r.width - w) * rt->pivot().x;
      r.width = w;
    }
  }

  // A nonzero border implies a texture, since UvOf leaves it zero without one. A sliced image
  // without borders falls through to the simple path.
  if (type_ == Type::Sliced && sprite_ && u.borderPx != glm::vec4(0)) {
    float unit = (u.ppu / 100.f) * pixelsPerUnitMultiplier;
    if (unit <= 0) unit = 1;
    glm::vec4 b = u.borderPx / unit;  // in canvas units
    // Borders larger than the rect shrink together.
    float sx = b.x + b.z, sy = b.y + b.w;
    // Borders of 30 and 30 in a width of 40 become 20 each. The uv borders below stay whole, so
    // the edge art is squeezed rather than cropped.
    if (sx > r.width && sx > 0) { b.x *= r.width / sx; b.z *= r.width / sx; }
    if (sy > r.height && sy > 0) { b.y *= r.height / sy; b.w *= r.height / sy; }
    glm::vec2 texSize(sprite_->texture()->width(), sprite_->texture()->height());
    glm::vec4 ub = u.borderPx / glm::vec4(texSize.x, texSize.y, texSize.x, texSize.y);
    const float xs[4] = {r.xMin(), r.xMin() + b.x, r.xMax() - b.z, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + b.y, r.yMax() - b.w, r.yMax()};
    const float us[4] = {u.uvMin.x, u.uvMin.x + ub.x, u.uvMax.x - ub.z, u.uvMax.x};
    const float vs[4] = {u.uvMin.y, u.uvMin.y + ub.y, u.uvMax.y - ub.w, u.uvMax.y};
    // A centre whose every sampled texel has one colour is that colour, drawn untextured: the
    // rasteriser then fetches no texel for the largest part of a panel.
    builtBands_ = sprite_->bandsVersion();
    Color32 centre;
    // UniformOver takes its area in texels, hence the uv lines times the texture size.
    const bool plainCentre = fillCenter && sprite_->UniformOver({us[1] * texSize.x, vs[1] * texSize.y, us[2] * texSize.x, vs[2] * texSize.y}, centre);
    for (int yi = 0; yi < 3; ++yi)
      for (int xi = 0; xi < 3; ++xi) {
        if (xi == 1 && yi == 1) {
          if (!fillCenter) continue;
          if (plainCentre) {
            // The empty key puts this quad in a part of its own, and the sampled colour is
            // multiplied into the tint in place of the texture.
            vh.AddQuad({}, {xs[1], ys[1]}, {xs[2], ys[2]}, {us[1], vs[1]}, {us[2], vs[2]}, Color(centre).vec4() * col);
            continue;
          }
        }
        vh.AddQuad(u.key, {xs[xi], ys[yi]}, {xs[xi + 1], ys[yi + 1]}, {us[xi], vs[yi]}, {us[xi + 1], vs[yi + 1]}, col);
      }
    return;
  }

  if (type_ == Type::Filled) {
    if (fillAmount_ <= 0.f) return;
    if (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical) {
      int axis = fillMethod_ == FillMethod::Horizontal ? 0 : 1;
      glm::vec2 mn = r.position(), mx = r.position() + r.size();
      glm::vec2 umn = u.uvMin, umx = u.uvMax;
      float len = r.size()[axis] * fillAmount_;
      // The uv range is cut by the same share as the rect, so the picture is revealed and not
      // squashed: a quarter fill of 200 units shows 50 units and a quarter of the uv.
      float ulen = (u.uvMax[axis] - u.uvMin[axis]) * fillAmount_;
      if (fillOrigin_ == 0) {
        mx[axis] = mn[axis] + len;
        umx[axis] = umn[axis] + ulen;
      } else {
        mn[axis] = mx[axis] - len;
        umn[axis] = umx[axis] - ulen;
      }
      vh.AddQuad(u.key, mn, mx, umn, umx, col);
      return;
    }
    if (fillAmount_ >= 1.f && fillMethod_ == FillMethod::Radial360) {
      vh.AddQuad(u.key, r.position(), r.position() + r.size(), u.uvMin, u.uvMax, col);
      return;
    }
    // Angles grow counter-clockwise, so a clockwise fill sweeps by negative degrees.
    const float dir = fillClockwise_ ? -1.f : 1.f;
    glm::vec2 c = r.center();
    float start = 0, range = 360;
    if (fillMethod_ == FillMethod::Radial360) {
      static const float kStart[4] = {-90.f, 0.f, 90.f, 180.f};  // bottom, right, top, left
      start = kStart[std::clamp(fillOrigin_, 0, 3)];
    } else if (fillMethod_ == FillMethod::Radial180) {
      // Origins: bottom, left, top, right edge centres; sweeping over the rect's half-plane.
      static const glm::vec2 kCentre[4] = {{0.5f, 0.f}, {0.f, 0.5f}, {0.5f, 1.f}, {1.f, 0.5f}};
      static const float kStartCw[4] = {180.f, 90.f, 0.f, -90.f};
      int o = std::clamp(fillOrigin_, 0, 3);
      c = r.position() + r.size() * kCentre[o];
      // The other direction starts at the opposite end of the same half: from the bottom centre,
      // clockwise runs 180 to 0 and counter-clockwise 0 to 180.
      start = fillClockwise_ ? kStartCw[o] : kStartCw[o] - 180.f;
      range = 180;
    } else {  // Radial90: corners bottom-left, top-left, top-right, bottom-right
      static const glm::vec2 kCorner[4] = {{0.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f}};
      static const float kStartCw[4] = {90.f, 0.f, -90.f, 180.f};
      int o = std::clamp(fillOrigin_, 0, 3);
      c = r.position() + r.size() * kCorner[o];
      start = fillClockwise_ ? kStartCw[o] : kStartCw[o] - 90.f;
      range = 90;
    }
    RadialFan(vh, r, u, c, start, dir * range * fillAmount_, col);
    return;
  }

  // A simple image draws only the bands of its sprite that can show: the rest of the rect would
  // sample nothing but transparent texels and every fragment there would be thrown away.
  builtBands_ = sprite_ ? sprite_->bandsVersion() : 0;
  if (!sprite_ || !u.key.texture) {
    vh.AddQuad(u.key, r.position(), r.position() + r.size(), u.uvMin, u.uvMax, col);
    return;
  }
  const std::vector<glm::vec4>& bands = sprite_->VisibleBands();
  const glm::vec2 px(u.sizePx);
  // A single band over the whole sprite needs no seams.
  if (bands.size() == 1 && bands[0] == glm::vec4(0.f, 0.f, px.x, px.y)) {
    vh.AddQuad(u.key, r.position(), r.position() + r.size(), u.uvMin, u.uvMax, col);
    return;
  }
  // Bands that meet share their seam's two vertices (the seam spans both bands' columns), so a
  // rotated or skewed image has no seam pixel left out or drawn twice; each band is the trapezoid
  // between its seams, which holds its own columns.
  auto at = [&](float x, float y) {
    const glm::vec2 t = glm::vec2(x, y) / px;
    return UIVertex{r.position() + r.size() * t, u.uvMin + (u.uvMax - u.uvMin) * t, col};
  };
  // The loop below writes vertices without AddQuad, so the drawn size is noted here.
  NoteDrawnSize(u.key, r.size(), u.uvMax - u.uvMin);
  VertexHelper::Part& part = vh.PartFor(u.key);
  for (size_t i = 0; i < bands.size(); ++i) {
    const glm::vec4& b = bands[i];
    // Neighbours are looked up by index, and count as meeting only when their edges are exactly
    // equal.
    const glm::vec4* below = i > 0 && bands[i - 1].w == b.y ? &bands[i - 1] : nullptr;
    const glm::vec4* above = i + 1 < bands.size() && bands[i + 1].y == b.w ? &bands[i + 1] : nullptr;
    // Both bands take the same min and max at a seam: columns 10 to 50 under 20 to 80 give a seam
    // from 10 to 80 on either side.
    const float l0 = below ? std::min(below->x, b.x) : b.x, r0 = below ? std::max(below->z, b.z) : b.z;
    const float l1 = above ? std::min(above->x, b.x) : b.x, r1 = above ? std::max(above->z, b.z) : b.z;
    const uint32_t base = static_cast<uint32_t>(part.vertices.size());
    part.vertices.push_back(at(l0, b.y));
    part.vertices.push_back(at(l1, b.w));
    part.vertices.push_back(at(r1, b.w));
    part.vertices.push_back(at(r0, b.y));
    part.indices.insert(part.indices.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
  }
  // With no visible band, PartFor has still claimed a part; Clear gives it back so that parts() is
  // empty.
  if (part.indices.empty()) vh.Clear();
}

bool UIImage::MeshOutdated() const {
  // Filled meshes use neither bands nor the uniform centre, so a new bands version doesn't concern
  // them.
  return sprite_ && (type_ == Type::Simple || type_ == Type::Sliced) && sprite_->bandsVersion() != builtBands_;
}

// ---------------------------------------------------------------- RawImage

void RawImage::OnPopulateMesh(VertexHelper& vh) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  UITextureKey key;
  key.texture = texture_.get();
  // A null texture draws a plain coloured rect. The uv rect is passed on unclamped.
  vh.AddQuad(key, r.position(), r.position() + r.size(), {uvRect_.x, uvRect_.y},
             {uvRect_.x + uvRect_.width, uvRect_.y + uvRect_.height}, color().vec4());
}

}  // namespace engine
