// Settings files: the ad network and rewards, input bindings, links and the build list.
#include "fuzz_support.h"
#include "game/frontend/link_settings.h"
#include "host/ads/network_settings.h"
#include "host/input/input_bindings.h"
#include "host/scene/build_list.h"
#include "host/scene/yaml_reader.h"

// Runs one input through four settings readers: the ad network and input bindings share one parsed
// tree, while the links and the build list each read the same text from a scratch file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  std::string text = fuzz::Text(data, size);
  host::DataNode root;
  std::string error;
  if (host::ReadYamlText(text, "settings.yaml", root, error)) {
    host::ads::NetworkSettings network;
    host::ads::ReadNetworkSettings(root, network, error);
    host::InputBindings bindings;
    std::vector<std::string> errors;
    host::ParseInputBindings(root, bindings, errors);
  }
  // Written even when the parse above failed, so malformed text still reaches both file readers.
  std::string file = fuzz::WriteScratch("settings/links.yaml", text);
  LinkSettings links;
  LinkSettings::Load(file, links, error);
  host::BuildList list;
  host::LoadErrors loadErrors;
  list.Read(file, loadErrors);
  return 0;
}
