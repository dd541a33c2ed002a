#include "src/board/BoardArt.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonText.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "src/core/Log.h"
#include "src/core/data/PackagedResources.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/TextureName/GAMEBG.h"
#include "src/core/res/names/TextureName/GOLDMASK1.h"

namespace {

using engine::Color32;

struct MeshBuilder {
  std::vector<glm::vec3> v, n;
  std::vector<glm::vec2> uv;
  std::vector<Color32> c;
  std::vector<uint32_t> t;
  Color32 colour{255, 255, 255, 255};

  uint32_t Vertex(glm::vec3 p, glm::vec3 normal, glm::vec2 tex = {0.f, 0.f}) {
    v.push_back(p);
    n.push_back(glm::normalize(normal));
    uv.push_back(tex);
    c.push_back(colour);
    return uint32_t(v.size() - 1);
  }
  // A triangle wound so that its front faces along `outward`.
  void Tri(uint32_t a, uint32_t b, uint32_t d, glm::vec3 outward) {
    glm::vec3 f = glm::cross(v[b] - v[a], v[d] - v[a]);
    if (glm::dot(f, outward) < 0.f) std::swap(b, d);
    t.insert(t.end(), {a, b, d});
  }
  void Quad(uint32_t a, uint32_t b, uint32_t c2, uint32_t d, glm::vec3 outward) {
    Tri(a, b, c2, outward);
    Tri(a, c2, d, outward);
  }
  // An axis-aligned block from its centre and size.
  void Block(glm::vec3 center, glm::vec3 size, Color32 col) {
    colour = col;
    glm::vec3 h = size * 0.5f;
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a)
      for (float s : {-1.f, 1.f}) {
        glm::vec3 nrm = axes[a] * s;
        glm::vec3 u = axes[(a + 1) % 3], w = axes[(a + 2) % 3];
        glm::vec3 fc = center + nrm * h[a];
        float hu = glm::dot(h, u), hw = glm::dot(h, w);
        uint32_t i0 = Vertex(fc - u * hu - w * hw, nrm), i1 = Vertex(fc + u * hu - w * hw, nrm),
                 i2 = Vertex(fc + u * hu + w * hw, nrm), i3 = Vertex(fc - u * hu + w * hw, nrm);
        Quad(i0, i1, i2, i3, nrm);
      }
  }
  // A surface of revolution around y: profile points (radius, y) from bottom to top, with caps.
  void Lathe(const std::vector<glm::vec2>& profile, int segments, bool smooth) {
    const int rings = int(profile.size());
    std::vector<uint32_t> ids;
    for (int r = 0; r < rings; ++r) {
      // Normal of the profile at this point (perpendicular to the neighbouring segment).
      glm::vec2 a = profile[size_t(std::max(0, r - 1))], b = profile[size_t(std::min(rings - 1, r + 1))];
      glm::vec2 d = b - a;
      glm::vec2 pn = glm::length(d) > 1e-6f ? glm::normalize(glm::vec2(d.y, -d.x)) : glm::vec2(1, 0);
      for (int s = 0; s <= segments; ++s) {
        float ang = glm::two_pi<float>() * float(s) / float(segments);
        glm::vec3 dir(std::cos(ang), 0.f, std::sin(ang));
        glm::vec3 p = dir * profile[size_t(r)].x + glm::vec3(0, profile[size_t(r)].y, 0);
        glm::vec3 nrm = smooth ? dir * pn.x + glm::vec3(0, pn.y, 0) : dir;
        ids.push_back(Vertex(p, nrm, {float(s) / float(segments), float(r) / float(rings - 1)}));
      }
    }
    for (int r = 0; r + 1 < rings; ++r)
      for (int s = 0; s < segments; ++s) {
        uint32_t i0 = ids[size_t(r * (segments + 1) + s)], i1 = ids[size_t(r * (segments + 1) + s + 1)];
        uint32_t i2 = ids[size_t((r + 1) * (segments + 1) + s + 1)], i3 = ids[size_t((r + 1) * (segments + 1) + s)];
        glm::vec3 mid = (v[i0] + v[i2]) * 0.5f;
        glm::vec3 out = glm::vec3(mid.x, 0.f, mid.z) + n[i0] * 0.01f;
        if (glm::length(glm::vec2(mid.x, mid.z)) < 1e-4f) out = n[i0];
        Quad(i0, i1, i2, i3, out);
      }
    // Flat caps where the profile ends away from the axis.
    for (int end : {0, rings - 1}) {
      if (profile[size_t(end)].x < 1e-4f) continue;
      glm::vec3 nrm(0.f, end == 0 ? -1.f : 1.f, 0.f);
      float y = profile[size_t(end)].y, rad = profile[size_t(end)].x;
      uint32_t centre = Vertex({0, y, 0}, nrm, {0.5f, 0.5f});
      uint32_t first = uint32_t(v.size());
      for (int s = 0; s <= segments; ++s) {
        float ang = glm::two_pi<float>() * float(s) / float(segments);
        Vertex({std::cos(ang) * rad, y, std::sin(ang) * rad}, nrm);
      }
      for (int s = 0; s < segments; ++s) Tri(centre, first + uint32_t(s), first + uint32_t(s) + 1, nrm);
    }
  }
  // Gives the built geometry to `m`, in place of what it held.
  void Into(engine::Mesh& m) {
    m.SetVertices(std::move(v));
    m.SetNormals(std::move(n));
    m.SetUVs(std::move(uv));
    m.SetColors32(std::move(c));
    m.SetTriangles(std::move(t));
  }
  std::shared_ptr<engine::Mesh> Build(const std::string& name) {
    auto m = engine::Mesh::Create();
    m->name = name;
    Into(*m);
    return m;
  }
};

