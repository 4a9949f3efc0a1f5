#pragma once
// How scenario steps compare what they expect with what they find, and the checks every step
// argument goes through. Wherever an expectation takes a value it also takes a pattern:
//   a number, a bool or a text   compared as it stands (numbers within a tolerance)
//   {min: 0.5, max: 2}           a number in the range (either end may be left out)
//   {regex: "^Cash: \\d+$"}      a text matching the regular expression (searched, ECMAScript)
//   [a, b, c]                    a list, item by item, each item any of the above
#include <cstddef>
#include <optional>
#include <string>

#include "host/core/data.h"

namespace strandfall {

// A failed step stops the scenario; later steps usually depend on it. `where` is set when the
// fault is in one argument (a bad number), so the message points at that value.
struct StepFailure {
  std::string expected, found, message;
  host::SourceLocation where;
};
struct Failed {
  StepFailure failure;
};

[[noreturn]] void Fail(std::string message, std::string expected = "", std::string found = "");
// A bad argument: the message names the value's own line and column.
[[noreturn]] void FailAt(const host::DataNode& at, std::string message);

bool IsRange(const host::DataNode& want);
bool IsPattern(const host::DataNode& want);

// Whether `got` is what `want` asks for.
bool Matches(const host::DataNode& want, const host::DataNode& got, double tolerance);
// A text against a plain text (equal) or a {regex} (searched).
bool TextMatches(const host::DataNode& want, const std::string& got);
// A log line against a fragment (contained) or a {regex} (searched).
bool FragmentMatches(const host::DataNode& want, const std::string& line);
// A number as messages and comparisons show it (%.9g: a float's digits, no trailing zeros).
std::string FormatNumber(double v);
// What `want` asks for, for messages: "between 1 and 2", "matching /x/", "[1, 2]".
std::string Describe(const host::DataNode& want);

// A number the scenario wrote, finite and within [low, high]; `what` names it in the error.
double NeedBounded(const host::DataNode& n, const std::string& what, double low, double high);
int NeedWhole(const host::DataNode& n, const std::string& what, int low, int high);

constexpr double kSecondsInADay = 86400.0;

// "position.y" -> field "position", component 1; "color.a" -> 3. No component: nullopt.
struct FieldPath {
  std::string field;
  std::optional<size_t> component;
  std::string text;  // as written
};
FieldPath SplitFieldPath(const std::string& path);
// The component of a written vector or colour ([x, y, z] -> y); fails when there is none.
host::DataNode PickComponent(const host::DataNode& value, const FieldPath& path);

}  // namespace strandfall
