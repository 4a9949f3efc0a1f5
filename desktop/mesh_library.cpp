#include "desktop/mesh_library.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

namespace desktop {

namespace {

constexpr float kPi = 3.14159265358979f;

void Add(MeshData& m, float px, float py, float pz, float nx, float ny, float nz, float u, float v) {
  m.vertices.push_back({{px, py, pz}, {nx, ny, nz}, {u, v}});
}

MeshData Cube() {
  MeshData m;
  // Per face: normal, then two axes spanning it.
  const float faces[6][9] = {{0, 0, 1, -1, 0, 0, 0, 1, 0}, {0, 0, -1, 1, 0, 0, 0, 1, 0},
                             {1, 0, 0, 0, 0, 1, 0, 1, 0},  {-1, 0, 0, 0, 0, -1, 0, 1, 0},
                             {0, 1, 0, 1, 0, 0, 0, 0, 1},  {0, -1, 0, 1, 0, 0, 0, 0, -1}};
  for (const auto& f : faces) {
    const unsigned base = static_cast<unsigned>(m.vertices.size());
    for (int i = 0; i < 4; ++i) {
      const float su = (i == 1 || i == 2) ? 0.5f : -0.5f, sv = (i >= 2) ? 0.5f : -0.5f;
      Add(m, f[0] * 0.5f + f[3] * su + f[6] * sv, f[1] * 0.5f + f[4] * su + f[7] * sv,
          f[2] * 0.5f + f[5] * su + f[8] * sv, f[0], f[1], f[2], su + 0.5f, sv + 0.5f);
    }
    for (unsigned i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
  }
  return m;
}

// A sphere of `radius` whose upper half is lifted by `stretch` and lower half lowered by it
// (a capsule when stretch > 0); `capY` squashes the round ends to that fraction of the radius
// in height, so a long thin capsule scaled to a limb keeps round ends.
MeshData Sphere(float radius, float stretch, float capY = 1, int rings = 16, int segments = 24) {
  MeshData m;
  int rows = 0;
  for (int r = 0; r <= rings; ++r) {
    const float phi = kPi * r / rings;  // 0 at the top
    // Exactly on the axis at the poles, so their rows collapse to a point (no sliver triangles).
    const float y = r == 0 ? 1.0f : r == rings ? -1.0f : std::cos(phi);
    const float s = r == 0 || r == rings ? 0.0f : std::sin(phi);
    // A capsule's equator is emitted twice (top and bottom of its straight part).
    const int copies = (stretch > 0 && r == rings / 2) ? 2 : 1;
    for (int c = 0; c < copies; ++c, ++rows) {
      const float offset = r < rings / 2 || (copies == 2 && c == 0) ? stretch : -stretch;
      for (int g = 0; g <= segments; ++g) {
        const float theta = 2 * kPi * g / segments;
        const float x = s * std::cos(theta), z = s * std::sin(theta);
        const float ny = y / capY, nl = std::sqrt(x * x + ny * ny + z * z);
        Add(m, x * radius, y * radius * capY + (r == rings / 2 && copies == 1 ? 0 : offset), z * radius, x / nl,
            ny / nl, z / nl, static_cast<float>(g) / segments,
            0.5f + (y * radius * capY + offset) / (2 * (radius * capY + stretch)));
      }
    }
  }
  // The pole rows are single points: their bands need one triangle per segment, not two.
  for (int r = 0; r + 1 < rows; ++r)
    for (int g = 0; g < segments; ++g) {
      const unsigned a = r * (segments + 1) + g, b = a + segments + 1;
      if (r > 0) m.indices.insert(m.indices.end(), {a, b, a + 1});
      if (r + 2 < rows) m.indices.insert(m.indices.end(), {a + 1, b, b + 1});
    }
  return m;
}

// A cube of side 1 whose faces bulge into each other round the edges: the unit sphere's
// directions pushed out toward the cube's corners (a superellipsoid).
MeshData RoundedBox(int rings = 10, int segments = 12) {
  MeshData m = Sphere(0.5f, 0, 1, rings, segments);
  constexpr float k = 0.35f;  // smaller is boxier
  auto shape = [](float v, float e) { return std::copysign(std::pow(std::fabs(v), e), v); };
  for (MeshVertex& v : m.vertices) {
    const float x = v.normal[0], y = v.normal[1], z = v.normal[2];
    v.position[0] = 0.5f * shape(x, k), v.position[1] = 0.5f * shape(y, k), v.position[2] = 0.5f * shape(z, k);
    float n[3] = {shape(x, 2 - k), shape(y, 2 - k), shape(z, 2 - k)};
    const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (int i = 0; i < 3; ++i) v.normal[i] = len > 0 ? n[i] / len : 0;
  }
  return m;
}

MeshData Cylinder(int segments = 24) {
  MeshData m;
  for (int g = 0; g <= segments; ++g) {
    const float theta = 2 * kPi * g / segments;
    const float x = std::cos(theta), z = std::sin(theta);
    Add(m, x * 0.5f, 1, z * 0.5f, x, 0, z, static_cast<float>(g) / segments, 1);
    Add(m, x * 0.5f, -1, z * 0.5f, x, 0, z, static_cast<float>(g) / segments, 0);
  }
  for (int g = 0; g < segments; ++g) {
    const unsigned a = 2 * g;
    for (unsigned i : {a, a + 1, a + 2, a + 2, a + 1, a + 3}) m.indices.push_back(i);
  }
  for (float side : {1.0f, -1.0f}) {
    const unsigned centre = static_cast<unsigned>(m.vertices.size());
    Add(m, 0, side, 0, 0, side, 0, 0.5f, 0.5f);
    for (int g = 0; g <= segments; ++g) {
      const float theta = 2 * kPi * g / segments;
      const float x = std::cos(theta), z = std::sin(theta);
      Add(m, x * 0.5f, side, z * 0.5f, 0, side, 0, 0.5f + x * 0.5f, 0.5f + z * 0.5f);
    }
    // Both caps wind the same way seen from outside, as the sides do.
    for (int g = 0; g < segments; ++g) {
      m.indices.push_back(centre);
      m.indices.push_back(side > 0 ? centre + 1 + g : centre + 2 + g);
      m.indices.push_back(side > 0 ? centre + 2 + g : centre + 1 + g);
    }
  }
  return m;
}

MeshData Plane() {
  MeshData m;
  const int cells = 10;
  for (int z = 0; z <= cells; ++z)
    for (int x = 0; x <= cells; ++x)
      Add(m, 5.0f - x, 0, 5.0f - z, 0, 1, 0, 1.0f - static_cast<float>(x) / cells,
          1.0f - static_cast<float>(z) / cells);
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x) {
      const unsigned a = z * (cells + 1) + x, b = a + cells + 1;
      for (unsigned i : {a, b, a + 1, a + 1, b, b + 1}) m.indices.push_back(i);
    }
  return m;
}

MeshData Quad() {
  MeshData m;
  Add(m, -0.5f, -0.5f, 0, 0, 0, -1, 0, 0);
  Add(m, 0.5f, -0.5f, 0, 0, 0, -1, 1, 0);
  Add(m, 0.5f, 0.5f, 0, 0, 0, -1, 1, 1);
  Add(m, -0.5f, 0.5f, 0, 0, 0, -1, 0, 1);
  m.indices = {0, 1, 2, 0, 2, 3};
  return m;
}

}  // namespace

MeshData MeshLibrary::Build(const std::string& name) {
  if (name == "Sphere") return Sphere(0.5f, 0);
  if (name == "Capsule") return Sphere(0.5f, 0.5f);
  if (name == "Cylinder") return Cylinder();
  if (name == "Plane") return Plane();
  if (name == "Quad") return Quad();
  if (name == "RoundedBox") return RoundedBox();
  if (name == "Limb") return Sphere(0.5f, 0.36f, 0.28f, 8, 10);
  if (name == "Ball") return Sphere(0.5f, 0, 1, 8, 12);
  // The round shapes again with fewer triangles, for when they are small on screen: ".low" for
  // a few pixels across, ".tiny" for fewer still.
  if (name == "Sphere.low") return Sphere(0.5f, 0, 1, 8, 12);
  if (name == "Sphere.tiny") return Sphere(0.5f, 0, 1, 4, 6);
  if (name == "Capsule.low") return Sphere(0.5f, 0.5f, 1, 8, 12);
  if (name == "Capsule.tiny") return Sphere(0.5f, 0.5f, 1, 4, 6);
  if (name == "Cylinder.low") return Cylinder(12);
  if (name == "Cylinder.tiny") return Cylinder(6);
  if (name == "RoundedBox.low") return RoundedBox(6, 8);
  if (name == "RoundedBox.tiny") return Cube();  // a few pixels show no rounding
  if (name == "Limb.low") return Sphere(0.5f, 0.36f, 0.28f, 4, 6);
  if (name == "Limb.tiny") return Sphere(0.5f, 0.36f, 0.28f, 2, 6);
  if (name == "Ball.low") return Sphere(0.5f, 0, 1, 4, 6);
  if (name == "Ball.tiny") return Sphere(0.5f, 0, 1, 2, 6);
  return Cube();
}

MeshLibrary::~MeshLibrary() {
  for (auto& [name, g] : meshes_) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
  }
}

