#pragma once
// Shaders: our own GLSL programs, registered by name.
//
// A Shader is an immutable description (sources, fixed-function state, default render queue and the
// keywords it knows). GL programs are compiled per keyword set on first use by the render system.
// Sources are written in the GLSL ES 3.00 subset without a #version line; the device adds the
// header ("#version 330 core" on desktop GL) and one "#define KEYWORD" per enabled keyword (the
// first 30 keywords count), and "#define SHADOWS_ON" to lit shaders that receive shadows while a
// shadow map is sampled, with "#define SHADOWS_HARD" under a light with hard shadows
// (ShaderSources.h's functions read them).
//
// Vertex inputs: location 0 vec3 a_Position, 1 vec3 a_Normal, 2 vec2 a_UV, 3 vec4 a_Color.
// Built-in uniforms (set when the program declares them): mat4 u_Model, mat4 u_ViewProj,
// mat3 u_NormalMatrix, vec3 u_LightDir (direction the light travels, world space), vec4 u_LightColor,
// vec4 u_Ambient, float u_Time, vec3 u_CameraPos; lit shaders may read the directional light's
// shadow map: sampler2DShadow u_ShadowMap, mat4 u_ShadowMatrix (world to shadow-map coordinates),
// vec4 u_ShadowParams (strength, 0 when off; depth bias; texel size). Material properties are uniforms of the same name: float,
// vec4 for vectors and colours, sampler2D for textures with a vec4 "<name>_ST" (scale xy, offset zw).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec4.hpp>

namespace engine {

struct ShaderDesc;
// The goods shaders (GoodsShaders.cpp), registered with the built-in ones.
std::vector<ShaderDesc> GoodsShaderDescs();

enum class BlendMode { Opaque, Alpha, Premultiplied, Additive };
enum class CullMode { Off, Back, Front };
enum class DepthTest { LessEqual, Less, Always };

namespace RenderQueue {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
inline constexpr int GeometryLast = 2500;  // queues above this are drawn as transparent
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
}  // namespace RenderQueue

struct ShaderDesc {
  std::string name;
  std::string vertex;    // GLSL body, no #version
  std::string fragment;  // GLSL body, no #version
  int renderQueue = RenderQueue::Geometry;
  BlendMode blend = BlendMode::Opaque;
  bool zWrite = true;
  DepthTest zTest = DepthTest::LessEqual;
  CullMode cull = CullMode::Back;
  std::vector<std::string> keywords;  // keywords that change the program
  bool lit = false;                   // reads the directional light
  // Values of properties a material has not set (floats use x). Without an entry, vec4 uniforms
  // whose name ends in "Color" default to white and everything else to zero.
  std::vector<std::pair<std::string, glm::vec4>> defaults;
  // Small meshes with the same material may be merged into one draw, pre-transformed to world space
  // (u_Model is then the identity). Shaders that need object space must turn this off.
  bool allowBatching = true;
  // Instanced shaders read their model matrix from the per-instance attribute `mat4 i_Model`
  // (locations 4-7) and the listed material properties (at most 4, floats in x) from `vec4 i_Data0`
  // .. `i_Data3` (locations 8-11), in list order. Consecutive draws of one mesh whose materials
  // enable instancing and agree on everything else become one instanced draw.
  bool instanced = false;
  std::vector<std::string> instanceProperties;
  // A shader drawn just before this one with the same material and mesh (an outline shell).
  std::string prePass;
  // Lit shaders cast and receive the directional light's shadows unless this is off.
  bool shadows = true;
};

class Shader {
 public:
  explicit Shader(ShaderDesc desc);
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

  const std::string& name() const { return desc_.name; }
  const ShaderDesc& desc() const { return desc_; }
  int renderQueue() const { return desc_.renderQueue; }
  bool isTransparent() const { return desc_.blend != BlendMode::Opaque; }
  // Index of a keyword among those the shader knows, -1 when it does not use it.
  int KeywordIndex(std::string_view keyword) const;
  // Property ids of desc().instanceProperties, in order.
  const std::vector<int>& instancePropertyIds() const;
  // The pre-pass shader, resolved on first use (nullptr without one).
  const Shader* prePassShader() const;

  // Registers (or replaces) a shader by its name; the built-in shaders are present from the start.
  // Returns the registered shader. Replacing keeps old pointers alive but they no longer resolve by name.
  static const Shader* Register(ShaderDesc desc);
  // Registered shader by name, nullptr (and a log line) when there is none.
  static const Shader* Find(std::string_view name);
  // Every registered name, in registration order.
  static std::vector<std::string> RegisteredNames();

  // Stable small integer for a property name (same name, same id, for the process).
  static int PropertyToID(std::string_view name);
  static const std::string& IDToPropertyName(int id);

 private:
  ShaderDesc desc_;
  mutable std::vector<int> instanceIds_;
  mutable const Shader* prePass_ = nullptr;
  mutable bool prePassResolved_ = false;
};

// Names of the built-in shaders.
namespace BuiltinShaders {
inline constexpr const char* UnlitTransparent = "Unlit/Transparent";
inline constexpr const char* UnlitTexture = "Unlit/Texture";
inline constexpr const char* UnlitColor = "Unlit/Color";
inline constexpr const char* SpritesDefault = "Sprites/Default";
inline constexpr const char* Diffuse = "Legacy Shaders/Diffuse";
inline constexpr const char* DiffuseTransparent = "Legacy Shaders/Transparent/Diffuse";
// Depth-only programs of the shadow pass.
inline constexpr const char* ShadowDepth = "Hidden/ShadowDepth";
inline constexpr const char* ShadowDepthInstanced = "Hidden/ShadowDepthInstanced";
// The board's goods: normal and outlined, opaque and transparent.
inline constexpr const char* GoodsNormal = "Custom/GoodsNormal";
inline constexpr const char* GoodsNormalTrans = "Custom/GoodsNormalTrans";
inline constexpr const char* GoodsOutline = "Custom/GoodsOutline";
inline constexpr const char* GoodsOutlineTrans = "Custom/GoodsOutlineTrans";
}  // namespace BuiltinShaders

}  // namespace engine
