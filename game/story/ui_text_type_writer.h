#pragma once
// UITextTypeWriter: types its label's authored text out one character at a time, on game time.
// A character is a whole UTF-8 sequence, so accented letters and other scripts type cleanly.
#include <cstddef>
#include <string>

#include "host/core/behaviour.h"
#include "host/core/type_registry.h"
#include "host/ui/text.h"

class UITextTypeWriter : public host::Behaviour {
 public:
  void Awake() override;
  static void Reflect(host::TypeBuilder<UITextTypeWriter>& t) {}

  // Bytes of the UTF-8 character that starts at `at` (1 for a byte that starts no valid one).
  static size_t CharacterLength(const std::string& text, size_t at);

 private:
  host::Routine PlayText();
  host::Ref<host::Text> txt;
  std::string story;
};
