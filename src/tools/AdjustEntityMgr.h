#pragma once
// The core of the entity-adjustment tool: two previews of one goods entity, in every slot of a
// normal box ("AdjustEntityRoot" at (1000, 1000, 1000)) and alone ("AdjustEntitySingleRoot" at
// (2000, 1000, 1000)), each under an orthographic camera that draws into a texture of the view;
// the entity model's position (an offset from where its template puts it), rotation and scale (a
// factor of its template's size) in a slot and its hidden-goods symbol being
// tuned; the report "./AdjustEntityReport.json" (one record per entity, in the order of first
// saving), the default adjustment (player data DefaultAdjustEntityData) and the hide configuration
// of the level repository; pictures of the single preview under "./ScreenShot/". The state lives
// in the game context and outlasts the view: the report and the edited values stay between
// openings.
//
//   AdjustEntityMgr& m = AdjustEntityMgr::Instance();
//   m.Init(boxTexture, singleTexture);  m.ShowEntity("apple");
//   m.SetRotation(1, 45.f);  m.Save();
//   m.Dispose();
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/routine/Routine.h"
#include "src/core/FrameTask.h"
#include "src/core/Singleton.h"
#include "src/tools/EntityPreviewGoods.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

struct AdjustEntityData {
  std::string EntityName;
  float PosX = 0.f, PosY = 0.f, PosZ = 0.f;
  float RotX = 0.f, RotY = 0.f, RotZ = 0.f;
  float Scale = 0.f;
};

struct AdjustEntityReport {
  std::vector<AdjustEntityData> Datas;
};

// Mesh bounds of objects in world space, and aligning an object by a point of its bounds.
namespace BoundsUtil {
struct Box {
  glm::vec3 center{0.f};
  glm::vec3 size{0.f};
  glm::vec3 min() const { return center - size * 0.5f; }
  glm::vec3 max() const { return center + size * 0.5f; }
};
// Every vertex of every mesh filter under t, in world space; a zero box without any.
Box GetWorldBounds(engine::Transform* t);
// The midpoint of the world bounds' corners taken into t's local space.
glm::vec3 GetLocalCenter(engine::Transform* t);
// Moves t so the point `pivot` (0..1 per axis) of its bounds sits at its parent's origin.
void AlignToPivot(engine::Transform* t, glm::vec3 pivot);
// Places `marker` (made as "center" under t when null) at t's local bounds centre.
void SetCenterMarker(engine::Transform* t, engine::Transform* marker);
}  // namespace BoundsUtil

class AdjustEntityMgr : public Singleton<AdjustEntityMgr> {
 public:
  static constexpr const char* kReportName = "AdjustEntityReport";
  static constexpr const char* kCaptureFolder = "ScreenShot";
  // Entity pictures are kept apart from the level pictures of the same folder.
  static constexpr const char* kCapturePrefix = "entity_";

  ~AdjustEntityMgr() override;

  void Init(std::shared_ptr<engine::RenderTexture> boxTexture, std::shared_ptr<engine::RenderTexture> singleTexture);
  void Dispose();
  void ShowEntity(const std::string& name);
  // The report's record of that entity; none while no report is loaded.
  const AdjustEntityData* FindData(const std::string& name) const;
  void AutoAlign();
  void Reset();
  void ResetHide();
  void Save();
  void SaveDefault();
  void SaveHide();
  // Rotates the single preview's model about the world axes; its new local Euler angles.
  glm::vec3 RotateSingle(glm::vec3 euler);
  void Capture();

  // axis 0, 1, 2 = x, y, z.
  float Rotation(int axis) const { return rotation_[axis]; }
  void SetRotation(int axis, float degrees);
  float Scale() const { return scale_; }
  void SetScale(float s);
  glm::vec3 Position() const { return position_; }
  float HideX() const { return hideX_; }
  float HideY() const { return hideY_; }
  void SetHideX(float x);
  void SetHideY(float y);
  float HideScale() const { return hideScale_; }
  void SetHideScale(float s);
  bool HideSymbolShown() const { return hideSymbolShown_; }
  void SetHideSymbolShown(bool on);
  bool HasHideAdjust() const { return hasHideAdjust_; }
  void SetHasHideAdjust(bool on) { hasHideAdjust_ = on; }
  bool Excluded() const { return excluded_; }
  void SetExcluded(bool on) { excluded_ = on; }

  engine::GameObject* SingleRoot() const { return singleRoot_.GetAlive(); }
  engine::GameObject* BoxRoot() const { return boxRoot_.GetAlive(); }
  engine::Camera* BoxCamera() const { return boxCamera_.GetAlive(); }
  engine::Camera* SingleCamera() const { return singleCamera_.GetAlive(); }
  const std::string& CurrentEntity() const { return current_; }
  const std::optional<AdjustEntityReport>& Report() const { return report_; }
  const AdjustEntityData& DefaultData();
  int BoxInstanceCount() const { return static_cast<int>(boxInstances_.size()); }
  engine::GameObject* SingleInstance() const { return singleInstance_.GetAlive(); }
  engine::GameObject* BoxInstance(int i) const;
  bool Capturing() const { return capture_.IsRunning(); }
  // The file a capture of the entity writes: one plain name under "./ScreenShot/"; none when the
  // name leaves nothing usable.
  static std::optional<std::filesystem::path> CapturePath(const std::string& entityName);
  // The entity template's model: its child "model", else its first child.
  static engine::Transform* ModelOf(engine::GameObject* instance);
  // Wraps a rotation into 0..360 (values already there stay, 360 included).
  static float WrapDegrees(float degrees);

 private:
  friend class Singleton<AdjustEntityMgr>;
  AdjustEntityMgr() = default;

  void ClearEntity();
  void ApplyPosition();
  void ApplyRotationAndScale();
  void ApplyHide();
  static engine::Routine CaptureTask();

  std::optional<AdjustEntityReport> report_;
  std::optional<AdjustEntityData> default_;
  std::string current_;
  glm::vec3 loadedPosition_{0.f}, loadedRotation_{0.f};
  float loadedScale_ = 0.f;
  bool loadedHasHideAdjust_ = false, loadedExcluded_ = false;
  float loadedHideX_ = 0.f, loadedHideY_ = 0.f, loadedHideScale_ = 0.f;
  // The model's own place and size in its template, which the adjustment offsets and scales.
  glm::vec3 authoredPosition_{0.f}, authoredScale_{1.f};
  glm::vec3 position_{0.f}, rotation_{0.f};
  float scale_ = 0.f;
  float hideX_ = 0.f, hideY_ = 0.f, hideScale_ = 0.f;
  bool hasHideAdjust_ = false, excluded_ = false;
  bool hideSymbolShown_ = false;
  engine::Ref<engine::GameObject> boxRoot_, singleRoot_;
  std::vector<engine::Ref<engine::GameObject>> slots_;
  std::vector<engine::Ref<engine::GameObject>> boxInstances_;
  engine::Ref<engine::GameObject> singleInstance_;
  std::unique_ptr<PreviewGoodsView> goodsView_;
  engine::Ref<engine::Camera> boxCamera_, singleCamera_;
  FrameTaskRef capture_;
};

// The editors' "adjusted" mark: the entity has a record in the loaded report and is not deleted.
bool HasAdjustment(const std::string& entityName);

// The report file's JSON: {"Datas":[{...members in declaration order...}]}.
std::string AdjustEntityReportJson(const AdjustEntityReport& report);
std::optional<AdjustEntityReport> ParseAdjustEntityReport(const std::string& text);
