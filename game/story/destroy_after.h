#pragma once
// DestroyAfter: destroys its object, children included, `time` seconds of game time after the
// object's first frame. The time is read on that first frame.
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"

class DestroyAfter : public host::Behaviour {
 public:
  float time = 0.0f;  // seconds of game time

  void Start() override;

  static void Reflect(host::TypeBuilder<DestroyAfter>& t) {
    t.Field("time", &DestroyAfter::time);
    t.Op("Destroy", &DestroyAfter::Destroy);  // the delayed call's target
  }

 private:
  void Destroy();
};
