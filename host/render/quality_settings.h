#pragma once
// QualitySettings: the three graphics presets, "Low", "Medium" and "High" (levels 0, 1, 2),
// per engine. The desktop renderer reads the current preset.
#include <string>
#include <vector>

namespace host {

struct QualityLevel {
  std::string name;
  int pixelLightCount;    // point and spot lights per object, nearest first
  bool shadows;           // the main directional light casts them
  float shadowDistance;   // units from the camera that shadows cover
  int shadowMapSize;      // texels along each side of the shadow map
  int antiAliasing;       // samples: 0, 2, 4 (the desktop draws without multisampling)
  float renderScale;      // fraction of the screen resolution the 3-D view is drawn at
  bool trilinear = true;  // textures blend two mip levels; off: the nearest level, half the reads
  // The lowest fraction the play window's dynamic resolution may lower renderScale to while
  // frames run long (equal to renderScale: the resolution is fixed).
  float lowestRenderScale = 1.0f;
  // Materials lay their detail maps on (the fine grain of ground and concrete); off: one texture
  // read and the normal's tilt less per pixel.
  bool detailMaps = true;
};

struct QualitySettings {
  static int GetQualityLevel();
  // A level outside 0..2 is a logged error and changes nothing.
  static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
  static const std::vector<std::string>& names();
  static const QualityLevel& current();
  static const std::vector<QualityLevel>& levels();
  static constexpr int kDefaultLevel = 2;
};

}  // namespace host
