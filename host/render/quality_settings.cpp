#include "host/render/quality_settings.h"

#include "host/core/log.h"
#include "host/render/render_system.h"

namespace host {

namespace {
int fallbackLevel = QualitySettings::kDefaultLevel;
int& Level() {
  if (RenderSystem* r = RenderSystem::Find()) return r->qualityLevel();
  return fallbackLevel;
}
}  // namespace

const std::vector<QualityLevel>& QualitySettings::levels() {
  static const std::vector<QualityLevel> presets{
      // Low is for the slowest phones: a picture of half the width and height scaled up, no
      // shadows, one light per object, textures read from one mip level, no detail maps. The
      // lights an object gets are the nearest that reach it.
      // Medium and High may draw the view at a lower resolution to hold the frame rate; Low is
      // already at its lowest.
      {"Low", 1, false, 0.0f, 0, 0, 0.5f, false, 0.5f, false},
      {"Medium", 2, true, 40.0f, 1024, 0, 0.85f, true, 0.5f},
      {"High", 4, true, 50.0f, 1024, 4, 1.0f, true, 0.6f},
  };
  return presets;
}

const std::vector<std::string>& QualitySettings::names() {
  static const std::vector<std::string> n = [] {
    std::vector<std::string> out;
    for (const QualityLevel& l : levels()) out.push_back(l.name);
    return out;
  }();
  return n;
}

int QualitySettings::GetQualityLevel() { return Level(); }

void QualitySettings::SetQualityLevel(int index, bool /*applyExpensiveChanges*/) {
  if (index < 0 || index >= static_cast<int>(levels().size())) {
    Debug::LogError("QualitySettings.SetQualityLevel: no quality level " + std::to_string(index) +
                    " (0 Low, 1 Medium, 2 High)");
    return;
  }
  Level() = index;
}

const QualityLevel& QualitySettings::current() {
  const int level = Level();
  return levels()[level >= 0 && level < static_cast<int>(levels().size()) ? level : kDefaultLevel];
}

}  // namespace host
