#pragma once
// NavMeshAgent: walks its object over the current navigation mesh, around walls and other
// agents. Settings are public fields read every frame; the path is asked for with
// SetDestination and computed over the next frames (pathPending meanwhile). An agent that had a
// path when it was given a new destination keeps following it until the new one is ready, and
// its remainingDistance stays that of the old path meanwhile; an agent without a path reads 0.
#include <cstdint>

#include "host/core/behaviour.h"

namespace host {

template <class T>
class TypeBuilder;

class NavMeshAgent : public Behaviour {
 public:
  NavMeshAgent() = default;
  // A copy (Instantiate) carries the settings, not the crowd's bookkeeping or the path.
  NavMeshAgent(const NavMeshAgent& o)
      : Behaviour(o),
        speed(o.speed),
        angularSpeed(o.angularSpeed),
        acceleration(o.acceleration),
        stoppingDistance(o.stoppingDistance),
        autoBraking(o.autoBraking),
        isStopped(o.isStopped),
        radius(o.radius),
        height(o.height),
        baseOffset(o.baseOffset),
        updatePosition(o.updatePosition),
        updateRotation(o.updateRotation) {}
  float speed = 3.5f;             // units per second
  float angularSpeed = 120.0f;    // degrees per second the object turns toward its motion
  float acceleration = 8.0f;      // units per second²
  float stoppingDistance = 0.0f;  // stops this far (along the path) from the destination
  bool autoBraking = true;        // slows down before the destination instead of overshooting
  bool isStopped = false;         // brakes and holds position, keeping the path
  float radius = 0.5f;            // units, for avoidance
  float height = 2.0f;            // units
  float baseOffset = 0.0f;        // object origin above the mesh surface, units
  bool updatePosition = true;
  bool updateRotation = true;

  // The point it walks to (on the mesh when the requested one was off it).
  Vector3 destination() const { return destination_; }
  // Asks for a path; false when the agent is not on a navigation mesh.
  bool SetDestination(const Vector3& target);
  void SetDestinationProperty(const Vector3& target) { SetDestination(target); }
  void ResetPath();
  bool pathPending() const;
  bool hasPath() const;
  // Distance left along the path, units; 0 while there is no path.
  float remainingDistance() const;
  Vector3 velocity() const;  // units per second
  bool isOnNavMesh() const { return crowdIndex_ >= 0; }
  // Moves the agent to a point on the mesh at once; false when none is near.
  bool Warp(const Vector3& position);

  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(TypeBuilder<NavMeshAgent>& t);

  // Bookkeeping of the navigation service.
  int crowdIndex_ = -1;
  int agentIndex_ = -1;
  bool hasDestination_ = false;
  bool requestQueued_ = false;
  bool warnedOffMesh_ = false;
  bool braking_ = false;
  float appliedSpeed_ = -1, appliedAccel_ = -1, appliedRadius_ = -1, appliedHeight_ = -1;
  uint32_t writtenVersion_ = 0;
  Vector3 destination_;
  Vector3 requested_;
  mutable int64_t remainingFrame_ = -1;
  mutable float remainingCache_ = 0;
  // The path in use when the pending request was made: its remaining distance, units.
  bool hasOldPath_ = false;
  float oldRemaining_ = 0;
};

}  // namespace host
