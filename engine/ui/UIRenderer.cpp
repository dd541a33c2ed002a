#include "engine/ui/UIRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <string>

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
layout(location = 3) in vec4 a_Clip;
uniform vec2 u_Screen;
out vec2 v_UV;
out vec4 v_Color;
out vec4 v_Clip;
out vec2 v_Pos;
void main() {
  v_UV = a_UV;
  v_Color = a_Color;
  v_Clip = a_Clip;
  v_Pos = a_Pos;
  gl_Position = vec4(a_Pos / u_Screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec2 v_UV;
in vec4 v_Color;
in vec4 v_Clip;
in vec2 v_Pos;
uniform sampler2D u_Tex;
uniform int u_Mode;
out vec4 o_Color;
void main() {
  if (v_Pos.x < v_Clip.x || v_Pos.y < v_Clip.y || v_Pos.x > v_Clip.z || v_Pos.y > v_Clip.w) discard;
  vec4 t = texture(u_Tex, v_UV);
  vec4 c = u_Mode == 1 ? vec4(v_Color.rgb, v_Color.a * t.r) : t * v_Color;
  if (c.a <= 0.0) discard;
  o_Color = c;
}
)";

constexpr int kFloats = 12;  // pos 2, uv 2, colour 4, clip 4
constexpr uint64_t kKeepUnusedDraws = 120;  // a canvas's buffers outlive a short absence
constexpr uint32_t kMergeGap = 64;          // patched ranges this close are uploaded together

// The part of a graphic's matrix that places a vertex of z = 0 on the screen.
struct Affine {
  float a, b, c, d, tx, ty;  // x' = a x + c y + tx, y' = b x + d y + ty
  bool operator==(const Affine&) const = default;
};
Affine AffineOf(const glm::mat4& m) { return {m[0].x, m[0].y, m[1].x, m[1].y, m[3].x, m[3].y}; }

const glm::vec4 kNoClip(-1e9f, -1e9f, 1e9f, 1e9f);

}  // namespace


struct UIRenderer::CanvasCache {
  const Canvas* canvas = nullptr;
  // One drawn graphic: what it was drawn with and where its vertices and indices lie.
  struct Entry {
    const Graphic* graphic = nullptr;
    uint64_t stamp = 0;
    Affine m{};
    float alpha = 1.f;
    glm::vec4 clip{0.f};
    uint32_t firstVertex = 0, firstIndex = 0, firstPart = 0, partCount = 0;
    uint32_t vertexCount = 0, indexCount = 0;
  };
  struct PartRec {
    UITextureKey key;
    uint32_t vertices = 0, indices = 0;
  };
  std::vector<Entry> entries;
  std::vector<PartRec> parts;
  std::vector<float> verts;
  std::vector<uint32_t> indices;
  std::vector<Batch> batches;
  std::vector<uint8_t> patch;  // per entry this frame: 0 as it was, 1 vertices, 2 vertices and indices
  gl::VertexArray vao;
  gl::Buffer vbo, ibo;
  size_t vboBytes = 0, iboBytes = 0;
  uint64_t lastDraw = 0;
  bool built = false;
};

namespace {

// The drawn parts of a mesh are those with indices.
template <class F>
void ForDrawnParts(const VertexHelper& mesh, F&& f) {
  for (const auto& part : mesh.parts())
    if (!part.indices.empty()) f(part);
}

void WriteVertices(float* out, const VertexHelper::Part& part, const Affine& m, float alpha, const glm::vec4& clip) {
  for (const UIVertex& v : part.vertices) {
    // The same sums, in the same order, as the matrix times (x, y, 0, 1).
    const float x = (m.a * v.position.x + m.c * v.position.y) + m.tx;
    const float y = (m.b * v.position.x + m.d * v.position.y) + m.ty;
    const float f[kFloats] = {x, y, v.uv.x, v.uv.y, v.color.r, v.color.g, v.color.b, v.color.a * alpha,
                              clip.x, clip.y, clip.z, clip.w};
    std::memcpy(out, f, sizeof f);
    out += kFloats;
  }
}

}  // namespace

UIRenderer::UIRenderer() = default;
UIRenderer::~UIRenderer() = default;

