/*
 * Rewrites the screen material's emission and texture offset on every update, so a changed picture
 * index or flag shows without a further call.
 */
#include "game/environment/monitor.h"

#include "host/render/material.h"

void Monitor::Start() { rend = screen->gameObject().GetComponent<host::MeshRenderer>(); }

void Monitor::Update() {
  host::Ref<host::Material> m = rend->material();
  if (on) {
    m->SetColor("_EmissionColor", {1.517f, 1.517f, 1.517f, 1.0f});
    m->SetTextureOffset("_MainTex", OffsetOf(screenImage));
  } else {
    m->SetColor("_EmissionColor", {0.3f, 0.3f, 0.3f, 0.3f});
    // The same offset OffsetOf gives for picture 8: 8 % 4 is 0 and 8 / 4 is 2, times 0.25.
    m->SetTextureOffset("_MainTex", {0.0f, 0.5f});
  }
}
