#pragma once
// Camera: a view of the scene from its object (looking along +Z), drawn by the desktop in
// order of depth (higher on top). A camera with a targetTexture draws into that texture
// instead of the screen, for a material to show it.
#include <vector>

#include "host/core/behaviour.h"
#include "host/core/math.h"
#include "host/core/type_registry.h"
#include "host/render/texture.h"

namespace host {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Behaviour {
 public:
  Camera() = default;
  Camera(const Camera&) = default;

  float fieldOfView = 60.0f;   // vertical, degrees
  float nearClipPlane = 0.3f;  // units
  float farClipPlane = 1000.0f;
  Color backgroundColor{0.192f, 0.302f, 0.475f, 0.0f};
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  float depth = 0;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view height, units
  Ref<RenderTexture> targetTexture;

  // The first enabled camera on an active object tagged "MainCamera"; null when none.
  static Camera* main();
  // Enabled cameras in drawing order (by depth).
  static std::vector<Camera*> allCameras();

  // Width over height of what it draws into (its texture, else the screen).
  float aspect() const;

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<Camera>& t);
};

}  // namespace host

template <>
struct host::EnumNames<host::CameraClearFlags> {
  static const std::vector<std::pair<std::string, int>>* Get() {
    static const std::vector<std::pair<std::string, int>> names{
        {"Skybox", 1}, {"SolidColor", 2}, {"Depth", 3}, {"Nothing", 4}};
    return &names;
  }
};
