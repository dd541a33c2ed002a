/*
 * Previews an entity inside a goods box and on its own, lets its position, rotation, scale and
 * hide symbol be tuned, and saves the result. Init loads the report and builds two scenes, each
 * with a camera drawing into a texture, so it must come before ShowEntity, which fills them.
 * ShowEntity measures a temporary copy and keeps the loaded values; the setters change working
 * values and push them to the live instances. Save, SaveDefault and SaveHide write those to three
 * different stores, and Capture shoots the single scene into a PNG over several frames.
 */
#include "src/tools/AdjustEntityMgr.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/JsonText.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenCapture.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/data/DataFileLoader.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/GOODS_BOX_NORMAL.h"
#include "src/core/ui/Layers.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/view/UIViewRoot.h"
#include "src/levels/EntityCatalog.h"
#include "src/levels/LevelRepository.h"
#include "src/player/PlayerDataStore.h"

namespace {

// Both cameras draw the same layer, so it is the distance between the two roots that keeps one
// scene out of the other's picture.
constexpr glm::vec3 kBoxRootPosition{1000.f, 1000.f, 1000.f};
constexpr glm::vec3 kSingleRootPosition{2000.f, 1000.f, 1000.f};
constexpr float kCameraZ = -10.f;

// ordered_json writes members in the order they are added, where plain nlohmann::json would sort
// them by name. The names must match those read in FromJson.
nlohmann::ordered_json ToJson(const AdjustEntityData& d) {
  nlohmann::ordered_json j;
  j["EntityName"] = d.EntityName;
  j["PosX"] = d.PosX;
  j["PosY"] = d.PosY;
  j["PosZ"] = d.PosZ;
  j["RotX"] = d.RotX;
  j["RotY"] = d.RotY;
  j["RotZ"] = d.RotZ;
  j["Scale"] = d.Scale;
  return j;
}

// Members missing or of another kind keep the new record's values.
AdjustEntityData FromJson(const nlohmann::json& j) {
  AdjustEntityData d;
  // An element that is not an object still yields a record with default values, so a list of a
  // stray 5 and one object loads as two records.
  if (!j.is_object()) return d;
  auto num = [&](const char* key, float& out) {
    if (auto it = j.find(key); it != j.end() && it->is_number()) out = it->get<float>();
  };
  if (auto it = j.find("EntityName"); it != j.end() && it->is_string()) d.EntityName = it->get<std::string>();
  num("PosX", d.PosX);
  num("PosY", d.PosY);
  num("PosZ", d.PosZ);
  num("RotX", d.RotX);
  num("RotY", d.RotY);
  num("RotZ", d.RotZ);
  num("Scale", d.Scale);
  return d;
}

// Input blocked for the capture; given back however the task ends.
struct InputBlock {
  InputBlock() {
    if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) {
      root->BlockInput();
      // Remembers that this object made the block: without a view root at the start, the
      // destructor must not unblock one that has appeared since.
      blocked = true;
    }
  }
  ~InputBlock() {
    if (blocked)
      if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->UnblockInput();
  }
  // A copy would give the same block back a second time.
  InputBlock(const InputBlock&) = delete;
  InputBlock& operator=(const InputBlock&) = delete;
  bool blocked = false;
};

// The camera clears to transparent black, so the parts of the texture that no model covers stay
// see-through. The mask is a bit and not a layer number: layer 3, for example, would give 8.
engine::Camera* MakeCamera(engine::GameObject* parent, glm::vec3 local, float size,
                           std::shared_ptr<engine::RenderTexture> target) {
  engine::GameObject* go = engine::GameObject::Create("Camera", parent);
  go->transform().SetLocalPosition(local);
  auto* cam = go->AddComponent<engine::Camera>();
  cam->clearFlags = engine::CameraClearFlags::SolidColor;
  cam->backgroundColor = engine::Color{0.f, 0.f, 0.f, 0.f};
  cam->cullingMask = 1 << Layers::DefaultLayer();
  cam->orthographic = true;
  cam->orthographicSize = size;
  cam->targetTexture = std::move(target);
  return cam;
}

}  // namespace

// ---- the report file ---------------------------------------------------------------------------

