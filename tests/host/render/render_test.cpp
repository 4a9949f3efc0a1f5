// Materials and their per-object copies, shader lookup, material assets and their errors,
// render settings per scene, quality levels, cameras and the generated textures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/render/camera.h"
#include "host/render/material.h"
#include "host/render/mesh_renderer.h"
#include "host/render/quality_settings.h"
#include "host/render/render_settings.h"
#include "host/render/render_system.h"
#include "host/render/shader.h"
#include "host/render/texture_generator.h"
#include "host/scene/asset_database.h"
#include "host/scene/scene_service.h"
#include "support/world.h"

namespace {

namespace fs = std::filesystem;
using host::GameObject;
using host::Material;
using host::MeshRenderer;

// Members are built in declaration order, so world exists before either Get() call below runs. The
// destructor body runs before the members go, so the folder is removed while world is still alive.
class RenderTest : public ::testing::Test {
 public:
  host::testing::World world;
  host::RenderSystem& render = host::RenderSystem::Get();
  host::AssetDatabase& assets = host::AssetDatabase::Get();
  // The process id keeps test processes running side by side apart. Tests within one process reuse
  // the same path, which works because each fixture removes the folder at its end.
  fs::path dir = fs::temp_directory_path() / ("render_test_" + std::to_string(::getpid()));

  // One call makes dir and the materials folder inside it. An ofstream does not create folders, so
  // Write can only place files in these two.
  RenderTest() { fs::create_directories(dir / "materials"); }
  ~RenderTest() override { fs::remove_all(dir); }

