#pragma once
// SocialButton: opens the maker's social page (the same page for Facebook, YouTube and
// Instagram) or the privacy policy in the system browser. The addresses are in
// assets/settings/links.yaml.
#include <string>
#include <utility>
#include <vector>

#include "host/core/behaviour.h"
#include "host/core/field_codec.h"
#include "host/core/type_registry.h"

enum class socialButtons { facebook = 0, youTube = 1, instaGram = 2, privacyPolicy = 3 };

template <>
struct host::EnumNames<socialButtons> {
  static const std::vector<std::pair<std::string, int>>* Get() {
    static const std::vector<std::pair<std::string, int>> names{
        {"facebook", 0}, {"youTube", 1}, {"instaGram", 2}, {"privacyPolicy", 3}};
    return &names;
  }
};

class SocialButton : public host::Behaviour {
 public:
  socialButtons _socialButtons = socialButtons::facebook;  // which page the button opens

  void OnClick();

  static void Reflect(host::TypeBuilder<SocialButton>& t) {
    t.Field("_socialButtons", &SocialButton::_socialButtons);
    t.Op("OnClick", &SocialButton::OnClick);
  }
};
