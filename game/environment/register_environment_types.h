#pragma once
// Registers the weather, prop, tablet and showcase behaviours.
void RegisterEnvironmentTypes();
