// The board's scene: the goods-view pool, the geometry between screen, world and board, the camera
// fit and the room's wall.
#include "src/board/BoardScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "src/core/GameContext.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "src/board/BoardArt.h"
#include "src/board/BoxKinds.h"
#include "src/board/GoodsBox.h"
#include "src/board/GoodsView.h"
#include "src/core/Log.h"
#include "src/core/Pools.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/BGWALL.h"
#include "src/core/res/names/TextureName/GAMEBG.h"
#include "src/core/ui/ScreenUtil.h"

namespace {

std::string RectText(const engine::Rect& r) {
  return fmt::format("(x:{:.2f}, y:{:.2f}, width:{:.2f}, height:{:.2f})", r.x, r.y, r.width, r.height);
}

constexpr float kDegToRad = 0.017453292f;

}  // namespace

namespace {
struct ScreenSizeOverride {
  std::optional<glm::ivec2> size;
};
}  // namespace

std::optional<glm::ivec2>& BoardScene::screenSizeOverride() { return GameContext::Current().Get<ScreenSizeOverride>().size; }

glm::ivec2 BoardScene::ScreenSize() {
  const std::optional<glm::ivec2>& size = screenSizeOverride();
  return size ? *size : engine::RenderSystem::ScreenSize();
}


// ---------------------------------------------------------------- goods-view pool and board geometry

GoodsView* BoardScene::GetGoodsView(const std::string& entityName) {
  if (GoodsView* view = goodsviews::TakeIdle(GoodsViewPool, entityName)) return view;
  std::shared_ptr<PrefabTemplate> prefab = ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetEntityPrefab(entityName) : nullptr;
  engine::GameObject* parent = GameRoot.GetAlive();
  engine::GameObject* root = prefab ? prefab->Instantiate(parent) : nullptr;
  if (!root) {
    Log::ErrorFormat("GameController: no goods template for {0}", entityName);
    return nullptr;
  }
  return goodsviews::Make(root, entityName);
}

void BoardScene::ReleaseGoodsView(GoodsView* view) { goodsviews::KeepIdle(GoodsViewPool, view, GetGameRoot()); }

void BoardScene::ClearViewPool() {
  for (auto& [name, queue] : GoodsViewPool) {
    for (GoodsView* view : queue) {
      if (engine::GameObject* root = view->Root.GetAlive()) engine::GameObject::Destroy(root);
      goodsviews::Free(view);
    }
  }
  GoodsViewPool.clear();
}

std::optional<glm::vec3> BoardScene::IntersectPlane(glm::vec3 o, glm::vec3 d, glm::vec3 n, glm::vec3 p) {
  float dn = glm::dot(d, n);
  // A ray along the plane never meets it (or lies in it): no single point.
  if (std::abs(dn) < 1e-8f) return std::nullopt;
  float t = glm::dot(n, p - o) / dn;
  return o + t * d;
}

glm::vec3 BoardScene::ScreenToBoardPoint(std::optional<float> depth, glm::vec3 screenPoint) const {
  engine::Camera* cam = GameCamera.GetAlive();
  if (!cam) return glm::vec3(0.f);
  // The camera's ray through the screen point. (Differencing a world point taken at the camera with
  // the camera's position loses the direction to rounding once the board sits far from the origin.)
  const engine::Ray ray = cam->ScreenPointToRay(glm::vec2(screenPoint));
  if (glm::dot(ray.direction, ray.direction) < 1e-12f) return glm::vec3(0.f);
  return IntersectPlane(ray.origin, glm::normalize(ray.direction), {0.f, 0.f, 1.f}, {0.f, 0.f, depth.value_or(-3.f)})
      .value_or(glm::vec3(0.f));
}

glm::vec3 BoardScene::WorldToBoardPoint(std::optional<float> depth, glm::vec3 worldPoint) const {
  engine::Camera* cam = GameCamera.GetAlive();
  if (!cam) return glm::vec3(0.f);
  return ScreenToBoardPoint(depth, cam->WorldToScreenPoint(worldPoint));
}

glm::vec3 BoardScene::WorldToScreenPoint(glm::vec3 worldPoint) const {
  engine::Camera* cam = GameCamera.GetAlive();
  return cam ? cam->WorldToScreenPoint(worldPoint) : worldPoint;
}

