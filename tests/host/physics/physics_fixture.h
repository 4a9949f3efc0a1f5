/*
 * Gives the physics tests a common base: each test gets its own world, fills it through the
 * helpers, then steps it or queries it. Listeners write the messages their objects receive into
 * one list that outlives the single test. The fixture empties that list after its world is built,
 * so a test counts only what happened since then.
 */
#pragma once
// A world stepping one 0.02 s fixed step per frame, with helpers to build colliders and a
// behaviour that records the physics messages it gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/physics/box_collider.h"
#include "host/physics/capsule_collider.h"
#include "host/physics/character_controller.h"
#include "host/physics/mesh_collider.h"
#include "host/physics/physics.h"
#include "host/physics/physics_world.h"
#include "host/physics/rigidbody.h"
#include "host/physics/sphere_collider.h"
#include "support/world.h"

namespace physics_test {

// The static inside an inline function is one list for the whole program, shared by all sources
// that include this header.
inline std::vector<std::string>& Messages() {
  static std::vector<std::string> m;
  return m;
}

// Writes "<own object>.<message>(<other object>)".
class Listener : public host::Behaviour {
 public:
  void OnTriggerEnter(host::Collider& other) override { Note("TriggerEnter", other.gameObject().name()); }
  void OnTriggerExit(host::Collider& other) override { Note("TriggerExit", other.gameObject().name()); }
  void OnCollisionEnter(const host::Collision& c) override {
    Note("CollisionEnter", c.gameObject->name());
    // Holds just the latest collision; the message list keeps the full sequence.
    last = c;
  }
  host::Collision last;

 private:
  void Note(const char* what, const std::string& other) {
    Messages().push_back(gameObject().name() + "." + what + "(" + other + ")");
  }
};

inline int Count(const std::string& line) {
  int n = 0;
  // The whole line has to match. The comparison adds 0 or 1, so the same message received twice
  // gives 2.
  for (auto& m : Messages()) n += m == line;
  return n;
}

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() : world(Options()) { Messages().clear(); }
  static host::testing::WorldOptions Options() {
    host::testing::WorldOptions o;
    o.frameSeconds = 0.02;  // one fixed step per frame
    return o;
  }
  host::GameObject& Box(const std::string& name, host::Vector3 at, host::Vector3 size, bool trigger = false) {
    host::GameObject& go = world.Create(name);
    go.transform().SetPosition(at);
    auto& box = world.Add<host::BoxCollider>(go);
    box.size = size;
    box.isTrigger = trigger;
    return go;
  }
  host::GameObject& Ball(const std::string& name, host::Vector3 at, float radius = 0.5f) {
    host::GameObject& go = world.Create(name);
    go.transform().SetPosition(at);
    world.Add<host::SphereCollider>(go).radius = radius;
    return go;
  }
  host::Rigidbody& Body(host::GameObject& go, bool kinematic = false, bool gravity = true) {
    // A collider doesn't need a body: objects from Box and Ball have none until this is called on
    // them.
    auto& rb = world.Add<host::Rigidbody>(go);
    rb.isKinematic = kinematic;
    rb.useGravity = gravity;
    return rb;
  }
  Listener& Listen(host::GameObject& go) { return world.Add<Listener>(go); }
  host::PhysicsWorld& physics() { return world.engine().Get<host::PhysicsWorld>(); }

  host::testing::World world;
};

}  // namespace physics_test
