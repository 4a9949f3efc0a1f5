// The shipped hint panel's cash row: the label and the amount sit side by side, never on top of
// each other (the label is right-aligned in its box, the amount left-aligned in its own).
#include <gtest/gtest.h>

#include "game/register_types.h"
#include "host/engine.h"
#include "host/scene/asset_database.h"
#include "host/scene/prefab_library.h"
#include "host/scene/scene_service.h"
#include "host/ui/rect_transform.h"
#include "host/ui/text.h"
#include "support/world.h"

TEST(HintPanelLayout, CashLabelAndAmountDoNotOverlap) {
  host::testing::World world;
  RegisterGameTypes();
  host::AssetDatabase::Get().SetRoot(std::string(STRANDFALL_SOURCE_DIR) + "/assets");
  std::string why;
  host::GameObject* prefab = host::SceneService::Get().prefabs().Load("HintScreenPanel", why);
  ASSERT_NE(prefab, nullptr) << why;
  host::GameObject& panel = host::Instantiate(*prefab);
  world.Step();
  host::Transform* label = panel.transform().Find("Panel/CashLabel");
  host::Transform* amount = panel.transform().Find("Panel/Cash");
  ASSERT_NE(label, nullptr);
  ASSERT_NE(amount, nullptr);
  const host::Rect l = label->gameObject().GetComponent<host::RectTransform>()->canvasRect();
  const host::Rect a = amount->gameObject().GetComponent<host::RectTransform>()->canvasRect();
  EXPECT_LT(l.xMax(), a.xMin()) << "label ends at " << l.xMax() << ", amount starts at " << a.xMin();
  EXPECT_FLOAT_EQ(l.y, a.y);  // one row
  EXPECT_EQ(label->gameObject().GetComponent<host::Text>()->alignment, host::TextAnchor::MiddleRight);
  EXPECT_EQ(amount->gameObject().GetComponent<host::Text>()->alignment, host::TextAnchor::MiddleLeft);
}
