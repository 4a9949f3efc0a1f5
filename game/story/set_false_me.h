#pragma once
// SetFalseMe: hides its object again `time` seconds of game time after each time it is shown.
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"

class SetFalseMe : public host::Behaviour {
 public:
  float time = 2.0f;  // seconds of game time

  void OnEnable() override;

  static void Reflect(host::TypeBuilder<SetFalseMe>& t) {
    t.Field("time", &SetFalseMe::time);
    t.Op("SetFalse", &SetFalseMe::SetFalse);  // the delayed call's target
  }

 private:
  void SetFalse();
};
