#include "src/tools/MapEditorMgr.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/core/data/DataFileLoader.h"
#include "src/core/ids/event/OnMapEditorBoxTypeChange.h"
#include "src/core/ids/event/OnMapEditorCameraChange.h"
#include "src/core/ids/event/OnMapEditorSelectBox.h"
#include "src/core/ids/view/EditorDialog.h"
#include "src/core/ui/GameUtilUI.h"
#include "src/core/ui/Layers.h"
#include "src/core/util/GameUtilTextures.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/levels/LevelRepository.h"
#include "src/tools/BoxParamTable.h"
#include "src/tools/EditorBoxRegistry.h"
#include "src/tools/EditorDialogParam.h"

using levels::LevelRepository;

namespace {

void Toast(const std::string& text) {
  if (text.empty()) return;
  if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->ShowToast(text, false);
  else Log::Info("MapEditorMgr toast: " + text);
}

engine::Input* MouseInput() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  return e ? &e->Service<engine::Input>() : nullptr;
}

}  // namespace

MapEditorMgr::~MapEditorMgr() { Stop(); }

// ---- lifecycle -------------------------------------------------------------------------------

void MapEditorMgr::Open(bool editable) {
  Init();
  open_ = true;
  editable_ = editable;
  if (!root_.GetAlive()) {
    engine::GameObject* root = engine::GameObject::Create("MapEditorRoot");
    root_ = root->ref();
    engine::GameObject* tiles = engine::GameObject::Create("TileRoot", root);
    tiles->transform().SetLocalPosition(glm::vec3(0.f, 0.f, 1.f));
    tileRoot_ = tiles->ref();
    boxRoot_ = engine::GameObject::Create("BoxRoot", root)->ref();
  }
  if (!camera_.GetAlive()) {
    engine::GameObject* camGo = engine::GameObject::Create("Camera", root_.GetAlive());
    camGo->transform().SetLocalPosition(glm::vec3(0.f, 0.f, -10.f));
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->orthographic = true;
    cam->cullingMask = 1 << Layers::DefaultLayer();
    cam->depth = 0.f;
    cam->clearFlags = engine::CameraClearFlags::Depth;
    camera_ = engine::Ref<engine::Camera>(cam);
  }
  zoomMin_ = ScreenSize().y / 200.f;
  zoomMax_ = 2.f * zoomMin_;
}

void MapEditorMgr::Close() {
  Stop();
  open_ = false;
  // The views own no objects of their own once the root goes: forget them first.
  boxViews_.clear();
  pools_.clear();
  preview_.reset();
  previewShown_ = false;
  tiles_.clear();
  tilePool_.clear();
  if (engine::GameObject* root = root_.GetAlive()) engine::GameObject::Destroy(root);
  root_.Reset();
  tileRoot_.Reset();
  boxRoot_.Reset();
  camera_.Reset();
  variants_.clear();
  variantIndex_ = 0;
  selectedSerial_.reset();
  map_.reset();
}

glm::vec2 MapEditorMgr::ScreenSize() const {
  glm::ivec2 s = engine::RenderSystem::ScreenSize();
  return {std::max(1, s.x), std::max(1, s.y)};
}

MapCell MapEditorMgr::WorldToCell(glm::vec3 w) {
  return {static_cast<int>(std::floor(w.x / kCellW)), static_cast<int>(std::floor(w.y / kCellH))};
}
glm::vec3 MapEditorMgr::CellToWorld(int x, int y) { return {x * kCellW, y * kCellH, 0.f}; }

glm::vec3 MapEditorMgr::ScreenToWorld(glm::vec2 screen) const {
  engine::Camera* cam = camera();
  if (!cam) return glm::vec3(0.f);
  glm::vec3 w = cam->ScreenToWorldPoint(glm::vec3(screen, 10.f));
  w.z = 0.f;
  return w;
}