  // The temporary stream is closed at the end of the statement, so the whole text is on disk
  // before the next lookup reads it.
  void Write(const std::string& relative, const std::string& text) { std::ofstream(dir / relative) << text; }
  // Until a test calls this, lookups go to the shipped assets. Tests that need a shipped material
  // must therefore look it up without calling this, or before they do.
  void UseTempAssets() { assets.SetRoot(dir.string()); }
};

// Two renderers start from one shared material, and only one of them asks for its own copy.
// Everything read afterwards from the shared material and from the second renderer must be
// unchanged.
TEST_F(RenderTest, MaterialCopyIsMadeOnFirstUseAndLeavesTheSharedOneAlone) {
  Material* shared = assets.Find<Material>("Default");
  ASSERT_NE(shared, nullptr);
  // Held by value, because a reference into the shared material would change along with it and the
  // later comparison would prove nothing.
  const host::Color before = shared->color();
  auto* a = world.Create("LampA").AddComponent<MeshRenderer>();
  auto* b = world.Create("LampB").AddComponent<MeshRenderer>();
  a->SetSharedMaterial(shared);
  b->SetSharedMaterial(shared);

  host::Ref<Material> mine = a->material();
  ASSERT_TRUE(mine);
  EXPECT_NE(mine.get(), shared);
  EXPECT_EQ(mine->name(), "Default (Instance)");
  EXPECT_EQ(a->material().get(), mine.get()) << "one copy per renderer, made once";
  EXPECT_EQ(a->sharedMaterial().get(), mine.get()) << "the slot now holds the copy";
  // Both values differ from the ones the shared material is expected to return below, so a write
  // that leaked through the copy would show up.
  mine->SetColor("_EmissionColor", host::Color(1, 0, 0.02f, 1));
  mine->SetTextureOffset("_MainTex", {0.25f, 0.75f});

  EXPECT_EQ(shared->GetColor("_EmissionColor"), host::Color(0, 0, 0, 1)) << "the shader default, untouched";
  EXPECT_EQ(shared->GetTextureOffset("_MainTex"), host::Vector2(0, 0));
  EXPECT_EQ(shared->color(), before);
  EXPECT_EQ(shared->name(), "Default");
  // Read through sharedMaterial(), because material() would give b a copy of its own and the
  // comparison would fail.
  EXPECT_EQ(b->sharedMaterial().get(), shared);

  // A clone gets its own copy of the copy; destroying the original ends only the original's.
  GameObject& clone = host::Instantiate(a->gameObject());
  // The clone is taken after the slot of a was switched to the edited copy, so it must start with
  // the edited emission colour although it holds a different material object.
  auto* c = clone.GetComponent<MeshRenderer>();
  ASSERT_TRUE(c->sharedMaterial());
  EXPECT_NE(c->sharedMaterial().get(), mine.get());
  EXPECT_EQ(c->sharedMaterial()->GetColor("_EmissionColor"), host::Color(1, 0, 0.02f, 1));
  host::Destroy(a->gameObject());
  // The check on mine comes only after a full step, so the test does not demand that the reference
  // clears inside the Destroy call itself.
  world.Step();
  EXPECT_FALSE(mine) << "the copy ends with its renderer";
  EXPECT_TRUE(c->sharedMaterial());

  // No slot: material() is unset and dereferencing it is a MissingReference, not a crash.
  auto* empty = world.Create("Empty").AddComponent<MeshRenderer>();
  EXPECT_FALSE(empty->material());
  // The exception comes from dereferencing the unset reference, so the SetFloat call is never
  // reached.
  EXPECT_THROW(empty->material()->SetFloat("_Cutoff", 1), host::MissingReference);
}

TEST_F(RenderTest, MaterialsCopiesEverySlotOnce) {
  Material* cam = assets.Find<Material>("Unlit");
  Material* off = assets.Find<Material>("Default");
  auto* r = world.Create("Tablet").AddComponent<MeshRenderer>();
  // Two different materials in a fixed order let the names below prove that each copy stays in the
  // slot of its source.
  r->SetSharedMaterials(std::vector<Material*>{off, cam});
  auto slots = r->materials();
  ASSERT_EQ(slots.size(), 2u);
  EXPECT_EQ(slots[0]->name(), "Default (Instance)");
  EXPECT_EQ(slots[1]->name(), "Unlit (Instance)");
  // A second call has to return the same copy. Otherwise edits made through an earlier result
  // would be lost on the next access.
  EXPECT_EQ(r->materials()[1].get(), slots[1].get());
  // Assigning replaces the copies in both slots. The same material may fill two slots, and slot 1
  // then holds off itself until materials() is called again.
  r->SetSharedMaterials(std::vector<Material*>{off, off});  // code assigns shared slots again
  EXPECT_EQ(r->sharedMaterials()[1].get(), off);
}

TEST_F(RenderTest, ShaderFindKnowsTheBuiltInShadersOnly) {
  // The loop covers plain names and names with a folder-like prefix. The name is compared too, so
  // a lookup that fell back to some other shader would fail.
  for (const char* name : {"Standard", "Unlit", "Dissolve", "Skybox/Procedural", "UI/Default"}) {
    const host::Shader* s = host::Shader::Find(name);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_EQ(s->name(), name);
  }
  EXPECT_NE(host::Shader::Find("Dissolve")->FindProperty("_Cutoff"), nullptr);
  // A misspelled name returns null and leaves a warning that quotes it, so a caller has to check
  // the result before using it.
  EXPECT_EQ(host::Shader::Find("Standrad"), nullptr);
  EXPECT_TRUE(world.log().Contains(host::LogLevel::Warning, "unknown shader 'Standrad'"));
  EXPECT_EQ(host::Shader::Find(""), nullptr);
}

// Walks the real assets folder, so a material added there later is checked without a change to
// this test.
TEST_F(RenderTest, ShippedMaterialsLoadCleanly) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(assets.root() + "/materials")) {
    // Files with other extensions are skipped, and the stem is the lookup name: Dissolve.yaml is
    // found as "Dissolve".
    if (entry.path().extension() != ".yaml") continue;
    std::string error;
    std::string name = entry.path().stem().string();
    // Render textures share the folder with materials.
    if (assets.Find<host::RenderTexture>(name, &error)) continue;
    EXPECT_NE(assets.Find<Material>(name, &error), nullptr) << error;
    ++count;
  }
  // Without a lower bound the loop would also pass on an empty folder, where it checks nothing.
  EXPECT_GE(count, 5);
  Material* dissolve = assets.Find<Material>("Dissolve");
  EXPECT_EQ(dissolve->shader()->name(), "Dissolve");
  // A material keeps its texture as a name, not as a pointer. The next line resolves that name
  // among the generated textures, so a renamed generator would be noticed here.
  EXPECT_EQ(dissolve->GetTexture("_NoiseTex"), "dissolve_noise");
  EXPECT_NE(render.textures().Find(dissolve->GetTexture("_NoiseTex")), nullptr);
}

