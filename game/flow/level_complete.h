#pragma once
// LevelComplete: a goal with a box trigger volume. A collider of the right tag entering it
// completes the level once (the trigger switches itself off).
#include <string>

#include "host/core/behaviour.h"
#include "host/core/type_registry.h"

class LevelComplete : public host::Behaviour {
 public:
  std::string tag;  // the tag the entering collider's object must carry (exact text)

  void OnTriggerEnter(host::Collider& other) override;
  // Completes the level; for scene callbacks such as the end of a cut scene.
  void OnlevelComplete();

  static void Reflect(host::TypeBuilder<LevelComplete>& t) {
    t.Field("tag", &LevelComplete::tag);
    t.Op("OnlevelComplete", &LevelComplete::OnlevelComplete);
  }
};
