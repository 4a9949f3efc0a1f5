#pragma once
// SceneRenderSettings: a scene's authored fog, ambient light and sky. Put one on an active
// object of the scene; it applies its values to RenderSettings when it wakes, so they hold
// from the scene's first frame. Unset values are the defaults; an unset skybox keeps the
// engine's default sky.
//
//   - name: RenderSettings
//     components:
//       - type: SceneRenderSettings
//         fields: {fog: true, fogColor: [0.4, 0.45, 0.5, 1], fogMode: Linear,
//                  fogStartDistance: 10, fogEndDistance: 120, skybox: SkyDay}
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"
#include "host/render/material.h"
#include "host/render/render_settings.h"

namespace host {

class SceneRenderSettings : public Behaviour {
 public:
  SceneRenderSettings() = default;
  SceneRenderSettings(const SceneRenderSettings&) = default;

  RenderSettingsData values;

  void Awake() override;
  void Apply();

  static void Reflect(TypeBuilder<SceneRenderSettings>& t);
};

}  // namespace host
