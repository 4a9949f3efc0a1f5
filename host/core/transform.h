#pragma once
// Transform: parent, ordered children and placement. Local placement is stored; world
// placement is derived and cached until the transform or one of its parents moves.
#include <string>
#include <vector>

#include "host/core/component.h"
#include "host/core/math.h"

namespace host {

class TransformChangeList;

enum class Space { Self, World };

class Transform : public Component {
 public:
  Transform() = default;
  Transform(const Transform& other);
  ~Transform() override;

  // Local placement (relative to the parent).
  const Vector3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p);
  const Quaternion& localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q);
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
  const Vector3& localScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s);

  // World placement.
  Vector3 position() const;
  void SetPosition(const Vector3& p);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
  Vector3 lossyScale() const;
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  void SetForward(const Vector3& direction) { SetRotation(Quaternion::LookRotation(direction)); }

  const Matrix4x4& localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
  Vector3 TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint(p); }
  Vector3 InverseTransformPoint(const Vector3& p) const { return worldToLocalMatrix().MultiplyPoint(p); }
  Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
  Vector3 TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }

  void Translate(const Vector3& delta, Space space = Space::Self);
  void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
  void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
  void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
  void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vector3::up());
  void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up()) { LookAt(target.position(), worldUp); }

  // Hierarchy.
  Transform* parent() const { return parent_; }
  // Keeps the world placement by default; the object moves to the parent's scene.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;  // null when out of range
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  // Child by name, or by a path of names separated by '/'; inactive children included.
  Transform* Find(const std::string& path) const;
  bool IsChildOf(const Transform& other) const;
  Transform& root();
  // "Root/Child/Grandchild".
  std::string path() const;

  // Bumped whenever the world placement may have changed (this transform or a parent moved,
  // or it was reparented). Services that mirror placements (physics, navigation) compare it
  // instead of comparing matrices; the global count tells them whether anything moved at all.
  // Writing the value a placement already has (the same local position, rotation or scale) is
  // not a change. A service that wants only the transforms that changed watches them through a
  // TransformChangeList.
  uint32_t changeCount() const { return changeCount_; }
  static uint64_t globalChangeCount() { return globalChanges_; }

 private:
  // The engine links a new object (or a copy's root) into the hierarchy and gives a copy its
  // original's placement before anything can see it, without counting a change; a public form
  // would let a live, watched transform move unseen by its watchers.
  friend class Engine;
  // The watch fields below are the change list's own bookkeeping, kept here so that a change
  // and a removal cost the same however many transforms it watches.
  friend class TransformChangeList;
  void MarkDirty();
  // This transform's own placement or parent changed: one change, passed down to its children.
  void Moved();
  // Hierarchy links: `child` names this as its parent and joins the end of its children.
  void AttachChild(Transform& child);
  // Leaves the child's parent link as it is: SetParent sets the new one, a destroyed object is
  // freed with it.
  void DetachChild(Transform& child) { std::erase(children_, &child); }
  // A fresh copy's start: the other's local placement, derived again on the first read.
  void CopyPlacementOf(const Transform& other);

  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable Matrix4x4 localToWorld_;
  mutable bool dirty_ = true;
  uint32_t changeCount_ = 0;
  static inline uint64_t globalChanges_ = 0;
  // Watching: the list told of changes, how many watches it holds, the watcher's token for this
  // transform, and where this transform sits on the list's changed entries (-1 when not there).
  TransformChangeList* changeList_ = nullptr;
  int watchCount_ = 0;
  int watchToken_ = -1;
  int listedAt_ = -1;
  int watchedAt_ = -1;  // place in the list's watched transforms
};

}  // namespace host
