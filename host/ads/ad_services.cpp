/*
 * Installs the ad network and both rewards services in an engine, then configures them from one
 * YAML file. The services are added first because LoadAdSettings looks each of them up in the
 * engine and passes over those it does not find. Loading checks the whole file against temporary
 * objects before it touches the installed ones.
 */
#include "host/ads/ad_services.h"

#include <filesystem>

#include "host/ads/ad_network.h"
#include "host/ads/daily_rewards.h"
#include "host/ads/timed_rewards.h"
#include "host/core/log.h"
#include "host/engine.h"
#include "host/scene/asset_database.h"
#include "host/scene/yaml_reader.h"

namespace host::ads {

bool LoadAdSettings(Engine& engine, const std::string& path, std::string& error) {
  DataNode root;
  if (!ReadYamlFile(path, root, error)) return false;
  AdNetwork* network = engine.Find<AdNetwork>();
  auto* daily = engine.Find<rewards::DailyRewards>();
  auto* timed = engine.Find<rewards::TimedRewards>();
  // Check everything before changing anything, so a bad file leaves all three as they were.
  NetworkSettings settings = network ? network->settings() : NetworkSettings{};
  if (!ReadNetworkSettings(root, settings, error)) return false;
  // These temporary objects try the same nodes first, so the real Configure calls below receive
  // input that has already been accepted once. A section missing from the file leaves its service
  // unchanged.
  rewards::DailyRewards dailyCheck;
  rewards::TimedRewards timedCheck;
  const DataNode* dailyNode = root.IsMap() ? root.Find("daily_rewards") : nullptr;
  const DataNode* timedNode = root.IsMap() ? root.Find("timed_rewards") : nullptr;
  if (dailyNode && !dailyCheck.Configure(*dailyNode, error)) return false;
  if (timedNode && !timedCheck.Configure(*timedNode, error)) return false;
  if (network) network->SetSettings(settings);
  if (daily && dailyNode) daily->Configure(*dailyNode, error);
  if (timed && timedNode) timed->Configure(*timedNode, error);
  return true;
}

void InstallAdServices(Engine& engine) {
  engine.AddService<AdNetwork>(engine);
  engine.AddService<rewards::DailyRewards>();
  engine.AddService<rewards::TimedRewards>();
  AssetDatabase* assets = engine.Find<AssetDatabase>();
  if (!assets) return;
  const std::string path = assets->PathOf("settings", "ads");
  std::error_code ec;
  // The error_code form reports a filesystem error as false instead of throwing, so a path that
  // cannot be checked is treated like an absent file.
  if (!std::filesystem::exists(path, ec)) return;
  std::string error;
  if (!LoadAdSettings(engine, path, error))
    Debug::LogError("Ad settings: " + error + " (the built-in defaults are used)");
}

}  // namespace host::ads
