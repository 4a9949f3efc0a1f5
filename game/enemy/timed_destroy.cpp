#include "game/enemy/timed_destroy.h"

#include "game/enemy/ai_data.h"
#include "host/api/objects.h"

namespace Hollin::Vexar::Enemy {

TimedDestroy::TimedDestroy() : delay_(AIData::delayB4Destroy) {}

// A clone is a new construction: it takes the delay in force now, not the template's.
TimedDestroy::TimedDestroy(const TimedDestroy& other) : host::Behaviour(other), delay_(AIData::delayB4Destroy) {}

void TimedDestroy::Start() { host::Destroy(&gameObject(), delay_); }

}  // namespace Hollin::Vexar::Enemy
