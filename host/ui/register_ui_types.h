#pragma once
namespace host {
// Registers the user-interface components with the type registry. Idempotent.
void RegisterUITypes();
}  // namespace host
