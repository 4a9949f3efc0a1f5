#pragma once
// UITextTypeWriter: types its label's authored text out one character at a time, on game time.
#include <string>

#include "host/engine.h"
#include "host/ui/text.h"

class UITextTypeWriter : public host::Behaviour {
 public:
  void Awake() override;
  static void Reflect(host::TypeBuilder<UITextTypeWriter>& t) {}

 private:
  host::Routine PlayText();
  host::Ref<host::Text> txt;
  std::string story;
};
