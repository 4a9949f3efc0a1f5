/*
 * Turns finger events into a list of fingers with fixed roles, from which fire and stick state are
 * computed whenever they are asked for. Down picks the role, Move and Up look the finger up by id,
 * and the returned Action carries only what must be passed on at once: interface presses and look
 * movement. Stick and fire fingers return no action, since their effect is read through stick and
 * fireHeld. LayoutFor supplies the same geometry to hit testing and to Draw, so what is drawn
 * matches what responds.
 */
#include "desktop/touch_controls.h"

#include <algorithm>
#include <cmath>

#include "desktop/ui_renderer.h"
#include "host/app/application_service.h"
#include "host/app/screen.h"

namespace desktop {

using host::Vector2;

// The range test is negated so that a NaN density also takes the fallback. At 96 dots per inch a
// millimetre is 96 / 25.4, about 3.78 pixels.
void TouchControls::Configure(const host::TouchSettings& settings, float dotsPerInch) {
  settings_ = settings;
  // A display that reports nothing sensible is taken for a desktop monitor.
  if (!(dotsPerInch >= 50.0f && dotsPerInch <= 1200.0f)) dotsPerInch = 96.0f;
  pixelsPerMm_ = dotsPerInch / 25.4f;
}

TouchControls::Layout TouchControls::LayoutFor(int width, int height) const {
  Layout l;
  l.pixelsPerMm = pixelsPerMm_;
  float sx = 0, sy = 0, sw = static_cast<float>(width), sh = static_cast<float>(height);
  // Without an application service the whole drawable counts as the safe area.
  if (host::ApplicationService::Find()) host::Screen::SafeArea(sx, sy, sw, sh);
  const float minTarget = settings_.minTargetMm * pixelsPerMm_;
  const float margin = settings_.marginMm * pixelsPerMm_;
  // The minimum target size is a diameter, hence the halves here and for the knob; the fire size
  // is a diameter too and is halved after the comparison.
  l.stickRadius = std::max(settings_.stickRadiusMm * pixelsPerMm_, minTarget * 0.5f);
  l.knobRadius = std::max(l.stickRadius * 0.45f, minTarget * 0.5f);
  l.fireRadius = std::max(settings_.fireSizeMm * pixelsPerMm_, minTarget) * 0.5f;
  l.stickRest = {sx + margin + l.stickRadius, sy + margin + l.stickRadius};
  l.fireCentre = {sx + sw - margin - l.fireRadius, sy + margin + l.fireRadius};
  // Measured over the full width, not the safe area, so an inset does not move the boundary.
  l.stickZoneRight = static_cast<float>(width) * std::clamp(settings_.stickZone, 0.0f, 1.0f);
  return l;
}

TouchControls::Finger* TouchControls::Find(int64_t id) {
  for (Finger& f : fingers_)
    if (f.id == id) return &f;
  return nullptr;
}

// The order of the tests sets the priority: the fire button, then interface elements, then the
// stick zone, with looking as what remains. The fire button takes touches only while in play, so a
// menu element beneath it can be pressed otherwise.
TouchControls::Action TouchControls::Down(int64_t id, float x, float y, int width, int height) {
  width_ = width;
  height_ = height;
  touchedLast_ = true;
  // A finger that lands again without having lifted (a lost event) starts afresh.
  if (Finger* stale = Find(id)) fingers_.erase(fingers_.begin() + (stale - fingers_.data()));
  const Layout l = LayoutFor(width, height);
  const Vector2 p{x, y};
  Finger f{id, Role::Look, p, p};
  Action a;
  const float dx = x - l.fireCentre.x, dy = y - l.fireCentre.y;
  const bool onFire = inPlay_ && dx * dx + dy * dy <= l.fireRadius * l.fireRadius;
  if (onFire) {
    f.role = Role::Fire;
  } else if (uiProbe_ && uiProbe_(x, y)) {
    f.role = Role::Ui;
    a = {Action::Kind::UiPress, x, y};
  } else if (x < l.stickZoneRight) {
    // Only one stick: a second thumb on the left turns the camera instead.
    const bool stickTaken =
        std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& g) { return g.role == Role::Stick; });
    f.role = stickTaken ? Role::Look : Role::Stick;
  }
  fingers_.push_back(f);
  return a;
}

// The role stays as Down chose it, even if the finger slides into another zone. An unknown id
// gives an empty action.
TouchControls::Action TouchControls::Move(int64_t id, float x, float y) {
  Finger* f = Find(id);
  if (!f) return {};
  const Vector2 last = f->at;
  f->at = {x, y};
  switch (f->role) {
    case Role::Ui:
      return {Action::Kind::UiMove, x, y};
    case Role::Look: {
      const float k = settings_.lookScale;
      return {Action::Kind::Look, x, y, (x - last.x) * k, (y - last.y) * k};
    }
    default:
      return {};
  }
}