void MapEditorMgr::FitCamera() {
  engine::Camera* cam = camera();
  if (!map_ || viewRect_.z <= 0.f || viewRect_.w <= 0.f) return;
  int minX = 0, maxX = 0, minRow = 0, maxRow = 0;
  bool any = false;
  for (const BoxPlacement& p : map_->Placements) {
    auto facts = EditorBoxRegistry::Facts(p.Type);
    if (!facts || facts->W < 0 || facts->H < 0) continue;
    if (!any) {
      minX = p.Column, maxX = p.Column + facts->W - 1, minRow = p.Row, maxRow = p.Row + facts->H - 1;
      any = true;
    } else {
      minX = std::min(minX, p.Column), maxX = std::max(maxX, p.Column + facts->W - 1);
      minRow = std::min(minRow, p.Row), maxRow = std::max(maxRow, p.Row + facts->H - 1);
    }
  }
  if (!any) minX = minRow = -1, maxX = maxRow = 1;
  const float left = minX * kCellW, W = (maxX + 1) * kCellW - left;
  const float bottom = minRow * kCellH, H = (maxRow + 1) * kCellH - bottom;
  const glm::vec2 s = ScreenSize();
  const float sw = s.x, sh = s.y;
  const float rx = viewRect_.x, ry = viewRect_.y, rw = viewRect_.z, rh = viewRect_.w;
  float size = std::max((sh / sw) * (W / (rw / sw)) * 0.5f, (H / (rh / sh)) * 0.5f);
  if (editable_) {
    size = std::clamp(size, zoomMin_, zoomMax_);
    zoom_ = zoomMax_ > zoomMin_ ? (size - zoomMin_) / (zoomMax_ - zoomMin_) : 0.f;
  }
  if (!cam) return;
  cam->orthographicSize = size;
  const float x = left + W / 2.f - 2.f * size * ((rx + rw / 2.f) / sw - 0.5f) / (sh / sw);
  const float y = bottom + H / 2.f - 2.f * size * ((ry + rh / 2.f) / sh - 0.5f);
  cam->gameObject()->transform().SetPosition(glm::vec3(x, y, -10.f));
  RebuildTiles();
}

std::shared_ptr<engine::Sprite> MapEditorMgr::TileSprite(int step) {
  MapEditorMgr& m = Instance();
  step = std::clamp(step, 1, kMaxTileStep);
  std::shared_ptr<engine::Sprite>& made = m.tileSprites_[step];
  if (made) return made;
  // One cell frame is 58 x 63 pixels (57.5 to the nearest even) with a 3-pixel border; a tile of
  // step e shows e x e frames, so every cell stays outlined when a tile covers several.
  const int cw = 58, ch = 63;
  const int border = std::max({1, static_cast<int>(std::floor(cw * 0.05)), static_cast<int>(std::floor(ch * 0.05))});
  const int w = cw * step, h = ch * step;
  // A faint white frame vanishes on the pale board wall; the frame is dark on its outer pixels
  // and light on its inner one, so where two cells meet a dark line runs between light edges,
  // which reads on a pale wall and on a dark one alike.
  std::vector<engine::Color32> pixels(static_cast<size_t>(w * h), engine::Color32(0, 0, 0, 0));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int cx = x % cw, cy = y % ch;
      const int edge = std::min({cx, cy, cw - 1 - cx, ch - 1 - cy});
      if (edge < border) pixels[static_cast<size_t>(y * w + x)] = edge < border - 1 ? kTileLine : kTileEdge;
    }
  auto tex = engine::Texture2D::Create(w, h);
  tex->SetPixels32(pixels);
  tex->Apply();
  made = engine::Sprite::Create(tex, engine::Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), glm::vec2(0.f), 100.f);
  made->name = "EditorTile";
  return made;
}

