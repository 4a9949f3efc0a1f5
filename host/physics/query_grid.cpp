/*
 * Files each object's box either in the ground cells it covers or on the wide list, never both, so
 * a query can read a few cells plus that list. Each record remembers where it was filed, and
 * Unfile depends on that to take it out again. Once rebuild_ is set, objects being filed go on the
 * wide list until the next Walk calls Rebuild, which fits the grid afresh and files every used
 * record again.
 */
#include "host/physics/query_grid.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {
// At 4 units a cell, the grid spans at most 2048 units a side; boxes reaching past that go on the
// wide list.
constexpr int kMaxCellsPerSide = 512;
constexpr float kPad = 16;  // units of room around the boxes when the grid is fitted
}  // namespace

QueryGrid::QueryGrid() {
  records_.reserve(256);
  wide_.reserve(64);
}

int QueryGrid::Insert(btCollisionObject& object, Collider* collider, uint64_t serial, const Vector3& position) {
  int slot;
  if (free_.empty()) {
    slot = static_cast<int>(records_.size());
    records_.emplace_back();
  } else {
    slot = free_.back();
    free_.pop_back();
  }
  // Taken after emplace_back, which may move the records. A reused slot still holds old values, so
  // the filing fields are reset before File.
  Record& r = records_[static_cast<size_t>(slot)];
  r.used = true;
  r.x0 = r.z0 = 0, r.x1 = r.z1 = -1;
  r.wideAt = -1;
  r.outside = false;
  r.shape.Read(object);
  r.shape.collider = collider;
  r.shape.serial = serial;
  r.shape.position = position;
  File(slot);
  return slot;
}

void QueryGrid::Update(int slot, const Vector3& position) {
  records_[static_cast<size_t>(slot)].shape.position = position;
  Update(slot);
}

void QueryGrid::Update(int slot) {
  Record& r = records_[static_cast<size_t>(slot)];
  r.shape.Read(*r.shape.object);
  int x0, z0, x1, z1;
  const bool inGrid = Span(r, x0, z0, x1, z1);
  // Span leaves the range unset when it returns false, so inGrid is tested first.
  if (inGrid && r.x1 >= r.x0 && x0 == r.x0 && z0 == r.z0 && x1 == r.x1 && z1 == r.z1) {
    // The same cells: only the copies of its box change.
    const CellItem item = ItemOf(slot);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x)
        if (CellItem* c = Find(static_cast<size_t>(z * nx_ + x), slot)) *c = item;
    return;
  }
  // Unfile needs the old range, which File overwrites.
  Unfile(slot);
  File(slot);
}

// Reads the first cell from the record, so the range must be set beforehand. Where btScalar is
// double, rounding to float keeps order, and Walk rounds its bounds too, so boxes that overlap
// still do.
QueryGrid::CellItem QueryGrid::ItemOf(int slot) const {
  const Record& r = records_[static_cast<size_t>(slot)];
  CellItem item;
  for (int k = 0; k < 3; ++k) {
    item.min[k] = static_cast<float>(r.shape.min[k]);
    item.max[k] = static_cast<float>(r.shape.max[k]);
  }
  item.slot = slot;
  item.x0 = static_cast<int16_t>(r.x0);
  item.z0 = static_cast<int16_t>(r.z0);
  return item;
}

void QueryGrid::Erase(int slot) {
  Unfile(slot);
  records_[static_cast<size_t>(slot)].used = false;
  free_.push_back(slot);
}

bool QueryGrid::Span(const Record& r, int& x0, int& z0, int& x1, int& z1) const {
  if (rebuild_ || nx_ == 0) return false;
  // With origin -16, a box from x = -1 to 5 gives 3.75 and 5.25, so it covers cells 3 to 5.
  const float fx0 = std::floor((static_cast<float>(r.shape.min.x()) - originX_) / kCell);
  const float fz0 = std::floor((static_cast<float>(r.shape.min.z()) - originZ_) / kCell);
  const float fx1 = std::floor((static_cast<float>(r.shape.max.x()) - originX_) / kCell);
  const float fz1 = std::floor((static_cast<float>(r.shape.max.z()) - originZ_) / kCell);
  // Outside the grid (or not a number): the wide list.
  if (!(fx0 >= 0 && fz0 >= 0 && fx1 < static_cast<float>(nx_) && fz1 < static_cast<float>(nz_))) return false;
  // Converted only after the range check, since casting a float too big for int is undefined.
  x0 = static_cast<int>(fx0), z0 = static_cast<int>(fz0), x1 = static_cast<int>(fx1), z1 = static_cast<int>(fz1);
  return true;
}

void QueryGrid::File(int slot) {
  Record& r = records_[static_cast<size_t>(slot)];
  int x0, z0, x1, z1;
  const bool inGrid = Span(r, x0, z0, x1, z1);
  // A box over 4 by 4 cells is still filed in them; one over 5 by 4 makes 20 and goes on the wide
  // list.
  if (!inGrid || (x1 - x0 + 1) * (z1 - z0 + 1) > kWideCells) {
    r.outside = !inGrid && !rebuild_;
    if (r.outside) {
      ++outside_;
      // Many boxes beyond the grid: fit it again before the next query.
      if (outside_ > 64 + records_.size() / 8) rebuild_ = true;
    }
    r.x0 = 0, r.x1 = -1;
    r.wideAt = static_cast<int>(wide_.size());
    wide_.push_back(slot);
    return;
  }
  r.x0 = x0, r.z0 = z0, r.x1 = x1, r.z1 = z1;
  const CellItem item = ItemOf(slot);
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) Push(static_cast<size_t>(z * nx_ + x), item);
}

