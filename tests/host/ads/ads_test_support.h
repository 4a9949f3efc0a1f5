#pragma once
// A test world with the simulated ad network on its built-in defaults (independent of
// assets/settings/ads.yaml), and a journal that handlers on any thread may write to.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/ads/ad_network.h"
#include "host/scene/yaml_reader.h"
#include "support/world.h"

namespace ads_test {

// Notifications in arrival order, each marked with the thread it arrived on.
class Journal {
 public:
  Journal() : main_(std::this_thread::get_id()) {}
  void Add(const std::string& what) {
    std::lock_guard lock(mutex_);
    lines_.push_back(what);
    if (std::this_thread::get_id() != main_) ++offMain_;
  }
  std::vector<std::string> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  int offMainCount() const {
    std::lock_guard lock(mutex_);
    return offMain_;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
    offMain_ = 0;
  }

 private:
  mutable std::mutex mutex_;
  std::thread::id main_;
  std::vector<std::string> lines_;
  int offMain_ = 0;
};

using Lines = std::vector<std::string>;

struct AdsWorld {
  explicit AdsWorld(uint64_t seed = 1) : world(Options(seed)), net(host::ads::AdNetwork::Get()) {
    net.SetSettings(host::ads::NetworkSettings{});
  }
  static host::testing::WorldOptions Options(uint64_t seed) {
    host::testing::WorldOptions o;
    o.seed = seed;
    return o;
  }
  // Applies a network step written in YAML, failing the test on an error.
  void Set(const std::string& yaml) {
    host::DataNode step;
    std::string error;
    ASSERT_TRUE(host::ReadYamlText(yaml, "test step", step, error)) << error;
    ASSERT_TRUE(host::ads::ApplyNetworkSetting(step, error)) << error;
  }
  void Real(double seconds) { world.AdvanceReal(seconds); }
  const host::ads::AdOverlay& overlay() const { return net.presentation().overlay; }

  host::testing::World world;
  host::ads::AdNetwork& net;
};

}  // namespace ads_test
