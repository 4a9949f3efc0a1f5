/*
 * Looks a material's shader name up in a small constant table, then weighs the kind found there,
 * the colour's alpha, the keywords and _Mode to decide on blending.
 */
#include "desktop/shader_kind.h"

#include <string>

#include "host/render/material.h"
#include "host/render/shader.h"

namespace desktop {

namespace {

struct NamedKind {
  const char* name;
  ShaderKind kind;
};

constexpr NamedKind kKinds[] = {
    {"Standard", {0, false}},
    {"Unlit", {1, true}},
    {"UI/Default", {1, false}},
    {"Dissolve", {2, false}},
};
constexpr ShaderKind kDefault{0, false};

// Property names, made once: a lookup by a literal would build a string per draw.
const std::string kMode = "_Mode", kAlphaBlend = "_ALPHABLEND_ON", kAlphaPremultiply = "_ALPHAPREMULTIPLY_ON";

}  // namespace

// The reference points at constants of this file, so it outlives the material. Names must match
// exactly, case included.
const ShaderKind& ShaderKindOf(const host::Material& m) {
  if (!m.shader()) return kDefault;
  const std::string& name = m.shader()->name();
  for (const NamedKind& k : kKinds)
    if (name == k.name) return k.kind;
  return kDefault;
}

bool WantsBlending(const host::Material& m) {
  // Tested first: an opaque colour rules out blending whatever the keywords or _Mode say.
  if (m.color().a >= 0.999f) return false;
  if (ShaderKindOf(m).blendsWhenTranslucent) return true;
  return m.IsKeywordEnabled(kAlphaBlend) || m.IsKeywordEnabled(kAlphaPremultiply) ||
         (m.HasProperty(kMode) && m.GetFloat(kMode) >= 2);
}

}  // namespace desktop
