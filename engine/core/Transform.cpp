/*
 * Keeps each node's local position, rotation and scale, and derives world values from them on
 * demand. The parent and child links form a tree. A node without a parent is listed in its scene's
 * roots instead, so a hierarchy change has to update both the links and the right list. World
 * matrices are cached: setters and reparenting call MarkDirty to flag a subtree stale, and
 * localToWorldMatrix rebuilds a stale node from its parent upwards when asked. World setters
 * convert into the parent's space and then go through the local setters.
 */
#define GLM_ENABLE_EXPERIMENTAL
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Internal.h"
#include "engine/core/Logger.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
// Brings an angle into [0, 360): -90 becomes 270, and 725 becomes 5. Values within 1e-4 of a full
// turn snap to 0, so rounding noise such as -0.00001 doesn't read back as almost 360.
float Wrap360(float deg) {
  float d = std::fmod(deg, 360.f);
  if (d < 0) d += 360.f;
  if (d >= 360.f - 1e-4f) d = 0.f;
  return d;
}
glm::quat FromEuler(const glm::vec3& deg) {
  glm::vec3 r = glm::radians(deg);
  // Z first, then X, then Y.
  return glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z));
}
// Must extract in the same YXZ order that FromEuler composes in, or a set and get would not
// describe the same rotation. The returned angles can still differ from the ones that were set,
// since several triples describe one rotation.
glm::vec3 ToEuler(const glm::quat& q) {
  float y = 0, x = 0, z = 0;
  glm::extractEulerAngleYXZ(glm::mat4_cast(q), y, x, z);
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}
}  // namespace

Transform::Transform() { SetReceivesUpdates(false); }
Transform::~Transform() = default;

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// Checks everything that can refuse the move before touching any link, so a refused call leaves
// the hierarchy as it was. With worldPositionStays the local values are recomputed to keep the
// world pose; otherwise they are kept and the object moves with its new parent.
void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  GameObject* go = gameObject();
  if (!go) return;
  // IsChildOf counts the transform itself, so this also stops an object from becoming its own
  // parent. A cycle would make the walks up the parent chain endless.
  if (parent && parent->IsChildOf(this)) {
    Logger::Write(LogLevel::Error, "Transform.SetParent: '" + go->name + "' cannot become a child of its own descendant '" +
                                       parent->name() + "'");
    return;
  }
  if (go->IsDestroyed()) return;
  if (parent && parent->gameObject()->IsDestroyed()) {
    Logger::Write(LogLevel::Warning, "Transform.SetParent: parent '" + parent->name() + "' of '" + go->name +
                                         "' is destroyed; left where it is");
    return;
  }
  // The world pose has to be read while parent_ still points to the old parent, because all three
  // getters walk that chain.
  glm::vec3 wp{}, ws{};
  glm::quat wr{};
  if (worldPositionStays) {
    wp = position();
    wr = rotation();
    ws = lossyScale();
  }
  Transform* oldParent = parent_;
  if (oldParent) {
    auto& sib = oldParent->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  } else if (go->scene_) {
    auto& roots = go->scene_->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), go), roots.end());
  }
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(this);
    Scene* s = parent->gameObject()->scene_;
    if (s != go->scene_) {
      // The whole subtree follows its new parent into the other scene. An explicit stack visits
      // the descendants, so depth costs no recursion.
      std::vector<Transform*> stack{this};
      while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->gameObject()->scene_ = s;
        for (Transform* c : t->children_) stack.push_back(c);
      }
    }
  } else if (go->scene_) {
    // A detached object stays in the scene it was in and becomes the last root.
    go->scene_->roots_.push_back(go);
  }
  if (worldPositionStays) {
    if (parent) {
      // Writes the fields directly rather than through the setters; the MarkDirty below covers all
      // three at once.
      localPosition_ = parent->InverseTransformPoint(wp);
      localRotation_ = glm::normalize(glm::inverse(parent->rotation()) * wr);
      glm::vec3 ps = parent->lossyScale();
      // Divides out the new parent's scale per axis: world scale 6 under a parent scale of 2 gives
      // a local scale of 3. On an axis where the parent's scale is 0, the world scale is taken
      // over unchanged.
      localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z};
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  detail::NoteHierarchyChange();
  MarkDirty();
  OnTransformParentChanged();
  // The callbacks run after links and local values are final, so overrides see the finished
  // hierarchy.
  if (oldParent) oldParent->OnTransformChildrenChanged();
  if (parent) parent->OnTransformChildrenChanged();
  GameObject::RefreshActiveTree(go);
}

int Transform::GetSiblingIndex() const {
  const GameObject* go = gameObject();
  if (parent_) {
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
  }
  if (go && go->scene_) {
    auto& roots = go->scene_->roots_;
    auto it = std::find(roots.begin(), roots.end(), go);
    return static_cast<int>(it - roots.begin());
  }
  return 0;
}

