#pragma once
// MeshLibrary: the built-in meshes on the GPU, in the engine's sizes: Cube (1 unit), Sphere
// (0.5 radius), Capsule and Cylinder (2 tall, 0.5 radius, along Y), Plane (10 x 10 in XZ,
// facing +Y) and Quad (1 x 1 in XY, facing -Z, toward a camera behind it); and the parts our
// figures are made of: RoundedBox (a 1-unit cube with well-rounded edges and corners) and Limb
// (a capsule in the 1-unit cube along Y whose ends stay round when it is scaled to a limb about
// four times as long as it is wide) and Ball (a coarser Sphere). Figures are drawn by the dozen,
// so their parts are coarser than the primitives: a phone's vertex budget goes further. Every
// round shape also has versions with fewer triangles for when it is small on screen: ".low",
// drawn under kLowPixels of radius, and ".tiny", under kTinyPixels (a RoundedBox's is a plain
// Cube). Every vertex has a position, an outward normal and texture coordinates; closed meshes
// wind their triangles one way (seen from outside), so their back faces can be culled; Plane
// and Quad are two-sided.
#include <map>
#include <string>
#include <vector>

namespace desktop {

struct MeshVertex {
  float position[3];
  float normal[3];
  float uv[2];
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<unsigned> indices;
};

struct GpuMesh {
  unsigned vao = 0, vbo = 0, ibo = 0;
  int indexCount = 0;
  float radius = 0;       // of the sphere round the origin that holds every vertex, units
  bool twoSided = false;  // seen from both sides: never back-face culled
  // The same shape with fewer triangles, drawn in its place where this one's radius on screen
  // is under lowDetailPixels (null: none). It lies inside this one's radius.
  const GpuMesh* lowDetail = nullptr;
  float lowDetailPixels = 0;
};

class MeshLibrary {
 public:
  // The shapes with low-detail versions, and the radii on screen (pixels, or texels of a shadow
  // map) under which those are drawn.
  static constexpr const char* kRoundShapes[] = {"Sphere", "Capsule", "Cylinder", "RoundedBox", "Limb", "Ball"};
  static constexpr float kLowPixels = 8, kTinyPixels = 3;

  static bool TwoSided(const std::string& name) { return name == "Plane" || name == "Quad"; }

  ~MeshLibrary();
  // Builds every mesh; needs a current GL context.
  void Create();
  // The mesh by name; an unknown name (a rig part without its own mesh) draws as a cube.
  const GpuMesh& Get(const std::string& name) const;

  // CPU-side data, for tests of the shapes.
  static MeshData Build(const std::string& name);
  // Every mesh the library builds.
  static std::vector<std::string> Names();

 private:
  std::map<std::string, GpuMesh> meshes_;
};

}  // namespace desktop
