/*
 * Draws run data into in-memory cairo images and saves them as PNG files. Both public functions
 * follow the same path: open a Surface, paint the background, add layers from back to front, then
 * return the result of Write. Cairo keeps one current colour per context, so whatever is drawn
 * takes the last Colour call, and later layers cover earlier ones. The curve fits its data into a
 * fixed picture size, while the map derives its size and scale from the level's bounds and passes
 * them to MapPainter for converting world points to pixels.
 */
#include "report_pictures.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace bot {

namespace {

// Owns an image and the context that draws on it, and releases both when it goes out of scope. The
// member order matters: cr is created from surface, and members are initialised in the order they
// are declared. Keep it as one local object, since a copy would hold the same two handles.
struct Surface {
  cairo_surface_t* surface;
  cairo_t* cr;
  Surface(int w, int h) : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)), cr(cairo_create(surface)) {}
  ~Surface() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  bool Write(const std::string& path, std::string& error) {
    // Pending drawing has to reach the image before its pixels are read.
    cairo_surface_flush(surface);
    cairo_status_t s = cairo_surface_write_to_png(surface, path.c_str());
    // Cairo returns an object in an error state instead of null when an image cannot be created,
    // and drawing on it does nothing. Such a failure therefore surfaces here, together with file
    // errors.
    if (s != CAIRO_STATUS_SUCCESS) {
      error = "cannot write " + path + ": " + cairo_status_to_string(s);
      return false;
    }
    return true;
  }
};

// Channels and alpha run from 0 to 1. The colour stays in force for later fills, strokes and text
// until the next call.
void Colour(cairo_t* cr, double r, double g, double b, double a = 1.0) { cairo_set_source_rgba(cr, r, g, b, a); }

// Draws in the current colour with y as the text's baseline, not its top. Without `centred`, x is
// where the text starts.
void Label(cairo_t* cr, double x, double y, const std::string& text, double size, bool centred = false) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  // Centres the visible ink: with x 500, width 40 and bearing 2 the text starts at 478, so its ink
  // spans 480 to 520.
  cairo_move_to(cr, centred ? x - e.width / 2 - e.x_bearing : x, y);
  cairo_show_text(cr, text.c_str());
}

// A round figure for an axis' top: 1, 2 or 5 times a power of ten, at least `v`.
double NiceCeiling(double v) {
  // Zero and below have no logarithm; 1 still gives the callers something they can divide by.
  if (v <= 0) return 1;
  // The largest power of ten not above v. For 37 it is 10, and the steps 10, 20, 50 stop at 50;
  // for 0.23 it is 0.1 and the result is 0.5.
  double p = std::pow(10.0, std::floor(std::log10(v)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * p >= v) return m * p;
  // A fallback for when rounding leaves even the last step just below v.
  return 10 * p;
}

}  // namespace

