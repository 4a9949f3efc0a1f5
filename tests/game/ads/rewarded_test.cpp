// Rewarded ads: which network shows, which event pays, the hand-over of SDK-thread reports to
// the main thread, and the rewarded interstitial.
#include <gtest/gtest.h>

#include <thread>

#include "ads_world.h"
#include "host/ads/rewarded_ad.h"

using namespace ads_test;

namespace {

// Counts raises of every reward event, and checks they come on the main thread.
struct EventCounter {
  // Indexed by reward type 1 to 5, the numbers passed to RewardedVideoAds. Slot 0 stays zero, so
  // counts[type] needs no offset.
  int counts[6] = {0, 0, 0, 0, 0, 0};
  bool offMainThread = false;
  // Taken when the counter is constructed, so build it on the test's main thread; the handlers
  // compare their own thread id with this one.
  std::thread::id main = std::this_thread::get_id();
  EventCounter() {
    // The position in this table ties an event to its type: RewardLife is 1, RewardDoubleCash 2,
    // RewardCoins 3, RewardUnlock 4 and RandomReward 5. The null entry fills place 0, which the
    // loop below skips by starting at 1.
    StaticEvent<>* events[] = {nullptr,
                               &AdsManager::RewardLife,
                               &AdsManager::RewardDoubleCash,
                               &AdsManager::RewardCoins,
                               &AdsManager::RewardUnlock,
                               &AdsManager::RandomReward};
    for (int t = 1; t <= 5; ++t)
      events[t]->Add("counter", [this, t] {
        ++counts[t];
        if (std::this_thread::get_id() != main) offMainThread = true;
      });
  }
  // The events are static and outlive the test, while the handlers capture `this`. Removing them
  // under the key they were added with keeps a later raise from reaching a dead counter.
  ~EventCounter() {
    for (auto* e : {&AdsManager::RewardLife, &AdsManager::RewardDoubleCash, &AdsManager::RewardCoins,
                    &AdsManager::RewardUnlock, &AdsManager::RandomReward})
      e->Remove("counter");
  }
  // Checked beside a single slot, this shows that no other event was raised: counts[2] == 1 with
  // total() == 1 means type 2 paid once and nothing else paid.
  int total() const { return counts[1] + counts[2] + counts[3] + counts[4] + counts[5]; }
};

TEST(RewardedAds, MobileRewardFromTheSdkThreadIsRaisedOnTheMainThread) {
  AdsWorld w;
  w.Thread(AdKind::Rewarded, ReportThread::Sdk);
  AdsManager& a = w.Start();
  EventCounter ev;
  // Kept to compare with the ad held after the close, which must be a different object.
  host::ads::RewardedAd* first = a.AdmobRewardAd();
  a.RewardedVideoAds(2);
  EXPECT_TRUE(w.world.Logged("Showing Admob rewarded"));
  EXPECT_EQ(a.RewardType(), 2);
  w.world.AdvanceReal(1.5);
  EXPECT_EQ(ev.counts[2], 1);
  EXPECT_EQ(ev.total(), 1);
  EXPECT_FALSE(ev.offMainThread);
  EXPECT_TRUE(w.world.Logged("Reward complete"));
  EXPECT_EQ(w.world.log().Count("Handle Reward Based Video Closed event received"), 1u);
  EXPECT_NE(a.AdmobRewardAd(), first);  // the close asked for the next one
  // One request comes from the start-up and one from the close. A show that requests nothing
  // leaves the count at 1, as the test with neither network ready checks.
  EXPECT_EQ(w.world.log().Count("Requesting for rewarded base video"), 2u);
  EXPECT_EQ(a.RewardType(), 2);  // not reset after paying
}

TEST(RewardedAds, EarnedRewardWaitsForTheNextFrameUpdate) {
  AdsWorld w;
  w.Thread(AdKind::Rewarded, ReportThread::Sdk);
  AdsManager& a = w.Start();
  EventCounter ev;
  a.RewardedVideoAds(3);
  // Step frame by frame: the earned-reward report arrives in the network's hook on the SDK
  // thread and must not be raised in that same frame.
  bool reportedWithoutRaise = false;
  // The limit of 200 frames makes a reward that does not arrive fail the check below instead of
  // looping for ever.
  for (int i = 0; i < 200 && ev.counts[3] == 0; ++i) {
    // Read before the step, so that a line logged during this frame shows up as a higher count.
    size_t before = w.world.log().Count("Reward complete");
    w.world.Step();
    if (w.world.log().Count("Reward complete") == before && ev.counts[3] == 0) reportedWithoutRaise = true;
  }
  EXPECT_EQ(ev.counts[3], 1);
  EXPECT_TRUE(reportedWithoutRaise);
  EXPECT_FALSE(ev.offMainThread);
}

TEST(RewardedAds, ClosedEarlyPaysNothingAndRequestsAgain) {
  AdsWorld w;
  // The viewer leaves before earning the reward, so the close is reported on its own. It must
  // still request the next ad, or there would be none for the next show.
  w.Outcome(Network::Mobile, AdKind::Rewarded, ViewerOutcome::CloseEarly);
  AdsManager& a = w.Start();
  EventCounter ev;
  a.RewardedVideoAds(2);
  w.world.AdvanceReal(1.5);
  EXPECT_EQ(ev.total(), 0);
  EXPECT_EQ(w.world.log().Count("Handle Reward Based Video Closed event received"), 1u);
  EXPECT_EQ(w.world.log().Count("Requesting for rewarded base video"), 2u);
}

// One run of the video network: the type asked for, how the viewing ends, the type that should be
// paid and the log line expected.
struct VideoCase {
  const char* name;
  int type;
  ViewerOutcome outcome;
  int paidType;  // 0: nothing
  // Matched together with the line, so a skip has to be logged as a warning and a failed show as
  // an error.
  host::LogLevel level;
  const char* line;
};

class VideoRewarded : public ::testing::TestWithParam<VideoCase> {};

TEST_P(VideoRewarded, FallsBackToTheVideoNetworkAndPaysOnFinish) {
  const VideoCase& c = GetParam();
  AdsWorld w;
  // With no mobile ad filled, RewardedVideoAds has to turn to the video network.
  w.Fill(Network::Mobile, AdKind::Rewarded, false);
  w.Outcome(Network::Video, AdKind::Rewarded, c.outcome);
  AdsManager& a = w.Start();
  EventCounter ev;
  a.RewardedVideoAds(c.type);
  EXPECT_TRUE(w.world.Logged("Showing Vidora rewarded"));
  // A failed show is not expected on screen; its case is judged by the error line and the missing
  // payment.
  if (c.outcome != ViewerOutcome::Fail) {
    EXPECT_TRUE(w.Showing(Network::Video));
  }
  w.world.AdvanceReal(1.5);
  EXPECT_TRUE(w.world.log().Contains(c.level, c.line));
  EXPECT_EQ(ev.total(), c.paidType ? 1 : 0);
  // paidType 0 stands for no event, so there is no slot to check and the total of zero says it
  // all. Type 7 ends here: the video finishes, but no event belongs to 7.
  if (c.paidType) {
    EXPECT_EQ(ev.counts[c.paidType], 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VideoRewarded,
    ::testing::Values(
        VideoCase{"CoinsOnFinish", 3, ViewerOutcome::Finish, 3, host::LogLevel::Info,
                  "Video completed - Offer a reward to the player"},
        VideoCase{"LifeOnFinish", 1, ViewerOutcome::Finish, 1, host::LogLevel::Info, "Video completed"},
        VideoCase{"RandomOnFinish", 5, ViewerOutcome::Finish, 5, host::LogLevel::Info, "Video completed"},
        VideoCase{"UnknownTypePaysNothing", 7, ViewerOutcome::Finish, 0, host::LogLevel::Info, "Video completed"},
        VideoCase{"SkippedPaysNothing", 2, ViewerOutcome::Skip, 0, host::LogLevel::Warning,
                  "Video was skipped - Do NOT reward the player"},
        VideoCase{"FailedPaysNothing", 2, ViewerOutcome::Fail, 0, host::LogLevel::Error, "Video failed to show"}),
    [](const auto& info) { return info.param.name; });

TEST(RewardedAds, NeitherNetworkReadyRaisesTheNotice) {
  AdsWorld w;
  w.Fill(Network::Mobile, AdKind::Rewarded, false);
  w.Fill(Network::Video, AdKind::Rewarded, false);
  AdsManager& a = w.Start();
  EventCounter ev;
  a.RewardedVideoAds(4);
  EXPECT_TRUE(a.ShowError());
  // The requested type is stored even though no ad could be shown.
  EXPECT_EQ(a.RewardType(), 4);
  EXPECT_TRUE(w.world.Logged("Rewarded ad is not loaded."));
  EXPECT_EQ(w.world.log().Count("Requesting for rewarded base video"), 1u);  // nothing requested
  EXPECT_FALSE(w.ShowingAny());
  // Leaves time for a late payment to turn up before the total is checked.
  w.world.AdvanceReal(3.0);
  EXPECT_EQ(ev.total(), 0);
}

TEST(RewardedAds, DirectShowsUseTheLastTypeOrPayNothing) {
  AdsWorld w;
  AdsManager& a = w.Start();
  EventCounter ev;
  a.ShowVidoraRewardedAd();  // before any RewardedVideoAds: type 0
  EXPECT_TRUE(w.Showing(Network::Video));
  w.world.AdvanceReal(1.5);
  EXPECT_TRUE(w.world.Logged("Video completed - Offer a reward to the player"));
  EXPECT_EQ(ev.total(), 0);

  // Calling the reward hook by hand pays by the stored type, and 0 matches none of the five
  // events.
  a.OnVideoReward();  // still type 0
  EXPECT_EQ(ev.total(), 0);
  a.AdmobShowRewardVideoAd();
  EXPECT_TRUE(w.world.Logged("Admob rewarded ad shown"));
  w.world.AdvanceReal(1.5);
  EXPECT_EQ(ev.total(), 0);
}

TEST(RewardedAds, AdmobShowWithoutALoadedAdRequestsAgainAndRaisesTheNotice) {
  AdsWorld w;
  w.Fill(Network::Mobile, AdKind::Rewarded, false);
  AdsManager& a = w.Start();
  a.AdmobShowRewardVideoAd();
  EXPECT_TRUE(w.world.Logged("Admob ad is not loaded. Requested again"));
  // The start-up makes the first request and the failed show the second. RewardedVideoAds differs:
  // with neither network ready it raises the notice without asking again.
  EXPECT_EQ(w.world.log().Count("Requesting for rewarded base video"), 2u);
  EXPECT_TRUE(a.ShowError());
}

TEST(RewardedAds, TwoSubscribersBothRunInOrder) {
  AdsWorld w;
  // No mobile fill, so the coins are paid through the video network's finish.
  w.Fill(Network::Mobile, AdKind::Rewarded, false);
  AdsManager& a = w.Start();
  std::vector<int> order;
  AdsManager::RewardCoins.Add("one", [&] { order.push_back(1); });
  AdsManager::RewardCoins.Add("two", [&] { order.push_back(2); });
  a.RewardedVideoAds(3);
  w.world.AdvanceReal(1.5);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  // The handlers refer to the local `order` and the event is static, so they must go before the
  // vector does.
  AdsManager::RewardCoins.Clear();
}

TEST(RewardedAds, RewardedInterstitialIsKeptShownOnceAndDropped) {
  AdsWorld w;
  AdsManager& a = w.Start();
  EventCounter ev;
  a.ShowRewardedInterstitialAd();  // none kept: nothing happens
  EXPECT_FALSE(w.ShowingAny());
  a.RequestAndLoadRewardedInterstitialAd();
  w.world.AdvanceReal(0.3);
  // An assertion, since the show below proves nothing unless an ad was kept.
  ASSERT_TRUE(a.HasRewardedInterstitialAd());
  a.ShowRewardedInterstitialAd();
  w.world.Step();
  EXPECT_TRUE(w.ShowingAny());
  w.world.AdvanceReal(1.5);
  EXPECT_FALSE(a.HasRewardedInterstitialAd());  // dismissed: dropped, no reload
  // The rewarded interstitial raises none of the five reward events, even when it has been shown
  // and dismissed.
  EXPECT_EQ(ev.total(), 0);
}

TEST(RewardedAds, RewardedInterstitialLoadErrorKeepsNothing) {
  AdsWorld w;
  w.Fill(Network::Mobile, AdKind::RewardedInterstitial, false);
  AdsManager& a = w.Start();
  a.RequestAndLoadRewardedInterstitialAd();
  // Longer than the 0.3 seconds in which the successful load above completes, so a load still
  // under way is not mistaken for a failed one.
  w.world.AdvanceReal(0.5);
  EXPECT_FALSE(a.HasRewardedInterstitialAd());
}

}  // namespace
