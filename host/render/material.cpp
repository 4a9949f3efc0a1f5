/*
 * Keeps a material's values in one small list per kind, searched by name from the front. Reads
 * look at the material's own entry first, then at the shader's default, and end at a fixed neutral
 * value; writes change the entry or append one, so a name occurs once in its list. FromData builds
 * a material from parsed data through the same setters, but checks each property name and kind
 * against the shader first. It gathers problems as it goes and hands back a material only if it
 * added none.
 */
#include "host/render/material.h"

#include <algorithm>

namespace host {

Material::Material() : Material(Shader::FindQuiet("Standard")) {}

// A null shader falls back to Standard. The getters still test shader_, so a lookup that finds
// nothing leaves a usable material without defaults.
Material::Material(const Shader* shader) : shader_(shader ? shader : Shader::FindQuiet("Standard")) {}

// Asset is built afresh rather than copied, which is why the name is carried over by hand in the
// body. The lists are copied by value, so later changes to either material do not reach the other;
// the shader is shared. A new field must be added here too, or copies lose it.
Material::Material(const Material& source)
    : Asset(),
      shader_(source.shader_),
      floats_(source.floats_),
      colors_(source.colors_),
      textures_(source.textures_),
      keywords_(source.keywords_) {
  name_ = source.name_;
}

void Material::SetShader(const Shader* shader) {
  if (shader) shader_ = shader;
}

// True for a property the shader declares even if this material never set it, and also for a name
// set from code that the shader does not know.
bool Material::HasProperty(const std::string& name) const {
  if (shader_ && shader_->FindProperty(name)) return true;
  auto named = [&](const auto& p) { return p.name == name; };
  return std::any_of(floats_.begin(), floats_.end(), named) || std::any_of(colors_.begin(), colors_.end(), named) ||
         std::any_of(textures_.begin(), textures_.end(), named);
}

// The shader's default counts only if it declares the name as a float; an undeclared name, or one
// of another kind, reads as 0.
float Material::GetFloat(const std::string& name) const {
  for (const auto& p : floats_)
    if (p.name == name) return p.value;
  const ShaderProperty* sp = shader_ ? shader_->FindProperty(name) : nullptr;
  return sp && sp->type == ShaderPropertyType::Float ? sp->defaultFloat : 0.0f;
}

void Material::SetFloat(const std::string& name, float value) {
  for (auto& p : floats_)
    if (p.name == name) {
      p.value = value;
      return;
    }
  floats_.push_back({name, value});
}

// Works as GetFloat does, with transparent black as the last resort.
Color Material::GetColor(const std::string& name) const {
  for (const auto& p : colors_)
    if (p.name == name) return p.value;
  const ShaderProperty* sp = shader_ ? shader_->FindProperty(name) : nullptr;
  return sp && sp->type == ShaderPropertyType::Color ? sp->defaultColor : Color(0, 0, 0, 0);
}

void Material::SetColor(const std::string& name, const Color& value) {
  for (auto& p : colors_)
    if (p.name == name) {
      p.value = value;
      return;
    }
  colors_.push_back({name, value});
}

Material::TextureProperty* Material::FindTexture(const std::string& name) {
  for (auto& p : textures_)
    if (p.name == name) return &p;
  return nullptr;
}

const Material::TextureProperty* Material::FindTexture(const std::string& name) const {
  for (const auto& p : textures_)
    if (p.name == name) return &p;
  return nullptr;
}

// Finds the entry or makes one, for the three texture setters. The reference points into
// textures_, so it must be used before another entry is appended.
Material::TextureProperty& Material::Texture(const std::string& name) {
  if (TextureProperty* p = FindTexture(name)) return *p;
  TextureProperty p;
  p.name = name;
  const ShaderProperty* sp = shader_ ? shader_->FindProperty(name) : nullptr;
  // Seeds the new entry with the shader's default texture. Otherwise setting only an offset would
  // create an entry with an empty name, and GetTexture would return that instead of the default.
  if (sp && sp->type == ShaderPropertyType::Texture) p.texture = sp->defaultTexture;
  textures_.push_back(std::move(p));
  return textures_.back();
}

std::string Material::GetTexture(const std::string& name) const {
  if (const TextureProperty* p = FindTexture(name)) return p->texture;
  const ShaderProperty* sp = shader_ ? shader_->FindProperty(name) : nullptr;
  return sp && sp->type == ShaderPropertyType::Texture ? sp->defaultTexture : std::string();
}

void Material::SetTexture(const std::string& name, const std::string& texture) { Texture(name).texture = texture; }

// Offset and scale have no shader default: an unset texture reads (0, 0) and (1, 1), the same
// values a new TextureProperty starts with. Reading does not create an entry.
Vector2 Material::GetTextureOffset(const std::string& name) const {
  const TextureProperty* p = FindTexture(name);
  return p ? p->offset : Vector2{0, 0};
}

void Material::SetTextureOffset(const std::string& name, const Vector2& offset) { Texture(name).offset = offset; }

Vector2 Material::GetTextureScale(const std::string& name) const {
  const TextureProperty* p = FindTexture(name);
  return p ? p->scale : Vector2{1, 1};
}

void Material::SetTextureScale(const std::string& name, const Vector2& scale) { Texture(name).scale = scale; }

void Material::EnableKeyword(const std::string& keyword) {
  // Keeps the list free of duplicates while preserving the order in which keywords were enabled.
  if (!IsKeywordEnabled(keyword)) keywords_.push_back(keyword);
}

void Material::DisableKeyword(const std::string& keyword) { std::erase(keywords_, keyword); }

bool Material::IsKeywordEnabled(const std::string& keyword) const {
  return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

// ---- authored data ---------------------------------------------------------------------------

namespace {

std::string At(const DataNode& n, const std::string& what) { return n.where().ToString() + ": " + what; }

// Needs a sequence of exactly count numbers. On a bad item the earlier ones are already written to
// out, so callers must ignore out when this returns false.
bool Floats(const DataNode& n, float* out, int count) {
  if (!n.IsSequence() || static_cast<int>(n.items().size()) != count) return false;
  for (int i = 0; i < count; ++i)
    if (!n.items()[i].AsFloat(out[i])) return false;
  return true;
}

bool ColorOf(const DataNode& n, Color& out) {
  // Alpha starts at 1, so three numbers give an opaque colour: [0.2, 0.4, 0.6] becomes (0.2, 0.4,
  // 0.6, 1). With four numbers the alpha is overwritten. out is assigned only on success.
  float v[4] = {0, 0, 0, 1};
  if (n.IsSequence() && n.items().size() == 3) {
    if (!Floats(n, v, 3)) return false;
  } else if (!Floats(n, v, 4)) {
    return false;
  }
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

// The property must be one the shader declares, of the right kind.
bool CheckProperty(const Shader& shader, const std::string& name, ShaderPropertyType type, const DataNode& at,
                   std::vector<std::string>& errors) {
  // Indexed by the numeric value of ShaderPropertyType, so the words must stay in that enum's
  // order.
  static const char* kKinds[] = {"float", "colour", "texture"};
  const ShaderProperty* p = shader.FindProperty(name);
  if (!p) {
    // Lists the shader's properties of the wanted kind, so that the message shows the author which
    // names would have fitted.
    std::string known;
    for (const ShaderProperty& sp : shader.properties())
      if (sp.type == type) known += (known.empty() ? "" : ", ") + sp.name;
    errors.push_back(At(at, "shader " + shader.name() + " has no " + kKinds[static_cast<int>(type)] + " property '" +
                                name + "' (its " + kKinds[static_cast<int>(type)] +
                                " properties: " + (known.empty() ? "none" : known) + ")"));
    return false;
  }
  if (p->type != type) {
    errors.push_back(At(at, "property '" + name + "' of shader " + shader.name() + " is a " +
                                kKinds[static_cast<int>(p->type)] + ", not a " + kKinds[static_cast<int>(type)]));
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<Material> Material::FromData(const DataNode& root, std::vector<std::string>& errors,
                                             const std::function<bool(const std::string&)>& textureKnown) {
  // The caller's list may already hold errors; only growth beyond this count makes the load fail.
  const size_t before = errors.size();
  if (!root.IsMap()) {
    errors.push_back(At(root, "a material file is a map (shader, color, floats, colors, textures, keywords)"));
    return nullptr;
  }
  const Shader* shader = Shader::FindQuiet("Standard");
  if (const DataNode* s = root.Find("shader")) {
    // A shader value that is not a scalar is treated like an unknown name. Without a shader key,
    // Standard stays in force.
    shader = s->IsScalar() ? Shader::FindQuiet(s->scalar()) : nullptr;
    if (!shader) {
      errors.push_back(At(*s, "unknown shader '" + s->ToString() + "' (known: " + Shader::KnownNames() + ")"));
      return nullptr;  // the properties cannot be checked against an unknown shader
    }
  }
  auto m = std::make_unique<Material>(shader);
  for (auto& [key, value] : root.entries()) {
    if (key == "shader") continue;
    // Shorthand for "_Color" under colors. Both write the same property, so if a file has both,
    // the one visited later wins.
    if (key == "color") {
      Color c;
      if (!ColorOf(value, c))
        errors.push_back(At(value, "color: expected [r, g, b] or [r, g, b, a]"));
      else if (CheckProperty(*shader, "_Color", ShaderPropertyType::Color, value, errors))
        m->SetColor(c);
    } else if (key == "floats" || key == "colors" || key == "textures") {
      if (!value.IsMap()) {
        errors.push_back(At(value, key + ": expected a map of property names"));
        continue;
      }
      for (auto& [prop, v] : value.entries()) {
        if (key == "floats") {
          float f;
          if (!v.IsScalar() || !v.AsFloat(f))
            errors.push_back(At(v, prop + ": expected a number"));
          else if (CheckProperty(*shader, prop, ShaderPropertyType::Float, v, errors))
            m->SetFloat(prop, f);
        } else if (key == "colors") {
          Color c;
          if (!ColorOf(v, c))
            errors.push_back(At(v, prop + ": expected [r, g, b] or [r, g, b, a]"));
          else if (CheckProperty(*shader, prop, ShaderPropertyType::Color, v, errors))
            m->SetColor(prop, c);
        } else {
          // A texture name that fails the check skips its whole entry, so its offset and scale are
          // not examined either.
          if (!CheckProperty(*shader, prop, ShaderPropertyType::Texture, v, errors)) continue;
          // Null for a map without a texture key, which is allowed when only offset or scale is
          // given, and for a sequence, which is reported below.
          const DataNode* tex = v.IsScalar() ? &v : v.IsMap() ? v.Find("texture") : nullptr;
          if (v.IsMap())
            for (auto& [k, x] : v.entries())
              if (k != "texture" && k != "offset" && k != "scale")
                errors.push_back(At(x, "unknown key '" + k + "' in texture " + prop + " (texture, offset, scale)"));
          if (tex) {
            if (!tex->IsScalar()) {
              // An empty name, or a caller that passed no textureKnown, skips the existence check
              // and is stored as given.
              errors.push_back(At(*tex, prop + ": the texture is a name"));
            } else if (!tex->scalar().empty() && textureKnown && !textureKnown(tex->scalar())) {
              errors.push_back(At(*tex, prop + ": unknown texture '" + tex->scalar() + "'"));
            } else {
              m->SetTexture(prop, tex->scalar());
            }
          } else if (!v.IsMap()) {
            errors.push_back(At(v, prop + ": expected a texture name or {texture, offset, scale}"));
          }
          if (v.IsMap()) {
            float xy[2];
            if (const DataNode* o = v.Find("offset")) {
              // Texture() creates the entry if the map named no texture, so {offset: [0.5, 0]}
              // alone keeps the shader's default texture and scale (1, 1).
              if (Floats(*o, xy, 2))
                m->SetTextureOffset(prop, {xy[0], xy[1]});
              else
                errors.push_back(At(*o, prop + ".offset: expected [x, y]"));
            }
            if (const DataNode* s = v.Find("scale")) {
              if (Floats(*s, xy, 2))
                m->SetTextureScale(prop, {xy[0], xy[1]});
              else
                errors.push_back(At(*s, prop + ".scale: expected [x, y]"));
            }
          }
        }
      }
    } else if (key == "keywords") {
      if (!value.IsSequence()) {
        errors.push_back(At(value, "keywords: expected a list of names"));
        continue;
      }
      for (const DataNode& k : value.items()) {
        if (k.IsScalar() && !k.scalar().empty())
          m->EnableKeyword(k.scalar());
        else
          errors.push_back(At(k, "keywords: expected a name"));
      }
    } else {
      errors.push_back(
          At(value, "unknown key '" + key + "' in a material (shader, color, floats, colors, textures, keywords)"));
    }
  }
  // Values that did parse are thrown away with the material; the caller gets the full list of new
  // errors instead of just the first.
  if (errors.size() != before) return nullptr;
  return m;
}

void Material::Reflect(TypeBuilder<Material>& t) {
  t.OpFn<std::string>("EnableKeyword", [](Material& m, const std::string& k) {
     m.EnableKeyword(k);
   }).OpFn<std::string>("DisableKeyword", [](Material& m, const std::string& k) { m.DisableKeyword(k); });
}

}  // namespace host
