#pragma once
// The engine's own types (GameObject, Transform, Behaviour, ...) in the type registry, so scenes
// and hooks can name them.

namespace host {

// Idempotent.
void RegisterCoreTypes();

}  // namespace host