void MapEditorMgr::RebuildTiles() {
  engine::Camera* cam = camera();
  if (!cam) return;
  for (Tile& t : tiles_) {
    if (engine::GameObject* go = t.go.GetAlive()) go->SetActive(false);
    tilePool_.push_back(t);
  }
  tiles_.clear();
  if (tilesHidden_) return;
  const glm::vec3 lb = ScreenToWorld({viewRect_.x, viewRect_.y});
  const glm::vec3 rt = ScreenToWorld({viewRect_.x + viewRect_.z, viewRect_.y + viewRect_.w});
  const int x0 = static_cast<int>(std::floor(lb.x / kCellW)), y0 = static_cast<int>(std::floor(lb.y / kCellH));
  const int x1 = static_cast<int>(std::floor(rt.x / kCellW)), y1 = static_cast<int>(std::floor(rt.y / kCellH));
  const int c = std::max(1, x1 - x0 + 1), r = std::max(1, y1 - y0 + 1);
  int e = 1;
  auto ceilDiv = [](int a, int b) { return (a + b - 1) / b; };
  while (ceilDiv(c, e) * ceilDiv(r, e) > kMaxTiles) ++e;
  std::shared_ptr<engine::Sprite> sprite = TileSprite(e);
  const glm::vec2 spriteSize = sprite->worldSize();
  for (int j = 0; j < ceilDiv(c, e); ++j)
    for (int k = 0; k < ceilDiv(r, e); ++k) {
      Tile t;
      if (!tilePool_.empty()) {
        t = tilePool_.front();
        tilePool_.pop_front();
      }
      if (!t.go.GetAlive()) {
        engine::GameObject* go = engine::GameObject::Create("tile", tileRoot_.GetAlive());
        auto* sr = go->AddComponent<engine::SpriteRenderer>();
        sr->SetSortingOrder(-32768);
        t = {go->ref(), engine::Ref<engine::SpriteRenderer>(sr)};
      }
      if (engine::SpriteRenderer* sr = t.renderer.GetAlive()) sr->SetSprite(sprite);
      engine::GameObject* go = t.go.GetAlive();
      go->SetActive(true);
      go->transform().SetLocalPosition(glm::vec3((x0 + e * j) * kCellW, (y0 + e * k) * kCellH, 0.f));
      // The tile's e x e frames fit its e x e cells.
      go->transform().SetLocalScale(glm::vec3(e * kCellW / spriteSize.x, e * kCellH / spriteSize.y, 1.f));
      tiles_.push_back(t);
    }
}

void MapEditorMgr::SetTilesHidden(bool hidden) {
  if (tilesHidden_ == hidden) return;
  tilesHidden_ = hidden;
  RebuildTiles();
}

// ---- box views -------------------------------------------------------------------------------

std::unique_ptr<EditorBox> MapEditorMgr::TakeView(const std::string& kind) {
  auto& pool = pools_[kind];
  if (!pool.empty()) {
    std::unique_ptr<EditorBox> v = std::move(pool.front());
    pool.pop_front();
    v->SetActive(true);
    return v;
  }
  std::unique_ptr<EditorBox> v = EditorBox::Create(kind);
  if (!v) {
    Log::ErrorFormat("MapEditorMgr: no editor box kind {0}", kind);
    return nullptr;
  }
  engine::GameObject* boxRoot = boxRoot_.GetAlive();
  v->CreateView(boxRoot ? &boxRoot->transform() : nullptr);
  return v;
}

void MapEditorMgr::RecycleView(std::unique_ptr<EditorBox> view) {
  if (!view) return;
  view->SetActive(false);
  view->SetAlpha(1.f);
  view->SetSelected(false);
  view->PlacementSerial.reset();
  const std::string kind = view->Kind();
  pools_[kind].push_back(std::move(view));
}

void MapEditorMgr::CreateViewFor(const BoxPlacement& p) {
  auto facts = EditorBoxRegistry::Facts(p.Type);
  if (!facts) return;
  std::unique_ptr<EditorBox> v = TakeView(facts->EditorBoxType);
  if (!v) return;
  v->SetLocalPosition(p.Column * kCellW, p.Row * kCellH, 0.f);
  v->SetSortingOrder(p.Row);
  v->PlacementSerial = p.Serial;
  std::vector<int> params;
  int serial = 0;
  const bool overridden = GetBoxParams(&p, params, serial);
  v->SetParams(&params, overridden);
  v->SetSelected(selectedSerial_ && *selectedSerial_ == p.Serial);
  boxViews_.push_back(std::move(v));
}

void MapEditorMgr::RemoveViewOf(int serial) {
  for (size_t i = boxViews_.size(); i-- > 0;)
    if (boxViews_[i]->PlacementSerial == serial) {
      std::unique_ptr<EditorBox> v = std::move(boxViews_[i]);
      boxViews_.erase(boxViews_.begin() + static_cast<std::ptrdiff_t>(i));
      RecycleView(std::move(v));
      return;
    }
}

