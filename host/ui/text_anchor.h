/*
 * Pairs the text placement enum with the name table that EnumNames returns for it.
 */
#pragma once
// TextAnchor: where text sits inside its rectangle.
#include <string>
#include <utility>
#include <vector>

#include "host/core/field_codec.h"

namespace host {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

}  // namespace host

template <>
struct host::EnumNames<host::TextAnchor> {
  static const std::vector<std::pair<std::string, int>>* Get() {
    // Numbers follow the enum's declaration order, so MiddleRight, the sixth, is 5; moving an
    // enumerator means changing this table too.
    static const std::vector<std::pair<std::string, int>> names{
        {"UpperLeft", 0},   {"UpperCenter", 1}, {"UpperRight", 2},  {"MiddleLeft", 3}, {"MiddleCenter", 4},
        {"MiddleRight", 5}, {"LowerLeft", 6},   {"LowerCenter", 7}, {"LowerRight", 8}};
    return &names;
  }
};
