#pragma once
// Reward: one prize of the rewards package, a unit name and a whole amount ("Coins", 50).
#include <string>
#include <vector>

#include "host/core/data.h"

namespace host::rewards {

struct Reward {
  std::string unit;
  int reward = 0;
  bool operator==(const Reward&) const = default;
};

// Reads a list of {unit: Coins, reward: 50}; on an error `out` is unchanged.
bool ReadRewardList(const DataNode& node, std::vector<Reward>& out, std::string& error);

}  // namespace host::rewards
