/*
 * Picks one of four fixed x positions from the stored level and applies it on enable.
 */
#include "game/frontend/set_scroll.h"

#include "game/flow/progress_keys.h"
#include "host/core/log.h"
#include "host/prefs/player_prefs.h"
#include "host/ui/rect_transform.h"

float SetScroll::ScrollXFor(int levelUnlocked) {
  // The bounds are tested in rising order, so each test may assume the earlier ones failed: 7
  // fails this one, passes the next and gives 750. Negative values land here, and 12 upwards falls
  // through to the last page.
  if (levelUnlocked <= 4) return 1650.0f;
  if (levelUnlocked <= 8) return 750.0f;
  if (levelUnlocked <= 11) return -420.0f;  // levels 9 to 11 share the third gameplay scene's page
  return -1250.0f;
}

void SetScroll::OnEnable() {
  auto* rect = GetComponent<host::RectTransform>();
  if (!rect) {
    host::Debug::LogError(transform().path() + ": SetScroll needs a RectTransform on its object to scroll");
    return;
  }
  rect->SetLocalPosition({ScrollXFor(host::PlayerPrefs::GetInt(ProgressKeys::LevelUnlocked)), 0.0f, 0.0f});
}
