/*
 * Finds a TrueType file, measures and wraps text with it, and rasterises its glyphs into GL
 * textures. Measuring works from the font's own metrics and needs no GL. Drawing goes through
 * AtlasFor, which builds a size bucket's texture on first use, and Glyph, which scales that
 * bucket's quads to the wanted size and moves the pen. Load has to succeed before metrics or
 * atlases are asked for, and a GL context must be current when an atlas is built or deleted.
 */
#include "desktop/font.h"

#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace desktop {

namespace {

constexpr int kFirst = 32, kCount = 224;  // Latin-1: U+0020..U+00FF
constexpr int kBuckets[] = {14, 20, 28, 40, 56, 80, 112};
constexpr int kAtlasSize = 1024;

}  // namespace

std::string FindFontFile(const std::string& face, std::string* searched) {
  std::vector<std::string> dirs;
  if (const char* env = std::getenv("STRANDFALL_FONT_DIR"); env && *env) dirs.push_back(env);
  for (const char* d : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF",
                        "/usr/share/fonts/dejavu-sans-fonts", "/usr/local/share/fonts"})
    dirs.push_back(d);
  // Face names are plain file stems; anything else falls back to the regular face.
  std::string stem = face.empty() ? "DejaVuSans" : face;
  // A separator or dot would let the name lead out of the font folders, so "../other" ends up as
  // DejaVuSans.
  if (stem.find_first_of("/\\.") != std::string::npos) stem = "DejaVuSans";
  std::string list;
  for (const std::string& d : dirs) {
    const std::string path = d + "/" + stem + ".ttf";
    list += (list.empty() ? "" : ", ") + d;
    // With an error_code a missing or unreadable folder counts as "not here" instead of throwing.
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) return path;
  }
  // Filled only when the search failed; on success the caller's string is left as it was.
  if (searched) *searched = list;
  return {};
}

struct Font::Atlas {
  int pixelSize = 0;
  unsigned texture = 0;
  stbtt_packedchar chars[kCount];
};

struct Font::Impl {
  // `info` keeps a pointer into these bytes, so they must stay unchanged for as long as it is
  // used.
  std::vector<unsigned char> data;
  stbtt_fontinfo info;
  float ascent = 0, descent = 0, lineGap = 0;  // font units
  // A map's nodes do not move, so a reference from AtlasFor stays valid when further buckets are
  // added.
  std::map<int, Atlas> atlases;
};

Font::Font() : impl_(std::make_unique<Impl>()) {}

Font::~Font() {
  for (auto& [size, a] : impl_->atlases) glDeleteTextures(1, &a.texture);
}

bool Font::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read font file " + path;
    return false;
  }
  impl_->data.assign(std::istreambuf_iterator<char>(in), {});
  // The empty test comes first because stbtt_InitFont is given no length and reads the header
  // straight away.
  if (impl_->data.empty() || !stbtt_InitFont(&impl_->info, impl_->data.data(), 0)) {
    error = path + " is not a TrueType font";
    return false;
  }
  int a, d, g;
  stbtt_GetFontVMetrics(&impl_->info, &a, &d, &g);
  impl_->ascent = static_cast<float>(a);
  impl_->descent = static_cast<float>(d);
  impl_->lineGap = static_cast<float>(g);
  return true;
}

float Font::Ascent(float size) const { return impl_->ascent * stbtt_ScaleForPixelHeight(&impl_->info, size); }

// Descent is negative, so subtracting it adds to the height. With ascent 1900, descent -500 and
// gap 100, size 24 gives a scale of 24 / 2400 = 0.01 and a line height of 25.
float Font::LineHeight(float size) const {
  return (impl_->ascent - impl_->descent + impl_->lineGap) * stbtt_ScaleForPixelHeight(&impl_->info, size);
}

float Font::Advance(unsigned codepoint, float size) const {
  int advance = 0, bearing = 0;
  stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(codepoint), &advance, &bearing);
  return advance * stbtt_ScaleForPixelHeight(&impl_->info, size);
}

// Adds up plain advances without kerning; Glyph moves its pen without kerning too.
float Font::Width(const std::string& utf8, float size) const {
  float w = 0;
  for (unsigned c : Decode(utf8)) w += Advance(c, size);
  return w;
}