std::string AdjustEntityReportJson(const AdjustEntityReport& report) {
  nlohmann::ordered_json j;
  // Set before the loop so that a report without records is written as an object with an empty
  // list; otherwise the untouched value would be written as null.
  j["Datas"] = nlohmann::ordered_json::array();
  for (const AdjustEntityData& d : report.Datas) j["Datas"].push_back(ToJson(d));
  return j.dump(2);
}

// Empty text gives nullopt without a log entry, broken JSON or a non-object gives nullopt with
// one, and an object without a "Datas" list gives an empty report.
std::optional<AdjustEntityReport> ParseAdjustEntityReport(const std::string& text) {
  if (text.empty()) return std::nullopt;
  try {
    const nlohmann::json j = engine::ParseJson(text);
    // Thrown to reach the handler below, so a wrong shape is logged in the same way as broken
    // syntax.
    if (!j.is_object()) throw std::runtime_error("not an object");
    AdjustEntityReport report;
    if (auto it = j.find("Datas"); it != j.end() && it->is_array())
      for (const auto& d : *it) report.Datas.push_back(FromJson(d));
    return report;
  } catch (const std::exception& e) {
    Log::ErrorFormat("加载json失败，json:{0}, msg:{1}\n{2}", text, std::string(e.what()), std::string("AdjustEntityReport"));
    return std::nullopt;
  }
}

// Asks for the manager without creating it, so the answer is false until one has been made. An
// entity listed as deleted counts as not adjusted, even though its record is still in the report.
bool HasAdjustment(const std::string& entityName) {
  const AdjustEntityMgr* m = AdjustEntityMgr::InstanceIfMade();
  if (!m || !m->FindData(entityName)) return false;
  const std::vector<std::string>& deleted = levels::EntityCatalog::GetDeletedEntities();
  return std::find(deleted.begin(), deleted.end(), entityName) == deleted.end();
}

// ---- bounds ------------------------------------------------------------------------------------

namespace BoundsUtil {

// Grows a box round the world position of each mesh vertex below t. The start values are reversed
// extremes, so the first vertex replaces both: vertices (1,0,0) and (3,2,0) give centre (2,1,0)
// and size (2,2,0). Without any vertex those extremes would make a meaningless box, so a default
// one is returned.
Box GetWorldBounds(engine::Transform* t) {
  if (!t) return {};
  constexpr float kMax = std::numeric_limits<float>::max();
  glm::vec3 mn(kMax), mx(-kMax);
  bool any = false;
  for (engine::MeshFilter* f : t->gameObject()->GetComponentsInChildren<engine::MeshFilter>(true)) {
    if (!f->sharedMesh) continue;
    const glm::mat4& m = f->transform().localToWorldMatrix();
    for (const glm::vec3& v : f->sharedMesh->vertices()) {
      const glm::vec3 w(m * glm::vec4(v, 1.f));
      mn = glm::min(mn, w);
      mx = glm::max(mx, w);
      any = true;
    }
  }
  if (!any) return {};
  return Box{(mn + mx) * 0.5f, mx - mn};
}

// Such a transform keeps midpoints, so the mean of the two converted corners is the world box's
// centre seen from t, whatever t's rotation.
glm::vec3 GetLocalCenter(engine::Transform* t) {
  if (!t) return glm::vec3(0.f);
  const Box b = GetWorldBounds(t);
  return (t->InverseTransformPoint(b.min()) + t->InverseTransformPoint(b.max())) * 0.5f;
}

// Moves t so that the chosen point of its bounds lands on its parent's origin; pivot runs from 0
// to 1 along each axis. With parent-space corners (-1,2,-1) and (3,6,1) and pivot (0.5,0,0.5), p
// is (1,2,0), so a model at (0,0,0) goes to (-1,-2,0). Without a parent there is no space to align
// in and nothing happens.
void AlignToPivot(engine::Transform* t, glm::vec3 pivot) {
  if (!t || !t->parent()) return;
  const Box b = GetWorldBounds(t);
  const glm::vec3 mn = t->parent()->InverseTransformPoint(b.min());
  const glm::vec3 mx = t->parent()->InverseTransformPoint(b.max());
  const glm::vec3 p = mn + (mx - mn) * pivot;
  t->SetLocalPosition(t->localPosition() - p);
}

// The centre is expressed in t's own space, so a marker passed in lands on it only as a direct
// child of t, which the one created here is.
void SetCenterMarker(engine::Transform* t, engine::Transform* marker) {
  if (!t) return;
  if (!marker) marker = &engine::GameObject::Create("center", t->gameObject())->transform();
  marker->SetLocalPosition(GetLocalCenter(t));
}

}  // namespace BoundsUtil

