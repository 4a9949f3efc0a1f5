#pragma once
// LevelScenes: which gameplay scene holds which level. Fifteen levels, 0 to 14, over four
// scenes; a scene's own lists of levels and placement points start at its first level.
//
//   levels 0-3 "Gameplay_1", 4-8 "Gameplay_2", 9-11 "Gameplay_3", 12-14 "Gameplay_4"
#include <string>

struct LevelScenes {
  static constexpr int kLevelCount = 15;

  // The scene that holds `level`. Values below 0 fall in the first scene; values of 15 or
  // more (never stored by the game) fall in the last one, and `outOfRange` is set.
  static const char* SceneOf(int level, bool* outOfRange = nullptr);
  // The first level of the scene that holds `level` (0, 4, 9 or 12): level minus this is the
  // level's index inside its scene.
  static int FirstLevelOf(int level);
  static int LocalIndexOf(int level) { return level - FirstLevelOf(level); }
};
