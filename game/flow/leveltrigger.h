#pragma once
// leveltrigger: a goal trigger volume that completes the level and disappears.
#include <string>

#include "host/core/behaviour.h"
#include "host/core/type_registry.h"

class leveltrigger : public host::Behaviour {
 public:
  std::string playerTag;  // the tag the entering collider's object must carry (exact text)

  void OnTriggerEnter(host::Collider& other) override;

  static void Reflect(host::TypeBuilder<leveltrigger>& t) { t.Field("playerTag", &leveltrigger::playerTag); }
};
