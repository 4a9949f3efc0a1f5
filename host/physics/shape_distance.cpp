#include "host/physics/shape_distance.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

// The contact test keeps a point when its distance is at most this (see the overlap query).
constexpr btScalar kTouching = 1e-4;

}  // namespace

void QueryShape::Read(btCollisionObject& o) {
  object = &o;
  placement = o.getWorldTransform();
  min = o.getBroadphaseHandle()->m_aabbMin;
  max = o.getBroadphaseHandle()->m_aabbMax;
  bits = static_cast<int16_t>(o.getUserIndex2());
  dims.setZero();
  margin = 0;
  up = 1;
  const btCollisionShape* shape = o.getCollisionShape();
  kind = static_cast<int16_t>(shape->getShapeType());
  switch (kind) {
    case BOX_SHAPE_PROXYTYPE: {
      auto* box = static_cast<const btBoxShape*>(shape);
      dims = box->getHalfExtentsWithoutMargin();
      margin = box->getMargin();
      break;
    }
    case SPHERE_SHAPE_PROXYTYPE:
      margin = static_cast<const btSphereShape*>(shape)->getRadius();
      break;
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto* capsule = static_cast<const btCapsuleShape*>(shape);
      margin = capsule->getRadius();
      dims = btVector3(capsule->getRadius(), capsule->getHalfHeight(), 0);
      up = static_cast<int16_t>(capsule->getUpAxis());
      break;
    }
    default:
      break;
  }
}

bool PointDistance(const QueryShape& s, const btVector3& point, btScalar& distance) {
  switch (s.kind) {
    case BOX_SHAPE_PROXYTYPE: {
      // The contact test runs GJK on the box shrunk by its margin and adds the margin back,
      // so the box it sees has edges and corners rounded with the margin's radius.
      const btVector3& inner = s.dims;
      const btVector3 local = s.placement.invXform(point);
      btVector3 clamped = local;
      clamped.setMax(-inner);
      clamped.setMin(inner);
      const btScalar outside2 = (local - clamped).length2();
      if (outside2 > 0) {
        distance = std::sqrt(outside2) - s.margin;
      } else {  // inside the shrunk box: as deep as the nearest face
        distance = -std::min({inner.x() - std::fabs(local.x()), inner.y() - std::fabs(local.y()),
                              inner.z() - std::fabs(local.z())}) -
                   s.margin;
      }
      return true;
    }
    case SPHERE_SHAPE_PROXYTYPE:
      distance = (point - s.placement.getOrigin()).length() - s.margin;
      return true;
    case CAPSULE_SHAPE_PROXYTYPE: {
      const btVector3 local = s.placement.invXform(point);
      btVector3 onAxis(0, 0, 0);
      onAxis[s.up] = std::clamp(local[s.up], -s.dims.y(), s.dims.y());
      distance = (local - onAxis).length() - s.margin;
      return true;
    }
    default:
      return false;
  }
}

Touch SphereTouches(const QueryShape& s, const btVector3& center, btScalar radius) {
  if (s.kind != BOX_SHAPE_PROXYTYPE && s.kind != SPHERE_SHAPE_PROXYTYPE && s.kind != CAPSULE_SHAPE_PROXYTYPE)
    return Touch::Unknown;
  // The broadphase box holds the shape: a sphere clear of the box misses the shape, and one
  // that holds the whole box touches it. Most of a sensor's candidates are one or the other, and
  // are decided on the box alone, without the placement. The margins keep rounding out of it.
  btScalar near2 = 0, far2 = 0;
  for (int k = 0; k < 3; ++k) {
    const btScalar below = s.min[k] - center[k], above = center[k] - s.max[k];
    const btScalar gap = std::max({below, above, btScalar(0)});
    const btScalar spread = std::max(std::fabs(below), std::fabs(above));
    near2 += gap * gap;
    far2 += spread * spread;
  }
  const btScalar clear = (radius + kTouching) * 1.0001 + kTouching;
  if (near2 > clear * clear) return Touch::No;
  if (far2 < radius * radius * 0.9999) return Touch::Yes;
  if (s.kind == SPHERE_SHAPE_PROXYTYPE) {
    // Sphere against sphere is decided on the centres' distance alone, with no tolerance.
    const btVector3 diff = center - s.placement.getOrigin();
    return diff.length() <= radius + s.margin ? Touch::Yes : Touch::No;
  }
  btScalar distance;
  if (!PointDistance(s, center, distance)) return Touch::Unknown;
  return distance - radius <= kTouching ? Touch::Yes : Touch::No;
}

}  // namespace host
