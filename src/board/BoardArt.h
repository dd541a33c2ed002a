#pragma once
// The board's generated art: goods models built from the entity catalogue's shape, colour and size,
// and a shelf model per box kind. Template components make their meshes when they awake; the
// meshes of one shape or shelf kind are shared by every object of the engine, so goods of one shape
// draw as one instanced draw.
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/render/Light.h"
#include "engine/routine/Routine.h"

namespace engine {
class Mesh;
class Material;
class Texture2D;
}  // namespace engine
class ComponentRegistry;

// The unit mesh of a goods shape ("box", "cylinder", "sphere", "cone", "capsule", "card" for a picture
// card; anything else is a box): fits the cube [-0.5, 0.5]^3, outward normals, front faces clockwise.
std::shared_ptr<engine::Mesh> GoodsShapeMesh(const std::string& shape);
// The shelf of a box kind ("normal", "single", "single2", "scroll", "move", "round", "switch",
// "lock", "closed", "drop"): a coloured frame around the slots, in box-local units.
std::shared_ptr<engine::Mesh> ShelfMesh(const std::string& kind);

// On a goods template's "model" node: the kind's picture on a standing card (`picture`, an emoji whose
// card face the packer put in the goods atlas, sprites/goods_atlas.*), or, for a kind without one, the
// shape's mesh scaled to the size, in the colour. Drawn with a goods shader (the view makes its own
// instances of the material); every card shares the card mesh and the atlas, so the board's cards
// draw as one instanced draw per state.
class GoodsModel : public engine::Component {
 public:
  GoodsModel() { SetReceivesUpdates(false); }
  std::string shape = "box";
  std::string color = "#ffffff";
  glm::vec3 size{0.3f};
  std::string shader = "Custom/GoodsNormal";
  std::string picture;
  // The size drawn once awake: the card's for a picture, else `size`.
  glm::vec3 drawnSize{0.f};
  static glm::vec3 CardSize();
  void Awake() override;
};

// On a box template's "shelf" node: the kind's shelf, lit, casting and receiving shadows.
class ShelfModel : public engine::Component {
 public:
  ShelfModel() { SetReceivesUpdates(false); }
  std::string kind = "normal";
  void Awake() override;
};

void RegisterBoardArt(ComponentRegistry& registry);

// The board says how large it draws a picture card at most (its largest side, in the interface's
// design units) each time it is laid out: the goods atlas is uploaded at the smallest copy that
// still has a texel for every screen pixel of that card (see engine::Texture2D::SetDrawnSize), made
// now when its size changes (nothing without the atlas), and the card mesh every card shares rounds
// its corners in as few segments as keep within 0.75 design units of the arc at that size.
void NoteCardDrawnSize(float designUnits);
// The goods atlas (nullptr without one).
std::shared_ptr<engine::Texture2D> GoodsAtlasTexture();

// The shadows of the board's light. Hard: one bilinear comparison a pixel. The board's map has about
// a texel per pixel of a phone-sized screen, so the edge is a pixel or two wide either way, and the
// soft filter's four lookups were a quarter of the level frame's rasteriser time.
inline constexpr engine::LightShadows kBoardShadows = engine::LightShadows::Hard;

// Makes ahead, during loading, what the first level would otherwise make on entry: the programs the
// board draws with on entry and on the first lift (goods, their outline and its shell, shelves,
// sprites, the shadow pass), one a frame, for the board's shadows, then the goods' picture atlas
// (decoded and uploaded).
// Without graphics only the atlas is read.
engine::Routine PrepareBoardArt();
