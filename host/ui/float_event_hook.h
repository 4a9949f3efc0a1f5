#pragma once
// FloatEventHook: an event that carries a float (a slider's new value). Its persistent calls
// are authored like an EventHook's; a call to an operation that takes a float and has no
// constant `arg` receives the event's value, every other call keeps its constant argument:
//
//   onValueChanged:
//     - {target: "Music", component: VolumeAdjust, op: SetVolume}       # gets the value
//     - {target: "Panel", op: SetActive, arg: true}                      # constant
#include <functional>
#include <vector>

#include "host/core/event_hook.h"

namespace host {

class FloatEventHook {
 public:
  using Listener = std::function<void(float)>;

  void Invoke(float value) const;
  // `dynamic`: the call receives the value (its operation must take a float).
  void AddPersistentCall(PersistentCall call, bool dynamic);
  size_t persistentCallCount() const { return calls_.persistentCallCount(); }
  bool IsDynamic(size_t index) const { return index < dynamic_.size() && dynamic_[index]; }
  const EventHook& calls() const { return calls_; }
  EventHook& calls() { return calls_; }
  int AddListener(Listener listener);
  void RemoveListener(int id);
  void RemoveAllListeners() { listeners_.clear(); }

 private:
  friend struct FieldCodec<FloatEventHook>;
  EventHook calls_;
  std::vector<bool> dynamic_;  // parallel to calls_.calls()
  std::vector<std::pair<int, Listener>> listeners_;
  int nextId_ = 1;
};

template <>
struct FieldCodec<FloatEventHook> {
  static std::string TypeName() { return "FloatEventHook"; }
  static bool Read(FloatEventHook& f, const DataNode& n, FieldContext& c);
  static DataNode Write(const FloatEventHook& f);
  static void Remap(FloatEventHook& f, const ObjectRemap& map);
};

}  // namespace host
