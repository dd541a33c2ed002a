#pragma once
// The shared core of the map editor and the level editor: its own small editing scene
// ("MapEditorRoot" with "TileRoot", "BoxRoot" and an orthographic camera), the map being edited, the
// variants of the level being edited, the placement grid (cells of 0.575 x 0.63 world units), the
// hover preview and the selection, the rules a map must pass to be saved, the batch capture of
// every map and the map and level spreadsheets. Main thread only.
//
//   MapEditorMgr& m = MapEditorMgr::Instance();
//   m.Open(true);  m.SetViewRect({0, 400, 1080, 1520});  m.LoadMap(1);
//   ... the tick places, selects, zooms and pans from the mouse ...
//   m.Close();
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/routine/Routine.h"
#include "src/core/Singleton.h"
#include "src/core/UpdatableSingleton.h"
#include "src/levels/LevelRecords.h"
#include "src/tools/EditorBox.h"

using levels::BoxPlacement;
using levels::LevelData;
using levels::MapData;

struct MapCell {
  int x = 0, y = 0;
  bool operator==(const MapCell&) const = default;
};

class MapEditorMgr : public UpdatableSingleton<MapEditorMgr> {
 public:
  static constexpr float kCellW = 0.575f;
  static constexpr float kCellH = 0.63f;
  static constexpr int kMaxTiles = 100;
  // The largest step whose tile shows every cell; a wider step stretches that tile.
  static constexpr int kMaxTileStep = 8;
  // The grid cell frame: a dark line with a light inner edge.
  static constexpr engine::Color32 kTileLine{40, 28, 18, 110};
  static constexpr engine::Color32 kTileEdge{255, 255, 255, 140};
  using ParamProvider = std::function<std::vector<int>(std::vector<int>*)>;

  ~MapEditorMgr() override;

  // ---- lifecycle and framing
  void Open(bool editable);
  void Close();
  bool IsOpen() const { return open_; }
  bool Editable() const { return editable_; }
  // Screen pixels (x, y from the lower left, width, height).
  void SetViewRect(glm::vec4 rect) { viewRect_ = rect; }
  glm::vec4 ViewRect() const { return viewRect_; }
  void FitCamera();
  void RebuildTiles();
  void RebuildBoxes();
  bool TilesHidden() const { return tilesHidden_; }
  void SetTilesHidden(bool hidden);
  static MapCell WorldToCell(glm::vec3 world);
  static glm::vec3 CellToWorld(int x, int y);
  engine::Camera* camera() const { return camera_.GetAlive(); }
  float ZoomFraction() const { return zoom_; }
  glm::vec2 ZoomRange() const { return {zoomMin_, zoomMax_}; }

  // ---- maps and boxes
  void LoadMap(int mapId);
  MapData* CurrentMap() { return map_ ? &*map_ : nullptr; }
  void SetCurrentMap(std::optional<MapData> map) { map_ = std::move(map); }
  int GetCurrentMapId() const { return map_ ? map_->Id : 0; }
  int CurrentBoxType() const { return boxType_; }
  void SetCurrentBoxType(int type) { boxType_ = type; }
  void SetBoxType(int type, ParamProvider provider);
  BoxPlacement* SelectedBox();
  void SelectBox(const BoxPlacement* placement);
  void PlaceBox(MapCell cell);
  bool HasSpace(MapCell cell, int type, const BoxPlacement* ignored) const;
  BoxPlacement* FindBoxAt(MapCell cell);
  void DeleteSelectedBox();
  bool GetBoxParams(const BoxPlacement* placement, std::vector<int>& params, int& serial) const;
  void RefreshBox(int serial);
  void ApplyPreviewParams();
  glm::vec3 GetSelectedBoxScreenPoint() const;

  // ---- saving
  void SaveMap();
  void SaveMapConfirmed();
  bool TryWriteMap(std::string& message, glm::ivec2& shift);
  bool ValidateMap(std::string& message) const;
  static bool ValidateMap(const MapData* map, std::string& message);
  static void NormalizeMap(MapData* map, glm::ivec2& shift);
  static int FindSimilarMap(const MapData& map, int firstId);
  static bool IsSimilarMap(const MapData* a, const MapData* b);

  // ---- levels
  const std::vector<LevelData>& Variants() const { return variants_; }
  int SelectedVariantIndex() const { return variantIndex_; }
  LevelData* GetCurrentLevel();
  void LoadLevel(int levelFileId);
  void SelectVariant(int index);
  void AddVariant(int levelFileId);
  void SaveCurrentLevel();
  void PruneBoxParams();

  // ---- batch capture and spreadsheets (MapSheets.cpp)
  // rect in fractions of the screen (x, y from the lower left, width, height).
  engine::Routine CaptureAllMaps(glm::vec4 rect);
  static void ExportMaps();
  static void ImportMaps();
  static void ExportLevels();
  static void ImportLevels();
  static glm::ivec2 CountRowsAndColumns(const MapData* map);
  // The box count, then the count of each kind in BoxType order.
  static int CountBoxKinds(const MapData* map, int (&kinds)[levels::kBoxTypeCount]);
  static void ForEachLevel(const std::function<void(int id, int variant, const LevelData& level)>& action);

  // ---- for the views and tests
  const std::vector<std::unique_ptr<EditorBox>>& BoxViews() const { return boxViews_; }
  EditorBox* Preview() const { return previewShown_ ? preview_.get() : nullptr; }
  EditorBox* ViewOf(int serial) const;
  int TileCount() const { return static_cast<int>(tiles_.size()); }
  int TileObjectCount() const { return static_cast<int>(tiles_.size() + tilePool_.size()); }
  engine::GameObject* root() const { return root_.GetAlive(); }
  // The grid tile covering step x step cells, made once per step and shared.
  static std::shared_ptr<engine::Sprite> TileSprite(int step = 1);

 protected:
  void OnTick() override;

 private:
  friend class Singleton<MapEditorMgr>;
  MapEditorMgr() = default;

  struct Tile {
    engine::Ref<engine::GameObject> go;
    engine::Ref<engine::SpriteRenderer> renderer;
  };
  std::unique_ptr<EditorBox> TakeView(const std::string& kind);
  void RecycleView(std::unique_ptr<EditorBox> view);
  void CreateViewFor(const BoxPlacement& p);
  void RemoveViewOf(int serial);
  void RefreshMarks();
  void ShowPreview(bool show);
  void MovePreview(MapCell cell);
  glm::vec3 ScreenToWorld(glm::vec2 screen) const;
  glm::vec2 ScreenSize() const;
  void ApplyZoom();

  bool open_ = false;
  bool editable_ = false;
  engine::Ref<engine::GameObject> root_, tileRoot_, boxRoot_;
  engine::Ref<engine::Camera> camera_;
  float zoomMin_ = 1.f, zoomMax_ = 2.f, zoom_ = 0.f;
  glm::vec4 viewRect_{0.f};
  glm::vec2 dragAnchor_{0.f};
  std::vector<Tile> tiles_;
  std::deque<Tile> tilePool_;
  std::vector<std::unique_ptr<EditorBox>> boxViews_;
  std::map<std::string, std::deque<std::unique_ptr<EditorBox>>> pools_;
  std::unique_ptr<EditorBox> preview_;
  bool previewShown_ = false;
  std::vector<LevelData> variants_;
  int variantIndex_ = 0;
  std::optional<MapData> map_;
  int boxType_ = 0;
  std::optional<int> selectedSerial_;
  bool tilesHidden_ = false;
  ParamProvider provider_;
  std::map<int, std::shared_ptr<engine::Sprite>> tileSprites_;
};
