/*
 * Passes the numbers given to its two operations straight to the Animator that Awake looks up.
 */
#include "game/creatures/brach_anim_controller.h"

namespace {
const std::string kState = "State";
const std::string kIdle = "Idle";
}  // namespace

void BrachAnimController::Awake() { myAnim = GetComponent<host::Animator>(); }

// Fires after Awake has filled myAnim, so a hook on this object can call either setter from here.
void BrachAnimController::Start() { OnStartEvent.Invoke(); }

void BrachAnimController::OnSetStateForState(int stateNum) { myAnim->SetInteger(kState, stateNum); }

void BrachAnimController::OnSetStateIdle(int stateNum) { myAnim->SetInteger(kIdle, stateNum); }

void BrachAnimController::Reflect(host::TypeBuilder<BrachAnimController>& t) {
  t.Field("OnStartEvent", &BrachAnimController::OnStartEvent)
      .Op("OnSetStateForState", &BrachAnimController::OnSetStateForState)
      .Op("OnSetStateIdle", &BrachAnimController::OnSetStateIdle);
}
