#pragma once
// Registers the advertising behaviours (ad manager, mediation start-up, rewards panels). Idempotent.
void RegisterAdsTypes();
