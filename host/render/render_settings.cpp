/*
 * Passes each read and write through data(), so the values belong to whichever engine is current
 * at the moment of the call. Setters that can receive an unusable number or mode ignore it and
 * keep the old value.
 */
#include "host/render/render_settings.h"

#include <cmath>

#include "host/render/material.h"
#include "host/render/render_system.h"

namespace host {

// Do not keep the reference across a change of engine: it points into one render system, or at the
// fallback shared by the whole process.
RenderSettingsData& RenderSettings::data() {
  if (RenderSystem* r = RenderSystem::Find()) return r->settings();
  static RenderSettingsData fallback;
  return fallback;
}

namespace {
// Fog distances and density are never negative or NaN: a bad value keeps the current one.
bool Usable(float v) { return std::isfinite(v) && v >= 0; }
}  // namespace

bool RenderSettings::fog() { return data().fog; }
void RenderSettings::SetFog(bool on) { data().fog = on; }
Color RenderSettings::fogColor() { return data().fogColor; }
void RenderSettings::SetFogColor(const Color& c) { data().fogColor = c; }
FogMode RenderSettings::fogMode() { return data().fogMode; }
void RenderSettings::SetFogMode(FogMode mode) {
  // An enum can hold a number cast from elsewhere; FogMode(0), for one, names no mode and is
  // ignored.
  if (mode == FogMode::Linear || mode == FogMode::Exponential || mode == FogMode::ExponentialSquared)
    data().fogMode = mode;
}
float RenderSettings::fogDensity() { return data().fogDensity; }
void RenderSettings::SetFogDensity(float density) {
  // Zero is accepted; negative, infinite and NaN values are dropped.
  if (Usable(density)) data().fogDensity = density;
}
float RenderSettings::fogStartDistance() { return data().fogStartDistance; }
void RenderSettings::SetFogStartDistance(float units) {
  if (Usable(units)) data().fogStartDistance = units;
}
float RenderSettings::fogEndDistance() { return data().fogEndDistance; }
void RenderSettings::SetFogEndDistance(float units) {
  if (Usable(units)) data().fogEndDistance = units;
}
Color RenderSettings::ambientLight() { return data().ambientLight; }
void RenderSettings::SetAmbientLight(const Color& c) { data().ambientLight = c; }
Ref<Material> RenderSettings::skybox() { return data().skybox; }
void RenderSettings::SetSkybox(Material* material) { data().skybox = material; }

}  // namespace host
