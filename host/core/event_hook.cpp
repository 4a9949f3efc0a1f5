/*
 * Runs the calls of an event hook and converts them between authored data and resolved pointers.
 * Read looks up each target, component type and operation once, through the field context and the
 * type registry, so Invoke has just the component instance left to find. Write turns the calls
 * back into names, and Remap redirects them when a template is cloned. Listeners added by code
 * take part in Invoke alone; they are neither written nor remapped.
 */
#include "host/core/event_hook.h"

#include "host/core/log.h"
#include "host/core/runtime.h"
#include "host/core/type_registry.h"

namespace host {

int EventHook::AddListener(Listener listener) {
  // Ids only count up, so the id of a removed listener is not handed to a later one.
  int id = nextId_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void EventHook::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void EventHook::Invoke() const {
  // Copies guard against a call that changes this hook while it runs.
  const std::vector<PersistentCall> calls = calls_;
  for (const PersistentCall& call : calls) {
    GameObject* target = call.target.get();
    if (!target || !call.op) continue;  // a destroyed target is skipped
    Object* receiver = target;
    if (call.component) {
      // The component is looked up on each run, because the call stores its type and not an
      // instance.
      receiver = target->GetComponent(*call.component);
      if (!receiver) {
        Debug::LogError("EventHook: " + target->transform().path() + " has no " + call.component->name +
                        " for operation " + call.op->name);
        continue;
      }
    }
    // Guard wants a component to attribute the call to; an operation of the object itself is
    // attributed to its transform.
    Component* where = call.component ? static_cast<Component*>(receiver) : &target->transform();
    auto run = [&] { call.op->call(*receiver, call.argument); };
    if (Runtime* e = Runtime::currentOrNull())
      e->Guard(where, call.op->name.c_str(), run);
    else
      run();
  }
  // This copy is taken after the persistent calls have run. A listener that one of them adds
  // therefore runs in this same Invoke, while one added by another listener waits for the next.
  const auto listeners = listeners_;
  for (const auto& [id, listener] : listeners) {
    try {
      listener();
    } catch (const std::exception& e) {
      Debug::LogError(std::string("EventHook listener threw: ") + e.what());
    }
  }
}

// Sets the output on success only. A missing argument arrives here as a null node: that suits an
// operation without argument, gives a string operation the empty string, and is an error for bool,
// int and float.
bool ReadArgument(const OpInfo& op, const DataNode& n, FieldContext& c, Value& out) {
  switch (op.arg) {
    case ArgKind::None:
      if (!n.IsNull()) {
        c.Error(n, "operation " + op.name + " takes no argument");
        return false;
      }
      out = {};
      return true;
    case ArgKind::Bool: {
      bool b;
      if (!ReadBool(b, n, c)) return false;
      out = Value::Bool(b);
      return true;
    }
    case ArgKind::Int: {
      int i;
      if (!ReadInt(i, n, c)) return false;
      out = Value::Int(i);
      return true;
    }
    case ArgKind::Float: {
      float f;
      if (!ReadFloat(f, n, c)) return false;
      out = Value::Float(f);
      return true;
    }
    case ArgKind::String: {
      std::string s;
      if (!ReadString(s, n, c)) return false;
      out = Value::String(std::move(s));
      return true;
    }
    case ArgKind::Object: {
      // An operation that names no object type takes a GameObject.
      Object* o = c.Resolve(n, op.objectType ? *op.objectType : typeid(GameObject));
      if (!o) return false;
      out = Value::ObjectRef(o);
      return true;
    }
  }
  return false;
}

// Parses into a local hook and assigns it only when every call was good, so one bad call leaves
// the field as it was. The loop goes on after an error in order to report the other calls too. A
// successful read replaces the whole hook, including listeners added by code.
bool FieldCodec<EventHook>::Read(EventHook& f, const DataNode& n, FieldContext& c) {
  if (n.IsNull()) {
    f = EventHook();
    return true;
  }
  if (!n.IsSequence()) {
    c.Error(n, "expected a list of calls ({target, component, op, arg})");
    return false;
  }
  EventHook hook;
  bool ok = true;
  auto& registry = TypeRegistry::Get();
  for (const DataNode& item : n.items()) {
    const DataNode* target = item.Find("target");
    const DataNode* op = item.Find("op");
    // Find gives null on an item that is not a map, which is why the lookups can come before this
    // test.
    if (!item.IsMap() || !target || !op || !op->IsScalar()) {
      c.Error(item, "a call needs 'target' and 'op'");
      ok = false;
      continue;
    }
    // An unknown key fails the read, but the call is still parsed so that its other errors show up
    // in the same pass.
    for (auto& [key, value] : item.entries())
      if (key != "target" && key != "component" && key != "op" && key != "arg") {
        c.Error(value, "unknown key '" + key + "' in a call (target, component, op, arg)");
        ok = false;
      }
    PersistentCall call;
    // Without a component the operation is looked up on GameObject, so the core types must be
    // registered before hooks are read.
    const TypeInfo* type = registry.Find<GameObject>();
    if (const DataNode* comp = item.Find("component")) {
      type = comp->IsScalar() ? registry.Find(comp->scalar()) : nullptr;
      // Invoke casts the receiver to Component without a check, so no other kind of type may get
      // through here.
      if (!type || type->kind != TypeKind::Component) {
        c.Error(*comp, "unknown component type '" + comp->ToString() + "'");
        ok = false;
        continue;
      }
      call.component = type;
    }
    Object* o = c.Resolve(*target, typeid(GameObject));
    if (!o) {
      ok = false;
      continue;
    }
    call.target = dynamic_cast<GameObject*>(o);
    call.op = type ? type->FindOp(op->scalar()) : nullptr;
    if (!call.op) {
      c.Error(*op, "unknown operation '" + op->scalar() + "' on " + (type ? type->name : std::string("GameObject")));
      ok = false;
      continue;
    }
    const DataNode* arg = item.Find("arg");
    static const DataNode kNull;
    if (!ReadArgument(*call.op, arg ? *arg : kNull, c, call.argument)) {
      ok = false;
      continue;
    }
    hook.AddPersistentCall(std::move(call));
  }
  if (ok) f = std::move(hook);
  return ok;
}

DataNode FieldCodec<EventHook>::Write(const EventHook& f) {
  DataNode n = DataNode::Sequence();
  for (const auto& call : f.calls()) {
    DataNode c = DataNode::Map();
    c.Set("target", WriteScalar(call.target ? call.target->transform().path() : "null"));
    if (call.component) c.Set("component", WriteScalar(call.component->name));
    c.Set("op", WriteScalar(call.op ? call.op->name : "?"));
    if (call.argument.kind != ArgKind::None) c.Set("arg", WriteScalar(call.argument.ToString()));
    n.Push(std::move(c));
  }
  return n;
}

// A target or object argument found in the map is switched to its clone. One that is not in the
// map lies outside the cloned template and stays shared with the original.
void FieldCodec<EventHook>::Remap(EventHook& f, const ObjectRemap& map) {
  for (auto& call : f.calls()) {
    if (GameObject* t = call.target.get()) {
      auto it = map.find(t);
      if (it != map.end()) call.target = dynamic_cast<GameObject*>(it->second);
    }
    if (Object* o = call.argument.object.get()) {
      auto it = map.find(o);
      if (it != map.end()) call.argument.object = it->second;
    }
  }
}

}  // namespace host