TEST_F(RenderTest, MaterialFolderCheckListsEveryProblem) {
  // This has to run before UseTempAssets, because afterwards the check sees only the files written
  // below.
  EXPECT_EQ(render.CheckMaterialAssets(), std::vector<std::string>{}) << "the shipped materials are clean";
  UseTempAssets();
  Write("materials/Good.yaml", "shader: Unlit\n");
  Write("materials/Feed.yaml", "renderTexture: {width: 64, height: 64}\n");
  Write("materials/Two.yaml", "shader: Unlit\nfloats: {_Nope: 1}\nbogus: 1\n");
  Write("materials/Syntax.yaml", "shader: [Unlit\n");
  const auto problems = render.CheckMaterialAssets();
  // Good.yaml and Feed.yaml add nothing, Syntax.yaml adds one problem and Two.yaml two, which
  // makes three. The indexes below also fix the order, by file name and then by line.
  ASSERT_EQ(problems.size(), 3u) << ::testing::PrintToString(problems);
  EXPECT_NE(problems[0].find("Syntax.yaml"), std::string::npos) << problems[0];
  EXPECT_NE(problems[1].find("Two.yaml:2:"), std::string::npos) << problems[1];
  // The column is that of the value, not of the key: in "bogus: 1" the key starts at column 1 and
  // the 1 stands at column 8.
  EXPECT_NE(problems[2].find("Two.yaml:3:8: unknown key 'bogus'"), std::string::npos) << problems[2];
}

// Each case holds one mistake and expects null together with a message that names both the place
// and the cause.
TEST_F(RenderTest, BrokenMaterialFilesAreReportedWithFileLineAndColumn) {
  UseTempAssets();
  struct Case {
    const char* name;
    const char* text;
    const char* where;  // "file:line:column" suffix expected in the error
    const char* what;
  };
  // Columns count from 1 and point at the faulty value even when the key is wrong. In "floats:
  // {_Cutof: 0.5}" the brace is at column 9, the key at 10 and the value at 18, hence
  // BadProperty.yaml:2:18.
  const Case cases[] = {
      {"BadShader", "color: [1, 1, 1, 1]\nshader: Standrad\n", "BadShader.yaml:2:9", "unknown shader 'Standrad'"},
      {"BadProperty", "shader: Dissolve\nfloats: {_Cutof: 0.5}\n", "BadProperty.yaml:2:18",
       "no float property '_Cutof'"},
      {"WrongKind", "shader: Standard\nfloats:\n  _EmissionColor: 1\n", "WrongKind.yaml:3:19", "is a colour"},
      {"BadTexture", "textures:\n  _MainTex: {texture: nowhere}\n", "BadTexture.yaml:2:23",
       "unknown texture 'nowhere'"},
      {"BadKey", "shader: Unlit\ncolour: [1, 0, 0]\n", "BadKey.yaml:2:9", "unknown key 'colour'"},
      {"BadColor", "color: [1, 0]\n", "BadColor.yaml:1:8", "color: expected"},
  };
  for (const Case& c : cases) {
    Write(std::string("materials/") + c.name + ".yaml", c.text);
    // Declared inside the loop so that text left by one case cannot satisfy the checks of the
    // next.
    std::string error;
    EXPECT_EQ(assets.Find<Material>(c.name, &error), nullptr) << c.name;
    EXPECT_NE(error.find(c.where), std::string::npos) << c.name << ": " << error;
    EXPECT_NE(error.find(c.what), std::string::npos) << c.name << ": " << error;
  }
  std::string error;
  EXPECT_EQ(assets.Find<Material>("Missing", &error), nullptr);
  EXPECT_NE(error.find("not found"), std::string::npos) << error;

  // A scene naming the broken material reports both places.
  Write("Scene.yaml", "objects:\n  - name: Box\n    components:\n      - MeshRenderer: {materials: [BadShader]}\n");
  host::LoadErrors errors;
  // Errors are collected into the list passed in, so the test can inspect the message itself
  // instead of searching the log.
  host::SceneService::Get().BuildSceneNow((dir / "Scene.yaml").string(), "Scene", errors);
  // The broken material must yield one scene error that carries the place in both files, not one
  // error per file.
  ASSERT_EQ(errors.size(), 1u);
  const std::string text = errors[0].ToString();
  EXPECT_NE(text.find("Scene.yaml:4:"), std::string::npos) << text;
  EXPECT_NE(text.find("BadShader.yaml:2:9"), std::string::npos) << text;
}

