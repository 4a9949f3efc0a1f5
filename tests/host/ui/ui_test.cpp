// Canvas layout, pointer clicks on buttons, sliders and their value hook, and the
// immediate-mode GUI draw list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/app/screen.h"
#include "host/input/input_system.h"
#include "host/scene/scene_service.h"
#include "host/ui/button.h"
#include "host/ui/canvas.h"
#include "host/ui/gui.h"
#include "host/ui/image.h"
#include "host/ui/rect_transform.h"
#include "host/ui/slider.h"
#include "host/ui/text.h"
#include "host/ui/ui_system.h"
#include "support/world.h"

namespace {

using host::Button;
using host::Canvas;
using host::GameObject;
using host::Image;
using host::Rect;
using host::RectTransform;
using host::Slider;
using host::Vector2;

// Records the values a slider hook hands over and the calls without argument.
class ValueProbe : public host::Behaviour {
 public:
  // Kept in call order, so a test can compare the whole sequence and not just the last value.
  std::vector<float> values;
  int pings = 0;
  void SetVolume(float v) { values.push_back(v); }
  void Ping() { ++pings; }
  // Scene files name these operations as text in their hooks, so the strings must match the "op"
  // entries in the YAML below.
  static void Reflect(host::TypeBuilder<ValueProbe>& t) {
    t.Op("SetVolume", &ValueProbe::SetVolume).Op("Ping", &ValueProbe::Ping);
  }
};

class UITest : public ::testing::Test {
 public:
  // Registered before a test body runs, because the scene files below refer to the component by
  // this name.
  UITest() { host::TypeRegistry::Get().Register<ValueProbe>("ValueProbe"); }

  // Declared before ui, so it is constructed first and destroyed last.
  host::testing::World world;
  host::UISystem& ui = host::UISystem::Get();

