#pragma once
namespace host {
// Registers the render components and assets with the type registry. Idempotent.
void RegisterRenderTypes();
}  // namespace host