// ---- the manager -------------------------------------------------------------------------------

AdjustEntityMgr::~AdjustEntityMgr() { goodsView_.reset(); }

// Angles within 0 to 360 pass unchanged, 360 included, so the upper end does not jump to 0. Others
// are folded: 725 gives 5, -30 gives 330 and 720 gives 0. NaN and the infinities give 0.
float AdjustEntityMgr::WrapDegrees(float degrees) {
  if (!std::isfinite(degrees)) return 0.f;
  if (degrees < 0.f || degrees > 360.f) {
    degrees = std::fmod(degrees, 360.f);
    if (degrees < 0.f) degrees += 360.f;
  }
  return std::clamp(degrees, 0.f, 360.f);
}

// Adjustments go to this child and not to the instance itself, which sits at zero in its slot. A
// child named "model" is preferred, and the first child is taken when there is none.
engine::Transform* AdjustEntityMgr::ModelOf(engine::GameObject* instance) {
  if (!instance) return nullptr;
  if (engine::Transform* m = instance->transform().Find("model")) return m;
  return instance->transform().GetChild(0);
}

std::optional<std::filesystem::path> AdjustEntityMgr::CapturePath(const std::string& entityName) {
  // One plain file name: separators, control characters and dots that would climb become "_".
  std::string safe;
  for (unsigned char c : entityName) safe += (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':') ? '_' : char(c);
  // Each pass puts one character in place of two, so the loop ends. "../x" has become ".._x" above
  // and turns into "__x" here, while single dots stay: "a...b" gives "a_.b".
  for (size_t at; (at = safe.find("..")) != std::string::npos;) safe.replace(at, 2, "_");
  if (safe.empty()) return std::nullopt;
  std::optional<std::filesystem::path> path = DataFileLoader::WorkingFilePath(kCaptureFolder, kCapturePrefix + safe, "png");
  if (!path) return std::nullopt;
  // Still inside the folder once resolved.
  const std::filesystem::path folder = std::filesystem::weakly_canonical(DataFileLoader::WorkingFolder() / kCaptureFolder);
  // weakly_canonical also accepts a path whose end does not exist yet, so a first capture passes.
  // Folder and file need the same treatment, or two spellings of one folder would compare as
  // different.
  const std::filesystem::path file = std::filesystem::weakly_canonical(*path);
  if (file.parent_path() != folder) return std::nullopt;
  return path;
}

// The stored text is parsed on the first call and the result kept in default_. With nothing
// stored, the default has scale 1.
const AdjustEntityData& AdjustEntityMgr::DefaultData() {
  if (!default_) {
    AdjustEntityData d;
    d.Scale = 1.f;
    const std::string text = PlayerDataStore::GetString(PlayerDataKey::DefaultAdjustEntityData);
    if (!text.empty()) {
      try {
        const nlohmann::json j = engine::ParseJson(text);
        if (j.is_object()) d = FromJson(j);
      } catch (const std::exception&) {
        // An unreadable default is the plain one.
      }
    }
    default_ = d;
  }
  return *default_;
}

// The pointer leads into the report's vector, so it can die when Save adds a record or Init loads
// the report again; use it at once and do not keep it.
const AdjustEntityData* AdjustEntityMgr::FindData(const std::string& name) const {
  if (!report_) return nullptr;
  for (const AdjustEntityData& d : report_->Datas)
    if (d.EntityName == name) return &d;
  return nullptr;
}

// The list holds only copies that were really made, so an index here need not be the slot's
// number. An index out of range and a destroyed instance both give null.
engine::GameObject* AdjustEntityMgr::BoxInstance(int i) const {
  if (i < 0 || i >= BoxInstanceCount()) return nullptr;
  return boxInstances_[static_cast<size_t>(i)].GetAlive();
}

