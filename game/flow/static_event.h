#pragma once
// StaticEvent: a class-wide list of handlers, the game's form of a static multicast event
// (PlayerControls' spawn and death events, the ad manager's reward events).
//
//   static inline StaticEvent<> RewardDoubleCash;
//   AdsManager::RewardDoubleCash.Add(*this, "DoubleXCash", [this] { DoubleXCash(); });
//   AdsManager::RewardDoubleCash.Remove(*this, "DoubleXCash");
//
// Handlers run once per entry, in the order they were added; adding the same handler twice
// gives two entries. Remove drops the most recent entry with the same owner and handler name
// (the same handler of the same object). The lists are process-wide and outlive scenes, so an
// owner that is destroyed without removing its handler would leave a call into a dead object:
// such entries are skipped and dropped instead. Main thread only.
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/core/object.h"

template <class... Args>
class StaticEvent {
 public:
  using Handler = std::function<void(Args...)>;

  // A handler that belongs to an object: removed by (owner, name), skipped once the owner is gone.
  void Add(host::Object& owner, std::string name, Handler handler) {
    entries_.push_back(Entry{host::Ref<host::Object>(owner), true, std::move(name), std::move(handler), nextId_++});
  }
  // A handler that belongs to no object (tools, tests): removed by name alone.
  void Add(std::string name, Handler handler) {
    entries_.push_back(Entry{{}, false, std::move(name), std::move(handler), nextId_++});
  }
  // Returns false when no entry matched.
  bool Remove(const host::Object& owner, const std::string& name) { return RemoveLast(&owner, name); }
  bool Remove(const std::string& name) { return RemoveLast(nullptr, name); }

  // Runs every handler present when the raise began; a handler removed by an earlier one in
  // the same raise does not run.
  void Raise(Args... args) {
    if (entries_.empty()) return;
    std::vector<int> ids;
    ids.reserve(entries_.size());
    for (const Entry& e : entries_) ids.push_back(e.id);
    for (int id : ids) {
      Entry* e = FindId(id);
      if (!e) continue;
      if (e->owned && !e->owner) {
        Drop(id);
        continue;
      }
      Handler h = e->handler;  // a copy: the handler may add or remove entries
      h(args...);
    }
  }

  // Entries whose owner is still alive (or that have none).
  size_t count() const {
    size_t n = 0;
    for (const Entry& e : entries_)
      if (!e.owned || e.owner) ++n;
    return n;
  }
  bool empty() const { return count() == 0; }
  void Clear() { entries_.clear(); }

 private:
  struct Entry {
    host::Ref<host::Object> owner;
    bool owned;
    std::string name;
    Handler handler;
    int id;
  };

  bool RemoveLast(const host::Object* owner, const std::string& name) {
    for (size_t i = entries_.size(); i-- > 0;) {
      const Entry& e = entries_[i];
      bool sameOwner = owner ? (e.owned && e.owner.get() == owner) : !e.owned;
      if (sameOwner && e.name == name) {
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
      }
    }
    return false;
  }
  Entry* FindId(int id) {
    for (Entry& e : entries_)
      if (e.id == id) return &e;
    return nullptr;
  }
  void Drop(int id) {
    for (size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].id == id) {
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }

  std::vector<Entry> entries_;
  int nextId_ = 1;
};
