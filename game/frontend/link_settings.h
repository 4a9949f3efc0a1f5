#pragma once
// LinkSettings: the web addresses the menus open (the maker's social page, the privacy policy
// and the default promotion page), kept in assets/settings/links.yaml so they change without a
// new build. Addresses are only ever opened through host::Application::OpenURL, which accepts
// http and https alone.
//
//   social: https://...
//   privacy_policy: https://...
//   promotion: https://...
#include <string>

struct LinkSettings {
  std::string social;
  std::string privacyPolicy;
  std::string promotion;

  // Reads a links file; false with `error` saying what and where (file:line:column).
  static bool Load(const std::string& path, LinkSettings& out, std::string& error);
  // Reads the current engine's links file; a missing or broken file is an error line and
  // gives empty addresses.
  static LinkSettings Current();
  // <assets>/settings/links.yaml of the current engine.
  static std::string CurrentPath();
};
