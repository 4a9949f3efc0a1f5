#pragma once
// InstanceGroups: sorts a frame's draws into groups that one instanced draw can take (the same
// mesh, material and winding, and lights the draw can give every copy: the renderer's key),
// keeping the order of each group's first draw, so a list sorted near to far stays nearly so.
// Draws that must go alone (a hit flash, a view-filling floor drawn in tiles) are groups of one.
// The lists are kept and refilled: no allocation per frame once the largest frame has been seen.
#include <cstdint>
#include <vector>

namespace desktop {

class InstanceGroups {
 public:
  struct Group {
    int first = -1, last = -1;  // items, chained through Next()
    int count = 0;
  };

  // Starts a frame of `items` draws.
  void Clear(int items) {
    groups_.clear();
    next_.assign(static_cast<size_t>(items), -1);
    size_t size = 16;
    while (size < static_cast<size_t>(items) * 2) size *= 2;
    slots_.assign(size, -1);
  }
  // Puts item `index` into the group of an earlier item with the same key (`same(earlier)`
  // says whether it has), found by the key's `hash`, or into a new group.
  template <class Same>
  void Add(int index, uint64_t hash, Same same) {
    const size_t mask = slots_.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
      const int g = slots_[slot];
      if (g < 0) {
        slots_[slot] = static_cast<int>(groups_.size());
        break;
      }
      if (same(groups_[g].first)) return Append(g, index);
    }
    groups_.push_back({index, index, 1});
  }
  // Item `index` in a group of its own.
  void AddAlone(int index) { groups_.push_back({index, index, 1}); }

  const std::vector<Group>& groups() const { return groups_; }
  // The item after `index` in its group; -1 after the last.
  int Next(int index) const { return next_[static_cast<size_t>(index)]; }

 private:
  void Append(int g, int index) {
    Group& group = groups_[static_cast<size_t>(g)];
    next_[static_cast<size_t>(group.last)] = index;
    group.last = index;
    ++group.count;
  }

  std::vector<Group> groups_;
  std::vector<int> next_;
  std::vector<int> slots_;  // open addressing: a group index, -1 empty
};

}  // namespace desktop
