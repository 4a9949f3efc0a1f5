#pragma once
// Registers the enemy package's types (settings record, sensor, controller, health and damage,
// waypoints) and the player's receiver of enemy shots. Idempotent.
void RegisterEnemyTypes();
