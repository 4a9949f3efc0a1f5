#pragma once
// Shader: a shading model the desktop renderer knows, with the material properties it reads
// and their defaults. The set is fixed by the program; Shader::Find looks one up by name.
#include <string>
#include <vector>

#include "host/core/math.h"

namespace host {

enum class ShaderPropertyType { Float, Color, Texture };

struct ShaderProperty {
  std::string name;  // "_Cutoff", "_EmissionColor", "_MainTex"
  ShaderPropertyType type = ShaderPropertyType::Float;
  float defaultFloat = 0;
  Color defaultColor{0, 0, 0, 0};
  std::string defaultTexture;  // texture name; empty: none
};

class Shader {
 public:
  // Null for a name the program does not know (logged as a warning).
  static const Shader* Find(const std::string& name);
  // Null without logging, for callers that report the problem themselves.
  static const Shader* FindQuiet(const std::string& name);
  static const std::vector<const Shader*>& All();
  static std::string KnownNames();  // "Standard, Unlit, ..." for messages

  const std::string& name() const { return name_; }
  const std::vector<ShaderProperty>& properties() const { return properties_; }
  const ShaderProperty* FindProperty(const std::string& property) const;

  Shader(std::string name, std::vector<ShaderProperty> properties)
      : name_(std::move(name)), properties_(std::move(properties)) {}

 private:
  std::string name_;
  std::vector<ShaderProperty> properties_;
};

}  // namespace host
