#pragma once
// ProgressTracker: shows "TriggerCounter" against a total as a bar and a percentage, and fires
// its hook once when the total is reached.
#include "host/core/behaviour.h"
#include "host/core/event_hook.h"
#include "host/core/type_registry.h"
#include "host/ui/image.h"
#include "host/ui/text.h"

class ProgressTracker : public host::Behaviour {
 public:
  float total = 0;       // counted triggers that make 100 %
  float obtain = 0;      // last value read from "TriggerCounter"
  float percentage = 0;  // obtain / total, 1 means complete
  host::Ref<host::Image> filler;
  host::Ref<host::Text> percentageTxt;
  host::EventHook OnProgressCompleteEvent;

  void Start() override;
  void Update() override;

  static void Reflect(host::TypeBuilder<ProgressTracker>& t);
  // General format with at most seven significant digits: 25, 33.33334, 133.3333, 100.
  static std::string FormatPercent(float value);

 private:
  void Refresh();
  // One error line per missing reference, not one per frame.
  void ReportMissing(bool& reported, const char* field);
  bool once = false;
  bool reportedTotal_ = false;
  bool reportedFiller_ = false;
  bool reportedLabel_ = false;
};
