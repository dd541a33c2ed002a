#include "engine/ui/UIRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "engine/core/FrameTimers.h"
#include "engine/core/Logger.h"
#include "engine/text/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {
namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 a_Pos;
layout(location = 1) in vec2 a_UV;
layout(location = 2) in vec4 a_Color;
layout(location = 3) in float a_Mode;
uniform vec2 u_Screen;
out vec2 v_UV;
out vec4 v_Color;
flat out int v_Mode;
void main() {
  v_Mode = int(a_Mode + 0.5);
  v_UV = a_UV;
  v_Color = a_Color;
  gl_Position = vec4(a_Pos / u_Screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The fragment shader, in two variants: GLYPHS when a draw samples a glyph page. The rasteriser runs
// every branch of a shader for every fragment, taken or not, so a draw without glyphs takes the
// variant without that lookup; each mode's colour is the same sum in both. Clip rects are not the
// shader's: a draw that a clip rect cuts into is drawn under a scissor box of that rect, which the
// rasteriser applies before any fragment is shaded.
const char* kFragmentBody = R"(
in vec2 v_UV;
in vec4 v_Color;
flat in int v_Mode;
uniform sampler2D u_Tex;
uniform sampler2D u_Atlas;
out vec4 o_Color;
void main() {
  vec4 c;
#ifdef GLYPHS
  if (v_Mode == 1) c = vec4(v_Color.rgb, v_Color.a * texture(u_Atlas, v_UV).r);
  else
#endif
  if (v_Mode == 2) c = v_Color;
  else c = texture(u_Tex, v_UV) * v_Color;
  if (c.a <= 0.0) discard;
  o_Color = c;
}
)";

constexpr int kGlyphsBit = 1;  // a program variant's index

constexpr int kFloats = 9;  // pos 2, uv 2, colour 4, mode 1

// How a part's fragments are coloured: from its texture (unit 0), from a glyph atlas page's coverage
// (unit 1), or by the vertex colour alone. One draw takes parts of every mode, so parts of one sprite
// texture, one atlas page and untextured ones draw together.
enum PartMode : int { kTextured = 0, kGlyphs = 1, kPlain = 2 };
float ModeOf(const UITextureKey& key) {
  if (key.atlasPage >= 0) return float(kGlyphs);
  return key.texture ? float(kTextured) : float(kPlain);
}
constexpr uint64_t kKeepUnusedDraws = 120;  // a canvas's buffers outlive a short absence

// The part of a graphic's matrix that places a vertex of z = 0 on the screen.
struct Affine {
  float a, b, c, d, tx, ty;  // x' = a x + c y + tx, y' = b x + d y + ty
  bool operator==(const Affine&) const = default;
};
Affine AffineOf(const glm::mat4& m) { return {m[0].x, m[0].y, m[1].x, m[1].y, m[3].x, m[3].y}; }

const glm::vec4 kNoClip(-1e9f, -1e9f, 1e9f, 1e9f);

// Whether a screen box lies inside a rect (an empty box, min > max, lies anywhere).
bool Inside(const glm::vec4& box, const glm::vec4& rect) {
  return box.x > box.z || box.y > box.w || (box.x >= rect.x && box.y >= rect.y && box.z <= rect.z && box.w <= rect.w);
}

}  // namespace

// What a run of parts drawn under one scissor box asks of it: parts that a clip rect cuts into need
// the box of their rect (one rect for the run), the others only that the box leaves all of them in.
struct UIRenderer::ClipRun {
  bool cut = false;
  glm::vec4 rect{0.f};                                    // the cut parts' clip rect
  glm::vec4 loose{1.f, 1.f, 0.f, 0.f};                    // the other parts' screen box (empty: none)
  static ClipRun Of(bool cut, const glm::vec4& clip, const glm::vec4& bounds) {
    return cut ? ClipRun{true, clip, {1.f, 1.f, 0.f, 0.f}} : ClipRun{false, {0.f, 0.f, 0.f, 0.f}, bounds};
  }
  // Takes `o` into this run when one box serves both; false (and unchanged) when not.
  bool Join(const ClipRun& o) {
    if (cut && o.cut && rect != o.rect) return false;
    if ((cut && !Inside(o.loose, rect)) || (o.cut && !Inside(loose, o.rect))) return false;
    if (o.cut) cut = true, rect = o.rect;
    if (o.loose.x <= o.loose.z && o.loose.y <= o.loose.w)
      loose = loose.x > loose.z ? o.loose
                                : glm::vec4(std::min(loose.x, o.loose.x), std::min(loose.y, o.loose.y),
                                            std::max(loose.z, o.loose.z), std::max(loose.w, o.loose.w));
    return true;
  }
};


