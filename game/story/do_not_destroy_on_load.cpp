/*
 * Lets one object claim the shared slot and survive loads; other claimants are destroyed.
 */
#include "game/story/do_not_destroy_on_load.h"

#include "host/api/objects.h"

void DoNotDestroyOnLoad::OnEnable() {
  if (!instance) {
    instance = this;
    host::DontDestroyOnLoad(gameObject());
  } else if (instance.get() != this) {
    host::Destroy(gameObject());
  }
}
