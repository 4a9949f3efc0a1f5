/*
 * Builds one variant of the lit shader and hands it the values that stay the same for a whole
 * camera. Build turns the fields of a LitKey into #define lines, puts the same lines in front of
 * the vertex and the fragment text, compiles the pair, then has Locate look up the uniforms and
 * fixes the texture units. SetCamera later writes the camera's matrices, lights, fog and shadow
 * values through those locations. It relies on a Build that succeeded and on the program being in
 * use, because OpenGL writes uniforms to the current program. The camera member links the two:
 * Build resets it and SetCamera stores the serial whose values were uploaded.
 */
#include "desktop/lit_program.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>

namespace desktop {

namespace {

// INSTANCED: each instance's model matrix from uModels (one draw for many copies of an object).
// INSTANCE_LIGHTS (with INSTANCED and one point light): each instance's light from
// uInstanceLights too, three vectors an instance in uPointPosRange's, uPointColor's and
// uPointSpot's order, so copies lit by different lamps still share the draw.
const char* kLitVertex = R"(
in vec3 aPosition;
in vec3 aNormal;
in vec2 aUV;
#if INSTANCED
uniform mat4 uModels[MAX_INSTANCES];
#if INSTANCE_LIGHTS
uniform vec4 uInstanceLights[MAX_INSTANCES * 3];
flat out vec4 vLightPosRange;
flat out vec4 vLightColor;
flat out vec4 vLightSpot;
#endif
#else
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
#endif
uniform mat4 uViewProj;
uniform vec4 uMainST;
uniform vec4 uEmissionST;
uniform mat4 uShadowMatrix;
uniform vec2 uShadowTexel;  // x: one texel in world units
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec2 vEmissionUV;
out vec2 vRawUV;
out vec3 vShadow;
void main() {
#if INSTANCED
  mat4 model = uModels[gl_InstanceID];
#if INSTANCE_LIGHTS
  vLightPosRange = uInstanceLights[gl_InstanceID * 3];
  vLightColor = uInstanceLights[gl_InstanceID * 3 + 1];
  vLightSpot = uInstanceLights[gl_InstanceID * 3 + 2];
#endif
  // The inverse transpose times the determinant (the cofactors), turned the right way round for
  // a mirrored model: the fragment normalises it.
  mat3 m = mat3(model);
  mat3 cofactors = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  vNormal = cofactors * aNormal * sign(dot(m[0], cross(m[1], m[2])));
#else
  mat4 model = uModel;
  vNormal = uNormalMatrix * aNormal;
#endif
  vec4 w = model * vec4(aPosition, 1.0);
  vWorld = w.xyz;
  vUV = aUV * uMainST.xy + uMainST.zw;
  vEmissionUV = aUV * uEmissionST.xy + uEmissionST.zw;
  vRawUV = aUV;
  // Looked up two texels out along the normal, so a curved lit face clears its own depth.
  vec3 n = length(vNormal) > 0.0 ? normalize(vNormal) : vec3(0.0);
  vShadow = (uShadowMatrix * vec4(w.xyz + n * uShadowTexel.x * 2.0, 1.0)).xyz;
  gl_Position = uViewProj * w;
}
)";

// Compiled in variants, with these defined in front of the text:
//   MODE      0 Standard, 1 Unlit, 2 Dissolve. Only Dissolve may discard: a shader that can
//             discard loses early depth testing, and then every hidden pixel is shaded too.
//   POINTS    point and spot lights summed (the live ones first, the rest black).
//   MORE_DIRS directional lights after the first (the first is the main light).
//   SHADOW    the main light's shadow map is read.
//   DETAIL    the material's detail map is laid on.
//   FOG       the scene's fog mode (0 none, 1 linear, 2 exponential, 3 exponential squared).
//   MAIN_DIR  a directional light shines; MAIN_TEX, EMISSION_MAP: the material has the texture.
//   SPOTS     some of the point lights are spot lights (their cones are applied).
// A GPU branches past unused work; a software rasteriser runs both sides of every branch for
// all its pixels, so work a draw does not need is left out of its program instead.
const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec2 vEmissionUV;
in vec2 vRawUV;
in vec3 vShadow;
out vec4 fragColor;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform vec3 uEmission;
uniform sampler2D uEmissionTex;
uniform sampler2D uNoiseTex;
uniform float uCutoff;
uniform vec4 uEdgeColor;
uniform float uEdgeWidth;
uniform float uGloss;
uniform float uShininess;    // the highlight's exponent (from uGloss) times log2(e)
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uDirDir[4];
uniform vec3 uDirColor[4];
#if INSTANCE_LIGHTS
flat in vec4 vLightPosRange;
flat in vec4 vLightColor;
flat in vec4 vLightSpot;
#define POINT_POS_RANGE(i) vLightPosRange
#define POINT_COLOR(i) vLightColor
#define POINT_SPOT(i) vLightSpot
#else
uniform vec4 uPointPosRange[8];  // xyz: position, w: one over the range squared
uniform vec4 uPointColor[8];     // rgb: colour times intensity, w: the cone's offset
uniform vec4 uPointSpot[8];      // xyz: axis, w: the cone's scale (0 with offset 1: a point light)
#define POINT_POS_RANGE(i) uPointPosRange[i]
#define POINT_COLOR(i) uPointColor[i]
#define POINT_SPOT(i) uPointSpot[i]
#endif
uniform vec3 uFogColor;
uniform vec3 uFogParams;     // density, start, end
uniform highp sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;   // x: world units, y: map coordinates
uniform float uShadowDistance;
uniform sampler2D uDetailTex;
uniform float uDetailScale;  // tiles per unit
uniform float uFlash;        // a hit: the surface glows white for a moment

vec4 Albedo() {
#if MAIN_TEX
  return uColor * texture(uMainTex, vUV);
#else
  return uColor;
#endif
}

vec3 Emission() {
#if EMISSION_MAP
  return uEmission * texture(uEmissionTex, vEmissionUV).rgb;
#else
  return uEmission;
#endif
}

#if MODE == 2
// Cut where the noise is below the cutoff; the rim just above it glows.
void Dissolve(inout vec3 emission) {
  float n = texture(uNoiseTex, vRawUV).r;
  if (n < uCutoff) discard;
  if (uCutoff > 0.0 && n < uCutoff + uEdgeWidth) emission += uEdgeColor.rgb * 2.0;
}
#endif

#if SHADOW
float ShadowAt() {
  vec3 p = vShadow;
  // Two bilinear depth comparisons a texel apart across the diagonal: an edge softened over
  // about three texels for the price of two lookups.
  vec2 t = vec2(uShadowTexel.y, -uShadowTexel.y) * 0.75;
  float s = 0.5 * (texture(uShadowMap, vec3(p.xy + t, p.z)) + texture(uShadowMap, vec3(p.xy - t, p.z)));
  // Outside the map nothing is known: lit. Fades out over the last fifth of the distance
  // shadows cover, so their end is not a line.
  float inside = step(0.0, p.x) * step(p.x, 1.0) * step(0.0, p.y) * step(p.y, 1.0) * step(p.z, 1.0);
  float d = length(uCameraPos - vWorld);
  float fade = clamp((d - uShadowDistance * 0.8) / (uShadowDistance * 0.2), 0.0, 1.0);
  return mix(1.0, s, inside * (1.0 - fade));
}
#endif

#if DETAIL
// The detail map, projected on the plane the surface faces most in world units, darkens or
// lightens the albedo and tilts the normal.
void LayDetail(inout vec3 albedo, inout vec3 N) {
  vec3 a = abs(N);
  vec2 uv; vec3 T; vec3 B;
  if (a.y >= a.x && a.y >= a.z) { uv = vWorld.xz; T = vec3(1.0, 0.0, 0.0); B = vec3(0.0, 0.0, 1.0); }
  else if (a.x >= a.z) { uv = vWorld.zy; T = vec3(0.0, 0.0, 1.0); B = vec3(0.0, 1.0, 0.0); }
  else { uv = vWorld.xy; T = vec3(1.0, 0.0, 0.0); B = vec3(0.0, 1.0, 0.0); }
  vec4 d = texture(uDetailTex, uv * uDetailScale);
  albedo *= 0.55 + 0.9 * d.r;
  N = normalize(N + (d.g - 0.5) * 0.8 * T + (d.b - 0.5) * 0.8 * B);
}
#endif

#if MAIN_DIR
// The main light (uDirColor is zero when the scene has none), shadowed, with its highlight.
void MainLight(vec3 N, vec3 V, inout vec3 diffuse, inout vec3 specular) {
  vec3 L = -uDirDir[0];
  float ndl = max(dot(N, L), 0.0);
#if SHADOW
  float lit = ShadowAt();
#else
  float lit = 1.0;
#endif
  diffuse += uDirColor[0] * ndl * lit;
  // The highlight x^s as e^(s (x - 1)): the same where it shows (x near 1, and for the
  // tight highlights of glossy surfaces everywhere), brighter only by less than a level of
  // the picture's 256 elsewhere, and one exponential per pixel instead of a log and one.
  float ndh = max(dot(N, normalize(L + V)), 0.0);
  specular += uDirColor[0] * (lit * step(0.0001, ndl) * exp2((ndh - 1.0) * uShininess) * uGloss * 0.5);
}
#endif

#if POINTS > 0
vec3 PointLights(vec3 N) {
  vec3 diffuse = vec3(0.0);
  for (int i = 0; i < POINTS; ++i) {
    vec3 toLight = POINT_POS_RANGE(i).xyz - vWorld;
    float d2 = dot(toLight, toLight);
    float invLength = inversesqrt(max(d2, 1e-8));
    float atten = clamp(1.0 - d2 * POINT_POS_RANGE(i).w, 0.0, 1.0);
    atten *= atten;
#if SPOTS
    // The cone's edge: smoothstep from its cosine to a fifth of the way to 1, the step's
    // scale and offset worked out per light, so no pixel divides.
    float t = clamp(-dot(toLight, POINT_SPOT(i).xyz) * invLength * POINT_SPOT(i).w + POINT_COLOR(i).w, 0.0, 1.0);
    atten *= t * t * (3.0 - 2.0 * t);
#endif
    diffuse += POINT_COLOR(i).rgb * (max(dot(N, toLight), 0.0) * invLength * atten);
  }
  return diffuse;
}
#endif

#if MODE != 1
// The surface lit by the ambient colour and the lights the variant sums.
vec3 Lit(vec3 albedo) {
  vec3 N = normalize(vNormal);
  vec3 V = normalize(uCameraPos - vWorld);
  // Quads and planes seen from behind are lit on the side that shows.
  if (dot(N, V) < 0.0) N = -N;
#if DETAIL
  LayDetail(albedo, N);
#endif
  vec3 diffuse = uAmbient;
  vec3 specular = vec3(0.0);
#if MAIN_DIR
  MainLight(N, V, diffuse, specular);
#endif
#if MORE_DIRS
  for (int i = 1; i < 4; ++i) diffuse += uDirColor[i] * max(dot(N, -uDirDir[i]), 0.0);
#endif
#if POINTS > 0
  diffuse += PointLights(N);
#endif
  return albedo * diffuse + specular;
}
#endif

#if FOG
vec3 Fogged(vec3 color) {
  float d = length(uCameraPos - vWorld);
#if FOG == 1
  float f = (uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 1e-4);
#elif FOG == 2
  float f = exp(-uFogParams.x * d);
#else
  float k = uFogParams.x * d;
  float f = exp(-k * k);
#endif
  return mix(uFogColor, color, clamp(f, 0.0, 1.0));
}
#endif

void main() {
  vec4 albedo = Albedo();
  vec3 emission = Emission();
#if MODE == 2
  Dissolve(emission);
#endif
#if MODE == 1
  vec3 color = albedo.rgb;
#else
  vec3 color = Lit(albedo.rgb);
#endif
  color += emission;
  color = mix(color, vec3(1.0, 0.95, 0.9), uFlash);
#if FOG
  color = Fogged(color);
#endif
  fragColor = vec4(color, albedo.a);
}
)";

