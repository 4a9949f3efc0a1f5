#pragma once
// Canvas: the root of a user interface. It covers the screen's safe area (the screen less the
// insets of a notch and rounded corners) and its elements are laid out in canvas units. With
// ScaleWithScreenSize the scale follows the safe area against referenceResolution:
//  - Expand (the default): the smaller of the two ratios, so the canvas is at least the
//    reference size both ways and a layout authored for 1280 x 720 keeps all of its content
//    on screen at any shape (wider screens get room at the sides, 4:3 at top and bottom);
//  - Shrink: the larger ratio (the canvas is at most the reference size);
//  - MatchWidthOrHeight: width and height blended by matchWidthOrHeight in log space.
// At the reference shape all three agree. Canvases draw in sortingOrder (higher on top); a
// canvas inside another canvas is part of its parent's drawing.
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"
#include "host/ui/rect.h"

namespace host {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

class Canvas : public Behaviour {
 public:
  int sortingOrder = 0;
  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution{1280, 720};  // canvas units
  ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
  float matchWidthOrHeight = 0;   // MatchWidthOrHeight: 0 follows the width, 1 the height
  float constantScaleFactor = 1;  // pixels per unit for ConstantPixelSize

  // Pixels per canvas unit for the current screen.
  float scaleFactor() const;
  // The canvas's own rectangle in canvas units (origin at the screen's bottom-left; the safe
  // area of the screen).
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
// The safe area the canvases cover, pixels with the origin bottom-left.
Rect UISafeArea();

}  // namespace host

template <>
struct host::EnumNames<host::ScreenMatchMode> {
  static const std::vector<std::pair<std::string, int>>* Get() {
    static const std::vector<std::pair<std::string, int>> names{
        {"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2}};
    return &names;
  }
};

template <>
struct host::EnumNames<host::CanvasScaleMode> {
  static const std::vector<std::pair<std::string, int>>* Get() {
    static const std::vector<std::pair<std::string, int>> names{{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}};
    return &names;
  }
};