// Bars and line share one plot area but have separate scales: seconds are labelled on the left,
// health on the right. An empty run still gives a picture with grid and axes.
bool DrawDifficultyCurve(const RunReport& report, const std::string& pngPath, std::string& error) {
  const int W = 1000, H = 520;
  const double left = 80, right = 80, top = 60, bottom = 70;
  Surface s(W, H);
  cairo_t* cr = s.cr;
  Colour(cr, 1, 1, 1);
  cairo_paint(cr);
  Colour(cr, 0.1, 0.1, 0.1);
  Label(cr, W / 2.0, 32, "Difficulty over the levels: game seconds (blue bars) and health lost (red line)", 17, true);
  const auto& levels = report.levels;
  // Starting above zero keeps the divisions below valid when there are no levels or no health was
  // lost.
  double maxSeconds = 1, maxHealth = 0.1;
  for (const LevelReport& r : levels) {
    maxSeconds = std::max(maxSeconds, r.gameSeconds);
    maxHealth = std::max(maxHealth, r.healthLost);
  }
  maxSeconds = NiceCeiling(maxSeconds);
  maxHealth = NiceCeiling(maxHealth);
  const double plotW = W - left - right, plotH = H - top - bottom;
  // Grid and axes.
  cairo_set_line_width(cr, 1);
  // Six lines from the bottom up, because y grows downward. The plot is 390 pixels tall, so i = 2
  // lands at 60 + 390 * 0.6 = 294, and both scales get their label for that height.
  for (int i = 0; i <= 5; ++i) {
    double y = top + plotH * (1 - i / 5.0);
    Colour(cr, 0.88, 0.88, 0.88);
    cairo_move_to(cr, left, y);
    cairo_line_to(cr, left + plotW, y);
    cairo_stroke(cr);
    char buf[32];
    Colour(cr, 0.15, 0.3, 0.7);
    std::snprintf(buf, sizeof buf, "%.0f", maxSeconds * i / 5.0);
    Label(cr, left - 45, y + 5, buf, 13);
    Colour(cr, 0.75, 0.15, 0.15);
    std::snprintf(buf, sizeof buf, "%.2f", maxHealth * i / 5.0);
    Label(cr, left + plotW + 8, y + 5, buf, 13);
  }
  Colour(cr, 0.15, 0.3, 0.7);
  Label(cr, 12, top - 14, "game s", 13);
  Colour(cr, 0.75, 0.15, 0.15);
  Label(cr, W - right - 40, top - 14, "health (bars)", 13);
  // At least one slot, so that an empty run does not divide by zero.
  size_t n = std::max<size_t>(levels.size(), 1);
  // Each level gets an equal share of the width: five levels in 840 pixels get 168 each.
  double slot = plotW / static_cast<double>(n);
  for (size_t i = 0; i < levels.size(); ++i) {
    const LevelReport& r = levels[i];
    double x = left + slot * static_cast<double>(i);
    double h = plotH * r.gameSeconds / maxSeconds;
    if (r.finished)
      Colour(cr, 0.3, 0.5, 0.9);
    else
      Colour(cr, 0.6, 0.6, 0.6);
    // A fifth of the slot stays free on either side. The rectangle starts at the bar's top edge, h
    // above the base line.
    cairo_rectangle(cr, x + slot * 0.2, top + plotH - h, slot * 0.6, h);
    cairo_fill(cr);
    Colour(cr, 0.1, 0.1, 0.1);
    Label(cr, x + slot / 2, top + plotH + 20, std::to_string(r.level), 14, true);
    // One note at most fits under the level number, and failure takes precedence over the death
    // count.
    if (!r.finished) {
      Colour(cr, 0.8, 0.1, 0.1);
      Label(cr, x + slot / 2, top + plotH + 40, "failed", 12, true);
    } else if (r.deaths > 0) {
      Colour(cr, 0.5, 0.2, 0.2);
      Label(cr, x + slot / 2, top + plotH + 40, std::to_string(r.deaths) + " died", 12, true);
    }
  }
  Colour(cr, 0.1, 0.1, 0.1);
  Label(cr, W / 2.0, H - 8, "level", 14, true);
  // Health lost as a line with dots.
  Colour(cr, 0.8, 0.15, 0.15);
  cairo_set_line_width(cr, 2.5);
  for (size_t i = 0; i < levels.size(); ++i) {
    // The half slot puts the point over the middle of the level's bar.
    double x = left + slot * (static_cast<double>(i) + 0.5);
    double y = top + plotH * (1 - levels[i].healthLost / maxHealth);
    if (i == 0)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
  }
  cairo_stroke(cr);
  // Dots need a pass of their own, since filling one inside the loop above would use up the line's
  // unfinished path. With a single level the line has no length and the dot is the only mark.
  for (size_t i = 0; i < levels.size(); ++i) {
    double x = left + slot * (static_cast<double>(i) + 0.5);
    double y = top + plotH * (1 - levels[i].healthLost / maxHealth);
    cairo_arc(cr, x, y, 4, 0, 2 * M_PI);
    cairo_fill(cr);
  }
  // The frame comes last so that it covers the ends of the grid lines and the feet of the bars.
  Colour(cr, 0.2, 0.2, 0.2);
  cairo_set_line_width(cr, 1.5);
  cairo_rectangle(cr, left, top, plotW, plotH);
  cairo_stroke(cr);
  return s.Write(pngPath, error);
}

namespace {

// Draws a level's map: world x to the right, world z (north) up, `scale` pixels per unit.
struct MapPainter {
  cairo_t* cr;
  // Held by reference, so the map must outlive the painter.
  const LevelMap& m;
  // Margin and header are in pixels.
  double margin, header, scale;

