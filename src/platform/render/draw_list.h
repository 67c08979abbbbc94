#pragma once
// What one frame draws, gathered from the scene without touching GL: mesh instances grouped into
// batches that share a mesh and a texture (one instanced draw call each), blob shadows,
// particles, sprites and trail ribbons. The GL renderer uploads and draws it; tests and the
// benchmark read the batch counts from it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/scene.h"

namespace rf {

class Camera;
class MeshRenderer;
struct Mesh;

struct InstanceData {
  Mat4 model{1.0f};
  Vec4 color{1.0f};
  Vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};  // texture offset xy, scale zw
  Vec4 params{0.0f};                // x: emission
};

struct MeshBatch {
  const Mesh* mesh = nullptr;
  std::string texture;                  // data path; empty: none
  const MeshRenderer* morph = nullptr;  // a mesh with blended targets, drawn on its own
  uint32_t first = 0;                   // into DrawList::instances
  uint32_t count = 0;
};

struct SpriteBatch {
  std::string texture;
  uint32_t first = 0;  // into DrawList::sprite_instances
  uint32_t count = 0;
};

struct ParticleInstance {
  Vec4 position_size{0.0f};
  Vec4 color{1.0f};
};

struct TrailVertex {
  Vec3 position{0.0f};
  Vec4 color{1.0f};
};

struct ViewSetup {
  Mat4 view{1.0f};
  Mat4 projection{1.0f};
  Vec3 eye{0.0f};
  Vec3 light_direction{0.3f, -0.8f, 0.5f};
  Vec4 light_color{1.0f};
  Vec4 ambient{0.58f, 0.63f, 0.72f, 1.0f};
  Vec4 horizon{0.83f, 0.91f, 0.97f, 1.0f};
  Vec4 sky{0.47f, 0.69f, 0.93f, 1.0f};
  float fog_start = 45.0f;
  float fog_end = 170.0f;
  float shadow_strength = 0.5f;
  bool has_camera = false;
};

// What one frame submits. The draw list fills all but the morph uploads, which the GL renderer
// adds when it sends blended vertices.
struct FrameCounters {
  int draw_calls = 0;
  int instances = 0;      // mesh instances, shadows not counted
  int64_t triangles = 0;  // of meshes, shadows, sprites, particles and trails
  int64_t bytes_uploaded = 0;
  int culled = 0;   // renderers outside the view or past the fog's end
  int coarser = 0;  // instances drawn with a coarser version of their mesh
};

// One opaque batch key: a mesh (at the detail drawn) and a texture path.
struct BatchKey {
  const Mesh* mesh = nullptr;
  const std::string* texture = nullptr;  // never null; the empty string when untextured
};

struct DrawList {
  ViewSetup view;
  FrameCounters counters;
  std::vector<InstanceData> instances;
  std::vector<MeshBatch> opaque;
  std::vector<MeshBatch> transparent;  // back to front
  std::vector<InstanceData> shadows;   // blob quads
  std::vector<InstanceData> sprite_instances;
  std::vector<SpriteBatch> sprites;  // back to front
  std::vector<ParticleInstance> particles;
  std::vector<TrailVertex> trails;  // triangles

  // Kept from frame to frame so a frame allocates nothing once the scene has settled: the
  // opaque keys stay in order and a frame only places its instances into them.
  struct Scratch;
  std::unique_ptr<Scratch> scratch;

  DrawList();
  ~DrawList();
  DrawList(DrawList&&) noexcept;
  DrawList& operator=(DrawList&&) noexcept;

  void Clear();
  // Draw calls this list costs (sky, batches, shadows, particles, trails).
  int DrawCalls() const;
};

// Fills `out` from the scene's active renderers as seen by the main camera (a default view when
// the scene has none) on a screen of `screen_size` pixels, at game time `now`. Renderers whose
// bounds (with their shadow) lie outside the view or wholly past the fog's end are left out;
// round meshes small on screen are drawn with a coarser version, switched with some slack so a
// renderer near a threshold does not flicker between two.
void BuildDrawList(const Scene& scene, Vec2 screen_size, double now, DrawList& out);

}  // namespace rf
