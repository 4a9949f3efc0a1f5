/*
 * Binds the label's public fields by name through the type builder, without setters.
 */
#include "host/ui/text.h"

namespace host {

void Text::Reflect(TypeBuilder<Text>& t) {
  t.Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("font", &Text::font)
      .Field("wordWrap", &Text::wordWrap);
}

}  // namespace host