bool BoardScene::IsBoxOnScreen(const GoodsBox* box) const {
  engine::Camera* cam = GameCamera.GetAlive();
  engine::Transform* root = GetGameRoot();
  if (!cam || !box || !root) return false;
  const GoodsBoxMeta* meta = GoodsBox::GetMeta(static_cast<int>(box->GetBoxType()));
  if (!meta) return false;
  float half = float(meta->W) * CellWidth * 0.5f;
  float x = float(box->Column) * CellWidth + half;
  float y = float(box->Row) * RowHeight + (box->SitsOnRowBase() ? 0.f : RowLift);
  glm::vec3 bl = cam->WorldToScreenPoint(root->TransformPoint({x - half, y, BoxFrontDepth}));
  glm::vec3 tr = cam->WorldToScreenPoint(root->TransformPoint({x + half, y + float(meta->H) * RowHeight, BoxFrontDepth}));
  return bl.x > 0.f && bl.y > 0.f && tr.x < float(ScreenUtil::ScreenWidth()) && tr.y < float(ScreenUtil::ScreenHeight());
}

glm::vec3 BoardScene::GetBoxCenter(int column, int row, int width, bool sitsOnRowBase, glm::vec3 origin) {
  return {origin.x + float(column) * CellWidth + float(width) * CellWidth * 0.5f,
          origin.y + float(row) * RowHeight + (sitsOnRowBase ? 0.f : RowLift), origin.z + BoxFrontDepth};
}

glm::vec2 BoardScene::GetCellSize(int columns, int rows) { return {float(columns) * CellWidth, float(rows) * RowHeight}; }


// ---------------------------------------------------------------- camera fit and the room's wall

void BoardScene::FitCamera(float fieldOfView, float pitch, engine::Rect bounds, bool bottomAligned) {
  engine::Camera* camera = GameCamera.GetAlive();
  engine::Transform* cameraTransform = CameraTransform.GetAlive();
  Log::InfoFormat("box Bounds {0}", RectText(bounds));
  bounds.x -= 0.053f;
  bounds.width += 0.106f;
  bounds.height += 0.106f + 0.2f;

  const float fov = std::clamp(fieldOfView, 1.f, 89.f);
  const float half = fov * 0.5f;
  pitch = std::clamp(pitch, half, 90.f - half);

  const glm::ivec2 screen = ScreenSize();
  const float vsw = BoardViewport.width * float(screen.x);
  const float vsh = BoardViewport.height * float(screen.y);
  Log::InfoFormat("vsw {0} vsh {1}", vsw, vsh);
  // A window that is minimised or not laid out yet has no area to fit: the last fit stays.
  if (!(vsw > 0.f) || !(vsh > 0.f) || !(bounds.width > 0.f) || !(BoardViewport.height > 0.f)) {
    Log::InfoFormat("GameController: no viewport area to fit the board ({0} x {1}); the camera keeps its last placement",
                    vsw, vsh);
    return;
  }
  if (camera) camera->fieldOfView = fov;
  if (cameraTransform) cameraTransform->SetLocalEulerAngles({pitch, 0.f, 0.f});
  const float aspect = vsh / vsw;

  float lo = 0.f, hi = 0.f;
  if (aspect >= bounds.height / bounds.width) {
    Log::Info("view long");
    lo = bottomAligned ? bounds.y : bounds.y + bounds.height * 0.5f - aspect * bounds.width * 0.5f;
    hi = lo + aspect * bounds.width;
  } else {
    Log::Info("view wide");
    lo = bounds.y;
    hi = bounds.y + bounds.height;
  }
  auto place = [&](float low, float high) {
    const float screenH = (high - low) / BoardViewport.height;
    const float screenMin = low - screenH * BoardViewport.y;
    const float screenMax = screenH + screenMin;
    Log::InfoFormat("worldViewMin {0} worldViewMax {1} worldScreenH {2} worldScreenMin {3} worldScreenMax {4}", low, high,
                    screenH, screenMin, screenMax);
    const float distance = screenH / (std::tan((half + pitch) * kDegToRad) - std::tan((pitch - half) * kDegToRad));
    if (cameraTransform)
      cameraTransform->SetLocalPosition(
          {bounds.x + bounds.width * 0.5f, screenMax + std::tan((pitch - half) * kDegToRad) * distance, -distance});
  };
  place(lo, hi);
  // The sums above are those of a flat picture; under perspective the board's top row is nearer
  // the camera and its boxes stand out of the wall, so the real picture is checked: every corner
  // of the board, at the wall and at the boxes' fronts, inside the viewport with a margin, else
  // the view widens around its anchor (the bottom when aligned there) until it is.
  engine::Transform* root = GetGameRoot();
  if (camera && cameraTransform && root) {
    const float marginX = 0.02f * vsw, marginY = 0.01f * vsh;
    const float x0 = BoardViewport.x * float(screen.x) + marginX, x1 = BoardViewport.xMax() * float(screen.x) - marginX;
    const float y0 = BoardViewport.y * float(screen.y) + marginY, y1 = BoardViewport.yMax() * float(screen.y) - marginY;
    const float boardLo = bounds.y, boardHi = bounds.y + bounds.height;
    for (int pass = 0; pass < 8 && x1 > x0 && y1 > y0; ++pass) {
      float over = 1.f;
      for (float x : {bounds.x, bounds.x + bounds.width})
        for (float y : {boardLo, boardHi})
          for (float z : {0.f, -BoxFrontDepth}) {
            const glm::vec3 p = camera->WorldToScreenPoint(root->TransformPoint({x, y, z}));
            over = std::max(over, std::abs(p.x - (x0 + x1) * 0.5f) / ((x1 - x0) * 0.5f));
            // A bottom-aligned board sits on the viewport's bottom edge by design: only its top counts.
            const float dy = p.y - (y0 + y1) * 0.5f;
            if (!bottomAligned || dy > 0.f) over = std::max(over, std::abs(dy) / ((y1 - y0) * 0.5f));
          }
      if (over <= 1.001f) break;
      const float grow = (hi - lo) * (over - 1.f) * 1.05f;
      if (bottomAligned) {
        hi += grow;
      } else {
        lo -= grow * 0.5f;
        hi += grow * 0.5f;
      }
      place(lo, hi);
    }
  }
  cameraFitted_ = true;
  const float card = LargestCardDesignSize(bounds);
  Log::InfoFormat("cards drawn at most {0} design units across", card);
  NoteCardDrawnSize(card);
}