  // With margin 40, minX -20 and scale 10, x = -5 lands at 40 + 15 * 10 = 190.
  double X(float x) const { return margin + (x - m.minX) * scale; }
  // Flipped because picture y grows downward: maxZ lands just below the header and margin, and
  // smaller z further down.
  double Y(float z) const { return header + margin + (m.maxZ - z) * scale; }
  void Track(const std::vector<Point2>& pts, double width) const {
    // A single point makes no line; Enemies still marks where such a track starts.
    if (pts.size() < 2) return;
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, X(pts[0].x), Y(pts[0].z));
    for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, X(pts[i].x), Y(pts[i].z));
    cairo_stroke(cr);
  }
  // r is half the cross's size in pixels, so crosses look the same at every map scale.
  void Cross(const Point2& p, double r) const {
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, X(p.x) - r, Y(p.z) - r);
    cairo_line_to(cr, X(p.x) + r, Y(p.z) + r);
    cairo_move_to(cr, X(p.x) + r, Y(p.z) - r);
    cairo_line_to(cr, X(p.x) - r, Y(p.z) + r);
    cairo_stroke(cr);
  }

  void Title(const LevelReport& level) const {
    Colour(cr, 0.1, 0.1, 0.1);
    char title[200];
    std::snprintf(title, sizeof title, "Level %d (%s): %s", level.level, level.scene.c_str(),
                  level.finished ? "finished" : "NOT finished");
    Label(cr, margin, 22, title, 16);
    std::snprintf(title, sizeof title, "%.1f game s, health lost %.2f, seen %d times, %d guards killed, %d deaths",
                  level.gameSeconds, level.healthLost, level.timesSeen, level.guardsKilled, level.deaths);
    Label(cr, margin, 42, title, 13);
  }
  // Walls and crates.
  void Walls() const {
    Colour(cr, 0.45, 0.45, 0.48);
    // Each wall is filled on its own, so overlapping walls cannot cancel each other out. The
    // corners are joined in array order and must run around the outline.
    for (const WallShape& w : m.walls) {
      cairo_move_to(cr, X(w.corners[0].x), Y(w.corners[0].z));
      for (int i = 1; i < 4; ++i) cairo_line_to(cr, X(w.corners[i].x), Y(w.corners[i].z));
      cairo_close_path(cr);
      cairo_fill(cr);
    }
  }
  // Checkpoints and goal, drawn under the tracks.
  void Objectives() const {
    for (const Point2& c : m.checkpoints) {
      Colour(cr, 0.3, 0.6, 1.0, 0.35);
      // The radius is 1.5 world units, so it grows with the map, unlike the fixed-size marks for
      // enemies and deaths.
      cairo_arc(cr, X(c.x), Y(c.z), 1.5 * scale, 0, 2 * M_PI);
      cairo_fill(cr);
      Colour(cr, 0.2, 0.45, 0.9);
      cairo_set_line_width(cr, 2);
      // Filling used up the path, so the circle is laid out again for its outline.
      cairo_arc(cr, X(c.x), Y(c.z), 1.5 * scale, 0, 2 * M_PI);
      cairo_stroke(cr);
    }
    if (!m.hasGoal) return;
    Colour(cr, 0.2, 0.85, 0.4, 0.45);
    // A square of 4 units centred on the goal. Cairo wants the upper left corner, which is 2 units
    // west and, with z pointing up, 2 units north.
    cairo_rectangle(cr, X(m.goal.x - 2), Y(m.goal.z + 2), 4 * scale, 4 * scale);
    cairo_fill(cr);
    Colour(cr, 0.05, 0.55, 0.2);
    cairo_set_line_width(cr, 2);
    cairo_rectangle(cr, X(m.goal.x - 2), Y(m.goal.z + 2), 4 * scale, 4 * scale);
    cairo_stroke(cr);
    Label(cr, X(m.goal.x), Y(m.goal.z + 2) - 6, "GOAL", 13, true);
  }
  // Crawlers' and guards' tracks from where they started, and where guards were killed.
  void Enemies() const {
    Colour(cr, 0.6, 0.25, 0.75, 0.8);
    for (const auto& t : m.crawlerTracks) Track(t, 2);
    // Start marks come after all the lines of their kind so that no track hides them: discs for
    // crawlers, squares for guards.
    for (const auto& t : m.crawlerTracks)
      if (!t.empty()) {
        cairo_arc(cr, X(t.front().x), Y(t.front().z), 5, 0, 2 * M_PI);
        cairo_fill(cr);
      }
    Colour(cr, 0.85, 0.15, 0.1, 0.8);
    for (const auto& t : m.guardTracks) Track(t, 2);
    for (const auto& t : m.guardTracks)
      if (!t.empty()) {
        cairo_rectangle(cr, X(t.front().x) - 5, Y(t.front().z) - 5, 10, 10);
        cairo_fill(cr);
      }
    // The crosses take the guards' red, which is still the current colour.
    for (const Point2& p : m.guardsKilledAt) Cross(p, 7);
  }
  // The player's routes (earlier attempts fainter than the last), the spawn, the deaths and
  // where an unfinished level stopped.
  void Player(bool finished) const {
    for (size_t i = 0; i < m.routes.size(); ++i) {
      bool last = i + 1 == m.routes.size();
      Colour(cr, 0.1, 0.35, 0.9, last ? 1.0 : 0.45);
      Track(m.routes[i], last ? 3 : 2);
    }
    Colour(cr, 0.1, 0.7, 0.2);
    cairo_arc(cr, X(m.spawn.x), Y(m.spawn.z), 7, 0, 2 * M_PI);
    cairo_fill(cr);
    Colour(cr, 0, 0, 0);
    for (const Point2& p : m.deathsAt) Cross(p, 9);
    // An unfinished level may have no recorded position at all, and back() needs a non-empty list
    // at both levels.
    if (!finished && !m.routes.empty() && !m.routes.back().empty()) {
      Colour(cr, 0.8, 0.1, 0.1);
      const Point2& end = m.routes.back().back();
      cairo_arc(cr, X(end.x), Y(end.z), 6, 0, 2 * M_PI);
      cairo_fill(cr);
      Label(cr, X(end.x) + 10, Y(end.z) + 5, "stopped here", 14);
    }
  }
  // A scale bar of 10 units along the bottom of a picture `height` pixels tall.
  void ScaleBar(int height) const {
    Colour(cr, 0.1, 0.1, 0.1);
    cairo_set_line_width(cr, 2);
    // The map ends `margin` pixels above the picture's lower edge, so the bar sits in the free
    // strip below it.
    cairo_move_to(cr, margin, height - 15);
    cairo_line_to(cr, margin + 10 * scale, height - 15);
    cairo_stroke(cr);
    Label(cr, margin + 10 * scale + 8, height - 10, "10 units", 12);
  }
};

}  // namespace

