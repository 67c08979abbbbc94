#pragma once
// Small GL helpers of the renderer: shader programs, meshes on the GPU, the shared layout of
// per-instance data. Only .cpp files of this module include it.
#include <string>
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/gl/gl_api.h"
#include "platform/render/mesh.h"

namespace rf::gl {

// Compiles and links; 0 with `error` set on failure. Sources start with `#version 330 core`; the
// browser build compiles them as GLSL ES 3.00 (header swapped, high float precision), so every
// shader has one source for both.
GLuint BuildProgram(const char* vertex, const char* fragment, std::string& error);

// Attribute slots shared by every program.
enum Slot : GLuint {
  kPosition = 0,
  kNormal = 1,
  kUv = 2,
  kModel0 = 3,  // 3..6: model matrix columns
  kColor = 7,
  kUvTransform = 8,
  kParams = 9,
};

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei index_count = 0;
  size_t vertex_count = 0;
  void Release();
};

// Interleaved position, normal, uv. `dynamic` meshes get their vertices replaced (morphs).
GpuMesh Upload(const Mesh& mesh, bool dynamic = false);
void UpdateVertices(GpuMesh& gpu, const Mesh& mesh, const std::vector<Vec3>& positions,
                    const std::vector<Vec3>& normals);
// Points the instance slots of the bound VAO at InstanceData records in `buffer` from `first`.
void PointInstances(GLuint buffer, uint32_t first);

}  // namespace rf::gl
