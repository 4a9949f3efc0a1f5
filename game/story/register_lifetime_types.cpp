/*
 * Enters the helpers for timed removal, hiding, persistence and audio in the type registry.
 * DestroyAfter and SetFalseMe rely on delayed calls by operation name, which their Reflect tables
 * supply.
 */
#include "game/story/register_lifetime_types.h"

#include "game/story/audio_manager.h"
#include "game/story/bg_music_handler.h"
#include "game/story/destroy_after.h"
#include "game/story/do_not_destroy_on_load.h"
#include "game/story/set_false_me.h"
#include "host/core/type_registry.h"

void RegisterLifetimeTypes() {
  host::TypeRegistry& r = host::TypeRegistry::Get();
  r.Register<DestroyAfter>("DestroyAfter");
  r.Register<SetFalseMe>("SetFalseMe");
  r.Register<DoNotDestroyOnLoad>("DoNotDestroyOnLoad");
  r.Register<AudioManager>("AudioManager");
  r.Register<BGMusicHandler>("BGMusicHandler");
}
