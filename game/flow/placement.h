#pragma once
// Placement: putting an object at a placement point, the way every spawn and level start does
// it: the object takes the point's world position and the point's local Euler angles.
#include "host/core/transform.h"

struct Placement {
  static void PlaceAt(host::Transform& object, const host::Transform& point) {
    object.SetPosition(point.position());
    object.SetLocalEulerAngles(point.localEulerAngles());
  }
};
