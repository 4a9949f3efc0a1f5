#include "game/story/ui_text_type_writer.h"

size_t UITextTypeWriter::CharacterLength(const std::string& text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  size_t length = 1;
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4;
  if (at + length > text.size()) return 1;
  for (size_t i = 1; i < length; ++i)
    if ((byte(at + i) & 0xC0) != 0x80) return 1;  // a broken sequence types byte by byte
  return length;
}

void UITextTypeWriter::Awake() {
  txt = GetComponent<host::Text>();
  story = txt->text;
  StartCoroutine(PlayText());
}

host::Routine UITextTypeWriter::PlayText() {
  co_await host::WaitForSeconds{2.0f};
  // The label is emptied as typing begins, so the text types out once rather than after itself.
  if (!story.empty()) txt->text.clear();
  // One step per character, not per byte: "é" or "日" never shows half of itself.
  for (size_t at = 0; at < story.size();) {
    const size_t length = CharacterLength(story, at);
    txt->text.append(story, at, length);
    at += length;
    co_await host::WaitForSeconds{0.125f};
  }
  story.clear();
  story.shrink_to_fit();
}
