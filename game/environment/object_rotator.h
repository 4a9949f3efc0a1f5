#pragma once
// ObjectRotator: spins its object about its own axes at a constant rate of game time.
#include "host/core/behaviour.h"
#include "host/core/time.h"
#include "host/core/type_registry.h"

class ObjectRotator : public host::Behaviour {
 public:
  void Update() override { transform().Rotate(rotationPerSecond * host::Time::deltaTime(), host::Space::Self); }
  static void Reflect(host::TypeBuilder<ObjectRotator>& t) {
    t.Field("rotationPerSecond", &ObjectRotator::rotationPerSecond);
  }

 private:
  host::Vector3 rotationPerSecond;  // degrees per second about local x, y, z
};