void MapEditorMgr::RebuildBoxes() {
  std::vector<std::unique_ptr<EditorBox>> old = std::move(boxViews_);
  boxViews_.clear();
  for (auto& v : old) RecycleView(std::move(v));
  if (!map_) return;
  for (const BoxPlacement& p : map_->Placements) CreateViewFor(p);
}

EditorBox* MapEditorMgr::ViewOf(int serial) const {
  for (const auto& v : boxViews_)
    if (v->PlacementSerial == serial) return v.get();
  return nullptr;
}

void MapEditorMgr::RefreshMarks() {
  for (auto& v : boxViews_) v->SetSelected(selectedSerial_ && v->PlacementSerial == selectedSerial_);
}

// ---- maps and boxes --------------------------------------------------------------------------

void MapEditorMgr::LoadMap(int mapId) {
  map_ = LevelRepository::LoadMap(mapId);
  if (!map_) {
    map_ = MapData{};
    map_->Id = mapId;
    map_->NextSerial = 1;
  }
  FitCamera();
  RebuildBoxes();
  SelectBox(nullptr);
}

void MapEditorMgr::SetBoxType(int type, ParamProvider provider) {
  if (type == boxType_) return;
  boxType_ = type;
  provider_ = std::move(provider);
  // A preview of the old kind goes; the next hover shows the new one.
  ShowPreview(false);
  if (preview_) {
    RecycleView(std::move(preview_));
    preview_.reset();
  }
  ZEventSystem::DispatchEvent(GameEventIds::OnMapEditorBoxTypeChange);
}

BoxPlacement* MapEditorMgr::SelectedBox() {
  if (!map_ || !selectedSerial_) return nullptr;
  for (BoxPlacement& p : map_->Placements)
    if (p.Serial == *selectedSerial_) return &p;
  return nullptr;
}

void MapEditorMgr::SelectBox(const BoxPlacement* placement) {
  if (!placement || (selectedSerial_ && *selectedSerial_ == placement->Serial)) selectedSerial_.reset();
  else selectedSerial_ = placement->Serial;
  ZEventSystem::DispatchEvent(GameEventIds::OnMapEditorSelectBox);
  RefreshMarks();
}

bool MapEditorMgr::HasSpace(MapCell cell, int type, const BoxPlacement* ignored) const {
  if (!map_) return false;
  auto facts = EditorBoxRegistry::Facts(type);
  if (!facts) return true;
  const int w = facts->W, h = facts->H, cx = cell.x, cy = cell.y;
  for (const BoxPlacement& p : map_->Placements) {
    if (ignored && p.Serial == ignored->Serial) continue;
    auto other = EditorBoxRegistry::Facts(p.Type);
    if (!other) continue;
    if (p.Row < cy + h && p.Column < cx + w && cx < p.Column + other->W && cy < p.Row + other->H) return false;
  }
  return true;
}

BoxPlacement* MapEditorMgr::FindBoxAt(MapCell cell) {
  if (!map_) return nullptr;
  for (BoxPlacement& p : map_->Placements) {
    auto facts = EditorBoxRegistry::Facts(p.Type);
    if (!facts) continue;
    if (cell.x >= p.Column && cell.x < p.Column + facts->W && cell.y >= p.Row && cell.y < p.Row + facts->H) return &p;
  }
  return nullptr;
}

void MapEditorMgr::PlaceBox(MapCell cell) {
  if (!map_) return;
  if (!HasSpace(cell, boxType_, nullptr)) {
    Toast("空间不足！");
    return;
  }
  BoxPlacement p;
  p.Serial = map_->NextSerial;
  p.Column = cell.x;
  p.Row = cell.y;
  p.Type = boxType_;
  if (provider_) p.Params = provider_(&p.Params);
  map_->Placements.push_back(p);
  map_->NextSerial = map_->NextSerial + 1;
  CreateViewFor(map_->Placements.back());
}

void MapEditorMgr::DeleteSelectedBox() {
  if (!map_ || !selectedSerial_) return;
  const int serial = *selectedSerial_;
  auto& boxes = map_->Placements;
  auto it = std::find_if(boxes.begin(), boxes.end(), [&](const BoxPlacement& p) { return p.Serial == serial; });
  if (it == boxes.end()) return;
  boxes.erase(it);
  RemoveViewOf(serial);
  SelectBox(nullptr);
}

