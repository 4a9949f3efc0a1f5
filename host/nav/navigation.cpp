/*
 * Turns a scene's level geometry into a Detour navigation mesh and steers registered agents over
 * it with a Detour crowd. A bake hashes the triangles and settings, reuses cached tile data on a
 * match, then loads mesh, query and crowd and puts the known agents on it. A destination passes
 * from the component to a FIFO, is snapped to the mesh and handed to the crowd by the frame step,
 * which then writes positions and rotations back to the objects. Agents and the service share
 * state through indices: agentIndex_ is a slot in the agent list, crowdIndex_ a slot in the
 * current crowd, and -1 means not in it.
 */
#include "host/nav/navigation.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "host/core/log.h"
#include "host/core/type_registry.h"
#include "host/nav/nav_mesh_agent.h"
#include "host/nav/nav_mesh_builder.h"

namespace host {

namespace {

// Most points a straight path may return here; a longer path is cut at this count, so its measured
// length is too.
constexpr int kMaxStraight = 256;
// Detour takes half-extents: the search box reaches 1 unit sideways and 2 units up and down from
// the point.
const float kPlaceExtents[3] = {1.0f, 2.0f, 1.0f};           // how far off the mesh an agent may stand
const float kDestinationExtents[3] = {50.0f, 50.0f, 50.0f};  // destinations snap from this far

// Remembers the last service lookup. The engine is part of the key, so a different current engine
// misses and looks up its own service.
struct CachedNav {
  Engine* engine = nullptr;
  Navigation* nav = nullptr;
};
CachedNav g_cache;

}  // namespace

struct Navigation::Impl {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  int crowdCapacity = 0;
  dtQueryFilter filter;
  // Survives Free, so going back to geometry baked before costs a load instead of a bake. An empty
  // entry records that nothing was walkable.
  std::map<uint64_t, std::vector<unsigned char>> cache;  // geometry hash -> Detour data
  uint64_t currentHash = 0;
  std::vector<NavMeshAgent*> agents;
  std::vector<NavMeshAgent*> requests;  // FIFO of agents with a destination to submit
  // Entries before this index are already handled; advancing it avoids shifting the vector on each
  // pop.
  size_t requestHead = 0;
  // Scratch for path lengths.
  mutable float scratch[kMaxStraight * 3];

  ~Impl() { Free(); }

  // Releases what depends on the mesh before the mesh itself. Agents lose their crowd slot but
  // keep hasDestination_, which lets a later bake queue their journeys again. The agent list is
  // walked here, so its pointers must still be alive.
  void Free() {
    for (NavMeshAgent* a : agents) a->crowdIndex_ = -1;
    if (crowd) dtFreeCrowd(crowd);
    if (query) dtFreeNavMeshQuery(query);
    if (mesh) dtFreeNavMesh(mesh);
    crowd = nullptr, query = nullptr, mesh = nullptr, crowdCapacity = 0;
    currentHash = 0;
  }