struct UIRenderer::CanvasCache {
  const Canvas* canvas = nullptr;
  // One drawn graphic: what it was drawn with and where its parts lie.
  struct Entry {
    const Graphic* graphic = nullptr;
    uint64_t stamp = 0;
    Affine m{};
    float alpha = 1.f;
    glm::vec4 clip{0.f};
    uint32_t firstPart = 0, partCount = 0;
    uint32_t firstVertex = 0, vertexCount = 0;
  };
  // One part of a graphic's mesh: its vertices (in the vertex buffer, in graphic order), its indices
  // relative to its first vertex, and the screen rect it can touch (its bounds inside its clip).
  struct PartRec {
    UITextureKey key;
    uint32_t keyId = 0;
    uint32_t firstVertex = 0, vertices = 0;
    uint32_t firstLocal = 0, indices = 0;
    uint32_t indexPos = 0;  // where its indices lie in the index buffer
    uint32_t depth = 0;
    glm::vec4 bounds{0.f};  // min x, min y, max x, max y; empty when min > max
    bool invisible = false;   // every vertex fully transparent: the shader would discard it all
    bool opaqueRect = false;  // an untextured opaque rectangle: hides whatever lies under `bounds`
    bool clipCuts = false;    // its clip rect cuts into its vertices' box: its draw has a scissor box
    bool drawn = true;        // false when invisible, clipped away, off the screen or hidden
    glm::vec4 clip{0.f};      // its graphic's clip rect (kNoClip when none)
    bool underScissor = false;   // its draw has a scissor box, of `scissorRect`
    glm::vec4 scissorRect{0.f};
  };
  std::vector<Entry> entries;
  std::vector<PartRec> parts;
  std::vector<UITextureKey> keys;  // keyId -> key, by first use
  std::vector<float> verts;
  std::vector<uint32_t> local;     // every part's indices, relative to the part
  std::vector<uint32_t> order, nextOrder;  // parts in drawing order
  std::vector<uint32_t> covers;            // Order's scratch: the opaque rectangles
  // Order's scratch: the screen grid's parts, cell after cell; a cell's run starts at cellStart[c]
  // and is filled up to cellEnd[c]. Kept between frames, so a frame takes nothing from the heap.
  std::vector<uint32_t> cellParts, cellStart, cellEnd;
  static constexpr int kCell = 128;  // the grid's cell, in pixels
  std::vector<uint32_t> indices;     // the index buffer: parts in drawing order
  std::vector<Batch> batches;
  std::vector<ClipRun> batchClips;  // per batch
  // What the draws bind: consecutive batches whose sprite textures and atlas pages agree (or that
  // need none) and that one scissor box serves make one draw.
  struct Draw {
    Texture* texture = nullptr;  // the sprite texture on unit 0, null when none is sampled
    int atlasPage = -1;          // the glyph atlas page on unit 1, -1 when none is sampled
    uint32_t first = 0, count = 0;
    ClipRun clip;  // clip.cut: a clip rect cuts into one of its parts; drawn under its box
    float plainArea = 0.f;  // the screen area of its untextured parts, while it samples nothing
  };
  // Untextured parts covering at least this many pixels together draw apart from textured ones,
  // where no texel is fetched for them; smaller ones join the draw at hand (a draw costs more).
  static constexpr float kPlainApart = 16384.f;
  std::vector<float> batchPlainArea;  // per batch: the screen area of its parts when untextured
  std::vector<Draw> draws;
  bool clipsChanged = false;  // a part's clip no longer fits its draw's scissor box since the draws were made
  std::vector<uint8_t> patch;  // per entry this frame: 0 as it was, 1 vertices, 2 vertices and indices
  gl::VertexArray vao;
  gl::Buffer vbo, ibo;
  size_t vboBytes = 0, iboBytes = 0;
  uint64_t lastDraw = 0;
  glm::ivec2 screen{0};
  bool built = false;

  uint32_t KeyId(const UITextureKey& key) {
    for (size_t i = 0; i < keys.size(); ++i)
      if (keys[i] == key) return static_cast<uint32_t>(i);
    keys.push_back(key);
    return static_cast<uint32_t>(keys.size() - 1);
  }
  // Whether a part shows at all, covers aside: not fully transparent, not clipped away, on the screen.
  bool Showable(const PartRec& p) const {
    const glm::vec4& b = p.bounds;
    return !p.invisible && b.x <= b.z && b.y <= b.w && b.z > 0.f && b.w > 0.f && b.x < float(screen.x) && b.y < float(screen.y);
  }
  void Order();
  // The parts a patch moved this frame, with what they were before: when few moved and none of them
  // gained or lost an overlap, a cover or its drawing, the order stands as it is.
  struct Moved {
    uint32_t part;
    glm::vec4 bounds;
    bool invisible, opaqueRect;
  };
  std::vector<Moved> moved;
  static constexpr size_t kFewMoved = 16;
  bool OrderHolds() const;
  void BuildIndices();
  // Writes a part's screen vertices and what they cover; true when its coverage changed.
  bool WritePart(PartRec& pr, const VertexHelper::Part& part, const Entry& rec);
};

