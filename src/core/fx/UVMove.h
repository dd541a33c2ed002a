#pragma once
// Texture-scrolling components and the sprite mesh.
//   EffectUVMove: scrolls a material shared by every alike effect (same source material, direction
//                 and speed), by the frame count, so all of them move in step.
//   ImageUVMove:  scrolls a raw image's texture rectangle the same way.
//   UVMove:       steps its own renderer's material offset every frame, resetting past 2 or below 0.
//   SpriteMesh:   draws a sprite as a four-corner mesh with an unlit transparent material.
// The scrollers step per frame, not per second (the game runs at 60 frames per second).
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

// Settings shared by the three scrollers.
class UVScrollerBase : public engine::Component {
 public:
  bool Run = true;
  bool horizontal = true;
  float horizontalSpeed = 0.01f;
  bool vertical = true;
  float verticalSpeed = 0.01f;

  // The offset of the frame-count scrollers at frame n: (speed × n) mod 1 on x when horizontal,
  // else on y (the vertical flag is not consulted); the remainder keeps the product's sign.
  glm::vec2 FrameOffset(int frameCount) const;

 protected:
  // Clears the object's trail, if it has one.
  void OnEnable() override;
};

struct UvMoveMaterialInfo {
  std::string MaterialName;
  bool Horizontal = true;
  float Speed = 0.f;
  std::shared_ptr<engine::Material> Material;
};

class EffectUVMove : public UVScrollerBase {
 public:
  // The shared materials, kept in the current GameContext.
  static std::vector<UvMoveMaterialInfo>& SharedMaterials();
  engine::Ref<engine::Renderer> renderer;
  std::shared_ptr<engine::Material> material;

 protected:
  void Start() override;
  void Update() override;
};

class ImageUVMove : public UVScrollerBase {
 public:
  engine::Ref<engine::RawImage> image;

 protected:
  void Start() override;
  void Update() override;
};

class UVMove : public UVScrollerBase {
 public:
  engine::Ref<engine::Renderer> renderer;
  std::shared_ptr<engine::Material> material;

 protected:
  void Start() override;
  void Update() override;
};

class SpriteMesh : public engine::Component {
 public:
  std::shared_ptr<engine::Sprite> _sprite;
  const engine::Shader* _shader = nullptr;

  const std::shared_ptr<engine::Sprite>& Sprite() const { return _sprite; }
  void SetSprite(std::shared_ptr<engine::Sprite> s);
  // Made on first read from "Unlit/Transparent" (with the authored shader put on it when set).
  std::shared_ptr<engine::Material> Material();
  void SetMaterial(std::shared_ptr<engine::Material> m);
  const engine::Shader* Shader() const { return _shader; }
  void SetShader(const engine::Shader* s);
  const std::shared_ptr<engine::Mesh>& Mesh() const { return mesh_; }
  static int MainTexId();

  // Counts rebuilds (tests).
  int rebuildCount() const { return rebuilds_; }
  void Rebuild();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  engine::Ref<engine::MeshFilter> filter_;
  engine::Ref<engine::MeshRenderer> meshRenderer_;
  std::shared_ptr<engine::Mesh> mesh_;
  std::shared_ptr<engine::Material> material_;
  std::vector<glm::vec3> vertices_;
  std::vector<glm::vec2> uvs_;
  int rebuilds_ = 0;
};
