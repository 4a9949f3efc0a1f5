#include "pilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/enemy/enemy_ai.h"
#include "game/enemy/enemy_radar.h"
#include "game/enemy/player_attack.h"
#include "game/player/mouse_look.h"
#include "game/player/player_controls.h"
#include "host/input/input_system.h"
#include "host/physics/character_controller.h"
#include "host/physics/collider.h"
#include "host/physics/physics.h"

namespace bot {

namespace {

using Hollin::Vexar::Enemy::EnemyAI;

constexpr double kScanEvery = 0.5;         // game seconds
constexpr double kPlanEvery = 1.0;         // game seconds
constexpr double kSampleEvery = 0.25;      // game seconds between map samples
constexpr float kCornerReached = 0.5f;     // units
constexpr float kCrawlerKeepAway = 4.0f;   // units within which crawlers change the bot's course
constexpr float kCrawlerClearance = 1.8f;  // units the bot keeps between itself and a crawler
constexpr float kCrawlerAtCorner = 3.5f;   // units from the next corner a crawler holds it
constexpr float kCornerWaitFrom = 3.0f;    // units: nearer the corner than this, go on through
constexpr float kCornerWaitUpTo = 10.0f;   // units: further off, the crawler will have moved
constexpr float kCrawlerReach = 2.5f;      // units: a crawler this close is about to touch
constexpr float kLookAhead = 1.5f;         // units ahead a heading is judged at
constexpr float kShootRange = 24.0f;       // units; the gun's aiming ray is 25
constexpr float kFreeKillRange = 20.0f;    // units within which an unwarned guard is shot
constexpr float kBlockingDistance = 3.0f;  // units a guard may stand off the route and still block it
constexpr float kBlockingAhead = 12.0f;    // units of route ahead that count
constexpr float kMaxTurn = 20.0f;          // degrees per frame: a quick flick of the camera
constexpr float kAimedWithin = 4.0f;       // degrees, at most (close by)
// Half the width a bullet's centre may pass off a guard's middle and still hit: the guard's
// capsule (0.4) and the bullet (0.05), less a margin for the guard's own step in the meantime.
constexpr float kHitHalfWidth = 0.3f;      // units
constexpr double kHurtCheck = 2.0;         // game seconds of fire before judging whether shots hurt
constexpr double kIgnoreFor = 10.0;        // game seconds to leave a guard that shots do not hurt
constexpr double kLongestWait = 15.0;      // game seconds the bot waits in cover for a guard to turn
constexpr double kMoveBetweenWaits = 3.0;  // game seconds it moves on before it waits again
constexpr float kStepAhead = 3.0f;         // units ahead the bot checks for a guard's eyes
constexpr float kSightMargin = 10.0f;      // degrees added to a guard's half view angle

float Flat(const host::Vector3& a, const host::Vector3& b) {
  float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

float YawOf(const host::Vector3& d) { return std::atan2(d.x, d.z) * 57.29578f; }

float Wrap(float degrees) {
  while (degrees > 180.0f) degrees -= 360.0f;
  while (degrees < -180.0f) degrees += 360.0f;
  return degrees;
}

// Distance of p from the segment a-b on the ground plane.
float ToSegment(const host::Vector3& p, const host::Vector3& a, const host::Vector3& b) {
  float abx = b.x - a.x, abz = b.z - a.z;
  float len2 = abx * abx + abz * abz;
  float t = len2 > 0 ? ((p.x - a.x) * abx + (p.z - a.z) * abz) / len2 : 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  float cx = a.x + abx * t - p.x, cz = a.z + abz * t - p.z;
  return std::sqrt(cx * cx + cz * cz);
}

std::string At(const host::Vector3& p) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.1f, %.1f, %.1f", p.x, p.y, p.z);
  return buf;
}

host::ScriptedInput* Scripted() {
  host::InputSystem* input = host::InputSystem::Find();
  return input ? &input->scripted() : nullptr;
}

}  // namespace

void Pilot::Begin(LevelReport& report, const BotOptions& options) {
  attempt_ = report_ == &report ? attempt_ + 1 : 0;
  report_ = &report;
  options_ = &options;
  route_ = {};
  corner_ = 0;
  hasTarget_ = false;
  hasPlayer_ = false;
  double now = engine_.clock().time();
  lastScan_ = lastPlan_ = lastSample_ = -1e9;
  noRouteSince_ = -1;
  noGoalSince_ = -1;
  bestDistance_ = 1e30;
  bestAt_ = now;
  secondAgoAt_ = now;
  dodgeUntil_ = -1;
  waitingSince_ = -1;
  movingSince_ = now - kMoveBetweenWaits;
  lastHealth_ = -1;
  aimAt_ = -1;
  guards_.clear();
  crawlers_.clear();
  Release();
}

void Pilot::Release() {
  if (host::ScriptedInput* in = Scripted()) {
    in->SetAxis("Horizontal", 0);
    in->SetAxis("Vertical", 0);
    in->SetAxis("Mouse X", 0);
  }
  SetShoot(false);
}

void Pilot::SetShoot(bool down) {
  if (down == shooting_) return;
  host::ScriptedInput* in = Scripted();
  if (!in) return;
  host::KeyCode key = scan_.gun() ? scan_.gun()->shootKey : host::KeyCode::LeftControl;
  if (down)
    in->Press(key);
  else
    in->Release(key);
  shooting_ = down;
}

Pilot::Tracked& Pilot::TrackOf(host::Object& object, std::vector<std::vector<Point2>>& tracks) {
  std::vector<Tracked>& list = &tracks == &report_->map.guardTracks ? guards_ : crawlers_;
  for (Tracked& t : list)
    if (t.object.get() == &object) return t;
  Tracked t;
  t.object = &object;
  t.track = tracks.size();
  tracks.emplace_back();
  list.push_back(t);
  return list.back();
}

void Pilot::Rescan() {
  hasPlayer_ = scan_.Scan(engine_);
  for (auto& g : scan_.guards())
    if (EnemyAI* ai = g.get()) {
      Tracked& t = TrackOf(*ai, report_->map.guardTracks);
      if (t.health == 0 && !t.dead) t.health = ai->currentEnemyHealth;
    }
  for (auto& c : scan_.crawlers())
    if (host::GameObject* go = c.get()) TrackOf(*go, report_->map.crawlerTracks);
  // Checkpoints once, as they stand when first seen.
  if (report_->map.checkpoints.empty())
    for (auto& c : scan_.checkpoints())
      if (host::GameObject* go = c.get()) {
        host::Vector3 p = go->transform().position();
        report_->map.checkpoints.push_back({p.x, p.z});
      }
  host::GameObject* goal = scan_.goal() ? scan_.goal() : scan_.hiddenGoal();
  if (goal) {
    host::Vector3 p = goal->transform().position();
    report_->map.goal = {p.x, p.z};
    report_->map.hasGoal = true;
  }
}

// What happened since the last frame: health, sightings, deaths of guards, the tracks.
void Pilot::Observe() {
  double now = engine_.clock().time();
  if (PlayerControls* pc = scan_.health()) {
    float h = pc->currentHealth;
    if (lastHealth_ >= 0 && h < lastHealth_) report_->healthLost += lastHealth_ - h;
    lastHealth_ = h;
  }
  bool sample = now - lastSample_ >= kSampleEvery;
  if (sample) {
    lastSample_ = now;
    report_->map.routes[attempt_].push_back({position_.x, position_.z});
  }
  for (Tracked& t : guards_) {
    auto* ai = static_cast<EnemyAI*>(t.object.get());
    if (!ai) {
      // Gone with no death seen: removed after dying between two frames.
      if (!t.dead && t.health <= 0) {
        t.dead = true;
        ++report_->guardsKilled;
      }
      continue;
    }
    bool dead = ai->hasKilledEnemy || ai->currentEnemyHealth <= 0;
    host::Vector3 p = ai->transform().position();
    if (dead && !t.dead) {
      t.dead = true;
      ++report_->guardsKilled;
      report_->map.guardsKilledAt.push_back({p.x, p.z});
    }
    t.health = ai->currentEnemyHealth;
    if (t.lastAt >= 0 && now > t.lastAt) {
      float dt = static_cast<float>(now - t.lastAt);
      t.velocity = {(p.x - t.last.x) / dt, 0, (p.z - t.last.z) / dt};
    }
    t.last = p;
    t.lastAt = now;
    host::GameObject* eye = ai->sightObject.get();
    if (eye != t.eye.get() || !t.radar) {
      t.eye = eye;
      t.radar = eye ? eye->GetComponent<Hollin::Vexar::Enemy::EnemyRadar>() : nullptr;
    }
    bool seen = ai->playerDetected && !dead;
    if (seen && !t.seen) ++report_->timesSeen;
    t.seen = seen;
    if (sample && !t.dead) report_->map.guardTracks[t.track].push_back({p.x, p.z});
  }
  if (sample)
    for (Tracked& t : crawlers_)
      if (auto* go = static_cast<host::GameObject*>(t.object.get()); go && go->activeInHierarchy()) {
        host::Vector3 p = go->transform().position();
        report_->map.crawlerTracks[t.track].push_back({p.x, p.z});
      }
  if (shooting_ && engine_.clock().timeScale() > 0) ++report_->shotsFired;
}

void Pilot::Plan(const host::Vector3& target) {
  double now = engine_.clock().time();
  bool moved = !hasTarget_ || Flat(target, target_) > 0.5f;
  if (!moved && now - lastPlan_ < kPlanEvery) return;
  lastPlan_ = now;
  target_ = target;
  hasTarget_ = true;
  if (!planner_.Plan(position_, target, route_, footOffset_)) route_ = {};
  corner_ = 0;
  if (route_.complete) {
    noRouteSince_ = -1;
  } else if (noRouteSince_ < 0) {
    noRouteSince_ = now;
  }
}

host::Vector3 Pilot::Steer(const host::Vector3& target, bool avoidCrawlers) {
  while (corner_ < route_.corners.size() && Flat(route_.corners[corner_], position_) < kCornerReached) ++corner_;
  host::Vector3 next = corner_ < route_.corners.size() ? route_.corners[corner_] : target;
  host::Vector3 dir{next.x - position_.x, 0, next.z - position_.z};
  float len = std::sqrt(dir.x * dir.x + dir.z * dir.z);
  if (len < 1e-4f) return {};
  dir = dir * (1.0f / len);
  // Crawlers close by: of sixteen headings (and the route's own), take the one that follows
  // the route best while keeping clear of where the crawlers are and stays off the walls.
  // The player outruns them, so only those within reach matter.
  // One at arm's length gets a wide berth even while guards hunt the player: a touch costs
  // as much as a guard's shot, and one left in reach touches again and again.
  bool near = false;
  for (auto& c : scan_.crawlers())
    if (host::GameObject* go = c.get(); go && go->activeInHierarchy()) {
      float gap = Flat(go->transform().position(), position_);
      if (gap < (avoidCrawlers ? kCrawlerKeepAway : kCrawlerReach)) near = true;
    }
  if (near) {
    host::Vector3 best = dir;
    float bestScore = -1e30f;
    for (int i = -1; i < 16; ++i) {
      float a = static_cast<float>(i) * 0.3926991f;  // 22.5 degrees
      host::Vector3 d = i < 0 ? dir : host::Vector3{std::sin(a), 0, std::cos(a)};
      host::Vector3 ahead = position_ + d * kLookAhead;
      float score = d.x * dir.x + d.z * dir.z;
      for (auto& c : scan_.crawlers()) {
        host::GameObject* go = c.get();
        if (!go || !go->activeInHierarchy()) continue;
        float gap = Flat(go->transform().position(), ahead);
        if (gap < kCrawlerClearance) score -= (kCrawlerClearance - gap) * 2.0f;
      }
      if (score > bestScore && planner_.Clear(position_, position_ + d * 1.5f, footOffset_)) {
        bestScore = score;
        best = d;
      }
    }
    dir = best;
  }
  double now = engine_.clock().time();
  if (now < dodgeUntil_) dir = dir + host::Vector3{dir.z, 0, -dir.x} * (2.0f * dodgeSign_);
  len = std::sqrt(dir.x * dir.x + dir.z * dir.z);
  return len > 1e-4f ? dir * (1.0f / len) : host::Vector3{};
}

void Pilot::Aim(const host::Vector3& moveDir) {
  host::ScriptedInput* in = Scripted();
  host::GameObject* player = scan_.player();
  if (!in || !player) return;
  double now = engine_.clock().time();
  const host::Vector3 eye = player->transform().position();
  const host::Vector3 forward = player->transform().forward();
  // The gun fires from its muzzle along the player's facing; the muzzle sits off to one side,
  // so the line of fire runs parallel to the facing, not through the player's middle.
  host::Vector3 muzzle = eye;
  if (auto* gun = scan_.gun(); gun && gun->spawnPoint) muzzle = gun->spawnPoint->transform().position();
  const float fl = std::max(std::sqrt(forward.x * forward.x + forward.z * forward.z), 1e-4f);
  const float side = ((muzzle.x - eye.x) * forward.z - (muzzle.z - eye.z) * forward.x) / fl;  // right of the middle
  // The guard to shoot: the nearest one that sees the player or stands on the route ahead,
  // else the nearest unwarned one, within range and with nothing between the muzzle and it.
  struct Candidate {
    int index;
    bool threat;
    float distance;
  };
  Candidate candidates[16];
  size_t count = 0;
  for (size_t i = 0; i < guards_.size() && count < std::size(candidates); ++i) {
    Tracked& t = guards_[i];
    auto* ai = static_cast<EnemyAI*>(t.object.get());
    if (!ai || t.dead || now < t.ignoreUntil) continue;
    host::Vector3 p = ai->transform().position();
    float d = Flat(p, eye);
    if (d >= kShootRange) continue;
    bool blocking = false;
    float ahead = 0;
    host::Vector3 from = position_;
    for (size_t c = corner_; c < route_.corners.size() && ahead < kBlockingAhead; ++c) {
      if (ToSegment(p, from, route_.corners[c]) < kBlockingDistance) blocking = true;
      ahead += Flat(from, route_.corners[c]);
      from = route_.corners[c];
    }
    // A guard that sees the player shoots back, and one on the route will: those first. One
    // that has not seen the player yet is a free kill while the bot has a clear line of fire.
    bool threat = ai->playerDetected || blocking;
    if (!threat && d >= kFreeKillRange) continue;
    candidates[count++] = {static_cast<int>(i), threat, d};
  }
  std::sort(candidates, candidates + count, [](const Candidate& a, const Candidate& b) {
    return a.threat != b.threat ? a.threat : a.distance < b.distance;
  });
  // The first in that order with nothing between the muzzle and it: one ray in most frames.
  int best = -1;
  for (size_t k = 0; k < count && best < 0; ++k) {
    auto* ai = static_cast<EnemyAI*>(guards_[candidates[k].index].object.get());
    host::Vector3 p = ai->transform().position();
    host::Vector3 to{p.x - muzzle.x, 0, p.z - muzzle.z};
    float dm = std::max(std::sqrt(to.x * to.x + to.z * to.z), 1e-3f);
    host::RaycastHit hit;
    if (host::Physics::Raycast(muzzle, to * (1.0f / dm), hit, dm + 1.0f, host::Physics::DefaultRaycastLayers,
                               host::QueryTriggerInteraction::Ignore)) {
      host::Transform& root = ai->transform().root();
      if (!hit.collider || !hit.collider->transform().IsChildOf(root)) continue;  // a wall or a crate in between
    }
    best = candidates[k].index;
  }
  if (best != aimAt_) {
    aimAt_ = best;
    aimSince_ = now;
    aimStartHealth_ = best >= 0 ? guards_[best].health : 0;
  } else if (best >= 0 && shooting_ && now - aimSince_ > kHurtCheck) {
    // The shots do not hurt it: leave it, and keep going.
    if (guards_[best].health >= aimStartHealth_) {
      guards_[best].ignoreUntil = now + kIgnoreFor;
      aimAt_ = -1;
      best = -1;
    } else {
      aimSince_ = now;
      aimStartHealth_ = guards_[best].health;
    }
  }
  float delta = 0;
  float within = kAimedWithin;
  if (best >= 0) {
    const Tracked& t = guards_[best];
    host::Vector3 p = static_cast<EnemyAI*>(t.object.get())->transform().position();
    // Lead a walking guard by the bullet's time of flight.
    float flight = Flat(p, muzzle) / Hollin::Vexar::HealthAndDamage::PlayerAttack::kBulletSpeed;
    p = p + t.velocity * flight;
    float d = std::max(Flat(p, eye), 0.5f);
    // Turn so that the muzzle's line, not the middle's, passes through the guard.
    float offset = std::asin(std::clamp(side / d, -1.0f, 1.0f)) * 57.29578f;
    delta = Wrap(YawOf({p.x - eye.x, 0, p.z - eye.z}) - offset - YawOf(forward));
    within = std::min(kAimedWithin, std::atan(kHitHalfWidth / d) * 57.29578f);
  } else if (moveDir.x != 0 || moveDir.z != 0) {
    delta = Wrap(YawOf(moveDir) - YawOf(forward));
  }
  float step = std::clamp(delta, -kMaxTurn, kMaxTurn);
  float speed = scan_.look() ? scan_.look()->rotateSpeed : 0.0f;
  in->SetAxis("Mouse X", speed > 0 ? step / speed : 0.0f);
  SetShoot(best >= 0 && std::fabs(delta) < within);
}

bool Pilot::InUnwarnedSight(const host::Vector3& p) const {
  for (const Tracked& t : guards_) {
    auto* ai = static_cast<EnemyAI*>(t.object.get());
    if (!ai || t.dead || ai->playerDetected) continue;
    host::GameObject* eyeObject = t.eye.get();
    auto* radar = eyeObject ? t.radar.get() : nullptr;
    if (!radar || !eyeObject->activeInHierarchy()) continue;
    const host::Transform& eye = eyeObject->transform();
    host::Vector3 from = eye.position();
    host::Vector3 to{p.x - from.x, p.y - from.y, p.z - from.z};
    float d = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
    if (d > radar->sightDistance + 1.0f || d < 1e-3f) continue;
    host::Vector3 f = eye.forward();
    float fl = std::sqrt(f.x * f.x + f.z * f.z), tl = std::sqrt(to.x * to.x + to.z * to.z);
    if (fl < 1e-4f || tl < 1e-4f) continue;
    float cosine = (f.x * to.x + f.z * to.z) / (fl * tl);
    float half = (radar->viewAngle * 0.5f + kSightMargin) * 0.01745329f;
    if (cosine < std::cos(std::min(half, 3.14159f))) continue;
    host::RaycastHit hit;
    host::Vector3 dir = to * (1.0f / d);
    bool blocked = host::Physics::Raycast(from, dir, hit, d - 0.6f, host::Physics::DefaultRaycastLayers,
                                          host::QueryTriggerInteraction::Ignore) &&
                   hit.collider && !hit.collider->transform().IsChildOf(ai->transform().root());
    if (!blocked) return true;
  }
  return false;
}

// Points a little way along the route (round its corners, as the player will walk them).
bool Pilot::AheadInSight() const {
  host::Vector3 from = position_;
  float walked = 0;
  float next = kStepAhead / 3;
  for (size_t c = corner_; c < route_.corners.size(); ++c) {
    host::Vector3 to{route_.corners[c].x, position_.y, route_.corners[c].z};
    float len = Flat(from, to);
    while (len > 1e-4f && walked + len >= next) {
      float t = (next - walked) / len;
      host::Vector3 p{from.x + (to.x - from.x) * t, position_.y, from.z + (to.z - from.z) * t};
      if (InUnwarnedSight(p)) return true;
      next += kStepAhead / 3;
      if (next > kStepAhead + 1e-3f) return false;
    }
    walked += len;
    from = to;
  }
  return false;
}

// A crawler on its loop round the next corner (a gap at a barrier's end, where a touch is
// hard to step away from): better to let it walk on than to meet it there.
bool Pilot::CrawlerAtNextCorner() const {
  if (corner_ >= route_.corners.size()) return false;
  const host::Vector3& c = route_.corners[corner_];
  float toCorner = Flat(c, position_);
  if (toCorner < kCornerWaitFrom || toCorner > kCornerWaitUpTo) return false;
  for (auto& k : scan_.crawlers())
    if (host::GameObject* go = k.get(); go && go->activeInHierarchy()) {
      host::Vector3 p = go->transform().position();
      if (Flat(p, c) < kCrawlerAtCorner && Flat(p, position_) > kCrawlerKeepAway) return true;
    }
  return false;
}

host::GameObject* Pilot::ChooseObjective() const {
  // The lit goal, else the nearest lit checkpoint, else a goal still dark.
  host::GameObject* objective = scan_.goal();
  if (!objective) {
    float best = 1e30f;
    for (auto& c : scan_.checkpoints())
      if (host::GameObject* go = c.get()) {
        float d = Flat(go->transform().position(), position_);
        if (d < best) best = d, objective = go;
      }
  }
  if (!objective) objective = scan_.hiddenGoal();
  return objective;
}

bool Pilot::CheckProgress(const host::Vector3& target, double now, std::string& reason) {
  // The distance to the objective must shrink now and then.
  float dist = Flat(target, position_);
  if (dist < bestDistance_ - 0.5f || Flat(target, progressTarget_) > 0.5f) {
    bestDistance_ = dist;
    bestAt_ = now;
    progressTarget_ = target;
  }
  if (now - bestAt_ > options_->stuckSeconds) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", now - bestAt_);
    reason = "stuck at " + At(position_) + " for " + buf + " s";
    return false;
  }
  if (now - secondAgoAt_ >= 1.0) {
    // Barely moved for a second: step aside for a moment and plan again.
    if (Flat(secondAgo_, position_) < 0.3f && dist > 1.0f) {
      dodgeUntil_ = now + 0.5;
      dodgeSign_ = -dodgeSign_;
      lastPlan_ = -1e9;
    }
    secondAgo_ = position_;
    secondAgoAt_ = now;
  }
  return true;
}