void AdjustEntityMgr::Init(std::shared_ptr<engine::RenderTexture> boxTexture,
                           std::shared_ptr<engine::RenderTexture> singleTexture) {
  report_ = ParseAdjustEntityReport(DataFileLoader::LoadText("", kReportName, "json"));
  // A missing or unreadable report becomes an empty one, because Save does nothing without a
  // report.
  if (!report_) report_ = AdjustEntityReport{};
  // Clears what an earlier Init built, so calling Init again does not leave a second pair of
  // scenes behind.
  Dispose();
  engine::GameObject* boxRoot = engine::GameObject::Create("AdjustEntityRoot");
  boxRoot->transform().SetLocalPosition(kBoxRootPosition);
  boxRoot_ = boxRoot->ref();
  engine::GameObject* singleRoot = engine::GameObject::Create("AdjustEntitySingleRoot");
  singleRoot->transform().SetLocalPosition(kSingleRootPosition);
  singleRoot_ = singleRoot->ref();

  ResMgr* res = ResMgr::InstanceIfAlive();
  std::shared_ptr<PrefabTemplate> boxTpl = res ? res->GetPrefab(PrefabNames::GOODS_BOX_NORMAL) : nullptr;
  engine::GameObject* box = boxTpl ? boxTpl->Instantiate(boxRoot) : nullptr;
  if (!box) Log::Error("AdjustEntityMgr: no normal box template");
  if (box) {
    box->transform().SetLocalPosition(glm::vec3(0.f));
    box->transform().SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    box->transform().SetLocalScale(glm::vec3(1.f));
    if (engine::Transform* poss = box->transform().Find("poss"))
      for (engine::Transform* slot : poss->children()) slots_.push_back(slot->gameObject()->ref());
  }
  float minX = 0.f, maxX = 0.f, minY = 0.f, maxY = 0.f, minZ = 0.f, maxZ = 0.f;
  if (!box || !UIUtil::GetMeshBounds(box, minX, maxX, minY, maxY, minZ, maxZ)) minX = maxX = minY = maxY = 0.f;
  // Half the larger side: a box 4 wide and 6 high gives 3. The floor of 0.01 keeps the size above
  // zero when there is no box to measure.
  const float size = std::max(std::max(maxX - minX, maxY - minY) / 2.f, 0.01f);
  // The bounds are turned into the root's space for the camera, which is its child: a box reaching
  // from x 998 to 1002 has its centre at 1000, which is 0 below a root at 1000.
  const glm::vec3 centre = boxRoot->transform().InverseTransformPoint(glm::vec3((minX + maxX) / 2.f, (minY + maxY) / 2.f, 0.f));
  // The cameras keep scale 1: a flat scale would leave their view without an inverse.
  boxCamera_ =
      engine::Ref<engine::Camera>(MakeCamera(boxRoot, glm::vec3(centre.x, centre.y, kCameraZ), size, std::move(boxTexture)));
  singleCamera_ =
      engine::Ref<engine::Camera>(MakeCamera(singleRoot, glm::vec3(0.f, 0.f, kCameraZ), size, std::move(singleTexture)));
}

void AdjustEntityMgr::ClearEntity() {
  for (auto& r : boxInstances_)
    if (engine::GameObject* go = r.GetAlive()) engine::GameObject::Destroy(go);
  boxInstances_.clear();
  if (engine::GameObject* go = singleInstance_.GetAlive()) engine::GameObject::Destroy(go);
  singleInstance_.Reset();
  goodsView_.reset();
}

void AdjustEntityMgr::Dispose() {
  // Stopped first, because the task works with the single camera and instance that are destroyed
  // below. The report, the default and the current name outlive this call.
  capture_.Stop();
  ClearEntity();
  for (auto* root : {&boxRoot_, &singleRoot_}) {
    if (engine::GameObject* go = root->GetAlive()) engine::GameObject::Destroy(go);
    root->Reset();
  }
  slots_.clear();
  boxCamera_.Reset();
  singleCamera_.Reset();
}

