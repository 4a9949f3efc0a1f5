#include "host/render/shader.h"

#include "host/core/log.h"

namespace host {

namespace {

ShaderProperty F(std::string name, float v) { return {std::move(name), ShaderPropertyType::Float, v, {}, {}}; }
ShaderProperty C(std::string name, Color c) { return {std::move(name), ShaderPropertyType::Color, 0, c, {}}; }
ShaderProperty T(std::string name, std::string tex = {}) {
  return {std::move(name), ShaderPropertyType::Texture, 0, {}, std::move(tex)};
}

const std::vector<Shader>& Table() {
  static const std::vector<Shader> shaders{
      Shader("Standard",
             {C("_Color", Color::white()), T("_MainTex"), F("_Cutoff", 0.5f), F("_Glossiness", 0.5f),
              F("_Metallic", 0.0f), C("_EmissionColor", Color(0, 0, 0, 1)), T("_EmissionMap"), T("_BumpMap"),
              // A tiling surface detail laid on in world space (so long walls do not
              // stretch it): its red channel shades the colour, green and blue bend
              // the normal. _DetailScale is tiles per unit; 0 leaves it off.
              T("_DetailMap"), F("_DetailScale", 0.0f)}),
      Shader("Unlit", {C("_Color", Color::white()), T("_MainTex"), F("_Cutoff", 0.5f)}),
      // A surface that burns away where its noise is below _Cutoff, with a glowing rim.
      Shader("Dissolve", {C("_Color", Color::white()), T("_MainTex"), T("_NoiseTex", "dissolve_noise"),
                          F("_Cutoff", 0.0f), C("_EdgeColor", Color(1.0f, 0.5f, 0.0f, 1.0f)), F("_EdgeWidth", 0.05f),
                          C("_EmissionColor", Color(0, 0, 0, 1))}),
      // _MainTex, when set, is a vertical gradient (bottom to top) that replaces the tints.
      Shader("Skybox/Procedural",
             {C("_SkyTint", Color(0.5f, 0.5f, 0.5f, 1)), C("_GroundColor", Color(0.369f, 0.349f, 0.341f, 1)),
              F("_Exposure", 1.3f), F("_SunSize", 0.04f), F("_AtmosphereThickness", 1.0f), T("_MainTex")}),
      Shader("UI/Default", {C("_Color", Color::white()), T("_MainTex")}),
  };
  return shaders;
}

}  // namespace

const Shader* Shader::FindQuiet(const std::string& name) {
  for (const Shader& s : Table())
    if (s.name() == name) return &s;
  return nullptr;
}

const Shader* Shader::Find(const std::string& name) {
  const Shader* s = FindQuiet(name);
  if (!s) Debug::LogWarning("Shader.Find: unknown shader '" + name + "' (known: " + KnownNames() + ")");
  return s;
}

const std::vector<const Shader*>& Shader::All() {
  static const std::vector<const Shader*> all = [] {
    std::vector<const Shader*> out;
    for (const Shader& s : Table()) out.push_back(&s);
    return out;
  }();
  return all;
}

std::string Shader::KnownNames() {
  std::string out;
  for (const Shader* s : All()) out += (out.empty() ? "" : ", ") + s->name();
  return out;
}

const ShaderProperty* Shader::FindProperty(const std::string& property) const {
  for (const ShaderProperty& p : properties_)
    if (p.name == property) return &p;
  return nullptr;
}

}  // namespace host
