#pragma once
// VolumeAdjust: the music slider. Every frame it sets the background music's volume to the
// slider's value; the value is not stored, so each visit starts from the slider as authored.
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"
#include "host/ui/slider.h"

class VolumeAdjust : public host::Behaviour {
 public:
  host::Ref<host::Slider> mySlider;  // the slider on the same object, found on the first frame

  void Start() override;
  void Update() override;

  static void Reflect(host::TypeBuilder<VolumeAdjust>& t) { t.Field("mySlider", &VolumeAdjust::mySlider); }

 private:
  // Each problem is reported once while it lasts, not every frame.
  bool reportedSlider_ = false;
  bool reportedMusic_ = false;
};
