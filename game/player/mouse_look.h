#pragma once
// MouseLook: a camera that attaches itself to its target; the horizontal mouse axis turns the
// target about the world vertical axis and the camera, as its child, orbits with it.
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"

class MouseLook : public host::Behaviour {
 public:
  host::Ref<host::GameObject> target;
  float rotateSpeed = 5.0f;  // degrees per unit of "Mouse X", per frame

  void Start() override;
  void LateUpdate() override;

  static void Reflect(host::TypeBuilder<MouseLook>& t) {
    t.Field("target", &MouseLook::target).Field("rotateSpeed", &MouseLook::rotateSpeed);
  }
};
