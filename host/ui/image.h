#pragma once
// Image: a coloured rectangle, optionally showing a sprite (a texture by name). A Filled image
// shows only `fillAmount` (0..1) of itself, cut by fillMethod from fillOrigin:
//   Horizontal: origin 0 left, 1 right;  Vertical: 0 bottom, 1 top;
//   Radial90: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right;
//   Radial180 and Radial360: 0 bottom, 1 left/right, 2 top, 3 right/left (clockwise or not).
// Fields are plain data; the amount is clamped when drawn (visibleFill).
#include <string>

#include "host/ui/graphic.h"

namespace host {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
 public:
  Image() = default;
  Image(const Image&) = default;

  std::string sprite;  // texture name; empty: a plain colour
  ImageType type = ImageType::Simple;
  float fillAmount = 1.0f;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;

  // The part that shows: 1 for a simple image, the clamped amount for a filled one.
  float visibleFill() const;

  static void Reflect(TypeBuilder<Image>& t);
};

}  // namespace host

template <>
struct host::EnumNames<host::ImageType> {
  static const std::vector<std::pair<std::string, int>>* Get() {
    static const std::vector<std::pair<std::string, int>> names{{"Simple", 0}, {"Filled", 1}};
    return &names;
  }
};
template <>
struct host::EnumNames<host::FillMethod> {
  static const std::vector<std::pair<std::string, int>>* Get() {
    static const std::vector<std::pair<std::string, int>> names{
        {"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}};
    return &names;
  }
};