TouchControls::Action TouchControls::Up(int64_t id, float x, float y) {
  Finger* f = Find(id);
  if (!f) return {};
  // Copied before the erase, which leaves f pointing at a removed element.
  const Role role = f->role;
  fingers_.erase(fingers_.begin() + (f - fingers_.data()));
  if (role == Role::Ui) return {Action::Kind::UiRelease, x, y};
  return {};
}

void TouchControls::Reset() { fingers_.clear(); }

bool TouchControls::fireHeld() const {
  return std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.role == Role::Fire; });
}

bool TouchControls::stickActive() const {
  return std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.role == Role::Stick; });
}

// Returns the push of the first stick finger, measured from where it landed. With a dead zone of
// 0.2, a push of length 0.6 gives k = 0.4 / 0.8 / 0.6, so the result has length 0.5 in the same
// direction. The early return at or below the dead zone also keeps a zero length out of the
// division.
Vector2 TouchControls::stick() const {
  for (const Finger& f : fingers_) {
    if (f.role != Role::Stick) continue;
    const float radius = LayoutFor(width_, height_).stickRadius;
    Vector2 v{(f.at.x - f.origin.x) / radius, (f.at.y - f.origin.y) / radius};
    float len = std::sqrt(v.x * v.x + v.y * v.y);
    if (len > 1.0f) {
      v = {v.x / len, v.y / len};
      len = 1.0f;
    }
    const float dead = std::clamp(settings_.deadZone, 0.0f, 0.95f);
    if (len <= dead) return {0, 0};
    // Past the dead zone the push rises from 0 again, so small moves are possible.
    const float k = (len - dead) / (1.0f - dead) / len;
    return {v.x * k, v.y * k};
  }
  return {0, 0};
}

namespace {

void Ring(UiRenderer& ui, Vector2 c, float radius, float width, const host::Color& colour) {
  ui.Disc({c.x, c.y}, radius, colour, width);
}

}  // namespace

void TouchControls::Draw(UiRenderer& ui, int width, int height) const {
  if (!visible()) return;
  const Layout l = LayoutFor(width, height);
  const float a = std::clamp(settings_.opacity, 0.05f, 1.0f);
  const host::Color base{1, 1, 1, a * 0.6f}, line{1, 1, 1, a}, strong{1, 1, 1, std::min(1.0f, a * 1.8f)};
  // The stick: where the thumb is, or at rest in the bottom-left corner.
  Vector2 centre = l.stickRest, knob = l.stickRest;
  for (const Finger& f : fingers_)
    if (f.role == Role::Stick) {
      centre = f.origin;
      const Vector2 push = stick();
      const float len = std::sqrt(push.x * push.x + push.y * push.y);
      // The knob follows the raw finger offset, held to the stick's radius, so it moves visibly
      // even inside the dead zone where stick returns zero.
      Vector2 d{f.at.x - f.origin.x, f.at.y - f.origin.y};
      const float dl = std::sqrt(d.x * d.x + d.y * d.y);
      if (dl > l.stickRadius) d = {d.x / dl * l.stickRadius, d.y / dl * l.stickRadius};
      knob = len > 0 || dl > 0 ? Vector2{centre.x + d.x, centre.y + d.y} : centre;
    }
  ui.Disc({centre.x, centre.y}, l.stickRadius, base, 0);
  Ring(ui, centre, l.stickRadius, std::max(2.0f, l.pixelsPerMm * 0.6f), line);
  ui.Disc({knob.x, knob.y}, l.knobRadius, strong, 0);
  // The fire button, brighter while held.
  const host::Color fire =
      fireHeld() ? host::Color{1.0f, 0.45f, 0.3f, std::min(1.0f, a * 2.0f)} : host::Color{1.0f, 0.35f, 0.25f, a * 1.3f};
  ui.Disc({l.fireCentre.x, l.fireCentre.y}, l.fireRadius, fire, 0);
  Ring(ui, l.fireCentre, l.fireRadius, std::max(2.0f, l.pixelsPerMm * 0.6f), line);
  const float r = l.fireRadius;
  ui.Text("FIRE", {l.fireCentre.x - r, l.fireCentre.y - r, 2 * r, 2 * r}, r * 0.5f, host::TextAnchor::MiddleCenter,
          {1, 1, 1, std::min(1.0f, a * 2.5f)}, false);
}

}  // namespace desktop
