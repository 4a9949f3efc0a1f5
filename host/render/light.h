#pragma once
// Light: a light source the desktop renderer uses. range (units) applies to point and spot
// lights, spotAngle (degrees, full cone) to spot lights; a directional light shines along its
// object's forward axis.
#include "host/core/behaviour.h"
#include "host/core/math.h"
#include "host/core/type_registry.h"

namespace host {

enum class LightType { Spot, Directional, Point };

class Light : public Behaviour {
 public:
  Light() = default;
  Light(const Light&) = default;

  LightType type = LightType::Point;
  Color color = Color::white();
  float intensity = 1.0f;
  float range = 10.0f;      // units
  float spotAngle = 30.0f;  // degrees
  bool shadows = false;

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<Light>& t);
};

}  // namespace host

template <>
struct host::EnumNames<host::LightType> {
  static const std::vector<std::pair<std::string, int>>* Get() {
    static const std::vector<std::pair<std::string, int>> names{{"Spot", 0}, {"Directional", 1}, {"Point", 2}};
    return &names;
  }
};
