#include "game/story/ui_text_type_writer.h"

void UITextTypeWriter::Awake() {
  txt = GetComponent<host::Text>();
  story = txt->text;
  StartCoroutine(PlayText());
}

host::Routine UITextTypeWriter::PlayText() {
  co_await host::WaitForSeconds{2.0f};
  // The label is emptied as typing begins, so the text types out once rather than after itself.
  if (!story.empty()) txt->text.clear();
  for (char c : story) {
    txt->text += c;
    co_await host::WaitForSeconds{0.125f};
  }
  story.clear();
  story.shrink_to_fit();
}
