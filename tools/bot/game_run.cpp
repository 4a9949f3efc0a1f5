#include "game_run.h"

#include <algorithm>
#include <cstdio>

#include "game/flow/game_manager.h"
#include "host/input/input_system.h"
#include "host/prefs/preference_store.h"
#include "host/scene/scene.h"

namespace bot {

namespace {

constexpr int kClickCooldownFrames = 6;    // a click lands two frames later; let the screen answer
constexpr double kScreenPatience = 30.0;   // real seconds a menu may ignore the bot
constexpr double kLoadingPatience = 60.0;  // real seconds the loading screen may take
constexpr double kDoubleCashWait = 3.0;    // real seconds for a rewarded ad to start after asking

const char* kPlayLabel = "PLAY";
const char* kContinueLabel = "CONTINUE";
const char* kDoubleLabel = "2x CASH (AD)";
const char* kNextLabel = "NEXT LEVEL";
const char* kRestartLabel = "REPLAY LEVEL";

}  // namespace

GameRun::GameRun(host::Engine& engine, const BotOptions& options)
    : engine_(engine), options_(options), screen_(engine), pilot_(engine) {}

double GameRun::RealNow() const { return engine_.clock().unscaledTime(); }

int GameRun::Cash() const {
  host::PreferenceStore* p = host::PreferenceStore::Find();
  return p ? p->GetInt("Currency") : 0;
}

void GameRun::Fail(const std::string& reason) {
  if (over_) return;
  over_ = true;
  report_.passed = false;
  report_.failure = reason;
  pilot_.Release();
  if (!report_.levels.empty() && !report_.levels.back().finished) {
    LevelReport& r = report_.levels.back();
    r.reason = reason;
    r.cashAfter = Cash();
    r.realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - levelWallStart_).count();
    CaptureMap(r);
  }
}

// The walls round the level, and the part of the world the picture shows.
void GameRun::CaptureMap(LevelReport& r) {
  LevelMap& m = r.map;
  if (!m.walls.empty()) return;
  Point2 a = m.spawn, b = m.hasGoal ? m.goal : m.spawn;
  host::Vector3 centre{(a.x + b.x) * 0.5f, 0, (a.z + b.z) * 0.5f};
  LevelScan::Walls(engine_, centre, 60.0f, m.walls);
  bool any = false;
  auto grow = [&](const Point2& p) {
    if (!any) {
      m.minX = m.maxX = p.x;
      m.minZ = m.maxZ = p.z;
      any = true;
    }
    m.minX = std::min(m.minX, p.x), m.maxX = std::max(m.maxX, p.x);
    m.minZ = std::min(m.minZ, p.z), m.maxZ = std::max(m.maxZ, p.z);
  };
  for (const WallShape& w : m.walls)
    for (const Point2& p : w.corners) grow(p);
  grow(a);
  grow(b);
  for (const auto& route : m.routes)
    for (const Point2& p : route) grow(p);
}

RunReport GameRun::Play(std::chrono::steady_clock::time_point stopAt) {
  auto start = std::chrono::steady_clock::now();
  uint64_t firstFrame = engine_.clock().frameCount();
  while (Step())
    if (std::chrono::steady_clock::now() >= stopAt) break;
  pilot_.Release();
  report_.realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  report_.frames = engine_.clock().frameCount() - firstFrame;
  return report_;
}

bool GameRun::Step() {
  if (over_) return false;
  Think();
  if (over_) return false;
  engine_.Frame();
  return true;
}

LevelReport& GameRun::Current(int level, const std::string& scene) {
  if (report_.levels.empty() || report_.levels.back().level != level ||
      (report_.levels.back().finished && !attemptStarted_)) {
    LevelReport r;
    r.level = level;
    r.scene = scene;
    r.cashBefore = Cash();
    report_.levels.push_back(r);
    levelWallStart_ = std::chrono::steady_clock::now();
    levelGameStart_ = engine_.clock().time();
  }
  return report_.levels.back();
}

void GameRun::Think() {
  if (cooldown_ > 0) --cooldown_;
  host::Scene* scene = engine_.activeScene();
  std::string name = scene ? scene->name() : "";
  if (name != sceneName_) {
    sceneName_ = name;
    sceneSince_ = RealNow();
    waitingSince_ = -1;
    attemptStarted_ = false;
  }

  // A full-screen ad covers everything: close it as a viewer would, then carry on.
  if (screen_.AdShowing()) {
    pilot_.Release();
    if (!adWasShowing_ && !report_.levels.empty() && !report_.levels.back().finished) ++report_.levels.back().adsClosed;
    adWasShowing_ = true;
    screen_.AnswerAd();
    return;
  }
  if (adWasShowing_) lastAdEnd_ = RealNow();
  adWasShowing_ = false;

  if (name == "MainMenu") return OnMenu(kPlayLabel, "the main menu");
  if (name == "LevelSelection") return OnMenu(kContinueLabel, "the level list");
  if (name == "LoadingScreen") {
    pilot_.Release();
    if (RealNow() - sceneSince_ > kLoadingPatience) Fail("the loading screen did not lead on within 60 s");
    return;
  }
  GameManager* gm = GameManager::Instance.get();
  if (gm && gm->gameObject().scene() == scene) return OnLevel(gm->currentLevel);
  Fail("the game reached a screen the bot does not know: " + (name.empty() ? std::string("none") : name));
}