// Gives one complete preprocessor line, so calls can be joined with +: Define("FOG", 2) is
// "#define FOG 2" and a line end. A bool converts to 0 or 1, and switched-off features are still
// defined as 0, because the shaders test them with #if and GLSL does not take an undefined name
// there as 0.
std::string Define(const char* name, int value) {
  return std::string("#define ") + name + " " + std::to_string(value) + "\n";
}

}  // namespace

// Locations belong to one linked program, so they have to be looked up again after each build. A
// variant lacks the uniforms its defines leave out or its code never reads; OpenGL gives -1 for
// such a name and ignores writes to -1, so a value can be sent without asking which variant is in
// use.
void LitUniforms::Locate(const GlProgram& p) {
  // uModel and uNormalMatrix are declared only with INSTANCED 0, uModels only with INSTANCED 1.
  // The instanced shader derives its normals from the model matrix instead.
  model = p.Uniform("uModel");
  models = p.Uniform("uModels");
  // Takes the place of uPointPosRange, uPointColor and uPointSpot when INSTANCE_LIGHTS is set.
  // Instance i reads vectors 3i to 3i + 2, so instance 5 has 15, 16 and 17, and 32 instances fill
  // 96.
  instanceLights = p.Uniform("uInstanceLights");
  viewProj = p.Uniform("uViewProj");
  normalMatrix = p.Uniform("uNormalMatrix");
  mainST = p.Uniform("uMainST");
  emissionST = p.Uniform("uEmissionST");
  color = p.Uniform("uColor");
  mainTex = p.Uniform("uMainTex");
  emission = p.Uniform("uEmission");
  emissionTex = p.Uniform("uEmissionTex");
  noiseTex = p.Uniform("uNoiseTex");
  cutoff = p.Uniform("uCutoff");
  edgeColor = p.Uniform("uEdgeColor");
  edgeWidth = p.Uniform("uEdgeWidth");
  gloss = p.Uniform("uGloss");
  shininess = p.Uniform("uShininess");
  ambient = p.Uniform("uAmbient");
  cameraPos = p.Uniform("uCameraPos");
  // For an array the plain name gives the location of element 0, and one call with a count fills
  // the elements from there.
  dirDir = p.Uniform("uDirDir");
  dirColor = p.Uniform("uDirColor");
  pointPosRange = p.Uniform("uPointPosRange");
  pointColor = p.Uniform("uPointColor");
  pointSpot = p.Uniform("uPointSpot");
  fogColor = p.Uniform("uFogColor");
  fogParams = p.Uniform("uFogParams");
  shadowMap = p.Uniform("uShadowMap");
  shadowMatrix = p.Uniform("uShadowMatrix");
  shadowTexel = p.Uniform("uShadowTexel");
  shadowDistance = p.Uniform("uShadowDistance");
  detailTex = p.Uniform("uDetailTex");
  detailScale = p.Uniform("uDetailScale");
  flash = p.Uniform("uFlash");
}

