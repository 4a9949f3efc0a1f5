#pragma once
// Monitor: a control-room screen showing one picture of a 4 x 4 sheet, glowing while on.
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"
#include "host/render/mesh_renderer.h"

class Monitor : public host::Behaviour {
 public:
  int screenImage = 0;  // 0 to 15 in the 4 x 4 sheet
  bool on = false;
  host::Ref<host::Transform> screen;

  void Start() override;
  void Update() override;
  // Sheet offset of a picture index (integer division and remainder truncate toward zero).
  static host::Vector2 OffsetOf(int index) {
    return {static_cast<float>(index % 4) * 0.25f, static_cast<float>(index / 4) * 0.25f};
  }

  static void Reflect(host::TypeBuilder<Monitor>& t) {
    t.Field("screenImage", &Monitor::screenImage).Field("on", &Monitor::on).Field("screen", &Monitor::screen);
  }

 private:
  host::Ref<host::MeshRenderer> rend;
};
