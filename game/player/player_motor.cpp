#include "game/player/player_motor.h"

#include "game/flow/game_manager.h"
#include "host/core/log.h"
#include "host/core/time.h"
#include "host/input/input.h"

void PlayerMotor::Start() {
  mController = GetComponent<host::CharacterController>();
  if (!mController)
    host::Debug::LogError(transform().path() + ": PlayerMotor needs a CharacterController on its object");
}

void PlayerMotor::Update() {
  host::CharacterController* c = mController.get();
  if (!c) return;                              // reported on the first frame
  if (GameManager::ControlsStopped()) return;  // the player's controls stop with the level, or a fall
  float dt = host::Time::deltaTime();
  c->Move({host::Input::GetAxis("Horizontal") * speed * dt, 0.0f, host::Input::GetAxis("Vertical") * speed * dt});
}