host::Vector3 Pilot::MoveDirection(const host::Vector3& target, double now) {
  // Once any guard has seen the player, hiding is over and speed is what counts: the bot
  // no longer waits, nor steps round crawlers (a touch costs less than the shots it would
  // take while dodging).
  bool hunted = false;
  for (const Tracked& t : guards_)
    if (auto* ai = static_cast<EnemyAI*>(t.object.get()); ai && !t.dead && ai->playerDetected) hunted = true;
  host::Vector3 dir = Steer(target, !hunted);
  // Unseen and about to step into a guard's view: wait in cover a little for it to turn away.
  bool crawlerClose = false;
  for (auto& c : scan_.crawlers())
    if (host::GameObject* go = c.get();
        go && go->activeInHierarchy() && Flat(go->transform().position(), position_) < 5.0f)
      crawlerClose = true;
  bool wait = false;
  if (!hunted && !crawlerClose && (dir.x != 0 || dir.z != 0) && now - movingSince_ >= kMoveBetweenWaits &&
      (waitingSince_ < 0 || now - waitingSince_ < kLongestWait))
    wait = (AheadInSight() && !InUnwarnedSight(position_)) || CrawlerAtNextCorner();
  if (wait) {
    if (waitingSince_ < 0) waitingSince_ = now;
    bestAt_ = now;  // waiting is not being stuck
    dir = {};
  } else if (waitingSince_ >= 0) {
    waitingSince_ = -1;
    movingSince_ = now;
  }
  return dir;
}