float BoardScene::LargestCardDesignSize(const engine::Rect& bounds) const {
  engine::Camera* camera = GameCamera.GetAlive();
  engine::Transform* root = GetGameRoot();
  const glm::vec2 design = engine::RenderSystem::Get().textureDesignSize;
  const glm::ivec2 screen = ScreenSize();
  if (!camera || !root || !(design.x > 0.f) || !(design.y > 0.f) || screen.x <= 0 || screen.y <= 0) return 0.f;
  const float pixelsPerUnit = std::max(float(screen.x) / design.x, float(screen.y) / design.y);
  const float side = std::max(GoodsModel::CardSize().x, GoodsModel::CardSize().y);
  float largest = 0.f;
  // A card's sides on the screen with its corner at `at` (world), along the board's axes.
  auto measure = [&](glm::vec3 at) {
    const glm::vec3 p = camera->WorldToScreenPoint(at);
    if (!(p.z > 0.f)) return;
    for (glm::vec3 axis : {root->TransformVector({side, 0.f, 0.f}), root->TransformVector({0.f, side, 0.f})}) {
      const glm::vec3 q = camera->WorldToScreenPoint(at + axis);
      largest = std::max(largest, glm::length(glm::vec2(q - p)));
    }
  };
  for (float x : {bounds.x, bounds.x + bounds.width})
    for (float y : {bounds.y, bounds.y + bounds.height}) {
      // At rest, at the wall and at the boxes (either side of it); lifted, on the plane a drag
      // carries it in.
      for (float z : {-BoxFrontDepth, 0.f, BoxFrontDepth}) measure(root->TransformPoint({x, y, z}));
      const glm::vec3 rest = root->TransformPoint({x, y, -BoxFrontDepth});
      measure({rest.x, rest.y, DragPlaneZ});
    }
  return largest / pixelsPerUnit;
}

