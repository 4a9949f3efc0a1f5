// The character mover: one CharacterController.Move, in phases. The capsule is first pushed out
// of anything that moved into it, then goes up (when the motion rises), up by the step height,
// across with collide-and-slide, and down onto whatever is below; a step onto something too
// steep is taken back and the move made again without it. It keeps the controller's skin width
// of clearance from what it meets.
#include <algorithm>
#include <cmath>

#include "host/physics/physics_world_impl.h"

namespace host {

namespace {

constexpr btScalar kMinSweepSquared = 1e-14;  // units²: a shorter sweep is no move at all
constexpr int kSlidePasses = 4;               // slides along what it meets, at most this often per part
constexpr btScalar kMinSlideSquared = 1e-12;  // units²: what is left to slide below this is done
constexpr btScalar kCeilingNormalY = -0.7;    // a hit whose normal points further down is above
constexpr int kDepenetrationPasses = 2;       // pushes out of overlaps, at most this often per move
constexpr btScalar kMinPushSquared = 1e-10;   // units²: a smaller push out of an overlap is none
constexpr btScalar kClimbedTolerance = 1e-4;  // units: a step ending higher than this climbed
constexpr float kDefaultSkin = 0.01f;         // units, for a skin width that is not a number
constexpr btScalar kGroundProbeSkins = 2;     // the ground probe reaches this many skins below

struct SweepCallback : public btCollisionWorld::ClosestConvexResultCallback {
  const PhysicsWorld::Impl* impl;
  const ColliderEntry* self;
  SweepCallback(const btVector3& from, const btVector3& to) : ClosestConvexResultCallback(from, to) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    ColliderEntry* e = EntryOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    if (!e || e == self || e->trigger) return false;
    // Its own parts (children of the character) do not block it.
    if (e->transform->IsChildOf(*self->transform)) return false;
    return !impl->Ignored(e->serial, self->serial);
  }
};

// Collects how far to push the capsule out of the solid shapes it overlaps.
struct DepenetrationCallback : public btCollisionWorld::ContactResultCallback {
  const PhysicsWorld::Impl* impl;
  const ColliderEntry* self;
  btVector3 push{0, 0, 0};
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    ColliderEntry* o = EntryOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    return o && o != self && !o->trigger && !o->transform->IsChildOf(*self->transform) &&
           !impl->Ignored(o->serial, self->serial);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (cp.getDistance() >= 0) return 0;
    btVector3 n = w0->getCollisionObject() == self->object3d.get() ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    btVector3 want = n * -cp.getDistance();
    for (int k = 0; k < 3; ++k)
      if (std::fabs(want[k]) > std::fabs(push[k])) push[k] = want[k];
    return 0;
  }
};

struct SweepHit {
  btVector3 normal;
  btScalar fraction = 1;
  ColliderEntry* entry = nullptr;
};

// The skin width as the mover uses it: not negative, not past the capsule's radius.
float SkinOf(const CharacterController& cc, const btConvexShape& capsule) {
  const float skin = std::isfinite(cc.skinWidth) ? cc.skinWidth : kDefaultSkin;
  return std::clamp(skin, 0.0f, static_cast<float>(static_cast<const btCapsuleShape&>(capsule).getRadius()));
}

// One Move of one controller.
class CharacterMover {
 public:
  CharacterMover(PhysicsWorld::Impl& m, ColliderEntry& e, const CharacterController& cc)
      : m_(m),
        e_(e),
        capsule_(static_cast<btConvexShape*>(e.shape.get())),
        self_(e.object3d.get()),
        start_(self_->getWorldTransform().getOrigin()),
        pos_(start_),
        skin_(SkinOf(cc, *capsule_)),
        cosSlope_(std::cos(std::clamp(cc.slopeLimit, 0.0f, 90.0f) * Mathf::Deg2Rad)),
        stepOffset_(std::max(0.0f, cc.stepOffset)) {
    e_.touchedNow.clear();
  }

  // Pushes the capsule out of anything that moved into it since the last move.
  void Depenetrate() {
    DepenetrationCallback dep;
    dep.impl = &m_;
    dep.self = &e_;
    for (int pass = 0; pass < kDepenetrationPasses; ++pass) {
      dep.push.setZero();
      m_.world.contactTest(self_, dep);
      if (dep.push.length2() < kMinPushSquared) break;
      pos_ += dep.push;
      self_->setWorldTransform(btTransform(btQuaternion::getIdentity(), pos_));
    }
  }

  // The motion: up, up by the step height, across, then down onto what is below.
  void Move(const btVector3& motion) {
    const btVector3 horizontal(motion.x(), 0, motion.z());
    const btScalar vertical = motion.y();
    if (vertical > 0) Slide(btVector3(0, vertical, 0), false);
    const btVector3 base = pos_;
    const btScalar step = horizontal.length2() > kMinSlideSquared ? StepUp(stepOffset_) : 0;
    Slide(horizontal, true);
    const btScalar down = step + (vertical < 0 ? -vertical : 0);
    SettleDown(down, step, base, horizontal, vertical);
    grounded_ = grounded_ || (flags_ & CollidedBelow) != 0;
  }

  // Places the capsule and the object, and queues the contacts of first touches.
  void Finish(CharacterController& cc) {
    self_->setWorldTransform(btTransform(btQuaternion::getIdentity(), pos_));
    m_.world.updateSingleAabb(self_);
    Transform& t = cc.transform();
    t.SetPosition(t.position() + FromBt(pos_ - start_));
    e_.transformVersion = t.changeCount();
    m_.grid.Update(e_.gridSlot, t.position());
    ReportFirstTouches(cc);
  }

