#pragma once
// Graphics of the interface: the base class (colour, raycast target, maskable, material), the mesh a
// graphic gives the canvas renderer, images (simple, sliced, filled) and raw images.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/render/Geometry.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

class Canvas;
class RectTransform;

struct UIVertex {
  glm::vec2 position;  // local space of the graphic
  glm::vec2 uv;
  glm::vec4 color;
};

// What a batch samples: a texture, a page of the glyph atlas (coverage in red), or nothing (white).
struct UITextureKey {
  Texture* texture = nullptr;
  int atlasPage = -1;
  bool operator==(const UITextureKey&) const = default;
};

// A graphic's mesh: one part per texture.
class VertexHelper {
 public:
  struct Part {
    UITextureKey key;
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;
  };
  // Empties the mesh but keeps its parts' storage, so that a rebuild of the same shape allocates nothing.
  void Clear();
  Part& PartFor(UITextureKey key);
  void AddQuad(UITextureKey key, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, glm::vec4 color);
  void AddTriangle(UITextureKey key, const UIVertex& a, const UIVertex& b, const UIVertex& c);
  // Room in the first part for that many vertices and indices, kept by Clear.
  void Reserve(size_t vertices, size_t indices);
  std::span<const Part> parts() const { return {parts_.data(), used_}; }
  size_t vertexCount() const;

 private:
  std::vector<Part> parts_;  // the first used_ are the mesh; the rest are kept for reuse
  size_t used_ = 0;
};

class Graphic : public Component {
 public:
  Graphic();

  Color color() const { return color_; }
  void SetColor(const Color& c);
  bool raycastTarget = true;
  // Extra margins (left, bottom, right, top) shrinking the raycast area.
  glm::vec4 raycastPadding{0.f};

  // The material, or null for the default UI material. The canvas renderer knows "UI/Default" and
  // "UI/GoldName" (reads "_Border", "_Range", "_ExtraRange").
  std::shared_ptr<Material> material() const { return material_; }
  void SetMaterial(std::shared_ptr<Material> m);

  RectTransform* rectTransform() const;
  // The nearest canvas above (itself included); null when the graphic is not under a canvas.
  Canvas* canvas() const;

  void SetVerticesDirty() { dirty_ = true; }
  void SetAllDirty() { dirty_ = true; }
  // The mesh, rebuilt when something changed (or the rect's size did).
  const VertexHelper& GetMesh();
  // Changes whenever GetMesh rebuilds the mesh; unique across all graphics, so a cache keyed by it
  // never mistakes one graphic's mesh for another's.
  uint64_t meshStamp() const { return meshStamp_; }
  // Times this graphic's mesh was built (tests: a graphic that only moves is not rebuilt).
  int meshBuilds() const { return meshBuilds_; }

  // True when the screen point (window pixels, y up) hits this graphic's rect.
  virtual bool Raycast(glm::vec2 screenPoint) const;
  // Alpha multiplied by canvas groups and the graphic's colour; set by the canvas walk.
  float inheritedAlpha = 1.f;

  // Graphics that draw nothing (raycast-only) can skip the renderer.
  virtual bool drawsNothing() const { return false; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  virtual void OnPopulateMesh(VertexHelper& vh);
  // True when what the mesh was built from changed outside the graphic (it is then rebuilt).
  virtual bool MeshOutdated() const { return false; }
  void ReserveMesh(size_t vertices, size_t indices) { mesh_.Reserve(vertices, indices); }

 private:
  Color color_ = Color::white();
  std::shared_ptr<Material> material_;
  VertexHelper mesh_;
  bool dirty_ = true;
  uint64_t meshStamp_ = 0;
  int meshBuilds_ = 0;
  glm::vec2 builtSize_{-1.f};
};

class MaskableGraphic : public Graphic {
 public:
  bool maskable() const { return maskable_; }
  void SetMaskable(bool v);

 private:
  bool maskable_ = true;
};

class UIImage : public MaskableGraphic {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  // Origins: Horizontal Left = 0 / Right = 1; Vertical Bottom = 0 / Top = 1; Radial360 Bottom 0, Right 1, Top 2, Left 3.

  std::shared_ptr<Sprite> sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> s) { sprite_ = std::move(s); SetVerticesDirty(); }
  Type type() const { return type_; }
  void SetType(Type t) { type_ = t; SetVerticesDirty(); }
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m) { fillMethod_ = m; SetVerticesDirty(); }
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float f);
  int fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int o) { fillOrigin_ = o; SetVerticesDirty(); }
  bool fillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool c) { fillClockwise_ = c; SetVerticesDirty(); }
  bool fillCenter = true;
  bool preserveAspect = false;
  // Sprite pixels per canvas unit multiplier (sliced borders are border / this).
  float pixelsPerUnitMultiplier = 1.f;
  // Sets the rect's size to the sprite's pixel size.
  void SetNativeSize();

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;
  bool MeshOutdated() const override;

 private:
  std::shared_ptr<Sprite> sprite_;
  uint64_t builtBands_ = 0;  // the sprite's bandsVersion the mesh was built with
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Radial360;
  float fillAmount_ = 1.f;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
};

class RawImage : public MaskableGraphic {
 public:
  std::shared_ptr<Texture> texture() const { return texture_; }
  void SetTexture(std::shared_ptr<Texture> t) { texture_ = std::move(t); SetVerticesDirty(); }
  Rect uvRect() const { return uvRect_; }
  void SetUVRect(Rect r) { uvRect_ = r; SetVerticesDirty(); }

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  std::shared_ptr<Texture> texture_;
  Rect uvRect_{0, 0, 1, 1};
};

}  // namespace engine
