#pragma once
// The game's vocabulary for objects: making, destroying and keeping them, finding them by
// component, and running a callback of the game's own as the engine runs every other one.
// Behaviours include this (with host/core/* and the services' facades), never the engine.
#include <type_traits>
#include <utility>
#include <vector>

#include "host/core/behaviour.h"
#include "host/core/game_object.h"
#include "host/core/runtime.h"
#include "host/scene/scene.h"

namespace host {

// A copy of the object and its descendants, awake in the active scene (or under `parent`).
GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject& Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
// Takes effect at the end of the frame, or after this much game time.
void Destroy(Object* object, float delaySeconds = 0.0f);
inline void Destroy(Object& object, float delaySeconds = 0.0f) { Destroy(&object, delaySeconds); }
// Keeps a root object (and its descendants) alive across scene switches.
void DontDestroyOnLoad(GameObject& object);

// First active object with a component of type T, in the loaded scenes.
template <class T>
T* FindObjectOfType() {
  for (auto& scene : Runtime::current().scenes()) {
    if (!scene->live()) continue;
    for (auto& go : scene->objects())
      if (go->activeInHierarchy())
        if (auto* c = go->GetComponent<T>()) {
          if constexpr (std::is_base_of_v<Behaviour, T>) {
            if (!c->enabled()) continue;
          }
          return c;
        }
  }
  return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType() {
  std::vector<T*> out;
  for (auto& scene : Runtime::current().scenes()) {
    if (!scene->live()) continue;
    for (auto& go : scene->objects())
      if (go->activeInHierarchy()) go->GetComponents<T>(out);
  }
  return out;
}

// Runs f as the engine runs callbacks into game code: an exception becomes one error line
// naming the object, the behaviour and `callback`, and the caller goes on.
template <class F>
void Guarded(const Component* where, const char* callback, F&& f) {
  Runtime::current().Guard(where, callback, std::forward<F>(f));
}

}  // namespace host