bool MapEditorMgr::GetBoxParams(const BoxPlacement* placement, std::vector<int>& params, int& serial) const {
  params.clear();
  serial = 0;
  if (!placement) return false;
  serial = placement->Serial;
  if (variantIndex_ >= 0 && variantIndex_ < static_cast<int>(variants_.size()))
    for (const auto& o : variants_[static_cast<size_t>(variantIndex_)].BoxParamOverrides)
      if (o.BoxSerial == serial) {
        params.assign(o.Params.begin(), o.Params.end());
        return true;
      }
  params.assign(placement->Params.begin(), placement->Params.end());
  return false;
}

void MapEditorMgr::RefreshBox(int serial) {
  if (!map_) return;
  for (auto& v : boxViews_)
    if (v->PlacementSerial == serial) {
      for (const BoxPlacement& p : map_->Placements)
        if (p.Serial == serial) {
          std::vector<int> params;
          int s = 0;
          const bool overridden = GetBoxParams(&p, params, s);
          v->SetParams(&params, overridden);
        }
      return;
    }
}

void MapEditorMgr::ApplyPreviewParams() {
  if (!preview_ || !provider_) return;
  std::vector<int> values = provider_(nullptr);
  preview_->SetParams(&values, false);
}

glm::vec3 MapEditorMgr::GetSelectedBoxScreenPoint() const {
  engine::Camera* cam = camera();
  if (!cam || !map_ || !selectedSerial_) return glm::vec3(0.f);
  for (const BoxPlacement& p : map_->Placements)
    if (p.Serial == *selectedSerial_) {
      auto facts = EditorBoxRegistry::Facts(p.Type);
      if (!facts) return glm::vec3(0.f);
      return cam->WorldToScreenPoint(glm::vec3((p.Column + facts->W) * kCellW, (p.Row + facts->H) * kCellH, 0.f));
    }
  return glm::vec3(0.f);
}

// ---- hover preview and the tick --------------------------------------------------------------

void MapEditorMgr::ShowPreview(bool show) {
  if (show == previewShown_) return;
  if (!show) {
    if (preview_) preview_->SetActive(false);
    previewShown_ = false;
    return;
  }
  if (preview_) RecycleView(std::move(preview_));
  preview_.reset();
  auto facts = EditorBoxRegistry::Facts(boxType_);
  if (!facts) return;
  preview_ = TakeView(facts->EditorBoxType);
  if (!preview_) return;
  preview_->SetParams(BoxParamTable::Defaults(boxType_), false);
  preview_->SetAlpha(0.7f);
  ApplyPreviewParams();
  preview_->SetActive(true);
  previewShown_ = true;
}

void MapEditorMgr::MovePreview(MapCell cell) {
  if (!preview_) return;
  preview_->SetLocalPosition(cell.x * kCellW, cell.y * kCellH, -1.f);
  preview_->SetSortingOrder(cell.y);
}

void MapEditorMgr::ApplyZoom() {
  if (engine::Camera* cam = camera()) cam->orthographicSize = zoomMin_ + (zoomMax_ - zoomMin_) * zoom_;
  RebuildTiles();
  ZEventSystem::DispatchEvent(GameEventIds::OnMapEditorCameraChange);
}

void MapEditorMgr::OnTick() {
  engine::Input* in = MouseInput();
  if (!in) return;
  engine::Camera* cam = camera();
  if (cam && !GameUtil::IsPointerOverUI()) {
    const MapCell cell = WorldToCell(ScreenToWorld(in->mousePosition()));
    BoxPlacement* box = FindBoxAt(cell);
    if (editable_) {
      ShowPreview(box == nullptr);
      if (!box) MovePreview(cell);
    }
    if (in->GetMouseButtonDown(0)) {
      if (box) SelectBox(box);
      else if (editable_) PlaceBox(cell);
    }
  } else if (editable_) {
    ShowPreview(false);
  } else {
    return;
  }
  if (!editable_ || !cam) return;
  const float axis = in->mouseScrollDelta().y;
  if (axis != 0.f) {
    zoom_ = std::clamp(zoom_ - 0.5f * axis, 0.f, 1.f);
    ApplyZoom();
  }
  if (in->GetMouseButtonDown(2)) dragAnchor_ = in->mousePosition();
  else if (in->GetMouseButton(2)) {
    const glm::vec2 now = in->mousePosition();
    if (now != dragAnchor_) {
      engine::Transform& t = cam->gameObject()->transform();
      t.SetPosition(t.position() + (ScreenToWorld(dragAnchor_) - ScreenToWorld(now)));
      dragAnchor_ = now;
      RebuildTiles();
      ZEventSystem::DispatchEvent(GameEventIds::OnMapEditorCameraChange);
    }
  }
}

