// The board's goods shaders. Every goods draw is instanced: the model matrix and the per-view values
// (colour, brightness, hidden flag, outline width, gold bounds and origin) are per-instance data, so
// the goods of one mesh and one state band cost one draw call.
//
// _Brightness: 1 for the front layer, 0 for the layers behind (drawn darker).
// _Hide: 1 while the goods is hidden (a dark silhouette under the hidden mark; on a picture card,
// the picture's silhouette on a grey card).
// GOLD_ON with _GoldTex: the gold coat; the mask is laid over the entity's bounds (_Bounds, the
// entity's size x 1.01) from its root (_StandardPos, in the renderer's local space).
// _PictureRect: the cell of the goods' picture in the main texture (offset xy, size zw, the cell's
// whole area); a picture card's mesh maps its face onto it, half a texel in from its edges at the
// size the texture is uploaded at, so every card of the board shares one atlas and one draw. A
// card's texture alpha is its picture's outline, which the gold coat keeps to.
// _OutlineWidth: the outline variants draw a shell this much wider first (pre-pass).
#include <string>
#include <vector>

#include "engine/render/Shader.h"
#include "engine/render/ShaderSources.h"

namespace engine {

namespace {

const char* kGoodsVertex = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in mat4 i_Model;
layout(location = 8) in vec4 i_Data0;   // _Color
layout(location = 9) in vec4 i_Data1;   // _Brightness
layout(location = 10) in vec4 i_Data2;  // _Hide
layout(location = 11) in vec4 i_Data3;  // _OutlineWidth
layout(location = 12) in vec4 i_Data4;  // _StandardPos
layout(location = 13) in vec4 i_Data5;  // _Bounds
layout(location = 14) in vec4 i_Data6;  // _PictureRect
uniform mat4 u_ViewProj;
uniform mat4 u_ShadowMatrix;
uniform vec4 _MainTex_ST;
uniform sampler2D _MainTex;
out vec2 v_UV;
out vec4 v_Color;
out vec3 v_Normal;
out vec3 v_World;
out vec4 v_Shadow;
flat out vec3 v_State;  // brightness, hide, picture card (1) or plain goods (0): one per goods
out vec2 v_GoldUV;
void main() {
  vec4 world = i_Model * vec4(a_Position, 1.0);
  mat3 nm = transpose(inverse(mat3(i_Model)));
  v_Normal = nm * a_Normal;
  v_World = world.xyz;
  // A picture's cell is sampled half a texel in from its edges, texels of the copy in use (which
  // may be smaller than the picture), so bilinear filtering never reaches the next cell.
  vec4 cell = i_Data6;
  if (cell.z < 0.999) {
    vec2 inset = 0.5 / vec2(textureSize(_MainTex, 0));
    cell.xy += inset;
    cell.zw -= 2.0 * inset;
  }
  v_UV = (cell.xy + a_UV * cell.zw) * _MainTex_ST.xy + _MainTex_ST.zw;
  v_Color = a_Color * i_Data0;
  v_State = vec3(i_Data1.x, i_Data2.x, i_Data6.z < 0.999 ? 1.0 : 0.0);
  vec3 fromRoot = mat3(i_Model) * (a_Position - i_Data4.xyz);
  vec3 bounds = max(i_Data5.xyz, vec3(0.001));
  v_GoldUV = vec2(fromRoot.x / bounds.x + 0.5, fromRoot.y / bounds.y);
  v_Shadow = u_ShadowMatrix * vec4(world.xyz + normalize(v_Normal) * 0.01, 1.0);
  gl_Position = u_ViewProj * world;
}
)";

const char* kGoodsFragmentHead = R"(
in vec2 v_UV;
in vec4 v_Color;
in vec3 v_Normal;
in vec3 v_World;
in vec4 v_Shadow;
flat in vec3 v_State;
in vec2 v_GoldUV;
uniform sampler2D _MainTex;
uniform sampler2D _GoldTex;
uniform vec3 u_LightDir;
uniform vec4 u_LightColor;
uniform vec4 u_Ambient;
uniform vec3 u_CameraPos;
layout(location = 0) out vec4 o_Color;
)";