// On success the new program is left in use, with its samplers set but no camera values yet. The
// key's fields are not checked here: pointBucket must be 0 to 4, since it indexes kPointBuckets
// directly.
bool LitProgram::Build(const LitKey& k, bool es, std::string& error) {
  // Set before compiling, so a variant that failed (tried but not ok) can be told from one that
  // was never built.
  tried = true;
  // Mode 2, bucket 3, fog 1 and only mainDir set pack to ((2 * 5 + 3) * 4 + 1) * 512 + 256 =
  // 27392. Keys stay distinct only while the bucket is below 5 and fog below 4, and they are not
  // negative, so none equals the initial -1.
  key = k.Packed();
  // POINTS gets the bucket's size, not its index: three lights need bucket 3, which compiles a
  // loop of 4 whose last light must be black. INSTANCE_LIGHTS needs INSTANCED, or the fragment
  // shader would read inputs the vertex shader does not write. It also needs POINTS to be at most
  // 1, because its macros ignore the loop index and would add the same light again on each turn.
  const std::string defines = Define("MODE", k.mode) + Define("POINTS", kPointBuckets[k.pointBucket]) +
                              Define("FOG", k.fog) + Define("MAIN_DIR", k.mainDir) + Define("MORE_DIRS", k.moreDirs) +
                              Define("SHADOW", k.shadow) + Define("DETAIL", k.detail) + Define("MAIN_TEX", k.mainTex) +
                              Define("EMISSION_MAP", k.emissionMap) + Define("SPOTS", k.spots) +
                              Define("INSTANCED", k.instanced) + Define("MAX_INSTANCES", kMaxInstances) +
                              Define("INSTANCE_LIGHTS", k.instanceLights);
  // Both stages get identical defines, so their inputs and outputs agree when linked. Neither text
  // has a #version line, and GLSL wants that directive first, so it has to go ahead of the
  // defines.
  ok = program.Build(defines + kLitVertex, defines + kLitFragment, es, error);
  // After a failure u has not been filled for this program. Its initial zeros can be real
  // locations, so ok has to be checked before anything is set through it.
  if (!ok) return false;
  u.Locate(program);
  // glUniform calls write to the program in use, so this has to come before the sampler units
  // below.
  program.Use();
  // A sampler uniform holds a texture unit number and keeps it until the program is linked again,
  // so setting it once is enough; textures then have to be bound to these same units.
  glUniform1i(u.mainTex, 0);
  glUniform1i(u.emissionTex, 1);
  glUniform1i(u.noiseTex, 2);
  glUniform1i(u.detailTex, 3);
  // The shadow map needs a unit of its own: samplers start at unit 0, and OpenGL refuses a draw in
  // which a sampler2DShadow and a sampler2D point at the same unit.
  glUniform1i(u.shadowMap, 4);
  // Linking resets uniforms to zero, so values from an earlier camera are gone. Zero stands for no
  // camera, so real serials should start above it.
  camera = 0;
  return true;
}