bool Pilot::Drive(std::string& reason) {
  double now = engine_.clock().time();
  if (now - lastScan_ >= kScanEvery || !scan_.player()) {
    lastScan_ = now;
    Rescan();
  }
  host::GameObject* player = scan_.player();
  if (!player) {
    hasPlayer_ = false;
    Release();
    return true;
  }
  position_ = player->transform().position();
  if (report_->map.routes.size() <= attempt_) {
    report_->map.routes.resize(attempt_ + 1);
    if (attempt_ == 0) report_->map.spawn = {position_.x, position_.z};
    auto* cc = player->GetComponent<host::CharacterController>();
    footOffset_ = cc ? cc->height * 0.5f - cc->center.y : 1.0f;
  }
  Observe();

  host::GameObject* objective = ChooseObjective();
  if (!objective) {
    if (noGoalSince_ < 0) noGoalSince_ = now;
    if (now - noGoalSince_ > options_->unreachableSeconds) {
      reason = "the level shows no goal to reach";
      return false;
    }
    Release();
    return true;
  }
  noGoalSince_ = -1;
  host::Vector3 target = objective->transform().position();
  Plan(target);
  if (noRouteSince_ >= 0 && now - noRouteSince_ > options_->unreachableSeconds) {
    reason = "no route to the " +
             std::string(objective == scan_.goal() || objective == scan_.hiddenGoal() ? "goal" : "checkpoint") +
             " at " + At(target) + ": the navigation mesh ends at " + At(route_.end) + " (stopped at " + At(position_) +
             ")";
    return false;
  }
  if (!CheckProgress(target, now, reason)) return false;

  host::Vector3 dir = MoveDirection(target, now);
  if (host::ScriptedInput* in = Scripted()) {
    // Full deflection on the stronger axis, as keys give it: a diagonal is two keys held.
    float m = std::max(std::fabs(dir.x), std::fabs(dir.z));
    float k = m > 1e-4f ? 1.0f / m : 0.0f;
    in->SetAxis("Horizontal", dir.x * k);
    in->SetAxis("Vertical", dir.z * k);
  }
  Aim(dir);
  return true;
}

}  // namespace bot
