#pragma once
// Rigidbody: makes its object's colliders move under the physics step. The first enabled
// non-trigger collider on the object is the body's shape; the object's other colliders and
// those of its children move with it and report it as their attached body.
#include "host/core/component.h"
#include "host/core/field_codec.h"
#include "host/core/math.h"

namespace host {

template <class T>
class TypeBuilder;

enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };
enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

template <>
struct EnumNames<CollisionDetectionMode> {
  static const std::vector<std::pair<std::string, int>>* Get() {
    static const std::vector<std::pair<std::string, int>> names = {
        {"Discrete", 0}, {"Continuous", 1}, {"ContinuousDynamic", 2}, {"ContinuousSpeculative", 3}};
    return &names;
  }
};

class Rigidbody : public Component {
 public:
  Rigidbody() = default;
  // A copy (Instantiate) carries the settings and the velocity, not the world's bookkeeping.
  Rigidbody(const Rigidbody& o)
      : Component(o),
        mass(o.mass),
        drag(o.drag),
        angularDrag(o.angularDrag),
        useGravity(o.useGravity),
        isKinematic(o.isKinematic),
        freezeRotation(o.freezeRotation),
        collisionDetectionMode(o.collisionDetectionMode),
        pendingVelocity_(o.velocity()),
        pendingAngular_(o.angularVelocity()) {}
  float mass = 1.0f;          // kg
  float drag = 0.0f;          // linear damping, 1/s
  float angularDrag = 0.05f;  // 1/s
  bool useGravity = true;
  bool isKinematic = false;  // moved by its transform only, pushes dynamic bodies
  bool freezeRotation = false;
  // Continuous modes sweep fast bodies so they cannot tunnel through thin walls.
  CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;

  // Units per second, world space.
  Vector3 velocity() const;
  void SetVelocity(const Vector3& v);
  Vector3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(const Vector3& v);
  Vector3 position() const;
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  // Kinematic bodies: move there during the next step.
  void MovePosition(const Vector3& position);
  bool IsSleeping() const;
  void WakeUp();

  void OnActiveChanged(bool active) override;
  void OnBeforeDestroy() override;
  static void Reflect(TypeBuilder<Rigidbody>& t);

  // Bookkeeping of the physics world: the velocity set before the body exists.
  Vector3 pendingVelocity_;
  Vector3 pendingAngular_;
  Vector3 pendingForce_;
  Vector3 pendingImpulse_;
  int bodyIndex_ = -1;  // the collider entry that carries the body
  bool dying_ = false;
};

}  // namespace host
