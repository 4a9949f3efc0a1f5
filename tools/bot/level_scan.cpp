#include "level_scan.h"

#include "game/enemy/enemy_ai.h"
#include "game/enemy/player_attack.h"
#include "game/flow/level_complete.h"
#include "game/flow/leveltrigger.h"
#include "game/player/mouse_look.h"
#include "game/player/player_controls.h"
#include "game/story/another_trigger_event.h"
#include "host/physics/box_collider.h"
#include "host/physics/character_controller.h"
#include "host/physics/rigidbody.h"
#include "host/scene/scene.h"

namespace bot {

namespace {

const std::string kPlayerTag = "Player";
const std::string kCrawlerTag = "Crawler";

// A checkpoint is lit while one of its children (its ring) is shown.
bool Lit(const host::GameObject& go) {
  for (host::Transform* child : go.transform().children())
    if (child->gameObject().activeSelf()) return true;
  return false;
}

}  // namespace

bool LevelScan::Scan(host::Engine& engine) {
  player_ = {};
  health_ = {};
  look_ = {};
  gun_ = {};
  guards_.clear();
  crawlers_.clear();
  goal_ = {};
  hiddenGoal_ = {};
  checkpoints_.clear();
  host::Scene* scene = engine.activeScene();
  if (!scene) return false;
  for (host::GameObject* root : scene->roots()) Walk(*root);
  return player_.get() != nullptr;
}

const LevelScan::Kind& LevelScan::KindOf(host::GameObject& go) {
  // Slots are reused as objects come and go (bullets, a new level's objects); the table
  // grows with the object table, never with the number of objects made.
  if (go.slot() >= kinds_.size()) kinds_.resize(go.slot() + 1);
  Kind& kind = kinds_[go.slot()];
  const auto& components = go.components();
  const host::Component* last = components.empty() ? nullptr : components.back().get();
  // The same object with the same components as when it was looked at: nothing to find again.
  if (kind.generation == go.generation() && kind.componentCount == components.size() && kind.lastComponent == last)
    return kind;
  kind = {};
  kind.generation = go.generation();
  kind.componentCount = components.size();
  kind.lastComponent = last;
  kind.isGoal = go.GetComponent<LevelComplete>() || go.GetComponent<leveltrigger>();
  kind.box = kind.isGoal ? go.GetComponent<host::BoxCollider>() : nullptr;
  kind.controls = go.GetComponent<PlayerControls>();
  kind.gun = kind.controls ? go.GetComponent<Hollin::Vexar::HealthAndDamage::PlayerAttack>() : nullptr;
  kind.look = go.GetComponent<MouseLook>();
  kind.guard = go.GetComponent<Hollin::Vexar::Enemy::EnemyAI>();
  kind.checkpoint = go.GetComponent<AnotherTriggerEvent>();
  return kind;
}

void LevelScan::Walk(host::GameObject& go) {
  const Kind& kind = KindOf(go);
  // Goals may be authored inactive (lit later), so inactive objects are looked at for them only.
  bool active = go.activeInHierarchy();
  if (kind.isGoal) {
    bool armed = active && (!kind.box || kind.box->enabled());
    if (armed && !goal_) goal_ = &go;
    // Only a goal of the level being played counts as waiting: its level is active.
    host::Transform* parent = go.transform().parent();
    if (!active && !hiddenGoal_ && parent && parent->gameObject().activeInHierarchy()) hiddenGoal_ = &go;
  }
  if (!active && !kind.isGoal) {
    // Still look below: a level's inactive goal sits under its active level object only.
    return;
  }
  if (active) {
    if (!player_ && kind.controls && go.CompareTag(kPlayerTag)) {
      player_ = &go;
      health_ = kind.controls;
      gun_ = kind.gun;
    }
    if (kind.look && !look_) look_ = kind.look;
    if (kind.guard) guards_.push_back(kind.guard);
    if (go.CompareTag(kCrawlerTag)) crawlers_.push_back(&go);
    if (kind.checkpoint && kind.checkpoint->otherTag == kPlayerTag && Lit(go)) checkpoints_.push_back(&go);
  }
  for (host::Transform* child : go.transform().children()) Walk(child->gameObject());
}

void LevelScan::Walls(host::Engine& engine, const host::Vector3& centre, float radius, std::vector<WallShape>& out) {
  out.clear();
  host::Scene* scene = engine.activeScene();
  if (!scene) return;
  std::vector<host::BoxCollider*> boxes;
  for (host::GameObject* root : scene->roots()) {
    root->GetComponentsInChildren(boxes);
    for (host::BoxCollider* box : boxes) {
      if (box->isTrigger || !box->enabled() || box->attachedRigidbody()) continue;
      host::GameObject& go = box->gameObject();
      if (go.GetComponent<host::CharacterController>()) continue;
      const host::Transform& t = go.transform();
      host::Vector3 c = box->center, h = box->size * 0.5f;
      // The floor is not a wall: skip boxes whose top is at ground height.
      host::Vector3 top = t.TransformPoint({c.x, c.y + h.y, c.z});
      if (top.y < 0.3f) continue;
      WallShape w;
      const float sx[4] = {-1, 1, 1, -1}, sz[4] = {-1, -1, 1, 1};
      bool near = false;
      for (int i = 0; i < 4; ++i) {
        host::Vector3 p = t.TransformPoint({c.x + sx[i] * h.x, c.y, c.z + sz[i] * h.z});
        w.corners[i] = {p.x, p.z};
        if (std::abs(p.x - centre.x) < radius && std::abs(p.z - centre.z) < radius) near = true;
      }
      // Long walls can pass through the area with their corners outside it.
      host::Vector3 mid = t.TransformPoint(c);
      if (!near && std::abs(mid.x - centre.x) < radius && std::abs(mid.z - centre.z) < radius * 1.5f) near = true;
      if (near) out.push_back(w);
    }
  }
}

}  // namespace bot
