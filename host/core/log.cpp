/*
 * Keeps one process-wide list of sinks and hands every log line to them in the order they were
 * added. A single mutex guards the list and stays held while the sinks write, so lines from
 * several threads do not interleave, and a sink must not call Log from its own Write. CaptureSink
 * has a second lock of its own because its readers do not pass through Log.
 */
#include "host/core/log.h"

#include <algorithm>
#include <cstdio>

namespace host {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<std::shared_ptr<LogSink>> sinks;
};

LogState& State() {
  // Built on first use, so code running during static initialisation can log as well.
  static LogState state;
  return state;
}

}  // namespace

const char* Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  // Reached only by a value outside the enum.
  return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  for (auto& sink : state.sinks) sink->Write(level, text);
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  // The list shares ownership of the sink. A sink added twice gets each line twice, and RemoveSink
  // drops both entries.
  state.sinks.push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  std::erase(state.sinks, sink);
}

void Log::ClearSinks() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.sinks.clear();
}

void CaptureSink::Write(LogLevel level, std::string_view text) {
  std::lock_guard lock(mutex_);
  lines_.push_back({level, std::string(text)});
}

std::vector<LogLine> CaptureSink::Lines() const {
  std::lock_guard lock(mutex_);
  // Returns a copy, which the caller can read while other threads go on logging.
  return lines_;
}

// Takes no lock here because Count locks the mutex, which is not recursive.
bool CaptureSink::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

bool CaptureSink::Contains(LogLevel level, std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return l.level == level && l.text.find(fragment) != std::string::npos; });
}

size_t CaptureSink::Count(std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  // Counts lines, not occurrences: a line holding the fragment twice counts once.
  return static_cast<size_t>(std::count_if(
      lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; }));
}

void CaptureSink::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

void ConsoleSink::Write(LogLevel level, std::string_view text) {
  // Relies on the enum order Info, Warning, Error; a minimum of Warning drops only Info.
  if (level < minimum_) return;
  std::FILE* out = level == LogLevel::Info ? stdout : stderr;
  // A string_view need not end in a zero byte, so its length is passed as the precision.
  std::fprintf(out, "[%s] %.*s\n", Log::LevelName(level), static_cast<int>(text.size()), text.data());
  std::fflush(out);
}

// Opens for appending. If that fails, file_ stays null, ok() reports false and Write does nothing.
FileSink::FileSink(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {}

FileSink::~FileSink() {
  if (file_) std::fclose(file_);
}

void FileSink::Write(LogLevel level, std::string_view text) {
  if (!file_) return;
  std::fprintf(file_, "[%s] %.*s\n", Log::LevelName(level), static_cast<int>(text.size()), text.data());
  // Flushed per line so that the text has left the process's buffer if it crashes next.
  std::fflush(file_);
}

}  // namespace host
