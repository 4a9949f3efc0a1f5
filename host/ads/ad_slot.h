#pragma once
// AdSlot: the state of one mobile SDK ad object (banner, interstitial, rewarded or rewarded
// interstitial), shared between the object the game holds and the network that serves it.
// The network keeps only weak references, so either side may go first; the link to the
// network reads null once the network's service is gone.
#include <cstdint>
#include <memory>
#include <string>

#include "host/ads/ad_types.h"

namespace host::ads {

class AdNetwork;

struct NetworkLink {
  AdNetwork* network = nullptr;  // main thread only; cleared when the service goes
};

struct AdSlot {
  enum class State { Idle, Loading, Loaded, FailedToLoad, Showing, Shown, Destroyed };

  std::shared_ptr<NetworkLink> link;
  AdKind kind = AdKind::Interstitial;
  std::string unitId;
  State state = State::Idle;
  uint64_t loadToken = 0;  // bumped by every load and by Destroy, so stale completions drop
  uint64_t showId = 0;     // the network's show while State::Showing
  std::string advertiser;
  bool testAd = false;
  void* owner = nullptr;  // the game-facing object; null once it is gone
  // Banners.
  AdSize size;
  AdPosition position = AdPosition::Bottom;
  bool visible = true;  // a banner shows as soon as it loads unless hidden
  uint64_t order = 0;

  AdNetwork* network() const { return link ? link->network : nullptr; }
};

}  // namespace host::ads
