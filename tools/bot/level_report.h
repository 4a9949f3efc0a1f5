#pragma once
// What the bot saw and did in one level: the numbers of the report and the map it draws.
#include <string>
#include <vector>

namespace bot {

struct Point2 {
  float x = 0, z = 0;  // world units on the ground plane
};

// A static wall or crate seen from above: its four corners in order.
struct WallShape {
  Point2 corners[4];
};

// The top-down picture's content, in world units.
struct LevelMap {
  std::vector<WallShape> walls;
  std::vector<std::vector<Point2>> routes;       // the player's path per attempt, sampled
  std::vector<std::vector<Point2>> guardTracks;  // each guard's path, sampled
  std::vector<std::vector<Point2>> crawlerTracks;
  std::vector<Point2> guardsKilledAt;
  std::vector<Point2> checkpoints;
  std::vector<Point2> deathsAt;
  Point2 goal;
  bool hasGoal = false;
  Point2 spawn;
  float minX = 0, maxX = 0, minZ = 0, maxZ = 0;  // the area to draw
};

struct LevelReport {
  int level = 0;
  std::string scene;  // gameplay scene that holds it
  bool finished = false;
  std::string reason;      // why it was not finished (empty when finished)
  double gameSeconds = 0;  // in the level, all attempts
  double realSeconds = 0;  // wall-clock seconds from PLAY to the level-complete screen
  double healthLost = 0;   // in units of the player's health (1 is a full bar)
  int shotsFired = 0;      // bullets (one per frame the shoot key is held)
  int guardsKilled = 0;
  int timesSeen = 0;         // a guard's detection of the player, counted per guard and sighting
  int cashBefore = 0;        // "Currency" when the level was entered
  int cashAfter = 0;         // "Currency" when the bot left the level-complete screen
  bool doubledCash = false;  // a rewarded ad doubled the level's cash
  int adsClosed = 0;         // full-screen ads the bot closed or skipped in this level
  int deaths = 0;
  bool diedOnCompleteScreen = false;  // killed while the level-complete screen showed
  int retries = 0;
  LevelMap map;
};

struct RunReport {
  std::vector<LevelReport> levels;
  bool passed = false;
  std::string failure;     // first failure, in one line
  double realSeconds = 0;  // the whole run
  unsigned long long frames = 0;
};

}  // namespace bot
