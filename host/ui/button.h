#pragma once
// Button: runs onClick when clicked with the pointer (press and release over it) or through
// its registered operation "Click", but only while interactable and active.
#include "host/core/event_hook.h"
#include "host/ui/selectable.h"

namespace host {

class Image;

class Button : public Selectable {
 public:
  Button() = default;
  Button(const Button&) = default;

  EventHook onClick;

  // The target graphic as an Image (null when it is unset or not an image).
  Image* image() const;
  // A click: onClick runs when the button is interactable and active; returns whether it ran.
  bool Click();

  void OnPointerClick() override { Click(); }

  static void Reflect(TypeBuilder<Button>& t);
};

}  // namespace host
