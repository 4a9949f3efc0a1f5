/*
 * Maps the button's page choice to an address from the links file and opens it, logging an error
 * instead when there is nothing to open.
 */
#include "game/frontend/social_button.h"

#include "game/frontend/link_settings.h"
#include "host/app/application.h"
#include "host/core/log.h"

void SocialButton::OnClick() {
  const char* key = nullptr;
  switch (_socialButtons) {
    case socialButtons::facebook:
    case socialButtons::youTube:
    case socialButtons::instaGram:
      key = "social";
      break;
    case socialButtons::privacyPolicy:
      key = "privacy_policy";
      break;
  }
  // Still null only when the field holds a number outside the enum, such as 4.
  if (!key) {
    host::Debug::LogError(transform().path() + ": SocialButton has an unknown page number " +
                          std::to_string(static_cast<int>(_socialButtons)));
    return;
  }
  // Read again on each press. If the file cannot be loaded, Current logs that and the empty
  // address is logged below as well.
  LinkSettings links = LinkSettings::Current();
  // Refers into the local `links`, which must stay alive until OpenURL has been called.
  const std::string& url = _socialButtons == socialButtons::privacyPolicy ? links.privacyPolicy : links.social;
  if (url.empty()) {
    host::Debug::LogError(transform().path() + ": SocialButton: no '" + key + "' address in " +
                          LinkSettings::CurrentPath());
    return;
  }
  host::Application::OpenURL(url);
}
