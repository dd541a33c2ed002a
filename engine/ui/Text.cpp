/*
 * Keeps the registry of inline sprites, shared by all labels, and turns a label's text into mesh
 * quads. Setters that change something mark the kept layout stale and the vertices dirty; the next
 * call to layout() lays the text out again, and OnPopulateMesh builds glyph and sprite quads from
 * the result. Inline sprites are looked up twice through the same registry: during layout for
 * their proportions, and during meshing for their texture.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <bit>
#include <map>

#include <glm/common.hpp>

#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
std::map<std::string, std::vector<std::shared_ptr<Sprite>>>& Sets() {
  static std::map<std::string, std::vector<std::shared_ptr<Sprite>>> sets;
  return sets;
}
}  // namespace

void InlineSpriteAssets::Register(const std::string& set, std::vector<std::shared_ptr<Sprite>> sprites) {
  Sets()[set] = std::move(sprites);
}
void InlineSpriteAssets::Clear() { Sets().clear(); }

// A registered set is final: its index is tried first, then the name inside it, then its first
// sprite for a tag with neither, and a miss there does not search other sets. With a set of 3,
// index 5 and no name gives null.
std::shared_ptr<Sprite> InlineSpriteAssets::Find(const RichSpan& tag) {
  auto& sets = Sets();
  auto it = sets.find(tag.spriteAsset);
  if (it != sets.end()) {
    if (tag.spriteIndex >= 0 && tag.spriteIndex < static_cast<int>(it->second.size())) return it->second[tag.spriteIndex];
    if (!tag.spriteName.empty())
      for (auto& s : it->second)
        if (s && s->name == tag.spriteName) return s;
    if (tag.spriteIndex < 0 && tag.spriteName.empty() && !it->second.empty()) return it->second.front();
    return nullptr;
  }
  if (!tag.spriteName.empty() || !tag.spriteAsset.empty()) {
    // For an unregistered set the index is ignored, and a tag without a name has its set string
    // tried as a sprite name. Sets are searched in key order, so the first match wins on
    // duplicates.
    const std::string& want = tag.spriteName.empty() ? tag.spriteAsset : tag.spriteName;
    for (auto& [_, list] : sets)
      for (auto& s : list)
        if (s && s->name == want) return s;
  }
  return nullptr;
}

void TextGraphic::Invalidate() {
  layoutValid_ = false;
  SetVerticesDirty();
}

void TextGraphic::SetText(const std::string& t) {
  if (t == text_) return;
  text_ = t;
  Invalidate();
}
void TextGraphic::SetFont(std::shared_ptr<Font> f) {
  if (f == font_) return;
  font_ = std::move(f);
  Invalidate();
}
void TextGraphic::SetFontSize(float s) {
  if (s == fontSize_) return;
  fontSize_ = s;
  Invalidate();
}
void TextGraphic::SetAlignment(TextAlignment a) {
  if (a == alignment_) return;
  alignment_ = a;
  Invalidate();
}
void TextGraphic::SetLineSpacing(float s) {
  if (s == lineSpacing_) return;
  lineSpacing_ = s;
  Invalidate();
}
void TextGraphic::SetWrap(bool w) {
  if (w == wrap_) return;
  wrap_ = w;
  Invalidate();
}

void TextGraphic::PrepareGlyphs(const std::string& chars) {
  TextEngine& engine = TextEngine::Shared();
  std::shared_ptr<Font> f = font_ ? font_ : engine.DefaultFont();
  if (!f) return;
  // The size comes from layout() because auto-size may settle on one other than fontSize_; the
  // glyphs must be prepared at the size in use.
  engine.Prepare(*f, chars, GlyphPixelSize(layout().fontSize));
}

TextSettings TextGraphic::Settings() const {
  TextSettings st;
  st.font = font_;
  st.fontSize = fontSize_;
  // Laid out in white: the label's colour is applied to the kept layout when the mesh is built.
  st.color = glm::vec4(1.f);
  st.richText = richText_;
  st.alignment = alignment_;
  st.wrap = wrap_;
  st.lineSpacing = lineSpacing_;
  st.autoSize = autoSize_;
  st.minSize = minSize_;
  st.maxSize = maxSize_;
  if (RectTransform* rt = rectTransform()) st.box = rt->rect().size();
  if (material()) st.material = material()->name;
  st.spriteResolver = [](const RichSpan& tag) {
    InlineSpriteInfo info;
    if (auto s = InlineSpriteAssets::Find(tag)) {
      info.found = true;
      // A sprite of zero height keeps the default aspect, avoiding a division by zero.
      if (s->rect().height > 0) info.aspect = s->rect().width / s->rect().height;
    }
    return info;
  };
  return st;
}

const TextLayoutResult& TextGraphic::layout() {
  RectTransform* rt = rectTransform();
  glm::vec2 box = rt ? rt->rect().size() : glm::vec2(0);
  // The rect's size and the material can change without passing through Invalidate, so both are
  // compared on each call. The material is compared by address only.
  if (!layoutValid_ || box != layoutBox_ || material().get() != layoutMaterial_) {
    LayoutText(text_, Settings(), layout_);
    layoutValid_ = true;
    layoutBox_ = box;
    layoutMaterial_ = material().get();
    ++layoutRuns_;
  }
  return layout_;
}

float TextGraphic::preferredWidth() { return layout().preferredWidth; }
float TextGraphic::preferredHeight() { return layout().preferredHeight; }

void TextGraphic::OnPopulateMesh(VertexHelper& vh) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  const TextLayoutResult& lr = layout();
  const glm::vec4 base = color().vec4();
  Rect r = rt->rect();
  glm::vec2 origin = r.position();
  // The gold-name material shades glyphs from deep gold at the bottom to pale gold at the top.
  const bool gold = material() && material()->shader() && material()->shader()->name() == "UI/GoldName";
  auto shade = [&](glm::vec4 c, float y) {
    if (!gold) return c;
    // With yMin -20 and height 40, y = 10 gives 0.75, three quarters of the way to the pale end.
    float f = r.height > 0 ? std::clamp((y - r.yMin()) / r.height, 0.f, 1.f) : 0.5f;
    glm::vec3 g = glm::mix(glm::vec3(0.80f, 0.52f, 0.10f), glm::vec3(1.0f, 0.92f, 0.45f), f);
    return glm::vec4(g, c.a);
  };
  if (!lr.glyphs.empty()) {
    // Room for every glyph in large steps (most labels draw from one atlas page), so a pooled
    // label given a longer text rarely grows its mesh.
    UITextureKey first;
    first.atlasPage = lr.glyphs.front().page;
    VertexHelper::Part& p = vh.PartFor(first);
    // Nine glyphs round up to 16 quads, so 64 vertices and 96 indices; one to eight glyphs all ask
    // for 8 quads.
    const size_t quads = std::bit_ceil(std::max<size_t>(lr.glyphs.size(), 8));
    if (p.vertices.capacity() < lr.glyphs.size() * 4) p.vertices.reserve(quads * 4);
    if (p.indices.capacity() < lr.glyphs.size() * 6) p.indices.reserve(quads * 6);
  }
  for (const GlyphQuad& g : lr.glyphs) {
    const glm::vec4 gc = TintLaidOutColor(g.color, g.baseRgb, base);
    UITextureKey key;
    key.atlasPage = g.page;
    glm::vec2 mn = origin + g.min, mx = origin + g.max;
    // Atlas rows run top-down: the glyph's top edge samples uvMin.y.
    UIVertex a{{mn.x, mn.y}, {g.uvMin.x, g.uvMax.y}, shade(gc, mn.y)};
    UIVertex b{{mn.x, mx.y}, {g.uvMin.x, g.uvMin.y}, shade(gc, mx.y)};
    UIVertex c{{mx.x, mx.y}, {g.uvMax.x, g.uvMin.y}, shade(gc, mx.y)};
    UIVertex d{{mx.x, mn.y}, {g.uvMax.x, g.uvMax.y}, shade(gc, mn.y)};
    VertexHelper::Part& p = vh.PartFor(key);
    // Indices count from the vertices already in this page's part, as earlier glyphs may have
    // filled it. This `base` hides the label colour of the same name.
    uint32_t base = static_cast<uint32_t>(p.vertices.size());
    p.vertices.insert(p.vertices.end(), {a, b, c, d});
    p.indices.insert(p.indices.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
  }
  for (const SpriteQuad& s : lr.sprites) {
    // Looked up afresh, so a sprite unregistered since the layout is skipped while its space in
    // the text remains.
    auto sprite = InlineSpriteAssets::Find(s.span);
    if (!sprite || !sprite->texture()) continue;
    UITextureKey key;
    key.texture = sprite->texture().get();
    glm::vec4 uv = sprite->uvRect();
    vh.AddQuad(key, origin + s.min, origin + s.max, {uv.x, uv.y}, {uv.z, uv.w},
               TintLaidOutColor(s.color, s.baseRgb, base));
  }
}

}  // namespace engine
