/*
 * Polls the stored trigger count every frame, turns it into a fraction of the total, and shows
 * that on whichever display parts are set. Completion is judged from the fraction just computed.
 */
#include "game/story/progress_tracker.h"

#include <cstdio>

#include "host/prefs/player_prefs.h"

std::string ProgressTracker::FormatPercent(float value) {
  char buf[32];
  // %G drops trailing zeros, so 25.0 prints as 25; snprintf cuts the text to the buffer size.
  std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(value));
  return buf;
}

void ProgressTracker::Start() { Refresh(); }

void ProgressTracker::Update() {
  Refresh();
  // The flag is never cleared, so a count that falls back and rises again does not fire the hook
  // twice.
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
    // Not capped: 1 of 4 gives 0.25 and the label 25, while 5 of 4 gives 1.25 and the label 125.
    percentage = obtain / total;
  }
  // A missing bar or label is an authoring slip: the count and the completion hook still work.
  if (filler)
    filler->fillAmount = percentage;
  else
    ReportMissing(reportedFiller_, "filler");
  if (percentageTxt)
    percentageTxt->text = FormatPercent(percentage * 100.0f);
  else
    ReportMissing(reportedLabel_, "percentageTxt");
}

// The flag comes in by reference, so the bar and the label each get their own single report.
void ProgressTracker::ReportMissing(bool& reported, const char* field) {
  if (reported) return;
  reported = true;
  host::Debug::LogError(transform().path() + " (ProgressTracker): '" + field +
                        "' is not set; the progress is counted but not shown there");
}

void ProgressTracker::Reflect(host::TypeBuilder<ProgressTracker>& t) {
  t.Field("total", &ProgressTracker::total)
      .Field("obtain", &ProgressTracker::obtain)
      .Field("percentage", &ProgressTracker::percentage)
      .Field("filler", &ProgressTracker::filler)
      .Field("percentageTxt", &ProgressTracker::percentageTxt)
      .Field("OnProgressCompleteEvent", &ProgressTracker::OnProgressCompleteEvent);
}
