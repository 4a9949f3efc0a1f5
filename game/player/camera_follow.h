#pragma once
// cameraFollow: a camera that follows its target at the offset it started with, smoothed
// exponentially, and always looks at the target.
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"

class cameraFollow : public host::Behaviour {
 public:
  host::Ref<host::GameObject> TargetOB;
  float SmootFactor = 1.0f;  // smoothing rate, 1/s

 private:
  float offSet = 0.01f;                     // height added to the start point every frame, units
  host::Vector3 Z = host::Vector3::zero();  // offset from the target, taken on the first frame

 public:
  void Start() override;
  void LateUpdate() override;

  const host::Vector3& offset() const { return Z; }

  static void Reflect(host::TypeBuilder<cameraFollow>& t) {
    t.Field("TargetOB", &cameraFollow::TargetOB).Field("SmootFactor", &cameraFollow::SmootFactor);
  }
};
