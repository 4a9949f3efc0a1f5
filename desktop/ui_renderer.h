#pragma once
// UiRenderer: the 2-D pass over the 3-D picture, in pixels with the origin at the bottom left:
// the canvases' draw list (images with colour, sprite and fill, texts), the immediate-mode
// GUI's boxes and labels, the shown ad banners and the full-screen ad with its countdown and
// close/skip button. Everything is batched into one dynamic vertex buffer and flushed when
// the texture changes.
#include <string>
#include <vector>

#include "desktop/font.h"
#include "desktop/gl_program.h"
#include "host/core/math.h"
#include "host/ui/rect.h"
#include "host/ui/text_anchor.h"

namespace host {
struct UIDrawItem;
struct GUIDrawCommand;
class TextureRegistry;
namespace ads {
struct AdPresentation;
}
}  // namespace host

namespace desktop {

class TextureCache;

// Where the full-screen ad's close/skip button sits on a screen of this size (pixels, origin
// bottom-left), so the pointer can press what is drawn.
host::Rect AdButtonRect(int screenWidth, int screenHeight);

class UiRenderer {
 public:
  bool Create(bool es, const std::string& fontPath, std::string& error);

  void Begin(int width, int height);
  // With `safe`, the interface is kept inside the screen's safe area, except that an image
  // filling the whole safe area (a backdrop) is drawn over the whole screen.
  void DrawItems(const std::vector<host::UIDrawItem>& items, TextureCache& cache, host::TextureRegistry& textures,
                 const host::Rect* safe = nullptr);
  void DrawGui(const std::vector<host::GUIDrawCommand>& commands);
  void DrawAds(const host::ads::AdPresentation& ads);
  void End();

  // Draws only inside `r` from now on (pixels, origin bottom-left); null draws everywhere.
  void SetClip(const host::Rect* r);

  // Primitives (pixels, origin bottom-left).
  void Fill(const host::Rect& r, const host::Color& c);
  // A filled disc, or with ringWidth > 0 a ring of that width inside the radius (pixels).
  void Disc(const host::Vector2& centre, float radius, const host::Color& c, float ringWidth = 0);
  void Image(const host::Rect& r, unsigned texture, const host::Color& c, float u0 = 0, float v0 = 0, float u1 = 1,
             float v1 = 1);
  // Text inside a rectangle with an anchor; wraps when `wrap`.
  void Text(const std::string& text, const host::Rect& r, float size, host::TextAnchor anchor, const host::Color& c,
            bool wrap);
  Font& font() { return font_; }
  int drawCalls() const { return drawCalls_; }

 private:
  struct Vertex {
    float x, y, u, v;
    float r, g, b, a;
  };
  void Use(unsigned texture, int mode);
  void Triangle(const Vertex& a, const Vertex& b, const Vertex& c);
  void Flush();
  void FilledImage(const host::UIDrawItem& item, unsigned texture);

  GlProgram program_;
  Font font_;
  unsigned vao_ = 0, vbo_ = 0, white_ = 0;
  std::vector<Vertex> vertices_;
  unsigned texture_ = 0;
  int mode_ = 0;  // 0: colour texture, 1: glyph coverage
  int width_ = 1, height_ = 1;
  int drawCalls_ = 0;
};

}  // namespace desktop
