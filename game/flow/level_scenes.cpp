/*
 * Maps a level to its scene and to that scene's first level. Both functions must keep the same
 * limits, 3, 8 and 11, or local indices would point into the wrong scene's lists.
 */
#include "game/flow/level_scenes.h"

const char* LevelScenes::SceneOf(int level, bool* outOfRange) {
  if (outOfRange) *outOfRange = level >= kLevelCount;
  if (level <= 3) return "Gameplay_1";
  if (level <= 8) return "Gameplay_2";
  if (level <= 11) return "Gameplay_3";
  return "Gameplay_4";
}

int LevelScenes::FirstLevelOf(int level) {
  if (level <= 3) return 0;
  if (level <= 8) return 4;
  if (level <= 11) return 9;
  return 12;
}