  int flags() const { return flags_; }
  bool grounded() const { return grounded_; }

 private:
  bool Sweep(const btVector3& from, const btVector3& to, SweepHit& hit) const {
    if ((to - from).length2() < kMinSweepSquared) return false;
    SweepCallback cb(from, to);
    cb.impl = &m_;
    cb.self = &e_;
    m_.world.convexSweepTest(capsule_, btTransform(btQuaternion::getIdentity(), from),
                             btTransform(btQuaternion::getIdentity(), to), cb, 0.0);
    if (!cb.hasHit()) return false;
    hit.normal = cb.m_hitNormalWorld.safeNormalize();
    hit.fraction = cb.m_closestHitFraction;
    hit.entry = EntryOf(cb.m_hitCollisionObject);
    return true;
  }

  void Touch(const ColliderEntry* hit) {
    if (hit && std::find(e_.touchedNow.begin(), e_.touchedNow.end(), hit->serial) == e_.touchedNow.end())
      e_.touchedNow.push_back(hit->serial);
  }

  void RecordSide(const btVector3& normal) {
    if (normal.y() > cosSlope_)
      flags_ |= CollidedBelow;
    else if (normal.y() < kCeilingNormalY)
      flags_ |= CollidedAbove;
    else
      flags_ |= CollidedSides;
  }

  // Moves along `delta`, sliding along what it meets (on the ground plane when `keepHorizontal`).
  void Slide(btVector3 delta, bool keepHorizontal) {
    for (int pass = 0; pass < kSlidePasses && delta.length2() > kMinSlideSquared; ++pass) {
      const btScalar len = delta.length();
      const btVector3 dir = delta / len;
      SweepHit hit;
      if (!Sweep(pos_, pos_ + delta, hit)) {
        pos_ += delta;
        return;
      }
      const btScalar travel = std::max<btScalar>(0, hit.fraction * len - skin_);
      pos_ += dir * travel;
      Touch(hit.entry);
      RecordSide(hit.normal);
      const btVector3 rest = dir * (len - travel);
      delta = rest - hit.normal * rest.dot(hit.normal);
      if (keepHorizontal) delta.setY(0);
    }
  }

  // Rises by up to `height` (less under a ceiling); returns how far it rose.
  btScalar StepUp(btScalar height) {
    if (height <= 0) return 0;
    SweepHit hit;
    if (Sweep(pos_, pos_ + btVector3(0, height, 0), hit)) height = std::max<btScalar>(0, hit.fraction * height - skin_);
    pos_.setY(pos_.y() + height);
    return height;
  }

  // Comes down by `down` onto whatever is below; a step that landed on something too steep is
  // taken back and the move made again from `base` without it.
  void SettleDown(btScalar down, btScalar step, const btVector3& base, const btVector3& horizontal, btScalar vertical) {
    // A little further than the move, so standing on the ground (a skin's width above it) counts.
    const btScalar probe = down + kGroundProbeSkins * skin_;
    SweepHit hit;
    if (!Sweep(pos_, pos_ - btVector3(0, probe, 0), hit)) {
      pos_.setY(pos_.y() - down);
      return;
    }
    const btScalar travel = std::max<btScalar>(0, hit.fraction * probe - skin_);
    if (step > 0 && hit.normal.y() <= cosSlope_ && pos_.y() - travel > base.y() + kClimbedTolerance) {
      pos_ = base;
      flags_ &= ~CollidedBelow;
      Slide(horizontal, true);
      if (vertical < 0) Slide(btVector3(0, vertical, 0), false);
      grounded_ = (flags_ & CollidedBelow) != 0;
      return;
    }
    pos_.setY(pos_.y() - travel);
    Touch(hit.entry);
    if (hit.normal.y() > cosSlope_) flags_ |= CollidedBelow;
    grounded_ = hit.normal.y() > cosSlope_;
  }

  // First touches report a contact to both sides after the next step.
  void ReportFirstTouches(CharacterController& cc) {
    for (uint64_t s : e_.touchedNow) {
      if (std::find(e_.touched.begin(), e_.touched.end(), s) != e_.touched.end()) continue;
      for (auto& other : m_.entries)
        if (other->serial == s) {
          m_.events.push_back(PhysicsWorld::Impl::Event{PhysicsWorld::Impl::EventKind::CollisionEnter,
                                                        &cc,
                                                        other->collider,
                                                        FromBt(pos_),
                                                        {},
                                                        cc.velocity(),
                                                        PhysicsWorld::Impl::VelocityOf(*other),
                                                        0});
          break;
        }
    }
    e_.touched.swap(e_.touchedNow);
  }

  PhysicsWorld::Impl& m_;
  ColliderEntry& e_;
  btConvexShape* capsule_;
  btCollisionObject* self_;
  const btVector3 start_;
  btVector3 pos_;
  const btScalar skin_;
  const btScalar cosSlope_;
  const btScalar stepOffset_;
  int flags_ = 0;
  bool grounded_ = false;
};

}  // namespace

int PhysicsWorld::MoveController(CharacterController& cc, const Vector3& motion, bool& grounded) {
  Impl& m = *impl_;
  if (cc.worldIndex_ < 0) {
    // Not in the world (disabled or inactive): it moves freely, like an object without collider.
    cc.transform().SetPosition(cc.transform().position() + motion);
    grounded = false;
    return 0;
  }
  m.SyncTransforms();
  ++m.layout;  // the capsule moves below
  CharacterMover mover(m, *m.entries[static_cast<size_t>(cc.worldIndex_)], cc);
  mover.Depenetrate();
  mover.Move(ToBt(motion));
  mover.Finish(cc);
  grounded = mover.grounded();
  return mover.flags();
}

}  // namespace host
