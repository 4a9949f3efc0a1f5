#pragma once
// IntTrigger: one integer parameter of an animation controller and the value that selects a
// state. Authored in scenes as {triggerName: walk, intValue: 0}.
#include <cstdint>
#include <string>

#include "host/core/field_codec.h"

namespace Hollin::Vexar::Enemy {

struct IntTrigger {
  std::string triggerName;
  int32_t intValue = 0;

  IntTrigger() = default;
  IntTrigger(std::string triggerName_, int32_t intValue_) : triggerName(std::move(triggerName_)), intValue(intValue_) {}
  bool operator==(const IntTrigger&) const = default;
};

}  // namespace Hollin::Vexar::Enemy

template <>
struct host::FieldCodec<Hollin::Vexar::Enemy::IntTrigger> {
  static std::string TypeName() { return "IntTrigger"; }
  static bool Read(Hollin::Vexar::Enemy::IntTrigger& f, const DataNode& n, FieldContext& c);
  static DataNode Write(const Hollin::Vexar::Enemy::IntTrigger& f);
  static void Remap(Hollin::Vexar::Enemy::IntTrigger&, const ObjectRemap&) {}
};
