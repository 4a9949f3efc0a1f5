/*
 * Finds the lamp object's renderer once at start, then rewrites its material's emission colour on
 * every update, so a change to the flag or the colour needs no further call.
 */
#include "game/environment/button_lamp.h"

#include "host/render/material.h"

// The lamp reference must be assigned before this runs.
void ButtonLamp::Start() { rend = lamp->gameObject().GetComponent<host::MeshRenderer>(); }

void ButtonLamp::Update() {
  if (!on) {
    // Off means a black emission, whatever lightColor says.
    rend->material()->SetColor("_EmissionColor", {0, 0, 0, 0});
    return;
  }
  switch (lightColor) {
    case eColor::Red:
      rend->material()->SetColor("_EmissionColor", {1.0f, 0.0f, 0.02f, 1.0f});
      break;
    case eColor::Yellow:
      rend->material()->SetColor("_EmissionColor", {1.0f, 0.65f, 0.0f, 1.0f});
      break;
    case eColor::Green:
      rend->material()->SetColor("_EmissionColor", {0.15f, 1.0f, 0.0f, 1.0f});
      break;
    case eColor::Blue:
      rend->material()->SetColor("_EmissionColor", {0.0f, 0.33f, 1.0f, 1.0f});
      break;
    default:
      break;  // an unknown colour keeps whatever glow it had
  }
}