std::vector<glm::vec2> Arc(float cy, float r, float from, float to, int steps, float xScale = 1.f) {
  std::vector<glm::vec2> out;
  for (int i = 0; i <= steps; ++i) {
    float a = from + (to - from) * float(i) / float(steps);
    out.push_back({std::cos(a) * r * xScale, cy + std::sin(a) * r});
  }
  return out;
}

std::shared_ptr<engine::Mesh> MakeShape(const std::string& shape) {
  MeshBuilder b;
  const float hp = glm::half_pi<float>();
  if (shape == "sphere") {
    // A round body with a small stalk on top, so fruit reads as fruit.
    b.Lathe(Arc(0.f, 0.5f, -hp, hp, 10), 20, true);
    b.Block({0.f, 0.52f, 0.f}, {0.06f, 0.12f, 0.06f}, Color32(90, 60, 30, 255));
  } else if (shape == "cylinder") {
    // A can or bottle: a body with a rounded shoulder and a rim.
    std::vector<glm::vec2> p = {{0.f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.34f}, {0.42f, 0.44f}, {0.44f, 0.5f}, {0.f, 0.5f}};
    b.Lathe(p, 20, false);
  } else if (shape == "cone") {
    std::vector<glm::vec2> p = {{0.f, -0.5f}, {0.5f, -0.5f}, {0.46f, -0.3f}, {0.3f, 0.1f}, {0.12f, 0.42f}, {0.f, 0.5f}};
    b.Lathe(p, 20, true);
  } else if (shape == "capsule") {
    std::vector<glm::vec2> p = Arc(-0.25f, 0.25f, -hp, 0.f, 5, 2.f);
    std::vector<glm::vec2> top = Arc(0.25f, 0.25f, 0.f, hp, 5, 2.f);
    p.insert(p.end(), top.begin(), top.end());
    b.Lathe(p, 20, true);
  } else {
    // A packet: the body and a lighter band across its front.
    b.Block({0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, Color32(255, 255, 255, 255));
    b.Block({0.f, 0.1f, -0.5f}, {0.8f, 0.3f, 0.02f}, Color32(255, 255, 255, 255));
  }
  return b.Build("goods_" + shape);
}

constexpr float kCardCornerRadius = 0.16f;  // of the card's side
constexpr int kMaxCardCornerSteps = 5;

// A standing card: a rounded rectangle in x and y, extruded along z, in the cube [-0.5, 0.5]^3, each
// corner's quarter circle `steps` straight segments. The front face (towards -z, the player) maps its
// UVs over the picture's cell (0..1 in x and y); the rim and the back sample one point of the cell's
// rim, so the card's edges read as its frame.
MeshBuilder BuildCard(int steps) {
  MeshBuilder b;
  constexpr float kRadius = kCardCornerRadius;
  const glm::vec2 rim(0.5f, 0.025f);
  std::vector<glm::vec2> outline;
  const glm::vec2 centres[4] = {{0.5f - kRadius, 0.5f - kRadius},
                                {-0.5f + kRadius, 0.5f - kRadius},
                                {-0.5f + kRadius, -0.5f + kRadius},
                                {0.5f - kRadius, -0.5f + kRadius}};
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i <= steps; ++i) {
      const float a = glm::half_pi<float>() * (float(c) + float(i) / float(steps));
      outline.push_back(centres[c] + glm::vec2(std::cos(a), std::sin(a)) * kRadius);
    }
  const size_t n = outline.size();
  for (float z : {-0.5f, 0.5f}) {
    const glm::vec3 nrm(0.f, 0.f, z < 0.f ? -1.f : 1.f);
    const bool front = z < 0.f;
    // The back is never seen lit; its normals lean outwards (steeply, as the card is thin), so the
    // outline shell, pushed along them, grows past the card's silhouette.
    auto normalAt = [&](glm::vec2 p) { return front ? nrm : glm::vec3(p.x, p.y, 0.02f) + glm::vec3(0.f, 0.f, 1e-3f); };
    const uint32_t centre = b.Vertex({0.f, 0.f, z}, normalAt({0.f, 0.f}), front ? glm::vec2(0.5f) : rim);
    const uint32_t first = uint32_t(b.v.size());
    for (const glm::vec2& p : outline) b.Vertex({p.x, p.y, z}, normalAt(p), front ? p + glm::vec2(0.5f) : rim);
    for (size_t i = 0; i < n; ++i) b.Tri(centre, first + uint32_t(i), first + uint32_t((i + 1) % n), nrm);
  }
  for (size_t i = 0; i < n; ++i) {
    const glm::vec2 p0 = outline[i], p1 = outline[(i + 1) % n];
    const glm::vec2 e = p1 - p0;
    const glm::vec3 nrm = glm::normalize(glm::vec3(e.y, -e.x, 0.f)) * (glm::dot(glm::vec2(e.y, -e.x), p0) < 0.f ? -1.f : 1.f);
    const uint32_t a = b.Vertex({p0.x, p0.y, -0.5f}, nrm, rim), c = b.Vertex({p1.x, p1.y, -0.5f}, nrm, rim),
                   d = b.Vertex({p1.x, p1.y, 0.5f}, nrm, rim), f = b.Vertex({p0.x, p0.y, 0.5f}, nrm, rim);
    b.Quad(a, c, d, f, nrm);
  }
  return b;
}

