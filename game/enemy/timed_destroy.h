#pragma once
// TimedDestroy: removes its object after the enemy package's destroy delay, read from the
// class-wide AIData::delayB4Destroy when this behaviour is constructed (also when a template
// carrying it is instantiated).
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"

namespace Hollin::Vexar::Enemy {

class TimedDestroy : public host::Behaviour {
 public:
  TimedDestroy();
  TimedDestroy(const TimedDestroy& other);

  // Seconds between the first frame and the object's removal.
  float delay() const { return delay_; }

  void Start() override;

  static void Reflect(host::TypeBuilder<TimedDestroy>&) {}

 private:
  float delay_;
};

}  // namespace Hollin::Vexar::Enemy
