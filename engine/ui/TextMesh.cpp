/*
 * Draws a text as world-space quads. Emit takes the kept layout, measured in layout pixels, shifts
 * it by its centre, scales it to world units and puts each corner through the object's matrix.
 * WorldTextAtlas supplies each glyph's page texture, copying pixels from the shared text engine's
 * atlas when a page's version has changed. SetText only marks the layout stale; layout() does the
 * work on next use.
 */
#include "engine/ui/TextMesh.h"

#include <algorithm>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderCommand.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SortingLayer.h"
#include "engine/text/Font.h"

namespace engine {

TextMesh::TextMesh() {
  if (Engine* e = Engine::CurrentOrNull()) SetSharedMaterial(e->Service<RenderSystem>().defaultSpriteMaterial());
}

void TextMesh::SetText(std::string value) {
  if (value == text_) return;
  text_ = std::move(value);
  dirty_ = true;
}

const TextLayoutResult& TextMesh::layout() {
  if (!dirty_) return layout_;
  dirty_ = false;
  TextSettings s;
  s.fontSize = kLayoutPixels;
  s.richText = false;
  s.wrap = false;
  s.alignment = TextAlignment::LowerLeft;
  s.box = {1e6f, kLayoutPixels * 4.f};
  layout_ = LayoutText(text_, s);
  glm::vec2 mn(std::numeric_limits<float>::max()), mx(std::numeric_limits<float>::lowest());
  for (const GlyphQuad& g : layout_.glyphs) {
    mn = glm::min(mn, g.min);
    mx = glm::max(mx, g.max);
  }
  // The middle of the glyphs' joint box, not of the layout box: corners (2, 0) and (130, 48) give
  // (66, 24).
  centre_ = layout_.glyphs.empty() ? glm::vec2(0.f) : (mn + mx) * 0.5f;
  return layout_;
}

Bounds TextMesh::bounds() const {
  // An estimate from the byte count, which needs no layout: characterSize 0.2 and five bytes give
  // an x of 1.0. Empty text counts as one byte.
  const float half = characterSize * 0.5f * static_cast<float>(std::max<size_t>(1, text_.size()));
  return Bounds(transform().position(), glm::vec3(half * 2.f, characterSize * 2.f, 0.01f));
}

void TextMesh::Emit(RenderCommandList& out, const Camera&) {
  if (text_.empty() || materials_.empty() || !materials_[0]) return;
  const TextLayoutResult& lr = layout();
  Engine* e = Engine::CurrentOrNull();
  if (!e) return;
  WorldTextAtlas& atlas = e->Service<WorldTextAtlas>();
  // At the default characterSize this is 0.2 / 64 = 0.003125 world units per layout pixel.
  const float k = characterSize / kLayoutPixels;
  const glm::mat4& m = transform().localToWorldMatrix();
  const Color32 c(color);
  const int layer = SortingLayer::GetLayerValueFromID(sortingLayerID());
  for (const GlyphQuad& g : lr.glyphs) {
    Texture* page = atlas.Page(g.page);
    if (!page) continue;
    const glm::vec2 mn = (g.min - centre_) * k, mx = (g.max - centre_) * k;
    // Corners bottom-left, top-left, top-right, bottom-right; atlas rows run top-down.
    const glm::vec2 pos[4] = {{mn.x, mn.y}, {mn.x, mx.y}, {mx.x, mx.y}, {mx.x, mn.y}};
    const glm::vec2 uv[4] = {{g.uvMin.x, g.uvMax.y}, {g.uvMin.x, g.uvMin.y}, {g.uvMax.x, g.uvMin.y}, {g.uvMax.x, g.uvMax.y}};
    std::array<Mesh::GpuVertex, 4> q{};
    for (int i = 0; i < 4; ++i) {
      q[i].position = glm::vec3(m * glm::vec4(pos[i], 0.f, 1.f));
      q[i].normal = glm::vec3(0.f, 0.f, -1.f);
      q[i].uv = uv[i];
      q[i].color = c;
    }
    out.AddQuad(q, materials_[0].get(), page, layer, sortingOrder());
  }
}

Texture* WorldTextAtlas::Page(int page) {
  auto& src = TextEngine::Shared().atlas().pages();
  if (page < 0 || page >= static_cast<int>(src.size())) return nullptr;
  if (static_cast<int>(pages_.size()) <= page) {
    // Both vectors grow together, so a page's index is valid in each.
    pages_.resize(static_cast<size_t>(page) + 1);
    versions_.resize(static_cast<size_t>(page) + 1, 0);
  }
  auto& tex = pages_[static_cast<size_t>(page)];
  const AtlasPage& p = src[static_cast<size_t>(page)];
  if (!tex) tex = Texture2D::Create(AtlasPage::kSize, AtlasPage::kSize);
  // Pixels are converted and set again only when the version differs, since Emit calls this for
  // each glyph.
  if (versions_[static_cast<size_t>(page)] != p.version) {
    std::vector<Color32> pixels(p.pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = Color32(255, 255, 255, p.pixels[i]);
    tex->SetPixels32(pixels);
    versions_[static_cast<size_t>(page)] = p.version;
  }
  // The atlas keeps ownership; callers get a plain pointer.
  return tex.get();
}

}  // namespace engine