// Corner segments for a card drawn `designUnits` across: the fewest that keep each segment within
// 0.75 design units of the true arc (3 for the cards of a board three boxes across; each segment
// is a triangle on the face and two on the rim that the rasteriser sets up every frame).
int CardCornerSteps(float designUnits) {
  const float radius = kCardCornerRadius * std::max(0.f, designUnits);
  int steps = 2;
  while (steps < kMaxCardCornerSteps && radius * (1.f - std::cos(glm::half_pi<float>() / float(2 * steps))) > 0.75f) ++steps;
  return steps;
}

struct CardMeshSlot {
  std::shared_ptr<engine::Mesh> mesh;
  int steps = kMaxCardCornerSteps;  // until a board says how large it draws its cards
};

Color32 Rgb(int r, int g, int bl) { return Color32(uint8_t(r), uint8_t(g), uint8_t(bl), 255); }

std::shared_ptr<engine::Mesh> MakeShelf(const std::string& kind) {
  MeshBuilder b;
  // Box-local: slots from x -0.87 to 0.87, goods stand on y 0, the front at z -0.2 and the back at 0.3.
  Color32 wood = Rgb(196, 140, 88), dark = Rgb(150, 100, 60), back = Rgb(235, 205, 160);
  float w = 1.8f;
  if (kind == "single" || kind == "single2") w = kind == "single" ? 0.62f : 1.2f;
  // The belts keep the shelves' back: a paler one reads as flat white under the board's light.
  if (kind == "scroll") wood = Rgb(120, 160, 205), dark = Rgb(80, 115, 160);
  if (kind == "move") wood = Rgb(120, 185, 120), dark = Rgb(80, 140, 80);
  if (kind == "round") wood = Rgb(230, 150, 170), dark = Rgb(190, 105, 130), back = Rgb(250, 220, 228);
  if (kind == "switch") wood = Rgb(170, 140, 210), dark = Rgb(125, 95, 170), back = Rgb(228, 215, 245);
  if (kind == "lock" || kind == "closed") wood = Rgb(150, 150, 160), dark = Rgb(105, 105, 118), back = Rgb(210, 210, 218);
  if (kind == "drop") wood = Rgb(225, 185, 90), dark = Rgb(180, 140, 55), back = Rgb(250, 232, 180);
  const float h = 1.0f;
  b.Block({0.f, -0.04f, 0.05f}, {w + 0.08f, 0.08f, 0.6f}, wood);           // the plank the goods stand on
  b.Block({0.f, h * 0.5f, 0.34f}, {w + 0.08f, h + 0.08f, 0.06f}, back);    // back panel
  b.Block({-(w * 0.5f + 0.06f), h * 0.5f - 0.04f, 0.05f}, {0.08f, h + 0.08f, 0.6f}, dark);  // sides
  b.Block({(w * 0.5f + 0.06f), h * 0.5f - 0.04f, 0.05f}, {0.08f, h + 0.08f, 0.6f}, dark);
  b.Block({0.f, -0.1f, -0.26f}, {w + 0.12f, 0.08f, 0.04f}, dark);          // front lip
  if (kind == "normal" || kind == "drop" || kind == "lock" || kind == "closed")
    for (float x : {-w / 6.f, w / 6.f}) b.Block({x, h * 0.45f, 0.3f}, {0.03f, h * 0.9f, 0.02f}, dark);  // slot dividers
  if (kind == "scroll")
    for (float x : {-w * 0.5f, w * 0.5f}) {
      b.Block({x, -0.12f, -0.2f}, {0.14f, 0.14f, 0.14f}, Rgb(70, 90, 120));  // rollers
    }
  if (kind == "move") b.Block({0.f, -0.14f, 0.05f}, {w + 0.3f, 0.05f, 0.1f}, Rgb(90, 90, 90));  // rail
  if (kind == "round") b.Block({0.f, h + 0.06f, 0.1f}, {w * 0.6f, 0.1f, 0.3f}, dark);  // sign board
  if (kind == "switch") b.Block({0.f, h + 0.06f, 0.1f}, {0.3f, 0.12f, 0.3f}, Rgb(240, 200, 60));  // lamp
  if (kind == "drop") b.Block({0.f, h + 0.08f, 0.05f}, {w * 0.3f, 0.16f, 0.4f}, dark);  // chute
  return b.Build("shelf_" + kind);
}

