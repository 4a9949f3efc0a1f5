/*
 * Looks up registered types, their fields and operations, and unpacks the arguments of operations
 * called by name. Add files each TypeInfo under its name and its C++ type; the Find methods read
 * those maps, and TypeOf falls back to instance tests. Member lookups and IsA follow the base
 * links upwards.
 */
#include "host/core/type_registry.h"

#include <stdexcept>

#include "host/core/behaviour.h"

namespace host {

// The type's own fields are searched before its base's, so a redeclared name hides the inherited
// one.
const FieldInfo* TypeInfo::FindField(const std::string& field) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& f : t->fields)
      if (f.name == field) return &f;
  return nullptr;
}

const OpInfo* TypeInfo::FindOp(const std::string& op) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& o : t->ops)
      if (o.name == op) return &o;
  return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

[[noreturn]] void ThrowWrongArgument(ArgKind wanted, const Value& got) {
  throw std::invalid_argument(std::string("wrong argument type: expected ") + ArgKindName(wanted) + ", got " +
                              ArgKindName(got.kind));
}

bool ArgTraits<bool>::From(const Value& v) {
  if (v.kind != ArgKind::Bool) ThrowWrongArgument(ArgKind::Bool, v);
  return v.b;
}

int ArgTraits<int>::From(const Value& v) {
  if (v.kind != ArgKind::Int) ThrowWrongArgument(ArgKind::Int, v);
  return v.i;
}

float ArgTraits<float>::From(const Value& v) {
  if (v.kind == ArgKind::Float) return v.f;
  if (v.kind == ArgKind::Int) return static_cast<float>(v.i);  // whole numbers are fine floats
  ThrowWrongArgument(ArgKind::Float, v);
}

std::string ArgTraits<std::string>::From(const Value& v) {
  if (v.kind != ArgKind::String) ThrowWrongArgument(ArgKind::String, v);
  return v.s;
}

TypeRegistry& TypeRegistry::Get() {
  static TypeRegistry registry;
  return registry;
}

// The registry owns each TypeInfo on the heap, so the pointers in both maps survive growth of
// types_. Registering a name again redirects the lookup, while the earlier entry stays alive.
TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
  TypeInfo& ref = *info;
  byName_[ref.name] = &ref;
  byType_[ref.type] = &ref;
  types_.push_back(std::move(info));
  return ref;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(const std::type_info& type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::TypeOf(const Object& object) const {
  if (const TypeInfo* t = Find(typeid(object))) return t;
  // An unregistered subclass: the deepest registered type it is an instance of.
  const TypeInfo* best = nullptr;
  for (const auto& t : types_) {
    if (!t->isInstance || !t->isInstance(&object)) continue;
    // IsA makes the result independent of registration order along one chain: with B derived from
    // A, B replaces A, but A never replaces B. The result is null if nothing matches.
    if (!best || t->IsA(*best)) best = t.get();
  }
  return best;
}

}  // namespace host
