#pragma once
// Registers the player's types (health record, health displays, cameras and motion). Idempotent.
void RegisterPlayerTypes();
