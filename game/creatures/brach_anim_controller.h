#pragma once
// BrachAnimController: sets a creature's "State" and "Idle" animation parameters on request
// (animation events, hooks) and fires a scene-configured hook on its first frame.
#include "host/anim/animator.h"
#include "host/core/behaviour.h"
#include "host/core/event_hook.h"
#include "host/core/type_registry.h"

class BrachAnimController : public host::Behaviour {
 public:
  host::Ref<host::Animator> myAnim;
  host::EventHook OnStartEvent;

  void Awake() override;
  void Start() override;
  void OnSetStateForState(int stateNum);
  void OnSetStateIdle(int stateNum);

  static void Reflect(host::TypeBuilder<BrachAnimController>& t);
};
