#include "game/story/destroy_after.h"

#include "host/engine.h"

void DestroyAfter::Start() { Invoke("Destroy", time); }

void DestroyAfter::Destroy() { host::Destroy(gameObject()); }
