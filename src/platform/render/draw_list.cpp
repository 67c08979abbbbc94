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

namespace rf {
namespace {

// Blob shadows fade out over this height above the ground.
constexpr float kShadowFadeHeight = 4.0f;
constexpr float kGroundHeight = 0.0f;

struct Pending {
  const Mesh* mesh = nullptr;
  const std::string* texture = nullptr;
  const MeshRenderer* morph = nullptr;
  float depth = 0.0f;
  uint32_t order = 0;
  InstanceData data;
};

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
    v.view = glm::scale(Mat4(1.0f), Vec3(-1, 1, 1)) * look;  // +x to the right of the screen
    v.projection = glm::perspective(glm::radians(60.0f), aspect, 0.1f, 400.0f);
  }
  if (const Light* light = Light::Main(scene)) {
    v.light_direction = glm::normalize(light->Direction());
    v.light_color = light->color * light->intensity;
    v.ambient = light->ambientColor;
    v.shadow_strength = light->shadowStrength;
  } else {
    v.light_direction = glm::normalize(Vec3(-0.35f, -0.85f, 0.4f));
  }
  return v;
}

InstanceData MaterialInstance(const Mat4& model, const Material* material) {
  InstanceData d;
  d.model = model;
  if (!material) return d;
  d.color = material->Color();
  d.uv = Vec4(material->TextureOffset(), material->TextureScale());
  d.params.x = material->Emission();
  return d;
}

void AddShadow(const MeshRenderer& r, const Mat4& model, const ViewSetup& view, DrawList& out) {
  const Mesh* mesh = r.GetMesh();
  const Vec3 centre = Vec3(model * Vec4((mesh->bounds_min + mesh->bounds_max) * 0.5f, 1.0f));
  const Vec3 half = (mesh->bounds_max - mesh->bounds_min) * 0.5f;
  // Footprint: the world extents of the bounds in x and z.
  Vec3 extent(0.0f);
  for (int axis = 0; axis < 3; ++axis) extent += glm::abs(Vec3(model[axis]) * half[axis]);
  const float bottom = centre.y - extent.y;
  const float height = bottom - kGroundHeight;
  if (height < -0.25f || height > kShadowFadeHeight) return;
  const float fade = 1.0f - std::clamp(height / kShadowFadeHeight, 0.0f, 1.0f);
  const float grow = 1.0f + 0.3f * (1.0f - fade);
  // Pushed a little away from the light, so the blob peeks out from under its object.
  const Vec3 l = view.light_direction;
  const Vec2 shift =
      l.y < -0.2f ? Vec2(l.x, l.z) / -l.y * (centre.y - kGroundHeight) * 0.5f : Vec2(0.0f);
  InstanceData d;
  d.model = glm::translate(Mat4(1.0f),
                           Vec3(centre.x + shift.x, kGroundHeight + 0.015f, centre.z + shift.y)) *
            glm::scale(Mat4(1.0f), Vec3(extent.x * 2.6f * grow, 1.0f, extent.z * 2.6f * grow));
  d.color = Vec4(0, 0, 0, view.shadow_strength * fade);
  out.shadows.push_back(d);
}

void GatherMeshes(const Scene& scene, const ViewSetup& view, DrawList& out,
                  std::vector<Pending>& opaque, std::vector<Pending>& transparent) {
  uint32_t order = 0;
  for (const MeshRenderer* r : scene.FindComponents<MeshRenderer>()) {
    const Mesh* mesh = r->GetMesh();
    if (!mesh) continue;
    const Material* material = r->SharedMaterial();
    Pending p;
    p.mesh = mesh;
    p.texture = material ? &material->MainTexture().path : nullptr;
    p.morph = r->HasBlendedShape() ? r : nullptr;
    p.order = order++;
    const Mat4 model = r->GetNode()->WorldMatrix();
    p.data = MaterialInstance(model, material);
    if (r->castShadow) AddShadow(*r, model, view, out);
    if (material && material->Transparent()) {
      p.depth = glm::distance(Vec3(model[3]), view.eye);
      transparent.push_back(p);
    } else {
      opaque.push_back(p);
    }
  }
}

const std::string& TextureOf(const Pending& p) {
  static const std::string kNone;
  return p.texture ? *p.texture : kNone;
}

bool SameBatch(const Pending& a, const Pending& b) {
  return !a.morph && !b.morph && a.mesh == b.mesh && TextureOf(a) == TextureOf(b);
}

void EmitBatches(const std::vector<Pending>& items, DrawList& out,
                 std::vector<MeshBatch>& batches) {
  for (size_t i = 0; i < items.size(); ++i) {
    const Pending& p = items[i];
    if (batches.empty() || i == 0 || !SameBatch(items[i - 1], p)) {
      MeshBatch b;
      b.mesh = p.mesh;
      b.texture = TextureOf(p);
      b.morph = p.morph;
      b.first = static_cast<uint32_t>(out.instances.size());
      batches.push_back(std::move(b));
    }
    out.instances.push_back(p.data);
    ++batches.back().count;
  }
}