TEST_F(RenderTest, EachSceneStartsFromItsOwnRenderSettings) {
  UseTempAssets();
  // The skybox is named by the scene below, so this material must be on disk before Foggy.yaml is
  // loaded.
  Write("materials/Night.yaml", "shader: Skybox/Procedural\n");
  Write("Foggy.yaml", R"(objects:
  - name: Settings
    components:
      - SceneRenderSettings: {fog: true, fogColor: [0.4, 0.45, 0.5, 1], fogMode: Linear, fogStartDistance: 10,
                              fogEndDistance: 120, ambientLight: [0.3, 0.3, 0.3, 1], skybox: Night}
)");
  Write("Plain.yaml", "objects:\n  - name: Nothing\n");
  auto& scenes = host::SceneService::Get();
  ASSERT_TRUE(scenes.LoadSceneFile((dir / "Foggy.yaml").string()));
  // The settings are read only after a step, here and after the second load, so the checks do not
  // depend on what the load call alone has done.
  world.Step();
  EXPECT_TRUE(host::RenderSettings::fog());
  EXPECT_EQ(host::RenderSettings::fogMode(), host::FogMode::Linear);
  EXPECT_FLOAT_EQ(host::RenderSettings::fogEndDistance(), 120);
  EXPECT_EQ(host::RenderSettings::ambientLight(), host::Color(0.3f, 0.3f, 0.3f, 1));
  ASSERT_TRUE(host::RenderSettings::skybox());
  EXPECT_EQ(host::RenderSettings::skybox()->name(), "Night");
  host::RenderSettings::SetFogDensity(-1);  // refused
  // Foggy.yaml gives no density, so the 0.01 expected here did not come from the file, and the
  // negative value must not have replaced it.
  EXPECT_FLOAT_EQ(host::RenderSettings::fogDensity(), 0.01f);

  ASSERT_TRUE(scenes.LoadSceneFile((dir / "Plain.yaml").string()));
  world.Step();
  // Compared with freshly constructed data instead of written-out numbers, so the test still holds
  // when a default changes.
  const host::RenderSettingsData defaults;
  EXPECT_FALSE(host::RenderSettings::fog()) << "nothing carries over from the last scene";
  EXPECT_EQ(host::RenderSettings::ambientLight(), defaults.ambientLight);
  // Compared by address: a scene without a skybox gets the render system's own default object, not
  // an equal copy.
  EXPECT_EQ(host::RenderSettings::skybox().get(), &render.defaultSkybox());
}

TEST_F(RenderTest, QualityLevelsByNumber) {
  EXPECT_EQ(host::QualitySettings::names(), (std::vector<std::string>{"Low", "Medium", "High"}));
  // Levels are indexes into names(), so the starting level 2 is "High".
  EXPECT_EQ(host::QualitySettings::GetQualityLevel(), 2);
  host::QualitySettings::SetQualityLevel(1);
  EXPECT_EQ(host::QualitySettings::GetQualityLevel(), 1);
  EXPECT_EQ(host::QualitySettings::current().name, "Medium");
  // Three names give the valid numbers 0 to 2, so 3 is the first one past the end. It must leave
  // level 1 in place and log an error, not clamp to 2.
  host::QualitySettings::SetQualityLevel(3);
  EXPECT_EQ(host::QualitySettings::GetQualityLevel(), 1);
  EXPECT_TRUE(world.log().Contains(host::LogLevel::Error, "no quality level 3"));
}

TEST_F(RenderTest, MainCameraIsTheFirstEnabledOneTaggedMainCamera) {
  // With no camera in the world the result is null, so callers must be ready for that.
  EXPECT_EQ(host::Camera::main(), nullptr);
  // This camera is created first but has no tag, so it would win if only age or the enabled state
  // counted.
  GameObject& other = world.Create("Security");
  auto* security = other.AddComponent<host::Camera>();
  GameObject& a = world.Create("A");
  a.SetTag("MainCamera");
  auto* first = a.AddComponent<host::Camera>();
  GameObject& b = world.Create("B");
  b.SetTag("MainCamera");
  auto* second = b.AddComponent<host::Camera>();
  EXPECT_EQ(host::Camera::main(), first);
  // Disabling the component alone takes the camera out of the choice, although its object is still
  // active and tagged.
  first->SetEnabled(false);
  EXPECT_EQ(host::Camera::main(), second);
  b.SetActive(false);
  EXPECT_EQ(host::Camera::main(), nullptr);

  // A camera drawing into a render texture goes first in the frame.
  host::RenderTexture target(128, 64, 16);
  security->targetTexture = &target;
  // Both this camera and first end up in the frame, and the higher depth must not move this one
  // behind the camera that has no target.
  security->depth = 5;
  first->SetEnabled(true);
  const host::RenderFrame frame = render.BuildFrame();
  // Two, not three: first was enabled again, while the object of second is still inactive.
  ASSERT_EQ(frame.cameras.size(), 2u);
  EXPECT_EQ(frame.cameras[0].camera, security);
  // The aspect comes from the target texture: 128 / 64 = 2.
  EXPECT_FLOAT_EQ(frame.cameras[0].aspect, 2.0f);
}

