/*
 * Decides which streak day can be claimed from two stored values: the calendar day of the last
 * claim and the streak day it paid. availableReward holds the whole rule, and both the waiting
 * time and ClaimPrize build on it, so they agree on whether a claim is open.
 */
#include "host/ads/daily_rewards.h"

#include "host/core/log.h"

namespace host::rewards {

DailyRewards::DailyRewards() : clock_(std::make_shared<SystemWallClock>()) {}

DailyRewards& DailyRewards::instance() { return Engine::current().Get<DailyRewards>(); }

DailyRewards* DailyRewards::Find() {
  Engine* e = Engine::currentOrNull();
  return e ? e->Find<DailyRewards>() : nullptr;
}

bool DailyRewards::Configure(const DataNode& node, std::string& error) {
  auto where = [](const DataNode& n) { return n.where().line ? n.where().ToString() + ": " : std::string(); };
  if (!node.IsMap()) {
    error = where(node) + "'daily_rewards' must be a map";
    return false;
  }
  // Working copies take the parsed values, so an error at a later key leaves the live settings as
  // they were, and a key left out keeps its present value.
  std::vector<Reward> list = rewards;
  bool reset = resetOnMissedDay, restart = restartAfterLastDay;
  for (const auto& [key, v] : node.entries()) {
    if (key == "rewards") {
      if (!ReadRewardList(v, list, error)) return false;
    } else if (key == "reset_on_missed_day") {
      if (!v.AsBool(reset)) {
        error = where(v) + "'reset_on_missed_day' must be true or false";
        return false;
      }
    } else if (key == "after_last_day") {
      if (v.scalar() != "restart" && v.scalar() != "repeat_last") {
        error = where(v) + "'after_last_day' must be restart or repeat_last";
        return false;
      }
      restart = v.scalar() == "restart";
    } else {
      error =
          where(v) + "unknown key '" + key + "' in daily_rewards (known: rewards, reset_on_missed_day, after_last_day)";
      return false;
    }
  }
  rewards = std::move(list);
  resetOnMissedDay = reset;
  restartAfterLastDay = restart;
  return true;
}

int DailyRewards::lastReward() const { return store_.Has(kLastClaimDayKey) ? store_.Get(kLastRewardKey) : 0; }

int DailyRewards::availableReward() const {
  const int count = static_cast<int>(rewards.size());
  if (count == 0) return 0;
  if (!store_.Has(kLastClaimDayKey)) return 1;
  const int64_t since = clock_->Today() - store_.Get(kLastClaimDayKey);
  // Claimed today, or the clock was set back past the last claim: wait for a later day.
  if (since <= 0) return 0;
  // If the last claim was on day 100, day 101 gives 1 and carries the streak on, while day 102
  // gives 2 and starts it again.
  if (since >= 2 && resetOnMissedDay) return 1;
  // A hand-edited streak day outside the list is read as the nearest sensible one.
  int next = store_.Get(kLastRewardKey) + 1;
  if (next < 1) next = 1;
  // With 7 rewards and day 7 paid last, next is 8 and becomes 1 on restart or 7 otherwise. A list
  // that was shortened since the last claim ends up here too.
  if (next > count) next = restartAfterLastDay ? 1 : count;
  return next;
}

int64_t DailyRewards::SecondsUntilNextClaim() const { return CanClaim() ? 0 : clock_->SecondsUntilTomorrow(); }

Reward DailyRewards::GetReward(int day) const {
  if (day < 1 || day > static_cast<int>(rewards.size())) {
    Debug::LogWarning("Daily rewards: there is no reward for day " + std::to_string(day) + " (the list has " +
                      std::to_string(rewards.size()) + " days)");
    return Reward{};
  }
  return rewards[static_cast<size_t>(day - 1)];
}

bool DailyRewards::ClaimPrize() {
  const int day = availableReward();
  if (day == 0) return false;
  // The claim is stored and saved before the notification goes out, so a handler that asks for the
  // available reward on the same day gets 0 and cannot claim twice.
  store_.Set(kLastClaimDayKey, static_cast<int>(clock_->Today()));
  store_.Set(kLastRewardKey, day);
  store_.Save();
  onClaimPrize.Raise(day);
  return true;
}

void DailyRewards::Reset() {
  store_.Delete(kLastClaimDayKey);
  store_.Delete(kLastRewardKey);
  store_.Save();
}

}  // namespace host::rewards
