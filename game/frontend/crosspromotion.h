#pragma once
// Crosspromotion: a button that opens a promotion page in the system browser: the scene's
// promoLink, or the promotion address of assets/settings/links.yaml when the scene sets none.
#include <string>

#include "host/core/behaviour.h"
#include "host/core/type_registry.h"

class Crosspromotion : public host::Behaviour {
 public:
  std::string promoLink;  // http or https address; empty: the links file's promotion page

  void OnCrossPromolink();

  static void Reflect(host::TypeBuilder<Crosspromotion>& t) {
    t.Field("promoLink", &Crosspromotion::promoLink);
    t.Op("OnCrossPromolink", &Crosspromotion::OnCrossPromolink);
  }
};
