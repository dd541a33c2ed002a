#include "engine/render/Shader.h"
#include "engine/render/ShaderSources.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "engine/core/Logger.h"

namespace engine {

namespace {

const char* kUnlitVertex = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
uniform mat4 u_Model;
uniform mat4 u_ViewProj;
uniform vec4 _MainTex_ST;
out vec2 v_UV;
out vec4 v_Color;
void main() {
  v_UV = a_UV * _MainTex_ST.xy + _MainTex_ST.zw;
  v_Color = a_Color;
  gl_Position = u_ViewProj * (u_Model * vec4(a_Position, 1.0));
}
)";

const char* kUnlitTextureFragment = R"(
in vec2 v_UV;
in vec4 v_Color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
layout(location = 0) out vec4 o_Color;
void main() {
  o_Color = texture(_MainTex, v_UV) * _Color;
}
)";

const char* kUnlitColorFragment = R"(
in vec2 v_UV;
in vec4 v_Color;
uniform vec4 _Color;
layout(location = 0) out vec4 o_Color;
void main() {
  o_Color = _Color;
}
)";

const char* kSpriteFragment = R"(
in vec2 v_UV;
in vec4 v_Color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
layout(location = 0) out vec4 o_Color;
void main() {
  o_Color = texture(_MainTex, v_UV) * v_Color * _Color;
}
)";

const char* kLitVertex = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
uniform mat4 u_Model;
uniform mat4 u_ViewProj;
uniform mat3 u_NormalMatrix;
uniform vec4 _MainTex_ST;
out vec2 v_UV;
out vec4 v_Color;
uniform mat4 u_ShadowMatrix;
out vec3 v_Normal;
out vec4 v_Shadow;
void main() {
  v_UV = a_UV * _MainTex_ST.xy + _MainTex_ST.zw;
  v_Color = a_Color;
  v_Normal = u_NormalMatrix * a_Normal;
  vec4 world = u_Model * vec4(a_Position, 1.0);
  v_Shadow = u_ShadowMatrix * vec4(world.xyz + normalize(v_Normal) * 0.01, 1.0);
  gl_Position = u_ViewProj * world;
}
)";

// Lambert with ambient, per pixel; the directional light's filtered shadow multiplies `direct`.
const char* kLitFragmentHead = R"(
in vec2 v_UV;
in vec4 v_Color;
in vec3 v_Normal;
in vec4 v_Shadow;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec3 u_LightDir;
uniform vec4 u_LightColor;
uniform vec4 u_Ambient;
layout(location = 0) out vec4 o_Color;
)";
const char* kLitFragmentMain = R"(
void main() {
  vec4 albedo = texture(_MainTex, v_UV) * _Color * v_Color;
  vec3 n = normalize(v_Normal);
  float direct = DirectLight(n, -u_LightDir, v_Shadow);
  vec3 light = u_Ambient.rgb + u_LightColor.rgb * direct;
  o_Color = vec4(albedo.rgb * light, albedo.a);
}
)";