// ---- saving ----------------------------------------------------------------------------------

bool MapEditorMgr::ValidateMap(std::string& message) const { return ValidateMap(map_ ? &*map_ : nullptr, message); }

bool MapEditorMgr::ValidateMap(const MapData* map, std::string& message) {
  message.clear();
  if (!map) return false;
  const int drop = static_cast<int>(levels::BoxType::DropBox);
  const auto& boxes = map->Placements;
  const auto drops = std::count_if(boxes.begin(), boxes.end(), [&](const BoxPlacement& p) { return p.Type == drop; });
  if (drops != 0 && drops != static_cast<std::ptrdiff_t>(boxes.size())) {
    message = "混合了掉落柜和非掉落柜";
    return false;
  }
  const int scroll = static_cast<int>(levels::BoxType::ScrollBox), move = static_cast<int>(levels::BoxType::MoveBox);
  for (const BoxPlacement& a : boxes) {
    if (a.Type != scroll && a.Type != move) continue;
    for (const BoxPlacement& b : boxes)
      if (&a != &b && b.Row == a.Row && b.Type != a.Type) {
        message = "同一行只能存在同一种滚动柜(移动柜)";
        return false;
      }
  }
  return true;
}

void MapEditorMgr::NormalizeMap(MapData* map, glm::ivec2& shift) {
  shift = {0, 0};
  if (!map || map->Placements.empty()) return;
  int minX = map->Placements.front().Column, minRow = map->Placements.front().Row;
  for (const BoxPlacement& p : map->Placements) minX = std::min(minX, p.Column), minRow = std::min(minRow, p.Row);
  shift = {-minX, -minRow};
  for (BoxPlacement& p : map->Placements) p.Column += shift.x, p.Row += shift.y;
}

bool MapEditorMgr::IsSimilarMap(const MapData* a, const MapData* b) {
  if (!a || !b || a->Id == b->Id) return false;
  if (a->Placements.size() != b->Placements.size()) return false;
  for (const BoxPlacement& p : a->Placements) {
    const bool found = std::any_of(b->Placements.begin(), b->Placements.end(), [&](const BoxPlacement& q) {
      return q.Column == p.Column && q.Row == p.Row && q.Type == p.Type;
    });
    if (!found) return false;
  }
  return true;
}

int MapEditorMgr::FindSimilarMap(const MapData& map, int firstId) {
  for (int id = std::max(1, firstId);; ++id) {
    std::optional<MapData> stored = LevelRepository::LoadMap(id);
    if (!stored) return 0;
    if (IsSimilarMap(&map, &*stored)) return id;
  }
}

void MapEditorMgr::SaveMap() {
  if (!map_) return;
  MapData copy = map_->Clone();
  glm::ivec2 shift;
  NormalizeMap(&copy, shift);
  const int k = FindSimilarMap(copy, 1);
  if (k <= 0) {
    SaveMapConfirmed();
    return;
  }
  EditorDialogParam param(
      "相似地图", "发现已有地图" + std::to_string(k) + "与当前地图相似，是否继续保存？", EditorDialogType::YesOrNo,
      [] {
        if (MapEditorMgr* m = MapEditorMgr::InstanceIfMade()) m->SaveMapConfirmed();
      },
      "确定", "取消");
  UIMgr::Instance().OpenView<UIViews::EditorDialog>({param});
}

bool MapEditorMgr::TryWriteMap(std::string& message, glm::ivec2& shift) {
  shift = {0, 0};
  if (!ValidateMap(message)) return false;
  NormalizeMap(CurrentMap(), shift);
  LevelRepository::SaveMap(CurrentMap());
  return true;
}

