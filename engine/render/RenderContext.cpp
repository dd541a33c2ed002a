#include "engine/render/RenderContext.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>
#include <glm/vector_relational.hpp>

#include "engine/core/Engine.h"
#include "engine/core/FrameTimers.h"
#include "engine/core/Logger.h"
#include "engine/render/Material.h"

namespace engine {

namespace {

constexpr int kShadowUnit = 15;
// The top bit of a program's keyword mask: the variant that samples the shadow map (SHADOWS_ON);
// the next one, with it, filters with one comparison instead of the 3x3 grid (SHADOWS_HARD).
constexpr uint32_t kShadowVariant = 1u << 31;
constexpr uint32_t kHardShadowVariant = 1u << 30;
constexpr uint32_t kShadowVariants = kShadowVariant | kHardShadowVariant;
constexpr size_t kKeywordBits = 30;
uint32_t ShadowVariantBits(bool shadowed, bool soft) {
  return shadowed ? kShadowVariant | (soft ? 0u : kHardShadowVariant) : 0u;
}

bool ReceivesShadows(const ShaderDesc& d) { return d.lit && d.shadows; }
constexpr int kUploadUnit = 14;  // where textures upload, never sampled by a material
constexpr int kInstancePropertyCount = 7;
constexpr int kInstanceFloats = 16 + 4 * kInstancePropertyCount;  // model matrix, then the per-instance vec4s

bool EndsWith(const std::string& s, const char* suffix) {
  size_t n = std::strlen(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// A depth texture that shadow lookups compare against, and a framebuffer that draws depth only
// into it. Sixteen bits: the light's box is fitted to the casters, so a step is far below the
// comparison's bias, and a map takes half the memory of a 24-bit one (which the software
// rasteriser stores in 32).
void MakeShadowDepthTarget(int size, gl::Texture& tex, gl::Framebuffer& fbo) {
  tex = gl::MakeTexture();
  glBindTexture(GL_TEXTURE_2D, tex.get());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  fbo = gl::MakeFramebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, fbo.get());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex.get(), 0);
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
}

// A mesh draw whose picture does not depend on when it is drawn: opaque, writing depth and testing
// it, so the nearest surface wins whatever came before or after.
bool DrawsInAnyOrder(const RenderCommand& c) {
  const Shader* s = c.drawShader();
  if (!c.mesh || !s) return false;
  const ShaderDesc& d = s->desc();
  return d.blend == BlendMode::Opaque && d.zWrite && d.zTest != DepthTest::Always;
}

}  // namespace

RenderContext::RenderContext() = default;
RenderContext::~RenderContext() = default;

// Within each run of consecutive draws that may go in any order, the draws that share a call (one
// instanced draw, one merged batch) stay together and the groups go nearest first, so that the
// rasteriser's depth test drops the pixels of what lies behind before they are shaded: a backdrop
// of a low queue no longer shades the whole screen under the board, nor a layer of goods the
// pixels the layer in front of it covers. Moving only whole groups of such draws changes no pixel
// (ties at exactly equal depth aside) and no draw count. The groups are found once per run and
// put in order by a stable insertion (a group goes before the first one farther than it); the
// commands move only when the order changed.
void RenderContext::DrawNearestGroupsFirst(std::vector<RenderCommand>& cmds) {
  auto joined = [&](size_t k) {  // cmds[k] draws in one call with cmds[k - 1]
    return CanInstance(cmds[k - 1], cmds[k]) || (cmds[k].mesh && CanBatch(cmds[k - 1], cmds[k]));
  };
  size_t i = 0;
  while (i < cmds.size()) {
    if (!DrawsInAnyOrder(cmds[i])) {
      ++i;
      continue;
    }
    size_t runEnd = i + 1;
    while (runEnd < cmds.size() && DrawsInAnyOrder(cmds[runEnd])) ++runEnd;
    drawGroups_.clear();
    for (size_t g = i; g < runEnd;) {
      DrawGroup group{uint32_t(g), 0, cmds[g].distance};
      size_t e = g + 1;
      for (; e < runEnd && joined(e); ++e) group.nearest = std::min(group.nearest, cmds[e].distance);
      group.end = uint32_t(e);
      drawGroups_.push_back(group);
      g = e;
    }
    bool moved = false;
    for (size_t g = 1; g < drawGroups_.size(); ++g) {
      const DrawGroup group = drawGroups_[g];
      size_t at = g;
      for (; at > 0 && drawGroups_[at - 1].nearest > group.nearest; --at) drawGroups_[at] = drawGroups_[at - 1];
      if (at != g) {
        drawGroups_[at] = group;
        moved = true;
      }
    }
    if (moved) {
      groupScratch_.clear();
      for (const DrawGroup& group : drawGroups_)
        groupScratch_.insert(groupScratch_.end(), cmds.begin() + long(group.start), cmds.begin() + long(group.end));
      std::copy(groupScratch_.begin(), groupScratch_.end(), cmds.begin() + long(i));
    }
    i = runEnd;
  }
}

void RenderContext::SetTarget(uint32_t framebuffer, glm::ivec4 viewport) {
  FrameTimers::GlCalls gl;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  viewport_ = viewport;
  glViewport(viewport.x, viewport.y, viewport.z, viewport.w);
}

void RenderContext::Clear(bool color, bool depth, const Color& c) {
  if (!color && !depth) return;
  FrameTimers::GlCalls gl;
  glEnable(GL_SCISSOR_TEST);
  glScissor(viewport_.x, viewport_.y, viewport_.z, viewport_.w);
  scissor_ = {0, 0, -2, -2};
  GLbitfield bits = 0;
  if (color) {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(c.r, c.g, c.b, c.a);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (depth) {
    glDepthMask(GL_TRUE);
    zWrite_ = -1;
    glClearDepth(1.0);
    glStencilMask(0xFF);
    glClearStencil(0);
    bits |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
  }
  glClear(bits);
  glDisable(GL_SCISSOR_TEST);
}

void RenderContext::SetView(const View& v) {
  view_ = v;
  ++viewVersion_;
}

void RenderContext::SetLight(glm::vec3 direction, const Color& color, const Color& ambient) {
  lightDir_ = direction;
  lightColor_ = color;
  ambient_ = ambient;
  ++viewVersion_;
}

void RenderContext::InvalidateState() {
  currentProgram_ = nullptr;
  currentMaterial_ = nullptr;
  currentTexture_ = nullptr;
  blend_ = zWrite_ = zTest_ = cull_ = -1;
  scissor_ = {0, 0, -2, -2};
  // Back to the baseline the draws expect, whatever a pass of its own left behind.
  FrameTimers::GlCalls gl;
  glUseProgram(0);
  glBindVertexArray(0);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glActiveTexture(GL_TEXTURE0);
}

uint32_t RenderContext::WhiteTexture() {
  if (!white_) white_ = std::make_unique<Texture2D>(1, 1, Color32(255, 255, 255, 255));
  return white_->BindableName();
}

// A small white texture of the same kind as `like` for the warm-up draws: the same sampling, and
// each side a power of two or not as its side is. Nothing of `like` is decoded or uploaded.
uint32_t RenderContext::WarmTextureLike(const Texture& like) {
  auto pot = [](int n) { return n > 0 && (n & (n - 1)) == 0; };
  const bool potW = pot(like.width()), potH = pot(like.height());
  const uint32_t key = uint32_t(potW) | uint32_t(potH) << 1 | uint32_t(like.filterMode()) << 2 | uint32_t(like.wrapMode()) << 4;
  std::unique_ptr<Texture2D>& t = warmTextures_[key];
  if (!t) {
    t = std::make_unique<Texture2D>(potW ? 1 : 3, potH ? 1 : 3, Color32(255, 255, 255, 255));
    t->SetFilterMode(like.filterMode());
    t->SetWrapMode(like.wrapMode());
  }
  return t->BindableName();
}

uint32_t RenderContext::ProgramFor(const Shader* shader, uint32_t mask) {
  Program* p = Use(shader, mask);
  return p ? p->id() : 0;
}

bool RenderContext::PrepareProgram(const Shader* shader, uint32_t mask, std::span<const std::pair<int, Texture*>> textures,
                                   bool softShadows) {
  if (!gl::HasContext()) return false;
  FrameTimers::GlCalls gl;
  // Receivers are prepared as the shadowed scenes they are made for draw them.
  const bool shadowed = shader && ReceivesShadows(shader->desc());
  Program* p = UseVariant(shader, (mask & ~kShadowVariants) | ShadowVariantBits(shadowed, softShadows));
  if (!p) return false;
  WarmDraw(*p, *shader, textures);
  return true;
}

// The driver makes the machine code of a program for each set of fixed state it is drawn with
// (blend, depth, target formats, vertex layout, texture kinds), on the first draw with that set.
// One draw here with the state the program's real draws use: the screen's formats (the shadow
// pass: a depth-only target like the maps'), the vertex layout of meshes (with the instance
// attributes for instanced shaders), white textures and the shadow map's comparison sampler. The
// triangle has no area and a one-pixel scissor, so nothing is written.
void RenderContext::WarmDraw(Program& p, const Shader& shader, std::span<const std::pair<int, Texture*>> textures) {
  const ShaderDesc& d = shader.desc();
  const bool depthPass = d.name == BuiltinShaders::ShadowDepth || d.name == BuiltinShaders::ShadowDepthInstanced;
  GLint prevFbo = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prevFbo);
  if (!warmVao_.valid()) {
    warmVao_ = gl::MakeVertexArray();
    warmVbo_ = gl::MakeBuffer();
    glBindVertexArray(warmVao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, warmVbo_.get());
    const Mesh::GpuVertex v[3] = {};
    glBufferData(GL_ARRAY_BUFFER, sizeof(v), v, GL_STATIC_DRAW);
    SetupGpuVertexLayout();
  }
  if (!warmDepth_.valid()) {
    MakeShadowDepthTarget(4, warmDepth_, warmDepthFbo_);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, depthPass ? warmDepthFbo_.get() : 0);
  glUseProgram(p.id());
  if (depthPass) {
    glDepthMask(GL_TRUE);
    ApplyShadowDepthState();
  } else {
    ApplyState(d);
  }
  for (const Uniform& u : p.uniforms) {
    if (u.unit < 0) continue;
    GLuint name = 0;
    for (const auto& [property, texture] : textures)
      if (property == u.propertyId && texture) {
        glActiveTexture(GL_TEXTURE0 + GLenum(kUploadUnit));  // its first use uploads it
        name = WarmTextureLike(*texture);
      }
    if (!name) name = WhiteTexture();
    glActiveTexture(GL_TEXTURE0 + GLenum(u.unit));
    glBindTexture(GL_TEXTURE_2D, name);
  }
  if (p.uShadowMap >= 0) {
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, warmDepth_.get());
  }
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 1, 1);
  scissor_ = {0, 0, -2, -2};
  glBindVertexArray(warmVao_.get());
  if (d.instanced) {
    if (!instanceVbo_.valid()) instanceVbo_ = gl::MakeBuffer();
    instanceData_.assign(kInstanceFloats, 0.f);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_.get());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceData_.size() * sizeof(float)), instanceData_.data(), GL_STREAM_DRAW);
    // The shadow pass feeds the model matrix only; the main pass every instance property too.
    const GLuint attributes = depthPass ? 4 : GLuint(4 + kInstancePropertyCount);
    const GLsizei stride = GLsizei((depthPass ? 16 : kInstanceFloats) * sizeof(float));
    for (GLuint a = 0; a < attributes; ++a) {
      glEnableVertexAttribArray(4 + a);
      glVertexAttribPointer(4 + a, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(uintptr_t(a) * 4 * sizeof(float)));
      glVertexAttribDivisor(4 + a, 1);
    }
    glDrawArraysInstanced(GL_TRIANGLES, 0, 3, 1);
    for (GLuint a = 0; a < attributes; ++a) {
      glVertexAttribDivisor(4 + a, 0);
      glDisableVertexAttribArray(4 + a);
    }
  } else {
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  glBindVertexArray(0);
  glDisable(GL_SCISSOR_TEST);
  if (depthPass) {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    blend_ = zWrite_ = zTest_ = cull_ = -1;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(prevFbo));
  currentProgram_ = nullptr;
  currentMaterial_ = nullptr;
  currentTexture_ = nullptr;
}

