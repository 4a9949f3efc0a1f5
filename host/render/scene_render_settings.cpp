/*
 * Copies a scene's authored render values over the engine's current settings, then repairs fog
 * numbers that cannot be used. Awake() does this once, and Apply is also exposed as an operation.
 * The reflected properties read and write only the component's own values, so a later change shows
 * up only after another Apply().
 */
#include "host/render/scene_render_settings.h"

#include <cmath>

#include "host/core/log.h"
#include "host/render/render_system.h"

namespace host {

void SceneRenderSettings::Awake() { Apply(); }

void SceneRenderSettings::Apply() {
  RenderSettingsData& d = RenderSettings::data();
  // Taken before the assignment below, which would otherwise replace the current sky with an unset
  // one.
  const Ref<Material> sky = d.skybox;
  d = values;
  if (!values.skybox) d.skybox = sky;
  // A hand-edited negative or NaN distance or density is reported and replaced by the default.
  const RenderSettingsData defaults;
  auto check = [&](float& v, float fallback, const char* what) {
    // NaN fails the first test, as every comparison with it is false; infinity passes that and
    // fails the second. Zero is accepted.
    if (v >= 0 && std::isfinite(v)) return;
    Debug::LogError("SceneRenderSettings on " + transform().path() + ": " + what + " must be 0 or more; using " +
                    FloatText(fallback));
    v = fallback;
  };
  // The repair is made in the live settings, not in values, so a bad authored number stays there
  // and is reported again on the next Apply().
  check(d.fogDensity, defaults.fogDensity, "fogDensity");
  check(d.fogStartDistance, defaults.fogStartDistance, "fogStartDistance");
  check(d.fogEndDistance, defaults.fogEndDistance, "fogEndDistance");
}

void SceneRenderSettings::Reflect(TypeBuilder<SceneRenderSettings>& t) {
  using S = SceneRenderSettings;
  auto prop = [&t](const char* name, auto member) {
    using F = std::remove_cvref_t<decltype(std::declval<RenderSettingsData&>().*member)>;
    t.template Property<F>(
        name, [member](const S& s) { return s.values.*member; }, [member](S& s, const F& v) { s.values.*member = v; });
  };
  prop("fog", &RenderSettingsData::fog);
  prop("fogColor", &RenderSettingsData::fogColor);
  prop("fogMode", &RenderSettingsData::fogMode);
  prop("fogDensity", &RenderSettingsData::fogDensity);
  prop("fogStartDistance", &RenderSettingsData::fogStartDistance);
  prop("fogEndDistance", &RenderSettingsData::fogEndDistance);
  prop("ambientLight", &RenderSettingsData::ambientLight);
  prop("skybox", &RenderSettingsData::skybox);
  t.Op("Apply", &S::Apply);
}

}  // namespace host