  // Every canvas made here has the same name, so tests hold on to the returned reference instead
  // of finding it by name.
  GameObject& MakeCanvas(int sortingOrder = 0) {
    GameObject& go = world.Create("Canvas");
    go.AddComponent<RectTransform>();
    go.AddComponent<Canvas>()->sortingOrder = sortingOrder;
    return go;
  }
  // An element at pixel rectangle (x, y, w, h) on a 1280 x 720 reference canvas.
  RectTransform& Place(GameObject& go, float x, float y, float w, float h) {
    // An existing RectTransform is reused, so an object can be placed again without gaining a
    // second one.
    auto* rt = go.GetComponent<RectTransform>() ? go.GetComponent<RectTransform>() : go.AddComponent<RectTransform>();
    // With anchors and pivot all at the lower left, anchoredPosition is the element's lower-left
    // corner measured from its parent's, and sizeDelta is its plain size.
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->anchoredPosition = {x, y};
    rt->sizeDelta = {w, h};
    return *rt;
  }
  struct Counted {
    Button* button;
    int clicks = 0;
  };
  // A button with its image at a pixel rectangle; counts its clicks.
  std::unique_ptr<Counted> MakeButton(GameObject& parent, const std::string& name, Rect r) {
    GameObject& go = world.Create(name, &parent);
    Place(go, r.x, r.y, r.width, r.height);
    // The image goes on before the button, which hands it out through image() and tints it.
    go.AddComponent<Image>();
    auto counted = std::make_unique<Counted>();
    counted->button = go.AddComponent<Button>();
    // The listener keeps this raw pointer. The counter lives on the heap, so returning the
    // unique_ptr does not move it, but the caller must hold the result for as long as the button
    // can be clicked.
    Counted* c = counted.get();
    c->button->onClick.AddListener([c] { ++c->clicks; });
    return counted;
  }
  // Goes through scripted input like a real pointer. The three frames let both press and release
  // be handled before a test reads the counters.
  void ClickWithPointer(float x, float y) {
    host::InputSystem::Get().scripted().Click(x, y);
    world.Step(3);
  }
};

TEST_F(UITest, RectTransformLayoutFollowsAnchorsPivotAndScreenScale) {
  GameObject& canvas = MakeCanvas();
  GameObject& panel = world.Create("Panel", &canvas);
  auto* p = panel.AddComponent<RectTransform>();
  p->anchorMin = {0, 0};
  p->anchorMax = {1, 1};
  p->sizeDelta = {-40, -40};  // stretched with a 20-unit margin
  GameObject& badge = world.Create("Badge", &panel);
  auto* b = badge.AddComponent<RectTransform>();
  b->anchorMin = b->anchorMax = {1, 1};  // top-right corner of the panel
  b->pivot = {1, 1};
  b->anchoredPosition = {-10, -10};
  b->sizeDelta = {100, 50};

  // A stretched element is as large as its parent plus sizeDelta: 1280 - 40 = 1240 by 720 - 40 =
  // 680, which leaves 20 on each side.
  EXPECT_EQ(p->screenRect(), Rect(20, 20, 1240, 680));
  // The panel's top-right corner is at (1260, 700). The badge's pivot sits 10 units inside it at
  // (1250, 690), and taking off its 100 x 50 size gives (1150, 640).
  EXPECT_EQ(b->screenRect(), Rect(1150, 640, 100, 50));
  // rect() is measured from the pivot. With the pivot at the top right, the whole rectangle lies
  // on the negative side.
  EXPECT_EQ(b->rect(), Rect(-100, -50, 100, 50));

  // Twice the reference resolution: everything doubles in pixels, canvas units stay.
  host::Screen::SetResolution(2560, 1440);
  EXPECT_FLOAT_EQ(canvas.GetComponent<Canvas>()->scaleFactor(), 2.0f);
  EXPECT_EQ(b->screenRect(), Rect(2300, 1280, 200, 100));
  // A portrait phone matched on height: 1080 x 1920 against 1280 x 720.
  host::Screen::SetResolution(1080, 1920);
  canvas.GetComponent<Canvas>()->screenMatchMode = host::ScreenMatchMode::MatchWidthOrHeight;
  canvas.GetComponent<Canvas>()->matchWidthOrHeight = 1;
  // A match of 1 uses the height alone, 1920 / 720 = 2.67; the width would have given 1080 / 1280
  // = 0.84.
  EXPECT_FLOAT_EQ(canvas.GetComponent<Canvas>()->scaleFactor(), 1920.0f / 720.0f);
}

TEST_F(UITest, LocalPositionMovesTheAnchoredPosition) {
  GameObject& canvas = MakeCanvas();
  GameObject& list = world.Create("List", &canvas);
  auto* rt = list.AddComponent<RectTransform>();  // centred anchors and pivot
  rt->anchoredPosition = {5, 7};
  EXPECT_FLOAT_EQ(rt->localPosition().x, 5);
  // Sets y as well, so the 7 from before must be gone afterwards.
  rt->SetLocalPosition({1650, 0, 0});
  EXPECT_FLOAT_EQ(rt->localPosition().x, 1650);
  EXPECT_FLOAT_EQ(rt->localPosition().y, 0);
  EXPECT_FLOAT_EQ(rt->anchoredPosition.x, 1650);
  // Read once more through the object's general transform, which must agree with the
  // RectTransform.
  EXPECT_FLOAT_EQ(list.transform().localPosition().x, 1650);
}

TEST_F(UITest, ClickReachesOnlyTheTopmostButton) {
  GameObject& canvas = MakeCanvas();
  auto below = MakeButton(canvas, "Below", {100, 100, 200, 100});
  auto above = MakeButton(canvas, "Above", {150, 120, 200, 100});  // later sibling: on top

  // Below covers x 100 to 300 and y 100 to 200, Above x 150 to 350 and y 120 to 220, so (200, 150)
  // is inside both and (110, 110) only inside Below.
  ClickWithPointer(200, 150);  // where both overlap
  EXPECT_EQ(above->clicks, 1);
  EXPECT_EQ(below->clicks, 0);
  ClickWithPointer(110, 110);  // only the lower one there
  EXPECT_EQ(below->clicks, 1);
  EXPECT_EQ(above->clicks, 1);
  ClickWithPointer(900, 600);  // nothing there
  EXPECT_EQ(below->clicks + above->clicks, 2);
}

TEST_F(UITest, CanvasSortOrderBeatsHierarchyOrder) {
  // Hierarchy order alone would put the canvas created later on top, so only the sorting order can
  // make this one win.
  GameObject& front = MakeCanvas(5);  // created first, but sorted above
  GameObject& back = MakeCanvas(0);
  auto onFront = MakeButton(front, "Front", {0, 0, 300, 300});
  auto onBack = MakeButton(back, "Back", {0, 0, 300, 300});
  // ClickAt clicks at once, without scripted input or a frame in between.
  EXPECT_TRUE(ui.ClickAt({50, 50}));
  EXPECT_EQ(onFront->clicks, 1);
  EXPECT_EQ(onBack->clicks, 0);
  // A disabled canvas neither draws nor catches the pointer.
  front.GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_TRUE(ui.ClickAt({50, 50}));
  EXPECT_EQ(onBack->clicks, 1);
}

TEST_F(UITest, NonInteractableButtonGetsNoClickAndBlocksWhatIsBeneath) {
  GameObject& canvas = MakeCanvas();
  auto below = MakeButton(canvas, "Below", {100, 100, 200, 200});
  auto above = MakeButton(canvas, "Above", {100, 100, 200, 200});
  above->button->SetInteractable(false);

  ClickWithPointer(150, 150);
  EXPECT_EQ(above->clicks, 0);
  EXPECT_EQ(below->clicks, 0) << "a raycast target that is not interactable still blocks";
  // The registered operation obeys the flag as well.
  const host::OpInfo* click = host::TypeRegistry::Get().Find("Button")->FindOp("Click");
  ASSERT_NE(click, nullptr);
  click->call(*above->button, {});
  EXPECT_EQ(above->clicks, 0);
  above->button->SetInteractable(true);
  click->call(*above->button, {});
  EXPECT_EQ(above->clicks, 1);
  // An inactive button's operation does nothing either.
  above->button->gameObject().SetActive(false);
  click->call(*above->button, {});
  EXPECT_EQ(above->clicks, 1);
  // ...and no longer covers the lower one.
  ClickWithPointer(150, 150);
  // This is the difference between the two states: a non-interactable button still stops the
  // pointer, an inactive one is no longer hit at all.
  EXPECT_EQ(below->clicks, 1);
}

TEST_F(UITest, ClickNeedsPressAndReleaseOnTheSameButtonAndReachesItThroughItsLabel) {
  GameObject& canvas = MakeCanvas();
  auto left = MakeButton(canvas, "Left", {0, 0, 100, 100});
  auto right = MakeButton(canvas, "Right", {200, 0, 100, 100});
  GameObject& label = world.Create("Label", &left->button->gameObject());
  auto* lr = label.AddComponent<RectTransform>();
  // Stretched over the whole button, so the pointer meets the text before the button's own image.
  lr->anchorMin = {0, 0};
  lr->anchorMax = {1, 1};
  lr->sizeDelta = {0, 0};
  label.AddComponent<host::Text>()->text = "Play";

  auto& script = host::InputSystem::Get().scripted();
  script.SetPointer(50, 50);
  script.PressPointer(0);
  // This frame must come before the pointer moves, so that the press is taken by Left and only the
  // release happens over Right.
  world.Step();
  EXPECT_TRUE(left->button->pressed());
  script.SetPointer(250, 50);  // released over the other button
  script.ReleasePointer(0);
  world.Step(2);
  EXPECT_EQ(left->clicks + right->clicks, 0);
  // The raycast returns the topmost graphic, here the text. Finding the button above it is a
  // separate step of the click.
  EXPECT_EQ(ui.RaycastAt({50, 50}), label.GetComponent<host::Text>());
  ClickWithPointer(50, 50);  // on the label: the button above it in the hierarchy clicks
  EXPECT_EQ(left->clicks, 1);
}

TEST_F(UITest, ColourTintLeavesTheImageColourAlone) {
  GameObject& canvas = MakeCanvas();
  auto b = MakeButton(canvas, "B", {0, 0, 100, 100});
  Image* image = b->button->image();
  ASSERT_NE(image, nullptr);
  image->color = host::Color(0.2f, 0.4f, 0.6f, 1);
  auto& script = host::InputSystem::Get().scripted();
  script.SetPointer(10, 10);
  script.PressPointer(0);
  world.Step();
  EXPECT_EQ(image->tint, b->button->colors.pressedColor);
  b->button->SetInteractable(false);
  // The pointer is still held down here, so this also shows that the disabled tint wins over the
  // pressed one.
  world.Step();
  EXPECT_EQ(image->tint, b->button->colors.disabledColor);
  EXPECT_EQ(image->color, host::Color(0.2f, 0.4f, 0.6f, 1));
  const auto& list = ui.BuildDrawList();
  ASSERT_EQ(list.size(), 1u);
  // The drawn colour is the image's colour times the tint: alpha is 1 times the disabled alpha,
  // and blue is 0.6 times the disabled blue.
  EXPECT_FLOAT_EQ(list[0].color.a, b->button->colors.disabledColor.a);
  EXPECT_FLOAT_EQ(list[0].color.b, 0.6f * b->button->colors.disabledColor.b);
}

TEST_F(UITest, SliderClampsAndNotifiesOnlyOnChange) {
  // No canvas or RectTransform is needed, since only the value logic is tested.
  GameObject& go = world.Create("Slider");
  auto* s = go.AddComponent<Slider>();
  std::vector<float> got;
  s->onValueChanged.AddListener([&](float v) { got.push_back(v); });
  s->SetMaxValue(10);
  struct Case {
    float set;
    float value;
    bool notifies;
  };
  // The cases run in order on one slider, so each starts from the value the previous one left. The
  // second 4 is silent because nothing changes, and 12 and -3 stop at the ends of the range. NaN
  // fails every comparison and could slip through a plain clamp, so it must leave the value at 0
  // without a call.
  const Case cases[] = {{4, 4, true}, {4, 4, false}, {12, 10, true}, {-3, 0, true}, {std::nanf(""), 0, false}};
  for (const Case& c : cases) {
    // Counting from here gives the calls of this case alone.
    const size_t before = got.size();
    s->SetValue(c.set);
    EXPECT_FLOAT_EQ(s->value(), c.value) << "set " << c.set;
    EXPECT_EQ(got.size() - before, c.notifies ? 1u : 0u) << "set " << c.set;
    if (c.notifies) {
      EXPECT_FLOAT_EQ(got.back(), c.value);
    }
  }
  s->SetWholeNumbers(true);
  s->SetValue(2.6f);
  EXPECT_FLOAT_EQ(s->value(), 3);
  // Set silently, so the call counted below can only come from the change of range.
  s->SetValueWithoutNotify(7);
  const size_t before = got.size();
  s->SetMaxValue(5);  // shrinking the range moves the value and says so
  EXPECT_FLOAT_EQ(s->value(), 5);
  ASSERT_EQ(got.size(), before + 1);
  EXPECT_FLOAT_EQ(got.back(), 5);
}

TEST_F(UITest, SliderHookFromASceneHandsTheNewValueToFloatCalls) {
  // The process id keeps test processes that run at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("ui_slider_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto path = dir / "SliderScene.yaml";
  // The stream is a temporary and closes at the end of this statement, so the file is complete
  // before it is loaded.
  std::ofstream(path) << R"(objects:
  - name: Music
    components:
      - ValueProbe
  - name: Canvas
    components:
      - RectTransform
      - Canvas
    children:
      - name: Volume
        components:
          - RectTransform: {anchorMin: [0, 0], anchorMax: [0, 0], pivot: [0, 0], anchoredPosition: [100, 100], sizeDelta: [200, 20]}
          - Image
          - Slider:
              value: 0.75
              maxValue: 1
              onValueChanged:
                - {target: Music, component: ValueProbe, op: SetVolume}
                - {target: Music, component: ValueProbe, op: SetVolume, arg: 0.5}
                - {target: Music, component: ValueProbe, op: Ping}
)";
  ASSERT_TRUE(host::SceneService::Get().LoadSceneFile(path.string()));
  world.Step();
  EXPECT_FALSE(world.log().Contains(host::LogLevel::Error, "")) << "scene loads cleanly";
  auto* probe = host::GameObject::Find("Music")->GetComponent<ValueProbe>();
  auto* slider = host::GameObject::Find("Canvas/Volume")->GetComponent<Slider>();
  ASSERT_NE(probe, nullptr);
  ASSERT_NE(slider, nullptr);
  EXPECT_FLOAT_EQ(slider->value(), 0.75f);
  EXPECT_TRUE(probe->values.empty()) << "loading does not notify";

