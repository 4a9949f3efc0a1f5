// The bindings file: the shipped one, broken ones, a missing one.
#include <gtest/gtest.h>

#include "host/input/input.h"
#include "host/input/input_system.h"
#include "host/scene/yaml_reader.h"
#include "support/world.h"

namespace {

using host::AxisBinding;
using host::InputBindings;

// Compares axes and buttons by position, so the same bindings in another order count as different.
// The touch section is not compared here. Each size is asserted before its loop because the loop
// indexes b with a's count; a failed ASSERT returns from this helper only, and the calling test
// runs on.
void ExpectSame(const InputBindings& a, const InputBindings& b) {
  ASSERT_EQ(a.axes.size(), b.axes.size());
  for (size_t i = 0; i < a.axes.size(); ++i) {
    SCOPED_TRACE(a.axes[i].name);
    EXPECT_EQ(a.axes[i].name, b.axes[i].name);
    EXPECT_EQ(a.axes[i].source, b.axes[i].source);
    EXPECT_EQ(a.axes[i].negative, b.axes[i].negative);
    EXPECT_EQ(a.axes[i].positive, b.axes[i].positive);
    // The two rates allow a few units of float rounding, while names, keys and flags must match
    // exactly.
    EXPECT_FLOAT_EQ(a.axes[i].sensitivity, b.axes[i].sensitivity);
    EXPECT_FLOAT_EQ(a.axes[i].gravity, b.axes[i].gravity);
    EXPECT_EQ(a.axes[i].snap, b.axes[i].snap);
    EXPECT_EQ(a.axes[i].invert, b.axes[i].invert);
  }
  ASSERT_EQ(a.buttons.size(), b.buttons.size());
  for (size_t i = 0; i < a.buttons.size(); ++i) {
    EXPECT_EQ(a.buttons[i].name, b.buttons[i].name);
    EXPECT_EQ(a.buttons[i].keys, b.buttons[i].keys);
  }
}

// Reads YAML text as the file input.yaml; false when it is not YAML at all.
bool Parse(const char* yaml, InputBindings& out, std::vector<std::string>& errors) {
  host::DataNode root;
  std::string yamlError;
  // ADD_FAILURE and a plain return are used because gtest's ASSERT macros return nothing and so
  // cannot stand in a function that returns bool.
  if (!host::ReadYamlText(yaml, "input.yaml", root, yamlError)) {
    ADD_FAILURE() << yamlError;
    return false;
  }
  // Binding mistakes do not turn the result false: they are left in errors, which the caller has
  // to check for itself.
  host::ParseInputBindings(root, out, errors);
  return true;
}

TEST(InputBindings, ShippedFileMatchesTheBuiltInBindings) {
  InputBindings loaded;
  std::vector<std::string> errors;
  ASSERT_TRUE(
      host::LoadInputBindings(std::string(STRANDFALL_SOURCE_DIR) + "/assets/settings/input.yaml", loaded, errors));
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  ExpectSame(loaded, InputBindings::Defaults());
  // The touch section as shipped is the built-in one.
  const host::TouchSettings shipped = loaded.touch, builtIn;
  EXPECT_EQ(shipped.moveX, builtIn.moveX);
  EXPECT_EQ(shipped.fire, builtIn.fire);
  EXPECT_FLOAT_EQ(shipped.stickRadiusMm, builtIn.stickRadiusMm);
  EXPECT_FLOAT_EQ(shipped.minTargetMm, builtIn.minTargetMm);
  EXPECT_FLOAT_EQ(shipped.opacity, builtIn.opacity);
}

TEST(InputBindings, TouchSettingsReadAndBadValuesAreReportedAndKeepTheirDefault) {
  // Positions count lines and columns from 1 and point at the value, not the field name. In "
  // fire: Trigger" the name starts at column 3 and the value at column 9, hence 2:9. Even the
  // unknown field "size" is reported where its value stands.
  struct Case {
    const char* yaml;
    const char* error;  // expected fragment, or null for none
  };
  const Case cases[] = {
      {"touch:\n  fire: Space\n  stickRadiusMm: 14\n  moveX: Strafe\n", nullptr},
      {"touch:\n  fire: Trigger\n", "input.yaml:2:9: unknown key \"Trigger\""},
      {"touch:\n  deadZone: 1.5\n", "input.yaml:2:13: deadZone must be a fraction below 1"},
      {"touch:\n  fireSizeMm: -3\n", "input.yaml:2:15: fireSizeMm must be a number of 0 or more"},
      {"touch:\n  size: 3\n", "input.yaml:2:9: unknown field \"size\" of touch"},
      {"touch: [1, 2]\n", "touch must be a map"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yaml);
    InputBindings out;
    std::vector<std::string> errors;
    ASSERT_TRUE(Parse(c.yaml, out, errors));
    // One row has no error, so the values it must produce are written here instead of in the
    // table.
    if (!c.error) {
      EXPECT_TRUE(errors.empty()) << errors.front();
      EXPECT_EQ(out.touch.fire, host::KeyCode::Space);
      EXPECT_FLOAT_EQ(out.touch.stickRadiusMm, 14);
      EXPECT_EQ(out.touch.moveX, "Strafe");
      continue;
    }
    // Exactly one error per bad row: a mistake must not set off further reports. The assert also
    // guards errors[0] below.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    const host::TouchSettings defaults;
    // All three fields are checked for each bad row, so a refused value must neither land in its
    // own field nor disturb the other two.
    EXPECT_EQ(out.touch.fire, defaults.fire);
    EXPECT_FLOAT_EQ(out.touch.deadZone, defaults.deadZone);
    EXPECT_FLOAT_EQ(out.touch.fireSizeMm, defaults.fireSizeMm);
  }
}

TEST(InputBindings, ErrorsNameThePlaceAndKeepTheRest) {
  struct Case {
    const char* yaml;
    const char* error;  // expected fragment, with line:column
    const char* axis;   // an axis still bound afterwards, or null
  };
  const Case cases[] = {
      {"axes:\n  Horizontal:\n    negative: [A, Contrl]\n    positive: D\n", "input.yaml:3:19: unknown key \"Contrl\"",
       "Horizontal"},
      {"axes:\n  Horizontal:\n    negative: A\n    positive: D\n    speed: 2\n",
       "input.yaml:5:12: unknown field \"speed\"", "Horizontal"},
      {"axes:\n  Horizontal:\n    negative: A\n    positive: D\n    gravity: fast\n",
       "input.yaml:5:14: gravity must be", "Horizontal"},
      {"axes:\n  Look:\n    pointer: z\n", "input.yaml:3:14: pointer must be x or y", nullptr},
      {"axes:\n  Look:\n    pointer: x\n    positive: D\n", "has both keys and a pointer", nullptr},
      {"axes:\n  Look: {}\n", "has neither keys", nullptr},
      {"buttons:\n  Jump: [Spcae]\n", "input.yaml:2:10: unknown key \"Spcae\"", nullptr},
      {"axis:\n  Horizontal: {}\n", "input.yaml:2:3: unknown section \"axis\"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yaml);
    InputBindings out;
    std::vector<std::string> errors;
    ASSERT_TRUE(Parse(c.yaml, out, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    // A bad key, field or number costs only itself: Horizontal stays bound from the parts that
    // could be read.
    if (c.axis) {
      EXPECT_NE(out.FindAxis(c.axis), nullptr);
    }
    // An axis whose source is unclear or absent is dropped whole. The rows that define Look give
    // it a wrong pointer, two sources or none, so it must not be found after any row.
    EXPECT_EQ(out.FindAxis("Look"), nullptr);
  }
}

TEST(InputBindings, MissingOrBrokenFileFallsBackToBuiltIns) {
  host::testing::World world;
  auto& input = host::InputSystem::Get();
  // A failed load returns false and logs a warning with the path, yet leaves the system with a
  // full set of bindings rather than an empty one.
  EXPECT_FALSE(input.LoadBindings("/nonexistent/settings/input.yaml"));
  EXPECT_TRUE(world.log().Contains(host::LogLevel::Warning, "/nonexistent/settings/input.yaml"));
  ExpectSame(input.bindings(), InputBindings::Defaults());

  // Goes beyond comparing the stored bindings: a key press has to come through them as an axis
  // value after the next frame.
  input.scripted().Press(host::KeyCode::D);
  world.Step();
  EXPECT_EQ(host::Input::GetAxisRaw("Horizontal"), 1.0f);
}

TEST(InputBindings, AuthoredBindingsApply) {
  host::testing::World world;
  auto& input = host::InputSystem::Get();
  host::DataNode root;
  std::string error;
  ASSERT_TRUE(
      host::ReadYamlText("axes:\n  Turn: {negative: Q, positive: E, sensitivity: 6, invert: true}\n"
                         "buttons:\n  Use: F\n",
                         "input.yaml", root, error));
  InputBindings bindings;
  std::vector<std::string> errors;
  host::ParseInputBindings(root, bindings, errors);
  ASSERT_TRUE(errors.empty());
  // The parsed set goes in before the presses and the step, so that frame already resolves E and F
  // through the new names.
  input.SetBindings(bindings);
  input.scripted().Press(host::KeyCode::E);
  input.scripted().Press(host::KeyCode::F);
  world.Step();
  // E is the positive key and would give +1; invert turns that into -1, for the raw value as well
  // as the eased one.
  EXPECT_EQ(host::Input::GetAxisRaw("Turn"), -1.0f);
  // One frame is 1/60 s, so at 6 per second the eased value has moved 0.1 from rest, negated by
  // invert.
  EXPECT_NEAR(host::Input::GetAxis("Turn"), -6.0f / 60.0f, 1e-4);
  EXPECT_TRUE(host::Input::GetButtonDown("Use"));
  EXPECT_EQ(host::Input::GetAxis("Horizontal"), 0.0f);  // no longer bound
}

}  // namespace
