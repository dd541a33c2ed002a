#include "engine/ui/UIRenderer.h"

#include <epoxy/gl.h>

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

}  // namespace

bool UIRenderer::Ensure() {
  if (program_.valid() && vao_.valid()) return true;
  if (!gl::HasContext()) return false;
  pages_.clear();
  program_ = gl::BuildProgram("UI", kVertex, kFragment);
  if (!program_.valid()) return false;
  const GLuint p = program_.get();
  uScreen_ = glGetUniformLocation(p, "u_Screen");
  uTex_ = glGetUniformLocation(p, "u_Tex");
  uMode_ = glGetUniformLocation(p, "u_Mode");
  vao_ = gl::MakeVertexArray();
  vbo_ = gl::MakeBuffer();
  ibo_ = gl::MakeBuffer();
  glBindVertexArray(vao_.get());
  glBindBuffer(GL_ARRAY_BUFFER, vbo_.get());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_.get());
  const GLsizei stride = kFloats * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
  glBindVertexArray(0);
  white_ = gl::MakeTexture();
  glBindTexture(GL_TEXTURE_2D, white_.get());
  const uint8_t px[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return true;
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
  glBindTexture(GL_TEXTURE_2D, p.tex.get());
  if (p.version != src.version) {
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

void UIRenderer::Draw(const std::vector<DrawEntry>& entries, glm::ivec2 screen, int& drawCalls, int& vertices) {
  drawCalls = 0;
  vertices = 0;
  if (entries.empty() || screen.x <= 0 || screen.y <= 0 || !Ensure()) return;

  std::vector<Batch>& batches = batches_;
  batches.clear();
  verts_.clear();
  indices_.clear();
  for (const DrawEntry& e : entries) {
    Graphic* g = e.graphic;
    if (!g || g->drawsNothing() || e.alpha <= 0.f) continue;
    const VertexHelper& mesh = g->GetMesh();
    const glm::mat4& m = g->transform().localToWorldMatrix();
    const glm::vec4 clip = e.clipped ? e.clip : glm::vec4(-1e9f, -1e9f, 1e9f, 1e9f);
    for (const auto& part : mesh.parts()) {
      if (part.indices.empty()) continue;
      if (batches.empty() || !(batches.back().key == part.key)) batches.push_back({part.key, indices_.size(), 0});
      const uint32_t base = static_cast<uint32_t>(verts_.size() / kFloats);
      for (const UIVertex& v : part.vertices) {
        glm::vec4 w = m * glm::vec4(v.position, 0.f, 1.f);
        verts_.insert(verts_.end(), {w.x, w.y, v.uv.x, v.uv.y, v.color.r, v.color.g, v.color.b, v.color.a * e.alpha,
                                     clip.x, clip.y, clip.z, clip.w});
      }
      for (uint32_t i : part.indices) indices_.push_back(base + i);
      batches.back().count += part.indices.size();
    }
  }
  if (indices_.empty()) return;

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
  glUniform1i(uTex_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_.get());
  glBindBuffer(GL_ARRAY_BUFFER, vbo_.get());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts_.size() * sizeof(float)), verts_.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_.get());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(uint32_t)), indices_.data(), GL_STREAM_DRAW);
  for (const Batch& b : batches) {
    int mode = 0;
    if (b.key.atlasPage >= 0) {
      AtlasTexture(b.key.atlasPage);
      mode = 1;
    } else if (b.key.texture) {
      uint32_t name = b.key.texture->BindableName();
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, name ? name : white_.get());
    } else {
      glBindTexture(GL_TEXTURE_2D, white_.get());
    }
    glUniform1i(uMode_, mode);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(b.first * sizeof(uint32_t)));
    ++drawCalls;
  }
  vertices = static_cast<int>(verts_.size() / kFloats);
  glBindVertexArray(0);
  glUseProgram(0);
  glDepthMask(GL_TRUE);
}

}  // namespace engine
