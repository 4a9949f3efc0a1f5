/*
 * Delays destruction through a call by name, matching the registered operation.
 */
#include "game/story/destroy_after.h"

#include "host/api/objects.h"

void DestroyAfter::Start() { Invoke("Destroy", time); }

void DestroyAfter::Destroy() { host::Destroy(gameObject()); }
