#pragma once
// Canvas: the root of a user interface. Its elements are laid out in canvas units; with
// ScaleWithScreenSize one canvas unit is (screen / referenceResolution) pixels, blended between
// width and height by matchWidthOrHeight in log space, so a layout authored for 1280 x 720
// keeps its proportions on any screen. Canvases draw in sortingOrder (higher on top); a canvas
// inside another canvas is part of its parent's drawing.
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"
#include "host/ui/rect.h"

namespace host {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public Behaviour {
 public:
  int sortingOrder = 0;
  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution{1280, 720};  // canvas units
  float matchWidthOrHeight = 0;             // 0: follow the width, 1: follow the height
  float constantScaleFactor = 1;            // pixels per unit for ConstantPixelSize

  // Pixels per canvas unit for the current screen.
  float scaleFactor() const;
  // The canvas's own rectangle in canvas units (origin bottom-left, the whole screen).
  Rect canvasRect() const;
  // No Canvas above it in the hierarchy.
  bool isRootCanvas() const;
  // The topmost canvas this one belongs to (itself when it is a root canvas).
  Canvas& rootCanvas();

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<Canvas>& t);
};

// The screen size in pixels the UI lays out against.
Vector2 UIScreenSize();

}  // namespace host

template <>
struct host::EnumNames<host::CanvasScaleMode> {
  static const std::vector<std::pair<std::string, int>>* Get() {
    static const std::vector<std::pair<std::string, int>> names{{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}};
    return &names;
  }
};
