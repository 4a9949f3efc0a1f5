#pragma once
// DoNotDestroyOnLoad: keeps the first object that enables it alive across scene loads; every
// later copy (for example the one a reload of the first scene brings) destroys its own object.
// The kept object may be disabled and enabled again without harm.
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"

class DoNotDestroyOnLoad : public host::Behaviour {
 public:
  static inline host::Ref<DoNotDestroyOnLoad> instance;  // the one surviving instance

  void OnEnable() override;

  static void Reflect(host::TypeBuilder<DoNotDestroyOnLoad>&) {}
};
