/*
 * Enters the dialogue, trigger, progress and hook-relay behaviours in the type registry under
 * their class names.
 */
#include "game/story/register_story_types.h"

#include "game/story/another_trigger_event.h"
#include "game/story/event_script.h"
#include "game/story/on_event_call.h"
#include "game/story/on_trigger_envent.h"
#include "game/story/progress_tracker.h"
#include "game/story/story_mode.h"
#include "game/story/ui_text_type_writer.h"

void RegisterStoryTypes() {
  host::TypeRegistry& r = host::TypeRegistry::Get();
  r.Register<StoryMode>("StoryMode");
  r.Register<UITextTypeWriter>("UITextTypeWriter");
  // The key keeps the class's spelling, "Envent"; changing one without the other would part the
  // name from the type.
  r.Register<OnTriggerEnvent>("OnTriggerEnvent");
  r.Register<AnotherTriggerEvent>("AnotherTriggerEvent");
  r.Register<ProgressTracker>("ProgressTracker");
  r.Register<EventScript>("EventScript");
  r.Register<OnEventCall>("OnEventCall");
}
