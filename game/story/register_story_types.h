#pragma once
// Registers the story and scripted-event behaviours.
void RegisterStoryTypes();
