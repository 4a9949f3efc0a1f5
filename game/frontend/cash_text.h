#pragma once
// CashText: shows the cash balance ("Currency") in a label as a plain decimal number, the way
// every screen with a balance does each frame. An unset label is reported once per screen
// instead of once per frame.
#include "host/core/component.h"
#include "host/core/object.h"
#include "host/ui/text.h"

class CashText {
 public:
  // Writes the balance into `label`; `owner` and `field` name the screen in the error line.
  void Show(const host::Ref<host::Text>& label, const host::Component& owner, const char* field);

 private:
  bool reported_ = false;
};
