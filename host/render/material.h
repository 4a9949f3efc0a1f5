#pragma once
// Material: a shader and the values of its named properties (floats, colours, textures with
// their offset and scale) plus shader keywords. Loaded from assets/materials/<name>.yaml:
//
//   shader: Standard                  # Standard, Unlit, Dissolve, Skybox/Procedural, UI/Default
//   color: [1, 1, 1, 1]               # the "_Color" property
//   floats: {_Cutoff: 0.5}
//   colors: {_EmissionColor: [0, 0, 0, 1]}
//   textures:
//     _MainTex: {texture: monitor_sheet, offset: [0, 0], scale: [0.25, 0.25]}
//   keywords: [_EMISSION]
//
// Properties a material has not set read the shader's defaults. Code may set any property
// name; authored files may only name the shader's properties (typos are reported).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/core/asset.h"
#include "host/core/data.h"
#include "host/core/math.h"
#include "host/core/type_registry.h"
#include "host/render/shader.h"

namespace host {

class Material : public Asset {
 public:
  Material();
  explicit Material(const Shader* shader);
  // A copy of every property, keyword and the name (new Material(source)).
  explicit Material(const Material& source);
  Material& operator=(const Material&) = delete;

  const Shader* shader() const { return shader_; }
  void SetShader(const Shader* shader);  // null keeps the current shader

  Color color() const { return GetColor("_Color"); }
  void SetColor(const Color& c) { SetColor("_Color", c); }

  bool HasProperty(const std::string& name) const;
  float GetFloat(const std::string& name) const;
  void SetFloat(const std::string& name, float value);
  Color GetColor(const std::string& name) const;
  void SetColor(const std::string& name, const Color& value);
  // Textures by name (a generated texture or a render texture).
  std::string GetTexture(const std::string& name) const;
  void SetTexture(const std::string& name, const std::string& texture);
  Vector2 GetTextureOffset(const std::string& name) const;
  void SetTextureOffset(const std::string& name, const Vector2& offset);
  Vector2 GetTextureScale(const std::string& name) const;
  void SetTextureScale(const std::string& name, const Vector2& scale);
  std::string mainTexture() const { return GetTexture("_MainTex"); }
  Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
  void SetMainTextureOffset(const Vector2& o) { SetTextureOffset("_MainTex", o); }

  void EnableKeyword(const std::string& keyword);
  void DisableKeyword(const std::string& keyword);
  bool IsKeywordEnabled(const std::string& keyword) const;
  const std::vector<std::string>& shaderKeywords() const { return keywords_; }

  // Plain data for the renderer: the properties set on this material.
  struct FloatProperty {
    std::string name;
    float value;
  };
  struct ColorProperty {
    std::string name;
    Color value;
  };
  struct TextureProperty {
    std::string name;
    std::string texture;
    Vector2 offset{0, 0};
    Vector2 scale{1, 1};
  };
  const std::vector<FloatProperty>& floats() const { return floats_; }
  const std::vector<ColorProperty>& colors() const { return colors_; }
  const std::vector<TextureProperty>& textures() const { return textures_; }

  // Reads a material file's data; every problem goes to `errors` as "file:line:column: what".
  // `textureKnown`, when given, says whether a texture name exists. Null when there was any
  // error, so a broken material is never half used.
  static std::unique_ptr<Material> FromData(const DataNode& root, std::vector<std::string>& errors,
                                            const std::function<bool(const std::string&)>& textureKnown = {});

  static void Reflect(TypeBuilder<Material>& t);

 private:
  TextureProperty* FindTexture(const std::string& name);
  const TextureProperty* FindTexture(const std::string& name) const;
  TextureProperty& Texture(const std::string& name);

  const Shader* shader_;
  std::vector<FloatProperty> floats_;
  std::vector<ColorProperty> colors_;
  std::vector<TextureProperty> textures_;
  std::vector<std::string> keywords_;
};

}  // namespace host
