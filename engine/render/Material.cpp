/*
 * Keeps a material's state in maps keyed by property id and derives from it what drawing asks for
 * repeatedly: hashes, the main texture, the per-instance values and the last comparison. Setters
 * and copies move version_ on; a derived value remembers the version it was computed at and is
 * rebuilt when the two differ. SameContent goes through CompareContent, which tries the hash first
 * and then the tables themselves. The caches are written in const methods without a lock, so calls
 * on one material must not overlap between threads.
 */
#include "engine/render/Material.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>

#include "engine/core/Logger.h"

namespace engine {

uint64_t Material::NextId() {
  // Starts at 1, so no material gets id 0, the value sameAsId_ holds before the first comparison;
  // the empty cache can't pass for an answer.
  static std::atomic<uint64_t> next{1};
  return next++;
}

int Material::MainTexId() {
  static const int id = Shader::PropertyToID("_MainTex");
  return id;
}
int Material::MainColorId() {
  static const int id = Shader::PropertyToID("_Color");
  return id;
}

// The name is set after the delegated constructor has run, so a material whose shader was not
// found still carries the name that was asked for.
Material::Material(std::string_view shaderName) : Material(Shader::Find(shaderName)) { name = std::string(shaderName); }

Material::Material(const Shader* shader) : shader_(shader) {
  if (!shader_) {
    // This lookup can leave shader_ null as well, which is why the line after the block and the
    // other readers of shader_ test it.
    shader_ = Shader::Find(BuiltinShaders::UnlitColor);
    SetColor(Color(1, 0, 1, 1));
  }
  if (shader_) name = shader_->name();
}

// The copy takes an id of its own, starts at version 1 and has empty caches (their versions are
// 0), so its first reads compute everything afresh.
Material::Material(const Material& other)
    : name(other.name),
      shader_(other.shader_),
      renderQueue_(other.renderQueue_),
      floats_(other.floats_),
      vectors_(other.vectors_),
      textures_(other.textures_),
      keywords_(other.keywords_) {
  enableInstancing = other.enableInstancing;
}

Material& Material::operator=(const Material& other) {
  if (this != &other) {
    name = other.name;
    shader_ = other.shader_;
    enableInstancing = other.enableInstancing;
    // Raises this object's own version rather than taking the other's. Without that, hashes cached
    // for the old shader and properties would still look current.
    CopyPropertiesFromMaterial(other);  // bumps the version
  }
  return *this;
}

std::shared_ptr<Material> Material::Create(std::string_view shaderName) { return std::make_shared<Material>(shaderName); }
std::shared_ptr<Material> Material::Copy(const Material& source) { return std::make_shared<Material>(source); }

void Material::SetShader(const Shader* shader) {
  // Null keeps the current shader, though the version still moves.
  if (shader) shader_ = shader;
  ++version_;
}

bool Material::HasProperty(int id) const {
  return floats_.count(id) || vectors_.count(id) || textures_.count(id);
}

void Material::SetFloat(int id, float v) {
  floats_[id] = v;
  ++version_;
}
float Material::GetFloat(int id) const {
  auto it = floats_.find(id);
  return it == floats_.end() ? 0.f : it->second;
}
void Material::SetVector(int id, glm::vec4 v) {
  vectors_[id] = v;
  ++version_;
}
glm::vec4 Material::GetVector(int id) const {
  auto it = vectors_.find(id);
  return it == vectors_.end() ? glm::vec4(0.f) : it->second;
}
void Material::SetTexture(int id, std::shared_ptr<Texture> t) {
  // A missing slot is created with scale 1 and offset 0, and an existing one keeps its own, so
  // texture and tiling can be set in either order.
  textures_[id].texture = std::move(t);
  ++version_;
}
std::shared_ptr<Texture> Material::GetTexture(int id) const {
  auto it = textures_.find(id);
  return it == textures_.end() ? nullptr : it->second.texture;
}
Texture* Material::mainTexturePtr() const {
  // The cached pointer is raw; the slot's shared_ptr keeps its target alive. Replacing the texture
  // raises the version, so the next call looks it up again.
  if (mainTextureVersion_ != version_) {
    auto it = textures_.find(MainTexId());
    mainTexture_ = it == textures_.end() ? nullptr : it->second.texture.get();
    mainTextureVersion_ = version_;
  }
  return mainTexture_;
}
void Material::SetTextureOffset(std::string_view n, glm::vec2 offset) {
  // An offset set alone creates a slot without a texture: HasProperty is then true while
  // GetTexture gives null.
  textures_[Shader::PropertyToID(n)].offset = offset;
  ++version_;
}
glm::vec2 Material::GetTextureOffset(std::string_view n) const {
  auto it = textures_.find(Shader::PropertyToID(n));
  return it == textures_.end() ? glm::vec2(0.f) : it->second.offset;
}
void Material::SetTextureScale(std::string_view n, glm::vec2 scale) {
  textures_[Shader::PropertyToID(n)].scale = scale;
  ++version_;
}
glm::vec2 Material::GetTextureScale(std::string_view n) const {
  auto it = textures_.find(Shader::PropertyToID(n));
  return it == textures_.end() ? glm::vec2(1.f) : it->second.scale;
}

Color Material::color() const {
  auto it = vectors_.find(MainColorId());
  return it == vectors_.end() ? Color::white() : Color(it->second);
}

void Material::EnableKeyword(std::string_view keyword) {
  // Keeps the list free of duplicates; CompareContent relies on that when it compares keyword
  // counts.
  if (!IsKeywordEnabled(keyword)) keywords_.emplace_back(keyword);
  ++version_;
}
void Material::DisableKeyword(std::string_view keyword) {
  keywords_.erase(std::remove(keywords_.begin(), keywords_.end(), keyword), keywords_.end());
  ++version_;
}
bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}
uint32_t Material::keywordMask() const {
  uint32_t mask = 0;
  if (!shader_) return mask;
  for (const auto& k : keywords_) {
    int i = shader_->KeywordIndex(k);
    // Keywords at indices 0 and 3 give 1 | 8 = 9. An index below 0 or above 31 has no bit and is
    // left out.
    if (i >= 0 && i < 32) mask |= 1u << i;
  }
  return mask;
}