// Per-engine caches of the generated meshes and the shelves' material.
// The goods atlas the packer writes: every picture's card face in one texture.
struct PictureAtlas {
  bool loaded = false;
  std::shared_ptr<engine::Texture2D> texture;
  // picture -> its cell: offset xy, size zw in texture coordinates (the cell's whole area; the goods
  // shaders keep half a texel of the uploaded copy inside it)
  std::map<std::string, glm::vec4> rects;
  float cellTexels = 0.f;  // the widest cell's side, in texels of the whole picture
};

struct BoardArtCache {
  PictureAtlas pictures;
  std::map<std::string, std::shared_ptr<engine::Mesh>> shapes;
  CardMeshSlot card;
  std::map<std::string, std::shared_ptr<engine::Mesh>> shelves;
  std::map<std::string, std::shared_ptr<engine::Material>> goodsMaterials;
  std::shared_ptr<engine::Material> shelfMaterial;
};

BoardArtCache& Cache() { return engine::Engine::Current().Service<BoardArtCache>(); }

engine::Color ParseColour(const std::string& text) {
  unsigned r = 255, g = 255, b = 255;
  if (text.size() == 7 && text[0] == '#' && std::sscanf(text.c_str() + 1, "%02x%02x%02x", &r, &g, &b) == 3)
    return engine::Color(float(r) / 255.f, float(g) / 255.f, float(b) / 255.f, 1.f);
  Log::ErrorFormat("GoodsModel: colour {0} is not #rrggbb; white is used", text);
  return engine::Color::white();
}