namespace {

// The drawn parts of a mesh are those with indices.
template <class F>
void ForDrawnParts(const VertexHelper& mesh, F&& f) {
  for (const auto& part : mesh.parts())
    if (!part.indices.empty()) f(part);
}

// Writes a part's screen vertices; gives the screen rect they can touch (their bounds inside the
// clip) and their lowest and highest alpha.
struct Written {
  glm::vec4 bounds;
  float minAlpha, maxAlpha;
  bool clipCuts;  // the clip leaves out part of the vertices' box
};
Written WriteVertices(float* out, const VertexHelper::Part& part, const Affine& m, float alpha, const glm::vec4& clip) {
  const float mode = ModeOf(part.key);
  glm::vec2 mn(std::numeric_limits<float>::max()), mx(std::numeric_limits<float>::lowest());
  float aMin = std::numeric_limits<float>::max(), aMax = std::numeric_limits<float>::lowest();
  for (const UIVertex& v : part.vertices) {
    // The same sums, in the same order, as the matrix times (x, y, 0, 1).
    const float x = (m.a * v.position.x + m.c * v.position.y) + m.tx;
    const float y = (m.b * v.position.x + m.d * v.position.y) + m.ty;
    const float a = v.color.a * alpha;
    const float f[kFloats] = {x, y, v.uv.x, v.uv.y, v.color.r, v.color.g, v.color.b, a, mode};
    std::memcpy(out, f, sizeof f);
    out += kFloats;
    mn = glm::min(mn, glm::vec2(x, y));
    mx = glm::max(mx, glm::vec2(x, y));
    aMin = std::min(aMin, a);
    aMax = std::max(aMax, a);
  }
  const bool cuts = mn.x < clip.x || mn.y < clip.y || mx.x > clip.z || mx.y > clip.w;
  return {{std::max(mn.x, clip.x), std::max(mn.y, clip.y), std::min(mx.x, clip.z), std::min(mx.y, clip.w)}, aMin, aMax, cuts};
}

// Whether the written part is one quad that fills its axis-aligned bounding box (two triangles
// that share the box's diagonal).
bool IsBoxQuad(const float* verts, const VertexHelper::Part& part) {
  if (part.vertices.size() != 4 || part.indices.size() != 6) return false;
  glm::vec2 p[4];
  for (int i = 0; i < 4; ++i) p[i] = {verts[i * kFloats], verts[i * kFloats + 1]};
  const glm::vec2 mn = glm::min(glm::min(p[0], p[1]), glm::min(p[2], p[3]));
  const glm::vec2 mx = glm::max(glm::max(p[0], p[1]), glm::max(p[2], p[3]));
  if (!(mn.x < mx.x && mn.y < mx.y)) return false;
  int corners = 0;
  for (const glm::vec2& q : p) {
    if ((q.x != mn.x && q.x != mx.x) || (q.y != mn.y && q.y != mx.y)) return false;
    corners |= 1 << ((q.x == mx.x ? 1 : 0) | (q.y == mx.y ? 2 : 0));
  }
  if (corners != 0xF) return false;
  // Each triangle holds both ends of one diagonal: then the two cover the box.
  const uint32_t* ix = part.indices.data();
  auto opposite = [&](uint32_t a, uint32_t b) { return p[a].x != p[b].x && p[a].y != p[b].y; };
  auto holdsDiagonal = [&](const uint32_t* t) {
    if (t[0] > 3 || t[1] > 3 || t[2] > 3 || t[0] == t[1] || t[1] == t[2] || t[0] == t[2]) return false;
    return opposite(t[0], t[1]) || opposite(t[1], t[2]) || opposite(t[0], t[2]);
  };
  if (!holdsDiagonal(ix) || !holdsDiagonal(ix + 3)) return false;
  auto third = [](const uint32_t* t) { return 6u - t[0] - t[1] - t[2]; };  // the corner a triangle leaves out
  return third(ix) != third(ix + 3);
}

// Whether two screen rects may share a pixel (a pixel's margin, so that edges that touch count).
bool MayOverlap(const glm::vec4& a, const glm::vec4& b) {
  return a.x < b.z + 1.f && b.x < a.z + 1.f && a.y < b.w + 1.f && b.y < a.w + 1.f;
}

void PrefetchLines(const void* p, size_t bytes) {
  const auto* c = static_cast<const char*>(p);
  for (size_t at = 0; at < bytes; at += 64) __builtin_prefetch(c + at);
}
void PrefetchGraphic(const DrawEntry& e) {
  if (e.graphic) PrefetchLines(e.graphic, 256);
}

}  // namespace

bool UIRenderer::CanvasCache::WritePart(PartRec& pr, const VertexHelper::Part& part, const Entry& rec) {
  float* out = verts.data() + size_t(pr.firstVertex) * kFloats;
  const Written w = WriteVertices(out, part, rec.m, rec.alpha, rec.clip);
  const bool invisible = w.maxAlpha <= 0.f;
  const bool opaqueRect = !part.key.texture && part.key.atlasPage < 0 && w.minAlpha >= 1.f && IsBoxQuad(out, part);
  const bool changed = w.bounds != pr.bounds || invisible != pr.invisible || opaqueRect != pr.opaqueRect;
  if (w.clipCuts != pr.clipCuts) clipsChanged = true;
  pr.clipCuts = w.clipCuts;
  pr.bounds = w.bounds;
  pr.invisible = invisible;
  pr.opaqueRect = opaqueRect;
  pr.clip = rec.clip;
  // Its draw's scissor box must still leave it as its clip does: cut by the same rect, or whole.
  if (pr.drawn && pr.underScissor &&
      (pr.clipCuts ? pr.clip != pr.scissorRect : !Inside(pr.bounds, pr.scissorRect)))
    clipsChanged = true;
  return changed;
}

