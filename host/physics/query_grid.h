#pragma once
// Internal to host/physics: a uniform grid over the broadphase boxes of the world's objects,
// kept in step with Bullet's (every box Bullet updates is filed again here), so a query names
// the objects whose boxes reach a region by reading the few cells under it: the cost follows
// what is near, not how many objects the world holds. Cells split the ground plane (x, z);
// boxes wider than a few cells, and boxes outside the grid, sit on one list every query reads.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

#include "host/physics/shape_distance.h"

namespace host {

class QueryGrid {
 public:
  QueryGrid();
  // Files an object (in the world already) by its current box; returns its slot. `position` is
  // its transform's world position.
  int Insert(btCollisionObject& object, Collider* collider, uint64_t serial, const Vector3& position);
  // The object's placement or box changed: read it again (and the transform's new position).
  void Update(int slot, const Vector3& position);
  // The box changed (a step moved a body) and the transform is still where it was.
  void Update(int slot);
  // The transform was moved to where the object now is (after a step).
  void SetPosition(int slot, const Vector3& position) { records_[static_cast<size_t>(slot)].shape.position = position; }
  // The object's layer and trigger copy changed.
  void SetBits(int slot, int bits) { records_[static_cast<size_t>(slot)].shape.bits = static_cast<int16_t>(bits); }
  void Erase(int slot);
  // The filed copy of an object's shape, placement and box.
  const QueryShape& shape(int slot) const { return records_[static_cast<size_t>(slot)].shape; }
  // Every filed object whose box overlaps [min, max], each once. The records stay valid until
  // the next Insert.
  void Query(const btVector3& min, const btVector3& max, std::vector<const QueryShape*>& out) {
    Walk(min, max, [&](const QueryShape& s) {
      out.push_back(&s);
      return false;
    });
  }
  // The same objects, each handed to `visit` (returning true to stop there) as they are met:
  // the wide list first, then the cells. Returns whether a visit stopped the walk.
  template <class F>
  bool Walk(const btVector3& min, const btVector3& max, F&& visit);

 private:
  // What a cell holds of each object filed in it: its box and its first cell, so a query
  // rejects the objects out of reach, and names each object once (from the first cell both
  // share), without reading the object's record.
  struct CellItem {
    float min[3], max[3];
    int slot;
    int16_t x0, z0;
  };
  static constexpr float kCell = 4;      // units
  static constexpr int kWideCells = 16;  // boxes over more cells than this go on the wide list
  struct alignas(64) Record {            // a query reads the first cache line of a record, then the next
    QueryShape shape;
    bool used = false;
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // cells filed in; x1 < x0 when on the wide list
    int wideAt = -1;                       // place on the wide list
    bool outside = false;                  // on it because the grid does not reach it
  };
  // The cells' items lie in one array, row by row, a fixed number of places per cell (items past
  // those go on the cell's spill list), and their counts in another, so a query reads the cells
  // under it from two arrays without a pointer per cell, and passes empty cells on their count.
  CellItem& ItemAt(size_t cell, int k) {
    return k < inline_ ? items_[cell * static_cast<size_t>(inline_) + static_cast<size_t>(k)]
                       : spill_[cell][static_cast<size_t>(k - inline_)];
  }
  void Push(size_t cell, const CellItem& item);
  CellItem* Find(size_t cell, int slot);
  void Drop(size_t cell, int slot);
  void File(int slot);
  void Unfile(int slot);
  CellItem ItemOf(int slot) const;
  void Rebuild();  // fits the grid to the boxes filed now
  bool Span(const Record& r, int& x0, int& z0, int& x1, int& z1) const;
  int Cell(btScalar v, float origin, int n) const;  // clamped into [0, n); -1 for not a number

  std::vector<Record> records_;
  std::vector<int> free_;
  std::vector<CellItem> items_;
  std::vector<uint16_t> counts_;
  std::vector<std::vector<CellItem>> spill_;
  int inline_ = 0;  // places per cell in items_
  std::vector<int> wide_;
  float originX_ = 0, originZ_ = 0;
  int nx_ = 0, nz_ = 0;
  size_t outside_ = 0;  // on the wide list because the grid does not reach them
  bool rebuild_ = true;
};

template <class F>
bool QueryGrid::Walk(const btVector3& min, const btVector3& max, F&& visit) {
  if (rebuild_) Rebuild();
  // Objects on the wide list are on no cell: each is met once.
  for (int slot : wide_) {
    const QueryShape& s = records_[static_cast<size_t>(slot)].shape;
    if (s.min.x() > max.x() || s.max.x() < min.x() || s.min.y() > max.y() || s.max.y() < min.y() ||
        s.min.z() > max.z() || s.max.z() < min.z())
      continue;
    if (visit(s)) return true;
  }
  if (nx_ == 0) return false;
  int x0 = Cell(min.x(), originX_, nx_), z0 = Cell(min.z(), originZ_, nz_);
  int x1 = Cell(max.x(), originX_, nx_), z1 = Cell(max.z(), originZ_, nz_);
  if (x0 < 0 || z0 < 0 || x1 < 0 || z1 < 0) x0 = z0 = 0, x1 = nx_ - 1, z1 = nz_ - 1;  // not a number: all
  const float lo[3] = {static_cast<float>(min.x()), static_cast<float>(min.y()), static_cast<float>(min.z())};
  const float hi[3] = {static_cast<float>(max.x()), static_cast<float>(max.y()), static_cast<float>(max.z())};
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) {
      const size_t cell = static_cast<size_t>(z * nx_ + x);
      for (int k = 0, n = counts_[cell]; k < n; ++k) {
        const CellItem& c = ItemAt(cell, k);
        // An object in several of the cells read is named from the first of them only.
        if ((c.x0 < x0 ? x0 : c.x0) != x || (c.z0 < z0 ? z0 : c.z0) != z) continue;
        if (c.min[0] > hi[0] || c.max[0] < lo[0] || c.min[1] > hi[1] || c.max[1] < lo[1] || c.min[2] > hi[2] ||
            c.max[2] < lo[2])
          continue;
        if (visit(records_[static_cast<size_t>(c.slot)].shape)) return true;
      }
    }
  return false;
}

}  // namespace host
