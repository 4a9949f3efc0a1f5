#pragma once
// Font: DejaVu Sans (the Debian font, found at run time) rasterised with stb_truetype into
// glyph atlases, one per size bucket, and the text layout the UI uses: UTF-8, word wrap inside
// a width, line height from the font's metrics. Sizes between buckets are drawn from the next
// larger atlas scaled down.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace desktop {

// The font file for a face name ("DejaVuSans", "DejaVuSans-Bold"): $STRANDFALL_FONT_DIR, then
// the usual Debian, Fedora and Arch folders. Empty when none has it; `searched` lists where.
std::string FindFontFile(const std::string& face, std::string* searched = nullptr);

struct GlyphQuad {
  float x0, y0, x1, y1;  // pixels, y down from the line's baseline
  float u0, v0, u1, v1;
};

class Font {
 public:
  Font();
  ~Font();
  // Reads the file; false with `error` when it is missing or not a font.
  bool Load(const std::string& path, std::string& error);

  // Line metrics at a pixel size.
  float Ascent(float size) const;
  float LineHeight(float size) const;
  float Advance(unsigned codepoint, float size) const;
  float Width(const std::string& utf8, float size) const;
  // Lines of `text` broken at newlines and, when `wrapWidth` > 0, between words.
  std::vector<std::string> Layout(const std::string& text, float size, float wrapWidth) const;

  // Atlas for a size (GL texture, single channel coverage), made on first use; the glyph's
  // quad relative to the pen position, scaled to `size`.
  struct Atlas;
  const Atlas& AtlasFor(float size);
  unsigned AtlasTexture(const Atlas& atlas) const;
  bool Glyph(const Atlas& atlas, unsigned codepoint, float size, float& penX, GlyphQuad& quad) const;

  static std::vector<unsigned> Decode(const std::string& utf8);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace desktop