// What is drawn: a part is left out when the shader would discard all of it (fully transparent,
// wholly outside its clip or the screen) or when a later opaque rectangle of the canvas covers it.
// Drawn parts go in layers: a part's layer is the highest layer of the earlier drawn parts it may
// overlap, plus one where their textures differ. Parts of one layer and texture draw together, in
// their own order, so that what overlaps still draws in graphic order while what does not shares
// draws across graphics.
void UIRenderer::CanvasCache::Order() {
  const size_t n = parts.size();
  for (PartRec& p : parts) p.drawn = Showable(p);
  // Covers: the drawn opaque rectangles, in order (usually few).
  covers.clear();
  covers.reserve(n);
  for (size_t i = 0; i < n; ++i)
    if (parts[i].opaqueRect && parts[i].drawn) covers.push_back(static_cast<uint32_t>(i));
  for (size_t i = 0, next = 0; i < n && next < covers.size(); ++i) {
    while (next < covers.size() && covers[next] <= i) ++next;
    PartRec& p = parts[i];
    if (!p.drawn) continue;
    for (size_t k = next; k < covers.size(); ++k) {
      const PartRec& q = parts[covers[k]];
      if (q.bounds.x <= p.bounds.x && q.bounds.y <= p.bounds.y && q.bounds.z >= p.bounds.z && q.bounds.w >= p.bounds.w) {
        p.drawn = false;
        break;
      }
    }
  }
  // The earlier parts a part may overlap are found through a coarse grid over the screen: each cell
  // lists the drawn parts that may touch it (a pixel's margin included, clamped to the screen, which
  // keeps overlapping rects in a shared cell).
  const int gw = std::max(1, (screen.x + kCell - 1) / kCell), gh = std::max(1, (screen.y + kCell - 1) / kCell);
  const size_t cellCount = size_t(gw) * size_t(gh);
  auto cellsOf = [&](const glm::vec4& b, int& x0, int& y0, int& x1, int& y1) {
    auto at = [](float v, int count) {
      return static_cast<int>(std::clamp(std::floor(v / float(kCell)), 0.f, float(count - 1)));
    };
    x0 = at(b.x - 1.f, gw), x1 = at(b.z + 1.f, gw), y0 = at(b.y - 1.f, gh), y1 = at(b.w + 1.f, gh);
  };
  // Each cell's room first (how many drawn parts touch it), then the cells are filled in part order.
  cellStart.assign(cellCount + 1, 0);
  for (const PartRec& p : parts) {
    if (!p.drawn) continue;
    int x0, y0, x1, y1;
    cellsOf(p.bounds, x0, y0, x1, y1);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) ++cellStart[size_t(y) * size_t(gw) + size_t(x) + 1];
  }
  for (size_t c = 0; c < cellCount; ++c) cellStart[c + 1] += cellStart[c];
  cellEnd.assign(cellStart.begin(), cellStart.end() - 1);
  // Room to spare: the parts' spread over the cells changes from frame to frame as they move.
  if (cellParts.capacity() < cellStart[cellCount]) cellParts.reserve(cellStart[cellCount] + cellStart[cellCount] / 2);
  cellParts.resize(cellStart[cellCount]);
  nextOrder.clear();
  nextOrder.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    PartRec& p = parts[i];
    if (!p.drawn) continue;
    int x0, y0, x1, y1;
    cellsOf(p.bounds, x0, y0, x1, y1);
    uint32_t d = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const size_t c = size_t(y) * size_t(gw) + size_t(x);
        for (uint32_t k = cellStart[c]; k < cellEnd[c]; ++k) {
          const PartRec& q = parts[cellParts[k]];
          if (MayOverlap(p.bounds, q.bounds)) d = std::max(d, q.depth + (q.keyId != p.keyId ? 1u : 0u));
        }
      }
    p.depth = d;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) cellParts[cellEnd[size_t(y) * size_t(gw) + size_t(x)]++] = static_cast<uint32_t>(i);
    nextOrder.push_back(static_cast<uint32_t>(i));
  }
  std::sort(nextOrder.begin(), nextOrder.end(), [this](uint32_t a, uint32_t b) {
    const PartRec &pa = parts[a], &pb = parts[b];
    if (pa.depth != pb.depth) return pa.depth < pb.depth;
    if (pa.keyId != pb.keyId) return pa.keyId < pb.keyId;
    return a < b;
  });
}

// Whether Order would give what the parts have now (each drawn flag, depth and so the order): the
// moved parts are drawn or not as before, none is or was an opaque rectangle (which hides others),
// and each may overlap exactly the drawn parts it could before. Then every part's earlier overlaps,
// so its depth, are what they were.
bool UIRenderer::CanvasCache::OrderHolds() const {
  auto movedAt = [&](uint32_t part) -> const Moved* {
    for (const Moved& m : moved)
      if (m.part == part) return &m;
    return nullptr;
  };
  for (const Moved& m : moved) {
    const PartRec& p = parts[m.part];
    if (m.opaqueRect || p.opaqueRect || m.invisible != p.invisible) return false;
    const glm::vec4& b = p.bounds;
    bool drawnNow = Showable(p);
    for (size_t k = m.part + 1; drawnNow && k < parts.size(); ++k) {
      const PartRec& q = parts[k];
      if (q.opaqueRect && q.drawn && q.bounds.x <= b.x && q.bounds.y <= b.y && q.bounds.z >= b.z && q.bounds.w >= b.w)
        drawnNow = false;
    }
    if (drawnNow != p.drawn) return false;
    if (!drawnNow) continue;
    for (size_t k = 0; k < parts.size(); ++k) {
      const PartRec& q = parts[k];
      if (k == m.part || !q.drawn) continue;
      const Moved* qm = movedAt(static_cast<uint32_t>(k));
      if (MayOverlap(m.bounds, qm ? qm->bounds : q.bounds) != MayOverlap(b, q.bounds)) return false;
    }
  }
  return true;
}

namespace {
// Room for `n` and half as much again: a canvas that grows a little (a label's longer text) builds
// its next order in the memory it has.
template <class V>
void ReserveWithRoom(V& v, size_t n) {
  if (v.capacity() < n) v.reserve(n + n / 2);
}
}  // namespace

