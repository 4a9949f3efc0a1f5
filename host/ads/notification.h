#pragma once
// Notification<Args...>: a multicast list of handlers, the shape of the ad SDKs' events and of
// the rewards package's events. Handlers run in the order they were added; a handler that is
// added twice runs twice. A handler bound to an engine object (a behaviour) is skipped once
// that object is destroyed, so a forgotten removal can never call into freed memory.
//
//   ad->OnAdClosed.Add(this, &AdsManager::HandleOnAdClosed_Interstitial);
//   ad->OnAdClosed.Remove(this, &AdsManager::HandleOnAdClosed_Interstitial);
//
// Main thread only. The ad SDK takes a Snapshot() on the main thread when it hands a
// notification to its SDK thread, so the list itself is never touched from two threads.
#include <array>
#include <cstring>
#include <functional>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "host/core/object.h"

namespace host::ads {

template <class... Args>
class Notification {
 public:
  using Handler = std::function<void(Args...)>;

  // A free handler; remove it with the id returned.
  int Add(Handler handler) {
    Entry e;
    e.id = nextId_++;
    e.fn = std::move(handler);
    entries_.push_back(std::move(e));
    return entries_.back().id;
  }

  // A member handler. Remove(target, method) removes the most recently added matching entry.
  template <class T>
  int Add(T* target, void (T::*method)(Args...)) {
    Entry e;
    e.id = nextId_++;
    e.fn = [target, method](Args... args) { (target->*method)(std::forward<Args>(args)...); };
    e.target = target;
    e.methodType = std::type_index(typeid(method));
    static_assert(sizeof(method) <= kMethodBytes, "member pointer larger than expected");
    std::memcpy(e.method.data(), &method, sizeof(method));
    if constexpr (std::is_base_of_v<Object, T>) {
      e.owner = Ref<Object>(static_cast<Object*>(target));
      e.tracked = true;
    }
    entries_.push_back(std::move(e));
    return entries_.back().id;
  }

  bool Remove(int id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->id == id) {
        entries_.erase(it);
        return true;
      }
    return false;
  }

  template <class T>
  bool Remove(T* target, void (T::*method)(Args...)) {
    std::array<unsigned char, kMethodBytes> bytes{};
    std::memcpy(bytes.data(), &method, sizeof(method));
    const std::type_index type(typeid(method));
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
      if (it->target == target && it->methodType == type && it->method == bytes) {
        entries_.erase(std::next(it).base());
        return true;
      }
    return false;
  }

  void Clear() { entries_.clear(); }
  // Entries whose target is still alive.
  size_t size() const {
    size_t n = 0;
    for (const auto& e : entries_)
      if (Live(e)) ++n;
    return n;
  }
  bool empty() const { return size() == 0; }

  // The live handlers, in order. Raising works on a copy, so a handler may add or remove.
  std::vector<Handler> Snapshot() const {
    std::vector<Handler> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_)
      if (Live(e)) out.push_back(e.fn);
    return out;
  }

  void Raise(Args... args) const {
    // Copy the entries so handlers may change the list; re-check each target before its call,
    // since an earlier handler may have destroyed it.
    std::vector<Entry> copy = entries_;
    for (const auto& e : copy)
      if (Live(e)) e.fn(args...);
  }

 private:
  static constexpr size_t kMethodBytes = 32;
  struct Entry {
    int id = 0;
    Handler fn;
    const void* target = nullptr;
    std::type_index methodType = typeid(void);
    std::array<unsigned char, kMethodBytes> method{};
    Ref<Object> owner;
    bool tracked = false;
  };
  static bool Live(const Entry& e) { return !e.tracked || e.owner.get() != nullptr; }

  std::vector<Entry> entries_;
  int nextId_ = 1;
};

}  // namespace host::ads
