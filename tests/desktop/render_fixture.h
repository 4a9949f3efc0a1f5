#pragma once
// The desktop tests' common start: an engine on the headless services with the render fixture
// scene (tests/desktop/fixtures/assets/scenes/RenderFixture.yaml) loaded, drawn by a desktop
// runtime at 1280 x 720 under Xvfb.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "desktop/desktop_runtime.h"
#include "game/register_types.h"
#include "host/core/game_object.h"
#include "host/engine.h"
#include "host/render/material.h"
#include "host/render/mesh_renderer.h"
#include "host/render/shader.h"
#include "host/scene/asset_database.h"
#include "host/scene/scene_service.h"
#include "host/services.h"

namespace desktop_test {

inline const std::string kAssets = std::string(STRANDFALL_TEST_DIR) + "/desktop/fixtures/assets";
inline constexpr int kW = 1280, kH = 720;

class RenderFixtureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::EngineOptions eo;
    eo.virtualClock = true;
    engine_ = std::make_unique<host::Engine>(eo);
    RegisterGameTypes();
    host::InstallServices(*engine_, host::ServiceOptions{});
    engine_->Get<host::AssetDatabase>().SetRoot(kAssets);
    desktop::RuntimeOptions ro;
    ro.window.width = kW;
    ro.window.height = kH;
    ro.window.vsync = false;
    ro.pauseOnFocusLoss = false;
    std::string error;
    ASSERT_TRUE(runtime_.Open(*engine_, ro, error)) << error;
    ASSERT_EQ(runtime_.width(), kW);
    ASSERT_EQ(runtime_.height(), kH);
    ASSERT_TRUE(engine_->Get<host::SceneService>().LoadScene("RenderFixture"));
    engine_->Frame();
    ASSERT_NE(engine_->activeScene(), nullptr);
    ASSERT_EQ(engine_->activeScene()->name(), "RenderFixture");
  }

  // A material of the named shader in one colour.
  static std::unique_ptr<host::Material> MakeMaterial(const char* shader, const host::Color& color) {
    auto m = std::make_unique<host::Material>(host::Shader::FindQuiet(shader));
    m->SetColor(color);
    return m;
  }

  // A cube scaled to `size`, centred at `at`, drawn with `material`.
  host::GameObject& AddCube(const char* name, const host::Vector3& at, const host::Vector3& size,
                            host::Material* material) {
    host::GameObject& go = engine_->CreateGameObject(name, engine_->activeScene());
    go.transform().SetPosition(at);
    go.transform().SetLocalScale(size);
    auto* mr = go.AddComponent<host::MeshRenderer>();
    mr->mesh = "Cube";
    mr->SetSharedMaterials(std::vector<host::Material*>{material});
    return go;
  }

  // The fixture's main camera at `at`, looking straight down (+X to the right of the picture,
  // +Z up it).
  void LookDownFrom(const host::Vector3& at) {
    for (auto& go : engine_->activeScene()->objects())
      if (go->name() == "Main Camera") {
        go->transform().SetPosition(at);
        go->transform().SetRotation(host::Quaternion::Euler(90, 0, 0));
      }
  }

  // Runs n frames and captures the last.
  desktop::Image Frames(int n) {
    desktop::Image img;
    for (int i = 0; i < n; ++i) runtime_.Step(i == n - 1 ? &img : nullptr);
    return img;
  }

  std::unique_ptr<host::Engine> engine_;
  desktop::DesktopRuntime runtime_;
};

}  // namespace desktop_test
