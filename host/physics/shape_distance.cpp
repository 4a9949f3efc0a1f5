#include "host/physics/shape_distance.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

// The contact test keeps a point when its distance is at most this (see the overlap query).
constexpr btScalar kTouching = 1e-4;

// Box: the contact test runs GJK on the box shrunk by its margin and adds the margin back, so
// the box it sees has edges and corners rounded with the margin's radius.
btScalar BoxDistance(const btBoxShape& box, const btTransform& placement, const btVector3& point) {
  const btVector3 inner = box.getHalfExtentsWithoutMargin();
  const btVector3 local = placement.invXform(point);
  btVector3 clamped = local;
  clamped.setMax(-inner);
  clamped.setMin(inner);
  const btVector3 out = local - clamped;
  const btScalar outside2 = out.length2();
  if (outside2 > 0) return std::sqrt(outside2) - box.getMargin();
  // Inside the shrunk box: as deep as the nearest face.
  const btScalar depth = std::min({inner.x() - std::fabs(local.x()), inner.y() - std::fabs(local.y()),
                                   inner.z() - std::fabs(local.z())});
  return -depth - box.getMargin();
}

btScalar CapsuleDistance(const btCapsuleShape& capsule, const btTransform& placement, const btVector3& point) {
  const int up = capsule.getUpAxis();
  const btScalar half = capsule.getHalfHeight();
  const btVector3 local = placement.invXform(point);
  btVector3 onAxis(0, 0, 0);
  onAxis[up] = std::clamp(local[up], -half, half);
  return (local - onAxis).length() - capsule.getRadius();
}

}  // namespace

bool PointDistance(const btCollisionObject& object, const btVector3& point, btScalar& distance) {
  const btCollisionShape* shape = object.getCollisionShape();
  const btTransform& placement = object.getWorldTransform();
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
      distance = BoxDistance(*static_cast<const btBoxShape*>(shape), placement, point);
      return true;
    case SPHERE_SHAPE_PROXYTYPE:
      distance = (point - placement.getOrigin()).length() - static_cast<const btSphereShape*>(shape)->getRadius();
      return true;
    case CAPSULE_SHAPE_PROXYTYPE:
      distance = CapsuleDistance(*static_cast<const btCapsuleShape*>(shape), placement, point);
      return true;
    default:
      return false;
  }
}

Touch SphereTouches(const btCollisionObject& object, const btVector3& center, btScalar radius) {
  const btCollisionShape* shape = object.getCollisionShape();
  if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    // Sphere against sphere is decided on the centres' distance alone, with no tolerance.
    const btVector3 diff = center - object.getWorldTransform().getOrigin();
    const btScalar reach = radius + static_cast<const btSphereShape*>(shape)->getRadius();
    return diff.length() <= reach ? Touch::Yes : Touch::No;
  }
  btScalar distance;
  if (!PointDistance(object, center, distance)) return Touch::Unknown;
  return distance - radius <= kTouching ? Touch::Yes : Touch::No;
}

}  // namespace host

namespace host {

void MakeRayBound(const btCollisionObject& object, const btVector3& from, const btVector3& aabbMin,
                  const btVector3& aabbMax, RayBound& bound) {
  bound.bounds[0] = aabbMin;
  bound.bounds[1] = aabbMax;
  const btCollisionShape* shape = object.getCollisionShape();
  const btTransform& placement = object.getWorldTransform();
  switch (shape->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
      const btScalar r = static_cast<const btSphereShape*>(shape)->getRadius() + kRaySlack;
      bound.kind = RayBound::Kind::Sphere;
      bound.from = from - placement.getOrigin();
      bound.radius2 = r * r;
      return;
    }
    case BOX_SHAPE_PROXYTYPE: {
      // Rays meet a box's sharp corners (their test includes the whole margin).
      bound.kind = RayBound::Kind::Frame;
      bound.half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin() +
                   btVector3(kRaySlack, kRaySlack, kRaySlack);
      break;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto* c = static_cast<const btCapsuleShape*>(shape);
      const btScalar across = c->getRadius() + kRaySlack;
      bound.kind = RayBound::Kind::Frame;
      bound.half = btVector3(across, across, across);
      bound.half[c->getUpAxis()] = c->getHalfHeight() + across;
      break;
    }
    default:
      bound.kind = RayBound::Kind::Box;
      return;
  }
  bound.toLocal = placement.getBasis().transpose();
  bound.from = placement.invXform(from);
}

bool RayEntry(const RayBound& bound, const btVector3& ray, btScalar boxEnter, btScalar limit, btScalar& fraction) {
  switch (bound.kind) {
    case RayBound::Kind::Sphere: {
      const btScalar c = bound.from.length2() - bound.radius2;
      if (c <= 0) {
        fraction = 0;
        return true;
      }
      const btScalar b = ray.dot(bound.from);
      if (b >= 0) return false;  // heading away from it
      const btScalar a = ray.length2();
      const btScalar disc = b * b - a * c;
      if (disc < 0) return false;
      fraction = (-b - std::sqrt(disc)) / a;
      return fraction <= limit;
    }
    case RayBound::Kind::Frame: {
      const btVector3 d = bound.toLocal * ray;
      btScalar lo = 0, hi = limit;
      for (int i = 0; i < 3; ++i) {
        const btScalar p = bound.from[i], h = bound.half[i];
        if (std::fabs(d[i]) < 1e-12) {
          if (p < -h || p > h) return false;
          continue;
        }
        btScalar t1 = (-h - p) / d[i], t2 = (h - p) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        lo = std::max(lo, t1);
        hi = std::min(hi, t2);
        if (lo > hi) return false;
      }
      fraction = lo;
      return true;
    }
    case RayBound::Kind::Box:
      fraction = boxEnter;
      return true;
  }
  return false;
}

}  // namespace host
