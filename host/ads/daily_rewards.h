#pragma once
// DailyRewards: the rewards package's daily prizes. The list holds one reward per day of a
// streak (day 1 first). A player may claim once per local calendar day: the first claim pays
// day 1, a claim on the next calendar day pays the next day, and a missed day starts the
// streak again at day 1 (unless resetOnMissedDay is off). After the last day the streak
// starts again at day 1 (or repeats the last day).
//
// Progress is kept in the preference store under the package's own keys, so it survives a
// restart; days follow the wall clock (SetClock for tests). A claim raises onClaimPrize with
// the day number; the game asks GetReward(day) for what to pay.
#include <memory>
#include <string>
#include <vector>

#include "host/ads/notification.h"
#include "host/ads/reward.h"
#include "host/ads/reward_store.h"
#include "host/ads/wall_clock.h"
#include "host/engine.h"

namespace host::rewards {

class DailyRewards : public Service {
 public:
  // Local calendar day (days since 1970-01-01) of the last claim; absent: never claimed.
  static inline const std::string kLastClaimDayKey = "DailyRewards.LastClaimDay";
  // Streak day (1-based index into the rewards) of the last claim.
  static inline const std::string kLastRewardKey = "DailyRewards.LastRewardDay";

  DailyRewards();
  static DailyRewards& instance();  // the current engine's
  static DailyRewards* Find();

  // ---- configuration ----
  std::vector<Reward> rewards;  // day 1 first
  bool resetOnMissedDay = true;
  bool restartAfterLastDay = true;  // false: keep paying the last day
  // Reads {reset_on_missed_day, after_last_day: restart|repeat_last, rewards: [...]}.
  bool Configure(const DataNode& node, std::string& error);
  void SetClock(std::shared_ptr<WallClock> clock) { clock_ = std::move(clock); }
  WallClock& clock() const { return *clock_; }

  // ---- state ----
  // The streak day whose reward can be claimed now; 0 when there is none (claimed today).
  int availableReward() const;
  bool CanClaim() const { return availableReward() > 0; }
  // The streak day last claimed; 0 before the first claim.
  int lastReward() const;
  // Seconds until the next local midnight, when the next claim opens.
  int64_t SecondsUntilNextClaim() const;
  // The reward of a streak day (1-based). A day outside the list gives {"", 0} and a warning.
  Reward GetReward(int day) const;

  // Claims today's reward: stores the claim, flushes the store, raises onClaimPrize(day).
  // False, with nothing changed, when nothing can be claimed.
  bool ClaimPrize();
  // Forgets the streak (deletes the package's keys).
  void Reset();

  ads::Notification<int> onClaimPrize;  // the streak day claimed

 private:
  std::shared_ptr<WallClock> clock_;
  RewardStore store_{"Daily rewards"};
};

}  // namespace host::rewards