void BoardScene::FitBackground() {
  engine::Transform* root = GetGameRoot();
  if (!Background.GetAlive() && root && ResMgr::InstanceIfAlive()) {
    engine::GameObject* bg = nullptr;
    if (auto prefab = ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::BGWALL)) bg = prefab->Instantiate(root->gameObject());
    // Without the wall's template the room is a quad of its own with the room's picture.
    if (!bg) bg = CreateRoomWall(root);
    if (bg) {
      bg->transform().SetLocalPosition(glm::vec3(0.f));
      Background = bg->ref();
    }
  }
  engine::Camera* camera = GameCamera.GetAlive();
  engine::Transform* cameraTransform = CameraTransform.GetAlive();
  if (!camera || !cameraTransform || !root) return;
  const float a = std::abs(cameraTransform->localPosition().z - BackgroundDepthOffset);
  const float b = a / 0.9659258f * 0.9961947f;
  const glm::ivec2 screen = ScreenSize();
  auto corner = [&](float x, float y, float depth) {
    return root->InverseTransformPoint(camera->ScreenToWorldPoint({x, y, depth}));
  };
  const glm::vec3 bottomLeft = corner(0.f, 0.f, b);
  const glm::vec3 bottomRight = corner(float(screen.x), 0.f, b);
  const glm::vec3 topLeft = corner(0.f, float(screen.y), a);
  const glm::vec3 topRight = corner(float(screen.x), float(screen.y), a);
  SetBackgroundQuad(bottomLeft, bottomRight, topLeft, topRight);
  engine::GameObject* bg = Background.GetAlive();
  if (!bg) return;
  if (auto* filter = bg->GetComponent<engine::MeshFilter>()) filter->SetMesh(BackgroundMesh);
  auto* renderer = bg->GetComponent<engine::MeshRenderer>();
  std::shared_ptr<engine::Material> material = renderer ? renderer->material() : nullptr;
  const float w = std::max(topRight.x - topLeft.x, bottomRight.x - topLeft.x);
  const float h = topLeft.y - bottomLeft.y;
  if (!material || !(w > 0.f) || !(h > 0.f)) return;
  if (h / w > BackgroundAspect) {
    const float sx = w / (h / BackgroundTextureHeight * BackgroundTextureWidth);
    material->SetTextureScale("_MainTex", {sx, 1.f});
    material->SetTextureOffset("_MainTex", {(1.f - sx) * 0.5f, 0.f});
  } else {
    // A window wider than the picture shows a band of it: the middle band, where the room's wall
    // stands behind the board (the picture's foot is floor only), and a later fit of a tall window
    // starts from the whole picture again.
    const float sy = h / (w / BackgroundTextureWidth * BackgroundTextureHeight);
    material->SetTextureScale("_MainTex", {1.f, sy});
    material->SetTextureOffset("_MainTex", {0.f, (1.f - sy) * 0.5f});
  }
}

engine::GameObject* BoardScene::CreateRoomWall(engine::Transform* root) {
  std::shared_ptr<engine::Texture2D> picture = ResMgr::InstanceIfAlive()->GetTexture(TextureNames::GAMEBG);
  if (!picture) {
    Log::Error("GameController: the room's picture gamebg is missing");
    return nullptr;
  }
  engine::GameObject* bg = engine::GameObject::Create("BGWALL", root->gameObject());
  bg->AddComponent<engine::MeshFilter>();
  auto* renderer = bg->AddComponent<engine::MeshRenderer>();
  std::shared_ptr<engine::Material> material = engine::Material::Create(engine::BuiltinShaders::UnlitTexture);
  material->name = "room";
  material->SetMainTexture(picture);
  renderer->SetSharedMaterial(material);
  return bg;
}

void BoardScene::SetBackgroundQuad(glm::vec3 bottomLeft, glm::vec3 bottomRight, glm::vec3 topLeft, glm::vec3 topRight) {
  if (BackgroundMesh) {
    BackgroundMesh->SetVertices({bottomLeft, topLeft, topRight, bottomRight});
    return;
  }
  BackgroundMesh = engine::Mesh::Create();
  BackgroundMesh->name = "BackgroundQuad";
  BackgroundMesh->SetVertices({bottomLeft, topLeft, topRight, bottomRight});
  BackgroundMesh->SetUVs({{0.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f}});
  BackgroundMesh->SetTriangles(std::vector<uint32_t>{0, 1, 3, 3, 1, 2});
  BackgroundMesh->SetNormals(std::vector<glm::vec3>(4, glm::vec3(0.f, 0.f, -1.f)));
}

void BoardScene::DestroyBackground() {
  BackgroundMesh.reset();
  if (engine::GameObject* bg = Background.GetAlive()) engine::GameObject::Destroy(bg);
  Background.Reset();
}

