#include "game/enemy/enemy_radar.h"

#include <cmath>

#include "game/enemy/ai_data.h"
#include "game/enemy/enemy_ai.h"
#include "host/core/log.h"
#include "host/physics/collider.h"

namespace Hollin::Vexar::Enemy {

namespace {
// Enough for a crowded scene; the buffers grow once if a query returns more.
constexpr size_t kCandidateCapacity = 128;
// The seen list keeps every hit of half a second of real time: some 30 frames of a dozen sight
// lines at 60 frames a second, and more when frames run faster (8 KB a sensor).
constexpr size_t kSeenCapacity = 1024;

// The sight lines of the sensor looking now and their hits: every sensor runs on the frame
// loop's one thread, one after the other, so they share these.
std::vector<host::Vector3>& SightLines() {
  static std::vector<host::Vector3> lines = [] {
    std::vector<host::Vector3> v;
    v.reserve(kCandidateCapacity);
    return v;
  }();
  return lines;
}
std::vector<host::RaycastHit>& SightHits() {
  static std::vector<host::RaycastHit> hits(kCandidateCapacity);
  return hits;
}
}  // namespace

EnemyRadar::EnemyRadar() {
  candidates_.reserve(kCandidateCapacity);
  candidatePositions_.reserve(kCandidateCapacity);
  sources_.reserve(4);
}

EnemyRadar::EnemyRadar(const EnemyRadar& other) : host::Behaviour(other) {
  candidates_.reserve(kCandidateCapacity);
  candidatePositions_.reserve(kCandidateCapacity);
  sources_.reserve(4);
}

EnemyAI* EnemyRadar::Controller() const {
  host::Transform* parent = transform().parent();
  return parent ? parent->gameObject().GetComponent<EnemyAI>() : nullptr;
}

void EnemyRadar::Start() {
  seenObjects.clear();
  seenObjects.reserve(kSeenCapacity);
  listCreated_ = true;
  host::Transform* body = transform().parent();
  host::Transform* root = body ? body->parent() : nullptr;
  info = root ? root->gameObject().GetComponent<AIData>() : nullptr;
  if (!info) {
    host::Debug::LogError("EnemyRadar on " + transform().path() +
                          ": no AIData on the enemy root (the sensor must sit under an enemy body)");
    SetEnabled(false);
    return;
  }
  targetObject = info->player;
  transform().SetRotation(host::Quaternion::identity());
}

void EnemyRadar::OnEnable() {
  if (listCreated_) seenObjects.clear();
  isClearing = false;
  if (EnemyAI* ai = Controller()) ai->playerDetected = false;
}

void EnemyRadar::Update() {
  AIData& d = *info;
  hearingRadius = d.hearingRadius;
  viewAngle = d.viewAngle;
  sightDistance = d.sightDistance;
  audibilityThreshold = d.audibilityThreshold;
  hearingIsOn = d.canHear;
  drawRays = d.drawRays;
  drawVisionCone = d.drawVisionCone;
  drawHearingRadius = d.drawHearingRadius;
  drawOverlapSphere = d.drawOverlapSphere;

  whatIsInSight(transform(), viewAngle, sightDistance);

  if (host::GameObject* target = targetObject.get()) {
    for (const auto& seen : seenObjects)
      if (seen.Refers(*target)) {
        if (EnemyAI* ai = Controller()) ai->playerDetected = true;
        break;
      }
  }

  if (hearingIsOn) canHear(transform(), audibilityThreshold, hearingRadius);
}

void EnemyRadar::whatIsInSight(const host::Transform& eye, float fieldOfViewAngle, float viewDistance) {
  const host::Vector3 origin = eye.position();
  const host::Vector3 forward = eye.forward();
  // "Angle < half the view angle", decided on cosines in double precision: a candidate exactly on
  // the cone's edge must not slip inside through single-precision rounding, and no acos is needed.
  const double half = static_cast<double>(fieldOfViewAngle) * 0.5;
  if (half <= 0.0) return;  // a closed cone sees nothing (and asks the world nothing)
  const bool everything = half > 180.0;
  const double cosHalf = std::cos(half * (3.14159265358979323846 / 180.0));
  const double forwardLength = std::sqrt(static_cast<double>(forward.sqrMagnitude()));
  host::Physics::OverlapSphere(origin, viewDistance, candidates_, candidatePositions_);
  std::vector<host::Vector3>& lines = SightLines();
  lines.clear();
  for (const host::Vector3& at : candidatePositions_) {
    const host::Vector3 toObject = at - origin;
    const double length = std::sqrt(static_cast<double>(toObject.sqrMagnitude()));
    // An object at the eye itself (the sight object's own collider) has no direction to look in.
    if (length < 1e-5) continue;
    if (!everything) {
      const double dot = static_cast<double>(forward.x) * toObject.x + static_cast<double>(forward.y) * toObject.y +
                         static_cast<double>(forward.z) * toObject.z;
      if (!(dot / (forwardLength * length) > cosHalf)) continue;
    }
    // Debug rays (drawRays) are drawn by the editor only; a build draws nothing.
    lines.push_back(toObject / static_cast<float>(length));
  }
  if (lines.empty()) return;
  // One ray per candidate in the cone, all cast together, taken in the candidates' order.
  std::vector<host::RaycastHit>& hits = SightHits();
  if (hits.size() < lines.size()) hits.resize(lines.size());
  if (host::Physics::RaycastFan(origin, lines, hits, sightDistance) == 0) return;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!hits[i].collider) continue;
    hit = hits[i];
    seenObjects.emplace_back(&hit.collider->gameObject());
    if (!isClearing) StartCoroutine(ClearSeenObjects());
  }
}

