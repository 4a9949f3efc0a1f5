/*
 * Turns queued key and pointer events into input state that stays the same for a whole frame.
 * Sources push into pending_; OnInput polls the scripted source, then the device source, and
 * Update clears the previous edges, replays the queue in order and eases the keyboard axes. The
 * queries then read the held, pressed and released arrays and the axis values. While the
 * application is paused, Block runs in place of Update and empties the queues and that state.
 */
#include "host/input/input_system.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "host/core/log.h"

namespace host {

InputSystem::InputSystem(const std::string& bindingsPath) {
  SetBindings(InputBindings::Defaults());
  if (!bindingsPath.empty()) LoadBindings(bindingsPath);
}

InputSystem::~InputSystem() = default;

InputSystem& InputSystem::Get() { return Engine::current().Get<InputSystem>(); }

InputSystem* InputSystem::Find() {
  Engine* e = Engine::currentOrNull();
  return e ? e->Find<InputSystem>() : nullptr;
}

void InputSystem::SetSource(std::unique_ptr<InputSource> source) { source_ = std::move(source); }

// True only when the file was read without a single problem. If some entries were skipped it
// returns false, yet the entries that did load are in force.
bool InputSystem::LoadBindings(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    Debug::LogWarning("Input: no bindings file at " + path + "; using the built-in bindings");
    SetBindings(InputBindings::Defaults());
    return false;
  }
  InputBindings loaded;
  std::vector<std::string> errors;
  const bool read = LoadInputBindings(path, loaded, errors);
  for (auto& e : errors) Debug::LogError("Input: " + e);
  if (!read) {
    Debug::LogWarning("Input: using the built-in bindings");
    SetBindings(InputBindings::Defaults());
    return false;
  }
  SetBindings(std::move(loaded));
  return errors.empty();
}

void InputSystem::SetBindings(InputBindings bindings) {
  bindings_ = std::move(bindings);
  // One value per axis, by index, so it must be resized with the bindings. Clearing reported_ lets
  // a name that is still unknown be logged again.
  axisValues_.assign(bindings_.axes.size(), 0.0f);
  reported_.clear();
}

void InputSystem::PushKey(KeyCode key, bool down) {
  // Index maps out-of-range codes to slot 0, the slot of None. Dropping them here keeps held_[0]
  // false, so such a key reads as up.
  if (key == KeyCode::None || Index(key) == 0) return;
  Event e{Event::Kind::Key};
  e.key = key;
  e.down = down;
  pending_.push_back(e);
}

void InputSystem::PushPointer(float x, float y, float dx, float dy) {
  Event e{Event::Kind::Pointer};
  e.x = x;
  e.y = y;
  e.dx = dx;
  e.dy = dy;
  pending_.push_back(e);
}

void InputSystem::ReleaseAll() { pending_.push_back(Event{Event::Kind::ReleaseAll}); }

void InputSystem::OnInput() {
  scripted_.Poll(*this);
  if (source_) source_->Poll(*this);
  Engine& engine = Engine::current();
  if (engine.applicationPaused()) {
    Block();
    return;
  }
  blocked_ = false;
  Update(engine.clock().unscaledDeltaTime());
}

// Keys go up without a release edge: a key held when the pause begins gives no GetKeyUp. The
// pointer keeps its last position.
void InputSystem::Block() {
  pending_.clear();
  deferred_.clear();
  std::fill(std::begin(held_), std::end(held_), false);
  std::fill(std::begin(pressed_), std::end(pressed_), false);
  std::fill(std::begin(released_), std::end(released_), false);
  std::fill(axisValues_.begin(), axisValues_.end(), 0.0f);
  pointerDelta_ = {0, 0};
  blocked_ = true;
}

