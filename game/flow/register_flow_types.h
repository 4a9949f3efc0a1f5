#pragma once
// Registers the level-flow types (game manager, level set-up, level-end screens, character
// bank) and the loading screen with the type registry. Idempotent.
void RegisterFlowTypes();