  // Expects Free to have run, since it overwrites the mesh and query pointers. The crowd starts
  // with room for twice the agents, at least 64: 10 agents give 64, 50 give 100.
  bool Load(const std::vector<unsigned char>& data) {
    mesh = dtAllocNavMesh();
    // Detour writes links into its tile data: give it its own copy.
    auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(data.size()), DT_ALLOC_PERM));
    std::memcpy(copy, data.data(), data.size());
    // DT_TILE_FREE_DATA hands the copy to the mesh, which frees it together with the tile; the
    // cached bytes stay untouched for the next load.
    if (!mesh || dtStatusFailed(mesh->init(copy, static_cast<int>(data.size()), DT_TILE_FREE_DATA))) {
      Debug::LogError("Navigation: the baked navigation mesh could not be loaded");
      Free();
      return false;
    }
    query = dtAllocNavMeshQuery();
    query->init(mesh, 2048);
    return MakeCrowd(std::max<int>(64, static_cast<int>(agents.size()) * 2));
  }

  // Replaces the crowd with an empty one on the same mesh. Slots of the old crowd mean nothing in
  // the new one, so each agent's index is reset first and the caller has to place the agents
  // again.
  bool MakeCrowd(int capacity) {
    for (NavMeshAgent* a : agents) a->crowdIndex_ = -1;
    if (crowd) dtFreeCrowd(crowd);
    crowd = dtAllocCrowd();
    // The crowd sizes its neighbour grid from the largest agent radius, so the widest registered
    // agent counts, with 2 units as the minimum.
    float maxRadius = 2.0f;
    for (NavMeshAgent* a : agents) maxRadius = std::max(maxRadius, a->radius);
    if (!crowd->init(capacity, maxRadius, mesh)) {
      Debug::LogError("Navigation: the agent crowd could not be created");
      dtFreeCrowd(crowd);
      crowd = nullptr;
      return false;
    }
    crowdCapacity = capacity;
    // Obstacle avoidance: the usual "good" quality preset.
    dtObstacleAvoidanceParams params = *crowd->getObstacleAvoidanceParams(0);
    params.velBias = 0.5f;
    params.adaptiveDivs = 7;
    params.adaptiveRings = 2;
    params.adaptiveDepth = 3;
    crowd->setObstacleAvoidanceParams(0, &params);
    return true;
  }

  // Fills the crowd parameters from the component. maxSpeed is passed separately because the frame
  // step lowers it to stop or brake an agent while its speed setting stays as it is.
  static void ParamsOf(const NavMeshAgent& a, dtCrowdAgentParams& p, float maxSpeed) {
    std::memset(&p, 0, sizeof(p));
    // Floors keep zero or negative settings usable: a radius of 0 becomes 0.05. The ranges below
    // scale with the result, so radius 0.5 looks 6 units around for neighbours and 15 along the
    // path.
    p.radius = std::max(0.05f, a.radius);
    p.height = std::max(0.1f, a.height);
    p.maxAcceleration = std::max(0.0f, a.acceleration);
    p.maxSpeed = std::max(0.0f, maxSpeed);
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    // Slot 0 is the avoidance preset that MakeCrowd adjusts.
    p.obstacleAvoidanceType = 0;
    p.separationWeight = 2.0f;
    p.queryFilterType = 0;
  }

  bool Nearest(const Vector3& p, const float* extents, dtPolyRef& ref, float* out) const {
    if (!query) return false;
    float pos[3] = {p.x, p.y, p.z};
    ref = 0;
    // Detour reports success even when no polygon lies in the box and leaves the reference at 0,
    // so both are tested.
    if (dtStatusFailed(query->findNearestPoly(pos, extents, &filter, &ref, out)) || !ref) return false;
    return true;
  }

  // Places the agent on the mesh at its object's position; warns once when it cannot.
  bool Place(NavMeshAgent& a) {
    // An agent already in the crowd counts as placed, which makes repeated calls harmless.
    if (!crowd || a.crowdIndex_ >= 0) return a.crowdIndex_ >= 0;
    // The object sits baseOffset above the mesh: with an offset of 1, an object at height 4 is
    // looked up at height 3.
    Vector3 at = a.transform().position() - Vector3(0, a.baseOffset, 0);
    dtPolyRef ref;
    float pos[3];
    // Recorded before the lookup, so after a failure the frame step waits for the object to move,
    // or for a new bake, before it tries again.
    a.writtenVersion_ = a.transform().changeCount();
    if (!Nearest(at, kPlaceExtents, ref, pos)) {
      if (!a.warnedOffMesh_) {
        a.warnedOffMesh_ = true;
        Debug::LogWarning("NavMeshAgent on \"" + a.transform().path() +
                          "\" is not close enough to the navigation mesh; it stays where it is");
      }
      return false;
    }
    dtCrowdAgentParams p;
    ParamsOf(a, p, a.speed);
    int idx = crowd->addAgent(pos, &p);
    // A full crowd cannot grow in place, so one of twice the size replaces it, for example 64
    // becomes 128. That drops every slot and path, hence the others are placed and their
    // destinations queued again. The point found above stays valid because the mesh is the same;
    // queueing this agent's own destination is left to the caller.
    if (idx < 0) {
      MakeCrowd(crowdCapacity * 2);
      for (NavMeshAgent* other : agents)
        if (other != &a) Place(*other), Requeue(*other);
      idx = crowd->addAgent(pos, &p);
      if (idx < 0) return false;
    }
    a.crowdIndex_ = idx;
    a.warnedOffMesh_ = false;
    a.appliedSpeed_ = a.speed, a.appliedAccel_ = a.acceleration, a.appliedRadius_ = a.radius,
    a.appliedHeight_ = a.height;
    a.braking_ = false;
    // A distance cached earlier in the frame belongs to the previous placement.
    a.remainingFrame_ = -1;
    return true;
  }

  // The flag keeps an agent that is already waiting from being added twice. The target is read
  // from requested_ at submission, so a newer destination simply replaces the waiting one.
  void Requeue(NavMeshAgent& a) {
    if (a.hasDestination_ && !a.requestQueued_) {
      a.requestQueued_ = true;
      requests.push_back(&a);
    }
  }

  // Leaves hasDestination_ alone, so an agent that is placed again can resume its journey through
  // Requeue.
  void Unplace(NavMeshAgent& a) {
    if (crowd && a.crowdIndex_ >= 0) crowd->removeAgent(a.crowdIndex_);
    a.crowdIndex_ = -1;
    a.hasOldPath_ = false;  // off the mesh, the old path is gone
  }

  // Hands at most `budget` targets to the crowd, oldest first. Skipped entries and targets with no
  // mesh nearby cost nothing from the budget.
  void SubmitRequests(int budget) {
    while (budget > 0 && requestHead < requests.size()) {
      NavMeshAgent* a = requests[requestHead++];
      // RemoveAgent leaves null in the slot of a waiting agent, and ResetPath clears the flag to
      // cancel a request.
      if (!a || !a->requestQueued_) continue;
      a->requestQueued_ = false;
      // The request is dropped but the destination is kept, so placing the agent later queues it
      // anew.
      if (a->crowdIndex_ < 0) continue;
      dtPolyRef ref;
      float pos[3];
      // With no mesh inside the destination box the journey ends here, and the next frame step
      // sets the agent's speed to 0.
      if (!Nearest(a->requested_, kDestinationExtents, ref, pos)) {
        a->hasDestination_ = false;
        continue;
      }
      // From here the agent reports the snapped point instead of the one the caller asked for.
      a->destination_ = {pos[0], pos[1], pos[2]};
      crowd->requestMoveTarget(a->crowdIndex_, ref, pos);
      a->braking_ = false;
      --budget;
    }
    if (requestHead == requests.size()) {
      requests.clear();
      requestHead = 0;
    } else if (requestHead > requests.size() / 2) {
      // Never quite drained (new requests every frame): drop the submitted front so the FIFO
      // stays within its capacity instead of growing for ever.
      requests.erase(requests.begin(), requests.begin() + static_cast<std::ptrdiff_t>(requestHead));
      requestHead = 0;
    }
  }

  // Distance along the corners Detour steers by; `complete` when the last one is the end.
  static float CornerDistance(const dtCrowdAgent& ag, bool& complete) {
    // The crowd keeps just the next few corners, so without the end flag on the last one this sum
    // is only part of the way and must not be used for braking.
    float d = 0;
    const float* from = ag.npos;
    for (int i = 0; i < ag.ncorners; ++i) {
      d += dtVdist(from, &ag.cornerVerts[i * 3]);
      from = &ag.cornerVerts[i * 3];
    }
    complete = ag.ncorners > 0 && (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END);
    // No corners gives distance 0 and complete, which the frame step treats as arrived.
    if (ag.ncorners == 0) complete = true;
    return d;
  }

  // Measures the whole corridor to its target, unlike CornerDistance. It overwrites the shared
  // scratch buffer, so calls must not overlap with each other or with PathCorners.
  float PathLength(const dtCrowdAgent& ag) const {
    const dtPathCorridor& c = ag.corridor;
    if (c.getPathCount() == 0) return 0;
    int n = 0;
    query->findStraightPath(ag.npos, c.getTarget(), c.getPath(), c.getPathCount(), scratch, nullptr, nullptr, &n,
                            kMaxStraight);
    float d = 0;
    for (int i = 1; i < n; ++i) d += dtVdist(&scratch[(i - 1) * 3], &scratch[i * 3]);
    if (n > 0) d += dtVdist(ag.npos, &scratch[0]);
    return d;
  }
};