void UIRenderer::CanvasCache::BuildIndices() {
  // At most every part's indices, batches and draws: sized once, so a new order takes no memory.
  indices.clear();
  ReserveWithRoom(indices, local.size());
  batches.clear();
  ReserveWithRoom(batches, parts.size());
  batchClips.clear();
  ReserveWithRoom(batchClips, parts.size());
  batchPlainArea.clear();
  ReserveWithRoom(batchPlainArea, parts.size());
  for (uint32_t id : order) {
    PartRec& p = parts[id];
    p.indexPos = static_cast<uint32_t>(indices.size());
    const ClipRun run = ClipRun::Of(p.clipCuts, p.clip, p.bounds);
    if (batches.empty() || !(batches.back().key == p.key) || !batchClips.back().Join(run)) {
      batches.push_back({p.key, static_cast<uint32_t>(indices.size()), 0});
      batchClips.push_back(run);
      batchPlainArea.push_back(0.f);
    }
    if (!p.key.texture && p.key.atlasPage < 0) batchPlainArea.back() += (p.bounds.z - p.bounds.x) * (p.bounds.w - p.bounds.y);
    for (uint32_t k = 0; k < p.indices; ++k) indices.push_back(p.firstVertex + local[p.firstLocal + k]);
    batches.back().count += p.indices;
    batches.back().clipped = batchClips.back().cut;
  }
  draws.clear();
  ReserveWithRoom(draws, parts.size());
  for (size_t i = 0; i < batches.size(); ++i) {
    const Batch& b = batches[i];
    Draw* d = draws.empty() ? nullptr : &draws.back();
    const bool plain = !b.key.texture && b.key.atlasPage < 0;
    const bool samples = d && (d->texture || d->atlasPage >= 0);
    const bool fits = d &&
                      (b.key.atlasPage >= 0 ? d->atlasPage < 0 || d->atlasPage == b.key.atlasPage
                                            : !b.key.texture || !d->texture || d->texture == b.key.texture) &&
                      (plain ? !samples || batchPlainArea[i] < kPlainApart : samples || d->plainArea < kPlainApart);
    if (!fits || !d->clip.Join(batchClips[i])) d = &draws.emplace_back(Draw{nullptr, -1, b.first, 0, batchClips[i]});
    if (b.key.atlasPage >= 0) d->atlasPage = b.key.atlasPage;
    else if (b.key.texture) d->texture = b.key.texture;
    else if (!d->texture && d->atlasPage < 0) d->plainArea += batchPlainArea[i];
    d->count += b.count;
  }
  // Each drawn part learns its draw's scissor box (parts lie in the index buffer in draw order).
  size_t at = 0;
  for (uint32_t id : order) {
    PartRec& p = parts[id];
    while (at + 1 < draws.size() && p.indexPos >= draws[at].first + draws[at].count) ++at;
    p.underScissor = !draws.empty() && draws[at].clip.cut;
    p.scissorRect = p.underScissor ? draws[at].clip.rect : glm::vec4(0.f);
  }
  clipsChanged = false;
}

UIRenderer::UIRenderer() = default;
UIRenderer::~UIRenderer() = default;

