#include "game/player/mouse_look.h"

#include "game/flow/game_manager.h"
#include "host/input/input.h"

void MouseLook::Start() {
  host::Transform& t = target->transform();
  transform().SetParent(&t, true);
  transform().LookAt(t.position(), host::Vector3::up());
}

// No frame-time factor: the turn is per frame, as the axis reads per frame.
void MouseLook::LateUpdate() {
  if (GameManager::ControlsStopped()) return;  // the player's controls stop with the level, or a fall
  host::Transform& t = target->transform();
  t.RotateAround(t.position(), host::Vector3::up(), host::Input::GetAxis("Mouse X") * rotateSpeed);
}