void GatherSprites(const Scene& scene, const ViewSetup& view, DrawList& out) {
  struct Item {
    const std::string* texture;
    float depth;
    InstanceData data;
  };
  std::vector<Item> items;
  const Mat4 inverse_view = glm::inverse(view.view);
  for (const Sprite* s : scene.FindComponents<Sprite>()) {
    if (s->color.a <= 0.0f) continue;
    const Node* n = s->GetNode();
    Mat4 model = n->WorldMatrix();
    if (s->billboard) {
      const Vec3 scale = n->LossyScale();
      model = glm::translate(Mat4(1.0f), n->Position()) * Mat4(glm::mat3(inverse_view)) *
              glm::scale(Mat4(1.0f), scale);
    }
    model = model * glm::scale(Mat4(1.0f), Vec3(s->size, 1.0f));
    InstanceData d;
    d.model = model;
    d.color = s->color;
    items.push_back({&s->sprite.path, glm::distance(Vec3(model[3]), view.eye), d});
  }
  std::stable_sort(items.begin(), items.end(),
                   [](const Item& a, const Item& b) { return a.depth > b.depth; });
  for (const Item& item : items) {
    if (out.sprites.empty() || out.sprites.back().texture != *item.texture)
      out.sprites.push_back({*item.texture, static_cast<uint32_t>(out.sprite_instances.size()), 0});
    out.sprite_instances.push_back(item.data);
    ++out.sprites.back().count;
  }
}

void GatherParticles(const Scene& scene, double now, DrawList& out) {
  std::vector<ParticleBurst::Particle> live;
  for (const ParticleBurst* p : scene.FindComponents<ParticleBurst>()) {
    live.clear();
    p->Collect(now, live);
    for (const auto& q : live) out.particles.push_back({Vec4(q.position, q.size), q.color});
  }
}

void AddRibbon(const Trail& t, double now, const Vec3& eye, DrawList& out) {
  std::vector<Trail::Point> pts = t.Points();
  pts.push_back({t.GetNode()->Position(), now});
  if (pts.size() < 2) return;
  const float width_scale = t.GetNode()->LossyScale().x;
  auto side_at = [&](size_t i) {
    const Vec3 dir =
        pts[std::min(i + 1, pts.size() - 1)].position - pts[i == 0 ? 0 : i - 1].position;
    Vec3 side = glm::cross(dir, eye - pts[i].position);
    const float len = glm::length(side);
    return len > 1e-6f ? side / len : Vec3(1, 0, 0);
  };
  auto vertex = [&](size_t i, float sign) {
    // 0 at the node, 1 at the oldest point.
    const float age =
        std::clamp(static_cast<float>((now - pts[i].time) / std::max(t.time, 1e-3f)), 0.0f, 1.0f);
    const float width = glm::mix(t.startWidth, t.endWidth, age) * width_scale;
    return TrailVertex{pts[i].position + side_at(i) * (0.5f * width * sign),
                       glm::mix(t.startColor, t.endColor, age)};
  };
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    const TrailVertex a = vertex(i, -1), b = vertex(i, 1), c = vertex(i + 1, 1),
                      d = vertex(i + 1, -1);
    for (const TrailVertex& v : {a, b, c, a, c, d}) out.trails.push_back(v);
  }
}

}  // namespace

void DrawList::Clear() {
  instances.clear();
  opaque.clear();
  transparent.clear();
  shadows.clear();
  sprite_instances.clear();
  sprites.clear();
  particles.clear();
  trails.clear();
}

int DrawList::DrawCalls() const {
  return 1 + static_cast<int>(opaque.size() + transparent.size() + sprites.size()) +
         (shadows.empty() ? 0 : 1) + (particles.empty() ? 0 : 1) + (trails.empty() ? 0 : 1);
}

void BuildDrawList(const Scene& scene, Vec2 screen_size, double now, DrawList& out) {
  out.Clear();
  out.view = SetUpView(scene, screen_size);
  std::vector<Pending> opaque, transparent;
  GatherMeshes(scene, out.view, out, opaque, transparent);
  std::stable_sort(opaque.begin(), opaque.end(), [](const Pending& a, const Pending& b) {
    if (a.morph != b.morph) return a.morph < b.morph;
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    return TextureOf(a) < TextureOf(b);
  });
  std::stable_sort(transparent.begin(), transparent.end(),
                   [](const Pending& a, const Pending& b) { return a.depth > b.depth; });
  EmitBatches(opaque, out, out.opaque);
  EmitBatches(transparent, out, out.transparent);
  GatherSprites(scene, out.view, out);
  GatherParticles(scene, now, out);
  for (const Trail* t : scene.FindComponents<Trail>()) AddRibbon(*t, now, out.view.eye, out);
}

}  // namespace rf