namespace {
// The index counts positions after the item was taken out, so it is the item's final place: moving
// A to 2 in [A, B, C, D] gives [B, C, A, D]. Out-of-range indexes are clamped to the ends, and an
// item that isn't in the list changes nothing.
template <class T>
void MoveTo(std::vector<T>& v, T item, int index) {
  auto it = std::find(v.begin(), v.end(), item);
  if (it == v.end()) return;
  v.erase(it);
  if (index < 0) index = 0;
  if (index > static_cast<int>(v.size())) index = static_cast<int>(v.size());
  v.insert(v.begin() + index, item);
}
}  // namespace

void Transform::SetSiblingIndex(int index) {
  detail::NoteHierarchyChange();
  if (parent_) {
    MoveTo(parent_->children_, this, index);
    parent_->OnTransformChildrenChanged();
  } else if (gameObject() && gameObject()->scene_) {
    MoveTo(gameObject()->scene_->roots_, gameObject(), index);
  }
}

void Transform::SetAsLastSibling() {
  // Both values lie past the last slot once the item is removed, and MoveTo clamps them to the
  // end.
  SetSiblingIndex(parent_ ? parent_->childCount() : 1 << 30);
}

// Walks one level per segment: "a/b" looks for "a" among the children, then "b" among that child's
// children. Empty segments are skipped, so "a//b" and "a/b/" find the same object as "a/b", and an
// empty path returns this transform. On each level the first live match is taken, with no return
// to a later sibling of the same name.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t slash = path.find('/', pos);
    std::string_view seg = path.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
    if (!seg.empty()) {
      const Transform* next = nullptr;
      for (Transform* c : cur->children_) {
        if (!c->IsDestroyed() && c->gameObject()->name == seg) {
          next = c;
          break;
        }
      }
      if (!next) return nullptr;
      cur = next;
    }
    if (slash == std::string_view::npos) break;
    pos = slash + 1;
  }
  return const_cast<Transform*>(cur);
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  if (p == localPosition_) return;  // unchanged: the world matrices below stay valid
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
  if (q == localRotation_) return;  // unchanged: the world matrices below stay valid
  localRotation_ = q;
  MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
  if (s == localScale_) return;  // unchanged: the world matrices below stay valid
  localScale_ = s;
  MarkDirty();
}
glm::vec3 Transform::localEulerAngles() const { return ToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(FromEuler(degrees)); }

glm::vec3 Transform::position() const { return glm::vec3(localToWorldMatrix()[3]); }
void Transform::SetPosition(const glm::vec3& p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }
glm::quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }
void Transform::SetRotation(const glm::quat& q) {
  SetLocalRotation(parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q);
}
glm::vec3 Transform::eulerAngles() const { return ToEuler(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(FromEuler(degrees)); }
// Multiplies scales per axis and ignores rotation, so under a rotated parent with uneven scale it
// only approximates what the matrix does.
glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

// Scale applies to a point first, then rotation, then translation.
glm::mat4 Transform::ComputeLocalMatrix() const {
  glm::mat4 m = glm::translate(glm::mat4(1.f), localPosition_);
  m *= glm::mat4_cast(localRotation_);
  return glm::scale(m, localScale_);
}

// Asking the parent for its matrix refreshes the whole stale chain above. That upholds the rule
// MarkDirty relies on: a fresh transform never sits below a stale one.
const glm::mat4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    world_ = parent_ ? parent_->localToWorldMatrix() * ComputeLocalMatrix() : ComputeLocalMatrix();
    dirty_ = false;
  }
  return world_;
}

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
glm::vec3 Transform::TransformPoint(const glm::vec3& p) const { return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.f)); }
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.f));
}
// Directions are only rotated and keep their length. The vector variants below use the matrix with
// w = 0, which applies scale too but drops the translation.
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }
glm::vec3 Transform::TransformVector(const glm::vec3& v) const { return glm::vec3(localToWorldMatrix() * glm::vec4(v, 0.f)); }
glm::vec3 Transform::InverseTransformVector(const glm::vec3& v) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(v, 0.f));
}

void Transform::Translate(const glm::vec3& delta) { SetPosition(position() + delta); }
void Transform::Rotate(const glm::vec3& eulerDegrees) {
  // Multiplying on the right turns about the object's own axes; normalizing keeps rounding errors
  // from building up over repeated calls.
  SetLocalRotation(glm::normalize(localRotation_ * FromEuler(eulerDegrees)));
}

void Transform::MarkDirty() {
  // A stale transform's descendants are stale already (a fresh child needs a fresh parent).
  if (dirty_) return;
  dirty_ = true;
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::AdoptFrom(Transform& old) {
  localPosition_ = old.localPosition_;
  localRotation_ = old.localRotation_;
  localScale_ = old.localScale_;
  parent_ = old.parent_;
  children_ = std::move(old.children_);
  old.children_.clear();
  if (parent_) {
    // Swapping the pointer in place keeps the sibling index. A root needs no swap, as the scene's
    // list holds GameObjects.
    for (auto& c : parent_->children_)
      if (c == &old) c = this;
  }
  for (Transform* c : children_) c->parent_ = this;
  old.parent_ = nullptr;
  dirty_ = true;
  for (Transform* c : children_) {
    // Clearing the flag first keeps MarkDirty from returning early at a child that was already
    // stale.
    c->dirty_ = false;
    c->MarkDirty();
  }
}

}  // namespace engine
