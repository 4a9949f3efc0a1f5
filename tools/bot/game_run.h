#pragma once
// GameRun: the bot's pass through the game, screen by screen, on an engine that shows the
// main menu. Menus and end screens are answered with button clicks, ads with their close
// button, and levels are played by the Pilot. Each frame the run decides (Think) and then
// the engine runs the frame, so a run is repeatable for a given seed.
#include <chrono>
#include <string>

#include "bot_options.h"
#include "host/engine.h"
#include "level_report.h"
#include "pilot.h"
#include "screen_reader.h"

namespace bot {

class GameRun {
 public:
  GameRun(host::Engine& engine, const BotOptions& options);

  // Plays until the options' last level is complete or the bot gives up. `stopAt` (steady
  // clock) ends the run early, unfinished but not failed (a soak's end).
  RunReport Play(std::chrono::steady_clock::time_point stopAt = std::chrono::steady_clock::time_point::max());

  // One frame: decide, then run the engine's frame. False once the run is over.
  bool Step();
  const RunReport& report() const { return report_; }
  // The level being played (for the benchmark, which drives a level without the screens).
  Pilot& pilot() { return pilot_; }

 private:
  enum class Screen { Menu, LevelSelection, Loading, Level, Other };
  void Think();
  void OnMenu(const char* label, const char* where);
  void OnLevel(int level);
  void OnComplete(LevelReport& r, bool overToo);
  void OnGameOver(LevelReport& r);
  LevelReport& Current(int level, const std::string& scene);
  void Fail(const std::string& reason);
  void FinishLevel(LevelReport& r);
  void CaptureMap(LevelReport& r);
  int Cash() const;
  double RealNow() const;

  host::Engine& engine_;
  BotOptions options_;
  ScreenReader screen_;
  Pilot pilot_;
  RunReport report_;
  bool over_ = false;

  std::string sceneName_;
  double sceneSince_ = 0;     // real seconds on the engine clock
  int cooldown_ = 0;          // frames until the next click may be made
  double waitingSince_ = -1;  // a screen that has not answered a click yet
  bool adWasShowing_ = false;
  double lastAdEnd_ = -1e9;  // real seconds when the last full-screen ad left the screen

  // The level being played.
  int level_ = -1;
  double levelGameStart_ = 0;
  double attemptGameStart_ = 0;
  std::chrono::steady_clock::time_point levelWallStart_;
  bool attemptStarted_ = false;
  bool completeSeen_ = false;
  bool doubleAsked_ = false;
  double doubleAskedAt_ = 0;
  int cashBeforeDouble_ = 0;
  bool deathSeen_ = false;
  bool restartAsked_ = false;
};

}  // namespace bot
