/*
 * Turns shader text into linked programs and meshes into vertex arrays that can be drawn
 * instanced. A build compiles both stages and links them, and each failing step deletes what was
 * made so far, fills the error text and returns 0. An upload interleaves the vertices, records the
 * layout in a vertex array and enables the per-instance slots without pointing them anywhere. A
 * draw therefore has to bind the vertex array and point the instance slots before it issues the
 * call. Everything here needs a current GL context.
 */
#include "platform/render/gl/gl_util.h"

#include <cstddef>
#include <string_view>

namespace rf::gl {
namespace {

#ifdef __EMSCRIPTEN__
// WebGL 2 takes GLSL ES 3.00: the same language for what the shaders use, under another header.
constexpr std::string_view kDesktopHeader = "#version 330 core\n";
// ES fragment shaders have no default float precision, so the replacement header has to declare
// one.
constexpr const char* kEsHeader = "#version 300 es\nprecision highp float;\n";
#endif

// Returns 0 with the info log in `error` on failure; the failed shader object is already deleted
// by then.
GLuint Compile(GLenum kind, const char* source, std::string& error) {
  GLuint shader = glCreateShader(kind);
#ifdef __EMSCRIPTEN__
  if (std::string_view(source).starts_with(kDesktopHeader)) {
    // The 18 characters of the desktop header are skipped and the ES header goes in front, since
    // the version line must come first. Null lengths tell GL that both parts end in a zero byte.
    const char* parts[] = {kEsHeader, source + kDesktopHeader.size()};
    glShaderSource(shader, 2, parts, nullptr);
  } else {
    glShaderSource(shader, 1, &source, nullptr);
  }
#else
  glShaderSource(shader, 1, &source, nullptr);
#endif
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return shader;
  char log[2048] = {};
  glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
  error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
  glDeleteShader(shader);
  return 0;
}

struct Vertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

// The mesh's vertex count sets the size, so `positions` and `normals` must be at least that long.
// Texture coordinates may run short: with 4 vertices and 2 uvs, the last two vertices get (0, 0).
std::vector<Vertex> Interleave(const Mesh& mesh, const std::vector<Vec3>& positions,
                               const std::vector<Vec3>& normals) {
  std::vector<Vertex> out(mesh.VertexCount());
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = {positions[i], normals[i], i < mesh.uvs.size() ? mesh.uvs[i] : Vec2(0.0f)};
  return out;
}

}  // namespace

GLuint BuildProgram(const char* vertex, const char* fragment, std::string& error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
  if (!vs) return 0;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Attached shaders are only marked for deletion here and go away with the program, so this suits
  // both outcomes of the link.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok) return program;
  char log[2048] = {};
  glGetProgramInfoLog(program, sizeof(log), nullptr, log);
  error = std::string("link: ") + log;
  glDeleteProgram(program);
  return 0;
}

// Resetting the struct zeroes the names, so a second call does nothing.
void GpuMesh::Release() {
  if (ibo) glDeleteBuffers(1, &ibo);
  if (vbo) glDeleteBuffers(1, &vbo);
  if (vao) glDeleteVertexArrays(1, &vao);
  *this = {};
}

GpuMesh Upload(const Mesh& mesh, bool dynamic) {
  GpuMesh g;
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  glBindVertexArray(g.vao);
  const auto vertices = Interleave(mesh, mesh.positions, mesh.normals);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(Vertex), vertices.data(),
               dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
  glEnableVertexAttribArray(kPosition);
  glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(kNormal);
  glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(kUv);
  glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, uv)));
  // The vertex array remembers the index buffer bound while it is bound, so this must come before
  // the unbinding below.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, mesh.indices.size() * sizeof(uint32_t), mesh.indices.data(),
               GL_STATIC_DRAW);
  // Divisor 1 advances these slots once per instance instead of once per vertex.
  for (GLuint slot = kModel0; slot <= kParams; ++slot) {
    glEnableVertexAttribArray(slot);
    glVertexAttribDivisor(slot, 1);
  }
  glBindVertexArray(0);
  g.index_count = static_cast<GLsizei>(mesh.indices.size());
  g.vertex_count = mesh.VertexCount();
  return g;
}

// Overwrites the store in place, so the vertex count must match the one uploaded. Indices and
// layout stay as they were.
void UpdateVertices(GpuMesh& gpu, const Mesh& mesh, const std::vector<Vec3>& positions,
                    const std::vector<Vec3>& normals) {
  const auto vertices = Interleave(mesh, positions, normals);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  glBufferSubData(GL_ARRAY_BUFFER, 0, vertices.size() * sizeof(Vertex), vertices.data());
}

// ES 3.0 has no base-instance draw, so a batch starts at `first` by shifting the pointers. With
// 112-byte records, `first` = 2 gives base 224, the second matrix column at 240 and the colour at
// 288.
void PointInstances(GLuint buffer, uint32_t first) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  const size_t base = size_t(first) * sizeof(InstanceData);
  auto at = [&](size_t offset) { return reinterpret_cast<void*>(base + offset); };
  for (int c = 0; c < 4; ++c)
    glVertexAttribPointer(kModel0 + c, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          at(offsetof(InstanceData, model) + c * sizeof(Vec4)));
  glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                        at(offsetof(InstanceData, color)));
  glVertexAttribPointer(kUvTransform, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                        at(offsetof(InstanceData, uv)));
  glVertexAttribPointer(kParams, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                        at(offsetof(InstanceData, params)));
}

}  // namespace rf::gl