void EnemyRadar::canHear(const host::Transform& ear, float threshold, float radius) {
  // The player is heard when one of its colliders is in range and one of its sources plays
  // louder than the threshold. A quiet player is heard by no one, so then only whether anything
  // at all is in range matters (nothing keeps the last verdict): asked without listing it all.
  host::GameObject* target = targetObject.get();
  bool loud = false;
  if (target) {
    sources_.clear();
    target->GetComponents<host::AudioSource>(sources_);
    for (host::AudioSource* s : sources_)
      if (s->isPlaying() && s->volume > threshold) {
        loud = true;
        break;
      }
  }
  bool heard = false;
  if (!loud) {
    if (!host::Physics::CheckSphere(ear.position(), radius)) return;  // nothing in range: keep the last verdict
  } else {
    host::Physics::OverlapSphere(ear.position(), radius, candidates_);
    if (candidates_.empty()) return;
    for (host::Collider* c : candidates_)
      if (&c->gameObject() == target) {
        heard = true;
        break;
      }
  }
  if (EnemyAI* ai = ControllerOf(ear)) ai->isSeeking = heard;
}

EnemyAI* EnemyRadar::ControllerOf(const host::Transform& ear) {
  // Looked up again only when the ear moved to another parent or the one found is gone (or was
  // never there): every sensor asks this every frame, and the search casts each component.
  host::Transform* parent = ear.parent();
  EnemyAI* ai = earParent_ == parent ? earController_.get() : nullptr;
  if (!ai) {
    ai = parent ? parent->gameObject().GetComponent<EnemyAI>() : nullptr;
    earParent_ = parent;
    earController_ = ai;
  }
  return ai;
}

host::Routine EnemyRadar::ClearSeenObjects() {
  isClearing = true;
  co_await host::WaitForSecondsRealtime{0.5f};
  seenObjects.clear();
  isClearing = false;
}

void EnemyRadar::Reflect(host::TypeBuilder<EnemyRadar>& t) {
  t.Field("hearingRadius", &EnemyRadar::hearingRadius)
      .Field("audibilityThreshold", &EnemyRadar::audibilityThreshold)
      .Field("viewAngle", &EnemyRadar::viewAngle)
      .Field("sightDistance", &EnemyRadar::sightDistance)
      .Field("hearingIsOn", &EnemyRadar::hearingIsOn);
}

}  // namespace Hollin::Vexar::Enemy