// ---- service ---------------------------------------------------------------------------------

Navigation::Navigation() : impl_(std::make_unique<Impl>()) {}

// Components may outlive the service, so they are marked as unregistered. The shared lookup is
// cleared too, or Current would return a dangling pointer.
Navigation::~Navigation() {
  for (NavMeshAgent* a : impl_->agents) a->agentIndex_ = -1, a->crowdIndex_ = -1, a->requestQueued_ = false;
  if (g_cache.nav == this) g_cache = {};
}

Navigation* Navigation::Current() {
  Engine* e = Engine::currentOrNull();
  if (!e) return nullptr;
  if (g_cache.engine == e && g_cache.nav) return g_cache.nav;
  Navigation* n = e->Find<Navigation>();
  // A miss is not cached, so a service added later is still found.
  if (n) g_cache = {e, n};
  return n;
}

bool Navigation::hasMesh() const { return impl_->mesh != nullptr; }

void Navigation::Clear() {
  impl_->Free();
  meshScene_ = nullptr;
}

void Navigation::OnSceneLive(Scene& scene) {
  // Scenes in other roles do not touch the mesh.
  if (scene.role() != Scene::Role::Loaded) return;
  std::vector<float> v;
  std::vector<int> t;
  CollectNavGeometry(scene, v, t);
  if (t.empty()) return;  // a scene without level geometry (menus) keeps no mesh of its own
  if (BakeTriangles(v, t)) meshScene_ = &scene;
}

