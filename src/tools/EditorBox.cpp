#include "src/tools/EditorBox.h"

#include <algorithm>
#include <functional>
#include <map>

#include "engine/core/Strings.h"
#include "src/core/res/ResMgr.h"

namespace {

// The footprint of a box on the editor grid: 6 x 4 cells of 0.575 x 0.63 world units.
constexpr float kBoxW = 6 * 0.575f, kBoxH = 4 * 0.63f;

std::shared_ptr<engine::Sprite> EditorSprite(const std::string& name) {
  ResMgr* res = ResMgr::InstanceIfAlive();
  return res ? res->GetEditorSprite(name) : nullptr;
}

// Fits a sprite into the footprint (sprites of any size and pivot serve).
void FitToFootprint(engine::SpriteRenderer* r, float w, float h) {
  if (!r || !r->sprite()) return;
  glm::vec2 s = r->sprite()->worldSize();
  if (s.x <= 0.f || s.y <= 0.f) return;
  engine::Transform& t = r->gameObject()->transform();
  t.SetLocalScale(glm::vec3(w / s.x, h / s.y, 1.f));
  glm::vec2 piv = r->sprite()->normalizedPivot();
  glm::vec3 p = t.localPosition();
  t.SetLocalPosition(glm::vec3(piv.x * w, piv.y * h, p.z));
}

class SimpleBox : public EditorBox {
 public:
  explicit SimpleBox(std::string sprite) : sprite_(std::move(sprite)) {}
  std::string GetSpriteName() const override { return sprite_; }

 private:
  std::string sprite_;
};

// Lock, round and single boxes: one number from the parameters.
class LabelBox : public EditorBox {
 public:
  LabelBox(std::string sprite, const char* part, size_t index) : sprite_(std::move(sprite)), part_(part), index_(index) {}
  std::string GetSpriteName() const override { return sprite_; }
  void CreateView(engine::Transform* parent) override {
    const bool fresh = !root();
    EditorBox::CreateView(parent);
    if (fresh) AddPart(part_, "editor_box_label_bg");
  }
  void SetParams(const std::vector<int>* params, bool overridden) override {
    ShowLabel(std::to_string(Param(params, index_)), overridden);
  }

 private:
  std::string sprite_;
  const char* part_;
  size_t index_;
};

class SwitchBox : public EditorBox {
 public:
  std::string GetSpriteName() const override { return "map_editor_switch_box"; }
  void CreateView(engine::Transform* parent) override {
    const bool fresh = !root();
    EditorBox::CreateView(parent);
    if (fresh) AddPart("EditorSwitchBoxTime", "editor_box_label_bg");
  }
  void SetParams(const std::vector<int>* params, bool overridden) override {
    const int s = std::max(0, Param(params, 1));
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", s / 60, s % 60);
    ShowLabel(text, overridden);
    SetMainSprite(Param(params, 2) > 0 ? "map_editor_switch_box" : "map_editor_switch_box_open");
  }
};

// Scroll and move boxes: the facing from params[1].
class FacingBox : public EditorBox {
 public:
  explicit FacingBox(std::string stem) : stem_(std::move(stem)) {}
  std::string GetSpriteName() const override { return stem_ + "_left"; }
  void SetParams(const std::vector<int>* params, bool) override {
    SetMainSprite(stem_ + (Param(params, 1) > 0 ? "_right" : "_left"));
  }

 private:
  std::string stem_;
};

}  // namespace

std::unique_ptr<EditorBox> MakeEditorBox(const std::string& kind) {
  std::unique_ptr<EditorBox> box;
  if (kind == "EditorNormalBox") box = std::make_unique<SimpleBox>("map_editor_normal_box");
  else if (kind == "EditorLockBox") box = std::make_unique<LabelBox>("map_editor_normal_box", "EditorLockBoxChain", 1);
  else if (kind == "EditorSingleBox") box = std::make_unique<LabelBox>("map_editor_single_box", "EditorSingleBoxPro", 0);
  else if (kind == "EditorSingleBox2") box = std::make_unique<LabelBox>("map_editor_single_box_2", "EditorSingleBoxPro", 0);
  else if (kind == "EditorRoundBox") box = std::make_unique<LabelBox>("map_editor_normal_box", "EditorRoundBoxTimes", 1);
  else if (kind == "EditorClosedBox") box = std::make_unique<SimpleBox>("map_editor_closed_box");
  else if (kind == "EditorSwitchBox") box = std::make_unique<SwitchBox>();
  else if (kind == "EditorScrollBox") box = std::make_unique<FacingBox>("map_editor_scroll_box");
  else if (kind == "EditorMoveBox") box = std::make_unique<FacingBox>("map_editor_move_box");
  else if (kind == "EditorDropBox") box = std::make_unique<SimpleBox>("map_editor_drop_box");
  if (box) box->kind_ = kind;
  return box;
}