void AdjustEntityMgr::ShowEntity(const std::string& name) {
  current_ = name;
  ClearEntity();
  ResMgr* res = ResMgr::InstanceIfAlive();
  std::shared_ptr<PrefabTemplate> tpl = res ? res->GetEntityPrefab(name) : nullptr;
  if (!tpl) {
    Log::Error("AdjustEntityMgr: no entity template named " + name);
    return;
  }
  // This copy is made only to be measured and is given up again below. Its model still stands at
  // its authored place, which the later offsets and factors are counted from.
  if (engine::GameObject* copy = tpl->Instantiate(nullptr)) {
    const AdjustEntityData* found = FindData(name);
    const AdjustEntityData& d = found ? *found : DefaultData();
    if (engine::Transform* model = ModelOf(copy)) {
      // Our models size and place themselves: the adjustment is an offset from that place and a
      // factor of that size.
      authoredPosition_ = model->localPosition();
      authoredScale_ = model->localScale();
      model->SetLocalPosition(authoredPosition_ + glm::vec3(d.PosX, d.PosY, d.PosZ));
      model->SetLocalEulerAngles({d.RotX, d.RotY, d.RotZ});
      model->SetLocalScale(authoredScale_ * d.Scale);
      loadedPosition_ = model->localPosition() - authoredPosition_;
      loadedRotation_ = model->localEulerAngles();
      // The factor is read back from x alone: an authored 2 with Scale 1.5 gives 3, and 3 / 2 is
      // 1.5 again. An authored x of 0 cannot be divided by, so the record's value is taken.
      loadedScale_ = authoredScale_.x != 0.f ? model->localScale().x / authoredScale_.x : d.Scale;
      const levels::HideAdjustEntry* hide = levels::LevelRepository::GetHideAdjust(name);
      loadedHasHideAdjust_ = hide != nullptr;
      loadedHideX_ = hide ? hide->OffsetX : 0.f;
      loadedHideY_ = hide ? hide->OffsetY : 0.f;
      loadedHideScale_ = hide ? hide->Scale : 0.f;
      loadedExcluded_ = levels::LevelRepository::IsHideExcluded(name);
    }
    engine::GameObject::Destroy(copy);
  }
  for (auto& slot : slots_) {
    engine::GameObject* parent = slot.GetAlive();
    if (!parent) continue;
    if (engine::GameObject* go = tpl->Instantiate(parent)) {
      go->transform().SetLocalPosition(glm::vec3(0.f));
      boxInstances_.push_back(go->ref());
    }
  }
  if (engine::GameObject* root = singleRoot_.GetAlive())
    if (engine::GameObject* go = tpl->Instantiate(root)) {
      go->transform().SetLocalPosition(glm::vec3(0.f));
      singleInstance_ = go->ref();
      // The goods view belongs to the single instance, so hide settings show there and not in the
      // box.
      goodsView_ = Port<EntityPreviewGoods>::Get().Take(go, name);
    }
  // These two come last because they push the loaded values to the instances and the goods view,
  // which have to exist by then.
  Reset();
  ResetHide();
}

// Moves the box copies only; the single preview keeps its authored position. Each call starts from
// the authored place, so repeated calls do not add up.
void AdjustEntityMgr::ApplyPosition() {
  for (auto& r : boxInstances_)
    if (engine::Transform* m = ModelOf(r.GetAlive())) m->SetLocalPosition(authoredPosition_ + position_);
}

void AdjustEntityMgr::ApplyRotationAndScale() {
  auto apply = [this](engine::GameObject* go) {
    if (engine::Transform* m = ModelOf(go)) {
      m->SetLocalEulerAngles(rotation_);
      m->SetLocalScale(authoredScale_ * scale_);
    }
  };
  for (auto& r : boxInstances_) apply(r.GetAlive());
  apply(singleInstance_.GetAlive());
}

// hideSymbolShown_ has no loaded counterpart, so the choice to show the symbol carries over to the
// next entity's view.
void AdjustEntityMgr::ApplyHide() {
  if (!goodsView_) return;
  goodsView_->SetHideSymbolOffset(hideX_, hideY_);
  goodsView_->SetHideSymbolScale(hideScale_);
  goodsView_->SetHideSymbol(hideSymbolShown_);
}

// The loaded values are set in ShowEntity and Save leaves them alone, so this goes back to the
// entity as it was shown, even after a Save.
void AdjustEntityMgr::Reset() {
  position_ = loadedPosition_;
  rotation_ = loadedRotation_;
  scale_ = loadedScale_;
  ApplyPosition();
  ApplyRotationAndScale();
}

void AdjustEntityMgr::ResetHide() {
  hasHideAdjust_ = loadedHasHideAdjust_;
  excluded_ = loadedExcluded_;
  hideX_ = loadedHideX_;
  hideY_ = loadedHideY_;
  hideScale_ = loadedHideScale_;
  ApplyHide();
}

