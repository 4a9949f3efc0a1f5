// Keys, buttons, axes and the pointer as game code sees them frame by frame.
#include "host/input/input_system.h"

#include <gtest/gtest.h>

#include <cmath>

#include "host/input/input.h"
#include "host/scene/yaml_reader.h"
#include "support/world.h"

namespace {

using host::Input;
using host::KeyCode;

// Members are initialised in the order they are declared: the world exists before the input system
// is fetched, and script is taken from input, so it has to come after it.
class InputTest : public ::testing::Test {
 public:
  host::testing::World world;
  host::InputSystem& input = host::InputSystem::Get();
  host::ScriptedInput& script = input.scripted();

  // Gathers the three states of a key so that one comparison checks them together; a test then
  // sees a missing edge and a surplus one alike.
  struct Edges {
    bool held, down, up;
    bool operator==(const Edges&) const = default;
  };
  static Edges Key(KeyCode k) { return {Input::GetKey(k), Input::GetKeyDown(k), Input::GetKeyUp(k)}; }
};

TEST_F(InputTest, KeyEdgesAcrossFrames) {
  EXPECT_EQ(Key(KeyCode::W), (Edges{false, false, false}));
  script.Press(KeyCode::W);
  EXPECT_EQ(Key(KeyCode::W), (Edges{false, false, false})) << "takes effect at the next frame";
  world.Step();
  EXPECT_EQ(Key(KeyCode::W), (Edges{true, true, false}));
  world.Step();
  EXPECT_EQ(Key(KeyCode::W), (Edges{true, false, false}));
  script.Release(KeyCode::W);
  world.Step();
  EXPECT_EQ(Key(KeyCode::W), (Edges{false, false, true}));
  world.Step();
  EXPECT_EQ(Key(KeyCode::W), (Edges{false, false, false}));

  // A tap needs no Release: the key is down for one frame and the up edge follows by itself in the
  // next.
  script.Tap(KeyCode::Space);
  world.Step();
  EXPECT_EQ(Key(KeyCode::Space), (Edges{true, true, false}));
  world.Step();
  EXPECT_EQ(Key(KeyCode::Space), (Edges{false, false, true}));
}

// Both events arrive before a single Step. The press is still shown for a whole frame and the
// release is put off to the next, so a key struck faster than the frame rate is not lost to game
// code.
TEST_F(InputTest, DevicePressAndReleaseBetweenFramesIsSeenForAFrame) {
  input.PushKey(KeyCode::E, true);
  input.PushKey(KeyCode::E, false);
  world.Step();
  EXPECT_EQ(Key(KeyCode::E), (Edges{true, true, false}));
  world.Step();
  EXPECT_EQ(Key(KeyCode::E), (Edges{false, false, true}));

  input.PushKey(KeyCode::A, true);
  input.PushKey(KeyCode::LeftShift, true);
  world.Step();
  // Keys held at this moment are not just forgotten: each reports a normal up edge in the next
  // frame, so code waiting for a release gets one.
  input.ReleaseAll();  // focus lost
  world.Step();
  EXPECT_EQ(Key(KeyCode::A), (Edges{false, false, true}));
  EXPECT_EQ(Key(KeyCode::LeftShift), (Edges{false, false, true}));
}

TEST_F(InputTest, ButtonsByName) {
  struct Case {
    const char* button;
    KeyCode key;
  };
  // Fire1 appears twice because either of its keys must work it alone. Each row releases its key
  // before the next begins, otherwise the button would still be held and the second row would see
  // no down edge.
  for (const Case& c :
       {Case{"Fire1", KeyCode::LeftControl}, Case{"Fire1", KeyCode::Mouse0}, Case{"Jump", KeyCode::Space}}) {
    SCOPED_TRACE(std::string(c.button) + " by " + std::string(host::KeyCodeName(c.key)));
    script.Press(c.key);
    world.Step();
    EXPECT_TRUE(Input::GetButton(c.button));
    EXPECT_TRUE(Input::GetButtonDown(c.button));
    world.Step();
    EXPECT_TRUE(Input::GetButton(c.button));
    EXPECT_FALSE(Input::GetButtonDown(c.button));
    script.Release(c.key);
    world.Step();
    EXPECT_FALSE(Input::GetButton(c.button));
    EXPECT_TRUE(Input::GetButtonUp(c.button));
  }
  script.PressPointer(0);
  world.Step();
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  // Just button 0 is pressed; asking for another index, even 7, gives false.
  EXPECT_FALSE(Input::GetMouseButton(1));
  EXPECT_FALSE(Input::GetMouseButton(7));

  EXPECT_FALSE(Input::GetButton("Fly"));
  EXPECT_FALSE(Input::GetButtonDown("Fly"));
  // Two different calls ask for the unknown name, yet one line is logged, so the record of
  // reported names is shared between them.
  EXPECT_EQ(world.log().Count("\"Fly\" is not set up"), 1u) << "reported once, not every frame";
}

TEST_F(InputTest, KeyboardAxesEaseWithinBounds) {
  struct Case {
    KeyCode key;
    const char* axis;
    float sign;
  };
  const Case cases[] = {{KeyCode::A, "Horizontal", -1}, {KeyCode::LeftArrow, "Horizontal", -1},
                        {KeyCode::D, "Horizontal", 1},  {KeyCode::RightArrow, "Horizontal", 1},
                        {KeyCode::W, "Vertical", 1},    {KeyCode::UpArrow, "Vertical", 1},
                        {KeyCode::S, "Vertical", -1},   {KeyCode::DownArrow, "Vertical", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(host::KeyCodeName(c.key)));
    script.Press(c.key);
    float previous = 0;
    for (int frame = 1; frame <= 30; ++frame) {
      world.Step();
      // Multiplying by the sign folds both directions into a climb from 0 to 1, so the same bounds
      // serve all the rows.
      const float v = Input::GetAxis(c.axis) * c.sign;
      EXPECT_EQ(Input::GetAxisRaw(c.axis), c.sign);
      EXPECT_GE(v, previous);
      EXPECT_LE(v, 1.0f);
      // At 3 per second and 60 frames per second a frame adds 0.05, which makes 20 frames to reach
      // 1. From then on the value must stay there, clamped, through frame 30.
      if (frame == 1) {
        EXPECT_NEAR(v, 3.0f / 60.0f, 1e-4);  // sensitivity 3 per second
      }
      if (frame >= 20) {
        EXPECT_FLOAT_EQ(v, 1.0f);
      }
      previous = v;
    }
    script.Release(c.key);
    for (int frame = 1; frame <= 30; ++frame) {
      world.Step();
      const float v = Input::GetAxis(c.axis) * c.sign;
      // The raw value drops to 0 in the frame of the release, while the eased one may take several
      // frames and must not swing past 0.
      EXPECT_EQ(Input::GetAxisRaw(c.axis), 0.0f);
      EXPECT_LE(v, previous);
      EXPECT_GE(v, 0.0f);
      previous = v;
    }
    // It has to end at exactly 0, which also lets the next row start from rest.
    EXPECT_EQ(previous, 0.0f);
  }
}

TEST_F(InputTest, AxisReversalSnapsAndOpposingKeysCancel) {
  script.Press(KeyCode::D);
  // Thirty frames are more than the 20 needed, so the axis is at its full +1 when the keys change.
  world.Step(30);
  script.Release(KeyCode::D);
  script.Press(KeyCode::A);
  world.Step();
  // Snapping drops the value to 0 before easing the other way, which gives -0.05 after one frame.
  // Easing down from +1 would give 0.95 instead.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -3.0f / 60.0f, 1e-4) << "through 0, not from +1";
  // A is still held, so the two directions add up to 0.
  script.Press(KeyCode::RightArrow);
  world.Step();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
}

TEST_F(InputTest, AxesFollowRealTimeSoMenusWorkWhilePaused) {
  // With the scale at 0 game time stands still, but the axis must still climb by 0.05 a frame, to
  // 0.25 after five.
  host::Time::SetTimeScale(0);
  script.Press(KeyCode::W);
  world.Step(5);
  EXPECT_NEAR(Input::GetAxis("Vertical"), 5 * 3.0f / 60.0f, 1e-4);
}

TEST_F(InputTest, PointerMovesDriveMouseAxes) {
  script.SetPointer(100, 200);
  // This frame takes up the jump to the starting position, so the next one measures the relative
  // move alone.
  world.Step();
  EXPECT_EQ(Input::mousePosition().x, 100);
  script.MovePointer(10, -20);
  world.Step();
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.0f);  // 10 pixels * 0.1
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -2.0f);
  // For a pointer axis the raw value carries the 0.1 factor too and equals the eased one; there is
  // no ramp to skip.
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 1.0f);
  EXPECT_EQ(Input::mousePosition().x, 110);
  EXPECT_EQ(Input::mousePosition().y, 180);
  EXPECT_EQ(Input::mousePosition().z, 0);
  world.Step();
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f) << "movement counts for one frame";

  // A click both places the pointer and holds button 0 for one frame, releasing it in the next as
  // Tap does for a key.
  script.Click(5, 6);
  world.Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition().x, 5);
  world.Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, ScriptedAxisOverridesBindingsUntilCleared) {
  script.Press(KeyCode::D);
  world.Step(30);
  // Unlike key presses, an override shows at once, with no Step in between, and for the raw value
  // as well.
  script.SetAxis("Horizontal", -0.5f);
  script.SetAxis("Mouse X", 4.0f);
  EXPECT_EQ(Input::GetAxis("Horizontal"), -0.5f);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -0.5f);
  EXPECT_EQ(Input::GetAxis("Mouse X"), 4.0f);
  script.ClearAxis("Horizontal");
  // D was held all along, so the bound value of 1 is there as soon as the override goes. Clearing
  // works by name: the one on Mouse X stays.
  EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
  EXPECT_EQ(Input::GetAxis("Mouse X"), 4.0f);

  EXPECT_EQ(Input::GetAxis("Throttle"), 0.0f);
  EXPECT_EQ(Input::GetAxis("Throttle"), 0.0f);
  EXPECT_EQ(world.log().Count("\"Throttle\" is not set up"), 1u);
}

TEST(KeyCodes, NamesRoundTrip) {
  // Starts at 1, leaving out value 0. Every later value below the count needs a name of its own:
  // if two keys shared one, the lookup could return only one of them and the other would fail
  // here.
  for (int i = 1; i < host::kKeyCodeCount; ++i) {
    auto key = static_cast<KeyCode>(i);
    EXPECT_EQ(host::KeyCodeFromName(host::KeyCodeName(key)), key) << i;
  }
  EXPECT_EQ(host::KeyCodeFromName("LeftControl"), KeyCode::LeftControl);
  EXPECT_EQ(host::KeyCodeFromName("F12"), KeyCode::F12);
  EXPECT_EQ(host::KeyCodeFromName("W"), KeyCode::W);
  // Matching is exact and case-sensitive: "W" is a key but "w" is not, and "None" is refused like
  // any unknown name.
  for (const char* bad : {"w", "", "None", "Ctrl", "F13"}) EXPECT_FALSE(host::KeyCodeFromName(bad)) << bad;
}

}  // namespace
