#include "game/enemy/int_trigger.h"

namespace host {

// Both keys are optional (a missing one keeps its value); any other key is a typo worth
// reporting rather than silently ignoring.
bool FieldCodec<Hollin::Vexar::Enemy::IntTrigger>::Read(Hollin::Vexar::Enemy::IntTrigger& f, const DataNode& n,
                                                        FieldContext& c) {
  if (!n.IsMap()) {
    c.Error(n, "expected an IntTrigger map {triggerName: <text>, intValue: <int>}");
    return false;
  }
  Hollin::Vexar::Enemy::IntTrigger out = f;
  bool ok = true;
  for (const auto& [key, value] : n.entries()) {
    if (key == "triggerName") {
      ok = ReadString(out.triggerName, value, c) && ok;
    } else if (key == "intValue") {
      int v = out.intValue;
      if (ReadInt(v, value, c))
        out.intValue = v;
      else
        ok = false;
    } else {
      c.Error(value, "unknown IntTrigger key '" + key + "' (expected triggerName, intValue)");
      ok = false;
    }
  }
  if (ok) f = std::move(out);
  return ok;
}

DataNode FieldCodec<Hollin::Vexar::Enemy::IntTrigger>::Write(const Hollin::Vexar::Enemy::IntTrigger& f) {
  DataNode n = DataNode::Map();
  n.Set("triggerName", WriteScalar(f.triggerName));
  n.Set("intValue", WriteScalar(std::to_string(f.intValue)));
  return n;
}

}  // namespace host