// Uniforms are stored per program, so each variant needs its own call for a camera. The upload is
// unconditional; comparing serial with camera beforehand is what saves a repeat.
void LitProgram::SetCamera(const CameraValues& c, uint64_t serial) {
  // glm stores matrices by column, as OpenGL expects, so no transpose is asked for.
  glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(c.viewProj));
  glUniform3f(u.cameraPos, c.position.x, c.position.y, c.position.z);
  glUniform3f(u.ambient, c.ambient.x, c.ambient.y, c.ambient.z);
  glUniform3f(u.fogColor, c.fogColor.x, c.fogColor.y, c.fogColor.z);
  // The order is density, start, end. With linear fog from 10 to 50, a point 20 away keeps (50 -
  // 20) / 40 = 0.75 of its own colour.
  glUniform3f(u.fogParams, c.fogParams.x, c.fogParams.y, c.fogParams.z);
  // Twelve floats make four vectors, light i starting at float 3i. They point the way the light
  // travels; the shader negates them.
  glUniform3fv(u.dirDir, 4, c.dirDir);
  // The MORE_DIRS loop adds lights 1 to 3 whatever dirCount says, so unused entries must stay
  // black.
  glUniform3fv(u.dirColor, 4, c.dirColor);
  // The shader takes xyz without dividing by w, so this must be an affine matrix that maps the
  // shadowed volume to 0 to 1 on each axis.
  glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, glm::value_ptr(c.shadowMatrix));
  glUniform2f(u.shadowTexel, c.shadowTexel[0], c.shadowTexel[1]);
  // Shadows fade over the last fifth: with 50 they weaken from 40 and are gone at 50. Variants
  // with SHADOW divide by that fifth, so the distance must be above zero.
  glUniform1f(u.shadowDistance, c.shadowDistance);
  camera = serial;
}

}  // namespace desktop
