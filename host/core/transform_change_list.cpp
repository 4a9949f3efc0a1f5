/*
 * Records which watched transforms changed, with the bookkeeping kept in the transforms so that no
 * operation has to search. Watch links a transform to the list, MarkDirty reports it through
 * Listed, and Take hands out its token. The indices stored in the transforms must match their
 * slots in the two vectors.
 */
#include "host/core/transform_change_list.h"

#include <stdexcept>

namespace host {

TransformChangeList::~TransformChangeList() {
  for (Transform* t : watched_) {
    t->changeList_ = nullptr;
    t->watchCount_ = 0;
    t->watchToken_ = -1;
    t->listedAt_ = -1;
    t->watchedAt_ = -1;
  }
}

void TransformChangeList::Watch(Transform& t, int token) {
  if (t.changeList_ && t.changeList_ != this) throw std::logic_error("a transform is watched by one list at a time");
  if (t.watchCount_++ > 0) return;
  t.changeList_ = this;
  t.watchToken_ = token;
  t.watchedAt_ = static_cast<int>(watched_.size());
  watched_.push_back(&t);
}

void TransformChangeList::Unwatch(Transform& t) {
  if (t.changeList_ != this || t.watchCount_ <= 0) return;
  if (--t.watchCount_ > 0) return;
  Release(t);
}

void TransformChangeList::Release(Transform& t) {
  Unlist(t);
  const size_t at = static_cast<size_t>(t.watchedAt_);
  if (at < watched_.size() && watched_[at] == &t) {
    // The last entry fills the gap and learns its new index; if t is itself last, this changes
    // nothing before the pop.
    watched_[at] = watched_.back();
    watched_[at]->watchedAt_ = static_cast<int>(at);
    watched_.pop_back();
  }
  t.changeList_ = nullptr;
  t.watchCount_ = 0;
  t.watchToken_ = -1;
  t.watchedAt_ = -1;
}

int TransformChangeList::TokenOf(const Transform& t) const { return t.changeList_ == this ? t.watchToken_ : -1; }

void TransformChangeList::Listed(Transform& t) {
  t.listedAt_ = static_cast<int>(changed_.size());
  changed_.push_back(&t);
  ++listed_;
}

void TransformChangeList::Unlist(Transform& t) {
  if (t.listedAt_ < 0) return;
  // Nulled rather than erased, so the indices of other listed transforms stay valid.
  changed_[static_cast<size_t>(t.listedAt_)] = nullptr;
  t.listedAt_ = -1;
  --listed_;
}

void TransformChangeList::Drop(Transform& t) { Release(t); }

}  // namespace host
