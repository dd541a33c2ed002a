#pragma once
// Position, rotation and scale of a GameObject, and its place in the hierarchy (children in
// sibling order). Every GameObject has exactly one Transform; a subclass (RectTransform) may replace
// the plain one: `go->AddComponent<RectTransform>()` or `GameObject::CreateWithTransform<RectTransform>()`.
// The replacement takes over the parent, the children, the local values and the handle slot.
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace engine {

class Transform : public Component {
 public:
  Transform();
  ~Transform() override;

  // Hierarchy.
  Transform* parent() const { return parent_; }
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // Descendant by slash path ("a/b c/d"); names are matched exactly, blanks included.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* ancestor) const;  // true for itself too
  Transform* root();

  // Local values.
  glm::vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(const glm::vec3& p);
  glm::quat localRotation() const { return localRotation_; }
  void SetLocalRotation(const glm::quat& q);
  glm::vec3 localScale() const { return localScale_; }
  void SetLocalScale(const glm::vec3& s);
  glm::vec3 localEulerAngles() const;  // degrees
  void SetLocalEulerAngles(const glm::vec3& degrees);

  // World values.
  glm::vec3 position() const;
  void SetPosition(const glm::vec3& p);
  glm::quat rotation() const;
  void SetRotation(const glm::quat& q);
  glm::vec3 eulerAngles() const;  // degrees
  void SetEulerAngles(const glm::vec3& degrees);
  glm::vec3 lossyScale() const;

  const glm::mat4& localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;
  glm::vec3 TransformPoint(const glm::vec3& p) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 TransformDirection(const glm::vec3& d) const;
  glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
  glm::vec3 TransformVector(const glm::vec3& v) const;
  glm::vec3 InverseTransformVector(const glm::vec3& v) const;

  void Translate(const glm::vec3& delta);  // in world space
  void Rotate(const glm::vec3& eulerDegrees);  // local space

 protected:
  // The local matrix; RectTransform overrides it to add its anchoring.
  virtual glm::mat4 ComputeLocalMatrix() const;
  // Called after the parent changed (also when the transform was adopted into a new parent).
  virtual void OnTransformParentChanged() {}
  // Called after children were added, removed or reordered.
  virtual void OnTransformChildrenChanged() {}
  // Marks this transform's world matrix and every descendant's as stale.
  void MarkDirty();
  // Copies the hierarchy links and local values of `old` into this (replacement) transform.
  virtual void AdoptFrom(Transform& old);

 private:
  friend class GameObject;
  friend class Engine;
  glm::vec3 localPosition_{0.f};
  glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
  glm::vec3 localScale_{1.f};
  Transform* parent_ = nullptr;
  // Beside the children that marking walks (it reads only these two of each transform below).
  mutable bool dirty_ = true;
  std::vector<Transform*> children_;
  mutable glm::mat4 world_{1.f};
};

}  // namespace engine