  slider->SetValue(0.25f);
  // The hooks run in the order they are listed. The first has no argument and receives the new
  // 0.25, the second passes its own 0.5, and Ping takes no value at all.
  EXPECT_EQ(probe->values, (std::vector<float>{0.25f, 0.5f}));
  EXPECT_EQ(probe->pings, 1);

  // Dragging with the pointer: pressed at 3/4 of the slider's width.
  auto& script = host::InputSystem::Get().scripted();
  // The slider covers x 100 to 300 and y 100 to 120, so x = 250 gives (250 - 100) / 200 = 0.75.
  script.SetPointer(250, 110);
  script.PressPointer(0);
  world.Step();
  EXPECT_FLOAT_EQ(slider->value(), 0.75f);
  // Each change adds two values, one for each SetVolume hook. Entries 0 and 1 came from SetValue,
  // so the drag's own value is at index 2.
  EXPECT_FLOAT_EQ(probe->values.at(2), 0.75f);
  // The pointer is still down, so moving it is enough to drag: (150 - 100) / 200 = 0.25.
  script.SetPointer(150, 110);
  world.Step();
  EXPECT_FLOAT_EQ(slider->value(), 0.25f);
  script.ReleasePointer(0);
  world.Step();
  std::filesystem::remove_all(dir);
}

