/*
 * Stores placement relative to the parent and derives world placement from it on demand. World
 * setters convert their argument into the parent's space and end in the local setters, which skip
 * unchanged values and otherwise call Moved. That marks the transform and its descendants dirty,
 * raises the change counts and notifies a watching change list; the next matrix read rebuilds what
 * is dirty. SetParent also keeps the parent's child list and the scene's root list in step, since
 * a transform in a scene belongs to one or the other.
 */
#include "host/core/transform.h"

#include <algorithm>

#include "host/core/game_object.h"
#include "host/core/log.h"
#include "host/core/runtime.h"
#include "host/core/transform_change_list.h"
#include "host/scene/scene.h"

namespace host {

// Parent, children, change count and watch fields keep their defaults, so a copy starts unlinked
// and unwatched, and its matrix is built on the first read.
Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

Transform::~Transform() {
  // The list holds raw pointers, so a watched transform must take itself off before its memory
  // goes.
  if (changeList_) changeList_->Drop(*this);
}

namespace {
// Bit-for-bit the same value (not the approximate operator==): only an unchanged write is skipped.
bool Same(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool Same(const Quaternion& a, const Quaternion& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
}  // namespace

// Counts a change only on the step from clean to dirty. If a parent moves twice and nobody reads
// the child's matrix in between, the child counts one change while the parent, going through
// Moved, counts two.
void Transform::MarkDirty() {
  if (dirty_) return;  // descendants of a dirty transform are dirty already
  dirty_ = true;
  ++changeCount_;
  ++globalChanges_;
  if (changeList_ && listedAt_ < 0) changeList_->Listed(*this);
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::Moved() {
  dirty_ = false;  // counted even when the matrix was not read since the last change
  MarkDirty();
}

void Transform::AttachChild(Transform& child) {
  child.parent_ = this;
  children_.push_back(&child);
}

void Transform::CopyPlacementOf(const Transform& other) {
  localPosition_ = other.localPosition_;
  localRotation_ = other.localRotation_;
  localScale_ = other.localScale_;
  // Set directly rather than through Moved, so no count rises and no watcher is told.
  dirty_ = true;
}

void Transform::SetLocalPosition(const Vector3& p) {
  if (Same(p, localPosition_)) return;
  localPosition_ = p;
  Moved();
}

void Transform::SetLocalRotation(const Quaternion& q) {
  // Normalized before the comparison, because the stored rotation is normalized too; a scaled
  // version of the same quaternion can then be recognised as unchanged.
  const Quaternion n = q.normalized();
  if (Same(n, localRotation_)) return;
  localRotation_ = n;
  Moved();
}

void Transform::SetLocalScale(const Vector3& s) {
  if (Same(s, localScale_)) return;
  localScale_ = s;
  Moved();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    // Reading the parent first cleans every dirty ancestor, so a clean transform never sits below
    // a dirty one. MarkDirty's early return depends on this.
    localToWorld_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    dirty_ = false;
  }
  return localToWorld_;
}

Vector3 Transform::position() const {
  // A root answers without touching the matrix, so this read leaves it dirty.
  if (!parent_) return localPosition_;
  const Matrix4x4& m = localToWorldMatrix();
  return {m.m[12], m.m[13], m.m[14]};
}

void Transform::SetPosition(const Vector3& p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(const Quaternion& q) {
  SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

// Multiplies the scales component by component up the chain and ignores rotations, so under a
// rotated, unevenly scaled parent it is only an approximation.
Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale_);
  return s;
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::Translate(const Vector3& delta, Space space) {
  // A Self delta is turned by the rotation but not scaled: one unit forward is one world unit,
  // whatever the scale.
  SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space space) {
  Quaternion r = Quaternion::Euler(eulerDegrees);
  // The side of the product selects the axes: on the right, r turns about the transform's own
  // axes; on the left of the world rotation, about the world's.
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * r);
  else
    SetRotation(r * rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * Quaternion::AngleAxis(degrees, axis));
  else
    SetRotation(Quaternion::AngleAxis(degrees, axis) * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
  Quaternion q = Quaternion::AngleAxis(degrees, axis);
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
  Vector3 d = worldPoint - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
  if (d.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(d, worldUp));
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
  return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) {
    if (!attached() || !gameObject().scene()) return 0;
    auto& roots = gameObject().scene()->roots();
    return static_cast<int>(std::find(roots.begin(), roots.end(), &gameObject()) - roots.begin());
  }
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  // Removed first, so the index counts the remaining siblings: in A, B, C, moving A to 1 gives B,
  // A, C. Placement does not depend on order, so nothing is marked dirty.
  std::erase(sib, this);
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

// Descends one name per pass: "Arm/Hand" looks for Arm among the children, then Hand among Arm's.
// The first match in sibling order wins without backtracking, so a second Arm is not tried if the
// first has no Hand.
Transform* Transform::Find(const std::string& path) const {
  const Transform* at = this;
  size_t start = 0;
  while (at && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const Transform* next = nullptr;
    for (Transform* c : at->children_)
      if (c->gameObject().name() == part) {
        next = c;
        break;
      }
    at = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(at);
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

std::string Transform::path() const {
  if (!attached()) return "<detached>";
  std::string p = gameObject().name();
  for (const Transform* t = parent_; t; t = t->parent_) p = t->gameObject().name() + "/" + p;
  return p;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // IsChildOf counts the transform itself, so this also rejects parenting to itself. A cycle would
  // make the walks up the parents endless.
  if (parent && parent->IsChildOf(*this)) {
    Debug::LogError("SetParent: " + path() + " cannot become a child of its own descendant " + parent->path());
    return;
  }
  // World values must be read before the links change, as they are derived through the old parent.
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();

  GameObject& go = gameObject();
  Scene* oldScene = go.scene();
  if (parent_)
    parent_->DetachChild(*this);
  else if (oldScene)
    oldScene->RemoveRoot(go);
  parent_ = nullptr;
  if (parent) parent->AttachChild(*this);

  Scene* newScene = parent_ ? parent_->gameObject().scene() : oldScene;
  if (Runtime* e = Runtime::currentOrNull(); e && newScene && newScene != oldScene) e->MoveToScene(go, *newScene);
  if (!parent_ && go.scene()) go.scene()->AddRoot(go);

  if (worldPositionStays) {
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
    // World scale 2 under a parent of scale 4 becomes local 0.5. A zero parent axis cannot be
    // divided out, so the world value is stored there.
    localScale_ = {ps.x != 0 ? worldScale.x / ps.x : worldScale.x, ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                   ps.z != 0 ? worldScale.z / ps.z : worldScale.z};
    localRotation_ = parent_ ? (Quaternion::Inverse(parent_->rotation()) * worldRot).normalized() : worldRot;
    Moved();
    localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos;
  }
  Moved();
  if (Runtime* e = Runtime::currentOrNull()) e->OnActiveChanged(go);
}

}  // namespace host
