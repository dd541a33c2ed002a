/*
 * Keeps a label's private material in step with its text and rect. SetText builds the material on
 * the first call and has UpdateMaterial recompute the shader values on each one. Updates are
 * switched off, so a later resize of the rect reaches the material only with the next SetText.
 */
#include "src/core/ui/GoldName.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "src/core/res/ResMgr.h"

GoldName::GoldName() { SetReceivesUpdates(false); }

void GoldName::Awake() {
  text_ = engine::Ref<engine::RichText>(GetComponent<engine::RichText>());
  rect_ = engine::Ref<engine::RectTransform>(dynamic_cast<engine::RectTransform*>(&transform()));
}

const engine::Shader* GoldName::GoldShader() {
  // Built and registered once, on the first call; later calls return the same pointer.
  static const engine::Shader* shader = [] {
    engine::ShaderDesc d;
    d.name = "UI/GoldName";
    // The canvas renderer draws interface text itself; this program is for other users of the material.
    d.vertex = "in vec3 a_Position; in vec2 a_UV; in vec4 a_Color; uniform mat4 u_Model; uniform mat4 u_ViewProj;"
               " out vec2 v_UV; out vec4 v_Color; void main() { v_UV = a_UV; v_Color = a_Color;"
               " gl_Position = u_ViewProj * u_Model * vec4(a_Position, 1.0); }";
    d.fragment = "precision mediump float; in vec2 v_UV; in vec4 v_Color; uniform sampler2D _MainTex; out vec4 o_Color;"
                 " void main() { o_Color = texture(_MainTex, v_UV) * v_Color; }";
    d.renderQueue = engine::RenderQueue::Transparent;
    d.blend = engine::BlendMode::Alpha;
    d.zWrite = false;
    d.cull = engine::CullMode::Off;
    d.defaults = {{"_Border", glm::vec4(0)}, {"_Range", glm::vec4(1)}, {"_ExtraRange", glm::vec4(0.24f)}};
    return engine::Shader::Register(std::move(d));
  }();
  return shader;
}

void GoldName::SetText(const std::string& text) {
  engine::RichText* label = text_.Get();
  if (!initialised_) {
    if (auto* canvas = GetComponent<engine::Canvas>()) canvas->additionalShaderChannels = kTexCoord1Channel;
    ResMgr* res = ResMgr::InstanceIfAlive();
    // Each label needs its own copy, since the border and range written below depend on its size
    // and text.
    if (res && res->GoldNameMat) material_ = engine::Material::Copy(*res->GoldNameMat);
    else material_ = std::make_shared<engine::Material>(GoldShader());
    material_->name = "GoldName";
    if (label) label->SetMaterial(material_);
    UpdateMaterial();
    initialised_ = true;
  }
  if (label) label->SetText(text);
  // Repeated after the text is set, because the range depends on the label's preferred width.
  UpdateMaterial();
}

void GoldName::UpdateMaterial() {
  engine::RectTransform* rt = rect_.Get();
  if (!rt || !material_) return;
  rt->SetPivot({0.f, 0.5f});
  glm::vec2 size = rt->rect().size();
  glm::vec2 p = rt->pivot();
  float w = size.x, h = size.y;
  // Left, right, bottom and top edges relative to the pivot. A 200 by 40 rect with the pivot at
  // (0, 0.5) gives 0, 200, -20, 20; text 150 wide then gives a range of 0.75, and text wider than
  // the rect is capped at 1.
  material_->SetVector("_Border", glm::vec4(-w * p.x, w * (1 - p.x), -h * p.y, h * (1 - p.y)));
  engine::RichText* label = text_.Get();
  float pref = label ? label->preferredWidth() : 0.f;
  // A rect of no width shows the whole range rather than dividing by zero.
  float range = w > 0.f ? std::min(1.f, pref / w) : 1.f;
  material_->SetFloat("_Range", range);
  material_->SetFloat("_ExtraRange", 0.24f);
}
