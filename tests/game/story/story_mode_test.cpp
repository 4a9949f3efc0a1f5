// Dialogs play on real time through a paused game; the typewriter types on game time.
#include "game/story/story_mode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/register_types.h"
#include "game/story/ui_text_type_writer.h"
#include "support/world.h"

namespace {

// Builds a panel with two text boxes and a next button, then a StoryMode wired to them. The world
// is declared first because the objects are created in it, and the panel precedes its children
// because they take its address.
struct DialogFixture {
  host::testing::World world;
  host::GameObject& panel = world.Create("Panel");
  host::GameObject& boxA = world.Create("BoxA", &panel);
  host::GameObject& boxB = world.Create("BoxB", &panel);
  host::GameObject& next = world.Create("Next", &panel);
  host::Text& textA = *boxA.AddComponent<host::Text>();
  host::Text& textB = *boxB.AddComponent<host::Text>();
  StoryMode* story = nullptr;

  explicit DialogFixture(int pairs) {
    RegisterGameTypes();
    next.SetActive(false);
    // The panel stays inactive until the fields are filled, so StoryMode's enable step, which
    // hides the boxes, runs with its references in place.
    panel.SetActive(false);
    story = panel.AddComponent<StoryMode>();
    story->dialogNumber = pairs;
    story->dialogBoxA = &boxA;
    story->dialogBoxB = &boxB;
    story->dialogTxtA = &textA;
    story->dialogTxtB = &textB;
    story->nextBtn = &next;
    // The lines are separate named fields, not an array. These pointer tables let one loop fill
    // them as A1 to A5 and B1 to B5.
    std::string* a[] = {&story->dialog_A_Text_1, &story->dialog_A_Text_2, &story->dialog_A_Text_3,
                        &story->dialog_A_Text_4, &story->dialog_A_Text_5};
    std::string* b[] = {&story->dialog_B_Text_1, &story->dialog_B_Text_2, &story->dialog_B_Text_3,
                        &story->dialog_B_Text_4, &story->dialog_B_Text_5};
    for (int i = 0; i < 5; ++i) {
      *a[i] = "A" + std::to_string(i + 1);
      *b[i] = "B" + std::to_string(i + 1);
    }
    panel.SetActive(true);
  }
};

}  // namespace

TEST(StoryMode, EnablingHidesBothBoxesAndLeavesTheButton) {
  DialogFixture f(1);
  EXPECT_FALSE(f.boxA.activeSelf());
  EXPECT_FALSE(f.boxB.activeSelf());
  EXPECT_FALSE(f.next.activeSelf());
}

// A count from 1 to 5 shows two lines per pair. Anything outside that range starts nothing, not
// even a shortened exchange.
struct PairsCase {
  int pairs;
  int linesShown;  // 0 when nothing starts
};

class StoryPairs : public ::testing::TestWithParam<PairsCase> {};

TEST_P(StoryPairs, PlaysItsLinePairsOnRealTimeThroughAPausedGame) {
  DialogFixture f(GetParam().pairs);
  host::Time::SetTimeScale(0);  // paused: the exchange still plays
  f.story->StartDialog();
  const int lines = GetParam().linesShown;
  if (lines == 0) {
    // The longest exchange has ten lines of 3 s, or 30 s, so 40 s would also expose one that
    // started late.
    f.world.AdvanceReal(40);
    EXPECT_FALSE(f.boxA.activeSelf());
    EXPECT_FALSE(f.next.activeSelf());
    return;
  }
  for (int line = 0; line < lines; ++line) {
    bool aLine = line % 2 == 0;
    EXPECT_EQ(f.boxA.activeSelf(), aLine) << "line " << line;
    EXPECT_EQ(f.boxB.activeSelf(), !aLine) << "line " << line;
    std::string expected = (aLine ? "A" : "B") + std::to_string(line / 2 + 1);
    EXPECT_EQ(aLine ? f.textA.text : f.textB.text, expected);
    EXPECT_FALSE(f.next.activeSelf());
    f.world.AdvanceReal(3.0);  // delayTime
  }
  EXPECT_FALSE(f.boxA.activeSelf());
  EXPECT_FALSE(f.boxB.activeSelf());
  EXPECT_TRUE(f.next.activeSelf());
  EXPECT_EQ(f.textB.text, "B" + std::to_string(lines / 2));  // labels keep their last line
}

