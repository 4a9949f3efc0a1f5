#pragma once
// RenderFrame: what the desktop draws in one frame, as plain data gathered from the enabled
// cameras, renderers and lights of the loaded scenes. Pointers are valid until the end of the
// frame they were gathered in.
#include <string>
#include <vector>

#include "host/core/math.h"
#include "host/render/camera.h"
#include "host/render/light.h"
#include "host/render/quality_settings.h"
#include "host/render/render_settings.h"

namespace host {

class Material;
class Renderer;
class RenderTexture;

struct RenderItem {
  const Renderer* renderer = nullptr;
  std::string mesh;
  std::string rig;  // the mesh renderer's rig style ("" when none is set)
  Matrix4x4 localToWorld;
  std::vector<const Material*> materials;  // per slot; null for an empty slot
  bool hidden = false;                     // drawn by something else in its place (a rig), so not itself
};

struct LightItem {
  const Light* light = nullptr;
  LightType type = LightType::Point;
  Color color;
  float intensity = 1, range = 10, spotAngle = 30;
  Vector3 position;
  Vector3 direction;  // the object's forward axis
};

struct CameraItem {
  const Camera* camera = nullptr;
  Vector3 position;
  Quaternion rotation;
  float fieldOfView = 60, nearClipPlane = 0.3f, farClipPlane = 1000, aspect = 1;
  bool orthographic = false;
  float orthographicSize = 5;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor;
  RenderTexture* target = nullptr;  // null: the screen
};

struct RenderFrame {
  std::vector<CameraItem> cameras;  // drawing order: by depth, texture targets first
  std::vector<RenderItem> renderers;
  std::vector<LightItem> lights;
  RenderSettingsData settings;
  const Material* skybox = nullptr;
  QualityLevel quality;
};

}  // namespace host