TEST_F(UITest, SliderHookWithAWrongArgumentIsReportedWhereItIsWritten) {
  const auto dir = std::filesystem::temp_directory_path() / ("ui_badhook_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto path = dir / "Bad.yaml";
  std::ofstream(path) << R"(objects:
  - name: Music
    components: [ValueProbe]
  - name: S
    components:
      - Slider:
          onValueChanged:
            - {target: Music, component: ValueProbe, op: SetVolume, arg: loud}
)";
  // Building the scene directly collects its problems in this list, so the test can read their
  // text and position.
  host::LoadErrors errors;
  host::SceneService::Get().BuildSceneNow(path.string(), "Bad", errors);
  ASSERT_FALSE(errors.empty());
  // 8:74 is the line and column, both counted from 1, of the word "loud" in the text above.
  // Changing the indentation or the order of the entries there moves this position.
  EXPECT_NE(errors[0].ToString().find("Bad.yaml:8:74: S: Slider.onValueChanged"), std::string::npos)
      << errors[0].ToString();
  std::filesystem::remove_all(dir);
}

class BoxDrawer : public host::Behaviour {
 public:
  // Owned by this component: made on the first GUI pass, reused on later ones and deleted in the
  // destructor.
  host::GUIStyle* style = nullptr;
  void OnGUI() override {
    if (!style) {
      style = new host::GUIStyle(host::GUI::skin().box);  // a copy; the skin stays as it is
      style->fontSize = 40;
      style->alignment = host::TextAnchor::MiddleCenter;
    }
    // Placed from the middle of the screen. At 1080 x 1920 that is 540 - 200 = 340 and 960 - 200 =
    // 760, the corner the test expects.
    host::GUI::Box({host::Screen::width() / 2 - 200.0f, host::Screen::height() / 2 - 200.0f, 400, 150},
                   "Video Not Avaiable!\n Try again later", *style);
  }
  ~BoxDrawer() override { delete style; }
};

