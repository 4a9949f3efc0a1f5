// The character and hint screens asking the ad manager for rewarded videos on the simulated
// network: a filled ad pays one step (or 10 cash); an unfilled one pays nothing.
#include <gtest/gtest.h>

#include "game/ads/ads_manager.h"
#include "game/flow/level_manager.h"
#include "game/frontend/avatar_selection.h"
#include "game/frontend/hint_screen.h"
#include "game/register_types.h"
#include "host/ads/ad_network.h"
#include "host/prefs/player_prefs.h"
#include "host/ui/text.h"
#include "support/world.h"

using host::PlayerPrefs;
using host::ads::AdKind;
using host::ads::Network;

namespace {

// Sets up the world and the simulated ad network for both tests. The network is one shared object
// reached through Get(), so the constructor writes the settings of each kind again for every
// scene. It does so before AdsManager is added, so that the manager's start-up and first requests
// already run under them.
struct AdsScene {
  host::testing::World world;
  host::ads::AdNetwork& net = host::ads::AdNetwork::Get();

  explicit AdsScene(bool fill) {
    RegisterGameTypes();
    for (Network n : {Network::Mobile, Network::Video, Network::Mediation}) {
      net.settings().of(n).init.latency = 0.05;
      for (auto& k : net.settings().of(n).kinds) {
        k.latency = 0.05;
        k.showSeconds = 1.0;
        // A wait of 100 s outlasts the roughly 3.5 s that either test runs, so an unfilled request
        // gets no second chance. A fill rate of 1 or 0 takes chance out of the result.
        k.retryAfter = 100.0;
        k.fillRate = fill ? 1.0 : 0.0;
      }
    }
    auto& go = world.Create("AdsManager");
    auto* ads = go.AddComponent<AdsManager>();
    ads->AdmobInterstitialIDAndroid = "unit/interstitial";
    ads->AdmobRewardVideoIDAndroid = "unit/rewarded";
    ads->vidoraIDAndroid = "game-1";
    ads->vidoraInterstitialAndroid = "video";
    ads->vidoraRewardedAndroid = "rewardedVideo";
    // Half a second leaves room for the 0.05 s start-up and then a 0.05 s ad load before a test
    // asks for a video.
    world.AdvanceReal(0.5);
  }
};

}  // namespace

class RewardedScreens : public ::testing::TestWithParam<bool> {};

TEST_P(RewardedScreens, UnlockVideoCountsOneStepOnlyWhenAnAdFills) {
  const bool fill = GetParam();
  AdsScene a(fill);
  auto& go = a.world.Create("Screen");
  // Kept inactive while the lists and texts are filled in, so the screen's start-up code does not
  // run on a half-built object.
  go.SetActive(false);
  auto* s = go.AddComponent<AvatarSelection>();
  for (const char* n : {"Rex", "Nova"}) {
    s->rider.push_back(a.world.Create(n));
    s->playerDetailTxt.push_back(a.world.Create(std::string(n) + "Detail"));
  }
  s->playerPrice = {0, 300};
  s->currency = a.world.Create("Cash").AddComponent<host::Text>();
  s->priceTxt = a.world.Create("Price").AddComponent<host::Text>();
  s->unlockCounterTxt = a.world.Create("Counter").AddComponent<host::Text>();
  for (auto* slot : {&s->lockSign, &s->unlockBtn, &s->buyBtn, &s->selectBtn, &s->avatarPrice, &s->outOfCash})
    *slot = a.world.Create("Part");
  go.SetActive(true);
  a.world.Step();
  // Moves the selection from Rex, priced 0, to Nova, priced 300, which is why the counter read
  // below has Nova's name in its key.
  s->RightKey();
  s->WatchUnlockVideoAd();
  a.world.Step();
  EXPECT_EQ(AdsManager::instance->ShowError(), !fill);  // the not-available notice
  // Three seconds covers the 1 s showing, after which the reward is due.
  a.world.AdvanceReal(3.0);
  // The counter runs down: one paid video takes it from 10 to 9, and an unfilled request leaves it
  // at 10.
  EXPECT_EQ(PlayerPrefs::GetInt("NovaPlayerUnlockCounter"), fill ? 9 : 10);
}

TEST_P(RewardedScreens, CoinsVideoPaysTenOnlyWhenAnAdFills) {
  const bool fill = GetParam();
  AdsScene a(fill);
  auto& lm = a.world.Create("LevelManager");
  auto* levels = lm.AddComponent<LevelManager>();
  levels->testMode = true;
  auto* screen = a.world.Create("Hints").AddComponent<HintScreen>();
  screen->currency = a.world.Create("Cash").AddComponent<host::Text>();
  // Stored before the first frame, so the screen starts with 95 in place and a paid video makes
  // 105.
  PlayerPrefs::SetInt("Currency", 95);
  a.world.Step();
  screen->WatchRewardedVideo10Cash();
  a.world.AdvanceReal(3.0);
  EXPECT_EQ(PlayerPrefs::GetInt("Currency"), fill ? 105 : 95);
}

INSTANTIATE_TEST_SUITE_P(Fill, RewardedScreens, ::testing::Values(true, false), [](const auto& info) {
  return info.param ? std::string("Filled") : std::string("NotFilled");
});
