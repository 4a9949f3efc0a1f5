/*
 * Turns the stored level number into one of three states and shows the mark that fits it. OnEnable
 * refreshes unconditionally, while Update compares the stored number with the one last drawn and
 * refreshes when they differ. Refresh does the drawing for both, using StateFor for the decision.
 */
#include "game/frontend/level_tile.h"

#include <algorithm>

#include "game/flow/progress_keys.h"
#include "host/core/log.h"
#include "host/prefs/player_prefs.h"
#include "host/ui/button.h"

LevelTile::State LevelTile::StateFor(int level, int levelUnlocked) {
  // With a last level of 14, a stored 20 becomes 14, so tile 14 is Reached and tile 13 Cleared; a
  // stored -3 becomes 0, so tile 0 is Reached and tile 1 Locked.
  const int reached = std::clamp(levelUnlocked, 0, ProgressKeys::kLastLevel);
  if (level == reached) return State::Reached;
  return level < reached ? State::Cleared : State::Locked;
}

const char* LevelTile::StateName(State state) {
  switch (state) {
    case State::Cleared:
      return "Cleared";
    case State::Reached:
      return "Reached";
    case State::Locked:
      return "Locked";
  }
  // Only a State holding a number outside the three enumerators, as a cast can make, gets here.
  return "Locked";
}

void LevelTile::OnEnable() { Refresh(); }

// Read every frame by every tile: the key is made once so the read never allocates.
void LevelTile::Update() {
  static const std::string key = ProgressKeys::LevelUnlocked;
  if (host::PlayerPrefs::GetInt(key) != shownLevelUnlocked_) Refresh();
}

void LevelTile::Refresh() {
  // A level out of range is warned about but still drawn: -1 shows as Cleared, 15 as Locked.
  if (level < 0 || level > ProgressKeys::kLastLevel)
    host::Debug::LogWarning(transform().path() + ": LevelTile: level " + std::to_string(level) +
                            " is not a level of the game (0 to " + std::to_string(ProgressKeys::kLastLevel) + ")");
  // The raw number is kept, not the clamped one: Update compares raw values, so keeping 14 for a
  // stored 20 would refresh on every frame.
  shownLevelUnlocked_ = host::PlayerPrefs::GetInt(ProgressKeys::LevelUnlocked);
  state_ = StateFor(level, shownLevelUnlocked_);
  auto show = [](const host::Ref<host::GameObject>& mark, bool on) {
    if (host::GameObject* go = mark.get()) go->SetActive(on);
  };
  show(reachedMark, state_ == State::Reached);
  show(clearedMark, state_ == State::Cleared);
  show(lockedMark, state_ == State::Locked);
  if (lockButton)
    if (auto* button = GetComponent<host::Button>()) button->SetInteractable(state_ != State::Locked);
}

void LevelTile::Reflect(host::TypeBuilder<LevelTile>& t) {
  t.Field("level", &LevelTile::level)
      .Field("reachedMark", &LevelTile::reachedMark)
      .Field("clearedMark", &LevelTile::clearedMark)
      .Field("lockedMark", &LevelTile::lockedMark)
      .Field("lockButton", &LevelTile::lockButton);
  t.Op("Refresh", &LevelTile::Refresh);
}
