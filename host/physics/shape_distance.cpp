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
