/*
 * Picks the address at the moment of the click, and when both sources are empty logs an error
 * instead of opening an empty address.
 */
#include "game/frontend/crosspromotion.h"

#include "game/frontend/link_settings.h"
#include "host/app/application.h"
#include "host/core/log.h"

void Crosspromotion::OnCrossPromolink() {
  std::string url = promoLink.empty() ? LinkSettings::Current().promotion : promoLink;
  if (url.empty()) {
    host::Debug::LogError(transform().path() +
                          ": Crosspromotion has no promoLink and the links file no 'promotion' address");
    return;
  }
  host::Application::OpenURL(url);
}