bool UIRenderer::Ensure() {
  if (program_.valid()) return true;
  if (!gl::HasContext()) return false;
  pages_.clear();
  caches_.clear();
  program_ = gl::BuildProgram("UI", kVertex, kFragment);
  if (!program_.valid()) return false;
  const GLuint p = program_.get();
  uScreen_ = glGetUniformLocation(p, "u_Screen");
  uTex_ = glGetUniformLocation(p, "u_Tex");
  uMode_ = glGetUniformLocation(p, "u_Mode");
  glUseProgram(p);
  glUniform1i(uTex_, 0);
  glUseProgram(0);
  white_ = gl::MakeTexture();
  glBindTexture(GL_TEXTURE_2D, white_.get());
  const uint8_t px[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return true;
}

void UIRenderer::BindTexture(uint32_t name) {
  if (name == boundTexture_) return;
  glBindTexture(GL_TEXTURE_2D, name);
  boundTexture_ = name;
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
    BindTexture(p.tex.get());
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
  auto cache = std::make_unique<CanvasCache>();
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
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
  caches_.insert(caches_.begin() + static_cast<std::ptrdiff_t>(std::min(slot, caches_.size())), std::move(cache));
  return *caches_[std::min(slot, caches_.size() - 1)];
}

void UIRenderer::DrawCanvas(CanvasCache& c, const DrawEntry* begin, const DrawEntry* end) {
  c.lastDraw = drawCount_;
  auto drawn = [](const DrawEntry& e) { return e.graphic && !e.graphic->drawsNothing() && e.alpha > 0.f; };

  // Compare with what the canvas drew last time.
  bool rebuild = !c.built;
  bool anyPatch = false;
  size_t n = 0;
  if (!rebuild) {
    c.patch.assign(c.entries.size(), 0);
    for (const DrawEntry* e = begin; e != end && !rebuild; ++e) {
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

  glBindVertexArray(c.vao.get());
  if (rebuild) {
    c.entries.clear();
    c.parts.clear();
    c.verts.clear();
    c.indices.clear();
    c.batches.clear();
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
      rec.firstIndex = static_cast<uint32_t>(c.indices.size());
      rec.firstPart = static_cast<uint32_t>(c.parts.size());
      ForDrawnParts(mesh, [&](const VertexHelper::Part& part) {
        c.parts.push_back({part.key, static_cast<uint32_t>(part.vertices.size()), static_cast<uint32_t>(part.indices.size())});
        if (c.batches.empty() || !(c.batches.back().key == part.key))
          c.batches.push_back({part.key, static_cast<uint32_t>(c.indices.size()), 0});
        const uint32_t base = static_cast<uint32_t>(c.verts.size() / kFloats);
        const size_t at = c.verts.size();
        c.verts.resize(at + part.vertices.size() * kFloats);
        WriteVertices(c.verts.data() + at, part, rec.m, rec.alpha, rec.clip);
        for (uint32_t i : part.indices) c.indices.push_back(base + i);
        c.batches.back().count += static_cast<uint32_t>(part.indices.size());
      });
      rec.partCount = static_cast<uint32_t>(c.parts.size()) - rec.firstPart;
      rec.vertexCount = static_cast<uint32_t>(c.verts.size() / kFloats) - rec.firstVertex;
      rec.indexCount = static_cast<uint32_t>(c.indices.size()) - rec.firstIndex;
      c.entries.push_back(rec);
    }
    c.built = true;
    // Whole uploads; a buffer grows with room to spare and is otherwise orphaned and refilled.
    const size_t vb = c.verts.size() * sizeof(float), ib = c.indices.size() * sizeof(uint32_t);
    glBindBuffer(GL_ARRAY_BUFFER, c.vbo.get());
    if (vb > c.vboBytes || vb == 0) c.vboBytes = std::max<size_t>(vb + vb / 2, 4096);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(c.vboBytes), nullptr, GL_DYNAMIC_DRAW);
    if (vb) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), c.verts.data());
    if (ib > c.iboBytes || ib == 0) c.iboBytes = std::max<size_t>(ib + ib / 2, 4096);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(c.iboBytes), nullptr, GL_DYNAMIC_DRAW);
    if (ib) glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), c.indices.data());
    stats_.bytesUploaded += vb + ib;
    stats_.canvasesRebuilt++;
    totalRebuilds_++;
  } else if (anyPatch) {
    // Rewrite the changed graphics in place, then upload their ranges (near ones together).
    n = 0;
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
      uint32_t v = rec.firstVertex, ix = rec.firstIndex;
      ForDrawnParts(mesh, [&](const VertexHelper::Part& part) {
        WriteVertices(c.verts.data() + size_t(v) * kFloats, part, rec.m, rec.alpha, rec.clip);
        if (what == 2)
          for (size_t i = 0; i < part.indices.size(); ++i) c.indices[ix + i] = v + part.indices[i];
        v += static_cast<uint32_t>(part.vertices.size());
        ix += static_cast<uint32_t>(part.indices.size());
      });
      stats_.graphicsPatched++;
    }
    auto upload = [&](GLenum target, GLuint buffer, bool indices) {
      glBindBuffer(target, buffer);
      const size_t unit = indices ? sizeof(uint32_t) : kFloats * sizeof(float);
      const uint8_t* data = indices ? reinterpret_cast<const uint8_t*>(c.indices.data())
                                    : reinterpret_cast<const uint8_t*>(c.verts.data());
      bool open = false;
      uint32_t from = 0, to = 0;
      auto flush = [&] {
        if (!open || to == from) return;
        glBufferSubData(target, static_cast<GLintptr>(from * unit), static_cast<GLsizeiptr>((to - from) * unit),
                        data + from * unit);
        stats_.bytesUploaded += (to - from) * unit;
      };
      for (size_t k = 0; k < c.entries.size(); ++k) {
        if (!c.patch[k] || (indices && c.patch[k] != 2)) continue;
        const CanvasCache::Entry& rec = c.entries[k];
        const uint32_t a = indices ? rec.firstIndex : rec.firstVertex;
        const uint32_t b = a + (indices ? rec.indexCount : rec.vertexCount);
        if (open && a <= to + kMergeGap) {
          to = std::max(to, b);
          continue;
        }
        flush();
        open = true;
        from = a;
        to = b;
      }
      flush();
    };
    upload(GL_ARRAY_BUFFER, c.vbo.get(), false);
    upload(GL_ELEMENT_ARRAY_BUFFER, c.ibo.get(), true);
    stats_.canvasesPatched++;
    totalPatches_++;
  }

  for (const Batch& b : c.batches) {
    int mode = 0;
    uint32_t tex = white_.get();
    if (b.key.atlasPage >= 0) {
      tex = AtlasTexture(b.key.atlasPage);
      mode = 1;
    } else if (b.key.texture) {
      if (uint32_t name = b.key.texture->BindableName()) tex = name;
    }
    BindTexture(tex);
    if (mode != boundMode_) {
      glUniform1i(uMode_, mode);
      boundMode_ = mode;
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(size_t(b.first) * sizeof(uint32_t)));
    ++stats_.drawCalls;
  }
  stats_.vertices += static_cast<int>(c.verts.size() / kFloats);
  stats_.canvasesDrawn++;
}