void GameRun::OnMenu(const char* label, const char* where) {
  pilot_.Release();
  // Give a screen a moment to appear before pressing.
  if (RealNow() - sceneSince_ < 0.5 || cooldown_ > 0) return;
  if (waitingSince_ < 0) waitingSince_ = RealNow();
  if (screen_.ClickLabel(label)) {
    cooldown_ = kClickCooldownFrames;
    return;
  }
  if (RealNow() - waitingSince_ > kScreenPatience)
    Fail(std::string("the \"") + label + "\" button of " + where + " cannot be pressed: " + screen_.problem());
}

void GameRun::OnLevel(int level) {
  // A stored game further on than the levels asked for cannot play them again.
  if (report_.levels.empty() && level > options_.firstLevel) {
    Fail("the stored progress is at level " + std::to_string(level) + ", past the first level asked for (" +
         std::to_string(options_.firstLevel) + "); use a fresh store");
    return;
  }
  LevelReport& r = Current(level, sceneName_);
  if (!attemptStarted_) {
    attemptStarted_ = true;
    attemptGameStart_ = engine_.clock().time();
    completeSeen_ = doubleAsked_ = deathSeen_ = restartAsked_ = false;
    pilot_.Begin(r, options_);
  }
  GameManager* gm = GameManager::Instance.get();
  host::GameObject* complete = gm ? gm->gameComplete.get() : nullptr;
  host::GameObject* over = gm ? gm->gameOver.get() : nullptr;
  if (complete && complete->activeInHierarchy()) return OnComplete(r, over && over->activeInHierarchy());
  if (over && over->activeInHierarchy()) return OnGameOver(r);

  r.gameSeconds += engine_.clock().deltaTime();
  if (r.gameSeconds > options_.levelTimeLimit) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "timed out after %.0f s of game time", options_.levelTimeLimit);
    Fail(buf);
    return;
  }
  std::string reason;
  if (!pilot_.Drive(reason)) Fail(reason);
}

void GameRun::FinishLevel(LevelReport& r) {
  CaptureMap(r);
  r.cashAfter = Cash();
  r.realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - levelWallStart_).count();
}

void GameRun::OnComplete(LevelReport& r, bool overToo) {
  pilot_.Release();
  if (!completeSeen_) {
    completeSeen_ = true;
    r.finished = true;
    waitingSince_ = RealNow();
    return;
  }
  if (cooldown_ > 0 || RealNow() - waitingSince_ < 0.5) return;
  // The double-cash offer: taken once, when a rewarded ad can be shown; a rewarded ad that
  // was watched shows as more cash when it closes.
  if (options_.takeDoubleCash && !doubleAsked_) {
    cashBeforeDouble_ = Cash();
    doubleAsked_ = true;
    doubleAskedAt_ = RealNow();
    if (screen_.ClickLabel(kDoubleLabel)) {
      cooldown_ = kClickCooldownFrames;
      return;
    }
  }
  // The reward is paid on the main thread a frame or two after the ad closes.
  if (doubleAsked_ && (RealNow() - doubleAskedAt_ < kDoubleCashWait || RealNow() - lastAdEnd_ < 1.0)) return;
  if (Cash() > cashBeforeDouble_) r.doubledCash = true;
  if (r.level >= options_.lastLevel) {
    FinishLevel(r);
    over_ = true;
    report_.passed = true;
    return;
  }
  // The game keeps running under the level-complete screen, so a guard can still kill the
  // player there; the game-over screen then covers it and only leads back to the menu, where
  // PLAY goes on with the next level (it is stored already).
  if (overToo && !r.diedOnCompleteScreen) {
    r.diedOnCompleteScreen = true;
    r.map.deathsAt.push_back({pilot_.position().x, pilot_.position().z});
  }
  if (screen_.ClickLabel(overToo ? kRestartLabel : kNextLabel)) {
    FinishLevel(r);
    cooldown_ = kClickCooldownFrames;
    return;
  }
  if (RealNow() - waitingSince_ > kScreenPatience)
    Fail(std::string("the level-complete screen's ") + (overToo ? kRestartLabel : kNextLabel) +
         " button cannot be pressed: " + screen_.problem());
}

void GameRun::OnGameOver(LevelReport& r) {
  pilot_.Release();
  if (!deathSeen_) {
    deathSeen_ = true;
    ++r.deaths;
    r.map.deathsAt.push_back({pilot_.position().x, pilot_.position().z});
    waitingSince_ = RealNow();
    if (r.deaths > options_.maxRetries) {
      Fail("died " + std::to_string(r.deaths) + " times (the limit is " + std::to_string(options_.maxRetries) +
           " retries)");
      return;
    }
  }
  if (cooldown_ > 0) return;
  // The game-over panel leads back to the menu; the bot plays the level again from there.
  if (screen_.ClickLabel(kRestartLabel)) {
    if (!restartAsked_) ++r.retries;
    restartAsked_ = true;
    cooldown_ = kClickCooldownFrames;
    return;
  }
  if (RealNow() - waitingSince_ > kScreenPatience)
    Fail(std::string("the game-over screen's ") + kRestartLabel + " button cannot be pressed: " + screen_.problem());
}

}  // namespace bot
