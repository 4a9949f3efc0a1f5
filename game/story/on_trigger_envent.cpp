/*
 * Filters physics contacts by tag and passes them on to hooks, keeping the matching object so that
 * a hook can then switch it on or off.
 */
#include "game/story/on_trigger_envent.h"

#include "host/core/log.h"
#include "host/physics/collider.h"

void OnTriggerEnvent::OnTriggerEnter(host::Collider& other) {
  if (other.gameObject().tag() != otherTag) return;
  // Stored before the hook runs, so a SetOtherObjectActive bound to that hook acts on the object
  // that has just entered.
  otherObj = &other.gameObject();
  OnTriggerEnterEvent.Invoke();
}

// No tag test here: whatever leaves fires the hook, and the remembered object stays as it was.
void OnTriggerEnvent::OnTriggerExit(host::Collider&) { OnTriggerExitEvent.Invoke(); }

void OnTriggerEnvent::OnCollisionEnter(const host::Collision& collision) {
  host::Debug::Log("outside Tag Trigger Enter");
  host::GameObject* other = collision.gameObject;
  // A collision may carry no object, so the pointer is tested before its tag is read.
  if (!other || other->tag() != otherTag) return;
  host::Debug::Log("Inside Tag Trigger Enter");
  otherObj = other;
  OnCollisionEnterEvent.Invoke();
}

void OnTriggerEnvent::SetOtherObjectActive(bool other) {
  if (!otherObj) {
    host::Debug::LogError(transform().path() + " (OnTriggerEnvent): SetOtherObjectActive before any object matched");
    return;
  }
  otherObj->SetActive(other);
}

void OnTriggerEnvent::Reflect(host::TypeBuilder<OnTriggerEnvent>& t) {
  t.Field("OnTriggerEnterEvent", &OnTriggerEnvent::OnTriggerEnterEvent)
      .Field("OnTriggerExitEvent", &OnTriggerEnvent::OnTriggerExitEvent)
      .Field("OnCollisionEnterEvent", &OnTriggerEnvent::OnCollisionEnterEvent)
      .Field("otherTag", &OnTriggerEnvent::otherTag);
  t.Op("SetOtherObjectActive", &OnTriggerEnvent::SetOtherObjectActive);
}
