/*
 * Reads the stored balance on each call, so the label follows purchases and rewards without being
 * told of them.
 */
#include "game/frontend/cash_text.h"

#include <string>

#include "game/flow/progress_keys.h"
#include "host/core/log.h"
#include "host/core/transform.h"
#include "host/prefs/player_prefs.h"

void CashText::Show(const host::Ref<host::Text>& label, const host::Component& owner, const char* field) {
  host::Text* text = label.get();
  if (!text) {
    if (!reported_)
      host::Debug::LogError(owner.transform().path() + ": '" + field +
                            "' is not set, so the cash balance is not shown");
    reported_ = true;
    return;
  }
  // Finding the label again rearms the report, so losing it later logs one more line.
  reported_ = false;
  text->text = std::to_string(host::PlayerPrefs::GetInt(ProgressKeys::Currency));
}
