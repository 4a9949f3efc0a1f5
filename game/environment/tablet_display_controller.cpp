/*
 * Initialize finds, by name, which slot of the renderer's material list holds the camera picture
 * or the dark screen, and remembers its index. ToggleDisplay then replaces that one slot and gives
 * the whole list back to the renderer. It relies on m_initialized, and only logs an error until
 * Initialize has run to its end with a renderer set.
 */
#include "game/environment/tablet_display_controller.h"

#include "game/environment/freebie_camera_hookup_script.h"
#include "host/api/objects.h"
#include "host/core/log.h"

void TabletDisplayController::Initialize() {
  // A camera that was already assigned is kept. Finding none is no error: toggling then changes
  // the material alone.
  if (!m_securityCamera) {
    if (auto* hookup = host::FindObjectOfType<FreebieCameraHookupScript>()) m_securityCamera = hookup->SecurityCamera();
  }
  if (!m_cameraRenderMaterial || !m_disabledMaterial) {
    host::Debug::LogError(gameObject().name() + " (TabletDisplayController)" +
                          "THERE ARE MATERIALS (Resources) MISSING!!!");
    return;
  }
  // The suffixed names let a slot match in either form: for a material called "Screen", both
  // "Screen" and "Screen (Instance)" count.
  m_cameraRenderMaterialAdjustedName = m_cameraRenderMaterial->name() + m_instanceString;
  m_disabledMaterialAdjustedName = m_disabledMaterial->name() + m_instanceString;
  if (m_displayRenderer) {
    // The renderer's list replaces whatever was preset; without a renderer the preset list is
    // searched instead.
    m_currentMaterials.clear();
    for (auto& m : m_displayRenderer->sharedMaterials()) m_currentMaterials.push_back(m);
  }
  host::Debug::Log("There are " + std::to_string(m_currentMaterials.size()) + " materials in the renderer");
  bool found = false;
  for (size_t i = 0; i < m_currentMaterials.size(); ++i) {
    host::Material* m = m_currentMaterials[i].get();
    if (!m) continue;
    const std::string& name = m->name();
    if (name == m_cameraRenderMaterial->name() || name == m_cameraRenderMaterialAdjustedName ||
        name == m_disabledMaterial->name() || name == m_disabledMaterialAdjustedName) {
      m_rendererMaterialIndex = static_cast<int>(i);  // the last match wins
      found = true;
    }
  }
  if (!found) {
    // With two materials and no match, the index becomes 2 and the material for the current state
    // is appended as the third. The renderer itself gets the longer list only at the first toggle.
    m_rendererMaterialIndex = static_cast<int>(m_currentMaterials.size());
    m_currentMaterials.push_back(m_displayOn ? m_cameraRenderMaterial : m_disabledMaterial);
  }
  // By now the index points at a real slot, either matched or just appended, so ToggleDisplay can
  // use it without a range check.
  m_initialized = m_displayRenderer.get() != nullptr;
}

void TabletDisplayController::ToggleDisplay() {
  if (!m_initialized) {
    host::Debug::LogError(gameObject().name() +
                          " (TabletDisplayController): cannot toggle, no screen renderer or materials were set up");
    return;
  }
  m_displayOn = !m_displayOn;
  // The camera is switched along with the picture only when toggleCamera is set.
  if (toggleCamera && m_securityCamera) m_securityCamera->SetEnabled(m_displayOn);
  m_currentMaterials[static_cast<size_t>(m_rendererMaterialIndex)] =
      m_displayOn ? m_cameraRenderMaterial : m_disabledMaterial;
  m_displayRenderer->SetSharedMaterials(m_currentMaterials);
}

void TabletDisplayController::Reflect(host::TypeBuilder<TabletDisplayController>& t) {
  t.Field("toggleCamera", &TabletDisplayController::toggleCamera)
      .Field("m_displayRenderer", &TabletDisplayController::m_displayRenderer)
      .Field("m_cameraRenderMaterial", &TabletDisplayController::m_cameraRenderMaterial)
      .Field("m_disabledMaterial", &TabletDisplayController::m_disabledMaterial)
      .Field("m_currentMaterials", &TabletDisplayController::m_currentMaterials)
      .Field("m_securityCamera", &TabletDisplayController::m_securityCamera);
  t.Op("ToggleDisplay", &TabletDisplayController::ToggleDisplay);
}
