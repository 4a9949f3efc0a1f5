/*
 * Declares a behaviour that prepares itself in Start and afterwards changes state only through
 * ToggleDisplay. The material list, the slot index and the on flag carry the state from one toggle
 * to the next.
 */
#pragma once
// TabletDisplayController: swaps the tablet screen's material slot between the security
// camera's picture and a dark screen.
#include <string>
#include <vector>

#include "host/core/behaviour.h"
#include "host/core/type_registry.h"
#include "host/render/camera.h"
#include "host/render/material.h"
#include "host/render/mesh_renderer.h"

class TabletDisplayController : public host::Behaviour {
 public:
  void Start() override { Initialize(); }
  void ToggleDisplay();

  static void Reflect(host::TypeBuilder<TabletDisplayController>& t);

  // Read by tests and tools.
  int rendererMaterialIndex() const { return m_rendererMaterialIndex; }
  bool displayOn() const { return m_displayOn; }
  const std::vector<host::Ref<host::Material>>& currentMaterials() const { return m_currentMaterials; }

 private:
  void Initialize();

  // While false, toggling leaves the camera's enabled state alone.
  bool toggleCamera = false;
  host::Ref<host::MeshRenderer> m_displayRenderer;
  host::Ref<host::Material> m_cameraRenderMaterial;
  host::Ref<host::Material> m_disabledMaterial;
  std::vector<host::Ref<host::Material>> m_currentMaterials;
  host::Ref<host::Camera> m_securityCamera;
  // Being a const member, it rules out assigning one controller to another; copy construction
  // still works.
  const std::string m_instanceString = " (Instance)";
  std::string m_cameraRenderMaterialAdjustedName;
  std::string m_disabledMaterialAdjustedName;
  // Index into m_currentMaterials, set by Initialize.
  int m_rendererMaterialIndex = 0;
  // Starts true, so the first successful toggle brings up the dark screen.
  bool m_displayOn = true;
  // Stays false when the renderer or either of the two materials is unset.
  bool m_initialized = false;
};
