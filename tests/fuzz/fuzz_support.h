#pragma once
// Shared by the fuzz harnesses: a quiet log, and a scratch folder for inputs that must be files.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/core/log.h"

namespace fuzz {

// The engine logs every authoring error; thousands of inputs a second would drown the output.
inline void QuietLog() {
  static bool done = false;
  if (done) return;
  done = true;
  host::Log::ClearSinks();
}

inline std::string Text(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// <tmp>/strandfall-fuzz-<pid>, made once per process.
inline const std::filesystem::path& Scratch() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("strandfall-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

inline std::string WriteScratch(const std::string& relative, const std::string& text) {
  auto path = Scratch() / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  return path.string();
}

}  // namespace fuzz