TEST_F(UITest, GuiBoxIsRecordedPerFrameWithACopiedStyle) {
  host::Screen::SetResolution(1080, 1920);
  GameObject& go = world.Create("Ads");
  auto* drawer = go.AddComponent<BoxDrawer>();
  world.Step();
  const auto& cmds = ui.guiCommands();
  ASSERT_EQ(cmds.size(), 1u) << "one box per GUI pass";
  EXPECT_EQ(cmds[0].kind, host::GUIDrawCommand::Kind::Box);
  EXPECT_EQ(cmds[0].rect, Rect(340, 760, 400, 150));
  EXPECT_EQ(cmds[0].style.fontSize, 40);
  EXPECT_EQ(cmds[0].style.alignment, host::TextAnchor::MiddleCenter);
  EXPECT_EQ(cmds[0].text, "Video Not Avaiable!\n Try again later");
  EXPECT_EQ(host::GUI::skin().box.alignment, host::TextAnchor::UpperCenter) << "the skin's style is untouched";
  EXPECT_EQ(host::GUI::skin().box.fontSize, 0);
  world.Step();
  EXPECT_EQ(ui.guiCommands().size(), 1u) << "the list holds this frame's calls only";
  // A disabled behaviour gets no OnGUI call, so the next frame's list must be empty, not left over
  // from the last one.
  drawer->SetEnabled(false);
  world.Step();
  EXPECT_TRUE(ui.guiCommands().empty());
}

