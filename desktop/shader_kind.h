#pragma once
// ShaderKind: how the renderer draws a material, by its shader's name, from one table: the
// lit shader's mode ("Standard" lit, "Unlit" and "UI/Default" unlit, "Dissolve" cut by its
// noise; any other name draws as "Standard") and whether a translucent colour alone makes it
// blend (an "Unlit" material does; the others blend when their keywords or _Mode say so).
namespace host {
class Material;
}  // namespace host

namespace desktop {

struct ShaderKind {
  int mode;                    // LitKey::mode: 0 Standard, 1 Unlit, 2 Dissolve
  bool blendsWhenTranslucent;  // a colour with alpha below 1 is enough to blend
};

const ShaderKind& ShaderKindOf(const host::Material& m);
// Drawn blended over what is behind it (after the opaque objects, far to near).
bool WantsBlending(const host::Material& m);

}  // namespace desktop
