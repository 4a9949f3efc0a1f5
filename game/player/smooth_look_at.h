#pragma once
// SmoothLookAt: turns its object toward a target, smoothly or at once. In immediate mode the
// object's back faces the target. A fade value `alpha` follows the target's distance
// (toward 1 from minDistance on, toward 0 nearer); nothing applies it yet, and `property` and
// `color` are kept for scenes that author them.
#include <string>

#include "host/core/behaviour.h"
#include "host/core/type_registry.h"

class SmoothLookAt : public host::Behaviour {
 public:
  host::Ref<host::Transform> target;
  float damping = 6.0f;  // turning rate in smooth mode, 1/s
  bool smooth = true;
  float minDistance = 10.0f;  // units
  std::string property;
  host::Color color = host::Color::white();
  float alpha = 1.0f;
  host::Ref<host::Transform> _myTransform;

  void Awake() override { _myTransform = transform(); }
  void LateUpdate() override;

  static void Reflect(host::TypeBuilder<SmoothLookAt>& t) {
    t.Field("target", &SmoothLookAt::target)
        .Field("damping", &SmoothLookAt::damping)
        .Field("smooth", &SmoothLookAt::smooth)
        .Field("minDistance", &SmoothLookAt::minDistance)
        .Field("property", &SmoothLookAt::property)
        .Field("color", &SmoothLookAt::color);
  }
};
