#pragma once
// Pilot: plays a running level with a player's controls. Every frame it reads the level
// (LevelScan), keeps a route to the objective on the navigation mesh (RoutePlanner), and sets
// the movement axes toward the route's next corner, bent away from crawlers; it turns with the
// camera axis to face a guard that sees it or stands in its way and holds the shoot key while
// that guard is in its sights. It never moves anything itself.
#include <string>
#include <vector>

#include "bot_options.h"
#include "game/enemy/enemy_radar.h"
#include "host/core/math.h"
#include "host/engine.h"
#include "level_report.h"
#include "level_scan.h"
#include "route_planner.h"

namespace bot {

class Pilot {
 public:
  explicit Pilot(host::Engine& engine) : engine_(engine) {}

  // A new attempt at a level; the report collects what happens.
  void Begin(LevelReport& report, const BotOptions& options);
  // One frame of play. False when the bot gives up; `reason` says why.
  bool Drive(std::string& reason);
  // Lets go of every control (menus, ads, end screens).
  void Release();
  // The player's position as last seen.
  const host::Vector3& position() const { return position_; }
  bool hasPlayer() const { return hasPlayer_; }

 private:
  struct Tracked {
    host::Ref<host::Object> object;
    bool seen = false;  // the guard saw the player last frame
    bool dead = false;
    float health = 0;
    size_t track = 0;         // index into the map's tracks
    double ignoreUntil = -1;  // game time: shots do not hurt it, leave it until then
    host::Vector3 last;       // where it stood last frame
    double lastAt = -1;       // game time of `last`
    host::Vector3 velocity;   // units per second on the ground, for leading a shot
    // The guard's eyes and their radar, looked up again only when the guard's eyes change.
    host::Ref<host::GameObject> eye;
    host::Ref<Hollin::Vexar::Enemy::EnemyRadar> radar;
  };

  void Rescan();
  // What to reach next (null when the level shows none).
  host::GameObject* ChooseObjective() const;
  // False, with the reason, once the bot has made no headway for too long; a short dodge when
  // it barely moved for a second.
  bool CheckProgress(const host::Vector3& target, double now, std::string& reason);
  // The way to move this frame: the steered direction, or none while waiting in cover.
  host::Vector3 MoveDirection(const host::Vector3& target, double now);
  void Plan(const host::Vector3& target);
  host::Vector3 Steer(const host::Vector3& target, bool avoidCrawlers);
  void Aim(const host::Vector3& moveDir);
  void Observe();
  // Whether a guard that has not seen the player yet would see a player standing at `p`.
  bool InUnwarnedSight(const host::Vector3& p) const;
  // Whether the next few units of the route are in such a guard's sight.
  bool AheadInSight() const;
  bool CrawlerAtNextCorner() const;
  void SetShoot(bool down);
  Tracked& TrackOf(host::Object& object, std::vector<std::vector<Point2>>& tracks);

  host::Engine& engine_;
  const BotOptions* options_ = nullptr;
  LevelReport* report_ = nullptr;
  LevelScan scan_;
  RoutePlanner planner_;
  Route route_;
  size_t corner_ = 0;
  host::Vector3 target_;
  bool hasTarget_ = false;
  bool hasPlayer_ = false;
  size_t attempt_ = 0;       // attempts at this level before this one
  float footOffset_ = 1.0f;  // units from the player's origin down to its feet
  host::Vector3 position_;

  double lastScan_ = -1e9, lastPlan_ = -1e9, lastSample_ = -1e9;
  double noRouteSince_ = -1;
  double bestDistance_ = 1e30;
  double bestAt_ = 0;
  host::Vector3 progressTarget_;  // the objective bestDistance_ is measured to
  double noGoalSince_ = -1;
  host::Vector3 secondAgo_;
  double secondAgoAt_ = 0;
  double dodgeUntil_ = -1;
  double waitingSince_ = -1;  // game time the bot began to wait for a guard to look away
  double movingSince_ = 0;    // game time the bot last set off
  float dodgeSign_ = 1;
  float lastHealth_ = -1;
  bool shooting_ = false;
  int aimAt_ = -1;  // index into guards_
  double aimSince_ = 0;
  float aimStartHealth_ = 0;
  std::vector<Tracked> guards_;
  std::vector<Tracked> crawlers_;
};

}  // namespace bot