INSTANTIATE_TEST_SUITE_P(Cases, StoryPairs,
                         ::testing::Values(PairsCase{0, 0}, PairsCase{6, 0}, PairsCase{-1, 0}, PairsCase{1, 2},
                                           PairsCase{5, 10}),
                         [](const auto& info) {
                           // Test names may not contain a minus sign, so -1 is written as 0. The
                           // index keeps that name distinct from the real zero case: Pairs0_0 and
                           // Pairs2_0.
                           return "Pairs" + std::to_string(info.index) + "_" +
                                  std::to_string(info.param.pairs < 0 ? 0 : info.param.pairs);
                         });

TEST(StoryMode, DeactivatingThePanelStopsTheExchange) {
  DialogFixture f(2);
  f.story->StartDialog();
  f.panel.SetActive(false);
  f.panel.SetActive(true);
  // Two pairs need 12 s, so after 20 s a surviving or restarted exchange would have shown the
  // button.
  f.world.AdvanceReal(20);
  EXPECT_FALSE(f.next.activeSelf());
}

TEST(UITextTypeWriter, TypesTheTextOnceOnGameTime) {
  host::testing::World world;
  RegisterGameTypes();
  auto& go = world.Create("Label");
  // The label is inactive until its text is set and the typewriter added, so the typewriter wakes
  // with the full text in place.
  go.SetActive(false);
  auto* label = go.AddComponent<host::Text>();
  label->text = "Hey";
  go.AddComponent<UITextTypeWriter>();
  go.SetActive(true);
  world.AdvanceGame(1.9);
  EXPECT_EQ(label->text, "Hey");  // authored text for the first 2 seconds
  world.AdvanceGame(0.15);
  EXPECT_EQ(label->text, "H");
  host::Time::SetTimeScale(0);
  world.AdvanceReal(5);
  EXPECT_EQ(label->text, "H");  // paused game, paused typing
  host::Time::SetTimeScale(1);
  // One game second is ample for the two remaining letters, and typing resumes after the pause
  // from "H" instead of starting over.
  world.AdvanceGame(1);
  EXPECT_EQ(label->text, "Hey");
}

// Each step adds one whole UTF-8 character; a byte that starts no valid sequence types alone.
struct TypedCase {
  const char* name;
  const char* text;
  std::vector<std::string> steps;  // the label after each typing step
};

class UITextTypeWriterSteps : public ::testing::TestWithParam<TypedCase> {};

TEST_P(UITextTypeWriterSteps, TypesWholeCharacters) {
  const TypedCase& c = GetParam();
  host::testing::World world;
  RegisterGameTypes();
  auto& go = world.Create("Label");
  go.SetActive(false);
  auto* label = go.AddComponent<host::Text>();
  label->text = c.text;
  go.AddComponent<UITextTypeWriter>();
  go.SetActive(true);
  // Just past the 2 s delay, the first character is already typed. Each further 0.125 s brings
  // exactly one more, so the loop checks first and advances afterwards.
  world.AdvanceGame(2.01);
  for (const std::string& expected : c.steps) {
    EXPECT_EQ(label->text, expected);
    world.AdvanceGame(0.125);
  }
  // The loop's last advance goes one step beyond the final character, so this also shows that
  // typing stops at the end.
  EXPECT_EQ(label->text, c.text);
}

// A two-byte letter must appear in one step, never as half a sequence. The broken literals are
// split before "b" because a hex escape takes in every hex digit that follows, and "b" is one.
INSTANTIATE_TEST_SUITE_P(
    Cases, UITextTypeWriterSteps,
    ::testing::Values(
        TypedCase{"Accents", "Zo\u00eb!", {"Z", "Zo", "Zo\u00eb", "Zo\u00eb!"}},
        TypedCase{"ThreeAndFourBytes", "\u65e5\U0001F642x", {"\u65e5", "\u65e5\U0001F642", "\u65e5\U0001F642x"}},
        // A lone continuation byte, a lead byte cut short and an invalid lead each type as one byte.
        TypedCase{"BrokenBytes",
                  "a\x80\xC3"
                  "b\xFF",
                  {"a", "a\x80", "a\x80\xC3",
                   "a\x80\xC3"
                   "b",
                   "a\x80\xC3"
                   "b\xFF"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UITextTypeWriter, EmptyLabelStaysEmpty) {
  host::testing::World world;
  RegisterGameTypes();
  auto& go = world.Create("Label");
  go.SetActive(false);
  auto* label = go.AddComponent<host::Text>();
  go.AddComponent<UITextTypeWriter>();
  go.SetActive(true);
  // Runs a second beyond the typing delay, so the typewriter has had its chance to act on a text
  // with no first character.
  world.AdvanceGame(3);
  EXPECT_EQ(label->text, "");
}
