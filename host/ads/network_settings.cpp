/*
 * Turns parsed settings data into the simulated ad networks' behaviour, either from a whole
 * document or from one step that overlays a few values. Both entry points work on a copy of the
 * caller's settings and move it back only after the last key is accepted, so the helpers may write
 * straight into that copy and stop at the first error. Control goes through the network and kind
 * readers down to small value readers, which put a message in the shared error string and return
 * false up the chain. Keys left out keep their earlier value.
 */
#include "host/ads/network_settings.h"

#include <cmath>
#include <set>

namespace host::ads {

NetworkSettings::NetworkSettings() {
  // The mobile SDK reports on a thread of its own, like the real one on phones.
  NetworkProfile& mobile = of(Network::Mobile);
  mobile.init.thread = ReportThread::Sdk;
  for (auto& k : mobile.kinds) k.thread = ReportThread::Sdk;
  // A document's 'placements' map is merged into these two, so they stay in place unless it names
  // the same ids.
  of(Network::Video).placements = {{"video", AdKind::Interstitial}, {"rewardedVideo", AdKind::Rewarded}};
  of(Network::Mediation).advertisers = {"Sample Advertiser"};
}

namespace {

// Gives the position prefix of a message: a node at 3:5 yields "3:5: ", while an empty or 0:0
// position yields no prefix.
std::string Where(const DataNode& n) {
  std::string w = n.where().ToString();
  return w.empty() || w == "0:0" ? std::string() : w + ": ";
}

// Returns false in every case, so a reader can set the message and leave in one return statement.
bool Fail(std::string& error, const DataNode& n, const std::string& message) {
  error = Where(n) + message;
  return false;
}

bool ReadSeconds(const DataNode& n, const char* key, double& out, std::string& error) {
  double v;
  // The finite test is needed because NaN compares false with v < 0 and would otherwise pass.
  if (!n.AsDouble(v) || !std::isfinite(v) || v < 0)
    return Fail(error, n,
                std::string("'") + key + "' must be a number of seconds, 0 or more (got '" + n.ToString() + "')");
  out = v;
  return true;
}

bool ReadThread(const DataNode& n, Network network, ReportThread& out, std::string& error) {
  auto t = ReportThreadFromName(n.scalar());
  if (!n.IsScalar() || !t) return Fail(error, n, "'thread' must be main or sdk (got '" + n.ToString() + "')");
  if (*t == ReportThread::Sdk && network != Network::Mobile)
    return Fail(error, n, std::string("the ") + ToString(network) + " network reports on the main thread only");
  out = *t;
  return true;
}

// Replaces the earlier list instead of adding to it. After an error the list may be empty or half
// filled, which the callers allow for by dropping their whole working copy.
bool ReadOutcomes(const DataNode& n, std::vector<std::pair<ViewerOutcome, double>>& out, std::string& error) {
  const char* help = "'outcome' must be one of finish, skip, close_early, fail, viewer, or a map of them to weights";
  out.clear();
  if (n.IsScalar()) {
    auto o = ViewerOutcomeFromName(n.scalar());
    if (!o) return Fail(error, n, std::string(help) + " (got '" + n.scalar() + "')");
    out.push_back({*o, 1.0});
    return true;
  }
  if (!n.IsMap() || n.size() == 0) return Fail(error, n, help);
  double total = 0;
  for (const auto& [name, weight] : n.entries()) {
    auto o = ViewerOutcomeFromName(name);
    if (!o) return Fail(error, weight, std::string(help) + " (got '" + name + "')");
    double w;
    if (!weight.AsDouble(w) || !std::isfinite(w) || w < 0)
      return Fail(error, weight, "the weight of '" + name + "' must be a number, 0 or more");
    // Weights are stored as given, not scaled to 1: {finish: 3, skip: 1} keeps 3 and 1, with a
    // total of 4.
    out.push_back({*o, w});
    total += w;
  }
  // A single weight of 0 is accepted, but with all of them 0 no outcome could be rolled.
  if (total <= 0) return Fail(error, n, "the outcome weights add up to 0");
  return true;
}

// This table decides which kinds a network serves; settings documents, steps and placement ids are
// all checked against it.
bool KindAllowed(Network network, AdKind kind) {
  switch (network) {
    case Network::Mobile:
      return true;
    case Network::Video:
      return kind == AdKind::Interstitial || kind == AdKind::Rewarded;
    case Network::Mediation:
      return kind == AdKind::Interstitial;
  }
  return false;
}

bool CheckKind(Network network, AdKind kind, const DataNode& where, std::string& error) {
  if (KindAllowed(network, kind)) return true;
  return Fail(error, where, std::string("the ") + ToString(network) + " network serves no " + ToString(kind) + " ads");
}

// One key of a kind setting; false with `error` set when the key is known but bad, and
// `known` false when the key is not a kind key.
bool ReadKindKey(const std::string& key, const DataNode& v, Network network, KindSetting& s, bool& known,
                 std::string& error) {
  // Set first so that an early return for a bad value still counts as a known key; only falling
  // past the last test clears it.
  known = true;
  if (key == "fill") {
    bool b;
    double d;
    // The boolean reading is tried first: true becomes 1.0 and false 0.0, while 0.25 is stored as
    // it is and 1.5 is refused.
    if (v.AsBool(b))
      s.fillRate = b ? 1.0 : 0.0;
    else if (v.AsDouble(d) && d >= 0 && d <= 1)
      s.fillRate = d;
    else
      return Fail(error, v, "'fill' must be true, false or a fill rate from 0 to 1 (got '" + v.ToString() + "')");
    return true;
  }
  if (key == "latency") return ReadSeconds(v, "latency", s.latency, error);
  if (key == "show") return ReadSeconds(v, "show", s.showSeconds, error);
  if (key == "skip_after") return ReadSeconds(v, "skip_after", s.skipAfter, error);
  if (key == "close_after") return ReadSeconds(v, "close_after", s.closeAfter, error);
  if (key == "retry_after") return ReadSeconds(v, "retry_after", s.retryAfter, error);
  if (key == "outcome") return ReadOutcomes(v, s.outcomes, error);
  if (key == "thread") return ReadThread(v, network, s.thread, error);
  if (key == "reward_type") {
    if (!v.IsScalar()) return Fail(error, v, "'reward_type' must be a text");
    s.rewardType = v.scalar();
    return true;
  }
  if (key == "reward_amount") {
    double d;
    // Unlike the times, a negative amount is accepted here; only a value that is no number, NaN
    // and infinities are refused.
    if (!v.AsDouble(d) || !std::isfinite(d)) return Fail(error, v, "'reward_amount' must be a number");
    s.rewardAmount = d;
    return true;
  }
  // An unknown key is not an error at this level: true with known false lets each caller word its
  // own message with the keys valid there.
  known = false;
  return true;
}

// Used only in error messages, so it has to be kept in step by hand with the keys ReadKindKey
// tests.
const char* kKindKeys =
    "fill, latency, show, skip_after, close_after, retry_after, outcome, thread, reward_type, reward_amount";

bool ReadKindMap(const DataNode& n, Network network, KindSetting& s, std::string& error) {
  if (!n.IsMap()) return Fail(error, n, "an ad kind's settings must be a map of " + std::string(kKindKeys));
  for (const auto& [key, v] : n.entries()) {
    bool known;
    if (!ReadKindKey(key, v, network, s, known, error)) return false;
    if (!known) return Fail(error, v, "unknown key '" + key + "' (known: " + kKindKeys + ")");
  }
  return true;
}

// 'supported' is refused here although InitSetting holds it; documents give it directly under the
// video network.
bool ReadInitMap(const DataNode& n, Network network, InitSetting& s, std::string& error) {
  if (!n.IsMap()) return Fail(error, n, "'init' must be a map of latency, thread");
  for (const auto& [key, v] : n.entries()) {
    if (key == "latency") {
      if (!ReadSeconds(v, "latency", s.latency, error)) return false;
    } else if (key == "thread") {
      if (!ReadThread(v, network, s.thread, error)) return false;
    } else {
      return Fail(error, v, "unknown key '" + key + "' in 'init' (known: latency, thread)");
    }
  }
  return true;
}

bool ReadAdvertisers(const DataNode& n, std::vector<std::string>& out, std::string& error) {
  std::vector<std::string> names;
  if (n.IsScalar())
    names.push_back(n.scalar());
  else if (n.IsSequence())
    for (const auto& item : n.items()) {
      if (!item.IsScalar()) return Fail(error, item, "an advertiser name must be a text");
      names.push_back(item.scalar());
    }
  // Catches an empty list as well as a node that is neither scalar nor sequence, since both leave
  // names empty.
  if (names.empty()) return Fail(error, n, "'advertisers' must be a name or a non-empty list of names");
  out = std::move(names);
  return true;
}

bool ReadPlacements(const DataNode& n, std::map<std::string, AdKind>& out, std::string& error) {
  if (!n.IsMap()) return Fail(error, n, "'placements' must map placement ids to interstitial or rewarded");
  for (const auto& [id, kindNode] : n.entries()) {
    auto k = AdKindFromName(kindNode.scalar());
    if (!kindNode.IsScalar() || !k || !KindAllowed(Network::Video, *k))
      return Fail(error, kindNode, "placement '" + id + "' must be interstitial or rewarded");
    out[id] = *k;
  }
  return true;
}

bool ReadBoolKey(const DataNode& v, const char* key, bool& out, std::string& error) {
  if (!v.AsBool(out)) return Fail(error, v, std::string("'") + key + "' must be true or false");
  return true;
}

bool ReadSeed(const DataNode& v, uint64_t& out, std::string& error) {
  double d;
  // NaN fails the floor comparison. The upper bound lies just under 2^53 (about 9.007e15), so each
  // whole number in range is exact in a double and fits uint64_t.
  if (!v.AsDouble(d) || d < 0 || d != std::floor(d) || d > 9.0e15)
    return Fail(error, v, "'seed' must be a whole number, 0 or more");
  out = static_cast<uint64_t>(d);
  return true;
}

// 'supported' and 'placements' have a meaning only for the video network; under another network
// they go on to the kind lookup like any other name.
bool ReadProfile(const DataNode& n, Network network, NetworkProfile& p, std::string& error) {
  if (!n.IsMap()) return Fail(error, n, std::string("'") + ToString(network) + "' must be a map");
  for (const auto& [key, v] : n.entries()) {
    if (key == "init") {
      if (!ReadInitMap(v, network, p.init, error)) return false;
    } else if (key == "advertisers") {
      if (!ReadAdvertisers(v, p.advertisers, error)) return false;
    } else if (key == "supported" && network == Network::Video) {
      if (!ReadBoolKey(v, "supported", p.init.supported, error)) return false;
    } else if (key == "placements" && network == Network::Video) {
      if (!ReadPlacements(v, p.placements, error)) return false;
    } else if (auto kind = AdKindFromName(key)) {
      if (!CheckKind(network, *kind, v, error)) return false;
      if (!ReadKindMap(v, network, p.kinds[static_cast<int>(*kind)], error)) return false;
    } else {
      return Fail(error, v, "unknown key '" + key + "' in '" + ToString(network) + "'");
    }
  }
  return true;
}

}  // namespace

bool ReadNetworkSettings(const DataNode& root, NetworkSettings& settings, std::string& error) {
  if (root.IsNull()) return true;
  if (!root.IsMap()) return Fail(error, root, "the ad settings must be a map");
  NetworkSettings next = settings;
  for (const auto& [key, v] : root.entries()) {
    if (key == "seed") {
      if (!ReadSeed(v, next.seed, error)) return false;
    } else if (auto network = NetworkFromName(key)) {
      if (!ReadProfile(v, *network, next.of(*network), error)) return false;
    } else if (key == "daily_rewards" || key == "timed_rewards") {
      continue;  // the rewards package reads these
    } else {
      return Fail(error, v,
                  "unknown key '" + key + "' (known: seed, mobile, video, mediation, daily_rewards, timed_rewards)");
    }
  }
  settings = std::move(next);
  return true;
}

// Works in two passes: network and kind are looked up first because they decide where the other
// keys are stored and which are allowed, so their position in the step does not matter. A step
// without a network means mobile.
bool ApplyNetworkStep(const DataNode& step, NetworkSettings& settings, std::string& error) {
  if (!step.IsMap()) return Fail(error, step, "an ad network step must be a map, e.g. {kind: rewarded, fill: true}");
  NetworkSettings next = settings;
  Network network = Network::Mobile;
  if (const DataNode* n = step.Find("network")) {
    auto parsed = NetworkFromName(n->scalar());
    if (!n->IsScalar() || !parsed)
      return Fail(error, *n, "'network' must be mobile, video or mediation (got '" + n->ToString() + "')");
    network = *parsed;
  }
  NetworkProfile& profile = next.of(network);
  std::optional<AdKind> kind;
  // init is not an AdKind, so it has a flag of its own; at most one of init and kind is set after
  // the block below.
  bool init = false;
  if (const DataNode* k = step.Find("kind")) {
    if (k->IsScalar() && k->scalar() == "init") {
      init = true;
    } else {
      kind = AdKindFromName(k->scalar());
      if (!k->IsScalar() || !kind)
        return Fail(error, *k,
                    "'kind' must be banner, interstitial, rewarded, rewarded_interstitial or init (got '" +
                        k->ToString() + "')");
      if (!CheckKind(network, *kind, *k, error)) return false;
    }
  }
  for (const auto& [key, v] : step.entries()) {
    if (key == "network" || key == "kind") continue;
    if (key == "seed") {
      if (!ReadSeed(v, next.seed, error)) return false;
    } else if (key == "advertisers" || key == "advertiser") {
      if (!ReadAdvertisers(v, profile.advertisers, error)) return false;
    } else if (key == "supported") {
      if (network != Network::Video) return Fail(error, v, "'supported' applies to the video network only");
      if (!ReadBoolKey(v, "supported", profile.init.supported, error)) return false;
    } else if (key == "placement") {
      if (network != Network::Video || !kind)
        return Fail(error, v, "'placement' needs network: video and a kind (interstitial or rewarded)");
      if (!v.IsScalar() || v.scalar().empty()) return Fail(error, v, "'placement' must be a placement id");
      // CheckKind has already limited the kind to interstitial or rewarded. {network: video, kind:
      // rewarded, placement: bonus} maps bonus to rewarded, replacing any earlier kind for that
      // id.
      profile.placements[v.scalar()] = *kind;
    } else if (init) {
      if (key == "latency") {
        if (!ReadSeconds(v, "latency", profile.init.latency, error)) return false;
      } else if (key == "thread") {
        if (!ReadThread(v, network, profile.init.thread, error)) return false;
      } else {
        return Fail(error, v, "unknown key '" + key + "' for kind: init (known: latency, thread)");
      }
    } else {
      // A bare {fill: false} stops here, since there is no kind whose setting it could change.
      if (!kind)
        return Fail(error, v,
                    "'" + key + "' needs a kind (banner, interstitial, rewarded, rewarded_interstitial, init)");
      bool known;
      if (!ReadKindKey(key, v, network, profile.kinds[static_cast<int>(*kind)], known, error)) return false;
      if (!known)
        return Fail(error, v,
                    "unknown key '" + key + "' (known: network, kind, seed, advertisers, supported, placement, " +
                        kKindKeys + ")");
    }
  }
  settings = std::move(next);
  return true;
}

}  // namespace host::ads