RenderContext::Program* RenderContext::Use(const Shader* shader, uint32_t mask) {
  if (!shader) return nullptr;
  const bool shadowed = ReceivesShadows(shader->desc()) && shadowsActive();
  return UseVariant(shader, (mask & ~kShadowVariants) | ShadowVariantBits(shadowed, softShadows_));
}

RenderContext::Program* RenderContext::UseVariant(const Shader* shader, uint32_t mask) {
  if (!shader) return nullptr;
  auto key = std::make_pair(shader, mask);
  auto it = programs_.find(key);
  if (it != programs_.end() && (it->second->failed || it->second->id() != 0)) {
    return it->second->failed ? nullptr : it->second.get();
  }
  FrameTimers::GlCalls gl;  // compiling, linking and reading the uniforms back
  const auto buildStart = std::chrono::steady_clock::now();
  auto prog = std::make_unique<Program>();
  const ShaderDesc& d = shader->desc();
  std::string header = epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\n";
  for (size_t i = 0; i < d.keywords.size() && i < kKeywordBits; ++i)
    if (mask & (1u << i)) header += "#define " + d.keywords[i] + " 1\n";
  if (mask & kShadowVariant) header += "#define SHADOWS_ON 1\n";
  if ((mask & kShadowVariants) == kShadowVariants) header += "#define SHADOWS_HARD 1\n";
  std::string vertex = header + d.vertex, fragment = header + d.fragment;
  std::string sources = (d.shadows ? "1" : "0") + vertex;
  sources += '\0';
  sources += fragment;
  std::shared_ptr<const gl::Program>& linked = linkedBySource_[sources];
  const bool shared = linked != nullptr;
  if (!shared) {
    ++programBuilds_;
    auto built = std::make_shared<gl::Program>(gl::BuildProgram(
        d.name, vertex, fragment, {{0, "a_Position"}, {1, "a_Normal"}, {2, "a_UV"}, {3, "a_Color"}}));
    if (!built->valid()) {
      linkedBySource_.erase(sources);
      prog->failed = true;
      programs_[key] = std::move(prog);
      return nullptr;
    }
    linked = std::move(built);
  }
  prog->linked = linked;
  const GLuint p = prog->id();
  prog->uModel = glGetUniformLocation(p, "u_Model");
  prog->uViewProj = glGetUniformLocation(p, "u_ViewProj");
  prog->uNormal = glGetUniformLocation(p, "u_NormalMatrix");
  prog->uLightDir = glGetUniformLocation(p, "u_LightDir");
  prog->uLightColor = glGetUniformLocation(p, "u_LightColor");
  prog->uAmbient = glGetUniformLocation(p, "u_Ambient");
  prog->uTime = glGetUniformLocation(p, "u_Time");
  prog->uCameraPos = glGetUniformLocation(p, "u_CameraPos");
  prog->uShadowMatrix = glGetUniformLocation(p, "u_ShadowMatrix");
  prog->uShadowParams = glGetUniformLocation(p, "u_ShadowParams");
  prog->uShadowMap = glGetUniformLocation(p, "u_ShadowMap");
  for (const std::string& name : d.instanceProperties) {
    glm::vec4 fb(0.f);
    if (EndsWith(name, "Color")) fb = glm::vec4(1.f);
    for (auto& [dn, dv] : d.defaults)
      if (dn == name) fb = dv;
    prog->instanceFallbacks.push_back(fb);
  }
  // Every other active uniform is a material property; look each up once here.
  glUseProgram(p);
  if (prog->uShadowMap >= 0) glUniform1i(prog->uShadowMap, kShadowUnit);
  GLint count = 0;
  glGetProgramiv(p, GL_ACTIVE_UNIFORMS, &count);
  int unit = 0;
  for (GLint i = 0; i < count; ++i) {
    char name[256];
    GLsizei len = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(p, GLuint(i), sizeof(name), &len, &size, &type, name);
    std::string n(name, size_t(len));
    if (n.rfind("u_", 0) == 0 || n.rfind("gl_", 0) == 0 || EndsWith(n, "_ST")) continue;
    Uniform u;
    u.propertyId = Shader::PropertyToID(n);
    u.location = glGetUniformLocation(p, n.c_str());
    u.type = type;
    if (u.location < 0) continue;
    if (type == GL_SAMPLER_2D) {
      u.unit = unit++;
      glUniform1i(u.location, u.unit);
      u.stLocation = glGetUniformLocation(p, (n + "_ST").c_str());
    }
    bool found = false;
    for (auto& [dn, dv] : d.defaults) {
      if (dn == n) {
        u.fallback = dv;
        found = true;
      }
    }
    if (!found && EndsWith(n, "Color")) u.fallback = glm::vec4(1.f);
    prog->uniforms.push_back(u);
  }
  currentProgram_ = nullptr;
  currentMaterial_ = nullptr;
  Program* raw = prog.get();
  programs_[key] = std::move(prog);
  // Which programs a scene builds on its first draws, and what each cost (the compile itself; the
  // driver's code for the draw state comes with the first draw): where the frame timers run
  // (--log, developer mode, benchmarks).
  if (Engine* e = Engine::CurrentOrNull(); e && e->timers().enabled())
    Logger::Write(LogLevel::Info,
                "[Render] program " + d.name + " (variant " + std::to_string(mask) + ") " +
                    (shared ? "shares a linked program of the same sources, set up in " : "built in ") +
                    std::to_string(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - buildStart).count()) +
                    " ms");
  return raw;
}

