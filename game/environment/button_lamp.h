/*
 * Declares the lamp behaviour, whose flag and colour are public fields that other code can write
 * directly, together with the table that pairs the colour names with their numbers.
 */
#pragma once
// ButtonLamp: drives the glow colour of one control-room lamp from its on flag and colour.
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"
#include "host/render/mesh_renderer.h"

class ButtonLamp : public host::Behaviour {
 public:
  // The numbers are repeated by hand in the EnumNames table below, so a new colour needs an entry
  // there and a case in Update.
  enum class eColor { Red = 0, Yellow = 1, Green = 2, Blue = 3 };

  bool on = false;
  host::Ref<host::Transform> lamp;
  eColor lightColor = eColor::Red;

  void Start() override;
  void Update() override;
  static void Reflect(host::TypeBuilder<ButtonLamp>& t) {
    t.Field("on", &ButtonLamp::on).Field("lamp", &ButtonLamp::lamp).Field("lightColor", &ButtonLamp::lightColor);
  }

 private:
  // Taken in Start from the lamp's object, not from this behaviour's own.
  host::Ref<host::MeshRenderer> rend;
};

template <>
struct host::EnumNames<ButtonLamp::eColor> {
  static const std::vector<std::pair<std::string, int>>* Get() {
    static const std::vector<std::pair<std::string, int>> names{{"Red", 0}, {"Yellow", 1}, {"Green", 2}, {"Blue", 3}};
    return &names;
  }
};
