/*
 * Parses a small YAML map of addresses and stops at the first thing it does not recognise. Current
 * takes the location from CurrentPath and passes it to Load, then logs a failure instead of
 * passing it on. Nothing is cached, so each call of Current reads the file again.
 */
#include "game/frontend/link_settings.h"

#include <filesystem>

#include "host/core/data.h"
#include "host/core/log.h"
#include "host/scene/asset_database.h"
#include "host/scene/yaml_reader.h"

bool LinkSettings::Load(const std::string& path, LinkSettings& out, std::string& error) {
  // The error_code overload does not throw; a query that fails returns false and is reported as a
  // missing file.
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    error = path + ": the links file does not exist";
    return false;
  }
  host::DataNode root;
  if (!host::ReadYamlFile(path, root, error)) return false;
  if (!root.IsMap()) {
    error = root.where().ToString() + ": expected a map of addresses (social, privacy_policy, promotion)";
    return false;
  }
  // Filled apart from `out`, so a failure halfway leaves the caller's struct untouched; Current
  // relies on this to return empty addresses after an error.
  LinkSettings read;
  // A key that is absent is no error: its address stays empty, and users of the struct must check
  // for that.
  for (const auto& [key, value] : root.entries()) {
    std::string* slot = key == "social"           ? &read.social
                        : key == "privacy_policy" ? &read.privacyPolicy
                        : key == "promotion"      ? &read.promotion
                                                  : nullptr;
    if (!slot) {
      error = value.where().ToString() + ": unknown key '" + key + "' (social, privacy_policy, promotion)";
      return false;
    }
    if (!value.IsScalar()) {
      error = value.where().ToString() + ": '" + key + "' must be one address";
      return false;
    }
    *slot = value.scalar();
  }
  out = std::move(read);
  return true;
}

std::string LinkSettings::CurrentPath() {
  if (host::AssetDatabase* assets = host::AssetDatabase::Find()) return assets->PathOf("settings", "links");
  return host::AssetDatabase::DefaultRoot() + "/settings/links.yaml";
}

LinkSettings LinkSettings::Current() {
  LinkSettings links;
  std::string error;
  if (!Load(CurrentPath(), links, error)) host::Debug::LogError("Links: " + error);
  return links;
}