// The directional light's filtered shadow. The filter is a 3x3 grid of bilinear depth comparisons a
// texel apart, which on each axis weighs the four texels around the point by (1 - f, 1, 1, f) / 3
// (f: the point's offset from the texel centre before it). Two bilinear comparisons give the same
// weights, one between the first pair of texels and one between the second, so four comparisons
// instead of nine make the same picture. A surface turned away from the light gets no direct light
// whatever the map holds, and reads no texel.
//
// Hard shadows (SHADOWS_HARD) take the one bilinear comparison at the point instead: the four texels
// around it weighed by (1 - f, f) on each axis, an edge one texel wide for a quarter of the lookups.
//
// Only the SHADOWS_ON variant (drawn while a shadow map is sampled) holds the lookups: the software
// rasteriser runs both sides of a branch for every pixel, so a branch on u_ShadowParams would cost
// the lookups with shadows off too, and a branch between the filters would cost both.
const char* kShadowFunctions = R"(
#ifndef SHADOWS_ON
float ShadowTerm(vec4 shadowPos) { return 1.0; }
#else
uniform sampler2DShadow u_ShadowMap;
uniform vec4 u_ShadowParams;  // strength (0 = off), depth bias, texel size, unused
float ShadowTerm(vec4 shadowPos) {
  if (u_ShadowParams.x <= 0.0) return 1.0;
  vec3 p = shadowPos.xyz / shadowPos.w;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float z = p.z - u_ShadowParams.y;
#ifdef SHADOWS_HARD
  return mix(1.0, texture(u_ShadowMap, vec3(p.xy, z)), u_ShadowParams.x);
#else
  vec2 t = p.xy / u_ShadowParams.z - 0.5;
  vec2 i = floor(t);
  vec2 f = t - i;
  vec2 w0 = 2.0 - f;
  vec2 w1 = 1.0 + f;
  vec2 a = (i - 0.5 + 1.0 / w0) * u_ShadowParams.z;
  vec2 b = (i + 1.5 + f / w1) * u_ShadowParams.z;
  float sum = w0.x * w0.y * texture(u_ShadowMap, vec3(a.x, a.y, z)) + w1.x * w0.y * texture(u_ShadowMap, vec3(b.x, a.y, z)) +
              w0.x * w1.y * texture(u_ShadowMap, vec3(a.x, b.y, z)) + w1.x * w1.y * texture(u_ShadowMap, vec3(b.x, b.y, z));
  return mix(1.0, sum / 9.0, u_ShadowParams.x);
#endif
}
#endif
// Lambert's term for the unit normal n and the unit direction towards the light l, shadowed.
float DirectLight(vec3 n, vec3 l, vec4 shadowPos) {
  float lambert = max(dot(n, l), 0.0);
  return lambert > 0.0 ? lambert * ShadowTerm(shadowPos) : 0.0;
}
)";

// Depth of the shadow casters seen from the light.
const char* kDepthVertex = R"(
layout(location = 0) in vec3 a_Position;
uniform mat4 u_Model;
uniform mat4 u_ViewProj;
void main() { gl_Position = u_ViewProj * (u_Model * vec4(a_Position, 1.0)); }
)";
const char* kDepthInstancedVertex = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 4) in mat4 i_Model;
uniform mat4 u_ViewProj;
void main() { gl_Position = u_ViewProj * (i_Model * vec4(a_Position, 1.0)); }
)";
const char* kDepthFragment = R"(
layout(location = 0) out vec4 o_Color;
void main() { o_Color = vec4(1.0); }
)";

ShaderDesc Builtin(const char* name, const char* vertex, const std::string& fragment, int queue, BlendMode blend, bool zWrite,
                   DepthTest zTest, CullMode cull, bool lit, bool allowBatching) {
  ShaderDesc d;
  d.name = name;
  d.vertex = vertex;
  d.fragment = fragment;
  d.renderQueue = queue;
  d.blend = blend;
  d.zWrite = zWrite;
  d.zTest = zTest;
  d.cull = cull;
  d.lit = lit;
  d.allowBatching = allowBatching;
  return d;
}

struct Registry {
  std::mutex mutex;
  std::deque<std::unique_ptr<Shader>> all;  // never shrinks, so pointers stay valid
  std::map<std::string, const Shader*, std::less<>> byName;
  std::vector<std::string> order;
  std::unordered_map<std::string, int> propertyIds;
  std::deque<std::string> propertyNames;

