#pragma once
// RewardStore: the rewards package's view of the preference store, under its own key prefix.
// Without a preference store in the engine it keeps the values in memory for the run and
// says so once. Main thread only.
#include <map>
#include <string>

namespace host::rewards {

class RewardStore {
 public:
  explicit RewardStore(std::string owner) : owner_(std::move(owner)) {}
  bool Has(const std::string& key) const;
  int Get(const std::string& key, int defaultValue = 0) const;
  void Set(const std::string& key, int value);
  void Delete(const std::string& key);
  void Save();

 private:
  void WarnNoStore() const;
  std::string owner_;
  std::map<std::string, int> memory_;
  mutable bool warned_ = false;
};

}  // namespace host::rewards