// The fixed state of the shadow depth pass (depth writes on are the caller's): the program warm-up
// draws under it too, so the driver's code for it is made before the first shadow.
void RenderContext::ApplyShadowDepthState() {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 4.f);
  blend_ = zWrite_ = zTest_ = cull_ = -1;
}

void RenderContext::ApplyState(const ShaderDesc& d) {
  int blend = int(d.blend);
  if (blend != blend_) {
    blend_ = blend;
    switch (d.blend) {
      case BlendMode::Opaque: glDisable(GL_BLEND); break;
      case BlendMode::Alpha:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
      case BlendMode::Premultiplied:
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
      case BlendMode::Additive:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        break;
    }
  }
  int zw = d.zWrite ? 1 : 0;
  if (zw != zWrite_) {
    zWrite_ = zw;
    glDepthMask(zw ? GL_TRUE : GL_FALSE);
  }
  int zt = int(d.zTest);
  if (zt != zTest_) {
    zTest_ = zt;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(d.zTest == DepthTest::Always ? GL_ALWAYS : d.zTest == DepthTest::Less ? GL_LESS : GL_LEQUAL);
  }
  int cull = int(d.cull);
  if (cull != cull_) {
    cull_ = cull;
    // Front faces wind clockwise on screen.
    glFrontFace(GL_CW);
    if (d.cull == CullMode::Off) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glCullFace(d.cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
  }
}

void RenderContext::ApplyMaterial(Program& p, const Material& m, Texture* mainTexture) {
  const auto& floats = m.floats();
  const auto& vectors = m.vectors();
  const auto& textures = m.textures();
  for (const Uniform& u : p.uniforms) {
    switch (u.type) {
      case GL_SAMPLER_2D: {
        Texture* t = nullptr;
        glm::vec4 st(1.f, 1.f, 0.f, 0.f);
        auto it = textures.find(u.propertyId);
        if (it != textures.end()) {
          t = it->second.texture.get();
          st = glm::vec4(it->second.scale, it->second.offset);
        }
        if (u.propertyId == Material::MainTexId()) t = mainTexture;
        // A texture's first use uploads it, which binds it on the active unit: upload on a unit no
        // material samples, or it would replace the texture just bound for the previous sampler.
        glActiveTexture(GL_TEXTURE0 + GLenum(kUploadUnit));
        uint32_t name = t && t->IsValid() ? t->BindableName() : 0;
        if (!name) name = WhiteTexture();
        glActiveTexture(GL_TEXTURE0 + GLenum(u.unit));
        glBindTexture(GL_TEXTURE_2D, name);
        if (u.stLocation >= 0) glUniform4fv(u.stLocation, 1, glm::value_ptr(st));
        break;
      }
      case GL_FLOAT: {
        auto it = floats.find(u.propertyId);
        glUniform1f(u.location, it != floats.end() ? it->second : u.fallback.x);
        break;
      }
      case GL_INT:
      case GL_BOOL: {
        auto it = floats.find(u.propertyId);
        glUniform1i(u.location, int(it != floats.end() ? it->second : u.fallback.x));
        break;
      }
      case GL_FLOAT_VEC2:
      case GL_FLOAT_VEC3:
      case GL_FLOAT_VEC4: {
        auto it = vectors.find(u.propertyId);
        glm::vec4 v = it != vectors.end() ? it->second : u.fallback;
        if (u.type == GL_FLOAT_VEC2) glUniform2f(u.location, v.x, v.y);
        else if (u.type == GL_FLOAT_VEC3) glUniform3f(u.location, v.x, v.y, v.z);
        else glUniform4fv(u.location, 1, glm::value_ptr(v));
        break;
      }
      default: break;
    }
  }
  glActiveTexture(GL_TEXTURE0);
}

void RenderContext::ApplyScissor(const glm::ivec4& s) {
  if (s == scissor_) return;
  scissor_ = s;
  if (s.z < 0) {
    glDisable(GL_SCISSOR_TEST);
  } else {
    glEnable(GL_SCISSOR_TEST);
    glScissor(s.x, s.y, s.z, std::max(0, s.w));
  }
}

void RenderContext::EnsureQuadBuffers(size_t quads) {
  if (!quadVao_.valid()) {
    quadVao_ = gl::MakeVertexArray();
    quadVbo_ = gl::MakeBuffer();
    quadIbo_ = gl::MakeBuffer();
    quadIndexCapacity_ = 0;
    glBindVertexArray(quadVao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_.get());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_.get());
    SetupGpuVertexLayout();
  }
  glBindVertexArray(quadVao_.get());
  if (quads > quadIndexCapacity_) {
    size_t cap = std::max<size_t>(256, quadIndexCapacity_);
    while (cap < quads) cap *= 2;
    std::vector<uint32_t> idx;
    idx.reserve(cap * 6);
    for (uint32_t q = 0; q < cap; ++q) {
      uint32_t b = q * 4;
      idx.insert(idx.end(), {b, b + 1, b + 3, b + 3, b + 1, b + 2});
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
    quadIndexCapacity_ = cap;
  }
}

void RenderContext::BeginFrame() {
  ++frameIndex_;
  FrameTimers::GlCalls gl;  // names released below
  // Merged meshes no frame drew for a while (a board left, shelves moved) give their buffers back.
  std::erase_if(meshBatches_, [this](const MeshBatch& b) { return b.usedFrame + 120 < frameIndex_; });
  // So do shadow maps (a depth texture of resolution squared texels each); the deferred pair goes
  // together, once neither was drawn or sampled (a still board keeps its second map).
  const uint64_t pairUsed = std::max(shadowMaps_[0].usedFrame, shadowMaps_[1].usedFrame);
  for (int i = 0; i < 3; ++i) {
    ShadowMap& map = shadowMaps_[i];
    if (map.size == 0 || (i < 2 ? pairUsed : map.usedFrame) + 120 >= frameIndex_) continue;
    if (shadowTex_ == &map.tex) {
      shadowTex_ = nullptr;
      DisableShadows();
    }
    map.tex = gl::Texture();
    map.fbo = gl::Framebuffer();
    map.size = 0;
    map.key = 0;
  }
}

void RenderContext::ForgetShadowMaps() {
  for (ShadowMap& map : shadowMaps_) map.key = 0;
}

int RenderContext::shadowMapsHeld() const {
  int n = 0;
  for (const ShadowMap& map : shadowMaps_) n += map.tex.valid() ? 1 : 0;
  return n;
}

namespace {

// One command's mesh in world space: its vertices moved by its model matrix, normals by the matrix's
// inverse transpose (renormalised), missing attributes given their defaults.
void MergePart(const RenderCommand& c, Mesh::GpuVertex* out) {
  const Mesh& mesh = *c.mesh;
  const auto& pos = mesh.vertices();
  const auto& nrm = mesh.normals();
  const auto& uv = mesh.uv();
  const auto& col = mesh.colors();
  const bool hasN = nrm.size() == pos.size(), hasUV = uv.size() == pos.size(), hasC = col.size() == pos.size();
  const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(c.model)));
  for (size_t v = 0; v < pos.size(); ++v) {
    Mesh::GpuVertex& g = out[v];
    g.position = glm::vec3(c.model * glm::vec4(pos[v], 1.f));
    glm::vec3 n = nm * (hasN ? nrm[v] : glm::vec3(0.f, 0.f, -1.f));
    float len = glm::length(n);
    g.normal = len > 0.f ? n / len : n;
    g.uv = hasUV ? uv[v] : glm::vec2(0.f);
    g.color = hasC ? col[v] : Color32(255, 255, 255, 255);
  }
}

}  // namespace