TEST_F(RenderTest, PrimitivesGetAMeshRendererWithTheDefaultMaterial) {
  GameObject* go = GameObject::CreatePrimitive(host::PrimitiveType::Sphere);
  auto* r = go->GetComponent<MeshRenderer>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->mesh, "Sphere");
  // Read through sharedMaterial() and compared by address, because material() would put a copy in
  // the slot.
  EXPECT_EQ(r->sharedMaterial().get(), &render.defaultMaterial());
  const host::RenderFrame frame = render.BuildFrame();
  // The sphere is the only object this test creates, so a single entry also shows that nothing
  // else slipped into the frame.
  ASSERT_EQ(frame.renderers.size(), 1u);
  EXPECT_EQ(frame.renderers[0].mesh, "Sphere");
}

TEST_F(RenderTest, GeneratedTexturesAreThereAndDeterministic) {
  const host::Texture2D* sheet = render.textures().Find("monitor_sheet");
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->width(), 256);
  // Four bytes for each pixel, so a texture of 256 x 256 holds 262144 bytes.
  EXPECT_EQ(sheet->pixels().size(), 256u * 256u * 4u);
  // Neighbouring cells of the 4 x 4 sheet show different pictures.
  EXPECT_NE(sheet->GetPixel(32, 40), sheet->GetPixel(96, 40));
  // A cell is 256 / 4 = 64 pixels wide and high. Points (32, 40), (96, 40) and (32, 104) sit at
  // the same spot within their cells, one cell apart across or down, so a difference comes from
  // the picture and not from the position.
  EXPECT_NE(sheet->GetPixel(32, 40), sheet->GetPixel(32, 104));
  const host::Texture2D* noise = render.textures().Find("dissolve_noise");
  ASSERT_NE(noise, nullptr);
  // Starting at the opposite ends lets the first pixel replace both values, after which they close
  // in on the true minimum and maximum.
  float lo = 1, hi = 0;
  for (int y = 0; y < noise->height(); ++y)
    for (int x = 0; x < noise->width(); ++x) {
      lo = std::min(lo, noise->GetPixel(x, y).r);
      hi = std::max(hi, noise->GetPixel(x, y).r);
    }
  // Together the two bounds demand a wide spread. A flat texture at 0.5 would fail both.
  EXPECT_LT(lo, 0.3f);
  EXPECT_GT(hi, 0.7f);
  // A newly generated texture must match the stored one byte for byte, so the generator may not
  // depend on the time or on an unseeded random source.
  EXPECT_EQ(host::TextureGenerator::DissolveNoise()->pixels(), noise->pixels());
  for (const char* name : {"sky_day", "sky_night", "white"}) EXPECT_NE(render.textures().Find(name), nullptr) << name;
  // The same pixel is compared in both skies, and only the order of their blue values is fixed, so
  // the colours can be tuned freely.
  EXPECT_GT(render.textures().Find("sky_day")->GetPixel(0, 127).b,
            render.textures().Find("sky_night")->GetPixel(0, 127).b);
}

TEST_F(RenderTest, RenderTextureAssetsLoadForCamerasAndMaterials) {
  UseTempAssets();
  Write("materials/TabletFeed.yaml", "renderTexture: {width: 512, height: 256, depth: 16}\n");
  // _MainTex names another asset file, not a generated texture, so loading this material also has
  // to resolve TabletFeed.
  Write("materials/TabletScreen.yaml", "shader: Unlit\ntextures: {_MainTex: TabletFeed}\n");
  Write("materials/BadFeed.yaml", "renderTexture: {width: 0}\n");
  auto* feed = assets.Find<host::RenderTexture>("TabletFeed");
  ASSERT_NE(feed, nullptr);
  EXPECT_EQ(feed->width(), 512);
  EXPECT_EQ(feed->depth(), 16);
  std::string error;
  ASSERT_NE(assets.Find<Material>("TabletScreen", &error), nullptr) << error;
  // The kind is decided by the file's content: the same name loads as a render texture above and
  // gives null when asked for as a material.
  EXPECT_EQ(assets.Find<Material>("TabletFeed", &error), nullptr) << "a render texture is not a material";
  EXPECT_EQ(assets.Find<host::RenderTexture>("BadFeed", &error), nullptr);
  // A width of 0 is refused, and the place is that of the number: in "renderTexture: {width: 0}"
  // the 0 stands at column 24.
  EXPECT_NE(error.find("BadFeed.yaml:1:24"), std::string::npos) << error;
}

}  // namespace