const PictureAtlas& Pictures() {
  PictureAtlas& atlas = Cache().pictures;
  if (atlas.loaded) return atlas;
  atlas.loaded = true;
  const auto dir = PackagedResources::AssetsDir() / "sprites";
  std::optional<nlohmann::json> read = engine::ReadJsonFileIfPresent(dir / "goods_atlas.json", false);
  if (!read) return atlas;  // an assets folder without pictures: goods keep their shapes
  nlohmann::json& doc = *read;
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("pictures") || !doc["pictures"].is_object()) {
    Log::Error("GoodsModel: sprites/goods_atlas.json is not a picture list; goods keep their shapes");
    return atlas;
  }
  atlas.texture = engine::Texture2D::LoadFile(dir / "goods_atlas.png");
  if (!atlas.texture) {
    Log::Error("GoodsModel: sprites/goods_atlas.png does not load; goods keep their shapes");
    return atlas;
  }
  // Decoding it again would cost a level's entry more than the entry's own work: it stays uploaded.
  atlas.texture->keepResident = true;
  // The file's rectangles lie half a texel of the whole picture inside their cells: back to the cells.
  const glm::vec2 texel(1.f / float(atlas.texture->width()), 1.f / float(atlas.texture->height()));
  for (auto it = doc["pictures"].begin(); it != doc["pictures"].end(); ++it) {
    const auto& r = it.value();
    if (!r.is_array() || r.size() != 4 || !r[0].is_number() || !r[1].is_number() || !r[2].is_number() || !r[3].is_number())
      continue;
    const glm::vec4 cell(r[0].get<float>() - 0.5f * texel.x, r[1].get<float>() - 0.5f * texel.y,
                         r[2].get<float>() + texel.x, r[3].get<float>() + texel.y);
    atlas.rects[it.key()] = cell;
    atlas.cellTexels = std::max({atlas.cellTexels, cell.z / texel.x, cell.w / texel.y});
  }
  return atlas;
}

// The one card mesh every picture card shares; rebuilt in place when the drawn size asks for other
// corner steps, so the cards already made take the new outline with it.
std::shared_ptr<engine::Mesh> CardMesh(int steps) {
  CardMeshSlot& slot = Cache().card;
  if (!slot.mesh) slot.mesh = BuildCard(steps).Build("goods_card");
  else if (slot.steps != steps) BuildCard(steps).Into(*slot.mesh);
  slot.steps = steps;
  return slot.mesh;
}

}  // namespace

std::shared_ptr<engine::Mesh> GoodsShapeMesh(const std::string& shape) {
  if (shape == "card") return CardMesh(Cache().card.steps);
  auto& slot = Cache().shapes[shape];
  if (!slot) slot = MakeShape(shape);
  return slot;
}

std::shared_ptr<engine::Mesh> ShelfMesh(const std::string& kind) {
  auto& slot = Cache().shelves[kind];
  if (!slot) slot = MakeShelf(kind);
  return slot;
}

glm::vec3 GoodsModel::CardSize() { return {0.48f, 0.48f, 0.06f}; }

void NoteCardDrawnSize(float designUnits) {
  if (designUnits > 0.f) CardMesh(CardCornerSteps(designUnits));
  const PictureAtlas& atlas = Pictures();
  if (!atlas.texture || !(atlas.cellTexels > 0.f) || !(designUnits > 0.f)) return;
  atlas.texture->SetDrawnSize(designUnits / atlas.cellTexels);
  // Made at its size now, while the level is being laid out, rather than in its first frame.
  atlas.texture->Apply();
}

std::shared_ptr<engine::Texture2D> GoodsAtlasTexture() { return Pictures().texture; }

void GoodsModel::Awake() {
  engine::GameObject* go = gameObject();
  auto* filter = go->GetComponent<engine::MeshFilter>();
  if (!filter) filter = go->AddComponent<engine::MeshFilter>();
  auto* r = go->GetComponent<engine::MeshRenderer>();
  if (!r) r = go->AddComponent<engine::MeshRenderer>();
  if (!picture.empty()) {
    const PictureAtlas& atlas = Pictures();
    if (auto it = atlas.rects.find(picture); it != atlas.rects.end()) {
      filter->SetMesh(GoodsShapeMesh("card"));
      // Every card has one size and stands on the shelf's plank.
      drawnSize = CardSize();
      go->transform().SetLocalScale(drawnSize);
      const glm::vec3 at = go->transform().localPosition();
      go->transform().SetLocalPosition({at.x, drawnSize.y * 0.5f, at.z});
      auto& m = Cache().goodsMaterials[shader + "|card|" + picture];
      if (!m) {
        m = engine::Material::Create(shader);
        m->name = "goods card " + picture;
        m->SetMainTexture(atlas.texture);
        m->SetVector("_PictureRect", it->second);
        m->enableInstancing = true;
      }
      r->SetSharedMaterial(m);
      return;
    }
    if (!atlas.rects.empty()) Log::ErrorFormat("GoodsModel: the goods atlas has no picture {0}; the shape is drawn", picture);
  }
  drawnSize = size;
  filter->SetMesh(GoodsShapeMesh(shape));
  go->transform().SetLocalScale(size);
  // One shared material per shader and colour; views take their own instances.
  auto& m = Cache().goodsMaterials[shader + color];
  if (!m) {
    m = engine::Material::Create(shader);
    m->name = "goods " + color;
    m->SetColor(ParseColour(color));
    m->enableInstancing = true;
  }
  r->SetSharedMaterial(m);
}