void InputSystem::Update(double realSeconds) {
  std::fill(std::begin(pressed_), std::end(pressed_), false);
  std::fill(std::begin(released_), std::end(released_), false);
  pointerDelta_ = {0, 0};

  std::vector<Event> events;
  // Last frame's deferred releases run before the new events, so a key pressed again in this frame
  // is first released and then shows a fresh press.
  events.swap(deferred_);
  events.insert(events.end(), pending_.begin(), pending_.end());
  pending_.clear();
  for (const Event& e : events) {
    switch (e.kind) {
      case Event::Kind::Key: {
        const size_t i = Index(e.key);
        if (e.down) {
          // A repeated down event for a key already held makes no second edge.
          if (!held_[i]) held_[i] = pressed_[i] = true;
        } else if (held_[i]) {
          if (pressed_[i])
            deferred_.push_back(e);  // let the press be seen held for a frame
          else {
            held_[i] = false;
            released_[i] = true;
          }
        }
        break;
      }
      case Event::Kind::Pointer:
        pointer_ = {e.x, e.y};
        pointerDelta_ = pointerDelta_ + Vector2{e.dx, e.dy};
        break;
      case Event::Kind::ReleaseAll:
        // Not deferred, unlike a single key's release: a key pressed earlier in the same frame
        // shows both edges and reads up.
        for (size_t i = 1; i < static_cast<size_t>(kKeyCodeCount); ++i)
          if (held_[i]) {
            held_[i] = false;
            released_[i] = true;
          }
        break;
    }
  }

  // Keyboard axes ease toward the keys: sensitivity while a direction is held, gravity back
  // to 0 when none is, and a reversal snaps through 0 so turning round is immediate.
  const float dt = static_cast<float>(std::max(0.0, realSeconds));
  for (size_t a = 0; a < bindings_.axes.size(); ++a) {
    const AxisBinding& axis = bindings_.axes[a];
    if (axis.source != AxisBinding::Source::Keys) continue;
    float& value = axisValues_[a];
    const float target = Raw(axis);
    if (target != 0.0f) {
      // With sensitivity 3 and a 0.02 s frame, a value of 0.6 turned toward -1 becomes 0 and then
      // -0.06; without snap it would only fall to 0.54.
      if (axis.snap && value != 0.0f && (value > 0.0f) != (target > 0.0f)) value = 0.0f;
      value = Mathf::MoveTowards(value, target, axis.sensitivity * dt);
    } else {
      value = Mathf::MoveTowards(value, 0.0f, axis.gravity * dt);
    }
  }
}

bool InputSystem::AnyHeld(const std::vector<KeyCode>& keys) const {
  for (KeyCode k : keys)
    if (held_[Index(k)]) return true;
  return false;
}

float InputSystem::Raw(const AxisBinding& axis) const {
  float v = 0.0f;
  switch (axis.source) {
    case AxisBinding::Source::Keys:
      // Opposite keys held together cancel to 0, so the axis then returns by gravity.
      v = (AnyHeld(axis.positive) ? 1.0f : 0.0f) - (AnyHeld(axis.negative) ? 1.0f : 0.0f);
      break;
    case AxisBinding::Source::PointerX:
      v = pointerDelta_.x * axis.sensitivity;
      break;
    case AxisBinding::Source::PointerY:
      v = pointerDelta_.y * axis.sensitivity;
      break;
  }
  return axis.invert ? -v : v;
}

int InputSystem::AxisIndex(const std::string& name) {
  for (size_t a = 0; a < bindings_.axes.size(); ++a)
    if (bindings_.axes[a].name == name) return static_cast<int>(a);
  // insert reports true only the first time, which limits the log to one line per name. The prefix
  // keeps an axis and a button of the same name apart in the shared set.
  if (reported_.insert("axis " + name).second)
    Debug::LogError("Input: the axis \"" + name + "\" is not set up in the input settings; it reads 0");
  return -1;
}

const ButtonBinding* InputSystem::Button(const std::string& name) {
  const ButtonBinding* b = bindings_.FindButton(name);
  if (!b && reported_.insert("button " + name).second)
    Debug::LogError("Input: the button \"" + name + "\" is not set up in the input settings; it reads false");
  return b;
}

float InputSystem::GetAxis(const std::string& axis) {
  // Needed because script overrides survive Block and would otherwise still be read during a
  // pause.
  if (blocked_) return 0.0f;
  if (const float* v = scripted_.AxisOverride(axis)) return *v;
  const int a = AxisIndex(axis);
  if (a < 0) return 0.0f;
  const AxisBinding& binding = bindings_.axes[static_cast<size_t>(a)];
  // Pointer axes are not eased or clamped: 12 pixels at sensitivity 0.1 read 1.2.
  return binding.source == AxisBinding::Source::Keys ? axisValues_[static_cast<size_t>(a)] : Raw(binding);
}

float InputSystem::GetAxisRaw(const std::string& axis) {
  if (blocked_) return 0.0f;
  if (const float* v = scripted_.AxisOverride(axis)) return *v;
  const int a = AxisIndex(axis);
  return a < 0 ? 0.0f : Raw(bindings_.axes[static_cast<size_t>(a)]);
}

bool InputSystem::GetButton(const std::string& button) {
  const ButtonBinding* b = Button(button);
  return b && AnyHeld(b->keys);
}

bool InputSystem::GetButtonDown(const std::string& button) {
  const ButtonBinding* b = Button(button);
  if (!b) return false;
  // Any single key's press counts, even while another key of the same button is already held.
  return std::any_of(b->keys.begin(), b->keys.end(), [&](KeyCode k) { return pressed_[Index(k)]; });
}

bool InputSystem::GetButtonUp(const std::string& button) {
  const ButtonBinding* b = Button(button);
  if (!b) return false;
  return std::any_of(b->keys.begin(), b->keys.end(), [&](KeyCode k) { return released_[Index(k)]; });
}

}  // namespace host