RenderContext::MeshBatch* RenderContext::PrepareMeshBatch(const RenderCommand* first, size_t count) {
  // The kept sets are compared with the commands in place: a frame that draws the same set copies
  // nothing, and a set whose meshes stayed but some moved (a box of shelves sliding by) merges only
  // the moved ones again.
  auto sameMeshes = [first, count](const MeshBatch& b) {
    if (b.parts.size() != count) return false;
    for (size_t k = 0; k < count; ++k) {
      const BatchPart& p = b.parts[k];
      const RenderCommand& c = first[k];
      if (p.mesh != c.mesh || p.submesh != c.submesh || p.version != c.mesh->version()) return false;
    }
    return true;
  };
  auto samePlaces = [first, count](const MeshBatch& b) {
    for (size_t k = 0; k < count; ++k)
      if (b.parts[k].model != first[k].model) return false;
    return true;
  };
  MeshBatch* batch = nullptr;
  MeshBatch* moved = nullptr;  // the same meshes, some of them elsewhere
  for (MeshBatch& b : meshBatches_) {
    if (!sameMeshes(b)) continue;
    if (samePlaces(b)) {
      batch = &b;
      break;
    }
    if (b.usedFrame != frameIndex_ && (!moved || b.usedFrame < moved->usedFrame)) moved = &b;
  }
  if (batch) {
    batch->upload = MeshBatch::Upload::None;
  } else if (moved) {
    batch = moved;
    for (size_t k = 0; k < count; ++k) {
      BatchPart& p = batch->parts[k];
      if (p.model == first[k].model) continue;
      MergePart(first[k], batch->verts.data() + p.firstVertex);
      p.model = first[k].model;
    }
    batch->upload = MeshBatch::Upload::Vertices;
  } else {
    // A set not kept: merge it into the buffers of a set no draw of this frame used, or new ones.
    for (MeshBatch& b : meshBatches_)
      if (b.usedFrame != frameIndex_ && (!batch || b.usedFrame < batch->usedFrame)) batch = &b;
    if (!batch) batch = &meshBatches_.emplace_back();
    batch->parts.clear();
    size_t vertices = 0;
    for (size_t k = 0; k < count; ++k) {
      const RenderCommand& c = first[k];
      batch->parts.push_back({c.mesh, c.mesh->version(), c.submesh, c.model, uint32_t(vertices)});
      vertices += size_t(c.mesh->vertexCount());
    }
    batch->verts.resize(vertices);
    batchIdx_.clear();
    for (size_t k = 0; k < count; ++k) {
      const RenderCommand& c = first[k];
      const uint32_t base = batch->parts[k].firstVertex;
      MergePart(c, batch->verts.data() + base);
      for (uint32_t idx : c.mesh->GetTriangles(c.submesh)) batchIdx_.push_back(base + idx);
    }
    batch->indexCount = uint32_t(batchIdx_.size());
    batch->upload = MeshBatch::Upload::All;
  }
  batch->usedFrame = frameIndex_;
  return batch;
}

void RenderContext::DrawMeshBatch(MeshBatch& batch, size_t count) {
  if (!batch.vao.valid()) {
    batch.vao = gl::MakeVertexArray();
    batch.vbo = gl::MakeBuffer();
    batch.ibo = gl::MakeBuffer();
    glBindVertexArray(batch.vao.get());
    glBindBuffer(GL_ARRAY_BUFFER, batch.vbo.get());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batch.ibo.get());
    SetupGpuVertexLayout();
  }
  glBindVertexArray(batch.vao.get());
  if (batch.upload != MeshBatch::Upload::None) {
    glBindBuffer(GL_ARRAY_BUFFER, batch.vbo.get());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch.verts.size() * sizeof(Mesh::GpuVertex)), batch.verts.data(), GL_STATIC_DRAW);
  }
  if (batch.upload == MeshBatch::Upload::All) {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batch.ibo.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(batchIdx_.size() * sizeof(uint32_t)), batchIdx_.data(), GL_STATIC_DRAW);
  }
  batch.upload = MeshBatch::Upload::None;
  if (batch.indexCount > 0) {
    glDrawElements(GL_TRIANGLES, GLsizei(batch.indexCount), GL_UNSIGNED_INT, nullptr);
    stats_.drawCalls++;
    stats_.triangles += int(batch.indexCount / 3);
  }
  stats_.commands += int(count);
}