const glm::vec4* Material::InstanceValues(const Shader& shader, const std::vector<glm::vec4>& fallbacks) const {
  // The cache is keyed by shader and version. The fallbacks are not compared, so callers must pass
  // the same list for a shader each time.
  if (instanceValuesShader_ == &shader && instanceValuesVersion_ == version_) return instanceValues_;
  const std::vector<int>& ids = shader.instancePropertyIds();
  for (size_t q = 0; q < size_t(kInstanceSlots); ++q) {
    glm::vec4 v(0.f);
    if (q < ids.size()) {
      if (q < fallbacks.size()) v = fallbacks[q];
      // A vector wins over a float of the same id. With three properties, slots 0 to 2 are filled
      // here and 3 to 7 become zero; properties past the eighth are ignored.
      if (auto it = vectors_.find(ids[q]); it != vectors_.end()) {
        v = it->second;
      } else if (auto f = floats_.find(ids[q]); f != floats_.end()) {
        v = glm::vec4(f->second, 0.f, 0.f, 0.f);
      }
    }
    instanceValues_[q] = v;
  }
  instanceValuesShader_ = &shader;
  instanceValuesVersion_ = version_;
  return instanceValues_;
}

void Material::CopyPropertiesFromMaterial(const Material& other) {
  ++version_;
  renderQueue_ = other.renderQueue_;
  floats_ = other.floats_;
  vectors_ = other.vectors_;
  textures_ = other.textures_;
  keywords_ = other.keywords_;
}

}  // namespace engine

