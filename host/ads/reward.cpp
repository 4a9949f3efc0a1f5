/*
 * Reads a list of prizes into a fresh vector and hands it over only when each item has passed,
 * stopping at the first bad one.
 */
#include "host/ads/reward.h"

#include <climits>

namespace host::rewards {

bool ReadRewardList(const DataNode& node, std::vector<Reward>& out, std::string& error) {
  auto where = [](const DataNode& n) { return n.where().line ? n.where().ToString() + ": " : std::string(); };
  if (!node.IsSequence()) {
    error = where(node) + "'rewards' must be a list of {unit: <name>, reward: <whole amount>}";
    return false;
  }
  std::vector<Reward> list;
  for (const DataNode& item : node.items()) {
    const DataNode* unit = item.IsMap() ? item.Find("unit") : nullptr;
    const DataNode* amount = item.IsMap() ? item.Find("reward") : nullptr;
    Reward r;
    // An item that is no map leaves both pointers null and so gets the same message as a missing
    // key.
    if (!unit || !unit->IsScalar() || !amount || !amount->AsInt(r.reward)) {
      error = where(item) + "a reward must be {unit: <name>, reward: <whole amount>} (got " + item.ToString() + ")";
      return false;
    }
    for (const auto& [key, v] : item.entries())
      if (key != "unit" && key != "reward") {
        error = where(v) + "unknown key '" + key + "' in a reward (known: unit, reward)";
        return false;
      }
    r.unit = unit->scalar();
    list.push_back(std::move(r));
  }
  out = std::move(list);
  return true;
}

}  // namespace host::rewards