void RenderContext::Draw(RenderCommandList& list, bool sort) {
  auto& cmds = list.commands();
  if (cmds.empty()) return;
  if (sort) SortRenderCommands(cmds);
  DrawNearestGroupsFirst(cmds);
  // Materials may have changed since the last list: set their uniforms again.
  currentMaterial_ = nullptr;
  currentTexture_ = nullptr;

  // Lay the quads out in drawing order so that every batch is one contiguous range of one buffer.
  const auto& src = list.quadVertices();
  drawQuads_.clear();
  for (auto& c : cmds) {
    if (c.mesh || c.vertexCount == 0) continue;
    if (size_t(c.firstVertex) + c.vertexCount > src.size()) {  // a range outside the list: draw nothing
      c.vertexCount = 0;
      continue;
    }
    uint32_t first = uint32_t(drawQuads_.size());
    drawQuads_.insert(drawQuads_.end(), src.begin() + c.firstVertex, src.begin() + c.firstVertex + c.vertexCount);
    c.firstVertex = first;
  }
  if (!drawQuads_.empty()) {
    FrameTimers::GlCalls gl;
    EnsureQuadBuffers(drawQuads_.size() / 4);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_.get());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(drawQuads_.size() * sizeof(Mesh::GpuVertex)), drawQuads_.data(),
                 GL_STREAM_DRAW);
  }

  const glm::mat4 identity(1.f);
  const glm::mat3 identity3(1.f);
  size_t i = 0;
  while (i < cmds.size()) {
    RenderCommand& c = cmds[i];
    size_t j = i + 1;
    const bool instanced = c.instanced();
    if (instanced) {
      while (j < cmds.size() && CanInstance(c, cmds[j])) ++j;
    } else {
      while (j < cmds.size() && CanBatch(c, cmds[j]) &&
             (c.mesh || cmds[j].firstVertex == cmds[j - 1].firstVertex + cmds[j - 1].vertexCount))
        ++j;
    }
    const Material& m = *c.material;
    const Shader* shader = c.drawShader();
    Program* p = Use(shader, c.shader ? 0u : m.keywordMask());
    if (!p) {
      i = j;
      continue;
    }
    if (instanced) PackInstances(*p, &cmds[i], j - i);
    MeshBatch* merged = !instanced && c.mesh && j - i > 1 ? PrepareMeshBatch(&cmds[i], j - i) : nullptr;
    // From here to the draw, this command's run of GL calls.
    FrameTimers::GlCalls gl;
    if (p != currentProgram_) {
      glUseProgram(p->id());
      currentProgram_ = p;
      currentMaterial_ = nullptr;
    }
    if (p->viewVersion != viewVersion_) {
      if (p->uViewProj >= 0) glUniformMatrix4fv(p->uViewProj, 1, GL_FALSE, glm::value_ptr(view_.viewProjection));
      if (p->uLightDir >= 0) glUniform3fv(p->uLightDir, 1, glm::value_ptr(lightDir_));
      if (p->uLightColor >= 0) glUniform4f(p->uLightColor, lightColor_.r, lightColor_.g, lightColor_.b, lightColor_.a);
      if (p->uAmbient >= 0) glUniform4f(p->uAmbient, ambient_.r, ambient_.g, ambient_.b, ambient_.a);
      if (p->uTime >= 0) glUniform1f(p->uTime, time_);
      if (p->uCameraPos >= 0) glUniform3fv(p->uCameraPos, 1, glm::value_ptr(view_.position));
      if (p->uShadowMatrix >= 0) glUniformMatrix4fv(p->uShadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix_));
      glm::vec4 sp = shader->desc().shadows ? shadowParams_ : glm::vec4(0.f);
      if (p->uShadowParams >= 0) glUniform4fv(p->uShadowParams, 1, glm::value_ptr(sp));
      p->viewVersion = viewVersion_;
    }
    if (p->uShadowMap >= 0) {
      glActiveTexture(GL_TEXTURE0 + kShadowUnit);
      glBindTexture(GL_TEXTURE_2D, shadowTex_ && shadowTex_->valid() ? shadowTex_->get() : 0);
      glActiveTexture(GL_TEXTURE0);
    }
    if (&m != currentMaterial_ || c.texture != currentTexture_) {
      ApplyMaterial(*p, m, c.texture);
      currentMaterial_ = &m;
      currentTexture_ = c.texture;
    }
    ApplyState(shader->desc());
    ApplyScissor(c.scissor);
    if (instanced) {
      DrawInstanced(&cmds[i], j - i);
      i = j;
      continue;
    }

    bool batched = j - i > 1 || !c.mesh;
    if (batched) {
      if (p->uModel >= 0) glUniformMatrix4fv(p->uModel, 1, GL_FALSE, glm::value_ptr(identity));
      if (p->uNormal >= 0) glUniformMatrix3fv(p->uNormal, 1, GL_FALSE, glm::value_ptr(identity3));
    }
    if (c.mesh && !batched) {
      if (p->uModel >= 0) glUniformMatrix4fv(p->uModel, 1, GL_FALSE, glm::value_ptr(c.model));
      if (p->uNormal >= 0) {
        glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(c.model)));
        glUniformMatrix3fv(p->uNormal, 1, GL_FALSE, glm::value_ptr(n));
      }
      if (c.mesh->Bind()) {
        Mesh::Range r = c.mesh->SubmeshRange(c.submesh);
        if (r.count > 0) {
          glDrawElements(GL_TRIANGLES, GLsizei(r.count), GL_UNSIGNED_INT,
                         reinterpret_cast<void*>(uintptr_t(r.first) * sizeof(uint32_t)));
          stats_.drawCalls++;
          stats_.triangles += int(r.count / 3);
        }
      }
      stats_.commands++;
    } else if (merged) {
      DrawMeshBatch(*merged, j - i);
    } else {
      uint32_t firstQuad = c.firstVertex / 4;
      uint32_t quads = 0;
      for (size_t k = i; k < j; ++k) quads += cmds[k].vertexCount / 4;
      if (quads == 0 || !quadVao_.valid()) {
        i = j;
        continue;
      }
      glBindVertexArray(quadVao_.get());
      glDrawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(uintptr_t(firstQuad) * 6 * sizeof(uint32_t)));
      stats_.drawCalls++;
      stats_.quads += int(quads);
      stats_.triangles += int(quads * 2);
      stats_.commands += int(j - i);
    }
    i = j;
  }
  FrameTimers::GlCalls gl;
  ApplyScissor({0, 0, -1, -1});
  glBindVertexArray(0);
}

void RenderContext::PackInstances(const Program& p, const RenderCommand* first, size_t count) {
  const Shader* shader = first->drawShader();
  static_assert(kInstancePropertyCount <= Material::kInstanceSlots);
  instanceData_.resize(count * kInstanceFloats);
  float* out = instanceData_.data();
  for (size_t k = 0; k < count; ++k, out += kInstanceFloats) {
    const RenderCommand& c = first[k];
    std::memcpy(out, glm::value_ptr(c.model), 16 * sizeof(float));
    std::memcpy(out + 16, c.material->InstanceValues(*shader, p.instanceFallbacks), kInstancePropertyCount * 4 * sizeof(float));
  }
}

