/*
 * Moves textures across renderers and images, and draws a sprite as a quad. The scrollers look up
 * their target in Start and write to it in Update while `Run` is set: two compute the offset from
 * the frame count, while UVMove adds to the offset stored in its material. SpriteMesh creates its
 * mesh in Awake, and its setters lead to Rebuild, which recomputes corners, texture and UVs from
 * the current sprite. Values set before Awake are kept and applied by the Rebuild at its end.
 */
#include "src/core/fx/UVMove.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/LineRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "src/core/GameContext.h"

// Depends only on the speed and the frame number, so components started at different times agree.
// With speed 0.01, frame 250 gives 2.5 and so an offset of 0.5; speed -0.01 gives -0.5.
glm::vec2 UVScrollerBase::FrameOffset(int n) const {
  if (horizontal) return {std::fmod(horizontalSpeed * static_cast<float>(n), 1.f), 0.f};
  return {0.f, std::fmod(verticalSpeed * static_cast<float>(n), 1.f)};
}

void UVScrollerBase::OnEnable() {
  // An object that moved while disabled would otherwise draw a trail from its old position to the
  // new one.
  if (auto* trail = gameObject()->GetComponent<engine::TrailRenderer>()) trail->Clear();
}

// ---- EffectUVMove ----

std::vector<UvMoveMaterialInfo>& EffectUVMove::SharedMaterials() {
  struct Shared {
    std::vector<UvMoveMaterialInfo> list;
  };
  return GameContext::Current().Get<Shared>().list;
}

void EffectUVMove::Start() {
  auto* r = gameObject()->GetComponent<engine::Renderer>();
  renderer = engine::Ref<engine::Renderer>(r);
  if (!r || !r->sharedMaterial()) return;
  std::shared_ptr<engine::Material> source = r->sharedMaterial();
  const std::string name = source->name;
  // Only the speed of the axis in use is part of the key, since FrameOffset ignores the other one.
  const float speed = horizontal ? horizontalSpeed : verticalSpeed;
  // Looks for a copy made earlier for the same source name, direction and exact speed.
  for (const auto& e : SharedMaterials())
    if (e.MaterialName == name && e.Horizontal == horizontal && e.Speed == speed) {
      material = e.Material;
      break;
    }
  if (!material) {
    // Scrolling a copy leaves the source material's offset untouched. The list holds a reference
    // too, so the copy outlives the effect that made it.
    material = engine::Material::Copy(*source);
    SharedMaterials().push_back({name, horizontal, speed, material});
  }
  r->SetSharedMaterial(material);
}

void EffectUVMove::Update() {
  if (!Run || !material) return;
  // Effects sharing this material write the same offset within a frame, so repeated writes do no
  // harm. Clearing `Run` on one of them does not stop the material while another still updates it.
  material->SetMainTextureOffset(FrameOffset(engine::Time::frameCount()));
}

// ---- ImageUVMove ----

void ImageUVMove::Start() { image = engine::Ref<engine::RawImage>(gameObject()->GetComponent<engine::RawImage>()); }

void ImageUVMove::Update() {
  if (!Run) return;
  auto* img = image.Get();
  if (!img) return;
  glm::vec2 o = FrameOffset(engine::Time::frameCount());
  // The size stays 1 by 1, so only the origin moves; a different authored size is overwritten.
  img->SetUVRect(engine::Rect(o.x, o.y, 1.f, 1.f));
}

// ---- UVMove ----

void UVMove::Start() {
  auto* r = gameObject()->GetComponent<engine::Renderer>();
  renderer = engine::Ref<engine::Renderer>(r);
  if (r) material = r->material();
}

void UVMove::Update() {
  if (!Run || !material) return;
  // The material itself holds the progress, so scrolling continues from its present offset.
  glm::vec2 o = material->mainTextureOffset();
  // Leaving the range 0 to 2 puts the offset at exactly 1 for that frame, without adding the
  // speed. At speed 0.01 it climbs past 2, returns to 1 and climbs again; at -0.01 it falls below
  // 0 and restarts from 1. The two axes are independent, so both can move at once.
  if (horizontal) o.x = (o.x > 2.f || o.x < 0.f) ? 1.f : o.x + horizontalSpeed;
  if (vertical) o.y = (o.y > 2.f || o.y < 0.f) ? 1.f : o.y + verticalSpeed;
  material->SetMainTextureOffset(o);
}

// ---- SpriteMesh ----

int SpriteMesh::MainTexId() {
  // The engine gives a property name its id once per process.
  static const int id = engine::Shader::PropertyToID("_MainTex");
  return id;
}

void SpriteMesh::Awake() {
  // Components already on the object are used; missing ones are added.
  auto* f = gameObject()->GetComponent<engine::MeshFilter>();
  if (!f) f = gameObject()->AddComponent<engine::MeshFilter>();
  auto* r = gameObject()->GetComponent<engine::MeshRenderer>();
  if (!r) r = gameObject()->AddComponent<engine::MeshRenderer>();
  filter_ = engine::Ref<engine::MeshFilter>(f);
  meshRenderer_ = engine::Ref<engine::MeshRenderer>(r);
  if (!mesh_) {
    mesh_ = engine::Mesh::Create();
    mesh_->name = "SpriteMesh";
    mesh_->MarkDynamic();
    // The four vertices must exist before the triangles that index them. Their real positions come
    // from Rebuild, while the triangles stay fixed: both share the edge between corners 1 and 3
    // and wind the same way.
    mesh_->SetVertices(std::vector<glm::vec3>(4, glm::vec3(0.f)));
    mesh_->SetUVs({{0.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f}});
    mesh_->SetTriangles(std::vector<uint32_t>{0, 1, 3, 3, 1, 2});
  }
  f->SetMesh(mesh_);
  Rebuild();
}

