/*
 * Runs a claim cycle without any timer in memory: a claim writes the next opening time and a count
 * to the store, and the seconds left are worked out from that stored time and the clock whenever
 * they are asked for. Both a claim and the frame-end check refresh the panel before they raise
 * their notification, so handlers see the new state. Times are stored relative to kEpoch to fit
 * the store's int values.
 */
#include "host/ads/timed_rewards.h"

#include <algorithm>
#include <climits>

#include "host/core/log.h"

namespace host::rewards {

TimedRewards::TimedRewards() : clock_(std::make_shared<SystemWallClock>()) {}

TimedRewards& TimedRewards::instance() { return Engine::current().Get<TimedRewards>(); }

TimedRewards* TimedRewards::Find() {
  Engine* e = Engine::currentOrNull();
  return e ? e->Find<TimedRewards>() : nullptr;
}

bool TimedRewards::Configure(const DataNode& node, std::string& error) {
  auto where = [](const DataNode& n) { return n.where().line ? n.where().ToString() + ": " : std::string(); };
  if (!node.IsMap()) {
    error = where(node) + "'timed_rewards' must be a map";
    return false;
  }
  // Changes go to copies first, so an error in a later key leaves the live settings as they were.
  std::vector<Reward> list = rewards;
  int wait = waitSeconds;
  for (const auto& [key, v] : node.entries()) {
    if (key == "rewards") {
      if (!ReadRewardList(v, list, error)) return false;
    } else if (key == "wait") {
      if (!v.AsInt(wait) || wait < 0) {
        error = where(v) + "'wait' must be a whole number of seconds, 0 or more";
        return false;
      }
    } else {
      error = where(v) + "unknown key '" + key + "' in timed_rewards (known: wait, rewards)";
      return false;
    }
  }
  rewards = std::move(list);
  waitSeconds = wait;
  return true;
}

int64_t TimedRewards::SecondsLeft() const {
  if (!store_.Has(kNextClaimKey)) return 0;
  const int64_t next = kEpoch + store_.Get(kNextClaimKey);
  // With waitSeconds at 3600, a stored time 5000 seconds ahead gives 3600, and one already past
  // gives 0.
  const int64_t left = next - clock_->NowSeconds();
  // A clock set back never makes the player wait longer than one full wait.
  return std::clamp<int64_t>(left, 0, waitSeconds);
}

int TimedRewards::claimCount() const { return store_.Get(kClaimCountKey); }

Reward TimedRewards::GetReward(int index) const {
  if (index < 0 || index >= rewardCount()) {
    Debug::LogWarning("Timed rewards: there is no reward " + std::to_string(index) + " (the list has " +
                      std::to_string(rewards.size()) + ")");
    return Reward{};
  }
  return rewards[static_cast<size_t>(index)];
}

bool TimedRewards::Claim(int index, bool skipWait) {
  if (index < 0 || index >= rewardCount()) {
    Debug::LogWarning("Timed rewards: claim of reward " + std::to_string(index) + ", which the list does not have");
    return false;
  }
  if (!skipWait && !CanClaim()) return false;
  // The new wait counts from now even when an old one is skipped: with 1000 of 3600 seconds left,
  // the player waits 3600 again.
  const int64_t next = clock_->NowSeconds() + waitSeconds - kEpoch;
  store_.Set(kNextClaimKey, static_cast<int>(std::clamp<int64_t>(next, INT_MIN, INT_MAX)));
  const int count = claimCount();
  store_.Set(kClaimCountKey, count < INT_MAX ? count + 1 : count);
  store_.Save();
  // Recorded at once so that the end of this wait shows up as a change in OnFrameEnd. With a wait
  // of 0 it stays true and onCanClaim is not raised.
  couldClaim_ = CanClaim();
  panel_.Refresh();
  onClaimPrize.Raise(index);
  return true;
}

bool TimedRewards::ClaimPrize(int index) { return Claim(index, false); }
bool TimedRewards::ClaimPrizeSkippingWait(int index) { return Claim(index, true); }

void TimedRewards::Reset() {
  store_.Delete(kNextClaimKey);
  store_.Delete(kClaimCountKey);
  store_.Save();
  // With no earlier value, the next frame end notes the open claim without raising onCanClaim.
  couldClaim_.reset();
}

void TimedRewards::OnFrameEnd() {
  if (store_.Has(kNextClaimKey)) {
    const int64_t next = kEpoch + store_.Get(kNextClaimKey);
    if (next - clock_->NowSeconds() > waitSeconds) {
      // The clock went back: restart one wait from now instead of locking the player out.
      store_.Set(kNextClaimKey, static_cast<int>(clock_->NowSeconds() + waitSeconds - kEpoch));
    }
  }
  const bool can = CanClaim();
  // Only the step from closed to open counts; on the first frame there is nothing to compare with.
  const bool opened = couldClaim_.has_value() && !*couldClaim_ && can;
  couldClaim_ = can;
  panel_.Refresh();
  if (opened) onCanClaim.Raise();
}

}  // namespace host::rewards
