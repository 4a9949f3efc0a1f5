#pragma once
// MeshCollider: a static triangle mesh (level geometry). It never moves with a Rigidbody;
// a mesh on a moving object is moved as a whole, as a static collider.
#include <vector>

#include "host/physics/collider.h"

namespace host {

template <class T>
class TypeBuilder;

class MeshCollider : public Collider {
 public:
  std::vector<Vector3> vertices;  // local units
  std::vector<int> triangles;     // three vertex indices per triangle
  ColliderShape shape() const override;
  // A changed mesh needs a new backend shape: bump this after editing the lists in code.
  int meshVersion = 0;
  static void Reflect(TypeBuilder<MeshCollider>& t);
};

}  // namespace host
