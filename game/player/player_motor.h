#pragma once
// PlayerMotor: moves the character mover of its object on the ground plane from the
// "Horizontal" and "Vertical" axes (world axes; no vertical motion, no gravity).
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"
#include "host/physics/character_controller.h"

class PlayerMotor : public host::Behaviour {
 private:
  host::Ref<host::CharacterController> mController;

 public:
  float speed = 0.0f;  // units per second at full axis deflection

  void Start() override;
  void Update() override;

  static void Reflect(host::TypeBuilder<PlayerMotor>& t) { t.Field("speed", &PlayerMotor::speed); }
};