void MeshLibrary::Create() {
  for (const std::string& name : Names()) {
    const MeshData data = Build(name);
    GpuMesh g;
    for (const MeshVertex& v : data.vertices)
      g.radius = std::max(g.radius, std::sqrt(v.position[0] * v.position[0] + v.position[1] * v.position[1] +
                                              v.position[2] * v.position[2]));
    g.twoSided = TwoSided(name);
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, data.vertices.size() * sizeof(MeshVertex), data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &g.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, data.indices.size() * sizeof(unsigned), data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(24));
    glBindVertexArray(0);
    g.indexCount = static_cast<int>(data.indices.size());
    meshes_[name] = g;
  }
  for (const char* name : kRoundShapes) {
    GpuMesh& full = meshes_[name];
    GpuMesh& low = meshes_[std::string(name) + ".low"];
    full.lowDetail = &low;
    full.lowDetailPixels = kLowPixels;
    low.lowDetail = &meshes_[std::string(name) + ".tiny"];
    low.lowDetailPixels = kTinyPixels;
  }
}

std::vector<std::string> MeshLibrary::Names() {
  std::vector<std::string> names = {"Cube", "Plane", "Quad"};
  for (const char* name : kRoundShapes)
    for (const char* suffix : {"", ".low", ".tiny"}) names.push_back(std::string(name) + suffix);
  return names;
}

const GpuMesh& MeshLibrary::Get(const std::string& name) const {
  auto it = meshes_.find(name);
  return it != meshes_.end() ? it->second : meshes_.at("Cube");
}

}  // namespace desktop