void RenderContext::DrawInstanced(const RenderCommand* first, size_t count) {
  Mesh* mesh = first->mesh;
  if (!mesh->Bind()) return;
  Mesh::Range r = mesh->SubmeshRange(first->submesh);
  if (r.count == 0) return;
  if (!instanceVbo_.valid()) instanceVbo_ = gl::MakeBuffer();
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_.get());
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceData_.size() * sizeof(float)), instanceData_.data(), GL_STREAM_DRAW);
  const GLsizei stride = kInstanceFloats * sizeof(float);
  for (GLuint a = 0; a < GLuint(4 + kInstancePropertyCount); ++a) {
    glEnableVertexAttribArray(4 + a);
    glVertexAttribPointer(4 + a, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(uintptr_t(a) * 4 * sizeof(float)));
    glVertexAttribDivisor(4 + a, 1);
  }
  glDrawElementsInstanced(GL_TRIANGLES, GLsizei(r.count), GL_UNSIGNED_INT,
                          reinterpret_cast<void*>(uintptr_t(r.first) * sizeof(uint32_t)), GLsizei(count));
  // The mesh's vertex array is shared with plain draws: leave its instance attributes off.
  for (GLuint a = 0; a < GLuint(4 + kInstancePropertyCount); ++a) {
    glVertexAttribDivisor(4 + a, 0);
    glDisableVertexAttribArray(4 + a);
  }
  stats_.drawCalls++;
  stats_.instancedDraws++;
  stats_.triangles += int(r.count / 3 * count);
  stats_.commands += int(count);
}

void RenderContext::DisableShadows() {
  shadowParams_ = glm::vec4(0.f);
  ++viewVersion_;
}

namespace {

constexpr uint64_t kFnvBasis = 1469598103934665603ull, kFnvPrime = 1099511628211ull;

// FNV-1a over bytes.
uint64_t MixBytes(uint64_t h, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * kFnvPrime;
  return h;
}

// FNV-1a over a word, then mixed so that each bit of it reaches the whole key.
uint64_t MixWord(uint64_t h, uint64_t v) {
  h = (h ^ v) * kFnvPrime;
  return h ^ (h >> 29);
}

// Where a caster is: its model matrix's words, each step a bijection of the running hash, so a
// matrix that differs in one word always hashes apart; the last steps spread the bits (group keys
// add places up).
uint64_t PlaceOf(const glm::mat4& m) {
  uint64_t w[8];
  std::memcpy(w, glm::value_ptr(m), sizeof w);
  uint64_t h = kFnvBasis;
  for (uint64_t v : w) h = (h ^ v) * kFnvPrime;
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  return h ^ (h >> 33);
}

// Passes with the same casters before the box is fitted tight again.
constexpr int kStillPassesBeforeTightFit = 30;

}  // namespace

glm::mat4 RenderContext::FitShadowBox(ShadowFit& fit, const Bounds& all, glm::vec3 d, int size, uint64_t key) {
  fit.stillFrames = fit.valid && fit.key == key ? std::min(fit.stillFrames + 1, kStillPassesBeforeTightFit + 1) : 0;
  fit.key = key;
  auto extent = [&](const glm::mat4& view, glm::vec3& lo, glm::vec3& hi) {
    lo = glm::vec3(1e30f);
    hi = glm::vec3(-1e30f);
    for (int k = 0; k < 8; ++k) {
      glm::vec3 corner = all.center + all.extents * glm::vec3(k & 1 ? 1.f : -1.f, k & 2 ? 1.f : -1.f, k & 4 ? 1.f : -1.f);
      glm::vec3 v = glm::vec3(view * glm::vec4(corner, 1.f));
      lo = glm::min(lo, v);
      hi = glm::max(hi, v);
    }
  };
  bool refit = !fit.valid || fit.dir != d || fit.size != size;
  bool tight = true;
  if (!refit) {
    glm::vec3 lo, hi;
    extent(fit.view, lo, hi);
    const glm::vec3 span = hi - lo, kept = fit.hi - fit.lo;
    const bool inside = glm::all(glm::greaterThanEqual(lo, fit.lo)) && glm::all(glm::lessThanEqual(hi, fit.hi));
    // Well looser than a fit with a margin (an eighth more on each axis): the casters shrank or went.
    const bool loose = glm::any(glm::greaterThan(kept, span * 1.25f + 0.01f));
    if (!inside || loose) {
      refit = true;
      tight = false;  // something moved: leave room for it to go on moving
    } else if (fit.stillFrames == kStillPassesBeforeTightFit) {
      refit = true;  // settled: the box a still scene gets from the start
    }
  }
  if (refit) {
    // An orthographic box around the casters' bounds, seen along the light.
    glm::vec3 up = std::abs(d.y) > 0.99f ? glm::vec3(0.f, 0.f, 1.f) : glm::vec3(0.f, 1.f, 0.f);
    fit.view = glm::lookAt(all.center - d * (glm::length(all.extents) + 1.f), all.center, up);
    extent(fit.view, fit.lo, fit.hi);
    if (!tight) {
      const glm::vec3 margin = (fit.hi - fit.lo) * (1.f / 16.f) + 1e-3f;
      fit.lo -= margin;
      fit.hi += margin;
    }
    fit.valid = true;
    fit.dir = d;
    fit.size = size;
  }
  return glm::ortho(fit.lo.x, fit.hi.x, fit.lo.y, fit.hi.y, -fit.hi.z - 0.5f, -fit.lo.z + 0.5f) * fit.view;
}

