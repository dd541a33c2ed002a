/*
 * Draws a box placement as a root object holding a main sprite, a hidden selection mark and, for
 * kinds that show a number, a part instantiated from a template. MakeEditorBox picks the subclass
 * by class name, CreateView builds the objects, and SetParams then turns the parameters into a
 * label value or a choice of main sprite. The values themselves are not stored, so SetParams has
 * to follow CreateView and be repeated after a rebuild. Renderers and labels are gathered in two
 * lists, through which alpha and sorting order reach the whole box.
 */
#include "src/tools/EditorBox.h"

#include <algorithm>
#include <functional>
#include <map>

#include "engine/core/Strings.h"
#include "src/core/Log.h"
#include "src/core/res/PrefabTemplate.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/EDITOR_LOCK_BOX_CHAIN.h"
#include "src/core/res/names/PrefabName/EDITOR_ROUND_BOX_TIMES.h"
#include "src/core/res/names/PrefabName/EDITOR_SINGLE_BOX_PRO.h"
#include "src/core/res/names/PrefabName/EDITOR_SWITCH_BOX_TIME.h"
#include "src/tools/EditorBoxParts.h"

namespace {

// The footprint of a box on the editor grid: 6 x 4 cells of 0.575 x 0.63 world units.
constexpr float kBoxW = 6 * 0.575f, kBoxH = 4 * 0.63f;

// Null without a resource manager; FitToFootprint then returns early and leaves the transform as
// it was.
std::shared_ptr<engine::Sprite> EditorSprite(const std::string& name) {
  ResMgr* res = ResMgr::InstanceIfAlive();
  return res ? res->GetEditorSprite(name) : nullptr;
}

// Fits a sprite into the footprint (sprites of any size and pivot serve).
void FitToFootprint(engine::SpriteRenderer* r, float w, float h) {
  if (!r || !r->sprite()) return;
  glm::vec2 s = r->sprite()->worldSize();
  // A sprite without extent would make the scale below a division by zero.
  if (s.x <= 0.f || s.y <= 0.f) return;
  engine::Transform& t = r->gameObject()->transform();
  t.SetLocalScale(glm::vec3(w / s.x, h / s.y, 1.f));
  // Shifting by the pivot puts the sprite's (0, 0) corner on the parent's origin whatever its
  // pivot. In the 3.45 x 2.52 footprint, a 1.15 x 1.26 sprite with a centred pivot gets scale (3,
  // 2) and position (1.725, 1.26). The z set earlier is kept.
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

// Lock, round and single boxes: one number from the parameters, shown on the kind's part.
class LabelBox : public EditorBox {
 public:
  LabelBox(std::string sprite, PrefabName part, size_t index) : sprite_(std::move(sprite)), part_(part), index_(index) {}
  std::string GetSpriteName() const override { return sprite_; }
  void CreateView(engine::Transform* parent) override {
    // Must be read before the base call, which creates the root. Without it a repeated call would
    // add a second part.
    const bool fresh = !root();
    EditorBox::CreateView(parent);
    if (fresh) AddPart(part_);
  }
  void SetParams(const std::vector<int>* params, bool overridden) override {
    // Lock and round boxes use index 1, single boxes index 0: {0, 3} on a lock box shows 3, while
    // {0} or a null list shows 0.
    ShowPart(Param(params, index_), overridden);
  }

 private:
  std::string sprite_;
  PrefabName part_;
  size_t index_;
};

// Takes two parameters: the second is the number on the part, the third selects the main sprite.
// With {0, 5, 0} the part shows 5 and the sprite is the open one; before the first SetParams the
// sprite is the one from GetSpriteName.
class SwitchBox : public EditorBox {
 public:
  std::string GetSpriteName() const override { return "map_editor_switch_box"; }
  void CreateView(engine::Transform* parent) override {
    const bool fresh = !root();
    EditorBox::CreateView(parent);
    if (fresh) AddPart(PrefabNames::EDITOR_SWITCH_BOX_TIME);
  }
  void SetParams(const std::vector<int>* params, bool overridden) override {
    ShowPart(Param(params, 1), overridden);
    SetMainSprite(Param(params, 2) > 0 ? "map_editor_switch_box" : "map_editor_switch_box_open");
  }
};

// Scroll and move boxes: the facing from params[1].
class FacingBox : public EditorBox {
 public:
  explicit FacingBox(std::string stem) : stem_(std::move(stem)) {}
  // The left-facing sprite stands until SetParams finds a positive second parameter.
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
  else if (kind == "EditorLockBox") box = std::make_unique<LabelBox>("map_editor_normal_box", PrefabNames::EDITOR_LOCK_BOX_CHAIN, 1);
  else if (kind == "EditorSingleBox") box = std::make_unique<LabelBox>("map_editor_single_box", PrefabNames::EDITOR_SINGLE_BOX_PRO, 0);
  else if (kind == "EditorSingleBox2") box = std::make_unique<LabelBox>("map_editor_single_box_2", PrefabNames::EDITOR_SINGLE_BOX_PRO, 0);
  else if (kind == "EditorRoundBox") box = std::make_unique<LabelBox>("map_editor_normal_box", PrefabNames::EDITOR_ROUND_BOX_TIMES, 1);
  else if (kind == "EditorClosedBox") box = std::make_unique<SimpleBox>("map_editor_closed_box");
  else if (kind == "EditorSwitchBox") box = std::make_unique<SwitchBox>();
  else if (kind == "EditorScrollBox") box = std::make_unique<FacingBox>("map_editor_scroll_box");
  else if (kind == "EditorMoveBox") box = std::make_unique<FacingBox>("map_editor_move_box");
  else if (kind == "EditorDropBox") box = std::make_unique<SimpleBox>("map_editor_drop_box");
  // The kind is set here because the constructors don't take it; AddPart names it in its error
  // message.
  if (box) box->kind_ = kind;
  return box;
}

std::unique_ptr<EditorBox> EditorBox::Create(const std::string& editorBoxType) { return MakeEditorBox(editorBoxType); }

void EditorBox::CreateView(engine::Transform* parent) {
  // An existing view stays under its first parent, even when another one is passed.
  if (root()) return;
  engine::GameObject* r = engine::GameObject::Create("editor_goods_box", parent ? parent->gameObject() : nullptr);
  root_ = r->ref();
  engine::GameObject* m = engine::GameObject::Create("main", r);
  auto* mr = m->AddComponent<engine::SpriteRenderer>();
  main_ = engine::Ref<engine::SpriteRenderer>(mr);
  SetMainSprite(GetSpriteName());
  // The order of insertion is what renderers() returns: main here, the mark next, the part's
  // sprites last.
  renderers_.push_back(main_);
  engine::GameObject* mark = engine::GameObject::Create("select_flag", r);
  mark->transform().SetLocalPosition(glm::vec3(0.f, 0.f, -1.f));
  auto* markR = mark->AddComponent<engine::SpriteRenderer>();
  markR->SetSprite(EditorSprite("editor_box_select"));
  FitToFootprint(markR, kBoxW, kBoxH);
  // Registered although hidden, so the mark already has the right alpha and sorting order when it
  // is switched on.
  renderers_.push_back(engine::Ref<engine::SpriteRenderer>(markR));
  mark->SetActive(false);
  mark_ = mark->ref();
}

void EditorBox::AddPart(PrefabName name) {
  // The part hangs under the main object, so the base CreateView has to run first. It also
  // inherits the scale that FitToFootprint gives that object.
  engine::GameObject* m = main_.GetAlive() ? main_.GetAlive()->gameObject() : nullptr;
  ResMgr* res = ResMgr::InstanceIfAlive();
  std::shared_ptr<PrefabTemplate> tpl = res ? res->GetPrefab(name) : nullptr;
  engine::GameObject* go = tpl && m ? tpl->Instantiate(m) : nullptr;
  EditorBoxPart* part = go ? go->GetComponent<EditorBoxPart>() : nullptr;
  if (!part) {
    // The kind still shows its box, only without its values.
    Log::Error("EditorBox: no value part for " + kind_);
    // An instance lacking the EditorBoxPart component is removed, so no object without an owner
    // stays under the box.
    if (go) engine::GameObject::Destroy(go);
    return;
  }
  // The template's own placement is replaced: no rotation, unit scale and a small z offset from
  // the main sprite.
  go->transform().SetLocalPosition(glm::vec3(0.f, 0.f, -0.1f));
  go->transform().SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  go->transform().SetLocalScale(glm::vec3(1.f));
  part_ = engine::Ref<EditorBoxPart>(part);
  for (engine::SpriteRenderer* r : part->Sprites())
    if (r) renderers_.push_back(engine::Ref<engine::SpriteRenderer>(r));
  if (engine::TextMesh* t = part->Label()) texts_.push_back(engine::Ref<engine::TextMesh>(t));
  // Alpha may have been set before the part existed; applying the stored value again brings the
  // new renderers and label in line with the rest.
  SetAlpha(alpha_);
}

void EditorBox::ShowPart(int value, bool overridden) {
  if (EditorBoxPart* p = part()) p->Show(value, overridden);
}

std::vector<engine::SpriteRenderer*> EditorBox::renderers() const {
  std::vector<engine::SpriteRenderer*> out;
  // Renderers destroyed elsewhere are skipped, so the result can be shorter than the stored list.
  for (const auto& ref : renderers_)
    if (engine::SpriteRenderer* r = ref.GetAlive()) out.push_back(r);
  return out;
}

void EditorBox::SetMainSprite(const std::string& name) {
  if (engine::SpriteRenderer* r = main_.GetAlive()) {
    // The sprite has to be set before fitting, because the scale and position are computed from
    // its size and pivot.
    r->SetSprite(EditorSprite(name));
    FitToFootprint(r, kBoxW, kBoxH);
  }
  // Recorded even when there is no renderer or the sprite was not found, so the name tells what
  // was asked for.
  spriteName_ = name;
}

void EditorBox::DestroyView() {
  if (engine::GameObject* r = root()) engine::GameObject::Destroy(r);
  // The lists must be emptied along with the references, since CreateView appends to them. Kind,
  // alpha and placement serial survive, so the box can build a view again.
  root_.Reset();
  main_.Reset();
  mark_.Reset();
  part_.Reset();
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
  // The clamped value is what gets stored: 1.5 becomes 1, and alpha() reports 1. Only the alpha
  // channel changes, so sprite and label colours stay.
  alpha_ = std::clamp(a, 0.f, 1.f);
  for (auto& ref : renderers_)
    if (engine::SpriteRenderer* r = ref.GetAlive()) r->color.a = alpha_;
  for (auto& ref : texts_)
    if (engine::TextMesh* t = ref.GetAlive()) t->color.a = alpha_;
}
// Every renderer and label gets the same n, which replaces any order the part's template had set.
// Nothing is remembered, so a new view needs the call again.
void EditorBox::SetSortingOrder(int n) {
  for (auto& ref : renderers_)
    if (engine::SpriteRenderer* r = ref.GetAlive()) r->SetSortingOrder(n);
  for (auto& ref : texts_)
    if (engine::TextMesh* t = ref.GetAlive()) t->SetSortingOrder(n);
}
void EditorBox::SetSelected(bool selected) {
  // Without a view the request is dropped; a view built later starts unselected.
  if (engine::GameObject* m = mark_.GetAlive()) m->SetActive(selected);
}
bool EditorBox::IsSelected() const {
  engine::GameObject* m = mark_.GetAlive();
  return m && m->activeSelf();
}