// Axis 0, 1 or 2 means x, y or z; other numbers are ignored, as they would index outside the
// vector.
void AdjustEntityMgr::SetRotation(int axis, float degrees) {
  if (axis < 0 || axis > 2) return;
  rotation_[axis] = WrapDegrees(degrees);
  ApplyRotationAndScale();
}

void AdjustEntityMgr::SetScale(float s) {
  scale_ = s;
  ApplyRotationAndScale();
}

// The view takes both offsets in one call, so the unchanged y goes along. The field is set even
// without a view, and SaveHide reads the field.
void AdjustEntityMgr::SetHideX(float x) {
  hideX_ = x;
  if (goodsView_) goodsView_->SetHideSymbolOffset(hideX_, hideY_);
}

void AdjustEntityMgr::SetHideY(float y) {
  hideY_ = y;
  if (goodsView_) goodsView_->SetHideSymbolOffset(hideX_, hideY_);
}

void AdjustEntityMgr::SetHideScale(float s) {
  hideScale_ = s;
  if (goodsView_) goodsView_->SetHideSymbolScale(hideScale_);
}

void AdjustEntityMgr::SetHideSymbolShown(bool on) {
  hideSymbolShown_ = on;
  if (goodsView_) goodsView_->SetHideSymbol(on);
}

// Puts the bottom centre of the first copy's model on its parent's origin, then reads the move
// back as an offset and gives it to the other copies. A model authored at y 1 that ends at y -2
// gives position_.y = -3.
void AdjustEntityMgr::AutoAlign() {
  if (boxInstances_.empty()) return;
  engine::Transform* model = ModelOf(boxInstances_.front().GetAlive());
  if (!model) return;
  BoundsUtil::AlignToPivot(model, glm::vec3(0.5f, 0.f, 0.5f));
  position_ = model->localPosition() - authoredPosition_;
  ApplyPosition();
}

void AdjustEntityMgr::Save() {
  if (!report_) return;
  AdjustEntityData* record = nullptr;
  for (AdjustEntityData& d : report_->Datas)
    if (d.EntityName == current_) record = &d;
  if (!record) {
    report_->Datas.push_back(AdjustEntityData{});
    // Taken after push_back, since growing the vector can move its records.
    record = &report_->Datas.back();
    record->EntityName = current_;
  }
  record->PosX = position_.x;
  record->PosY = position_.y;
  record->PosZ = position_.z;
  record->RotX = rotation_.x;
  record->RotY = rotation_.y;
  record->RotZ = rotation_.z;
  record->Scale = scale_;
  // A failed write is logged and goes no further; the record stays in memory, where FindData still
  // returns it.
  try {
    DataFileLoader::SaveText("", kReportName, AdjustEntityReportJson(*report_), "json");
  } catch (const std::exception& e) {
    Log::Error(std::string("AdjustEntityMgr: the report was not written: ") + e.what());
  }
}

// Starts from the present default, so a field not set here, such as EntityName, carries over.
// default_ and the stored text change together, or DefaultData would go on returning the old
// values.
void AdjustEntityMgr::SaveDefault() {
  AdjustEntityData d = DefaultData();
  d.PosX = position_.x;
  d.PosY = position_.y;
  d.PosZ = position_.z;
  d.RotX = rotation_.x;
  d.RotY = rotation_.y;
  d.RotZ = rotation_.z;
  d.Scale = scale_;
  default_ = d;
  PlayerDataStore::SetString(PlayerDataKey::DefaultAdjustEntityData, ToJson(d).dump());
}

