#pragma once
// How an enemy's clips are played: through an animation controller (Mechanim) or a clip player
// (Legacy). Enemies always use the controller; the record keeps the value for older scenes.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/core/field_codec.h"

namespace Hollin::Vexar::Enemy {

enum class AnimationType : int32_t { Mechanim = 0, Legacy = 1 };

}  // namespace Hollin::Vexar::Enemy

template <>
struct host::EnumNames<Hollin::Vexar::Enemy::AnimationType> {
  static const std::vector<std::pair<std::string, int>>* Get() {
    static const std::vector<std::pair<std::string, int>> names{{"Mechanim", 0}, {"Legacy", 1}};
    return &names;
  }
};