void MapEditorMgr::SaveMapConfirmed() {
  std::string message;
  glm::ivec2 shift;
  if (!TryWriteMap(message, shift)) {
    Toast(message);
    return;
  }
  Toast("保存成功");
  RebuildBoxes();
  if (engine::Camera* cam = camera()) {
    engine::Transform& t = cam->gameObject()->transform();
    t.SetPosition(t.position() + glm::vec3(shift.x * kCellW, shift.y * kCellH, 0.f));
  }
  RebuildTiles();
  GameEvents::Send(GameEvents::OnSaveMapSuccess{GetCurrentMapId()});
}

// ---- levels ----------------------------------------------------------------------------------

LevelData* MapEditorMgr::GetCurrentLevel() {
  if (variantIndex_ < 0 || variantIndex_ >= static_cast<int>(variants_.size())) return nullptr;
  return &variants_[static_cast<size_t>(variantIndex_)];
}

void MapEditorMgr::LoadLevel(int levelFileId) {
  variants_.clear();
  for (int v = 0;; ++v) {
    std::optional<LevelData> level = LevelRepository::LoadLevel(levelFileId, v);
    if (!level) break;
    variants_.push_back(std::move(*level));
  }
  if (variants_.empty()) {
    LevelData fresh;
    fresh.Id = levelFileId;
    fresh.TimeLimit = 60;
    variants_.push_back(fresh);
    LevelRepository::SaveLevel(&variants_.front(), 0);
  }
  variantIndex_ = 0;
  PruneBoxParams();
}

void MapEditorMgr::SelectVariant(int index) {
  variantIndex_ = index;
  PruneBoxParams();
}

void MapEditorMgr::AddVariant(int levelFileId) {
  if (variants_.empty()) return;
  const int n = static_cast<int>(variants_.size());
  LevelRepository::SaveLevel(&variants_.back(), n);
  if (std::optional<LevelData> copy = LevelRepository::LoadLevel(levelFileId, n)) variants_.push_back(std::move(*copy));
}

void MapEditorMgr::SaveCurrentLevel() {
  if (LevelData* level = GetCurrentLevel()) LevelRepository::SaveLevel(level, variantIndex_);
}

void MapEditorMgr::PruneBoxParams() {
  LevelData* level = GetCurrentLevel();
  if (!level) return;
  std::optional<MapData> map = LevelRepository::LoadMap(level->MapId);
  if (!map) return;
  bool removed = false;
  auto& overrides = level->BoxParamOverrides;
  for (size_t i = overrides.size(); i-- > 0;) {
    const int serial = overrides[i].BoxSerial;
    const bool used =
        std::any_of(map->Placements.begin(), map->Placements.end(), [&](const BoxPlacement& p) { return p.Serial == serial; });
    if (!used) {
      overrides.erase(overrides.begin() + static_cast<std::ptrdiff_t>(i));
      removed = true;
    }
  }
  if (removed) SaveCurrentLevel();
}

// ---- batch capture ---------------------------------------------------------------------------

engine::Routine MapEditorMgr::CaptureAllMaps(glm::vec4 rect) {
  for (int id = 1;; ++id) {
    if (!LevelRepository::LoadMap(id)) co_return;
    if (MapEditorMgr* m = InstanceIfMade()) m->LoadMap(id);
    co_yield engine::WaitEndOfFrame{};
    std::shared_ptr<engine::Texture2D> shot = engine::ScreenCapture::CaptureScreenshotAsTexture();
    if (!shot) {
      Log::Error("MapEditorMgr: no screen to capture for map " + std::to_string(id));
      continue;
    }
    std::shared_ptr<engine::Texture2D> crop = GameUtil::CropTexture(shot, engine::Rect(rect.x, rect.y, rect.z, rect.w));
    if (!crop) continue;
    const std::filesystem::path dir = DataFileLoader::WorkingFolder() / "MapScreenShot";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::vector<uint8_t> png = crop->EncodeToPNG();
    std::ofstream out(dir / (std::to_string(id) + ".png"), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!out) Log::Error("MapEditorMgr: could not write the capture of map " + std::to_string(id));
  }
}