void SpriteMesh::OnEnable() {
  // Rebuilding here also picks up a `_sprite` that was assigned directly instead of through
  // SetSprite.
  if (mesh_) Rebuild();
}

void SpriteMesh::OnDestroy() {
  // The filter and renderer may outlive this component, so they let go of its mesh and material.
  // With `mesh_` empty, later Rebuild calls return at once.
  if (auto* f = filter_.Get()) f->SetMesh(nullptr);
  if (auto* r = meshRenderer_.Get()) r->SetSharedMaterials({});
  mesh_.reset();
  material_.reset();
}

void SpriteMesh::SetSprite(std::shared_ptr<engine::Sprite> s) {
  // Only the pointer is compared; a sprite changed in place needs an explicit Rebuild.
  if (s == _sprite) return;
  _sprite = std::move(s);
  Rebuild();
}

std::shared_ptr<engine::Material> SpriteMesh::Material() {
  if (!material_) {
    material_ = engine::Material::Create(engine::BuiltinShaders::UnlitTransparent);
    if (_shader) material_->SetShader(_shader);
  }
  return material_;
}

// Passing null drops the current material, and the next call to Material makes a default one.
// `_shader` is not applied to a material given here.
void SpriteMesh::SetMaterial(std::shared_ptr<engine::Material> m) {
  if (m == material_) return;
  material_ = std::move(m);
  Rebuild();
}

void SpriteMesh::SetShader(const engine::Shader* s) {
  if (s == _shader) return;
  _shader = s;
  // A null shader leaves the present material's shader as it is.
  if (s) Material()->SetShader(s);
  Rebuild();
}

void SpriteMesh::Rebuild() {
  if (!mesh_) return;
  ++rebuilds_;
  // Without a sprite these defaults give a quad of zero size and no texture, so nothing is
  // visible.
  float width = 0.f, height = 0.f, px = 0.5f, py = 0.5f;
  float uMin = 0.f, vMin = 0.f, uSpan = 0.f, vSpan = 0.f;
  std::shared_ptr<engine::Texture> tex;
  if (_sprite) {
    const engine::Rect& rc = _sprite->rect();
    // Falls back to 100 pixels per unit to avoid dividing by zero. A 200 by 100 pixel sprite at
    // 100 is 2 by 1 units, and a centred pivot puts its x range at -1 to 1.
    const float u = _sprite->pixelsPerUnit() > 0.f ? _sprite->pixelsPerUnit() : 100.f;
    tex = _sprite->texture();
    const float tw = tex ? static_cast<float>(tex->width()) : 0.f;
    const float th = tex ? static_cast<float>(tex->height()) : 0.f;
    width = rc.width / u;
    height = rc.height / u;
    // The sprite's pivot is kept relative to its own rectangle.
    px = _sprite->normalizedPivot().x;
    py = _sprite->normalizedPivot().y;
    // Yields 0 when the texture is missing or has no size. A rectangle at x 256, 128 wide, in a
    // 1024 texture gives uMin 0.25 and uSpan 0.125, so u runs from 0.25 to 0.375.
    auto frac = [](float a, float b) { return b > 0.f ? std::clamp(a / b, 0.f, 1.f) : 0.f; };
    uMin = frac(rc.x, tw);
    vMin = frac(rc.y, th);
    // The span is the sprite's own size over the texture's, wherever the sprite sits in its atlas.
    uSpan = frac(rc.width, tw);
    vSpan = frac(rc.height, th);
  }
  vertices_ = mesh_->vertices();
  vertices_.resize(4);
  // Corners run bottom left, top left, top right, bottom right; the UVs below and the triangles
  // from Awake rely on this order.
  vertices_[0] = {-px * width, -py * height, 0.f};
  vertices_[1] = {-px * width, height - py * height, 0.f};
  vertices_[2] = {width - px * width, height - py * height, 0.f};
  vertices_[3] = {width - px * width, -py * height, 0.f};
  mesh_->SetVertices(vertices_);
  std::shared_ptr<engine::Material> mat = Material();
  if (auto* r = meshRenderer_.Get()) r->SetSharedMaterial(mat);
  // The texture is written into the material itself, including one handed over through
  // SetMaterial.
  mat->SetTexture(MainTexId(), tex);
  uvs_ = mesh_->uv();
  uvs_.resize(4);
  uvs_[0] = {uMin, vMin};
  uvs_[1] = {uMin, vMin + vSpan};
  uvs_[2] = {uMin + uSpan, vMin + vSpan};
  uvs_[3] = {uMin + uSpan, vMin};
  mesh_->SetUVs(uvs_);
  // Comes after the new vertices, because the bounds must match the sprite's present size.
  mesh_->RecalculateBounds();
}
