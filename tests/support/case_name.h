// Names for the cases of parameterised tests, so a failing case says which one it is in
// `ctest -N` and in gtest's output instead of a byte dump of its parameter.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

namespace test_support {

// gtest accepts only letters, digits and '_' in a case name: each run of anything else becomes
// one '_', and none is left at either end ("'kind' must be" -> "kind_must_be").
inline std::string CaseWord(std::string_view text) {
  std::string out;
  bool gap = false;
  for (char c : text) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!plain) {
      gap = true;
      continue;
    }
    if (gap && !out.empty()) out += '_';
    gap = false;
    out += c;
  }
  return out.empty() ? std::string("Empty") : out;
}

// Numbers read as they are written: -2 -> "Minus2", 0.5 -> "0_5", true -> "True".
template <class T>
requires std::is_arithmetic_v<T> || std::is_enum_v<T> std::string CaseWord(T value) {
  if constexpr (std::is_same_v<T, bool>) {
    return value ? "True" : "False";
  } else if constexpr (std::is_enum_v<T>) {
    return CaseWord(static_cast<long long>(value));
  } else {
    char text[64];
    if constexpr (std::is_integral_v<T>) {
      std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    } else {
      std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    }
    std::string_view s = text;
    std::string out;
    if (!s.empty() && s.front() == '-') {
      out = "Minus";
      s.remove_prefix(1);
    }
    return out + CaseWord(s);
  }
}

// One name from several fields of a case, joined by '_'.
template <class First, class... Rest>
std::string CaseName(const First& first, const Rest&... rest) {
  std::string out = CaseWord(first);
  ((out += '_', out += CaseWord(rest)), ...);
  return out;
}

// Name generator for cases that carry their own label in a `name` field.
struct ByName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return CaseWord(std::string_view(info.param.name));
  }
};

}  // namespace test_support
