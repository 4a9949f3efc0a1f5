#include "host/ui/float_event_hook.h"

#include "host/core/log.h"
#include "host/core/type_registry.h"

namespace host {

void FloatEventHook::AddPersistentCall(PersistentCall call, bool dynamic) {
  if (dynamic && (!call.op || call.op->arg != ArgKind::Float)) dynamic = false;
  calls_.AddPersistentCall(std::move(call));
  dynamic_.resize(calls_.persistentCallCount() - 1);
  dynamic_.push_back(dynamic);
}

void FloatEventHook::Invoke(float value) const {
  // The persistent calls run through EventHook (skipping destroyed targets, logging failures);
  // the dynamic ones get this invocation's value as their argument.
  EventHook now = calls_;
  now.RemoveAllListeners();
  auto& calls = now.calls();
  for (size_t i = 0; i < calls.size(); ++i)
    if (IsDynamic(i)) calls[i].argument = Value::Float(value);
  now.Invoke();
  const auto listeners = listeners_;
  for (const auto& [id, listener] : listeners) {
    try {
      listener(value);
    } catch (const std::exception& e) {
      Debug::LogError(std::string("FloatEventHook listener threw: ") + e.what());
    }
  }
}

int FloatEventHook::AddListener(Listener listener) {
  const int id = nextId_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void FloatEventHook::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

namespace {

// The operation a call names, looked up the way EventHook's reader does; null when unknown
// (the EventHook reader then reports it).
const OpInfo* NamedOp(const DataNode& item) {
  const DataNode* op = item.Find("op");
  if (!op || !op->IsScalar()) return nullptr;
  auto& registry = TypeRegistry::Get();
  const TypeInfo* type = registry.Find<GameObject>();
  if (const DataNode* comp = item.Find("component")) type = comp->IsScalar() ? registry.Find(comp->scalar()) : nullptr;
  return type ? type->FindOp(op->scalar()) : nullptr;
}

}  // namespace

bool FieldCodec<FloatEventHook>::Read(FloatEventHook& f, const DataNode& n, FieldContext& c) {
  if (n.IsNull()) {
    f = FloatEventHook();
    return true;
  }
  if (!n.IsSequence()) {
    c.Error(n, "expected a list of calls ({target, component, op, arg})");
    return false;
  }
  // A float call without `arg` gets a placeholder argument so the EventHook reader accepts it;
  // the placeholder is replaced by the value on every Invoke.
  DataNode items = DataNode::Sequence(n.where());
  std::vector<bool> dynamic;
  for (const DataNode& item : n.items()) {
    const OpInfo* op = item.IsMap() ? NamedOp(item) : nullptr;
    const bool isDynamic = op && op->arg == ArgKind::Float && !item.Find("arg");
    dynamic.push_back(isDynamic);
    if (!isDynamic) {
      items.Push(item);
      continue;
    }
    DataNode copy = item;
    copy.Set("arg", DataNode::Scalar("0", item.where()));
    items.Push(std::move(copy));
  }
  EventHook hook;
  if (!FieldCodec<EventHook>::Read(hook, items, c)) return false;
  FloatEventHook out;
  out.listeners_ = std::move(f.listeners_);
  out.nextId_ = f.nextId_;
  out.calls_ = std::move(hook);
  out.dynamic_ = std::move(dynamic);
  f = std::move(out);
  return true;
}

DataNode FieldCodec<FloatEventHook>::Write(const FloatEventHook& f) {
  DataNode n = FieldCodec<EventHook>::Write(f.calls_);
  DataNode out = DataNode::Sequence();
  for (size_t i = 0; i < n.items().size(); ++i) {
    if (!f.IsDynamic(i)) {
      out.Push(n.items()[i]);
      continue;
    }
    DataNode call = DataNode::Map();
    for (auto& [key, value] : n.items()[i].entries())
      if (key != "arg") call.Set(key, value);
    out.Push(std::move(call));
  }
  return out;
}

void FieldCodec<FloatEventHook>::Remap(FloatEventHook& f, const ObjectRemap& map) {
  FieldCodec<EventHook>::Remap(f.calls_, map);
}

}  // namespace host