void RenderContext::RenderShadowMap(const RenderCommandList& list, glm::vec3 lightDir, const ShadowSettings& settings,
                                    ShadowPass pass) {
  if (!settings.enabled) {
    DisableShadows();
    return;
  }
  softShadows_ = settings.soft;
  const bool deferred = pass == ShadowPass::Deferred && deferredFrame_ != frameIndex_;
  CasterList& cl = casterLists_[deferred ? 0 : 1];
  std::vector<Caster>& cs = cl.casters;
  // The casters in list order; those at the same index as last pass with the same mesh, version
  // and matrix keep what was worked out for them.
  size_t n = 0;
  bool sameMeshes = true;  // every index holds the mesh and submesh it held
  Bounds all;
  for (const RenderCommand& c : list.commands()) {
    if (!c.mesh || c.shader) continue;
    const Shader* s = c.material ? c.material->shader() : nullptr;
    if (!s || !s->desc().lit || !s->desc().shadows) continue;
    const uint64_t version = c.mesh->version();
    if (n == cs.size()) {
      cs.push_back({{c.mesh, c.submesh, ~version, 0, {}}, c.model, {}, false});  // worked out below
      sameMeshes = false;
    }
    Caster& k = cs[n];
    CasterRecord& r = k.record;
    if (r.mesh != c.mesh || r.submesh != c.submesh) {
      r.mesh = c.mesh;
      r.submesh = c.submesh;
      r.version = ~version;
      sameMeshes = false;
    }
    if (r.version != version || std::memcmp(glm::value_ptr(k.model), glm::value_ptr(c.model), sizeof k.model) != 0) {
      r.version = version;
      r.place = PlaceOf(c.model);
      k.model = c.model;
      k.bounds = TransformBounds(c.mesh->bounds(), c.model);
      k.texelsKnown = false;
    }
    if (n == 0) {
      all = k.bounds;
    } else {
      all.Encapsulate(k.bounds.min());
      all.Encapsulate(k.bounds.max());
    }
    ++n;
  }
  if (n != cs.size()) {
    cs.resize(n);
    sameMeshes = false;
  }
  if (n == 0) {
    DisableShadows();
    return;
  }
  // Casters of one mesh draw as one instanced draw; their order within it does not change the
  // depth map.
  if (!sameMeshes || cl.byMesh.size() != n) {
    cl.byMesh.resize(n);
    for (size_t i = 0; i < n; ++i) cl.byMesh[i] = uint32_t(i);
    std::sort(cl.byMesh.begin(), cl.byMesh.end(), [&cs](uint32_t a, uint32_t b) {
      const CasterRecord &ra = cs[a].record, &rb = cs[b].record;
      if (ra.mesh != rb.mesh) return std::less<const Mesh*>()(ra.mesh, rb.mesh);
      if (ra.submesh != rb.submesh) return ra.submesh < rb.submesh;
      return a < b;
    });
  }
  int size = std::max(64, settings.resolution);

  // What the map is drawn from: the casters (mesh, its version, submesh, model), the light and the
  // settings. The casters of one mesh are summed so that the key does not depend on their order.
  uint64_t key = kFnvBasis;
  key = MixBytes(key, &lightDir, sizeof lightDir);
  key = MixBytes(key, &settings.strength, sizeof settings.strength);
  key = MixBytes(key, &settings.bias, sizeof settings.bias);
  key = MixBytes(key, &size, sizeof size);
  for (size_t i = 0; i < n;) {
    const CasterRecord& first = cs[cl.byMesh[i]].record;
    size_t j = i;
    uint64_t group = 0;
    while (j < n && cs[cl.byMesh[j]].record.mesh == first.mesh && cs[cl.byMesh[j]].record.submesh == first.submesh)
      group += cs[cl.byMesh[j++]].record.place;
    key = MixWord(key, uint64_t(reinterpret_cast<uintptr_t>(first.mesh)));
    key = MixWord(key, first.version);
    key = MixWord(key, uint64_t(uint32_t(first.submesh)));
    key = MixWord(key, uint64_t(j - i));
    key = MixWord(key, group);
    i = j;
  }
  if (key == 0) key = 1;

  if (deferred) deferredFrame_ = frameIndex_;
  ShadowMap& front = shadowMaps_[deferred ? deferredFront_ : 2];
  const glm::vec3 d = glm::normalize(lightDir);
  const glm::mat4 lightVP = FitShadowBox(shadowFits_[deferred ? 0 : 1], all, d, size, key);
  if (front.key == key && front.lightVP == lightVP) {  // nothing moved: the kept map holds
    SampleShadowMap(front);
    return;
  }

  // The texels each caster may cover (its bounds seen from the light, a texel more on each side),
  // for those new or moved since they were worked out for this box.
  const bool sameBox = cl.texelsSize == size && cl.texelsVP == lightVP;
  for (Caster& c : cs) {
    if (sameBox && c.texelsKnown) continue;
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (int k = 0; k < 8; ++k) {
      glm::vec3 corner =
          c.bounds.center + c.bounds.extents * glm::vec3(k & 1 ? 1.f : -1.f, k & 2 ? 1.f : -1.f, k & 4 ? 1.f : -1.f);
      glm::vec2 t = (glm::vec2(lightVP * glm::vec4(corner, 1.f)) * 0.5f + 0.5f) * float(size);
      lo = glm::min(lo, t);
      hi = glm::max(hi, t);
    }
    glm::ivec4 texels(glm::floor(lo) - 1.f, glm::ceil(hi) + 1.f);
    c.record.texels = glm::clamp(texels, glm::ivec4(0), glm::ivec4(size));
    c.texelsKnown = true;
  }
  cl.texelsVP = lightVP;
  cl.texelsSize = size;
  auto same = [](const CasterRecord& a, const CasterRecord& b) {
    return a.mesh == b.mesh && a.submesh == b.submesh && a.version == b.version && a.place == b.place;
  };

  ShadowMap& target = deferred ? shadowMaps_[1 - deferredFront_] : front;
  // What changed since the target was drawn: the texels of the casters it holds that are gone or
  // moved, and of those that are new or moved.
  glm::ivec4 dirty(size, size, 0, 0);
  bool whole = target.key == 0 || target.size != size || target.lightVP != lightVP;
  if (!whole) {
    auto add = [&](const glm::ivec4& t) {
      if (t.x >= t.z || t.y >= t.w) return;
      dirty =
          glm::ivec4(glm::min(glm::ivec2(dirty), glm::ivec2(t)), glm::max(glm::ivec2(dirty.z, dirty.w), glm::ivec2(t.z, t.w)));
    };
    const std::vector<CasterRecord>& held = target.casters;
    // Usually the list keeps its order: a caster is compared with the one the map holds at its
    // index, and both places of one that differs are redrawn.
    size_t differing = 0;
    if (held.size() == n) {
      for (size_t i = 0; i < n; ++i) {
        const CasterRecord& now = cs[i].record;
        if (same(held[i], now)) continue;
        add(held[i].texels);
        add(now.texels);
        ++differing;
      }
    }
    // Casters added or gone, or most of them differing (the list reordered, or everything moved):
    // matched by content, both lists by mesh, submesh, version and place, so only the ones that
    // are new, gone or moved are redrawn.
    if (held.size() != n || differing * 4 > n * 3) {
      dirty = glm::ivec4(size, size, 0, 0);
      auto before = [](const CasterRecord& a, const CasterRecord& b) {
        if (a.mesh != b.mesh) return std::less<const Mesh*>()(a.mesh, b.mesh);
        if (a.submesh != b.submesh) return a.submesh < b.submesh;
        if (a.version != b.version) return a.version < b.version;
        return a.place < b.place;
      };
      heldSorted_.assign(held.begin(), held.end());
      newSorted_.clear();
      for (const Caster& c : cs) newSorted_.push_back(c.record);
      std::sort(heldSorted_.begin(), heldSorted_.end(), before);
      std::sort(newSorted_.begin(), newSorted_.end(), before);
      size_t a = 0, b = 0;
      while (a < heldSorted_.size() || b < newSorted_.size()) {
        if (b == newSorted_.size() || (a < heldSorted_.size() && before(heldSorted_[a], newSorted_[b]))) {
          add(heldSorted_[a++].texels);
        } else if (a == heldSorted_.size() || before(newSorted_[b], heldSorted_[a])) {
          add(newSorted_[b++].texels);
        } else {
          ++a, ++b;
        }
      }
    }
    // Most of the map: drawing it whole costs no more.
    if (dirty.x < dirty.z && int64_t(dirty.z - dirty.x) * (dirty.w - dirty.y) * 2 > int64_t(size) * size) whole = true;
  }
  const bool patch = !whole && dirty.x < dirty.z && dirty.y < dirty.w;
  if ((whole || patch) && !DrawShadowMap(target, cl, size, lightVP, patch ? &dirty : nullptr)) {
    target.key = 0;
    DisableShadows();
    return;
  }
  target.key = key;
  target.lightVP = lightVP;
  target.casters.resize(n);
  for (size_t i = 0; i < n; ++i) target.casters[i] = cs[i].record;
  // World to shadow-map coordinates (0..1 in x, y and depth).
  const glm::mat4 bias(0.5f, 0.f, 0.f, 0.f, 0.f, 0.5f, 0.f, 0.f, 0.f, 0.f, 0.5f, 0.f, 0.5f, 0.5f, 0.5f, 1.f);
  target.matrix = bias * lightVP;
  // The bias is given in world units along the light; in depth units of the light's box.
  const ShadowFit& fit = shadowFits_[deferred ? 0 : 1];
  float depthRange = std::max(1e-3f, (-fit.lo.z + 0.5f) - (-fit.hi.z - 0.5f));
  float depthBias = settings.bias * 0.02f / depthRange;
  target.params = glm::vec4(std::clamp(settings.strength, 0.f, 1.f), depthBias, 1.f / float(size), 0.f);

  if (deferred) {
    // This frame samples the map the last one drew (when there is one); the new map is the front
    // from the next frame on.
    SampleShadowMap(front.key != 0 ? front : target);
    deferredFront_ = 1 - deferredFront_;
  } else {
    SampleShadowMap(target);
  }
}

