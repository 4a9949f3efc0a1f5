/*
 * Gives each Object a slot in a shared table and takes it back on destruction. Construction reuses
 * a freed slot or appends one, then copies its generation; destruction clears the pointer and
 * advances the generation, so handles with the old pair stop matching. The remaining functions
 * build the error raised for such handles.
 */
#include "host/core/object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace host {

size_t ObjectTable::LiveCount() {
  size_t n = 0;
  for (const auto& e : slots_) n += e.object != nullptr;
  return n;
}

Object::Object() {
  auto& slots = ObjectTable::slots_;
  auto& free = ObjectTable::free_;
  if (slots.empty()) slots.emplace_back();  // slot 0 stays empty
  if (!free.empty()) {
    // The last slot freed goes first: after slot 1, generation 1 dies, the next object gets slot
    // 1, generation 2.
    slot_ = free.back();
    free.pop_back();
  } else {
    slot_ = static_cast<uint32_t>(slots.size());
    slots.emplace_back();
  }
  slots[slot_].object = this;
  generation_ = slots[slot_].generation;
}

Object::~Object() {
  auto& e = ObjectTable::slots_[slot_];
  e.object = nullptr;
  // A new generation makes every Ref to this slot read unset; 0 is reserved for empty Refs.
  if (++e.generation == 0) e.generation = 1;
  ObjectTable::free_.push_back(slot_);
}

void ThrowMissingReference(const std::type_info& type) {
  throw MissingReference("missing reference: the " + TypeName(type) + " is unset or has been destroyed");
}

std::string TypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  // Falls back to the mangled name when demangling fails.
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  auto pos = name.rfind("::");
  return pos == std::string::npos ? name : name.substr(pos + 2);
}

}  // namespace host
