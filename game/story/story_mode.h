#pragma once
// StoryMode: plays one two-speaker exchange on a dialog panel, each line for delayTime seconds
// of real time (so it plays through a paused game), then shows the next button.
#include <string>

#include "host/core/behaviour.h"
#include "host/core/event_hook.h"
#include "host/core/type_registry.h"
#include "host/ui/text.h"

class StoryMode : public host::Behaviour {
 public:
  int dialogNumber = 0;
  std::string dialog_A_Text_1, dialog_B_Text_1;
  std::string dialog_A_Text_2, dialog_B_Text_2;
  std::string dialog_A_Text_3, dialog_B_Text_3;
  std::string dialog_A_Text_4, dialog_B_Text_4;
  std::string dialog_A_Text_5, dialog_B_Text_5;
  float delayTime = 3.0f;  // seconds of real time per line
  host::Ref<host::GameObject> dialogBoxA;
  host::Ref<host::GameObject> dialogBoxB;
  host::Ref<host::Text> dialogTxtA;
  host::Ref<host::Text> dialogTxtB;
  host::Ref<host::GameObject> nextBtn;
  host::EventHook onStartEvnt;

  void OnEnable() override;
  void StartDialog();
  host::Routine OneDialogs() { return Exchange(1); }
  host::Routine TwoDialog() { return Exchange(2); }
  host::Routine ThreeDialog() { return Exchange(3); }
  host::Routine FourDialog() { return Exchange(4); }
  host::Routine FiveDialog() { return Exchange(5); }

  static void Reflect(host::TypeBuilder<StoryMode>& t);

 private:
  // The five sequences differ only in how many line pairs they play.
  host::Routine Exchange(int pairs);
  const std::string& LineA(int n) const;
  const std::string& LineB(int n) const;
};
