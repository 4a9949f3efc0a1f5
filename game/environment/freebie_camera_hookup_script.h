/*
 * Looks up the Camera on its own object when it wakes and gives it out through SecurityCamera.
 */
#pragma once
// FreebieCameraHookupScript: hands the camera of its object to the tablet.
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"
#include "host/render/camera.h"

class FreebieCameraHookupScript : public host::Behaviour {
 public:
  void Awake() override { GetCameraReference(); }
  host::Camera* SecurityCamera() {
    // Repeats the lookup for a caller that asks before Awake has run; the result stays null if the
    // object has no camera.
    if (!securityCamera) GetCameraReference();
    return securityCamera.get();
  }
  static void Reflect(host::TypeBuilder<FreebieCameraHookupScript>& t) {}

 private:
  void GetCameraReference() { securityCamera = GetComponent<host::Camera>(); }
  host::Ref<host::Camera> securityCamera;
};
