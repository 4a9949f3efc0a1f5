/*
 * Runs a clip list as a coroutine whose handle is kept, so that enabling can restart it and
 * disabling can end it.
 */
#include "game/story/audio_manager.h"

#include <string>

#include "host/core/log.h"

void AudioManager::OnEnable() {
  // Ending an earlier run first keeps two sequences from driving the same source.
  if (running_) StopCoroutine(running_);
  running_ = StartCoroutine(playAudioSequentially());
}

void AudioManager::OnDisable() {
  if (running_) StopCoroutine(running_);
  running_ = {};
}

host::Routine AudioManager::playAudioSequentially() {
  co_await host::NextFrame{};
  for (size_t i = 0; i < adClips.size(); ++i) {
    // The source is looked up again for each clip because the reference can empty during the
    // waits; that ends the whole run, while an empty clip skips only itself.
    host::AudioSource* source = adSource.get();
    if (!source) {
      host::Debug::LogError(transform().path() + ": AudioManager's 'adSource' is not set; nothing plays");
      co_return;
    }
    if (!adClips[i]) {
      host::Debug::LogError(transform().path() + ": AudioManager's 'adClips' entry " + std::to_string(i) +
                            " is not set; it is passed over");
      continue;
    }
    source->clip = adClips[i];
    source->Play();
    // The source may go with its object while a clip plays.
    while (adSource && adSource->isPlaying()) co_await host::NextFrame{};
  }
}