TEST_F(UITest, DrawListIsInDrawingOrderWithFilledImagesClamped) {
  GameObject& canvas = MakeCanvas();
  GameObject& bar = world.Create("Bar", &canvas);
  Place(bar, 10, 10, 300, 20);
  auto* image = bar.AddComponent<Image>();
  image->type = host::ImageType::Filled;
  image->fillMethod = host::FillMethod::Horizontal;
  // Deliberately above 1. The clamped value is expected in the draw item.
  image->fillAmount = 1.7f;
  GameObject& label = world.Create("Label", &bar);
  Place(label, 0, 0, 50, 20);
  auto* text = label.AddComponent<host::Text>();
  text->text = "HP";
  GameObject& hidden = world.Create("Hidden", &canvas);
  Place(hidden, 0, 0, 10, 10);
  hidden.AddComponent<Image>();
  // The inactive image must be left out, which is why two items are expected and not three.
  hidden.SetActive(false);

  const auto& list = ui.BuildDrawList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].kind, host::UIDrawItem::Kind::Image);
  EXPECT_FLOAT_EQ(list[0].fill, 1.0f);
  EXPECT_EQ(list[1].kind, host::UIDrawItem::Kind::Text);
  EXPECT_EQ(list[1].text, "HP");
  // The label is placed at (0, 0) inside the bar, so it takes over the bar's corner at (10, 10)
  // and keeps its own size.
  EXPECT_EQ(list[1].rect, Rect(10, 10, 50, 20));
  image->fillAmount = -0.5f;
  // The list is built again from the current state, so the new fill amount shows without a frame
  // being stepped.
  EXPECT_FLOAT_EQ(ui.BuildDrawList()[0].fill, 0.0f);
}

}  // namespace