void Navigation::OnSceneUnloading(Scene& scene) {
  // Only the scene that supplied the mesh takes it away; unloading another one leaves the agents
  // walking.
  if (meshScene_ == &scene) Clear();
}

bool Navigation::Bake(Scene& scene) {
  std::vector<float> v;
  std::vector<int> t;
  CollectNavGeometry(scene, v, t);
  bool ok = BakeTriangles(v, t);
  // Unlike OnSceneLive, this also runs for a scene without triangles, and a failure leaves no
  // scene as owner.
  meshScene_ = ok ? &scene : nullptr;
  return ok;
}

bool Navigation::BakeTriangles(const std::vector<float>& v, const std::vector<int>& t) {
  Impl& m = *impl_;
  uint64_t hash = HashNavGeometry(v, t, settings);
  // Same geometry and settings: the live mesh stays, and agents keep their slots and paths.
  if (m.mesh && hash == m.currentHash) return true;
  auto it = m.cache.find(hash);
  if (it == m.cache.end()) {
    std::vector<unsigned char> data;
    std::string error;
    // Counts attempts, failed ones included. A failed bake is not cached, so the same input is
    // baked again next time.
    ++bakes_;
    if (!BuildNavMeshData(v, t, settings, data, error)) {
      Debug::LogError("Navigation: baking the navigation mesh failed: " + error);
      Clear();
      return false;
    }
    it = m.cache.emplace(hash, std::move(data)).first;
  } else {
    ++cacheHits_;
  }
  // Must come before Load, which overwrites the pointers. The cache entry is not affected.
  m.Free();
  if (it->second.empty()) return false;  // nothing walkable
  if (!m.Load(it->second)) return false;
  m.currentHash = hash;
  for (NavMeshAgent* a : m.agents) {
    // Being off the old mesh says nothing about the new one, so each agent gets a fresh try and
    // may warn again.
    a->warnedOffMesh_ = false;
    if (m.Place(*a)) m.Requeue(*a);
  }
  return true;
}

