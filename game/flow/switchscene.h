#pragma once
// switchscene: a one-line scene switcher for buttons.
#include <string>

#include "host/core/behaviour.h"
#include "host/core/type_registry.h"

class switchscene : public host::Behaviour {
 public:
  void selectScn(std::string scn);

  static void Reflect(host::TypeBuilder<switchscene>& t) { t.Op("selectScn", &switchscene::selectScn); }
};