namespace engine {

namespace {
// Each step can be undone (a shift with xor, or an odd multiplier), so two different inputs never
// give the same result.
uint64_t Mix(uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ULL;
  x ^= x >> 33;
  return x;
}
// CompareContent's table comparison takes -0 and 0 as equal, so they must hash alike too, or its
// hash test would reject a matching pair.
uint64_t Bits(float f) {
  if (f == 0.f) f = 0.f;  // -0 and +0 alike
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}
uint64_t Bits(glm::vec4 v) { return Bits(v.x) ^ (Bits(v.y) << 16) ^ (Bits(v.z) << 32) ^ (Bits(v.w) << 48); }
}  // namespace

uint64_t Material::contentHash() const {
  if (hashVersion_ == version_) return hash_;
  // Entries are combined by sum, so the maps' iteration order does not matter.
  uint64_t h = Mix(reinterpret_cast<uintptr_t>(shader_)) ^ Mix(uint64_t(renderQueue()) + 0x9e37);
  uint64_t sum = 0;
  // The tag keeps the tables apart: id 5 is mixed as 16 for a float, 17 for a vector and 18 for a
  // texture.
  for (auto& [id, v] : floats_) sum += Mix(uint64_t(id) * 3 + 1) ^ Mix(Bits(v));
  for (auto& [id, v] : vectors_) sum += Mix(uint64_t(id) * 3 + 2) ^ Mix(Bits(v));
  for (auto& [id, t] : textures_)
    sum += Mix(uint64_t(id) * 3 + 3) ^ Mix(reinterpret_cast<uintptr_t>(t.texture.get()) ^
                                           Bits(glm::vec4(t.scale, t.offset)));
  for (auto& k : keywords_) sum += Mix(std::hash<std::string>()(k));
  hash_ = Mix(h + sum);
  hashVersion_ = version_;
  return hash_;
}

uint64_t Material::instanceKey() const {
  if (instanceKeyVersion_ == version_) return instanceKey_;
  // Both branches are lists held elsewhere: a temporary in one would make the other a copy.
  static const std::vector<int> kNoIds;
  // Only floats and vectors are skipped by this list; textures and keywords count in full, as in
  // contentHash.
  const std::vector<int>& skip = shader_ ? shader_->instancePropertyIds() : kNoIds;
  auto skipped = [&](int id) { return std::find(skip.begin(), skip.end(), id) != skip.end(); };
  uint64_t h = Mix(reinterpret_cast<uintptr_t>(shader_)) ^ Mix(uint64_t(renderQueue()) + 0x9e37);
  uint64_t sum = 0;
  for (auto& [id, v] : floats_)
    if (!skipped(id)) sum += Mix(uint64_t(id) * 3 + 1) ^ Mix(Bits(v));
  for (auto& [id, v] : vectors_)
    if (!skipped(id)) sum += Mix(uint64_t(id) * 3 + 2) ^ Mix(Bits(v));
  for (auto& [id, t] : textures_)
    sum += Mix(uint64_t(id) * 3 + 3) ^ Mix(reinterpret_cast<uintptr_t>(t.texture.get()) ^
                                           Bits(glm::vec4(t.scale, t.offset)));
  for (auto& k : keywords_) sum += Mix(std::hash<std::string>()(k));
  instanceKey_ = Mix(h + sum);
  instanceKeyVersion_ = version_;
  return instanceKey_;
}

bool Material::SameContent(const Material& o) const {
  if (this == &o) return true;
  // Neighbouring draws ask the same pair every frame: the answer holds until either changes.
  if (sameAsId_ == o.instanceId_ && sameAsVersion_ == o.version_ && sameVersion_ == version_) return sameAs_;
  sameAs_ = CompareContent(o);
  sameAsId_ = o.instanceId_;
  sameAsVersion_ = o.version_;
  sameVersion_ = version_;
  return sameAs_;
}

bool Material::CompareContent(const Material& o) const {
  // Equal hashes are no proof of equal content, so the tables are still compared below.
  if (shader_ != o.shader_ || renderQueue() != o.renderQueue() || contentHash() != o.contentHash()) return false;
  if (floats_ != o.floats_ || vectors_ != o.vectors_ || textures_.size() != o.textures_.size()) return false;
  for (auto& [id, t] : textures_) {
    auto it = o.textures_.find(id);
    if (it == o.textures_.end() || it->second.texture != t.texture || it->second.scale != t.scale ||
        it->second.offset != t.offset)
      return false;
  }
  if (keywords_.size() != o.keywords_.size()) return false;
  // With equal counts and no duplicates, finding each of these in the other list proves the sets
  // equal, whatever their order.
  for (auto& k : keywords_)
    if (!o.IsKeywordEnabled(k)) return false;
  return true;
}

}  // namespace engine