bool Navigation::SamplePosition(const Vector3& p, NavMeshHit& hit, float maxDistance) const {
  hit = NavMeshHit{};
  float ext[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref;
  float out[3];
  if (!impl_->Nearest(p, ext, ref, out)) return false;
  Vector3 q(out[0], out[1], out[2]);
  float d = Vector3::Distance(p, q);
  // The search box has corners beyond the radius: with maxDistance 2, a point 1.5 away on both x
  // and z is in the box but about 2.12 away, so it is refused.
  if (d > maxDistance) return false;
  hit = {q, d, true};
  return true;
}

// One frame of navigation, in fixed order: agents' settings and outside moves first, then waiting
// destinations, then the crowd step, and last the write-back. Submitting before the step lets the
// crowd start on new targets in the same frame.
void Navigation::OnAnimate(double deltaSeconds) {
  Impl& m = *impl_;
  if (!m.crowd) return;
  const float dt = static_cast<float>(deltaSeconds);
  // Settings, outside moves and placement.
  for (NavMeshAgent* a : m.agents) {
    if (a->crowdIndex_ < 0) {
      if (a->transform().changeCount() != a->writtenVersion_ || !a->warnedOffMesh_)
        if (m.Place(*a)) m.Requeue(*a);
      continue;
    }
    if (a->transform().changeCount() != a->writtenVersion_) {
      // Moved by game code: the agent follows, like a warp.
      Warp(*a, a->transform().position() - Vector3(0, a->baseOffset, 0));
      // Warp takes the agent out of the crowd before placing it again, so a failed placement
      // leaves no slot to read below.
      if (a->crowdIndex_ < 0) continue;
    }
    const dtCrowdAgent* ag = m.crowd->getAgent(a->crowdIndex_);
    float maxSpeed = a->speed;
    if (a->isStopped || !a->hasDestination_) {
      maxSpeed = 0;
    } else if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
      bool complete;
      float d = Impl::CornerDistance(*ag, complete);
      // The floor spares an agent with stoppingDistance 0 from having to hit the exact point.
      float stop = std::max(a->stoppingDistance, 0.01f);
      if (complete && d <= stop) {
        maxSpeed = 0;  // arrived: brake and hold, keeping the path
      } else if (a->autoBraking && complete && a->acceleration > 0) {
        // Highest speed that can still be shed in the distance left, v = sqrt(2ad). With
        // acceleration 8, 1.01 units left and a stop of 0.01, that is sqrt(16) = 4, so the cap is
        // 4.05. The extra 0.05 keeps the agent creeping forward as the root nears 0.
        maxSpeed = std::min(maxSpeed, std::sqrt(2.0f * a->acceleration * (d - stop)) + 0.05f);
      }
    }
    // Compares with what the crowd was last given, so parameters are rebuilt only on a change;
    // during braking that is usually each frame.
    if (maxSpeed != a->appliedSpeed_ || a->acceleration != a->appliedAccel_ || a->radius != a->appliedRadius_ ||
        a->height != a->appliedHeight_) {
      dtCrowdAgentParams p;
      Impl::ParamsOf(*a, p, maxSpeed);
      m.crowd->updateAgentParameters(a->crowdIndex_, &p);
      a->appliedSpeed_ = maxSpeed, a->appliedAccel_ = a->acceleration, a->appliedRadius_ = a->radius,
      a->appliedHeight_ = a->height;
    }
  }
  // A setting of 0 or less still lets one request through per frame, so the FIFO cannot stall.
  m.SubmitRequests(std::max(1, maxPathRequestsPerFrame));
  m.crowd->update(dt, nullptr);
  // The agents move and turn their objects.
  for (NavMeshAgent* a : m.agents) {
    if (a->crowdIndex_ < 0) continue;
    const dtCrowdAgent* ag = m.crowd->getAgent(a->crowdIndex_);
    Transform& t = a->transform();
    if (a->updatePosition) t.SetPosition(Vector3(ag->npos[0], ag->npos[1] + a->baseOffset, ag->npos[2]));
    if (a->updateRotation) {
      // Height is dropped so agents stay upright on slopes. Below a speed of 0.01 (0.0001 squared)
      // the direction is mostly noise, and the object keeps its facing.
      Vector3 v(ag->vel[0], 0, ag->vel[2]);
      if (v.sqrMagnitude() > 1e-4f) {
        Quaternion want = Quaternion::LookRotation(v);
        t.SetRotation(Quaternion::RotateTowards(t.rotation(), want, a->angularSpeed * dt));
      }
    }
    // Taken after both writes, so the next frame does not mistake them for a move by game code.
    a->writtenVersion_ = t.changeCount();
  }
}