void RenderContext::SampleShadowMap(const ShadowMap& map) {
  map.usedFrame = frameIndex_;
  shadowTex_ = &map.tex;
  shadowMatrix_ = map.matrix;
  shadowParams_ = map.params;
  ++viewVersion_;
}

bool RenderContext::DrawShadowMap(ShadowMap& map, const CasterList& casters, int size, const glm::mat4& lightVP,
                                  const glm::ivec4* dirty) {
  FrameTimers::GlCalls gl;
  map.usedFrame = frameIndex_;
  GLint prevFbo = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &prevFbo);
  if (!map.tex.valid() || map.size != size) {
    MakeShadowDepthTarget(size, map.tex, map.fbo);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Logger::Write(LogLevel::Error, "[Render] shadow map framebuffer is incomplete; shadows are off");
      map.tex = gl::Texture();
      map.fbo = gl::Framebuffer();
      map.size = 0;
      glBindFramebuffer(GL_FRAMEBUFFER, GLuint(prevFbo));
      return false;
    }
    map.size = size;
    dirty = nullptr;  // a new texture holds nothing yet
  }
  glBindFramebuffer(GL_FRAMEBUFFER, map.fbo.get());
  glViewport(0, 0, size, size);
  // A patch clears and draws inside its texels only; every caster reaching into them is drawn
  // again, so they hold what a whole redraw would put there.
  if (dirty) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(dirty->x, dirty->y, dirty->z - dirty->x, dirty->w - dirty->y);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  scissor_ = {0, 0, -2, -2};
  glDepthMask(GL_TRUE);
  glClearDepth(1.0);
  glClear(GL_DEPTH_BUFFER_BIT);
  ApplyShadowDepthState();
  currentProgram_ = nullptr;
  currentMaterial_ = nullptr;

  auto reaches = [dirty](const CasterRecord& r) {
    return !dirty || (r.texels.x < dirty->z && dirty->x < r.texels.z && r.texels.y < dirty->w && dirty->y < r.texels.w);
  };
  const std::vector<Caster>& cs = casters.casters;
  const std::vector<uint32_t>& byMesh = casters.byMesh;
  // The depth a caster leaves is its surface nearest the light. A closed caster's nearest surface
  // always faces the light, so the faces turned away from it are culled: the same depths from about
  // half the triangles (but at a few texels of a steep face, whose slope offset a back face used to
  // undercut). Open ones draw both sides. Which GL face looks towards the light is read off a
  // triangle that does, wound like an outward face (counter-clockwise about its normal); a mirrored
  // model matrix turns the winding, so mirrored casters draw in a run of their own.
  const GLenum outwardTowardsLight = [&] {
    const glm::vec3 toLight = -glm::normalize(glm::vec3(glm::inverse(lightVP) * glm::vec4(0.f, 0.f, 1.f, 0.f)));
    const glm::vec3 u = glm::normalize(glm::cross(toLight, std::abs(toLight.y) > 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0)));
    const glm::vec3 w = glm::cross(toLight, u);  // cross(u, w) = toLight
    auto ndc = [&](glm::vec3 p) {
      glm::vec4 c = lightVP * glm::vec4(p, 1.f);
      return glm::vec2(c) / c.w;
    };
    const glm::vec2 a = ndc(glm::vec3(0.f)), b = ndc(u), c = ndc(w);
    const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    return area < 0.f ? GLenum(GL_CW) : GLenum(GL_CCW);  // its winding in the map, y up
  }();
  Program* p = Use(Shader::Find(BuiltinShaders::ShadowDepthInstanced), 0);
  if (p) {
    glUseProgram(p->id());
    if (p->uViewProj >= 0) glUniformMatrix4fv(p->uViewProj, 1, GL_FALSE, glm::value_ptr(lightVP));
    if (!instanceVbo_.valid()) instanceVbo_ = gl::MakeBuffer();
    // One instanced draw of `data`'s matrices; `front` 0: both sides, else the winding kept.
    auto drawRun = [&](const Mesh::Range& r, const std::vector<float>& data, GLenum front) {
      if (data.empty()) return;
      if (front) {
        glEnable(GL_CULL_FACE);
        glFrontFace(front);
        glCullFace(GL_BACK);
      } else {
        glDisable(GL_CULL_FACE);
      }
      glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_.get());
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
      for (GLuint a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(4 + a);
        glVertexAttribPointer(4 + a, 4, GL_FLOAT, GL_FALSE, 16 * sizeof(float), reinterpret_cast<void*>(uintptr_t(a) * 4 * sizeof(float)));
        glVertexAttribDivisor(4 + a, 1);
      }
      glDrawElementsInstanced(GL_TRIANGLES, GLsizei(r.count), GL_UNSIGNED_INT,
                              reinterpret_cast<void*>(uintptr_t(r.first) * sizeof(uint32_t)), GLsizei(data.size() / 16));
      for (GLuint a = 0; a < 4; ++a) {
        glVertexAttribDivisor(4 + a, 0);
        glDisableVertexAttribArray(4 + a);
      }
      const int triangles = int(r.count / 3 * (data.size() / 16));
      stats_.drawCalls++;
      stats_.shadowDrawCalls++;
      stats_.triangles += triangles;
      stats_.shadowTriangles += triangles;
      if (front) stats_.shadowCulledDraws++;
    };
    auto turned = [](GLenum winding) { return winding == GL_CW ? GLenum(GL_CCW) : GLenum(GL_CW); };
    size_t i = 0;
    while (i < byMesh.size()) {
      const CasterRecord& first = cs[byMesh[i]].record;
      size_t j = i + 1;
      while (j < byMesh.size() && cs[byMesh[j]].record.mesh == first.mesh && cs[byMesh[j]].record.submesh == first.submesh) ++j;
      Mesh* mesh = first.mesh;
      const Mesh::Surface surface = mesh->SubmeshSurface(first.submesh);
      const bool closed = surface != Mesh::Surface::Open;
      instanceData_.clear();
      mirroredInstances_.clear();
      for (size_t k = i; k < j; ++k) {
        const Caster& c = cs[byMesh[k]];
        if (!reaches(c.record)) continue;
        std::vector<float>& run = closed && glm::determinant(glm::mat3(c.model)) < 0.f ? mirroredInstances_ : instanceData_;
        run.insert(run.end(), glm::value_ptr(c.model), glm::value_ptr(c.model) + 16);
      }
      const bool any = !instanceData_.empty() || !mirroredInstances_.empty();
      Mesh::Range r = any && mesh->Bind() ? mesh->SubmeshRange(first.submesh) : Mesh::Range{};
      if (r.count > 0) {
        const GLenum towards = surface == Mesh::Surface::ClosedInward ? turned(outwardTowardsLight) : outwardTowardsLight;
        drawRun(r, instanceData_, closed ? towards : 0);
        drawRun(r, mirroredInstances_, turned(towards));
      }
      i = j;
    }
  }
  glBindVertexArray(0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(prevFbo));
  glViewport(viewport_.x, viewport_.y, viewport_.z, viewport_.w);
  currentProgram_ = nullptr;
  blend_ = zWrite_ = zTest_ = cull_ = -1;
  stats_.shadowMapsDrawn++;
  if (dirty) stats_.shadowMapsPatched++;
  return true;
}

}  // namespace engine
