#pragma once
// EventHook: an ordered list of persistent calls wired in the scene (target object, component
// type or the object itself, operation, optional constant argument), plus listeners added by
// code. Invoke runs them in order; a failing call is logged and the rest still run; a call
// whose target is gone is skipped.
#include <functional>
#include <string>
#include <vector>

#include "host/core/field_codec.h"
#include "host/core/game_object.h"
#include "host/core/value.h"

namespace host {

struct TypeInfo;
struct OpInfo;

struct PersistentCall {
  Ref<GameObject> target;
  const TypeInfo* component = nullptr;  // null: the operation is the object's own
  const OpInfo* op = nullptr;
  Value argument;
};

class EventHook {
 public:
  using Listener = std::function<void()>;

  void Invoke() const;
  void AddPersistentCall(PersistentCall call) { calls_.push_back(std::move(call)); }
  // Listeners added by code; RemoveListener takes the id AddListener returned.
  int AddListener(Listener listener);
  void RemoveListener(int id);
  void RemoveAllListeners() { listeners_.clear(); }
  size_t persistentCallCount() const { return calls_.size(); }
  const std::vector<PersistentCall>& calls() const { return calls_; }
  std::vector<PersistentCall>& calls() { return calls_; }

 private:
  std::vector<PersistentCall> calls_;
  std::vector<std::pair<int, Listener>> listeners_;
  int nextId_ = 1;
};

// Authored as a list of calls:
//   - {target: "Canvas/Panel", component: GamePlayCanvas, op: OnPauseBtn}
//   - {target: "Door", op: SetActive, arg: false}
template <>
struct FieldCodec<EventHook> {
  static std::string TypeName() { return "EventHook"; }
  static bool Read(EventHook& f, const DataNode& n, FieldContext& c);
  static DataNode Write(const EventHook& f);
  static void Remap(EventHook& f, const ObjectRemap& map);
};

// Parses a constant argument for an operation; reports wrong kinds through the context.
bool ReadArgument(const OpInfo& op, const DataNode& n, FieldContext& c, Value& out);

}  // namespace host