// ---- agents ----------------------------------------------------------------------------------

void Navigation::AddAgent(NavMeshAgent& a) {
  Impl& m = *impl_;
  if (a.agentIndex_ >= 0) return;
  a.agentIndex_ = static_cast<int>(m.agents.size());
  m.agents.push_back(&a);
  // Each agent waits in the request FIFO at most once, and the FIFO drops its submitted front
  // before it doubles: twice the agents is all it ever holds (grown ahead, not per agent).
  if (m.requests.capacity() < m.agents.size() * 2) m.requests.reserve(m.agents.size() * 4);
  a.warnedOffMesh_ = false;
  // Without a crowd the agent just waits in the list; the next successful bake places it.
  if (m.crowd && m.Place(a)) m.Requeue(a);
}

void Navigation::RemoveAgent(NavMeshAgent& a) {
  Impl& m = *impl_;
  if (a.agentIndex_ < 0) return;
  m.Unplace(a);
  // The slot is set to null rather than erased, which keeps requestHead and the order of the
  // others intact.
  if (a.requestQueued_)
    for (size_t i = m.requestHead; i < m.requests.size(); ++i)
      if (m.requests[i] == &a) m.requests[i] = nullptr;
  a.requestQueued_ = false;
  size_t idx = static_cast<size_t>(a.agentIndex_);
  // Constant-time removal: the last agent fills the gap and learns its new index. Removing A from
  // [A, B, C] gives [C, B] with C at 0. The leaving agent's index is cleared last, because it may
  // itself be the one moved.
  m.agents[idx] = m.agents.back();
  m.agents[idx]->agentIndex_ = static_cast<int>(idx);
  m.agents.pop_back();
  a.agentIndex_ = -1;
}

bool Navigation::RequestDestination(NavMeshAgent& a, const Vector3& target) {
  Impl& m = *impl_;
  a.requested_ = target;
  // Off the mesh the target is only noted. It gets submitted after a later placement if an earlier
  // journey had left hasDestination_ set.
  if (a.crowdIndex_ < 0) return false;
  // The path in use stays what the agent reports until the new one is ready. A request made
  // while another is still pending keeps the path from before the first. (The agent's own
  // per-frame cache serves the distance: a caller that asked this frame pays nothing more.)
  if (!PathPending(a)) {
    a.hasOldPath_ = HasPath(a);
    a.oldRemaining_ = a.hasOldPath_ ? a.remainingDistance() : 0.0f;
  }
  // A first destination is reported as asked until it is snapped; during a journey the old one
  // stands until the new one is submitted.
  if (!a.hasDestination_) a.destination_ = target;
  a.hasDestination_ = true;
  a.remainingFrame_ = -1;
  // Has to follow the snapshot above, since HasPath answers false once the request flag is set.
  m.Requeue(a);
  return true;
}

void Navigation::ResetPath(NavMeshAgent& a) {
  a.hasDestination_ = false;
  a.hasOldPath_ = false;
  a.remainingFrame_ = -1;
  a.requestQueued_ = false;
  if (impl_->crowd && a.crowdIndex_ >= 0) impl_->crowd->resetMoveTarget(a.crowdIndex_);
}

