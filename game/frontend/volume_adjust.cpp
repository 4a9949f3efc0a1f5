/*
 * Copies the slider's value one way, into the music source, and resolves both ends again each
 * frame so that either may come or go.
 */
#include "game/frontend/volume_adjust.h"

#include "game/story/bg_music_handler.h"
#include "host/audio/audio_source.h"
#include "host/core/log.h"

void VolumeAdjust::Start() {
  // A Slider on this object wins; without one, the mySlider set in the scene stays in use.
  if (auto* own = GetComponent<host::Slider>()) mySlider = own;
}

void VolumeAdjust::Update() {
  host::Slider* slider = mySlider.get();
  if (!slider) {
    if (!reportedSlider_) host::Debug::LogError(transform().path() + ": VolumeAdjust has no Slider on its object");
    reportedSlider_ = true;
    return;
  }
  // Cleared once a slider is there, so losing it again is logged again.
  reportedSlider_ = false;
  BGMusicHandler* music = BGMusicHandler::Instance.get();
  // Null covers both a missing handler and a handler without a source, so the two share one
  // report.
  host::AudioSource* source = music ? music->mySource.get() : nullptr;
  if (!source) {
    if (!reportedMusic_)
      host::Debug::LogError(transform().path() + ": VolumeAdjust: no background music (BGMusicHandler with an " +
                            "AudioSource) to set the volume of");
    reportedMusic_ = true;
    return;
  }
  reportedMusic_ = false;
  source->volume = slider->value();
}
