// The mobile SDK's SDK thread: handlers run there, never on the main thread, and their work
// reaches the game only through the executor, on the main thread, in the next frame.
#include <atomic>
#include <memory>

#include "ads_test_support.h"
#include "host/ads/interstitial_ad.h"
#include "host/ads/main_thread_executor.h"
#include "host/ads/mobile_ads.h"
#include "host/ads/rewarded_ad.h"

using namespace host::ads;
using ads_test::AdsWorld;

// The handler and the work it hands over are timed separately. Frames are stepped one at a time so
// that the frame in which the handler ran can be read from the clock and compared with the frame
// the work recorded for itself.
TEST(SdkThread, HandlerRunsOffMainAndItsWorkRunsOnMainInTheNextFrame) {
  AdsWorld w;
  w.Set("{kind: interstitial, latency: 0.1, thread: sdk}");
  const auto mainId = std::this_thread::get_id();
  // Both flags are atomic because the SDK thread writes them while the main thread polls.
  // handlerOnMain starts as true, so the later check for false passes only if the handler really
  // stored its answer.
  std::atomic<bool> handlerRan{false};
  std::atomic<bool> handlerOnMain{true};
  bool workRan = false, workOnMain = false;
  uint64_t workFrame = 0;

  InterstitialAd ad(SampleAdUnits::Interstitial);
  ad.OnAdLoaded.Add([&](InterstitialAd&, const AdEventArgs&) {
    handlerOnMain = std::this_thread::get_id() == mainId;
    // Stored after handlerOnMain, so once the loop sees handlerRan as true the other flag already
    // holds its final value.
    handlerRan = true;
    MainThreadExecutor::ExecuteInUpdate([&] {
      workRan = true;
      workOnMain = std::this_thread::get_id() == mainId;
      workFrame = w.world.engine().clock().frameCount();
    });
  });
  ad.LoadAd(AdRequest{});

  uint64_t handlerFrame = 0;
  // The cap of 60 frames turns a handler that does not come into a failed assertion below instead
  // of an endless loop.
  for (int i = 0; i < 60 && !handlerRan; ++i) {
    w.world.Step(1);
    if (handlerRan) {
      handlerFrame = w.world.engine().clock().frameCount();
      EXPECT_FALSE(workRan) << "the handed-over work waits for the next frame";
    }
  }
  ASSERT_TRUE(handlerRan);
  EXPECT_FALSE(handlerOnMain);
  w.world.Step(1);
  EXPECT_TRUE(workRan);
  EXPECT_TRUE(workOnMain);
  // If the handler was seen in frame 7, the work must have recorded frame 8: not the same frame,
  // and not a later one.
  EXPECT_EQ(workFrame, handlerFrame + 1);
}

TEST(SdkThread, EveryNotificationOfARewardedAdUsesTheSameSdkThreadInOrder) {
  AdsWorld w;
  w.Set("{kind: rewarded, latency: 0, show: 1, thread: sdk}");
  // Guards ids, which the handlers fill on the SDK thread and the test reads on the main thread.
  // order needs no lock because the executor fills it on the main thread.
  std::mutex m;
  std::vector<std::thread::id> ids;
  std::vector<std::string> order;  // filled on the main thread through the executor
  RewardedAd ad(SampleAdUnits::Rewarded);
  auto note = [&](const char* what) {
    {
      // The inner block releases the lock before the executor is called, so the executor is not
      // entered with m held.
      std::lock_guard lock(m);
      ids.push_back(std::this_thread::get_id());
    }
    // what is captured by value because the parameter is gone when the work runs. The pointer
    // itself stays good, as the callers pass string literals.
    MainThreadExecutor::ExecuteInUpdate([&order, what] { order.push_back(what); });
  };
  ad.OnAdLoaded.Add([&](RewardedAd&, const AdEventArgs&) { note("loaded"); });
  ad.OnAdOpening.Add([&](RewardedAd&, const AdEventArgs&) { note("opening"); });
  ad.OnUserEarnedReward.Add([&](RewardedAd&, const Reward&) { note("earned"); });
  ad.OnAdClosed.Add([&](RewardedAd&, const AdEventArgs&) { note("closed"); });
  ad.LoadAd(AdRequest{});
  w.world.Step(2);
  ASSERT_TRUE(ad.IsLoaded());
  ad.Show();
  // Two seconds outlast the one-second show, with frames to spare for the executor to deliver the
  // last label.
  w.Real(2);
  EXPECT_EQ(order, (std::vector<std::string>{"loaded", "opening", "earned", "closed"}));
  std::lock_guard lock(m);
  ASSERT_EQ(ids.size(), 4u);
  for (auto id : ids) {
    EXPECT_EQ(id, ids[0]);
    EXPECT_NE(id, std::this_thread::get_id());
  }
  EXPECT_EQ(ids[0], w.net.sdkThreadId());
}

