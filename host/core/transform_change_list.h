#pragma once
// TransformChangeList: a dirty list for a service that mirrors placements (the physics world).
// The service watches the transforms it mirrors, each under a token of its own choosing; every
// change of a watched transform's world placement (its own write, a parent's, a reparenting)
// puts the transform on the list once, and the service takes the tokens of those that changed
// instead of visiting every transform it mirrors. The service reads the placements it takes:
// a transform whose placement nobody read since its last change is not reported again when a
// parent moves (like its change count, which the same rule keeps from counting twice).
#include <cstddef>
#include <vector>

namespace host {

class Transform;

class TransformChangeList {
 public:
  TransformChangeList() = default;
  ~TransformChangeList();  // transforms still watched are let go
  TransformChangeList(const TransformChangeList&) = delete;
  TransformChangeList& operator=(const TransformChangeList&) = delete;

  // Watches are counted: a transform is let go after as many Unwatch calls as Watch calls. The
  // token of the first Watch stays until then. A transform is watched by one list at a time.
  void Watch(Transform& t, int token);
  void Unwatch(Transform& t);
  // The watcher's token for t, or -1 when this list does not watch it.
  int TokenOf(const Transform& t) const;

  // Calls visit(token) once for each watched transform changed since the last Take, in the
  // order they first changed, and empties the list.
  template <class F>
  void Take(F&& visit);
  bool empty() const { return listed_ == 0; }
  void Reserve(size_t transforms) { changed_.reserve(transforms); }

 private:
  // A watched transform reports its own changes and its destruction; nothing else may put a
  // transform on the list or take it off unwatched.
  friend class Transform;
  void Listed(Transform& t);  // t changed
  void Drop(Transform& t);    // t is going away
  void Unlist(Transform& t);
  void Release(Transform& t);

  std::vector<Transform*> changed_;  // null where a transform left while listed
  size_t listed_ = 0;
  std::vector<Transform*> watched_;  // every watched transform, for letting go at the end
};

}  // namespace host

#include "host/core/transform.h"

namespace host {

template <class F>
void TransformChangeList::Take(F&& visit) {
  // Visiting may not change watched transforms; the entries are cleared before the calls so a
  // watcher can watch or unwatch transforms from inside them.
  for (size_t i = 0; i < changed_.size(); ++i) {
    Transform* t = changed_[i];
    if (!t) continue;
    t->listedAt_ = -1;
    changed_[i] = nullptr;
    --listed_;
    if (t->changeList_ == this && t->watchToken_ >= 0) visit(t->watchToken_);
  }
  changed_.clear();
  listed_ = 0;
}

}  // namespace host
