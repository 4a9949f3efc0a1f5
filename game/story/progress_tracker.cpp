#include "game/story/progress_tracker.h"

#include <cstdio>

#include "host/prefs/player_prefs.h"

std::string ProgressTracker::FormatPercent(float value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(value));
  return buf;
}

void ProgressTracker::Start() { Refresh(); }

void ProgressTracker::Update() {
  Refresh();
  if (percentage >= 1.0f && !once) {
    OnProgressCompleteEvent.Invoke();
    once = true;
  }
}

void ProgressTracker::Refresh() {
  obtain = static_cast<float>(host::PlayerPrefs::GetInt("TriggerCounter"));
  if (total <= 0) {
    // A tracker without a positive total shows 0 and never completes.
    if (!reportedTotal_) {
      host::Debug::LogError(transform().path() + " (ProgressTracker): total must be above 0");
      reportedTotal_ = true;
    }
    percentage = 0;
  } else {
    percentage = obtain / total;
  }
  filler->fillAmount = percentage;
  percentageTxt->text = FormatPercent(percentage * 100.0f);
}

void ProgressTracker::Reflect(host::TypeBuilder<ProgressTracker>& t) {
  t.Field("total", &ProgressTracker::total)
      .Field("obtain", &ProgressTracker::obtain)
      .Field("percentage", &ProgressTracker::percentage)
      .Field("filler", &ProgressTracker::filler)
      .Field("percentageTxt", &ProgressTracker::percentageTxt)
      .Field("OnProgressCompleteEvent", &ProgressTracker::OnProgressCompleteEvent);
}
