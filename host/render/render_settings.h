#pragma once
// RenderSettings: the current scene's fog, ambient light and sky, per engine. Every scene
// starts from the defaults below (the settings are reset when the active scene unloads); a
// scene authors its own with a SceneRenderSettings component, and code may change them.
#include "host/core/field_codec.h"
#include "host/core/math.h"
#include "host/core/object.h"

namespace host {

class Material;

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

struct RenderSettingsData {
  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  FogMode fogMode = FogMode::ExponentialSquared;
  float fogDensity = 0.01f;       // per unit, exponential modes
  float fogStartDistance = 0.0f;  // units, linear mode
  float fogEndDistance = 300.0f;  // units, linear mode
  Color ambientLight{0.212f, 0.227f, 0.259f, 1.0f};
  Ref<Material> skybox;  // null: no sky (cameras clear to their colour)
};

struct RenderSettings {
  static bool fog();
  static void SetFog(bool on);
  static Color fogColor();
  static void SetFogColor(const Color& c);
  static FogMode fogMode();
  static void SetFogMode(FogMode mode);
  static float fogDensity();
  static void SetFogDensity(float density);
  static float fogStartDistance();
  static void SetFogStartDistance(float units);
  static float fogEndDistance();
  static void SetFogEndDistance(float units);
  static Color ambientLight();
  static void SetAmbientLight(const Color& c);
  static Ref<Material> skybox();
  static void SetSkybox(Material* material);

  // The whole set (the current engine's; a process-wide one when no render system runs).
  static RenderSettingsData& data();
};

}  // namespace host

template <>
struct host::EnumNames<host::FogMode> {
  static const std::vector<std::pair<std::string, int>>* Get() {
    static const std::vector<std::pair<std::string, int>> names{
        {"Linear", 1}, {"Exponential", 2}, {"ExponentialSquared", 3}};
    return &names;
  }
};