const char* kGoodsFragmentMain = R"(
void main() {
  vec4 albedo = texture(_MainTex, v_UV) * v_Color;
  // A picture card's alpha holds the picture's outline (1 on the card, 0.5 on the picture); the card
  // itself is opaque.
  float picture = v_State.z > 0.5 ? clamp((1.0 - albedo.a) * 2.0, 0.0, 1.0) : 1.0;
  if (v_State.z > 0.5) albedo.a = v_Color.a;
  vec3 n = normalize(v_Normal);
  vec3 l = -u_LightDir;
  vec3 viewDir = normalize(u_CameraPos - v_World);
  float direct = DirectLight(n, l, v_Shadow);
  float specular = 0.0;
#ifdef GOLD_ON
  float mask = texture(_GoldTex, v_GoldUV).r * picture;
  vec3 gold = vec3(1.0, 0.78, 0.25);
  // Gold keeps the picture's shading: the coat is the gold tone scaled by the albedo's lightness.
  float lightness = dot(albedo.rgb, vec3(0.3, 0.59, 0.11));
  albedo.rgb = mix(albedo.rgb, gold * (0.5 + 0.75 * lightness) * (0.8 + 0.3 * n.y), mask);
  specular = mask * pow(max(dot(reflect(-l, n), viewDir), 0.0), 24.0) * 0.9;
#endif
  float rim = pow(1.0 - max(dot(n, viewDir), 0.0), 3.0) * 0.15;
  vec3 light = u_Ambient.rgb + u_LightColor.rgb * direct;
  vec3 c = albedo.rgb * light + vec3(specular + rim) * u_LightColor.rgb;
  float hide = clamp(v_State.y, 0.0, 1.0);
  if (v_State.z > 0.5) {
    // A hidden picture card stays a card (a cool grey face, lit) with the picture as a dark
    // silhouette, so it reads as "a goods, not yet shown" rather than a hole in the shelf.
    vec3 face = vec3(0.66, 0.7, 0.82) * (0.55 + 0.45 * direct);
    vec3 shape = vec3(0.2, 0.17, 0.3) * (0.7 + 0.3 * direct);
    c = mix(c, mix(face, shape, picture), hide);
  } else {
    c = mix(c, vec3(0.16, 0.15, 0.2) * (0.6 + 0.4 * direct), hide * 0.92);
  }
  c *= mix(0.42, 1.0, clamp(v_State.x, 0.0, 1.0));
  o_Color = vec4(c, albedo.a);
}
)";

// The outline shell: the mesh pushed out along its normals, its back faces in the outline colour.
const char* kShellVertex = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 4) in mat4 i_Model;
layout(location = 8) in vec4 i_Data0;
layout(location = 9) in vec4 i_Data1;
layout(location = 10) in vec4 i_Data2;
layout(location = 11) in vec4 i_Data3;  // _OutlineWidth
uniform mat4 u_ViewProj;
out float v_Brightness;
void main() {
  vec4 world = i_Model * vec4(a_Position, 1.0);
  vec3 n = normalize(transpose(inverse(mat3(i_Model))) * a_Normal);
  v_Brightness = i_Data1.x;
  gl_Position = u_ViewProj * vec4(world.xyz + n * i_Data3.x, 1.0);
}
)";

const char* kShellFragment = R"(
in float v_Brightness;
uniform vec4 _OutlineColor;
layout(location = 0) out vec4 o_Color;
void main() {
  o_Color = vec4(_OutlineColor.rgb * mix(0.5, 1.0, clamp(v_Brightness, 0.0, 1.0)), _OutlineColor.a);
}
)";

const std::vector<std::string> kInstanceProperties = {"_Color",       "_Brightness", "_Hide",       "_OutlineWidth",
                                                      "_StandardPos", "_Bounds",     "_PictureRect"};

ShaderDesc Goods(const char* name, bool transparent, const char* prePass) {
  ShaderDesc d;
  d.name = name;
  d.vertex = kGoodsVertex;
  d.fragment = std::string(kGoodsFragmentHead) + ShadowGlsl() + kGoodsFragmentMain;
  d.renderQueue = transparent ? 2552 : 2452;
  d.blend = transparent ? BlendMode::Alpha : BlendMode::Opaque;
  d.zWrite = true;
  d.cull = CullMode::Back;
  d.keywords = {"GOLD_ON"};
  d.lit = true;
  d.defaults = {
      {"_Brightness", glm::vec4(1.f)}, {"_OutlineWidth", glm::vec4(0.02f)}, {"_PictureRect", glm::vec4(0.f, 0.f, 1.f, 1.f)}};
  d.allowBatching = false;
  d.instanced = true;
  d.instanceProperties = kInstanceProperties;
  if (prePass) d.prePass = prePass;
  return d;
}

}  // namespace

std::vector<ShaderDesc> GoodsShaderDescs() {
  ShaderDesc shell;
  shell.name = "Hidden/GoodsOutlineShell";
  shell.vertex = kShellVertex;
  shell.fragment = kShellFragment;
  shell.renderQueue = 2452;
  shell.cull = CullMode::Front;
  shell.defaults = {{"_OutlineColor", glm::vec4(1.f, 0.96f, 0.55f, 1.f)}, {"_OutlineWidth", glm::vec4(0.02f)}};
  shell.allowBatching = false;
  shell.instanced = true;
  shell.instanceProperties = kInstanceProperties;
  shell.shadows = false;
  return {shell, Goods(BuiltinShaders::GoodsNormal, false, nullptr), Goods(BuiltinShaders::GoodsNormalTrans, true, nullptr),
          Goods(BuiltinShaders::GoodsOutline, false, "Hidden/GoodsOutlineShell"),
          Goods(BuiltinShaders::GoodsOutlineTrans, true, "Hidden/GoodsOutlineShell")};
}

}  // namespace engine
