// strandfall_assetgen OUT_DIR: writes the game's generated assets under OUT_DIR (the build
// runs it as part of every build; nothing binary is kept in the repository).
//   OUT_DIR/audio/<name>.wav   sound effects and loops
#include <cstdio>
#include <filesystem>
#include <string>

#include "sounds.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]) == "--help") {
    std::fprintf(stderr, "usage: strandfall_assetgen OUT_DIR\n  writes OUT_DIR/audio/<name>.wav\n");
    return argc == 2 ? 0 : 2;
  }
  const std::filesystem::path audio = std::filesystem::path(argv[1]) / "audio";
  std::error_code ec;
  std::filesystem::create_directories(audio, ec);
  if (ec) {
    std::fprintf(stderr, "strandfall_assetgen: cannot create %s: %s\n", audio.c_str(), ec.message().c_str());
    return 1;
  }
  int failures = 0;
  for (const assetgen::SoundRecipe& recipe : assetgen::GameSounds()) {
    assetgen::Sound sound = recipe.make();
    std::string path = (audio / (std::string(recipe.name) + ".wav")).string();
    std::string error;
    if (!assetgen::WriteWav(sound, path, error)) {
      std::fprintf(stderr, "strandfall_assetgen: %s\n", error.c_str());
      ++failures;
      continue;
    }
    std::printf("  %-8s %6.2f s  %d ch  %s\n", recipe.name, sound.seconds(), sound.channels, path.c_str());
  }
  return failures ? 1 : 0;
}