std::vector<unsigned> Font::Decode(const std::string& s) {
  std::vector<unsigned> out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits tell how many bytes follow: 0xC3 >> 5 is 6, so one. A continuation
    // byte in lead position gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // The sequence's last byte must lie inside the string: a lone 0xC3 at the end has i + 1 equal
    // to the size and becomes '?'.
    if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) {
      out.push_back('?');  // a stray byte: shown, never read past the end
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload bits. For C3 A9 that is 0xC3 & 0x1F = 3, and then (3
    // << 6) | 0x29 = 0xE9.
    unsigned cp = extra == 0 ? c : c & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 2) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    out.push_back(ok ? cp : '?');
    // After a broken sequence only the lead byte is skipped, so C3 41 yields '?' and then 'A'.
    i += ok ? extra + 1 : 1;
  }
  return out;
}

std::vector<std::string> Font::Layout(const std::string& text, float size, float wrapWidth) const {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    const size_t nl = text.find('\n', start);
    const std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (wrapWidth <= 0 || Width(para, size) <= wrapWidth) {
      lines.push_back(para);
    } else {
      std::string line;
      size_t i = 0;
      // The end of the paragraph counts as a space, so the last word goes through the same test; i
      // then becomes size + 1 and ends the loop.
      while (i <= para.size()) {
        size_t sp = para.find(' ', i);
        if (sp == std::string::npos) sp = para.size();
        const std::string word = para.substr(i, sp - i);
        const std::string candidate = line.empty() ? word : line + " " + word;
        // A word wider than the limit gets a line to itself and is not split; the empty() test
        // keeps a blank line from being pushed before it.
        if (!line.empty() && Width(candidate, size) > wrapWidth) {
          lines.push_back(line);
          line = word;
        } else {
          line = candidate;
        }
        i = sp + 1;
      }
      lines.push_back(line);
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  // A final newline ends a line and does not start another: "a\n" gives one line, "a\n\n" two. An
  // empty text still gives one empty line.
  if (!lines.empty() && lines.back().empty() && !text.empty() && text.back() == '\n') lines.pop_back();
  return lines;
}

// Takes the smallest bucket not below the size: 18 uses 20, 28 uses 28. Above 112 the largest
// atlas is enlarged.
const Font::Atlas& Font::AtlasFor(float size) {
  int bucket = kBuckets[std::size(kBuckets) - 1];
  for (int b : kBuckets)
    if (b >= size) {
      bucket = b;
      break;
    }
  auto it = impl_->atlases.find(bucket);
  if (it != impl_->atlases.end()) return it->second;
  Atlas& a = impl_->atlases[bucket];
  a.pixelSize = bucket;
  std::vector<unsigned char> pixels(kAtlasSize * kAtlasSize);
  stbtt_pack_context pc{};
  stbtt_PackBegin(&pc, pixels.data(), kAtlasSize, kAtlasSize, 0, 1, nullptr);
  // The small buckets (14, 20, 28) are rasterised at double horizontal resolution for smoother
  // edges; the packed quads still come out in bucket pixels.
  stbtt_PackSetOversampling(&pc, bucket < 30 ? 2 : 1, 1);
  stbtt_PackFontRange(&pc, impl_->data.data(), 0, static_cast<float>(bucket), kFirst, kCount, a.chars);
  stbtt_PackEnd(&pc);
  glGenTextures(1, &a.texture);
  glBindTexture(GL_TEXTURE_2D, a.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
  // Alignment is context state shared with other uploads, so it goes back to GL's default.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return a;
}

unsigned Font::AtlasTexture(const Atlas& atlas) const { return atlas.texture; }

bool Font::Glyph(const Atlas& atlas, unsigned codepoint, float size, float& penX, GlyphQuad& quad) const {
  // The atlas holds only this range, so a euro sign (U+20AC) is drawn as '?'.
  if (codepoint < kFirst || codepoint >= kFirst + kCount) codepoint = '?';
  const float k = size / atlas.pixelSize;
  float x = 0, y = 0;
  stbtt_aligned_quad q;
  stbtt_GetPackedQuad(atlas.chars, kAtlasSize, kAtlasSize, static_cast<int>(codepoint - kFirst), &x, &y, &q, 0);
  quad = {penX + q.x0 * k, q.y0 * k, penX + q.x1 * k, q.y1 * k, q.s0, q.t0, q.s1, q.t1};
  // The pen moves by the bucket's advance scaled to the size: 10 pixels in bucket 20 become 9 at
  // size 18.
  penX += x * k;
  // False for a space: the pen has moved, but there is nothing to draw.
  return codepoint != ' ';
}

}  // namespace desktop