bool UIRenderer::Ensure() {
  if (variants_[kVariants - 1].program.valid()) return true;
  if (!gl::HasContext()) return false;
  FrameTimers::GlCalls gl;
  pages_.clear();
  caches_.clear();
  for (int v = kVariants; v-- > 0;) {
    Variant& pv = variants_[v];
    const std::string fragment = std::string("#version 330 core\n") + ((v & kGlyphsBit) ? "#define GLYPHS\n" : "") + kFragmentBody;
    pv.program = gl::BuildProgram("UI", kVertex, fragment.c_str());
    if (!pv.program.valid()) {
      for (Variant& built : variants_) built.program = {};
      return false;
    }
    const GLuint p = pv.program.get();
    pv.uScreen = glGetUniformLocation(p, "u_Screen");
    glUseProgram(p);
    glUniform1i(glGetUniformLocation(p, "u_Tex"), 0);
    if (v & kGlyphsBit) glUniform1i(glGetUniformLocation(p, "u_Atlas"), 1);
  }
  glUseProgram(0);
  white_ = gl::MakeTexture();
  glBindTexture(GL_TEXTURE_2D, white_.get());
  const uint8_t px[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  // Sampled nearest: the rasteriser's nearest fetch costs a fraction of a filtered one, and every
  // fragment of a draw that samples no sprite texture (an untextured panel, a label) still runs the
  // fetch. The driver builds its code for such draws once more, for this kind of texture.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return true;
}

void UIRenderer::UseUnit(int unit) {
  if (unit == activeUnit_) return;
  glActiveTexture(GL_TEXTURE0 + unit);
  activeUnit_ = unit;
}

void UIRenderer::BindTexture(int unit, uint32_t name) {
  if (name == boundTexture_[unit]) return;
  UseUnit(unit);
  glBindTexture(GL_TEXTURE_2D, name);
  boundTexture_[unit] = name;
}

void UIRenderer::SetScissor(bool on, const glm::vec4& rect) {
  if (!on) {
    if (scissorOn_) glDisable(GL_SCISSOR_TEST);
    scissorOn_ = false;
    return;
  }
  // A pixel is kept when its centre (i + 0.5) lies inside the rect, edges included.
  auto first = [](float edge, int size) { return int(std::clamp(std::ceil(edge - 0.5f), 0.f, float(size))); };
  auto end = [](float edge, int size) { return int(std::clamp(std::floor(edge - 0.5f) + 1.f, 0.f, float(size))); };
  const int x0 = first(rect.x, screen_.x), y0 = first(rect.y, screen_.y);
  const glm::ivec4 box(x0, y0, std::max(0, end(rect.z, screen_.x) - x0), std::max(0, end(rect.w, screen_.y) - y0));
  if (!scissorOn_) glEnable(GL_SCISSOR_TEST);
  if (!scissorOn_ || box != scissorBox_) glScissor(box.x, box.y, box.z, box.w);
  scissorOn_ = true;
  scissorBox_ = box;
}

void UIRenderer::UseVariant(int index) {
  if (index == variant_) return;
  Variant& v = variants_[index];
  glUseProgram(v.program.get());
  if (v.screen != screen_) {
    glUniform2f(v.uScreen, static_cast<float>(screen_.x), static_cast<float>(screen_.y));
    v.screen = screen_;
  }
  variant_ = index;
}

uint32_t UIRenderer::AtlasTexture(int page) {
  auto& atlas = TextEngine::Shared().atlas();
  if (page < 0 || page >= static_cast<int>(atlas.pages().size())) return white_.get();
  if (static_cast<int>(pages_.size()) <= page) pages_.resize(page + 1);
  Page& p = pages_[page];
  const AtlasPage& src = atlas.pages()[page];
  if (!p.tex.valid()) {
    p.tex = gl::MakeTexture();
    p.version = 0;
  }
  if (p.version != src.version) {
    // The upload goes to the active unit's texture: make unit 1 active even when it holds the page.
    UseUnit(1);
    BindTexture(1, p.tex.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, AtlasPage::kSize, AtlasPage::kSize, 0, GL_RED, GL_UNSIGNED_BYTE, src.pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    p.version = src.version;
  }
  return p.tex.get();
}

UIRenderer::CanvasCache& UIRenderer::CacheFor(const Canvas* canvas, size_t slot) {
  // Canvases usually draw in the same order as last frame: the slot is the first guess.
  for (size_t i = slot; i < caches_.size(); ++i) {
    if (caches_[i]->canvas != canvas) continue;
    if (i != slot) std::swap(caches_[i], caches_[slot]);
    return *caches_[slot];
  }
  FrameTimers::GlCalls gl;
  auto cache = std::make_unique<CanvasCache>();
  cache->moved.reserve(CanvasCache::kFewMoved + 1);
  cache->canvas = canvas;
  cache->vao = gl::MakeVertexArray();
  cache->vbo = gl::MakeBuffer();
  cache->ibo = gl::MakeBuffer();
  glBindVertexArray(cache->vao.get());
  glBindBuffer(GL_ARRAY_BUFFER, cache->vbo.get());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, cache->ibo.get());
  const GLsizei stride = kFloats * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
  caches_.insert(caches_.begin() + static_cast<std::ptrdiff_t>(std::min(slot, caches_.size())), std::move(cache));
  return *caches_[std::min(slot, caches_.size() - 1)];
}

void UIRenderer::DrawCanvas(CanvasCache& c, const DrawEntry* begin, const DrawEntry* end) {
  c.lastDraw = drawCount_;
  auto drawn = [](const DrawEntry& e) { return e.graphic && !e.graphic->drawsNothing() && e.alpha > 0.f; };

  // Compare with what the canvas drew last time.
  bool rebuild = !c.built || c.screen != screen_;
  c.screen = screen_;
  bool anyPatch = false;
  size_t n = 0;
  if (!rebuild) {
    c.patch.assign(c.entries.size(), 0);
    // Cache hints a few graphics ahead (the frame's other work evicted what the canvas walk read):
    // the graphic, then its object, then its transform.
    constexpr ptrdiff_t kGraphicAhead = 8, kObjectAhead = 4, kTransformAhead = 2;
    for (const DrawEntry* e = begin; e != end && e < begin + kGraphicAhead; ++e) PrefetchGraphic(*e);
    for (const DrawEntry* e = begin; e != end && !rebuild; ++e) {
      if (end - e > kGraphicAhead) PrefetchGraphic(e[kGraphicAhead]);
      if (end - e > kObjectAhead && e[kObjectAhead].graphic) __builtin_prefetch(e[kObjectAhead].graphic->gameObject());
      if (end - e > kTransformAhead && e[kTransformAhead].graphic)
        PrefetchLines(&e[kTransformAhead].graphic->transform(), std::min<size_t>(sizeof(RectTransform), 384));
      if (!drawn(*e)) continue;
      if (n == c.entries.size()) {
        rebuild = true;
        break;
      }
      Graphic* g = e->graphic;
      const VertexHelper& mesh = g->GetMesh();
      CanvasCache::Entry& rec = c.entries[n];
      if (rec.graphic != g) {
        rebuild = true;
        break;
      }
      if (rec.stamp != g->meshStamp()) {
        // A new mesh of the same shape is written in place.
        uint32_t k = 0;
        bool same = true;
        ForDrawnParts(mesh, [&](const VertexHelper::Part& part) {
          if (!same) return;
          if (k >= rec.partCount) { same = false; return; }
          const CanvasCache::PartRec& pr = c.parts[rec.firstPart + k++];
          same = pr.key == part.key && pr.vertices == part.vertices.size() && pr.indices == part.indices.size();
        });
        if (!same || k != rec.partCount) {
          rebuild = true;
          break;
        }
        c.patch[n] = 2;
      } else if (!(rec.m == AffineOf(g->transform().localToWorldMatrix())) || rec.alpha != e->alpha ||
                 rec.clip != (e->clipped ? e->clip : kNoClip)) {
        c.patch[n] = 1;
      }
      anyPatch = anyPatch || c.patch[n] != 0;
      ++n;
    }
    if (n != c.entries.size()) rebuild = true;
  }

  // What goes up to the buffers, once this canvas's own work is done: the whole of both, or the
  // rewritten span of vertices and the indices when they changed.
  bool newIndices = false;
  uint32_t lowVertex = UINT32_MAX, highVertex = 0;  // the rewritten vertices' span
  if (rebuild) {
    c.entries.clear();
    c.parts.clear();
    c.keys.clear();
    c.verts.clear();
    c.local.clear();
    for (const DrawEntry* e = begin; e != end; ++e) {
      if (!drawn(*e)) continue;
      Graphic* g = e->graphic;
      const VertexHelper& mesh = g->GetMesh();
      CanvasCache::Entry rec;
      rec.graphic = g;
      rec.stamp = g->meshStamp();
      rec.m = AffineOf(g->transform().localToWorldMatrix());
      rec.alpha = e->alpha;
      rec.clip = e->clipped ? e->clip : kNoClip;
      rec.firstVertex = static_cast<uint32_t>(c.verts.size() / kFloats);
      rec.firstPart = static_cast<uint32_t>(c.parts.size());
      ForDrawnParts(mesh, [&](const VertexHelper::Part& part) {
        CanvasCache::PartRec pr;
        pr.key = part.key;
        pr.keyId = c.KeyId(part.key);
        pr.firstVertex = static_cast<uint32_t>(c.verts.size() / kFloats);
        pr.vertices = static_cast<uint32_t>(part.vertices.size());
        pr.firstLocal = static_cast<uint32_t>(c.local.size());
        pr.indices = static_cast<uint32_t>(part.indices.size());
        c.local.insert(c.local.end(), part.indices.begin(), part.indices.end());
        c.verts.resize(c.verts.size() + part.vertices.size() * kFloats);
        c.WritePart(pr, part, rec);
        c.parts.push_back(pr);
      });
      rec.partCount = static_cast<uint32_t>(c.parts.size()) - rec.firstPart;
      rec.vertexCount = static_cast<uint32_t>(c.verts.size() / kFloats) - rec.firstVertex;
      c.entries.push_back(rec);
    }
    c.built = true;
    c.Order();
    stats_.ordersWorkedOut++;
    c.order.swap(c.nextOrder);
    c.BuildIndices();
    stats_.canvasesRebuilt++;
    totalRebuilds_++;
  } else if (anyPatch) {
    // Rewrite the changed graphics in place.
    n = 0;
    bool boundsMoved = false;
    c.moved.clear();
    for (const DrawEntry* e = begin; e != end; ++e) {
      if (!drawn(*e)) continue;
      CanvasCache::Entry& rec = c.entries[n];
      const uint8_t what = c.patch[n++];
      if (!what) continue;
      Graphic* g = e->graphic;
      const VertexHelper& mesh = g->GetMesh();
      rec.stamp = g->meshStamp();
      rec.m = AffineOf(g->transform().localToWorldMatrix());
      rec.alpha = e->alpha;
      rec.clip = e->clipped ? e->clip : kNoClip;
      lowVertex = std::min(lowVertex, rec.firstVertex);
      highVertex = std::max(highVertex, rec.firstVertex + rec.vertexCount);
      uint32_t k = rec.firstPart;
      ForDrawnParts(mesh, [&](const VertexHelper::Part& part) {
        CanvasCache::PartRec& pr = c.parts[k++];
        const CanvasCache::Moved before{k - 1, pr.bounds, pr.invisible, pr.opaqueRect};
        if (c.WritePart(pr, part, rec)) {
          boundsMoved = true;
          if (c.moved.size() <= CanvasCache::kFewMoved) c.moved.push_back(before);
        }
        if (what == 2) {
          std::copy(part.indices.begin(), part.indices.end(), c.local.begin() + pr.firstLocal);
          if (pr.drawn)
            for (uint32_t i = 0; i < pr.indices; ++i) c.indices[pr.indexPos + i] = pr.firstVertex + part.indices[i];
          newIndices = true;
        }
      });
      stats_.graphicsPatched++;
    }
    // Parts that moved, or turned transparent or opaque, may overlap or hide others now, or no
    // longer: what is drawn and in which order may change.
    if (boundsMoved && (c.moved.size() > CanvasCache::kFewMoved || !c.OrderHolds())) {
      c.Order();
      stats_.ordersWorkedOut++;
      if (c.nextOrder != c.order) {
        c.order.swap(c.nextOrder);
        c.BuildIndices();
        newIndices = true;
      }
    }
    // A clip that now cuts into a part (or no longer does), or moved, changes its draw's scissor box.
    if (c.clipsChanged) {
      c.BuildIndices();
      newIndices = true;
    }
    stats_.canvasesPatched++;
    totalPatches_++;
  }

  // The canvas's run of GL calls: its uploads and draws.
  FrameTimers::GlCalls gl;
  glBindVertexArray(c.vao.get());
  // Whole uploads: a buffer grows with room to spare and is otherwise orphaned and refilled.
  auto uploadWhole = [&](GLenum target, size_t bytes, size_t& capacity, const void* data) {
    if (bytes > capacity || capacity == 0) capacity = std::max<size_t>(bytes + bytes / 2, 4096);
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
    stats_.bytesUploaded += bytes;
  };
  if (rebuild) {
    glBindBuffer(GL_ARRAY_BUFFER, c.vbo.get());
    uploadWhole(GL_ARRAY_BUFFER, c.verts.size() * sizeof(float), c.vboBytes, c.verts.data());
    uploadWhole(GL_ELEMENT_ARRAY_BUFFER, c.indices.size() * sizeof(uint32_t), c.iboBytes, c.indices.data());
  } else if (anyPatch) {
    // Only the rewritten span goes up, into the store in place: a buffer's vertices are read when
    // a draw is issued, so the next draws see the new ones and earlier draws keep what they read.
    glBindBuffer(GL_ARRAY_BUFFER, c.vbo.get());
    if (lowVertex < highVertex) {
      const size_t stride = kFloats * sizeof(float);
      glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(lowVertex * stride),
                      static_cast<GLsizeiptr>((highVertex - lowVertex) * stride), c.verts.data() + size_t(lowVertex) * kFloats);
      stats_.bytesUploaded += (highVertex - lowVertex) * stride;
    }
    if (newIndices) {
      const size_t bytes = c.indices.size() * sizeof(uint32_t);
      if (bytes && bytes <= c.iboBytes) {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), c.indices.data());
        stats_.bytesUploaded += bytes;
      } else {
        uploadWhole(GL_ELEMENT_ARRAY_BUFFER, bytes, c.iboBytes, c.indices.data());
      }
    }
  }
  for (const CanvasCache::Draw& d : c.draws) {
    if (d.texture) {
      // Uploading binds the texture on the active unit: unit 0, where it goes.
      UseUnit(0);
      const uint32_t name = d.texture->BindableName();
      BindTexture(0, name ? name : white_.get());
    } else {
      BindTexture(0, white_.get());  // not sampled; one kind of texture for every such draw
    }
    if (d.atlasPage >= 0) BindTexture(1, AtlasTexture(d.atlasPage));
    UseVariant(d.atlasPage >= 0 ? kGlyphsBit : 0);
    SetScissor(d.clip.cut, d.clip.rect);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(size_t(d.first) * sizeof(uint32_t)));
    ++stats_.drawCalls;
  }
  stats_.vertices += static_cast<int>(c.verts.size() / kFloats);
  stats_.canvasesDrawn++;
}

