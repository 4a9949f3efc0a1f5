#pragma once
// Registers the lifetime and audio helpers (DestroyAfter, SetFalseMe, DoNotDestroyOnLoad,
// AudioManager, BGMusicHandler).
void RegisterLifetimeTypes();