void AdjustEntityMgr::SaveHide() {
  levels::HideAdjustConfig& config = levels::LevelRepository::GetHideAdjustConfig();
  auto& entries = config.Entries;
  if (hasHideAdjust_) {
    auto it = std::find_if(entries.begin(), entries.end(), [&](const levels::HideAdjustEntry& e) { return e.Name == current_; });
    if (it == entries.end()) {
      entries.emplace_back();
      it = entries.end() - 1;
    }
    it->Name = current_;
    it->OffsetX = hideX_;
    it->OffsetY = hideY_;
    it->Scale = hideScale_;
  } else {
    // Walking from the end keeps the indexes still to come valid after an erase. With three
    // entries i runs 2, 1, 0, and with none the loop does not start.
    for (size_t i = entries.size(); i-- > 0;)
      if (entries[i].Name == current_) entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // Exclusion is kept apart from the entry, so it is set in both cases; it comes before the write
  // below so that one save follows both changes.
  levels::LevelRepository::SetHideExcluded(current_, excluded_);
  try {
    levels::LevelRepository::SaveHideAdjustConfig();
  } catch (const std::exception& e) {
    Log::Error(std::string("AdjustEntityMgr: the hide configuration was not written: ") + e.what());
  }
}

// Turns the single preview and returns its new local angles. rotation_ is not changed, so the next
// ApplyRotationAndScale replaces this turn unless the caller hands the angles to SetRotation.
glm::vec3 AdjustEntityMgr::RotateSingle(glm::vec3 euler) {
  engine::Transform* model = ModelOf(singleInstance_.GetAlive());
  if (!model) return glm::vec3(0.f);
  const glm::vec3 r = glm::radians(euler);
  // About the world axes: z first, then x, then y, as the engine's Euler angles go.
  const glm::quat turn =
      glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) * glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  // Multiplying from the left turns about the world's axes and not the model's own; normalizing
  // keeps rounding errors from piling up over many small turns.
  model->SetRotation(glm::normalize(turn * model->rotation()));
  return model->localEulerAngles();
}

void AdjustEntityMgr::Capture() {
  // A request made during a running capture is dropped, not queued.
  if (capture_.IsRunning()) return;
  capture_ = FrameTask::Start(CaptureTask(), false);
}

engine::Routine AdjustEntityMgr::CaptureTask() {
  // Lives in the coroutine's frame, so the block holds across the waits below.
  InputBlock block;
  co_yield engine::NextFrame{};
  AdjustEntityMgr& m = Instance();
  engine::Camera* cam = m.SingleCamera();
  engine::GameObject* single = m.SingleInstance();
  if (!cam || !single) {
    co_yield engine::NextFrame{};
    co_return;
  }
  // Copied, because another entity may become current during the wait; file name and event must
  // both speak of the one captured.
  const std::string name = m.CurrentEntity();
  const std::optional<std::filesystem::path> path = CapturePath(name);
  engine::Ref<engine::Camera> camRef(cam);
  const glm::vec3 home = cam->transform().position();
  {
    glm::vec3 at = single->transform().TransformPoint(BoundsUtil::GetLocalCenter(&single->transform()));
    engine::Transform& ct = cam->transform();
    glm::vec3 local = ct.parent() ? ct.parent()->InverseTransformPoint(at) : at;
    // Only x and y follow the entity's centre: a centre at (0.5, 1.2, 0.3) puts the camera at
    // (0.5, 1.2, -10), so its distance from the root stays as Init set it.
    local.z = kCameraZ;
    ct.SetLocalPosition(local);
  }
  // The texture still holds the view from the old position, so a frame has to pass before it is
  // read. The camera may be gone by then, hence the new look through camRef.
  co_yield engine::NextFrame{};
  cam = camRef.GetAlive();
  if (!cam) co_return;
  if (cam->targetTexture) {
    try {
      std::shared_ptr<engine::Texture2D> shot = engine::ScreenCapture::CaptureRenderTexture(*cam->targetTexture);
      if (!path) throw std::runtime_error("not a usable file name: " + name);
      if (!shot) throw std::runtime_error("no picture (no graphics)");
      const std::vector<uint8_t> png = shot->EncodeToPNG();
      shot.reset();
      DataFileLoader::EnsureFolder(path->parent_path());
      std::ofstream out(*path, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
      // One test covers opening and writing, since a stream that failed to open keeps its error
      // state through the write.
      if (!out) throw std::runtime_error("could not write " + path->string());
      out.close();
      if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->ShowToast("截图成功", false);
      GameEvents::Send(GameEvents::OnCaptureEntityOver{name});
    } catch (const std::exception& e) {
      Log::Error(std::string("AdjustEntityMgr: capture failed: ") + e.what());
    }
  }
  // Reached after a caught failure too, so the camera returns to its place whether or not a
  // picture was written.
  cam->transform().SetPosition(home);
  co_yield engine::NextFrame{};
}
