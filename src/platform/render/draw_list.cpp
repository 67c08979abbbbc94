/*
 * Turns a scene into the instance lists, batches and counters of one frame. BuildDrawList empties
 * the list and sets up the view first, since culling, shadows and depths all read it; then it
 * gathers meshes, sprites, particles and trails, and counts at the end. Opaque meshes are grouped
 * by mesh and texture to save draw calls, while transparent meshes and sprites go from far to near
 * and join a batch only with their neighbour. Two things outlive a frame: the scratch buffers with
 * their sorted keys, and the render cache in each mesh renderer, which is written through const
 * references.
 */
#include "platform/render/draw_list.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <numeric>

#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_burst.h"
#include "platform/render/sprite.h"
#include "platform/render/trail.h"
#include "platform/render/visibility.h"

namespace rf {
namespace {

// Blob shadows fade out over this height above the ground.
constexpr float kShadowFadeHeight = 4.0f;
constexpr float kGroundHeight = 0.0f;

// One gathered instance before batching. The pointers lead into the scene's components and
// materials, so an entry is good only within the build that made it.
struct Pending {
  const Mesh* mesh = nullptr;
  const std::string* texture = nullptr;  // never null
  const MeshRenderer* morph = nullptr;
  float depth = 0.0f;
  uint32_t key = 0;  // into Scratch::keys (opaque only)
  InstanceData data;
};

// A key outlives its frame, so it holds its own copy of the texture path. The mesh of a key unused
// this frame may be gone: it is compared as an address and must not be dereferenced.
struct OpaqueKey {
  const Mesh* mesh = nullptr;
  std::string texture;
  uint32_t count = 0;  // this frame
  uint32_t next = 0;   // where its next instance goes this frame
};

// Order by mesh address serves lookup and grouping alone; the order of batches may differ from run
// to run.
bool KeyBefore(const OpaqueKey& key, const Mesh* mesh, const std::string& texture) {
  return key.mesh != mesh ? key.mesh < mesh : key.texture < texture;
}

// What a renderer without a material points at, so the texture path can be read without a null
// test.
const std::string kNoTexture;

}  // namespace

// Buffers kept between frames to reuse their memory. DrawList::Clear empties the three mesh lists,
// the other buffers are refilled by the functions that use them, and the keys survive on purpose.
struct DrawList::Scratch {
  std::vector<MeshRenderer*> renderers;
  std::vector<Pending> opaque;  // gather order
  std::vector<Pending> morphs;
  std::vector<Pending> transparent;
  std::vector<Pending> placed;
  std::vector<OpaqueKey> keys;  // by mesh, then texture; kept between frames
  std::vector<Sprite*> sprites;
  std::vector<ParticleBurst::Particle> live;
  std::vector<ParticleBurst*> bursts;
  std::vector<Trail*> trail_list;
  std::vector<Trail::Point> points;
};

namespace {

ViewSetup SetUpView(const Scene& scene, Vec2 screen_size) {
  ViewSetup v;
  const float aspect = screen_size.x / std::max(1.0f, screen_size.y);
  if (const Camera* cam = Camera::Main(scene)) {
    v.view = cam->ViewMatrix();
    v.projection = cam->ProjectionMatrix(aspect);
    v.eye = cam->GetNode()->Position();
    v.horizon = cam->backgroundColor;
    v.sky = cam->skyColor;
    v.fog_start = cam->fogStart;
    v.fog_end = cam->fogEnd;
    v.has_camera = true;
  } else {
    // No camera yet: look down the track from behind and above, so something shows.
    v.eye = Vec3(0, 9, -10);
    const Vec3 target(0, 0, 12);
    const Mat4 look = glm::lookAt(v.eye, target, Vec3(0, 1, 0));
    // lookAt is right-handed and would put +x on the left when looking along +z; the flip gives
    // the same mirrored space as Camera::ViewMatrix.
    v.view = glm::scale(Mat4(1.0f), Vec3(-1, 1, 1)) * look;  // +x to the right of the screen
    v.projection = glm::perspective(glm::radians(60.0f), aspect, 0.1f, 400.0f);
  }
  if (const Light* light = Light::Main(scene)) {
    v.light_direction = glm::normalize(light->Direction());
    v.light_color = light->color * light->intensity;
    v.ambient = light->ambientColor;
    v.shadow_strength = light->shadowStrength;
  } else {
    // The remaining light fields keep the defaults of ViewSetup.
    v.light_direction = glm::normalize(Vec3(-0.35f, -0.85f, 0.4f));
  }
  return v;
}

// A null material leaves everything but the model matrix at the defaults of InstanceData.
InstanceData MaterialInstance(const Mat4& model, const Material* material) {
  InstanceData d;
  d.model = model;
  if (!material) return d;
  d.color = material->Color();
  d.uv = Vec4(material->TextureOffset(), material->TextureScale());
  d.params.x = material->Emission();
  return d;
}

// The blob below a renderer: false when it stands too high above the ground for one.
bool ShadowBlob(const Mesh& mesh, const Mat4& model, const Vec3& light, MeshRenderCache& cache) {
  const Vec3 centre = Vec3(model * Vec4((mesh.bounds_min + mesh.bounds_max) * 0.5f, 1.0f));
  const Vec3 half = (mesh.bounds_max - mesh.bounds_min) * 0.5f;
  // Footprint: the world extents of the bounds in x and z.
  Vec3 extent(0.0f);
  // Summing the absolute axes gives the world half extents of the rotated box: half sizes of 1
  // turned 45 degrees about y reach 0.707 + 0.707 = 1.414 in x.
  for (int axis = 0; axis < 3; ++axis) extent += glm::abs(Vec3(model[axis]) * half[axis]);
  const float bottom = centre.y - extent.y;
  const float height = bottom - kGroundHeight;
  // An object sunk up to 0.25 into the ground keeps a full blob, because the clamp below treats it
  // as height 0. At height 1 the fade is 0.75 and the blob grows by 1.075.
  if (height < -0.25f || height > kShadowFadeHeight) return false;
  const float fade = 1.0f - std::clamp(height / kShadowFadeHeight, 0.0f, 1.0f);
  const float grow = 1.0f + 0.3f * (1.0f - fade);
  // Pushed a little away from the light, so the blob peeks out from under its object.
  const Vec2 shift = light.y < -0.2f
                         ? Vec2(light.x, light.z) / -light.y * (centre.y - kGroundHeight) * 0.5f
                         : Vec2(0.0f);
  // Lifted slightly off the ground, so the two surfaces do not fight for the same depth.
  const Vec3 at(centre.x + shift.x, kGroundHeight + 0.015f, centre.z + shift.y);
  // The extents are half widths, so 2.6 makes the blob 1.3 times as wide as the footprint before
  // it grows.
  const Vec2 size = Vec2(extent.x, extent.z) * (2.6f * grow);
  cache.shadow = glm::translate(Mat4(1.0f), at) * glm::scale(Mat4(1.0f), Vec3(size.x, 1, size.y));
  cache.shadow_fade = fade;
  // The blob's corners, reached from the renderer's centre.
  const float reach = glm::distance(centre, at) + 0.5f * glm::length(size);
  // Widening the cull sphere keeps a shadow on screen when its object is just outside the view.
  // This needs cull_radius to hold the plain radius already, so Refresh sets that before calling
  // here.
  cache.cull_radius = std::max(cache.cull_radius, reach);
  return true;
}

// Bounds and shadow of a renderer, made again only when what they depend on changed.
void Refresh(const MeshRenderer& r, const Mesh& mesh, const Vec3& light) {
  MeshRenderCache& cache = r.render_cache;
  const uint64_t version = r.GetNode()->TransformVersion();
  // The light and the shadow switch belong to the test because the blob depends on them. The mesh
  // is compared by address, so bounds edited in place are not picked up until one of the other
  // values changes.
  if (cache.version == version && cache.mesh == &mesh && cache.light_direction == light &&
      cache.cast_shadow == r.castShadow)
    return;
  const Mat4& model = r.GetNode()->WorldMatrix();
  cache.version = version;
  cache.mesh = &mesh;
  cache.light_direction = light;
  cache.cast_shadow = r.castShadow;
  cache.centre = Vec3(model * Vec4((mesh.bounds_min + mesh.bounds_max) * 0.5f, 1.0f));
  // The largest axis scale keeps the sphere around the mesh under uneven scaling: radius 0.5 with
  // scale (1, 2, 1) gives 1.
  const float scale = std::max(
      {glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
  cache.radius = mesh.bounds_radius * scale;
  cache.cull_radius = cache.radius;
  cache.has_shadow = r.castShadow && ShadowBlob(mesh, model, light, cache);
}

// Holds a reference to the view, so it must not outlive the draw list it was made from. The focal
// value is the projection's vertical scale, 1 / tan(fov / 2), about 1.73 at 60 degrees.
struct Viewer {
  const ViewSetup& view;
  Frustum frustum;
  float focal;
  float height;
};

// Share of the fog's depth before its end past which it leaves under half a colour step of
// what it covers (its smoothstep is then above 1 - 3 x 0.025^2).
constexpr float kFogOpaqueShare = 0.025f;

bool InView(const MeshRenderCache& cache, const Viewer& viewer) {
  const ViewSetup& v = viewer.view;
  // With fog from 45 to 170 this is 170 - 0.025 * 125 = 166.875; a renderer is dropped when even
  // the nearest point of its cull sphere lies beyond that.
  const float opaque_from = v.fog_end - kFogOpaqueShare * std::max(0.0f, v.fog_end - v.fog_start);
  const float distance = glm::distance(cache.centre, v.eye);
  if (distance - cache.cull_radius > opaque_from) return false;  // wholly in the fog
  return !viewer.frustum.Excludes(cache.centre, cache.cull_radius);
}

const Mesh& MeshToDraw(const MeshRenderer& r, const Mesh& mesh, const Viewer& viewer) {
  MeshRenderCache& cache = r.render_cache;
  if (mesh.lower_detail.empty()) return mesh;
  const float distance = glm::distance(cache.centre, viewer.view.eye);
  // Uses the mesh's own radius, not the cull radius, so a long shadow does not raise the detail.
  // It relies on Refresh having run for this renderer.
  const float px = ProjectedRadius(cache.radius, distance, viewer.focal, viewer.height);
  cache.detail = PickDetail(mesh, px, cache.detail);
  return DetailMesh(mesh, cache.detail);
}

void GatherMeshes(const Scene& scene, const Viewer& viewer, DrawList& out) {
  DrawList::Scratch& s = *out.scratch;
  scene.FindComponents(s.renderers);
  for (const MeshRenderer* r : s.renderers) {
    const Mesh* mesh = r->GetMesh();
    if (!mesh) continue;
    Refresh(*r, *mesh, viewer.view.light_direction);
    const MeshRenderCache& cache = r->render_cache;
    // Culling drops the mesh and its shadow together, as both are added further down.
    if (!InView(cache, viewer)) {
      ++out.counters.culled;
      continue;
    }
    const Material* material = r->SharedMaterial();
    Pending p;
    // A renderer with a blended shape keeps its full mesh and skips the choice of detail.
    p.morph = r->HasBlendedShape() ? r : nullptr;
    p.mesh = p.morph ? mesh : &MeshToDraw(*r, *mesh, viewer);
    if (p.mesh != mesh) ++out.counters.coarser;
    p.texture = material ? &material->MainTexture().path : &kNoTexture;
    p.data = MaterialInstance(r->GetNode()->WorldMatrix(), material);
    if (cache.has_shadow) {
      InstanceData& d = out.shadows.emplace_back();
      d.model = cache.shadow;
      d.color = Vec4(0, 0, 0, viewer.view.shadow_strength * cache.shadow_fade);
    }
    // Tested before the morph case, so a transparent morphing renderer is sorted by depth with the
    // others; its morph pointer still gives it a batch of its own.
    if (material && material->Transparent()) {
      p.depth = glm::distance(Vec3(p.data.model[3]), viewer.view.eye);
      s.transparent.push_back(p);
    } else {
      (p.morph ? s.morphs : s.opaque).push_back(p);
    }
  }
}

// The opaque key of every pending instance; false when a key had to be added, which moves the
// keys after it, so the caller assigns again.
bool AssignKeys(std::vector<Pending>& items, std::vector<OpaqueKey>& keys) {
  uint32_t last = UINT32_MAX;
  for (Pending& p : items) {
    // Neighbours in gather order often share a key, and a run of them needs one search only.
    // UINT32_MAX means no key has been found yet.
    if (last != UINT32_MAX && keys[last].mesh == p.mesh && keys[last].texture == *p.texture) {
      p.key = last;
      continue;
    }
    auto it = std::lower_bound(
        keys.begin(), keys.end(), p,
        [](const OpaqueKey& k, const Pending& q) { return KeyBefore(k, q.mesh, *q.texture); });
    if (it == keys.end() || it->mesh != p.mesh || it->texture != *p.texture) {
      // Inserting shifts the indices already handed out, hence the restart. Each failed pass adds
      // one missing key, so the caller's loop ends after at most one pass per new key plus a final
      // one.
      keys.insert(it, OpaqueKey{p.mesh, *p.texture});
      return false;
    }
    p.key = last = static_cast<uint32_t>(it - keys.begin());
  }
  return true;
}

// Opaque instances in key order, each key's in gather order: a placement into the kept keys,
// so no frame sorts. Keys no frame used lately are dropped once they outnumber the used ones.
void EmitOpaque(DrawList& out) {
  DrawList::Scratch& s = *out.scratch;
  while (!AssignKeys(s.opaque, s.keys)) {
  }
  for (OpaqueKey& k : s.keys) k.count = 0;
  for (const Pending& p : s.opaque) ++s.keys[p.key].count;
  uint32_t first = static_cast<uint32_t>(out.instances.size());
  size_t used = 0;
  for (OpaqueKey& k : s.keys) {
    // Each key's start is the sum of the counts before it: counts 2, 0, 3 give starts 0, 2, 2 and
    // five instances. The placement below then moves next forward by one per instance.
    k.next = first;
    if (k.count == 0) continue;
    ++used;
    MeshBatch& b = out.opaque.emplace_back();
    b.mesh = k.mesh;
    b.texture = k.texture;
    b.first = first;
    b.count = k.count;
    first += k.count;
  }
  out.instances.resize(first);
  for (const Pending& p : s.opaque) out.instances[s.keys[p.key].next++] = p.data;
  // With 10 keys in use, the unused ones go once more than 36 are kept. This must follow the
  // placement, which indexes the keys; erasing leaves the rest in sorted order.
  if (s.keys.size() > 2 * used + 16)
    std::erase_if(s.keys, [](const OpaqueKey& k) { return k.count == 0; });
}

// Morphed meshes and transparent ones: one batch each unless the one before shares mesh and
// texture.
void EmitInOrder(const std::vector<Pending>& items, DrawList& out,
                 std::vector<MeshBatch>& batches) {
  for (size_t i = 0; i < items.size(); ++i) {
    const Pending& p = items[i];
    const Pending* before = i > 0 ? &items[i - 1] : nullptr;
    // Joining neighbours only preserves the given order: A, A, B, A makes three batches. A morph
    // batch holds a single instance, since it names one renderer. The first item opens a new
    // batch, so morphs never extend a batch that EmitOpaque left in the same list.
    const bool joins = before && !p.morph && !before->morph && before->mesh == p.mesh &&
                       *before->texture == *p.texture;
    if (!joins) {
      MeshBatch& b = batches.emplace_back();
      b.mesh = p.mesh;
      b.texture = *p.texture;
      b.morph = p.morph;
      b.first = static_cast<uint32_t>(out.instances.size());
    }
    out.instances.push_back(p.data);
    ++batches.back().count;
  }
}

void GatherSprites(const Scene& scene, const ViewSetup& view, DrawList& out) {
  DrawList::Scratch& s = *out.scratch;
  scene.FindComponents(s.sprites);
  s.placed.clear();
  const Mat4 inverse_view = glm::inverse(view.view);
  for (const Sprite* sprite : s.sprites) {
    if (sprite->color.a <= 0.0f) continue;
    const Node* n = sprite->GetNode();
    Mat4 model = n->WorldMatrix();
    if (sprite->billboard) {
      const Vec3 scale = n->LossyScale();
      // The rotation of the inverse view holds the camera's axes in world space, so the sprite
      // faces the screen and its node's own rotation is ignored.
      model = glm::translate(Mat4(1.0f), n->Position()) * Mat4(glm::mat3(inverse_view)) *
              glm::scale(Mat4(1.0f), scale);
    }
    Pending& p = s.placed.emplace_back();
    p.data.model = model * glm::scale(Mat4(1.0f), Vec3(sprite->size, 1.0f));
    p.data.color = sprite->color;
    p.texture = &sprite->sprite.path;
    p.depth = glm::distance(Vec3(p.data.model[3]), view.eye);
  }
  // A stable sort keeps sprites of equal depth in gather order, so they do not swap from frame to
  // frame on account of the sort.
  std::stable_sort(s.placed.begin(), s.placed.end(),
                   [](const Pending& a, const Pending& b) { return a.depth > b.depth; });
  for (const Pending& p : s.placed) {
    if (out.sprites.empty() || out.sprites.back().texture != *p.texture)
      out.sprites.push_back({*p.texture, static_cast<uint32_t>(out.sprite_instances.size()), 0});
    out.sprite_instances.push_back(p.data);
    ++out.sprites.back().count;
  }
}

void GatherParticles(const Scene& scene, double now, DrawList& out) {
  DrawList::Scratch& s = *out.scratch;
  scene.FindComponents(s.bursts);
  for (const ParticleBurst* p : s.bursts) {
    // Emptied per burst, so the buffer holds one burst at a time. Particles stay in gather order,
    // without a depth sort.
    s.live.clear();
    p->Collect(now, s.live);
    for (const auto& q : s.live) out.particles.push_back({Vec4(q.position, q.size), q.color});
  }
}

void AddRibbon(const Trail& t, double now, const Vec3& eye, DrawList& out) {
  std::vector<Trail::Point>& pts = out.scratch->points;
  pts.assign(t.Points().begin(), t.Points().end());
  // The node's present position closes the ribbon, so it reaches the object between recorded
  // points. Without any recorded point there is no segment to draw.
  pts.push_back({t.GetNode()->Position(), now});
  if (pts.size() < 2) return;
  const float width_scale = t.GetNode()->LossyScale().x;
  auto side_at = [&](size_t i) {
    // The direction runs from the previous point to the next, and is one-sided at the ends: of
    // four points, index 2 uses 3 minus 1 and index 0 uses 1 minus 0.
    const Vec3 dir =
        pts[std::min(i + 1, pts.size() - 1)].position - pts[i == 0 ? 0 : i - 1].position;
    // Perpendicular to both the path and the line to the eye, which turns the ribbon's flat side
    // to the viewer. When the points coincide or the path aims straight at the eye there is no
    // such direction, and +x is used.
    Vec3 side = glm::cross(dir, eye - pts[i].position);
    const float len = glm::length(side);
    return len > 1e-6f ? side / len : Vec3(1, 0, 0);
  };
  auto vertex = [&](size_t i, float sign) {
    // 0 at the node, 1 at the oldest point.
    const float age =
        std::clamp(static_cast<float>((now - pts[i].time) / std::max(t.time, 1e-3f)), 0.0f, 1.0f);
    // A point 0.2 s old on a trail of 0.5 s has age 0.4; widths from 1 to 0 then give 0.6.
    const float width = glm::mix(t.startWidth, t.endWidth, age) * width_scale;
    return TrailVertex{pts[i].position + side_at(i) * (0.5f * width * sign),
                       glm::mix(t.startColor, t.endColor, age)};
  };
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    const TrailVertex a = vertex(i, -1), b = vertex(i, 1), c = vertex(i + 1, 1),
                      d = vertex(i + 1, -1);
    // Two triangles per segment without shared vertices, so n points give 6 * (n - 1) vertices.
    for (const TrailVertex& v : {a, b, c, a, c, d}) out.trails.push_back(v);
  }
}

template <class T>
int64_t BytesOf(const std::vector<T>& v) {
  return static_cast<int64_t>(v.size() * sizeof(T));
}

// Must run after all lists are filled. Triangles are those of the detail level drawn, morphs are
// included through the opaque batches, and each shadow, sprite and particle counts as a quad of
// two.
void Count(DrawList& out) {
  FrameCounters& c = out.counters;
  c.draw_calls = out.DrawCalls();
  c.instances = static_cast<int>(out.instances.size());
  c.triangles = 1;  // the sky
  for (const auto* batches : {&out.opaque, &out.transparent})
    for (const MeshBatch& b : *batches)
      c.triangles += static_cast<int64_t>(b.mesh->TriangleCount()) * b.count;
  c.triangles += 2 * static_cast<int64_t>(out.shadows.size() + out.sprite_instances.size() +
                                          out.particles.size());
  c.triangles += static_cast<int64_t>(out.trails.size() / 3);
  c.bytes_uploaded = BytesOf(out.instances) + BytesOf(out.shadows) + BytesOf(out.sprite_instances) +
                     BytesOf(out.particles) + BytesOf(out.trails);
}

}  // namespace

// The special members are defined here because unique_ptr needs the complete Scratch to destroy
// it.
DrawList::DrawList() : scratch(std::make_unique<Scratch>()) {}
DrawList::~DrawList() = default;
DrawList::DrawList(DrawList&&) noexcept = default;
DrawList& DrawList::operator=(DrawList&&) noexcept = default;

void DrawList::Clear() {
  counters = {};
  instances.clear();
  opaque.clear();
  transparent.clear();
  shadows.clear();
  sprite_instances.clear();
  sprites.clear();
  particles.clear();
  trails.clear();
  // A list that was moved from has no scratch left; making it again lets such a list be reused.
  if (!scratch) scratch = std::make_unique<Scratch>();
  scratch->opaque.clear();
  scratch->morphs.clear();
  scratch->transparent.clear();
}

int DrawList::DrawCalls() const {
  // One call for the sky, one per batch, and one for each of the shadow, particle and trail lists
  // that is not empty: three opaque batches, one transparent and some shadows make 1 + 4 + 1 = 6.
  return 1 + static_cast<int>(opaque.size() + transparent.size() + sprites.size()) +
         (shadows.empty() ? 0 : 1) + (particles.empty() ? 0 : 1) + (trails.empty() ? 0 : 1);
}

void BuildDrawList(const Scene& scene, Vec2 screen_size, double now, DrawList& out) {
  out.Clear();
  out.view = SetUpView(scene, screen_size);
  const Viewer viewer{out.view, Frustum(out.view.projection * out.view.view),
                      out.view.projection[1][1], screen_size.y};
  GatherMeshes(scene, viewer, out);
  EmitOpaque(out);
  EmitInOrder(out.scratch->morphs, out, out.opaque);
  std::vector<Pending>& transparent = out.scratch->transparent;
  // Sorted before batching, because EmitInOrder keeps the order it is given and blending needs the
  // far surfaces drawn first.
  std::stable_sort(transparent.begin(), transparent.end(),
                   [](const Pending& a, const Pending& b) { return a.depth > b.depth; });
  EmitInOrder(transparent, out, out.transparent);
  GatherSprites(scene, out.view, out);
  GatherParticles(scene, now, out);
  scene.FindComponents(out.scratch->trail_list);
  for (const Trail* t : out.scratch->trail_list) AddRibbon(*t, now, out.view.eye, out);
  Count(out);
}

}  // namespace rf
