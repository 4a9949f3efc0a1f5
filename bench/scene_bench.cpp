// Scene loading: a 5,000-object scene read and built at once, against only parsing its YAML,
// and the asynchronous path's longest main-thread slice.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/scene/asset_database.h"
#include "host/scene/scene_document.h"
#include "host/scene/scene_service.h"
#include "host/scene/yaml_reader.h"
#include "ratio.h"
#include "support/world.h"

namespace {

// The names given to Field() have to match the keys that WriteBigScene() writes, and the class
// must be registered as "Spinner" before a scene that uses it is built.
class Spinner : public host::Behaviour {
 public:
  float speed = 0;
  int count = 0;
  host::Ref<host::Transform> target;
  void Update() override { count += 1; }
  static void Reflect(host::TypeBuilder<Spinner>& t) {
    t.Field("speed", &Spinner::speed).Field("count", &Spinner::count).Field("target", &Spinner::target);
  }
};

// 100 groups of 49 children: placed, tagged, each with a behaviour whose fields (one of them
// a reference to another object) the loader sets.
std::string WriteBigScene() {
  // The process id in the folder name keeps benchmark processes running side by side from
  // overwriting each other's scene.
  auto dir = std::filesystem::temp_directory_path() / ("strandfall-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "scenes");
  std::string path = (dir / "scenes" / "Big.yaml").string();
  std::ofstream out(path);
  out << "objects:\n";
  // 100 groups with 49 children each make 100 * 50 = 5,000 objects, the number the load benchmark
  // checks. Items target the next group, so those of Group0 refer to Group1, which comes later in
  // the file, and those of Group99 wrap round to Group0.
  for (int g = 0; g < 100; ++g) {
    out << "  - name: Group" << g << "\n    transform: {position: [" << g << ", 0, 0]}\n    children:\n";
    for (int c = 0; c < 49; ++c)
      out << "      - {name: Item" << c << ", tag: Pickup, transform: {position: [0, " << c
          << ", 0], rotation: [0, 45, 0]}, components: [{Spinner: {speed: 2.5, count: " << c << ", target: Group"
          << (g + 1) % 100 << "}}]}\n";
  }
  return path;
}

// The file is written on the first call and reused for the rest of the process.
const std::string& BigScene() {
  static std::string path = WriteBigScene();
  return path;
}

void BM_LoadScene_5000Objects(benchmark::State& state) {
  host::TypeRegistry::Get().Register<Spinner>("Spinner");
  const std::string& path = BigScene();
  host::testing::World world;
  auto& scenes = world.engine().Get<host::SceneService>();
  bench::ReportRatio(
      state,
      [&] {
        host::LoadErrors errors;
        host::Scene* s = scenes.BuildSceneNow(path, "Big", errors);
        // Making the scene live and unloading it are timed too. The unload also means that each
        // round starts without the previous round's objects.
        world.engine().MakeLive(*s);
        if (!errors.empty() || s->objectCount() != 5000) state.SkipWithError("the bench scene did not load");
        world.engine().UnloadScene(*s);
      },
      [&] {
        host::DataNode root;
        std::string error;
        host::ReadYamlFile(path, root, error);
        benchmark::DoNotOptimize(root);
      });
}
BENCHMARK(BM_LoadScene_5000Objects)->Unit(benchmark::kMillisecond);

// The async path against the same frames with no load: its longest slice must stay near the
// 6 ms budget whatever the scene's size.
void BM_LoadSceneAsync_LongestSlice(benchmark::State& state) {
  host::TypeRegistry::Get().Register<Spinner>("Spinner");
  const std::string& path = BigScene();
  // Two steps up from root/scenes/Big.yaml give the root folder that the asset database is pointed
  // at.
  std::string root = std::filesystem::path(path).parent_path().parent_path().string();
  for (auto _ : state) {
    host::testing::World world;
    world.engine().Get<host::AssetDatabase>().SetRoot(root);
    auto& scenes = world.engine().Get<host::SceneService>();
    scenes.SetBuildList({"Big"});
    scenes.SetAsyncPolicy({.sliceMilliseconds = 6.0, .stepsPerFrame = 0});
    auto op = scenes.LoadSceneAsync("Big");
    int frames = 0;
    // The deadline stops a load that never completes from hanging the run; the check after the
    // loop reports it as an error.
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!op->isDone() && std::chrono::steady_clock::now() < give_up) {
      world.Step();
      ++frames;
    }
    if (!op->isDone() || op->failed()) state.SkipWithError("the async load did not finish");
    // Counters are assigned, not added up, so the last iteration's figures are the ones reported.
    state.counters["frames"] = frames;
    state.counters["longest_slice_ms"] = scenes.longestAsyncSliceMs();
    // The ratio is taken against 8 ms, 2 ms above the slice length set in the policy: a longest
    // slice of 6 ms gives 0.75, and one of 10 ms gives 1.25.
    state.counters["budget_ms"] = 8.0;
    state.counters["ratio"] = scenes.longestAsyncSliceMs() / 8.0;
  }
}
BENCHMARK(BM_LoadSceneAsync_LongestSlice)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
