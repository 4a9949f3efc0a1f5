/*
 * Claims the shared handler slot if it is free and finds the audio source.
 */
#include "game/story/bg_music_handler.h"

#include "host/api/objects.h"
#include "host/core/log.h"

void BGMusicHandler::Start() {
  if (!Instance)
    Instance = this;
  else
    host::Destroy(this);
  // A later handler also gets here after requesting its own removal.
  mySource = GetComponent<host::AudioSource>();
  if (!mySource)
    host::Debug::LogError(transform().path() +
                          ": BGMusicHandler has no AudioSource on its object; the music volume cannot be set");
}
