#pragma once
// Value: the one optional argument of an operation called by name (hooks, buttons, messages,
// delayed calls, scenario steps).
#include <string>

#include "host/core/object.h"

namespace host {

enum class ArgKind { None, Bool, Int, Float, String, Object };

const char* ArgKindName(ArgKind kind);

struct Value {
  ArgKind kind = ArgKind::None;
  bool b = false;
  int i = 0;
  float f = 0;
  std::string s;
  Ref<Object> object;

  Value() = default;
  static Value Bool(bool v) {
    Value x;
    x.kind = ArgKind::Bool;
    x.b = v;
    return x;
  }
  static Value Int(int v) {
    Value x;
    x.kind = ArgKind::Int;
    x.i = v;
    return x;
  }
  static Value Float(float v) {
    Value x;
    x.kind = ArgKind::Float;
    x.f = v;
    return x;
  }
  static Value String(std::string v) {
    Value x;
    x.kind = ArgKind::String;
    x.s = std::move(v);
    return x;
  }
  static Value ObjectRef(Object* v) {
    Value x;
    x.kind = ArgKind::Object;
    x.object = v;
    return x;
  }
  std::string ToString() const;
};

}  // namespace host
