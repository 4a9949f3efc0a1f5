/*
 * Plays a timed conversation between two dialog boxes, A speaking first in each pair, then reveals
 * the next button. Enabling only clears the boxes and runs the start hook; the talk itself begins
 * with StartDialog, which picks a routine by the authored count. The lines come from numbered text
 * fields, fetched by position as the exchange reaches them.
 */
#include "game/story/story_mode.h"

void StoryMode::OnEnable() {
  // Both boxes are hidden before the hook runs, so whatever the hook shows is not hidden again
  // here.
  dialogBoxB->SetActive(false);
  dialogBoxA->SetActive(false);
  onStartEvnt.Invoke();
}

void StoryMode::StartDialog() {
  // The count is read at the moment of the call; changing it later does not alter a routine
  // already started.
  switch (dialogNumber) {
    case 1:
      StartCoroutine(OneDialogs());
      break;
    case 2:
      StartCoroutine(TwoDialog());
      break;
    case 3:
      StartCoroutine(ThreeDialog());
      break;
    case 4:
      StartCoroutine(FourDialog());
      break;
    case 5:
      StartCoroutine(FiveDialog());
      break;
    default:
      break;  // any other count starts nothing
  }
}

// Maps a line number from 1 to 5 to its field, so n = 1 reads index 0. There is no range check:
// the caller must stay within 1 to 5. The result refers to the member itself, not to the local
// array.
const std::string& StoryMode::LineA(int n) const {
  const std::string* lines[] = {&dialog_A_Text_1, &dialog_A_Text_2, &dialog_A_Text_3, &dialog_A_Text_4,
                                &dialog_A_Text_5};
  return *lines[n - 1];
}

const std::string& StoryMode::LineB(int n) const {
  const std::string* lines[] = {&dialog_B_Text_1, &dialog_B_Text_2, &dialog_B_Text_3, &dialog_B_Text_4,
                                &dialog_B_Text_5};
  return *lines[n - 1];
}

// Shows pairs of lines, each for delayTime seconds of real time: 3 pairs with a delay of 2 take
// about 12 s. With 0 pairs the loop is skipped and the button appears at once. Because LineA and
// LineB hold five lines, pairs must not exceed 5.
host::Routine StoryMode::Exchange(int pairs) {
  for (int n = 1; n <= pairs; ++n) {
    dialogBoxB->SetActive(false);
    dialogBoxA->SetActive(true);
    dialogTxtA->text = LineA(n);
    co_await host::WaitForSecondsRealtime{delayTime};

    dialogBoxB->SetActive(true);
    dialogBoxA->SetActive(false);
    dialogTxtB->text = LineB(n);
    co_await host::WaitForSecondsRealtime{delayTime};
  }
  dialogBoxB->SetActive(false);
  dialogBoxA->SetActive(false);
  // Reached only after the last line has had its full time, so the button does not show during the
  // talk.
  nextBtn->SetActive(true);
}

void StoryMode::Reflect(host::TypeBuilder<StoryMode>& t) {
  t.Field("dialogNumber", &StoryMode::dialogNumber)
      .Field("dialog_A_Text_1", &StoryMode::dialog_A_Text_1)
      .Field("dialog_B_Text_1", &StoryMode::dialog_B_Text_1)
      .Field("dialog_A_Text_2", &StoryMode::dialog_A_Text_2)
      .Field("dialog_B_Text_2", &StoryMode::dialog_B_Text_2)
      .Field("dialog_A_Text_3", &StoryMode::dialog_A_Text_3)
      .Field("dialog_B_Text_3", &StoryMode::dialog_B_Text_3)
      .Field("dialog_A_Text_4", &StoryMode::dialog_A_Text_4)
      .Field("dialog_B_Text_4", &StoryMode::dialog_B_Text_4)
      .Field("dialog_A_Text_5", &StoryMode::dialog_A_Text_5)
      .Field("dialog_B_Text_5", &StoryMode::dialog_B_Text_5)
      .Field("delayTime", &StoryMode::delayTime)
      .Field("dialogBoxA", &StoryMode::dialogBoxA)
      .Field("dialogBoxB", &StoryMode::dialogBoxB)
      .Field("dialogTxtA", &StoryMode::dialogTxtA)
      .Field("dialogTxtB", &StoryMode::dialogTxtB)
      .Field("nextBtn", &StoryMode::nextBtn)
      .Field("onStartEvnt", &StoryMode::onStartEvnt);
  t.Op("StartDialog", &StoryMode::StartDialog)
      .Op("OneDialogs", &StoryMode::OneDialogs)
      .Op("TwoDialog", &StoryMode::TwoDialog)
      .Op("ThreeDialog", &StoryMode::ThreeDialog)
      .Op("FourDialog", &StoryMode::FourDialog)
      .Op("FiveDialog", &StoryMode::FiveDialog);
}