void ShelfModel::Awake() {
  engine::GameObject* go = gameObject();
  auto* filter = go->GetComponent<engine::MeshFilter>();
  if (!filter) filter = go->AddComponent<engine::MeshFilter>();
  filter->SetMesh(ShelfMesh(kind));
  auto* r = go->GetComponent<engine::MeshRenderer>();
  if (!r) r = go->AddComponent<engine::MeshRenderer>();
  auto& m = Cache().shelfMaterial;
  if (!m) {
    m = engine::Material::Create(engine::BuiltinShaders::Diffuse);
    m->name = "shelf";
  }
  r->SetSharedMaterial(m);
}

void RegisterBoardArt(ComponentRegistry& registry) {
  registry.Register<GoodsModel>("GoodsModel")
      .Field("shape", &GoodsModel::shape)
      .Field("color", &GoodsModel::color)
      .Field("size", &GoodsModel::size)
      .Field("shader", &GoodsModel::shader)
      .Field("picture", &GoodsModel::picture);
  registry.Register<ShelfModel>("ShelfModel").Field("kind", &ShelfModel::kind);
}

engine::Routine PrepareBoardArt() {
  namespace S = engine::BuiltinShaders;
  // What entering a level and the first lift draw with, gold goods included, each with the kind of
  // textures it samples there: the rasteriser makes its code for a program per kind of texture. Each
  // variant costs it about a megabyte of code and state for as long as the program lives, so the
  // rarer transparent goods are still built on their first use.
  enum class Samples { Nothing, Pictures, GoldPictures, Room };
  struct Program {
    const char* shader;
    bool gold;
    Samples samples;
  };
  static constexpr Program kPrograms[] = {
      {S::ShadowDepthInstanced, false, Samples::Nothing}, {S::Diffuse, false, Samples::Nothing},
      {S::SpritesDefault, false, Samples::Nothing},       {S::GoodsNormal, false, Samples::Pictures},
      {S::GoodsNormal, true, Samples::GoldPictures},      {"Hidden/GoodsOutlineShell", false, Samples::Nothing},
      {S::GoodsOutline, false, Samples::Pictures},        {S::GoodsOutline, true, Samples::GoldPictures},
      {S::UnlitTexture, false, Samples::Room}};
  engine::Texture* pictures = Pictures().texture.get();
  ResMgr* res = ResMgr::InstanceIfAlive();
  const std::shared_ptr<engine::Texture2D> goldMask = res ? res->GetTexture(TextureNames::GOLDMASK1) : nullptr;
  const std::shared_ptr<engine::Texture2D> room = res ? res->GetTexture(TextureNames::GAMEBG) : nullptr;
  for (const Program& program : kPrograms) {
    engine::RenderSystem& render = engine::RenderSystem::Get();
    if (!render.hasGraphics()) break;
    auto prepare = [&](std::initializer_list<engine::RenderSystem::SampledTexture> textures) {
      if (program.gold) render.PrepareProgram(program.shader, {"GOLD_ON"}, textures, kBoardShadows);
      else render.PrepareProgram(program.shader, {}, textures, kBoardShadows);
    };
    switch (program.samples) {
      case Samples::Nothing: prepare({}); break;
      case Samples::Pictures: prepare({{"_MainTex", pictures}}); break;
      case Samples::GoldPictures: prepare({{"_MainTex", pictures}, {"_GoldTex", goldMask.get()}}); break;
      case Samples::Room: prepare({{"_MainTex", room.get()}}); break;
    }
    co_yield engine::NextFrame{};
  }
  // Uploaded once the board has said how large it draws the cards (a level's layout), at the size
  // that needs; until then only decoded.
  if (const auto& texture = Pictures().texture) {
    if (texture->drawnUnitsPerTexel() > 0.f) texture->Apply();
    else (void)texture->GetPixels32();
  }
}
