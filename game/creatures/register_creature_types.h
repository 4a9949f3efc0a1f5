#pragma once
// Registers the creatures' behaviours (patrolling, following, animation helpers). Idempotent.
void RegisterCreatureTypes();
