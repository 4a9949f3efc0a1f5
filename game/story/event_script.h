#pragma once
// EventScript: relays enabling, disabling and a custom call to three hooks.
#include "host/core/behaviour.h"
#include "host/core/event_hook.h"
#include "host/core/type_registry.h"

class EventScript : public host::Behaviour {
 public:
  host::EventHook OnEnableEvent;
  host::EventHook OnDisableEvent;
  host::EventHook OnCustomEvent;

  void OnEnable() override { OnEnableEvent.Invoke(); }
  void OnDisable() override { OnDisableEvent.Invoke(); }
  void DoSomeThing() { OnCustomEvent.Invoke(); }
  // Scenes bind these; they have no effect.
  void OnInfoLable() {}
  void OnCrouch() {}

  static void Reflect(host::TypeBuilder<EventScript>& t) {
    t.Field("OnEnableEvent", &EventScript::OnEnableEvent)
        .Field("OnDisableEvent", &EventScript::OnDisableEvent)
        .Field("OnCustomEvent", &EventScript::OnCustomEvent);
    t.Op("DoSomeThing", &EventScript::DoSomeThing)
        .Op("OnInfoLable", &EventScript::OnInfoLable)
        .Op("OnCrouch", &EventScript::OnCrouch);
  }
};
