#pragma once
// GraphicsLevel: a settings button that selects one graphics quality preset. Every frame the
// button of the active preset is drawn grey and the others keep their own colour.
#include <string>
#include <utility>
#include <vector>

#include "host/core/behaviour.h"
#include "host/core/field_codec.h"
#include "host/core/math.h"
#include "host/core/type_registry.h"
#include "host/ui/button.h"
#include "host/ui/image.h"

// The quality presets, by their level numbers.
enum class graphicsLevel { Low = 0, Medium = 1, High = 2 };

template <>
struct host::EnumNames<graphicsLevel> {
  static const std::vector<std::pair<std::string, int>>* Get() {
    static const std::vector<std::pair<std::string, int>> names{{"Low", 0}, {"Medium", 1}, {"High", 2}};
    return &names;
  }
};

class GraphicsLevel : public host::Behaviour {
 public:
  graphicsLevel _graphicsLevel = graphicsLevel::Low;  // the preset this button selects

  // The colour of the active preset's button.
  static constexpr host::Color kActiveColor{0.458f, 0.458f, 0.458f, 1.0f};

  void Awake() override;
  void Update() override;
  // Selects this button's preset.
  void OnClick();

  static void Reflect(host::TypeBuilder<GraphicsLevel>& t) {
    t.Field("_graphicsLevel", &GraphicsLevel::_graphicsLevel);
    t.Op("OnClick", &GraphicsLevel::OnClick);
  }

 private:
  host::Ref<host::Button> button;
  host::Ref<host::Image> image_;  // the button's image, whose colour shows the state
  host::Color defButtonColor = host::Color::white();
  bool reported_ = false;
};
