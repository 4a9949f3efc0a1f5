#pragma once
// Registers every behaviour of the game with the type registry, so scenes, hooks, messages
// and delayed calls can reach them by name. Idempotent.
void RegisterGameTypes();
