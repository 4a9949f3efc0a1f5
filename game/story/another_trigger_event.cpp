/*
 * Counts the first entry of a matching object in the stored "TriggerCounter" and runs a hook for
 * it. The count lives in the preferences, so separate triggers add to the same number.
 */
#include "game/story/another_trigger_event.h"

#include "host/physics/box_collider.h"
#include "host/prefs/player_prefs.h"

void AnotherTriggerEvent::Start() {
  host::PlayerPrefs::SetInt("TriggerCounter", 0);
  counter = host::PlayerPrefs::GetInt("TriggerCounter");
}

void AnotherTriggerEvent::OnTriggerEnter(host::Collider& other) {
  if (other.gameObject().tag() != otherTag) return;
  // The box collider is both the volume and the one-shot switch, so without it the entry is
  // neither counted nor passed to the hook.
  auto* volume = GetComponent<host::BoxCollider>();
  if (!volume) {
    host::Debug::LogError(transform().path() + " (AnotherTriggerEvent): needs a box collider as its trigger volume");
    return;
  }
  volume->SetEnabled(false);  // counts once
  otherObj = &other.gameObject();
  // The hook runs before the count is raised: if 2 is stored, a listener that reads it here still
  // sees 2, and 3 is written afterwards.
  OnTriggerEnterEvent.Invoke();
  host::PlayerPrefs::SetInt("TriggerCounter", host::PlayerPrefs::GetInt("TriggerCounter") + 1);
  counter = host::PlayerPrefs::GetInt("TriggerCounter");
}

void AnotherTriggerEvent::Reflect(host::TypeBuilder<AnotherTriggerEvent>& t) {
  t.Field("otherTag", &AnotherTriggerEvent::otherTag)
      .Field("OnTriggerEnterEvent", &AnotherTriggerEvent::OnTriggerEnterEvent)
      .Field("counter", &AnotherTriggerEvent::counter);
}
