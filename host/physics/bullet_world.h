#pragma once
// Internal to host/physics (included by its .cpp files only): the Bullet side of the world.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <utility>
#include <vector>

#include "host/physics/character_controller.h"
#include "host/physics/collider.h"
#include "host/physics/physics_world.h"
#include "host/physics/rigidbody.h"

namespace host {

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) {
  return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) {
  return {static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()), static_cast<float>(q.w())};
}

// One collider in the world.
struct ColliderEntry {
  Collider* collider = nullptr;
  GameObject* object = nullptr;
  Transform* transform = nullptr;
  Rigidbody* body = nullptr;  // attached body (own object or a parent)
  bool carrier = false;       // this entry is the body's btRigidBody
  bool dynamic = false;       // carrier of a non-kinematic body
  bool controller = false;    // a CharacterController
  bool mover = false;         // has a body or is a controller: may pair with statics
  bool trigger = false;
  int layer = 0;
  uint64_t serial = 0;
  uint32_t transformVersion = 0;
  ColliderShape desc;
  Vector3 scale;
  Vector3 worldCenterOffset;  // carrier: object origin -> body origin, world space
  Vector3 preStepVelocity;    // carrier: linear velocity before the current step
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object3d;  // a btRigidBody for carriers
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::vector<btScalar> meshVertices;
  std::vector<int> meshIndices;
  std::vector<uint64_t> touched, touchedNow;  // controllers: colliders touched by the last Move
  // The other entries on the same transform (the world's change list names transforms).
  ColliderEntry* nextOnTransform = nullptr;
  int watchSlot = -1;
  int gridSlot = -1;  // in the world's query grid
};

inline ColliderEntry* EntryOf(const btCollisionObject* o) {
  return o ? static_cast<ColliderEntry*>(o->getUserPointer()) : nullptr;
}

inline std::pair<uint64_t, uint64_t> PairKey(uint64_t a, uint64_t b) {
  return a < b ? std::pair{a, b} : std::pair{b, a};
}

}  // namespace host
