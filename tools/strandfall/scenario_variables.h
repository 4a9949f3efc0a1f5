#pragma once
// Variables in scenario steps: `${name}` takes a variable's value (the file's `seed`, a
// `repeat` counter, a row of a `repeat: {each: ...}` table), and `${expression}` whole-number
// arithmetic over them (+ - * / %, parentheses): `Levels/Level${level}`, `${local * 150}`.
// A text that is a single `${...}` becomes that value, so `value: "${n}"` is a number.
#include <map>
#include <string>

#include "host/core/data.h"

namespace strandfall {

using ScenarioVariables = std::map<std::string, std::string>;

// A copy of `node` with every `${...}` in its texts (keys too) replaced; an unknown name or a bad
// expression fails the step, naming the text's line and column.
host::DataNode Substitute(const host::DataNode& node, const ScenarioVariables& vars);
// The value of one expression (the text between `${` and `}`).
std::string Evaluate(const std::string& expression, const ScenarioVariables& vars, const host::DataNode& at);

}  // namespace strandfall
