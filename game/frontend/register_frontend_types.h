#pragma once
// Registers the menu, settings, character and hint screens, and the lifetime and audio helpers
// they rely on.
void RegisterFrontendTypes();
