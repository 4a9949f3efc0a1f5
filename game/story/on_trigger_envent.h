#pragma once
// OnTriggerEnvent: relays trigger entry and contact by an object with the matching tag, and
// any trigger exit, to three hooks; remembers the last matching object.
#include <string>

#include "host/core/behaviour.h"
#include "host/core/event_hook.h"
#include "host/core/type_registry.h"

class OnTriggerEnvent : public host::Behaviour {
 public:
  host::EventHook OnTriggerEnterEvent;
  host::EventHook OnTriggerExitEvent;
  host::EventHook OnCollisionEnterEvent;
  std::string otherTag;

  void OnTriggerEnter(host::Collider& other) override;
  void OnTriggerExit(host::Collider& other) override;
  void OnCollisionEnter(const host::Collision& collision) override;
  void SetOtherObjectActive(bool other);

  static void Reflect(host::TypeBuilder<OnTriggerEnvent>& t);

 private:
  host::Ref<host::GameObject> otherObj;
};
