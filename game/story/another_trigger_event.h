#pragma once
// AnotherTriggerEvent: a one-shot trigger for objects with the matching tag; fires its hook and
// counts itself in "TriggerCounter", which every such trigger resets on its first frame.
#include <string>

#include "host/core/behaviour.h"
#include "host/core/event_hook.h"
#include "host/core/type_registry.h"

class AnotherTriggerEvent : public host::Behaviour {
 public:
  std::string otherTag;
  host::EventHook OnTriggerEnterEvent;
  int counter = 0;  // "TriggerCounter" as last read; informational

  void Start() override;
  void OnTriggerEnter(host::Collider& other) override;

  static void Reflect(host::TypeBuilder<AnotherTriggerEvent>& t);

 private:
  host::Ref<host::GameObject> otherObj;
};
