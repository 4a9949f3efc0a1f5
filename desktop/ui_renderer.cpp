/*
 * Draws the interface, immediate-mode commands and adverts as coloured, textured triangles in
 * pixels with the origin at the bottom left. Begin sets the GL state and the drawing calls queue
 * vertices; Use flushes the queue whenever the texture or shader mode changes, and End flushes the
 * rest. Depth testing is off, so call order decides what lies on top. Image, Disc, Text and
 * FilledImage are the primitives, and DrawItems, DrawGui and DrawAds translate their own inputs
 * into them. Create must succeed first, and drawing belongs between Begin and End.
 */
#include "desktop/ui_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "desktop/texture_cache.h"
#include "host/ads/ad_presentation.h"
#include "host/ui/ui_draw_list.h"

namespace desktop {

namespace {

// Maps pixels to clip space: on a screen 1280 wide, x = 320 becomes 320 / 1280 * 2 - 1 = -0.5. Y
// is not flipped, so 0 is the bottom edge.
const char* kVertex = R"(
in vec2 aPosition;
in vec2 aUV;
in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
  vUV = aUV;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Mode 1 is for glyph atlases: the red channel is taken as coverage and scales only the alpha,
// leaving the text colour as given. Mode 0 multiplies the texture by the vertex colour.
const char* kFragment = R"(
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTexture;
uniform int uMode;
void main() {
  vec4 t = texture(uTexture, vUV);
  fragColor = uMode == 1 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

constexpr float kPi = 3.14159265358979f;

// Where a ray from `c` at `angle` (radians) leaves the rectangle.
host::Vector2 RayToEdge(const host::Rect& r, host::Vector2 c, float angle) {
  // Takes the nearest of the edges the ray is heading for; an axis the ray barely moves along is
  // skipped to avoid dividing by almost zero. From (50, 25) in a 100 x 50 rectangle at 45 degrees,
  // the right edge is about 70.7 away and the top about 35.4, so the ray leaves at (75, 50).
  const float dx = std::cos(angle), dy = std::sin(angle);
  float t = 1e9f;
  if (dx > 1e-6f) t = std::min(t, (r.xMax() - c.x) / dx);
  if (dx < -1e-6f) t = std::min(t, (r.xMin() - c.x) / dx);
  if (dy > 1e-6f) t = std::min(t, (r.yMax() - c.y) / dy);
  if (dy < -1e-6f) t = std::min(t, (r.yMin() - c.y) / dy);
  if (t > 1e8f) t = 0;
  return {c.x + dx * t, c.y + dy * t};
}

}  // namespace

// The button sits 24 pixels in from the top right corner and has a minimum size for small screens.
// At 1280 x 720 it is 153.6 x 50.4 with its lower left corner at (1102.4, 645.6).
host::Rect AdButtonRect(int w, int h) {
  const float bw = std::max(120.0f, w * 0.12f), bh = std::max(44.0f, h * 0.07f);
  return {w - bw - 24.0f, h - bh - 24.0f, bw, bh};
}

// Stops at the first failure, before any buffer or texture of its own is made, and leaves the
// reason to the font or program that failed.
bool UiRenderer::Create(bool es, const std::string& fontPath, std::string& error) {
  if (!font_.Load(fontPath, error)) return false;
  if (!program_.Build(kVertex, kFragment, es, error)) return false;
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  // Must be bound before the attribute pointers are set, because each pointer records the buffer
  // bound at that moment. The offsets 0, 8 and 16 stand for two position floats, two texture
  // coordinates and four colour floats, and have to follow the layout of Vertex.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(16));
  glBindVertexArray(0);
  const unsigned char px[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  // The texture has one level only, so a filter that needs mipmaps would leave it incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return true;
}

void UiRenderer::Begin(int width, int height) {
  // At least 1, since the vertex shader divides by the screen size.
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  drawCalls_ = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width_, height_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that drawing translucent shapes keeps an opaque target opaque:
  // source 0.5 over 1 gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // The program has to be current before the uniforms below are set, as glUniform acts on the
  // program in use.
  program_.Use();
  glUniform2f(program_.Uniform("uScreen"), static_cast<float>(width_), static_cast<float>(height_));
  glUniform1i(program_.Uniform("uTexture"), 0);
  texture_ = white_;
  mode_ = 0;
}

void UiRenderer::End() {
  Flush();
  glDisable(GL_BLEND);
}

// Queued triangles were meant for the old texture and mode, so they are drawn before either
// changes. Consecutive calls with the same pair share one draw call.
void UiRenderer::Use(unsigned texture, int mode) {
  if (texture == texture_ && mode == mode_) return;
  Flush();
  texture_ = texture;
  mode_ = mode;
}

void UiRenderer::Triangle(const Vertex& a, const Vertex& b, const Vertex& c) {
  vertices_.push_back(a);
  vertices_.push_back(b);
  vertices_.push_back(c);
}

// An empty queue costs nothing and is not counted as a draw call. Texture and mode are bound here
// rather than in Use, so other code may bind textures while vertices are waiting.
void UiRenderer::Flush() {
  if (vertices_.empty()) return;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glUniform1i(program_.Uniform("uMode"), mode_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, vertices_.size() * sizeof(Vertex), vertices_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<int>(vertices_.size()));
  glBindVertexArray(0);
  vertices_.clear();
  ++drawCalls_;
}

void UiRenderer::Fill(const host::Rect& r, const host::Color& c) { Image(r, white_, c); }

void UiRenderer::SetClip(const host::Rect* r) {
  // The scissor applies when triangles are drawn, not when they are queued, so those already
  // waiting must go out under the old clip.
  Flush();
  if (!r) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  glEnable(GL_SCISSOR_TEST);
  // The clip is rounded outward so partly covered pixels stay in: a span from 10.4 to 20.2 starts
  // at 10 and is 21 - 10 = 11 wide. The width and height are held at 0 or more because glScissor
  // rejects negative ones.
  const int x = static_cast<int>(std::floor(r->x)), y = static_cast<int>(std::floor(r->y));
  glScissor(x, y, std::max(0, static_cast<int>(std::ceil(r->xMax())) - x),
            std::max(0, static_cast<int>(std::ceil(r->yMax())) - y));
}

// A positive ringWidth draws a band inward from the radius; zero, or a width reaching the centre,
// draws a filled disc. The negated radius test also turns away NaN.
void UiRenderer::Disc(const host::Vector2& centre, float radius, const host::Color& c, float ringWidth) {
  if (!(radius > 0) || c.a <= 0) return;
  Use(white_, 0);
  // Enough segments that the edge looks round at any size.
  const int segments = std::clamp(static_cast<int>(radius * 0.8f), 24, 96);
  // An inner radius of 0 selects the filled fan below.
  const float inner = ringWidth > 0 ? std::max(0.0f, radius - ringWidth) : 0.0f;
  auto at = [&](float r, int i) {
    const float t = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
    return Vertex{centre.x + r * std::cos(t), centre.y + r * std::sin(t), 0.5f, 0.5f, c.r, c.g, c.b, c.a};
  };
  const Vertex mid{centre.x, centre.y, 0.5f, 0.5f, c.r, c.g, c.b, c.a};
  for (int i = 0; i < segments; ++i) {
    const Vertex o0 = at(radius, i), o1 = at(radius, i + 1);
    if (inner <= 0) {
      Triangle(mid, o0, o1);
    } else {
      // Each ring segment is a quad between the inner and outer circles, split into two triangles.
      const Vertex i0 = at(inner, i), i1 = at(inner, i + 1);
      Triangle(i0, o0, o1);
      Triangle(i0, o1, i1);
    }
  }
}

// The v0 edge goes to the bottom of the rectangle, which suits textures whose first row is the
// bottom one. Texture 0 means plain white, so the colour alone shows. Empty rectangles and fully
// transparent colours queue nothing.
void UiRenderer::Image(const host::Rect& r, unsigned texture, const host::Color& c, float u0, float v0, float u1,
                       float v1) {
  if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
  Use(texture ? texture : white_, 0);
  const Vertex a{r.xMin(), r.yMin(), u0, v0, c.r, c.g, c.b, c.a}, b{r.xMax(), r.yMin(), u1, v0, c.r, c.g, c.b, c.a},
      d{r.xMax(), r.yMax(), u1, v1, c.r, c.g, c.b, c.a}, e{r.xMin(), r.yMax(), u0, v1, c.r, c.g, c.b, c.a};
  Triangle(a, b, d);
  Triangle(a, d, e);
}

void UiRenderer::Text(const std::string& text, const host::Rect& r, float size, host::TextAnchor anchor,
                      const host::Color& c, bool wrap) {
  if (text.empty() || size <= 0 || c.a <= 0) return;
  // A width of 0 is passed when wrapping is off.
  const std::vector<std::string> lines = font_.Layout(text, size, wrap ? r.width : 0);
  const float lineHeight = font_.LineHeight(size);
  // The block's height places its top line. For middle alignment in a rectangle at y = 100 with
  // height 60, a block 40 high gets its top at 100 + (60 + 40) / 2 = 150 and so spans 110 to 150.
  const float total = lineHeight * lines.size();
  const int a = static_cast<int>(anchor);
  // Relies on the anchor values running left to right, then top to bottom: 5 gives column 2, row
  // 1, which is middle right.
  const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
  // Top of the text block, y up.
  float top = row == 0 ? r.yMax() : row == 1 ? r.yMin() + (r.height + total) * 0.5f : r.yMin() + total;
  const Font::Atlas& atlas = font_.AtlasFor(size);
  Use(font_.AtlasTexture(atlas), 1);
  for (const std::string& line : lines) {
    const float w = font_.Width(line, size);
    float pen = column == 0 ? r.xMin() : column == 1 ? r.xMin() + (r.width - w) * 0.5f : r.xMax() - w;
    // Lines start on whole pixels, as does the baseline, so centring does not put the text at a
    // fractional offset and blur it.
    pen = std::round(pen);
    const float baseline = std::round(top - font_.Ascent(size));
    // The loop does not advance pen itself; that is left to Glyph, which is given it with each
    // code point.
    for (unsigned cp : Font::Decode(line)) {
      GlyphQuad q;
      if (!font_.Glyph(atlas, cp, size, pen, q)) continue;
      // Glyph y grows down from the baseline; the screen's grows up.
      const Vertex v0{q.x0, baseline - q.y0, q.u0, q.v0, c.r, c.g, c.b, c.a},
          v1{q.x1, baseline - q.y0, q.u1, q.v0, c.r, c.g, c.b, c.a},
          v2{q.x1, baseline - q.y1, q.u1, q.v1, c.r, c.g, c.b, c.a},
          v3{q.x0, baseline - q.y1, q.u0, q.v1, c.r, c.g, c.b, c.a};
      Triangle(v0, v1, v2);
      Triangle(v0, v2, v3);
    }
    top -= lineHeight;
  }
}

// Draws only the filled share of an image. The straight methods cut the rectangle and its texture
// coordinates by the same share, so the picture is revealed rather than squashed.
void UiRenderer::FilledImage(const host::UIDrawItem& item, unsigned texture) {
  const host::Rect& r = item.rect;
  const float fill = std::clamp(item.fill, 0.0f, 1.0f);
  const host::Color& c = item.color;
  if (fill <= 0) return;
  switch (item.fillMethod) {
    case host::FillMethod::Horizontal: {
      // With width 200, fill 0.25 and origin 1, the rightmost 50 pixels are drawn with u from 0.75
      // to 1.
      const float w = r.width * fill;
      if (item.fillOrigin == 1)
        Image({r.xMax() - w, r.y, w, r.height}, texture, c, 1 - fill, 0, 1, 1);
      else
        Image({r.x, r.y, w, r.height}, texture, c, 0, 0, fill, 1);
      return;
    }
    case host::FillMethod::Vertical: {
      const float h = r.height * fill;
      if (item.fillOrigin == 1)
        Image({r.x, r.yMax() - h, r.width, h}, texture, c, 0, 1 - fill, 1, 1);
      else
        Image({r.x, r.y, r.width, h}, texture, c, 0, 0, 1, fill);
      return;
    }
    default:
      break;
  }
  // Radial: a fan from the centre (360), an edge's middle (180) or a corner (90), with the
  // rectangle's corners among the fan's points so the pie follows the edges exactly.
  const int origin = std::clamp(item.fillOrigin, 0, 3);
  host::Vector2 centre = r.center();
  float start, span;
  if (item.fillMethod == host::FillMethod::Radial90) {
    const host::Vector2 corners[4] = {
        {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    centre = corners[origin];
    // Angles are in degrees, counter-clockwise from the right. Origin 0, the bottom left corner,
    // starts at 90 (up) and sweeps clockwise to 0 (right); the other direction starts from the far
    // end, so both cover the same quarter.
    start = 90.0f - 90.0f * origin;
    span = 90;
    if (!item.fillClockwise) start -= 90;
  } else if (item.fillMethod == host::FillMethod::Radial180) {
    const host::Vector2 mids[4] = {
        {r.center().x, r.yMin()}, {r.xMin(), r.center().y}, {r.center().x, r.yMax()}, {r.xMax(), r.center().y}};
    centre = mids[origin];
    // Origin 0, the middle of the bottom edge, starts at 180 (left) and sweeps clockwise over the
    // top to 0 (right).
    start = 180.0f - 90.0f * origin;
    span = 180;
    if (!item.fillClockwise) start -= 180;
  } else {
    // Origin 0 starts straight down, and each further origin turns the start 90 degrees
    // counter-clockwise.
    start = -90.0f + 90.0f * origin;
    span = 360;
  }
  const float dir = item.fillClockwise ? -1.0f : 1.0f;
  const float sweep = span * fill;
  // Holds distances from start along the sweep, not absolute angles, so ascending order is right
  // for both directions.
  std::vector<float> angles;
  const int steps = 32;
  for (int i = 0; i <= steps; ++i) angles.push_back(sweep * i / steps);
  for (const host::Vector2& corner : {host::Vector2{r.xMin(), r.yMin()}, host::Vector2{r.xMax(), r.yMin()},
                                      host::Vector2{r.xMax(), r.yMax()}, host::Vector2{r.xMin(), r.yMax()}}) {
    const float dx = corner.x - centre.x, dy = corner.y - centre.y;
    // The corner the fan starts from has no direction of its own.
    if (std::fabs(dx) < 1e-3f && std::fabs(dy) < 1e-3f) continue;
    float a = std::atan2(dy, dx) * 180.0f / kPi;
    // Adding 720 keeps the fmod argument positive, so the result lies in 0 to 360. For a square
    // filled clockwise from straight down, the bottom left corner is at -135: (-135 + 90) * -1 +
    // 720 = 765, which leaves 45. At half fill the sweep is 180, so that corner joins the fan.
    float rel = std::fmod((a - start) * dir + 720.0f, 360.0f);
    if (rel > 0 && rel < sweep) angles.push_back(rel);
  }
  std::sort(angles.begin(), angles.end());
  Use(texture ? texture : white_, 0);
  // Texture coordinates come from the position within the rectangle, so the pie shows the same
  // part of the picture a full image would show there.
  auto vertexAt = [&](host::Vector2 p) {
    return Vertex{p.x, p.y, (p.x - r.x) / r.width, (p.y - r.y) / r.height, c.r, c.g, c.b, c.a};
  };
  const Vertex vc = vertexAt(centre);
  for (size_t i = 0; i + 1 < angles.size(); ++i) {
    const float a0 = (start + dir * angles[i]) * kPi / 180.0f, a1 = (start + dir * angles[i + 1]) * kPi / 180.0f;
    Triangle(vc, vertexAt(RayToEdge(r, centre, a0)), vertexAt(RayToEdge(r, centre, a1)));
  }
}

// Draws items in list order, clipped to the safe area when it is smaller than the screen. Without
// a safe rectangle nothing is clipped.
void UiRenderer::DrawItems(const std::vector<host::UIDrawItem>& items, TextureCache& cache,
                           host::TextureRegistry& textures, const host::Rect* safe) {
  const host::Rect screen{0, 0, static_cast<float>(width_), static_cast<float>(height_)};
  // Half a pixel of tolerance keeps rounding from passing as a real inset.
  const bool inset = safe && (safe->x > 0.5f || safe->y > 0.5f || safe->width < screen.width - 0.5f ||
                              safe->height < screen.height - 0.5f);
  // Tracks the clip in force so SetClip, which flushes, runs only on a change; -1 matches neither
  // state and forces the first call.
  int clipped = -1;  // unknown
  for (const host::UIDrawItem& original : items) {
    host::UIDrawItem item = original;
    bool clip = inset;
    // An unfilled image that covers the safe area to within a pixel is treated as a backdrop: it
    // is stretched over the whole screen and left unclipped, so no bare strips show around it.
    if (inset && item.kind == host::UIDrawItem::Kind::Image && item.imageType != host::ImageType::Filled &&
        std::fabs(item.rect.x - safe->x) < 1 && std::fabs(item.rect.y - safe->y) < 1 &&
        std::fabs(item.rect.width - safe->width) < 1 && std::fabs(item.rect.height - safe->height) < 1) {
      item.rect = screen;
      clip = false;
    }
    if (static_cast<int>(clip) != clipped) {
      SetClip(clip ? safe : nullptr);
      clipped = clip;
    }
    if (item.kind == host::UIDrawItem::Kind::Text) {
      Text(item.text, item.rect, item.fontSize, item.alignment, item.color, item.wordWrap);
      continue;
    }
    const unsigned texture = item.sprite.empty() ? white_ : cache.Find(item.sprite, textures);
    if (item.imageType == host::ImageType::Filled)
      FilledImage(item, texture);
    else
      Image(item.rect, texture, item.color);
  }
  // Later drawing must not inherit the safe-area clip.
  if (clipped == 1) SetClip(nullptr);
}

void UiRenderer::DrawGui(const std::vector<host::GUIDrawCommand>& commands) {
  for (const host::GUIDrawCommand& cmd : commands) {
    // Immediate-mode rectangles count from the top left.
    const host::Rect r{cmd.rect.x, height_ - cmd.rect.y - cmd.rect.height, cmd.rect.width, cmd.rect.height};
    // The command's colour multiplies both background and text, alpha included.
    const host::Color tint = cmd.color;
    const host::Color bg = cmd.style.normal.background;
    if (cmd.kind == host::GUIDrawCommand::Kind::Box && bg.a > 0)
      Fill(r, {bg.r * tint.r, bg.g * tint.g, bg.b * tint.b, bg.a * tint.a});
    const host::RectOffset& p = cmd.style.padding;
    // Y grows upward here, so the bottom padding is what raises the lower edge.
    const host::Rect inner{r.x + p.left, r.y + p.bottom, r.width - p.left - p.right, r.height - p.top - p.bottom};
    const host::Color tc = cmd.style.normal.textColor;
    const float size = cmd.style.fontSize > 0 ? cmd.style.fontSize : host::GUISkin::kDefaultFontSize;
    Text(cmd.text, inner, size, cmd.style.alignment, {tc.r * tint.r, tc.g * tint.g, tc.b * tint.b, tc.a * tint.a},
         cmd.style.wordWrap);
  }
}

// Advert positions are in the presentation's own screen size, counted from the top, and are scaled
// to this drawable. With 640 x 360 shown at 1280 x 720, a strip at y = 310 and 50 high ends up at
// 720 - 360 * 2 = 0, the bottom edge.
void UiRenderer::DrawAds(const host::ads::AdPresentation& ads) {
  const float sx = static_cast<float>(width_) / std::max(ads.screenWidth, 1);
  const float sy = static_cast<float>(height_) / std::max(ads.screenHeight, 1);
  for (const host::ads::BannerStrip& b : ads.banners) {
    const host::Rect r{b.x * sx, height_ - (b.y + b.height) * sy, b.width * sx, b.height * sy};
    Fill(r, {0.12f, 0.14f, 0.2f, 1});
    Fill({r.x, r.y, r.width, 2}, {1, 0.8f, 0.2f, 1});
    Text(b.advertiser.empty() ? "Advertisement" : b.advertiser, r, std::max(12.0f, r.height * 0.45f),
         host::TextAnchor::MiddleCenter, {1, 1, 1, 1}, false);
    if (b.testAd)
      Text("Test Ad", {r.x + 6, r.y, r.width, r.height}, std::max(10.0f, r.height * 0.3f), host::TextAnchor::MiddleLeft,
           {1, 0.8f, 0.2f, 1}, false);
  }
  const host::ads::AdOverlay& o = ads.overlay;
  if (!o.showing) return;
  const float w = static_cast<float>(width_), h = static_cast<float>(height_);
  // Text is sized from the shorter side, so its height stays in proportion in portrait and
  // landscape.
  const float unit = std::min(w, h);
  Fill({0, 0, w, h}, {0.05f, 0.06f, 0.1f, 0.97f});
  Fill({w * 0.1f, h * 0.3f, w * 0.8f, h * 0.4f}, {0.16f, 0.2f, 0.32f, 1});
  Text(o.advertiser.empty() ? "Advertisement" : o.advertiser, {0, h * 0.45f, w, h * 0.2f}, unit * 0.08f,
       host::TextAnchor::MiddleCenter, {1, 1, 1, 1}, false);
  const char* kind = o.kind == host::ads::AdKind::Interstitial ? "Advertisement" : "Rewarded video";
  Text(kind, {0, h * 0.33f, w, h * 0.12f}, unit * 0.045f, host::TextAnchor::MiddleCenter, {0.8f, 0.85f, 1, 1}, false);
  // The time left is rounded up, so 4.2 seconds reads as 5.
  char line[64];
  if (o.ended)
    std::snprintf(line, sizeof line, o.kind == host::ads::AdKind::Interstitial ? "Ad finished" : "Reward earned");
  else
    std::snprintf(line, sizeof line, "Ad ends in %d s", static_cast<int>(std::ceil(o.secondsLeft)));
  Text(line, {24, 24, w - 48, unit * 0.08f}, unit * 0.04f, host::TextAnchor::LowerLeft, {1, 1, 1, 0.9f}, false);
  // Progress along the bottom.
  const float progress =
      o.durationSeconds > 0 ? static_cast<float>(std::clamp(o.elapsedSeconds / o.durationSeconds, 0.0, 1.0)) : 1.0f;
  // An advert without a duration counts as complete, which also avoids dividing by zero. At 5 of
  // 20 seconds on a width of 1280 the bar is 320 pixels long.
  Fill({0, 0, w * progress, 6}, {1, 0.8f, 0.2f, 1});
  if (o.testAd) {
    const host::Rect badge{24, h - 24 - unit * 0.07f, unit * 0.22f, unit * 0.07f};
    Fill(badge, {1, 0.8f, 0.2f, 1});
    Text("Test Ad", badge, unit * 0.04f, host::TextAnchor::MiddleCenter, {0.1f, 0.1f, 0.1f, 1}, false);
  }
  // Drawn last so that it lies over the rest of the overlay.
  if (o.buttonVisible) {
    const host::Rect b = AdButtonRect(width_, height_);
    Fill(b, {0.92f, 0.92f, 0.95f, 1});
    Text(o.buttonLabel.empty() ? "Close" : o.buttonLabel, b, b.height * 0.5f, host::TextAnchor::MiddleCenter,
         {0.1f, 0.1f, 0.15f, 1}, false);
  }
}

}  // namespace desktop
