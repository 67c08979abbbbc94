/*
 * Builds triangle meshes in code and keeps them in one table shared by the whole process, filled
 * with the primitives on first use. Small helpers append faces, surfaces of revolution and discs
 * to the same vertex and index arrays, each offsetting its indices by the vertices already there,
 * so parts can be added one after another. Named then sets the name and bounds, and WithDetail
 * attaches coarser versions to the round shapes. Data refers to a mesh by name, which the codec at
 * the end resolves to a shared pointer.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <map>

#include "platform/render/mesh_codec.h"

namespace rf {
namespace {

constexpr float kPi = glm::pi<float>();

// Adds one flat quad (a, b, c, d counter-clockwise seen from outside).
void AddQuad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 ua = {0, 0}, Vec2 ub = {1, 0},
             Vec2 uc = {1, 1}, Vec2 ud = {0, 1}) {
  // For the box's +z face, b - a is +x and d - a is +y, so the normal is +z. Listing the corners
  // clockwise would flip both the normal and the triangle winding.
  const Vec3 n = glm::normalize(glm::cross(b - a, d - a));
  // Corners are not shared with neighbouring faces, because each face needs its own normal for a
  // hard edge.
  const uint32_t base = static_cast<uint32_t>(m.positions.size());
  for (const Vec3& p : {a, b, c, d}) {
    m.positions.push_back(p);
    m.normals.push_back(n);
  }
  for (const Vec2& uv : {ua, ub, uc, ud}) m.uvs.push_back(uv);
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

void AddTriangle(Mesh& m, Vec3 a, Vec3 b, Vec3 c) {
  const Vec3 n = glm::normalize(glm::cross(b - a, c - a));
  const uint32_t base = static_cast<uint32_t>(m.positions.size());
  for (const Vec3& p : {a, b, c}) {
    m.positions.push_back(p);
    m.normals.push_back(n);
  }
  for (const Vec2& uv : {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1)}) m.uvs.push_back(uv);
  for (uint32_t i : {0u, 1u, 2u}) m.indices.push_back(base + i);
}

// A grid of `cells` x `cells` quads spanning origin + u * [0,1] + v * [0,1].
void AddGridFace(Mesh& m, Vec3 origin, Vec3 u, Vec3 v, int cells) {
  // The outward side follows from the order of `u` and `v`; swapping them turns the face inside
  // out.
  const Vec3 n = glm::normalize(glm::cross(u, v));
  const uint32_t base = static_cast<uint32_t>(m.positions.size());
  for (int j = 0; j <= cells; ++j)
    for (int i = 0; i <= cells; ++i) {
      const float s = float(i) / cells, t = float(j) / cells;
      m.positions.push_back(origin + u * s + v * t);
      m.normals.push_back(n);
      m.uvs.push_back({s, t});
    }
  const uint32_t row = static_cast<uint32_t>(cells + 1);
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i) {
      // With 4 cells a row has 5 vertices, so the cell at i = 2, j = 1 uses vertices 7, 8, 13 and
      // 12 after `base`.
      const uint32_t a = base + j * row + i, b = a + 1, c = a + row + 1, d = a + row;
      for (uint32_t k : {a, b, c, a, c, d}) m.indices.push_back(k);
    }
}

// Smooth surface of revolution around y from a profile of (radius, y) points, top to bottom.
void AddLathe(Mesh& m, const std::vector<Vec2>& profile, int segments) {
  const uint32_t base = static_cast<uint32_t>(m.positions.size());
  // The profile needs at least two points, since the texture coordinate divides by size - 1.
  // Running it from top to bottom is what makes the triangles below face outwards.
  for (size_t r = 0; r < profile.size(); ++r) {
    // One column more than `segments`: the last lies on top of the first but has u = 1 instead of
    // 0, so the texture does not run backwards across the closing strip.
    for (int s = 0; s <= segments; ++s) {
      const float a = 2.0f * kPi * float(s) / segments;
      const Vec3 dir(std::cos(a), 0.0f, std::sin(a));
      const Vec3 p = dir * profile[r].x + Vec3(0, profile[r].y, 0);
      m.positions.push_back(p);
      m.uvs.push_back({float(s) / segments, float(r) / float(profile.size() - 1)});
      m.normals.push_back(Vec3(0));  // filled below
    }
  }
  const uint32_t row = static_cast<uint32_t>(segments + 1);
  for (size_t r = 0; r + 1 < profile.size(); ++r)
    for (int s = 0; s < segments; ++s) {
      const uint32_t a = base + uint32_t(r) * row + s, b = a + 1, c = a + row + 1, d = a + row;
      for (uint32_t k : {a, b, c, a, c, d}) m.indices.push_back(k);
    }
}

// Smooth normals from the triangles, for the lathe surfaces (the index range given).
void SmoothNormals(Mesh& m, size_t first_vertex, size_t first_index) {
  // The triangles from `first_index` on must use only vertices from `first_vertex` on; others
  // would gain unnormalized sums that are never cleaned up below.
  for (size_t v = first_vertex; v < m.normals.size(); ++v) m.normals[v] = Vec3(0);
  for (size_t i = first_index; i + 2 < m.indices.size(); i += 3) {
    const uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
    // Left unnormalized, the cross product is as long as twice the triangle's area, so large
    // triangles weigh more and the collapsed ones at a pole add nothing.
    const Vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    m.normals[a] += n;
    m.normals[b] += n;
    m.normals[c] += n;
  }
  // Seam vertices sit on top of each other: give them the same normal.
  std::map<std::tuple<int, int, int>, Vec3> merged;
  // Rounding to 1/10000 of a unit makes an integer key, so seam and pole vertices that differ only
  // by cosine and sine rounding still meet in one entry.
  auto key = [](const Vec3& p) {
    return std::make_tuple(int(std::lround(p.x * 1e4f)), int(std::lround(p.y * 1e4f)),
                           int(std::lround(p.z * 1e4f)));
  };
  for (size_t v = first_vertex; v < m.normals.size(); ++v)
    merged[key(m.positions[v])] += m.normals[v];
  for (size_t v = first_vertex; v < m.normals.size(); ++v) {
    const Vec3 n = merged[key(m.positions[v])];
    m.normals[v] = glm::length(n) > 1e-8f ? glm::normalize(n) : Vec3(0, 1, 0);
  }
}

void AddDisc(Mesh& m, float y, float radius, int segments, bool up) {
  const uint32_t centre = static_cast<uint32_t>(m.positions.size());
  const Vec3 n(0, up ? 1.0f : -1.0f, 0);
  m.positions.push_back({0, y, 0});
  m.normals.push_back(n);
  m.uvs.push_back({0.5f, 0.5f});
  // The rim also repeats its first position at the end, so every triangle below can use `a + 1`
  // without wrapping around.
  for (int s = 0; s <= segments; ++s) {
    const float a = 2.0f * kPi * float(s) / segments;
    m.positions.push_back({std::cos(a) * radius, y, std::sin(a) * radius});
    m.normals.push_back(n);
    m.uvs.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
  }
  for (int s = 0; s < segments; ++s) {
    const uint32_t a = centre + 1 + s, b = a + 1;
    // Angles run from +x towards +z, which is clockwise seen from above, so the upward disc takes
    // its rim vertices in reverse order.
    if (up) {
      for (uint32_t k : {centre, b, a}) m.indices.push_back(k);
    } else {
      for (uint32_t k : {centre, a, b}) m.indices.push_back(k);
    }
  }
}

Mesh Named(Mesh m, const char* name) {
  m.name = name;
  m.ComputeBounds();
  return m;
}

// A smooth, repeatable bump pattern over positions, for the dents of DentedBox.
float DentPattern(const Vec3& p) {
  // `a` and `b` each stay within -1..1, so the result stays within 0..1 (0.5 plus or minus 0.35
  // and 0.15).
  const float a = std::sin(p.x * 9.1f + p.y * 3.7f) * std::cos(p.z * 7.3f - p.y * 5.1f);
  const float b = std::sin((p.x + p.z) * 13.7f + p.y * 11.3f);
  return 0.5f + 0.35f * a + 0.15f * b;
}

}  // namespace

void Mesh::ComputeBounds() {
  // An empty mesh keeps whatever bounds it had, which are zero for a new one.
  if (positions.empty()) return;
  bounds_min = bounds_max = positions[0];
  for (const Vec3& p : positions) {
    bounds_min = glm::min(bounds_min, p);
    bounds_max = glm::max(bounds_max, p);
  }
  const Vec3 centre = (bounds_min + bounds_max) * 0.5f;
  // The radius is measured from the box centre to the farthest vertex, so it can be smaller than
  // half the box diagonal. For the unit box both are about 0.866.
  bounds_radius = 0.0f;
  for (const Vec3& p : positions) bounds_radius = std::max(bounds_radius, glm::distance(p, centre));
}

void Mesh::Blend(const std::vector<float>& weights, std::vector<Vec3>& positions_out,
                 std::vector<Vec3>& normals_out) const {
  positions_out = positions;
  normals_out = normals;
  // Surplus weights are ignored, and targets without a weight count as 0.
  const size_t count = std::min(weights.size(), targets.size());
  for (size_t t = 0; t < count; ++t) {
    // A weight of 50 adds half of each delta, and 150 acts like 100. Each target must hold one
    // position and one normal delta per vertex, as the loop below indexes them by vertex number.
    const float w = std::clamp(weights[t], 0.0f, 100.0f) / 100.0f;
    if (w <= 0.0f) continue;
    const MorphTarget& target = targets[t];
    for (size_t v = 0; v < positions_out.size(); ++v) {
      positions_out[v] += target.delta_positions[v] * w;
      normals_out[v] += target.delta_normals[v] * w;
    }
  }
  // Adding deltas changes the length of the normals, so they are normalized once after the last
  // target.
  for (Vec3& n : normals_out) n = glm::length(n) > 1e-8f ? glm::normalize(n) : Vec3(0, 1, 0);
}

namespace meshes {

Mesh Box() {
  Mesh m;
  const float h = 0.5f;
  AddQuad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h});      // +z
  AddQuad(m, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h});  // -z
  AddQuad(m, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h});      // +x
  AddQuad(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h});  // -x
  AddQuad(m, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h});      // +y
  AddQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});  // -y
  return Named(std::move(m), "box");
}

Mesh Cylinder(int segments) {
  Mesh m;
  AddLathe(m, {{0.5f, 0.5f}, {0.5f, -0.5f}}, segments);
  SmoothNormals(m, 0, 0);
  // The side's normals point straight out; the smoothing above would tilt them at the rims.
  for (size_t v = 0; v < m.positions.size(); ++v)
    m.normals[v] = glm::normalize(Vec3(m.positions[v].x, 0, m.positions[v].z));
  // The caps must come after the loop above, which rewrites the normals of all vertices present
  // and would turn the caps' normals sideways.
  AddDisc(m, 0.5f, 0.5f, segments, true);
  AddDisc(m, -0.5f, 0.5f, segments, false);
  return Named(std::move(m), "cylinder");
}

Mesh Sphere(int rings, int segments) {
  Mesh m;
  std::vector<Vec2> profile;
  for (int r = 0; r <= rings; ++r) {
    const float a = kPi * float(r) / rings;
    profile.push_back({0.5f * std::sin(a), 0.5f * std::cos(a)});
  }
  AddLathe(m, profile, segments);
  // On a sphere around the origin the position itself gives the exact normal direction, so no
  // averaging over triangles is needed.
  for (size_t v = 0; v < m.positions.size(); ++v) {
    const Vec3 p = m.positions[v];
    m.normals[v] = glm::length(p) > 1e-6f ? glm::normalize(p) : Vec3(0, 1, 0);
  }
  return Named(std::move(m), "sphere");
}

Mesh Capsule(int rings, int segments) {
  Mesh m;
  const float r = 0.25f, half = 0.5f - r;
  std::vector<Vec2> profile;
  for (int i = 0; i <= rings; ++i) {
    const float a = 0.5f * kPi * float(i) / rings;
    profile.push_back({r * std::sin(a), half + r * std::cos(a)});
  }
  // This half starts at the full radius again, but at y = -half. Together with the last point of
  // the upper half it spans the straight side between the two caps.
  for (int i = 0; i <= rings; ++i) {
    const float a = 0.5f * kPi + 0.5f * kPi * float(i) / rings;
    profile.push_back({r * std::sin(a), -half + r * std::cos(a)});
  }
  AddLathe(m, profile, segments);
  SmoothNormals(m, 0, 0);
  return Named(std::move(m), "capsule");
}

Mesh Plane() {
  Mesh m;
  const float h = 0.5f;
  // The texture coordinates are given so that v grows towards +z; the defaults would make it grow
  // towards -z.
  AddQuad(m, {-h, 0, h}, {h, 0, h}, {h, 0, -h}, {-h, 0, -h}, {0, 1}, {1, 1}, {1, 0}, {0, 0});
  return Named(std::move(m), "plane");
}

Mesh Wedge() {
  Mesh m;
  const float h = 0.5f;
  AddQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});  // bottom
  AddQuad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h});      // high back at +z
  // The slope faces up and towards -z: its normal is about (0, 0.71, -0.71).
  AddQuad(m, {h, -h, -h}, {-h, -h, -h}, {-h, h, h}, {h, h, h});    // slope
  AddTriangle(m, {h, -h, -h}, {h, h, h}, {h, -h, h});
  AddTriangle(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h});
  return Named(std::move(m), "wedge");
}

Mesh DentedBox(int cells) {
  Mesh m;
  const float h = 0.5f;
  const Vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  AddGridFace(m, {-h, -h, h}, x, y, cells);
  AddGridFace(m, {h, -h, -h}, -x, y, cells);
  AddGridFace(m, {h, -h, h}, -z, y, cells);
  AddGridFace(m, {-h, -h, -h}, z, y, cells);
  AddGridFace(m, {-h, h, h}, x, -z, cells);
  AddGridFace(m, {-h, -h, -h}, x, z, cells);
  MorphTarget damage;
  damage.name = "damage";
  // Displacement depends on the position only, so the copies of an edge vertex on two faces
  // move together and the surface stays closed.
  Mesh dented = m;
  for (size_t v = 0; v < m.positions.size(); ++v) {
    const Vec3 p = m.positions[v];
    // The depth is 0 to 0.18. Because a face lies 0.5 from the centre, the factor 2 below makes it
    // the distance the face moves in: at x = 0.5 and depth 0.1, x changes by -0.1.
    const float depth = 0.18f * DentPattern(p);
    Vec3 in = -p * (2.0f * depth);
    in.y -= std::max(0.0f, p.y + h) * 0.12f;  // the top sags a little
    dented.positions[v] = p + in;
    damage.delta_positions.push_back(in);
  }
  // Normals of the dented shape; each face has its own vertices, so this stays face by face.
  for (Vec3& n : dented.normals) n = Vec3(0);
  // Summing per vertex smooths the dents within a face, while edges between faces stay hard.
  for (size_t i = 0; i + 2 < dented.indices.size(); i += 3) {
    const uint32_t a = dented.indices[i], b = dented.indices[i + 1], c = dented.indices[i + 2];
    const Vec3 n = glm::cross(dented.positions[b] - dented.positions[a],
                              dented.positions[c] - dented.positions[a]);
    for (uint32_t k : {a, b, c}) dented.normals[k] += n;
  }
  for (size_t v = 0; v < m.normals.size(); ++v) {
    const Vec3 n =
        glm::length(dented.normals[v]) > 1e-8f ? glm::normalize(dented.normals[v]) : m.normals[v];
    // Stored as a difference, so that weight 100 lands exactly on the dented normal and smaller
    // weights lean towards it.
    damage.delta_normals.push_back(n - m.normals[v]);
  }
  m.targets.push_back(std::move(damage));
  return Named(std::move(m), "dented_box");
}

}  // namespace meshes

namespace {

// The largest on-screen radius at which a round outline of `segments` sides stays within
// `kOutlinePx` of the true circle: below it the coarser mesh cannot be told from the finer one.
constexpr float kOutlinePx = 0.6f;
// The middle of a polygon's side lies radius * (1 - cos(pi / segments)) inside the circle; this
// solves for the radius where that gap is `kOutlinePx`. It gives about 17.6 px for 12 segments and
// 7.9 px for 8.
float RadiusForSegments(int segments) {
  return kOutlinePx / (1.0f - std::cos(kPi / float(segments)));
}

void AddDetail(Mesh& m, Mesh coarse, int segments) {
  coarse.name = m.name;
  coarse.ComputeBounds();
  m.lower_detail.push_back(
      {std::make_shared<const Mesh>(std::move(coarse)), RadiusForSegments(segments)});
}

// The round primitives the world is made of, with coarser versions for when they are small on
// screen: a quarter and a ninth of a sphere's triangles, a third of a cylinder's or capsule's.
// Each version costs a draw call of its own, so there are few.
Mesh WithDetail(Mesh m) {
  // The order 12, then 8 keeps `lower_detail` finest first, with falling pixel limits.
  if (m.name == "sphere")
    for (int segments : {12, 8}) AddDetail(m, meshes::Sphere(segments / 2, segments), segments);
  if (m.name == "cylinder") AddDetail(m, meshes::Cylinder(8), 8);
  if (m.name == "capsule") AddDetail(m, meshes::Capsule(4, 8), 8);
  return m;
}

struct LibraryTable {
  std::map<std::string, std::shared_ptr<const Mesh>, std::less<>> meshes;
  LibraryTable() {
    for (Mesh m : {meshes::Box(), meshes::Cylinder(), meshes::Sphere(), meshes::Capsule(),
                   meshes::Plane(), meshes::Wedge(), meshes::DentedBox()}) {
      // The name is copied out first because `m` is moved from in the same call, where the order
      // in which arguments are evaluated is not fixed.
      std::string name = m.name;
      meshes.emplace(std::move(name), std::make_shared<const Mesh>(WithDetail(std::move(m))));
    }
  }
};
// Built on the first call, so the table is also ready for code that registers meshes during static
// initialization.
LibraryTable& Library() {
  static LibraryTable table;
  return table;
}
}  // namespace

std::shared_ptr<const Mesh> MeshLibrary::Find(std::string_view name) {
  auto& table = Library().meshes;
  auto it = table.find(name);
  return it == table.end() ? nullptr : it->second;
}

// Registering a known name replaces its entry, while a MeshRef read earlier keeps the old mesh
// through its own pointer. Coarser versions are not generated here; the mesh keeps only those it
// brings in `lower_detail`.
void MeshLibrary::Register(std::string name, Mesh mesh) {
  mesh.name = name;
  mesh.ComputeBounds();
  Library().meshes[std::move(name)] = std::make_shared<const Mesh>(std::move(mesh));
}

std::vector<std::string> MeshLibrary::Names() {
  std::vector<std::string> out;
  for (const auto& [name, mesh] : Library().meshes) out.push_back(name);
  return out;
}

}  // namespace rf

namespace rf::reflect {

void Codec<MeshRef>::Read(MeshRef& v, const Json& j, ReadContext& ctx) {
  if (j.is_null()) {
    v = {};
    return;
  }
  if (!j.is_string()) return ctx.Error("expected a mesh name (string) or null");
  const std::string name = j.get<std::string>();
  auto mesh = MeshLibrary::Find(name);
  // An unknown name leaves `v` unchanged, and the error lists the known names in alphabetical
  // order, as the map keeps them.
  if (!mesh) {
    std::string known;
    for (const auto& n : MeshLibrary::Names()) known += (known.empty() ? "" : ", ") + n;
    return ctx.Error("unknown mesh \"" + name + "\" (known: " + known + ")");
  }
  v.name = name;
  v.mesh = std::move(mesh);
}

}  // namespace rf::reflect
