// The road of one rewarded ad, as a game behaviour sees it: a behaviour in a test world asks
// the mobile SDK for a rewarded ad, the network is steered by a step (as a scenario does),
// and the behaviour observes the notifications that the executor hands to it on the main
// thread.
#include <memory>

#include "ads_test_support.h"
#include "host/ads/main_thread_executor.h"
#include "host/ads/mobile_ads.h"
#include "host/ads/rewarded_ad.h"

using namespace host::ads;
using ads_test::AdsWorld;

namespace {

// Mirrors the ad manager's way: handlers on the SDK thread only hand over; the work runs on
// the main thread, where the behaviour's fields are touched.
class RewardWatcher : public host::Behaviour {
 public:
  std::vector<std::string> seen;  // main thread only
  std::vector<uint64_t> frames;
  bool mainOnly = true;
  std::thread::id mainId = std::this_thread::get_id();

  void Start() override {
    MobileAds::Initialize([this](const InitializationStatus&) {
      MainThreadExecutor::ExecuteInUpdate([this] {
        Note("initialised");
        Request();
      });
    });
  }
  void Request() {
    ad = std::make_unique<RewardedAd>(SampleAdUnits::Rewarded);
    ad->OnUserEarnedReward.Add(this, &RewardWatcher::HandleRewarded);
    ad->OnAdClosed.Add(this, &RewardWatcher::HandleClosed);
    ad->LoadAd(AdRequest::Builder().Build());
  }
  void HandleRewarded(RewardedAd&, const Reward&) {
    MainThreadExecutor::ExecuteInUpdate([this] { Note("reward"); });
  }
  void HandleClosed(RewardedAd&, const AdEventArgs&) {
    MainThreadExecutor::ExecuteInUpdate([this] {
      Note("closed");
      if (++closes < 2) Request();
    });
  }
  void Update() override {
    if (ad && ad->IsLoaded()) {
      Note("show");
      ad->Show();
    }
  }
  std::unique_ptr<RewardedAd> ad;
  int closes = 0;

 private:
  void Note(const std::string& what) {
    seen.push_back(what);
    frames.push_back(host::Time::frameCount());
    if (std::this_thread::get_id() != mainId) mainOnly = false;
  }
};

}  // namespace

TEST(RewardRoadThread, BehaviourSeesTheStepsOutcomesOnTheMainThread) {
  AdsWorld w;
  // Rewarded ads fill on the mobile SDK; the first viewer finishes, reported on the SDK thread.
  w.Set("{kind: init, network: mobile, latency: 0.3, thread: sdk}");
  w.Set("{kind: rewarded, network: mobile, fill: true, latency: 0.5, show: 5, outcome: finish, thread: sdk}");
  auto& go = w.world.Create("AdsWatcher");
  auto* watcher = go.AddComponent<RewardWatcher>();
  w.Real(6.1);  // the first ad has closed (about 5.9 s in) and the next one is loading
  ASSERT_EQ(watcher->seen.size(), 4u);
  // The next viewer closes early: no reward.
  w.Set("{kind: rewarded, outcome: close_early, close_after: 1}");
  w.Real(3);
  EXPECT_EQ(watcher->seen, (std::vector<std::string>{"initialised", "show", "reward", "closed", "show", "closed"}));
  EXPECT_TRUE(watcher->mainOnly);
  // The reward and the close were reported in the same frame; both arrive in the next one.
  ASSERT_EQ(watcher->frames.size(), 6u);
  EXPECT_EQ(watcher->frames[2], watcher->frames[3]);
  EXPECT_FALSE(w.world.log().Contains(host::LogLevel::Error, "")) << "no error on the way";
}
