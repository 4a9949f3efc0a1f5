#pragma once
// Which kind of animation-controller parameter drives an enemy's states: one trigger, one
// boolean or one integer value per state.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/core/field_codec.h"

namespace Hollin::Vexar::Enemy {

enum class MechanimTriggerType : int32_t { Trigger = 0, Bool = 1, Int = 2 };

}  // namespace Hollin::Vexar::Enemy

template <>
struct host::EnumNames<Hollin::Vexar::Enemy::MechanimTriggerType> {
  static const std::vector<std::pair<std::string, int>>* Get() {
    static const std::vector<std::pair<std::string, int>> names{{"Trigger", 0}, {"Bool", 1}, {"Int", 2}};
    return &names;
  }
};