TEST(SdkThread, InitializationCompletesOnTheSdkThread) {
  AdsWorld w;
  w.Set("{kind: init, latency: 0.2, thread: sdk}");
  std::atomic<bool> onSdk{false};
  int steps = 0;  // main thread only
  MobileAds::Initialize([&](const InitializationStatus&) {
    onSdk = std::this_thread::get_id() != std::thread::id() && std::this_thread::get_id() == w.net.sdkThreadId();
    MainThreadExecutor::ExecuteInUpdate([&] { ++steps; });
  });
  // Half a second covers the 0.2 latency and the further frame that the handed-over increment
  // needs.
  w.Real(0.5);
  EXPECT_TRUE(onSdk);
  EXPECT_EQ(steps, 1);
}

// A handler that calls the SDK straight from the SDK thread is refused with a clear error,
// and the ad is untouched; the same call handed over through the executor works.
TEST(SdkThread, SdkCallsFromTheSdkThreadAreRefused) {
  AdsWorld w;
  w.Set("{kind: interstitial, latency: 0, thread: sdk}");
  InterstitialAd ad(SampleAdUnits::Interstitial);
  ad.OnAdLoaded.Add([&](InterstitialAd& sender, const AdEventArgs&) {
    sender.Show();  // wrong: not on the main thread
    // The reference is used after the handler has returned, so the ad must outlive the queued
    // work. Here it is a local of the test and does.
    MainThreadExecutor::ExecuteInUpdate([&sender] { sender.Show(); });
  });
  ad.LoadAd(AdRequest{});
  // The first frame brings the load report and the refused call: an error in the log and no
  // overlay. The second frame runs the handed-over Show, and the overlay appears.
  w.world.Step(1);
  EXPECT_TRUE(w.world.log().Contains(host::LogLevel::Error, "InterstitialAd.Show was called on the SDK thread"));
  EXPECT_FALSE(w.overlay().showing);
  w.world.Step(1);
  EXPECT_TRUE(w.overlay().showing);
}

TEST(SdkThread, ThrowingHandlerIsReportedAndLaterHandlersStillRun) {
  AdsWorld w;
  w.Set("{kind: interstitial, latency: 0, thread: sdk}");
  InterstitialAd ad(SampleAdUnits::Interstitial);
  std::atomic<int> after{0};
  // Added before the counting handler on the same ad, so the count can reach 2 only if the
  // exception stops neither the rest of this ad's handlers nor the other ad's report.
  ad.OnAdLoaded.Add([](InterstitialAd&, const AdEventArgs&) { throw std::runtime_error("handler broke"); });
  ad.OnAdLoaded.Add([&](InterstitialAd&, const AdEventArgs&) { ++after; });
  InterstitialAd other(SampleAdUnits::Interstitial);
  other.OnAdLoaded.Add([&](InterstitialAd&, const AdEventArgs&) { ++after; });
  ad.LoadAd(AdRequest{});
  other.LoadAd(AdRequest{});
  w.world.Step(2);
  EXPECT_TRUE(w.world.log().Contains(host::LogLevel::Error, "handler broke"));
  EXPECT_EQ(after, 2) << "the other handlers of the same report and of the next one still run";
}