std::unique_ptr<EditorBox> EditorBox::Create(const std::string& editorBoxType) { return MakeEditorBox(editorBoxType); }

void EditorBox::CreateView(engine::Transform* parent) {
  if (root()) return;
  engine::GameObject* r = engine::GameObject::Create("editor_goods_box", parent ? parent->gameObject() : nullptr);
  root_ = r->ref();
  engine::GameObject* m = engine::GameObject::Create("main", r);
  auto* mr = m->AddComponent<engine::SpriteRenderer>();
  main_ = engine::Ref<engine::SpriteRenderer>(mr);
  SetMainSprite(GetSpriteName());
  renderers_.push_back(main_);
  engine::GameObject* mark = engine::GameObject::Create("select_flag", r);
  mark->transform().SetLocalPosition(glm::vec3(0.f, 0.f, -1.f));
  auto* markR = mark->AddComponent<engine::SpriteRenderer>();
  markR->SetSprite(EditorSprite("editor_box_select"));
  FitToFootprint(markR, kBoxW, kBoxH);
  renderers_.push_back(engine::Ref<engine::SpriteRenderer>(markR));
  mark->SetActive(false);
  mark_ = mark->ref();
}

void EditorBox::AddPart(const char* name, const std::string& plateSprite) {
  engine::GameObject* r = root();
  if (!r) return;
  // The part hangs under the box root (not under "main", whose scale fits the sprite).
  engine::GameObject* part = engine::GameObject::Create(name, r);
  part->transform().SetLocalPosition(glm::vec3(kBoxW * 0.5f, kBoxH * 0.5f, -0.1f));
  auto* plate = part->AddComponent<engine::SpriteRenderer>();
  plate->SetSprite(EditorSprite(plateSprite));
  if (plate->sprite()) {
    glm::vec2 s = plate->sprite()->worldSize();
    if (s.x > 0.f && s.y > 0.f) part->transform().SetLocalScale(glm::vec3(1.9f / s.x, 0.8f / s.y, 1.f));
  }
  renderers_.push_back(engine::Ref<engine::SpriteRenderer>(plate));
  engine::GameObject* textGo = engine::GameObject::Create("label", r);
  textGo->transform().SetLocalPosition(glm::vec3(kBoxW * 0.5f, kBoxH * 0.5f, -0.2f));
  auto* text = textGo->AddComponent<engine::TextMesh>();
  text->characterSize = 0.42f;
  texts_.push_back(engine::Ref<engine::TextMesh>(text));
}

void EditorBox::ShowLabel(const std::string& text, bool overridden) {
  if (engine::TextMesh* t = label()) {
    t->SetText(text);
    t->color = overridden ? engine::Color(1.f, 0.15f, 0.15f, alpha_) : engine::Color(0.1f, 0.8f, 0.2f, alpha_);
  }
}

void EditorBox::SetMainSprite(const std::string& name) {
  if (engine::SpriteRenderer* r = main_.GetAlive()) {
    r->SetSprite(EditorSprite(name));
    FitToFootprint(r, kBoxW, kBoxH);
  }
  spriteName_ = name;
}

void EditorBox::DestroyView() {
  if (engine::GameObject* r = root()) engine::GameObject::Destroy(r);
  root_.Reset();
  main_.Reset();
  mark_.Reset();
  renderers_.clear();
  texts_.clear();
}

void EditorBox::SetActive(bool active) {
  if (engine::GameObject* r = root()) r->SetActive(active);
}
bool EditorBox::IsActive() const {
  engine::GameObject* r = root();
  return r && r->activeSelf();
}
void EditorBox::SetLocalPosition(float x, float y, float z) {
  if (engine::GameObject* r = root()) r->transform().SetLocalPosition(glm::vec3(x, y, z));
}
void EditorBox::SetAlpha(float a) {
  alpha_ = std::clamp(a, 0.f, 1.f);
  for (auto& ref : renderers_)
    if (engine::SpriteRenderer* r = ref.GetAlive()) r->color.a = alpha_;
  for (auto& ref : texts_)
    if (engine::TextMesh* t = ref.GetAlive()) t->color.a = alpha_;
}
void EditorBox::SetSortingOrder(int n) {
  for (auto& ref : renderers_)
    if (engine::SpriteRenderer* r = ref.GetAlive()) r->SetSortingOrder(n);
  for (auto& ref : texts_)
    if (engine::TextMesh* t = ref.GetAlive()) t->SetSortingOrder(n);
}
void EditorBox::SetSelected(bool selected) {
  if (engine::GameObject* m = mark_.GetAlive()) m->SetActive(selected);
}
bool EditorBox::IsSelected() const {
  engine::GameObject* m = mark_.GetAlive();
  return m && m->activeSelf();
}