void QueryGrid::Unfile(int slot) {
  Record& r = records_[static_cast<size_t>(slot)];
  if (r.wideAt >= 0) {
    const int last = wide_.back();
    // The last slot fills the gap and learns its new place. If it is this same slot, the -1 set
    // below still wins.
    wide_[static_cast<size_t>(r.wideAt)] = last;
    records_[static_cast<size_t>(last)].wideAt = r.wideAt;
    wide_.pop_back();
    if (r.outside && outside_ > 0) --outside_;
    r.outside = false;
    r.wideAt = -1;
    return;
  }
  for (int z = r.z0; z <= r.z1; ++z)
    for (int x = r.x0; x <= r.x1; ++x) Drop(static_cast<size_t>(z * nx_ + x), slot);
  r.x0 = 0, r.x1 = -1;
}

void QueryGrid::Push(size_t cell, const CellItem& item) {
  const int n = counts_[cell];
  if (n >= 0xffff) return;  // cannot happen: a cell holds what overlaps 16 square units
  // With 8 inline places, the ninth item (n = 8) becomes the first on the spill list, as ItemAt
  // expects.
  if (n < inline_)
    items_[cell * static_cast<size_t>(inline_) + static_cast<size_t>(n)] = item;
  else
    spill_[cell].push_back(item);
  counts_[cell] = static_cast<uint16_t>(n + 1);
}

QueryGrid::CellItem* QueryGrid::Find(size_t cell, int slot) {
  for (int k = 0, n = counts_[cell]; k < n; ++k)
    if (CellItem& c = ItemAt(cell, k); c.slot == slot) return &c;
  return nullptr;
}

void QueryGrid::Drop(size_t cell, int slot) {
  const int n = counts_[cell];
  for (int k = 0; k < n; ++k) {
    if (ItemAt(cell, k).slot != slot) continue;
    // Items must stay packed from 0 to n - 1, so the last one fills the gap, and is copied before
    // its spill place is popped.
    ItemAt(cell, k) = ItemAt(cell, n - 1);
    if (n - 1 >= inline_) spill_[cell].pop_back();
    counts_[cell] = static_cast<uint16_t>(n - 1);
    return;
  }
}

void QueryGrid::Rebuild() {
  btVector3 mn(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), mx(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
  for (const Record& r : records_) {
    if (!r.used) continue;
    // Centres, not box edges, set the extent, so one huge box does not stretch the grid.
    const btVector3 c = (r.shape.min + r.shape.max) * 0.5;
    if (!std::isfinite(c.x()) || !std::isfinite(c.z())) continue;
    mn.setMin(c);
    mx.setMax(c);
  }
  for (std::vector<CellItem>& spill : spill_) spill.clear();
  wide_.clear();
  outside_ = 0;
  // Still true when no used record has a finite centre; with no cells, everything goes on the wide
  // list.
  if (mn.x() > mx.x()) {
    nx_ = nz_ = 0;
  } else {
    originX_ = static_cast<float>(mn.x()) - kPad;
    originZ_ = static_cast<float>(mn.z()) - kPad;
    // Centres from 0 to 100 give 132 / 4 + 1 = 34 cells, reaching from -16 to 120.
    nx_ = std::min(kMaxCellsPerSide, static_cast<int>((mx.x() - mn.x() + 2 * kPad) / kCell) + 1);
    nz_ = std::min(kMaxCellsPerSide, static_cast<int>((mx.z() - mn.z() + 2 * kPad) / kCell) + 1);
    const size_t cells = static_cast<size_t>(nx_ * nz_);
    // Room for a crowd in every cell from the start, so moving objects do not allocate later;
    // less in a very wide grid, whose cells spill instead.
    inline_ = cells <= 16384 ? 8 : cells <= 65536 ? 4 : 1;
    // The steps above cap the array at 262144 places: 65536 cells of 4, or 512 by 512 cells of 1.
    items_.assign(cells * static_cast<size_t>(inline_), CellItem{});
    counts_.assign(cells, 0);
    spill_.resize(cells);
  }
  // Cleared before filing, because Span refuses every box while it is set.
  rebuild_ = false;
  for (size_t i = 0; i < records_.size(); ++i) {
    Record& r = records_[i];
    if (!r.used) continue;
    r.wideAt = -1;
    r.x0 = 0, r.x1 = -1;
    File(static_cast<int>(i));
  }
}

// Unlike Span, this clamps: with origin -16 and 34 cells, 500 gives 129 and becomes 33. Boxes
// beyond the grid are on the wide list, so a clamped query misses none.
int QueryGrid::Cell(btScalar v, float origin, int n) const {
  const float f = std::floor((static_cast<float>(v) - origin) / kCell);
  if (std::isnan(f)) return -1;
  if (f < 0) return 0;
  return f >= static_cast<float>(n) ? n - 1 : static_cast<int>(f);
}

}  // namespace host