  Registry() {
    auto reg = [this](ShaderDesc d) { Add(std::move(d)); };
    reg(Builtin(BuiltinShaders::UnlitTransparent, kUnlitVertex, kUnlitTextureFragment, RenderQueue::Transparent,
         BlendMode::Alpha, false, DepthTest::LessEqual, CullMode::Off, false, true));
    reg(Builtin(BuiltinShaders::UnlitTexture, kUnlitVertex, kUnlitTextureFragment, RenderQueue::Geometry,
         BlendMode::Opaque, true, DepthTest::LessEqual, CullMode::Back, false, true));
    reg(Builtin(BuiltinShaders::UnlitColor, kUnlitVertex, kUnlitColorFragment, RenderQueue::Geometry, BlendMode::Opaque,
         true, DepthTest::LessEqual, CullMode::Back, false, true));
    reg(Builtin(BuiltinShaders::SpritesDefault, kUnlitVertex, kSpriteFragment, RenderQueue::Transparent,
         BlendMode::Alpha, false, DepthTest::LessEqual, CullMode::Off, false, true));
    const std::string litFragment = std::string(kLitFragmentHead) + kShadowFunctions + kLitFragmentMain;
    reg(Builtin(BuiltinShaders::Diffuse, kLitVertex, litFragment, RenderQueue::Geometry, BlendMode::Opaque, true,
         DepthTest::LessEqual, CullMode::Back, true, true));
    reg(Builtin(BuiltinShaders::DiffuseTransparent, kLitVertex, litFragment, RenderQueue::Transparent,
         BlendMode::Alpha, false, DepthTest::LessEqual, CullMode::Back, true, true));
    ShaderDesc depth = Builtin(BuiltinShaders::ShadowDepth, kDepthVertex, kDepthFragment, RenderQueue::Geometry,
                               BlendMode::Opaque, true, DepthTest::LessEqual, CullMode::Off, false, false);
    reg(depth);
    depth.name = BuiltinShaders::ShadowDepthInstanced;
    depth.vertex = kDepthInstancedVertex;
    depth.instanced = true;
    reg(depth);
    for (ShaderDesc& d : GoodsShaderDescs()) reg(std::move(d));
  }

  const Shader* Add(ShaderDesc d) {
    std::string name = d.name;
    all.push_back(std::make_unique<Shader>(std::move(d)));
    const Shader* s = all.back().get();
    auto it = byName.find(name);
    if (it == byName.end()) {
      byName.emplace(name, s);
      order.push_back(name);
    } else {
      it->second = s;
    }
    return s;
  }
};

Registry& Reg() {
  static Registry r;
  return r;
}

}  // namespace

const char* ShadowGlsl() { return kShadowFunctions; }

Shader::Shader(ShaderDesc desc) : desc_(std::move(desc)) {}

const std::vector<int>& Shader::instancePropertyIds() const {
  if (instanceIds_.size() != desc_.instanceProperties.size()) {
    std::vector<int> ids;
    for (const std::string& p : desc_.instanceProperties) ids.push_back(PropertyToID(p));
    instanceIds_ = std::move(ids);
  }
  return instanceIds_;
}

const Shader* Shader::prePassShader() const {
  if (!prePassResolved_) {
    prePass_ = desc_.prePass.empty() ? nullptr : Find(desc_.prePass);
    prePassResolved_ = true;
  }
  return prePass_;
}

int Shader::KeywordIndex(std::string_view keyword) const {
  for (size_t i = 0; i < desc_.keywords.size(); ++i)
    if (desc_.keywords[i] == keyword) return int(i);
  return -1;
}

const Shader* Shader::Register(ShaderDesc desc) {
  auto& r = Reg();
  std::lock_guard lock(r.mutex);
  return r.Add(std::move(desc));
}

const Shader* Shader::Find(std::string_view name) {
  auto& r = Reg();
  std::lock_guard lock(r.mutex);
  auto it = r.byName.find(name);
  if (it != r.byName.end()) return it->second;
  Logger::Write(LogLevel::Error, "[Render] shader not found: " + std::string(name));
  return nullptr;
}

std::vector<std::string> Shader::RegisteredNames() {
  auto& r = Reg();
  std::lock_guard lock(r.mutex);
  return r.order;
}

int Shader::PropertyToID(std::string_view name) {
  auto& r = Reg();
  std::lock_guard lock(r.mutex);
  std::string key(name);
  auto it = r.propertyIds.find(key);
  if (it != r.propertyIds.end()) return it->second;
  int id = int(r.propertyNames.size());
  r.propertyNames.push_back(key);
  r.propertyIds.emplace(std::move(key), id);
  return id;
}

const std::string& Shader::IDToPropertyName(int id) {
  static const std::string empty;
  auto& r = Reg();
  std::lock_guard lock(r.mutex);
  if (id < 0 || size_t(id) >= r.propertyNames.size()) return empty;
  return r.propertyNames[size_t(id)];
}

}  // namespace engine