void UIRenderer::Draw(const std::vector<DrawEntry>& entries, glm::ivec2 screen) {
  Draw(entries, screen, 0, entries.size(), {});
}

void UIRenderer::SetState(glm::ivec2 screen) {
  screen_ = screen;
  glViewport(0, 0, screen.x, screen.y);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  scissorOn_ = false;
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Programs take the screen size when next used.
  for (Variant& v : variants_) v.screen = glm::ivec2(0);
  variant_ = -1;
  UseVariant(kVariants - 1);
  // Other passes bind textures: bind afresh (unit 1 as yet unknown).
  glActiveTexture(GL_TEXTURE0);
  activeUnit_ = 0;
  boundTexture_[0] = 0;
  boundTexture_[1] = UINT32_MAX;
  glBindTexture(GL_TEXTURE_2D, 0);
}

void UIRenderer::Draw(const std::vector<DrawEntry>& entries, glm::ivec2 screen, size_t first, size_t last,
                      const BetweenCanvases& between) {
  last = std::min(last, entries.size());
  first = std::min(first, last);
  if (first == 0 || first != frameNext_) {
    stats_ = UIRenderStats{};
    ++drawCount_;
    slot_ = 0;
  }
  frameNext_ = last == entries.size() ? SIZE_MAX : last;
  const bool ready = first < last && screen.x > 0 && screen.y > 0 && Ensure();
  if (ready) {
    {
      FrameTimers::GlCalls gl;
      SetState(screen);
    }
    screen_ = screen;
    // The draw list holds each canvas's graphics together, canvases back to front.
    for (size_t i = first; i < last;) {
      const Canvas* canvas = entries[i].canvas;
      size_t j = i;
      while (j < last && entries[j].canvas == canvas) ++j;
      if (between) {
        FrameTimers::GlCalls gl;
        SetScissor(false, {});
      }
      if (between && between(i)) {
        FrameTimers::GlCalls gl;
        SetState(screen);
      }
      DrawCanvas(CacheFor(canvas, slot_++), entries.data() + i, entries.data() + j);
      i = j;
    }
    // Canvases not drawn for a while give their buffers back (once the frame's last stretch is drawn).
    if (last == entries.size())
      for (size_t i = caches_.size(); i-- > slot_;)
        if (caches_[i]->lastDraw + kKeepUnusedDraws < drawCount_) caches_.erase(caches_.begin() + static_cast<std::ptrdiff_t>(i));
    FrameTimers::GlCalls gl;
    SetScissor(false, {});
    UseUnit(0);
    glBindVertexArray(0);
    glUseProgram(0);
    glDepthMask(GL_TRUE);
  } else if (between) {
    for (size_t i = first; i < last; ++i)
      if (i == first || entries[i].canvas != entries[i - 1].canvas) between(i);
  }
  if (between) between(last);
}

std::vector<UIRenderer::Batch> UIRenderer::BatchesOf(const Canvas* canvas) const {
  for (const auto& c : caches_)
    if (c->canvas == canvas && c->lastDraw == drawCount_) return c->batches;
  return {};
}

}  // namespace engine
