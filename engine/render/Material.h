#pragma once
// Materials: a shader plus named properties (floats, vectors, colours, textures with scale and
// offset), enabled keywords and a render queue. Copying a material copies all of that; textures are
// shared, not duplicated.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Color.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

class Material {
 public:
  // A material of the named shader (falls back to "Unlit/Color" in magenta with a log line when the
  // name is unknown, so a missing shader shows instead of crashing).
  explicit Material(std::string_view shaderName);
  explicit Material(const Shader* shader);
  Material(const Material& other);
  Material& operator=(const Material& other);

  static std::shared_ptr<Material> Create(std::string_view shaderName);
  static std::shared_ptr<Material> Copy(const Material& source);

  std::string name;

  const Shader* shader() const { return shader_; }
  // Changing the shader keeps the properties; the render queue follows the new shader unless set.
  void SetShader(const Shader* shader);

  // Render queue: the shader's unless set; -1 restores the shader's.
  int renderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : (shader_ ? shader_->renderQueue() : 2000); }
  void SetRenderQueue(int queue) {
    renderQueue_ = queue;
    ++version_;
  }
  bool isTransparentQueue() const { return renderQueue() > RenderQueue::GeometryLast; }
  // Unique per material object (also for copies).
  uint64_t instanceId() const { return instanceId_; }
  // Bumped by every change of the shader, a property, a keyword or the queue.
  uint64_t version() const { return version_; }
  // Hash of everything that affects drawing; equal for materials with the same content, so that
  // per-object copies that still look alike are grouped and drawn together.
  uint64_t contentHash() const;
  // Same shader, queue, keywords (as a set), properties and textures (by identity).
  bool SameContent(const Material& other) const;
  // Draws of this material may be merged into instanced draws (when its shader is instanced).
  bool enableInstancing = false;
  // Like contentHash, without the shader's per-instance properties: materials with equal keys draw
  // as one instanced draw, each with its own per-instance values.
  uint64_t instanceKey() const;

  bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }
  bool HasProperty(int id) const;

  void SetFloat(std::string_view name, float v) { SetFloat(Shader::PropertyToID(name), v); }
  void SetFloat(int id, float v);
  float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
  float GetFloat(int id) const;
  void SetInt(std::string_view name, int v) { SetFloat(name, float(v)); }
  int GetInt(std::string_view name) const { return int(GetFloat(name)); }

  void SetVector(std::string_view name, glm::vec4 v) { SetVector(Shader::PropertyToID(name), v); }
  void SetVector(int id, glm::vec4 v);
  glm::vec4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
  glm::vec4 GetVector(int id) const;
  void SetColor(std::string_view name, const Color& c) { SetVector(name, c.vec4()); }
  void SetColor(int id, const Color& c) { SetVector(id, c.vec4()); }
  Color GetColor(std::string_view name) const { return Color(GetVector(name)); }
  Color GetColor(int id) const { return Color(GetVector(id)); }

  void SetTexture(std::string_view name, std::shared_ptr<Texture> t) { SetTexture(Shader::PropertyToID(name), std::move(t)); }
  void SetTexture(int id, std::shared_ptr<Texture> t);
  std::shared_ptr<Texture> GetTexture(std::string_view name) const { return GetTexture(Shader::PropertyToID(name)); }
  std::shared_ptr<Texture> GetTexture(int id) const;
  void SetTextureOffset(std::string_view name, glm::vec2 offset);
  glm::vec2 GetTextureOffset(std::string_view name) const;
  void SetTextureScale(std::string_view name, glm::vec2 scale);
  glm::vec2 GetTextureScale(std::string_view name) const;

  // "_Color" (white unless set) and "_MainTex" with its scale and offset.
  Color color() const;
  void SetColor(const Color& c) { SetColor(MainColorId(), c); }
  std::shared_ptr<Texture> mainTexture() const { return GetTexture(MainTexId()); }
  // The same texture without copying its handle, kept until the material changes (what each draw
  // of the material keys on; alive while the material holds it).
  Texture* mainTexturePtr() const;
  void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture(MainTexId(), std::move(t)); }
  glm::vec2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
  void SetMainTextureOffset(glm::vec2 o) { SetTextureOffset("_MainTex", o); }
  glm::vec2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
  void SetMainTextureScale(glm::vec2 s) { SetTextureScale("_MainTex", s); }

  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  void SetKeyword(std::string_view keyword, bool on) { on ? EnableKeyword(keyword) : DisableKeyword(keyword); }
  bool IsKeywordEnabled(std::string_view keyword) const;
  const std::vector<std::string>& shaderKeywords() const { return keywords_; }
  // Bit i set when the shader's keyword i is enabled (selects the program variant).
  uint32_t keywordMask() const;

  // Copies every property, keyword and the render queue of another material (the shader stays).
  void CopyPropertiesFromMaterial(const Material& other);

  struct TextureSlot {
    std::shared_ptr<Texture> texture;
    glm::vec2 scale{1.f, 1.f};
    glm::vec2 offset{0.f, 0.f};
  };
  // Raw property tables, read by the renderer when it sets uniforms.
  const std::unordered_map<int, float>& floats() const { return floats_; }
  const std::unordered_map<int, glm::vec4>& vectors() const { return vectors_; }
  const std::unordered_map<int, TextureSlot>& textures() const { return textures_; }

  static int MainTexId();
  static int MainColorId();

  // The shader's per-instance properties as an instanced draw reads them: each property's vector
  // (a float as (v, 0, 0, 0)), or its fallback when unset. Kept in flat slots until a property or
  // the shader changes, so a draw of many instances looks nothing up. At most kInstanceSlots.
  static constexpr int kInstanceSlots = 8;
  const glm::vec4* InstanceValues(const Shader& shader, const std::vector<glm::vec4>& fallbacks) const;

 private:
  static uint64_t NextId();
  const Shader* shader_ = nullptr;
  int renderQueue_ = -1;
  uint64_t instanceId_ = NextId();
  uint64_t version_ = 1;
  mutable uint64_t hashVersion_ = 0;
  mutable uint64_t hash_ = 0;
  mutable uint64_t instanceKeyVersion_ = 0;
  mutable uint64_t instanceKey_ = 0;
  // The last SameContent answer: the other material (by id and version) and this one's version.
  mutable uint64_t sameAsId_ = 0, sameAsVersion_ = 0, sameVersion_ = 0;
  mutable bool sameAs_ = false;
  bool CompareContent(const Material& other) const;
  mutable uint64_t mainTextureVersion_ = 0;
  mutable Texture* mainTexture_ = nullptr;
  mutable const Shader* instanceValuesShader_ = nullptr;
  mutable uint64_t instanceValuesVersion_ = 0;
  mutable glm::vec4 instanceValues_[kInstanceSlots]{};
  std::unordered_map<int, float> floats_;
  std::unordered_map<int, glm::vec4> vectors_;
  std::unordered_map<int, TextureSlot> textures_;
  std::vector<std::string> keywords_;
};

}  // namespace engine