bool DrawLevelMap(const LevelReport& level, const std::string& pngPath, std::string& error) {
  const LevelMap& m = level.map;
  const double margin = 40, header = 50;
  // A map with no extent counts as one unit wide, which keeps the division and the picture size
  // above zero.
  double spanX = std::max(1.0f, m.maxX - m.minX), spanZ = std::max(1.0f, m.maxZ - m.minZ);
  // The longer side gets at most 900 pixels, and small levels stop at 10 pixels per unit. For 60
  // by 120 units the scale is 7.5, giving a picture of 530 by 1030.
  const double scale = std::min(10.0, 900.0 / std::max(spanX, spanZ));  // pixels per unit
  const int W = static_cast<int>(spanX * scale + 2 * margin), H = static_cast<int>(spanZ * scale + 2 * margin + header);
  Surface s(W, H);
  const MapPainter paint{s.cr, m, margin, header, scale};
  Colour(s.cr, 0.96, 0.95, 0.9);
  cairo_paint(s.cr);
  // The order is the layering: walls lie under objectives, those under enemy tracks, and the
  // player's route and deaths stay visible on top.
  paint.Title(level);
  paint.Walls();
  paint.Objectives();
  paint.Enemies();
  paint.Player(level.finished);
  paint.ScaleBar(H);
  return s.Write(pngPath, error);
}

}  // namespace bot