// Takes a point at mesh height, without baseOffset. The target is checked before the agent leaves
// the crowd, so one too far off the mesh changes nothing.
bool Navigation::Warp(NavMeshAgent& a, const Vector3& position) {
  Impl& m = *impl_;
  if (!m.crowd || a.agentIndex_ < 0) return false;
  dtPolyRef ref;
  float pos[3];
  if (!m.Nearest(position, kPlaceExtents, ref, pos)) return false;
  m.Unplace(a);
  Transform& t = a.transform();
  // Must precede Place, which reads the object's position and records its change count; otherwise
  // the agent would return to its old spot.
  t.SetPosition(Vector3(pos[0], pos[1] + a.baseOffset, pos[2]));
  if (!m.Place(a)) return false;
  // The new crowd slot has no target, so a running journey is submitted again from here.
  m.Requeue(a);
  return true;
}

// Pending covers both the wait in the FIFO and the crowd's own search. While the crowd waits for
// the full path, HasPath can be true as well, because a partial corridor already exists.
bool Navigation::PathPending(const NavMeshAgent& a) const {
  if (a.requestQueued_) return true;
  if (!impl_->crowd || a.crowdIndex_ < 0 || !a.hasDestination_) return false;
  const dtCrowdAgent* ag = impl_->crowd->getAgent(a.crowdIndex_);
  return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
         ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool Navigation::HasPath(const NavMeshAgent& a) const {
  if (!impl_->crowd || a.crowdIndex_ < 0 || !a.hasDestination_ || a.requestQueued_) return false;
  const dtCrowdAgent* ag = impl_->crowd->getAgent(a.crowdIndex_);
  return (ag->targetState == DT_CROWDAGENT_TARGET_VALID || ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH) &&
         ag->corridor.getPathCount() > 0;
}

float Navigation::RemainingDistance(const NavMeshAgent& a) const {
  // Keeps the reported distance from dropping to 0, which would look like arrival, while a
  // replacement path is being found.
  if (a.hasOldPath_ && PathPending(a)) return a.oldRemaining_;
  if (!HasPath(a)) return 0;
  const dtCrowdAgent* ag = impl_->crowd->getAgent(a.crowdIndex_);
  float d = impl_->PathLength(*ag);
  // A path still being refined ends short of the destination: count the straight rest.
  if (ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH) d += dtVdist(ag->corridor.getTarget(), ag->targetPos);
  return d;
}

// Appends to `out` without clearing it, three points per triangle.
bool Navigation::MeshTriangles(std::vector<Vector3>& out) const {
  const dtNavMesh* mesh = impl_->mesh;
  if (!mesh) return false;
  for (int i = 0; i < mesh->getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh->getTile(i);
    // Unused tile slots have no header.
    if (!tile || !tile->header) continue;
    for (int p = 0; p < tile->header->polyCount; ++p) {
      const dtPoly& poly = tile->polys[p];
      if (poly.getType() != DT_POLYTYPE_GROUND) continue;
      auto at = [&](int v) {
        const float* f = &tile->verts[poly.verts[v] * 3];
        return Vector3{f[0], f[1], f[2]};
      };
      // Splits each convex polygon into a fan around its first vertex: a quad 0-1-2-3 gives 0-1-2
      // and 0-2-3.
      for (int v = 2; v < poly.vertCount; ++v) {
        out.push_back(at(0));
        out.push_back(at(v - 1));
        out.push_back(at(v));
      }
    }
  }
  return true;
}

bool Navigation::PathCorners(const NavMeshAgent& a, std::vector<Vector3>& corners) const {
  corners.clear();
  if (!HasPath(a)) return false;
  const dtCrowdAgent* ag = impl_->crowd->getAgent(a.crowdIndex_);
  const dtPathCorridor& c = ag->corridor;
  int n = 0;
  impl_->query->findStraightPath(ag->npos, c.getTarget(), c.getPath(), c.getPathCount(), impl_->scratch, nullptr,
                                 nullptr, &n, kMaxStraight);
  corners.push_back({ag->npos[0], ag->npos[1], ag->npos[2]});
  for (int i = 0; i < n; ++i)
    corners.push_back({impl_->scratch[i * 3], impl_->scratch[i * 3 + 1], impl_->scratch[i * 3 + 2]});
  return true;
}

Vector3 Navigation::Velocity(const NavMeshAgent& a) const {
  if (!impl_->crowd || a.crowdIndex_ < 0) return {};
  const dtCrowdAgent* ag = impl_->crowd->getAgent(a.crowdIndex_);
  return {ag->vel[0], ag->vel[1], ag->vel[2]};
}

// These pointers go stale on the next Clear or rebake, and the crowd also when Place has to
// enlarge it.
void* Navigation::backendNavMesh() const { return impl_->mesh; }
void* Navigation::backendQuery() const { return impl_->query; }
void* Navigation::backendCrowd() const { return impl_->crowd; }

bool NavMesh::SamplePosition(const Vector3& p, NavMeshHit& hit, float maxDistance, int) {
  Navigation* n = Navigation::Current();
  if (!n) {
    hit = NavMeshHit{};
    return false;
  }
  return n->SamplePosition(p, hit, maxDistance);
}

// ---- the agent component ---------------------------------------------------------------------

bool NavMeshAgent::SetDestination(const Vector3& target) {
  Navigation* n = Navigation::Current();
  if (!n || agentIndex_ < 0 || crowdIndex_ < 0) {
    requested_ = target;
    return false;
  }
  return n->RequestDestination(*this, target);
}

void NavMeshAgent::ResetPath() {
  if (Navigation* n = Navigation::Current()) n->ResetPath(*this);
}

bool NavMeshAgent::pathPending() const {
  Navigation* n = Navigation::Current();
  return n && n->PathPending(*this);
}

bool NavMeshAgent::hasPath() const {
  Navigation* n = Navigation::Current();
  return n && n->HasPath(*this);
}

float NavMeshAgent::remainingDistance() const {
  Navigation* n = Navigation::Current();
  if (!n) return 0;
  // Asked several times a frame by several behaviours: computed once per frame.
  int64_t frame = Engine::current().clock().frameCount();
  // Placing, requesting and resetting set remainingFrame_ to -1, so a change within the frame is
  // not hidden by the cached value.
  if (frame != remainingFrame_) {
    remainingCache_ = n->RemainingDistance(*this);
    remainingFrame_ = frame;
  }
  return remainingCache_;
}

Vector3 NavMeshAgent::velocity() const {
  Navigation* n = Navigation::Current();
  return n ? n->Velocity(*this) : Vector3::zero();
}

bool NavMeshAgent::Warp(const Vector3& position) {
  Navigation* n = Navigation::Current();
  return n && n->Warp(*this, position);
}

void NavMeshAgent::OnEnable() {
  if (Navigation* n = Navigation::Current()) n->AddAgent(*this);
}

void NavMeshAgent::OnDisable() {
  if (Navigation* n = Navigation::Current()) n->RemoveAgent(*this);
}

// Exposes the settings and one operation; indices, flags and cached distances are left out because
// they belong to the live crowd.
void NavMeshAgent::Reflect(TypeBuilder<NavMeshAgent>& t) {
  t.Field("speed", &NavMeshAgent::speed)
      .Field("angularSpeed", &NavMeshAgent::angularSpeed)
      .Field("acceleration", &NavMeshAgent::acceleration)
      .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .Field("autoBraking", &NavMeshAgent::autoBraking)
      .Field("isStopped", &NavMeshAgent::isStopped)
      .Field("radius", &NavMeshAgent::radius)
      .Field("height", &NavMeshAgent::height)
      .Field("baseOffset", &NavMeshAgent::baseOffset)
      .Field("updatePosition", &NavMeshAgent::updatePosition)
      .Field("updateRotation", &NavMeshAgent::updateRotation)
      .OpFn("ResetPath", [](NavMeshAgent& a) { a.ResetPath(); });
}

void RegisterNavTypes() {
  TypeRegistry& r = TypeRegistry::Get();
  // Makes repeated calls harmless: the type is registered once.
  if (r.Find<NavMeshAgent>()) return;
  r.Register<NavMeshAgent>("NavMeshAgent");
}

}  // namespace host