void UIRenderer::Draw(const std::vector<DrawEntry>& entries, glm::ivec2 screen) {
  stats_ = UIRenderStats{};
  ++drawCount_;
  if (entries.empty() || screen.x <= 0 || screen.y <= 0 || !Ensure()) return;

  glViewport(0, 0, screen.x, screen.y);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_.get());
  glUniform2f(uScreen_, static_cast<float>(screen.x), static_cast<float>(screen.y));
  glActiveTexture(GL_TEXTURE0);
  // Other passes bind textures and the program's mode may be anything: bind afresh once per frame.
  boundTexture_ = 0;
  boundMode_ = -1;
  glBindTexture(GL_TEXTURE_2D, 0);

  // The draw list holds each canvas's graphics together, canvases back to front.
  size_t slot = 0;
  for (size_t i = 0; i < entries.size();) {
    const Canvas* canvas = entries[i].canvas;
    size_t j = i;
    while (j < entries.size() && entries[j].canvas == canvas) ++j;
    DrawCanvas(CacheFor(canvas, slot++), entries.data() + i, entries.data() + j);
    i = j;
  }
  // Canvases not drawn for a while give their buffers back.
  for (size_t i = caches_.size(); i-- > slot;)
    if (caches_[i]->lastDraw + kKeepUnusedDraws < drawCount_) caches_.erase(caches_.begin() + static_cast<std::ptrdiff_t>(i));

  glBindVertexArray(0);
  glUseProgram(0);
  glDepthMask(GL_TRUE);
}

std::vector<UIRenderer::Batch> UIRenderer::BatchesOf(const Canvas* canvas) const {
  for (const auto& c : caches_)
    if (c->canvas == canvas && c->lastDraw == drawCount_) return c->batches;
  return {};
}

}  // namespace engine
