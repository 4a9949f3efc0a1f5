#pragma once
// TimedRewards: the rewards package's timed prizes. After a claim the player waits
// waitSeconds of wall-clock time for the next one; the first claim is open at once. The
// player picks one of the rewards; a watched video may skip the wait (ClaimPrizeSkippingWait).
// The time of the next claim is kept in the preference store under the package's own key.
// onCanClaim is raised when a wait ends (checked every frame), onClaimPrize(index) on a claim.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/ads/notification.h"
#include "host/ads/reward.h"
#include "host/ads/reward_store.h"
#include "host/ads/timed_rewards_panel.h"
#include "host/ads/wall_clock.h"
#include "host/engine.h"

namespace host::rewards {

class TimedRewards : public Service {
 public:
  // When the next claim opens, in seconds since 2020-01-01T00:00:00Z (fits 32 bits to 2088).
  // std::string, not char pointers: the keys are read every frame and must not allocate.
  static inline const std::string kNextClaimKey = "TimedRewards.NextClaimTime";
  static inline const std::string kClaimCountKey = "TimedRewards.ClaimCount";
  static constexpr int64_t kEpoch = 1577836800;  // 2020-01-01T00:00:00Z in Unix seconds

  TimedRewards();
  static TimedRewards& instance();  // the current engine's
  static TimedRewards* Find();

  // ---- configuration ----
  std::vector<Reward> rewards;
  int waitSeconds = 3600;
  // Reads {wait: <seconds>, rewards: [...]}.
  bool Configure(const DataNode& node, std::string& error);
  void SetClock(std::shared_ptr<WallClock> clock) { clock_ = std::move(clock); }
  WallClock& clock() const { return *clock_; }

  // ---- state ----
  bool CanClaim() const { return SecondsLeft() == 0; }
  int64_t SecondsLeft() const;  // until the next claim opens; 0 when open
  int claimCount() const;       // claims so far
  int rewardCount() const { return static_cast<int>(rewards.size()); }
  // The reward at a 0-based index; outside the list {"", 0} and a warning.
  Reward GetReward(int index) const;

  // Claims the reward at `index` once the wait is over: stores the next claim time, flushes
  // the store and raises onClaimPrize(index). False, with nothing changed, while waiting or
  // for an index outside the list.
  bool ClaimPrize(int index);
  // The same without waiting (the player watched a video to skip the wait).
  bool ClaimPrizeSkippingWait(int index);
  void Reset();

  ads::Notification<> onCanClaim;
  ads::Notification<int> onClaimPrize;  // the index of the claimed reward

  TimedRewardsPanel& panel() { return panel_; }

  void OnFrameEnd() override;

 private:
  bool Claim(int index, bool skipWait);
  std::shared_ptr<WallClock> clock_;
  RewardStore store_{"Timed rewards"};
  TimedRewardsPanel panel_{*this};
  std::optional<bool> couldClaim_;  // last frame's CanClaim, for onCanClaim
};

}  // namespace host::rewards
