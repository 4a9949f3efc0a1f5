#pragma once
// Log: information, warning and error lines, fanned out to sinks (console, file, capture).
// The log is process-wide so that code running before or between engines can still report.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace host {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(LogLevel level, std::string_view text) = 0;
};

// Keeps every line in memory; tests and scenarios read them back.
class CaptureSink : public LogSink {
 public:
  void Write(LogLevel level, std::string_view text) override;
  std::vector<LogLine> Lines() const;
  bool Contains(std::string_view fragment) const;
  bool Contains(LogLevel level, std::string_view fragment) const;
  size_t Count(std::string_view fragment) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};

class ConsoleSink : public LogSink {
 public:
  explicit ConsoleSink(LogLevel minimum = LogLevel::Info) : minimum_(minimum) {}
  void Write(LogLevel level, std::string_view text) override;

 private:
  LogLevel minimum_;
};

class FileSink : public LogSink {
 public:
  explicit FileSink(const std::string& path);
  ~FileSink() override;
  void Write(LogLevel level, std::string_view text) override;
  bool ok() const { return file_ != nullptr; }

 private:
  std::FILE* file_ = nullptr;
};

class Log {
 public:
  static void Write(LogLevel level, std::string_view text);
  static void AddSink(std::shared_ptr<LogSink> sink);
  static void RemoveSink(const std::shared_ptr<LogSink>& sink);
  static void ClearSinks();
  static const char* LevelName(LogLevel level);
};

// The game's log, with the three levels the behaviours use.
struct Debug {
  static void Log(std::string_view text) { host::Log::Write(LogLevel::Info, text); }
  static void LogWarning(std::string_view text) { host::Log::Write(LogLevel::Warning, text); }
  static void LogError(std::string_view text) { host::Log::Write(LogLevel::Error, text); }
};

}  // namespace host
