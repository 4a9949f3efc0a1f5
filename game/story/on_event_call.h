#pragma once
// OnEventCall: scene-callable operations that show or hide two prepared objects.
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"
#include "host/ui/image.h"

class OnEventCall : public host::Behaviour {
 public:
  host::Ref<host::Image> blckScreen;  // authored, read by nothing
  host::Ref<host::GameObject> crack;
  host::Ref<host::GameObject> crashSound;

  void OnFadOut() {}
  void OnCrack() { crack->SetActive(true); }
  void NoCrack() { crack->SetActive(false); }
  void CamShake() { crashSound->SetActive(true); }  // the sound only; the camera stays still

  static void Reflect(host::TypeBuilder<OnEventCall>& t) {
    t.Field("blckScreen", &OnEventCall::blckScreen)
        .Field("crack", &OnEventCall::crack)
        .Field("crashSound", &OnEventCall::crashSound);
    t.Op("OnFadOut", &OnEventCall::OnFadOut)
        .Op("OnCrack", &OnEventCall::OnCrack)
        .Op("NoCrack", &OnEventCall::NoCrack)
        .Op("CamShake", &OnEventCall::CamShake);
  }
};
