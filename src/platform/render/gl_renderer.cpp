/*
 * Draws one frame of the scene through OpenGL and keeps the GPU copies of what it draws. Each
 * frame first gathers a draw list on the CPU, then uploads its instances and runs the passes in a
 * fixed order: opaque meshes, sky, shadows, transparent meshes and sprites, then trails and
 * particles. The passes hand GL state to one another, such as depth test, blending and lighting
 * uniforms, so moving one can change those after it. Meshes, textures and morphed vertices are
 * uploaded on first use and cached. All GL objects belong to the inner struct, so replacing it
 * rebuilds everything.
 */
#include "platform/render/gl_renderer.h"

#include <chrono>
#include <map>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/render/display.h"
#include "platform/render/draw_list.h"
#include "platform/render/gl/gl_util.h"
#include "platform/render/gl/shaders.h"
#include "platform/render/mesh_renderer.h"

namespace rf {
namespace {

struct Program {
  GLuint id = 0;
  std::unordered_map<std::string, GLint> uniforms;
  // Caches the location by name, including the -1 GL returns for a uniform the program lacks. GL
  // ignores writes to -1, so shared setup code can set uniforms that only some programs have.
  GLint At(const char* name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    return uniforms[name] = glGetUniformLocation(id, name);
  }
};

struct MorphEntry {
  gl::GpuMesh gpu;
  // The weights last blended into the vertex buffer; empty after the first upload, which holds the
  // unblended mesh.
  std::vector<float> weights;
  long last_frame = 0;
};

// A failure is logged and leaves id 0, so the renderer still gets constructed.
Program Build(const char* vs, const char* fs, const char* what) {
  std::string error;
  Program p;
  p.id = gl::BuildProgram(vs, fs, error);
  if (!p.id) log::Error(std::string("renderer: the ") + what + " program does not build: " + error);
  return p;
}

}  // namespace

// The GL context must be current both when this is built and when it is destroyed.
struct GlRenderer::Impl {
  Display& display;
  Program mesh, sprite, shadow, sky, particle, trail;
  // Keyed by address, and entries stay until this struct is destroyed. The plane and quad are held
  // by shared pointers below, which keeps their addresses valid as keys.
  std::map<const Mesh*, gl::GpuMesh> meshes;
  std::unordered_map<uint64_t, MorphEntry> morphs;
  std::unordered_map<std::string, GLuint> textures;
  GLuint instance_vbo = 0, shadow_vbo = 0, sprite_vbo = 0, particle_vbo = 0, trail_vbo = 0;
  // The core profile refuses to draw without a bound vertex array, so the sky, which has no
  // attributes, binds an empty one.
  GLuint empty_vao = 0, particle_vao = 0, particle_corners = 0, trail_vao = 0;
  std::shared_ptr<const Mesh> plane = MeshLibrary::Find("plane");
  std::shared_ptr<const Mesh> quad;
  DrawList list;
  RenderStats stats;
  long frame = 0;
  bool warned_no_camera = false;

  explicit Impl(Display& d) : display(d) {
    mesh = Build(gl::shaders::kMeshVertex, gl::shaders::kMeshFragment, "mesh");
    sprite = Build(gl::shaders::kMeshVertex, gl::shaders::kSpriteFragment, "sprite");
    shadow = Build(gl::shaders::kMeshVertex, gl::shaders::kShadowFragment, "shadow");
    sky = Build(gl::shaders::kSkyVertex, gl::shaders::kSkyFragment, "sky");
    particle = Build(gl::shaders::kParticleVertex, gl::shaders::kParticleFragment, "particle");
    trail = Build(gl::shaders::kTrailVertex, gl::shaders::kTrailFragment, "trail");
    // The buffers need names before the two vertex arrays are made, because those record which
    // buffer each attribute reads.
    for (GLuint* b : {&instance_vbo, &shadow_vbo, &sprite_vbo, &particle_vbo, &trail_vbo})
      glGenBuffers(1, b);
    glGenVertexArrays(1, &empty_vao);
    MakeParticleVao();
    MakeTrailVao();
    Mesh q;  // a unit quad in x-y, the sprite's plane
    q.positions = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    q.normals.assign(4, Vec3(0, 0, -1));
    q.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    q.indices = {0, 1, 2, 0, 2, 3};
    quad = std::make_shared<const Mesh>(std::move(q));
  }

  ~Impl() {
    for (auto& [m, g] : meshes) g.Release();
    for (auto& [id, e] : morphs) e.gpu.Release();
    for (auto& [path, t] : textures) glDeleteTextures(1, &t);
    for (GLuint b :
         {instance_vbo, shadow_vbo, sprite_vbo, particle_vbo, trail_vbo, particle_corners})
      glDeleteBuffers(1, &b);
    for (GLuint a : {empty_vao, particle_vao, trail_vao}) glDeleteVertexArrays(1, &a);
    for (Program* p : {&mesh, &sprite, &shadow, &sky, &particle, &trail})
      if (p->id) glDeleteProgram(p->id);
  }

  // Two triangles of corners step per vertex while position, size and colour step per particle.
  // The attributes keep referring to particle_vbo by name, so refilling that buffer each frame
  // needs no new pointers.
  void MakeParticleVao() {
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f,  0.5f,
                             -0.5f, -0.5f, 0.5f, 0.5f,  -0.5f, 0.5f};
    glGenVertexArrays(1, &particle_vao);
    glGenBuffers(1, &particle_corners);
    glBindVertexArray(particle_vao);
    glBindBuffer(GL_ARRAY_BUFFER, particle_corners);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(gl::kPosition);
    glVertexAttribPointer(gl::kPosition, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, particle_vbo);
    glEnableVertexAttribArray(gl::kModel0);
    glVertexAttribPointer(gl::kModel0, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), nullptr);
    glVertexAttribDivisor(gl::kModel0, 1);
    glEnableVertexAttribArray(gl::kColor);
    glVertexAttribPointer(gl::kColor, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                          reinterpret_cast<void*>(sizeof(Vec4)));
    glVertexAttribDivisor(gl::kColor, 1);
    glBindVertexArray(0);
  }

  // Plain vertices without a divisor; as with particles, the pointers stay valid when trail_vbo is
  // refilled.
  void MakeTrailVao() {
    glGenVertexArrays(1, &trail_vao);
    glBindVertexArray(trail_vao);
    glBindBuffer(GL_ARRAY_BUFFER, trail_vbo);
    glEnableVertexAttribArray(gl::kPosition);
    glVertexAttribPointer(gl::kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(TrailVertex), nullptr);
    glEnableVertexAttribArray(gl::kColor);
    glVertexAttribPointer(gl::kColor, 4, GL_FLOAT, GL_FALSE, sizeof(TrailVertex),
                          reinterpret_cast<void*>(offsetof(TrailVertex, color)));
    glBindVertexArray(0);
  }

  // Loads on first use and returns the cached name afterwards. An empty path or a failed load
  // gives a single white pixel, so the instance colour shows unchanged. That fallback is cached
  // too, so a bad path is logged once and not retried. A first load leaves the new texture bound
  // on the active unit.
  GLuint Texture(const std::string& path) {
    if (auto it = textures.find(path); it != textures.end()) return it->second;
    Image image;
    std::string error;
    if (path.empty() || !LoadImage(path, image, error)) {
      if (!path.empty()) log::Error("renderer: texture " + error);
      image.width = image.height = 1;
      image.rgba = {255, 255, 255, 255};
    }
    // Texture coordinates start at the bottom row of the picture.
    std::vector<uint8_t> flipped(image.rgba.size());
    const size_t row = size_t(image.width) * 4;
    // Copies rows in reverse, as GL expects the bottom row first: in a picture 3 rows high, output
    // row 0 comes from input row 2.
    for (int y = 0; y < image.height; ++y)
      std::copy_n(image.rgba.data() + (image.height - 1 - y) * row, row, flipped.data() + y * row);
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, flipped.data());
    // The minifying filter below reads mipmaps, and without them the texture would be incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    textures[path] = id;
    return id;
  }

  // Uploads the mesh on first sight, so `m` must not be null. Map nodes do not move, so the
  // reference survives later insertions.
  gl::GpuMesh& Gpu(const Mesh* m) {
    auto it = meshes.find(m);
    if (it != meshes.end()) return it->second;
    return meshes[m] = gl::Upload(*m);
  }

  // Gives each renderer its own vertex copy, since two renderers sharing a mesh may have different
  // weights.
  gl::GpuMesh& Morph(const MeshRenderer& r) {
    // Generation in the high half and index in the low half: generation 2, index 5 gives
    // 8589934597. A reused index with a new generation thus gets a fresh entry.
    MorphEntry& e = morphs[(uint64_t(r.Id().generation) << 32) | r.Id().index];
    e.last_frame = frame;
    if (!e.gpu.vao) e.gpu = gl::Upload(*r.GetMesh(), true);
    // Blending and uploading happen only when the weights differ from those already in the buffer.
    if (e.weights != r.blendShapeWeights) {
      std::vector<Vec3> p, n;
      r.GetMesh()->Blend(r.blendShapeWeights, p, n);
      gl::UpdateVertices(e.gpu, *r.GetMesh(), p, n);
      stats.counters.bytes_uploaded +=
          static_cast<int64_t>(p.size() * (2 * sizeof(Vec3) + sizeof(Vec2)));
      e.weights = r.blendShapeWeights;
    }
    return e.gpu;
  }

  void DropUnusedMorphs() {
    for (auto it = morphs.begin(); it != morphs.end();) {
      // Called every 60 frames, so an entry outlives its last draw by somewhat more than 120. One
      // last drawn in frame 100 is kept at 180 and at 220 would be too, but goes at the check in
      // frame 240.
      if (frame - it->second.last_frame > 120) {
        it->second.gpu.Release();
        it = morphs.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Leaves `p` as the current program, so callers can set their own uniforms right after. Colours
  // are four-component vectors of which only the first three floats are read.
  void SetCommon(Program& p) {
    const ViewSetup& v = list.view;
    glUseProgram(p.id);
    const Mat4 vp = v.projection * v.view;
    glUniformMatrix4fv(p.At("u_view_proj"), 1, GL_FALSE, &vp[0][0]);
    glUniform3fv(p.At("u_eye"), 1, &v.eye[0]);
    glUniform3fv(p.At("u_fog_color"), 1, &v.horizon[0]);
    glUniform2f(p.At("u_fog"), v.fog_start, v.fog_end);
    glUniform1i(p.At("u_texture"), 0);
  }

  template <class T>
  void Fill(GLuint buffer, const std::vector<T>& data) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // A fresh store each frame, so the driver need not wait for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, data.size() * sizeof(T), data.empty() ? nullptr : data.data(),
                 GL_STREAM_DRAW);
  }

  void DrawSky() {
    glUseProgram(sky.id);
    const Mat4 inv = glm::inverse(list.view.projection * list.view.view);
    glUniformMatrix4fv(sky.At("u_inverse_view_proj"), 1, GL_FALSE, &inv[0][0]);
    glUniform3fv(sky.At("u_horizon"), 1, &list.view.horizon[0]);
    glUniform3fv(sky.At("u_sky"), 1, &list.view.sky[0]);
    // After the opaque meshes and at the far plane: only the pixels they left empty are shaded.
    glEnable(GL_DEPTH_TEST);
    // The sky's depth equals the cleared depth of 1, which the usual GL_LESS would reject. The
    // later passes expect GL_LESS, so it is put back after the draw.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(empty_vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthFunc(GL_LESS);
    ++stats.draw_calls;
  }

  // Expects the program in use and instance_vbo filled for this frame. The vertex array must be
  // bound before the instance slots are pointed, because the pointers are stored in it.
  void DrawBatches(const std::vector<MeshBatch>& batches) {
    for (const MeshBatch& b : batches) {
      gl::GpuMesh& g = b.morph ? Morph(*b.morph) : Gpu(b.mesh);
      glBindVertexArray(g.vao);
      gl::PointInstances(instance_vbo, b.first);
      // The lookup runs before the bind, so a texture loaded here, which binds itself, still ends
      // up bound for this draw.
      glBindTexture(GL_TEXTURE_2D, Texture(b.texture));
      glDrawElementsInstanced(GL_TRIANGLES, g.index_count, GL_UNSIGNED_INT, nullptr,
                              static_cast<GLsizei>(b.count));
      ++stats.draw_calls;
      ++stats.batches;
      stats.instances += static_cast<int>(b.count);
    }
  }

  void DrawMeshes() {
    SetCommon(mesh);
    const ViewSetup& v = list.view;
    // Uniform values stay with the program, so the transparent pass reuses these lights without
    // setting them again.
    glUniform3fv(mesh.At("u_light_dir"), 1, &v.light_direction[0]);
    glUniform3fv(mesh.At("u_light_color"), 1, &v.light_color[0]);
    glUniform3fv(mesh.At("u_ambient"), 1, &v.ambient[0]);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    DrawBatches(list.opaque);
  }

  // Depth testing is still on from the earlier passes, so shadows are hidden behind nearer meshes.
  void DrawShadows() {
    if (list.shadows.empty()) return;
    Fill(shadow_vbo, list.shadows);
    SetCommon(shadow);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative offsets pull the quads towards the viewer in depth, so a shadow lying flat on the
    // ground does not flicker against it.
    glPolygonOffset(-1.0f, -4.0f);
    gl::GpuMesh& g = Gpu(plane.get());
    glBindVertexArray(g.vao);
    gl::PointInstances(shadow_vbo, 0);
    glDrawElementsInstanced(GL_TRIANGLES, g.index_count, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(list.shadows.size()));
    glDisable(GL_POLYGON_OFFSET_FILL);
    ++stats.draw_calls;
  }

  // Sets blending itself because the shadow pass returns early when there are none. Depth writes
  // are off, so blended surfaces do not hide one another and the list's back-to-front order
  // decides the result. Transparent meshes come before all sprites, whatever their distance.
  void DrawTransparent() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    if (!list.transparent.empty()) {
      SetCommon(mesh);
      DrawBatches(list.transparent);
    }
    if (!list.sprites.empty()) {
      Fill(sprite_vbo, list.sprite_instances);
      SetCommon(sprite);
      gl::GpuMesh& g = Gpu(quad.get());
      glBindVertexArray(g.vao);
      // Every sprite batch uses the same quad, so only the instance pointers and the texture
      // change between draws.
      for (const SpriteBatch& b : list.sprites) {
        gl::PointInstances(sprite_vbo, b.first);
        glBindTexture(GL_TEXTURE_2D, Texture(b.texture));
        glDrawElementsInstanced(GL_TRIANGLES, g.index_count, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.count));
        ++stats.draw_calls;
      }
    }
  }

  // Relies on the transparent pass having turned blending on and depth writes off, which it does
  // even with nothing to draw.
  void DrawEffects() {
    if (!list.trails.empty()) {
      Fill(trail_vbo, list.trails);
      SetCommon(trail);
      glBindVertexArray(trail_vao);
      glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(list.trails.size()));
      ++stats.draw_calls;
    }
    if (!list.particles.empty()) {
      Fill(particle_vbo, list.particles);
      SetCommon(particle);
      // The first two columns of the inverse view matrix are the camera's right and up axes in
      // world space, which turn each particle towards the screen.
      const Mat4 inv = glm::inverse(list.view.view);
      const Vec3 right(inv[0]), up(inv[1]);
      glUniform3fv(particle.At("u_right"), 1, &right[0]);
      glUniform3fv(particle.At("u_up"), 1, &up[0]);
      glBindVertexArray(particle_vao);
      glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(list.particles.size()));
      ++stats.draw_calls;
      stats.particles = static_cast<int>(list.particles.size());
    }
  }

  void Frame(Host& host) {
    const auto t0 = std::chrono::steady_clock::now();
    ++frame;
    stats = {};
    const Vec2 size = display.DrawableSize();
    BuildDrawList(host.GetScene(), size, host.GetTime().time, list);
    // Copied before any drawing, so the bytes that morph uploads add during the passes are kept.
    stats.counters = list.counters;
    stats.build_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (!list.view.has_camera && !warned_no_camera) {
      log::Warning("renderer: the scene has no camera; showing a default view");
      warned_no_camera = true;
    }
    glViewport(0, 0, GLsizei(size.x), GLsizei(size.y));
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glFrontFace(GL_CW);  // the view mirrors z so that +x is to the right
    // glClear obeys the depth mask and the scissor box, so both are reset before it; otherwise old
    // depth could survive.
    glDepthMask(GL_TRUE);
    glClearColor(list.view.horizon.r, list.view.horizon.g, list.view.horizon.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // One upload serves both the opaque and the transparent batches, which index into the same
    // buffer.
    Fill(instance_vbo, list.instances);
    DrawMeshes();
    DrawSky();
    DrawShadows();
    DrawTransparent();
    DrawEffects();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
    if (frame % 60 == 0) DropUnusedMorphs();
    // Measures CPU time for gathering and submitting; it does not wait for the GPU to finish.
    stats.cpu_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
};

GlRenderer::GlRenderer(Display& display) : impl_(std::make_unique<Impl>(display)) {}
GlRenderer::~GlRenderer() = default;

void GlRenderer::Render() {
  impl_->Frame(Host::Current());
}

// Morph entries are tied to renderers of the outgoing scene, so they are released at once. Meshes
// and textures stay cached for the next scene.
void GlRenderer::BeforeSceneUnload() {
  for (auto& [id, e] : impl_->morphs) e.gpu.Release();
  impl_->morphs.clear();
}

void GlRenderer::RebuildGpuObjects() {
  // Taken out first because the reference is stored in the struct about to be destroyed; the
  // display itself lives on. Frame count, stats and the camera warning start over too.
  Display& display = impl_->display;
  // The old names belong to the lost context; deleting them there does nothing.
  impl_.reset();
  impl_ = std::make_unique<Impl>(display);
}

// The reference points into the inner struct, so it dies when the GPU objects are rebuilt.
const RenderStats& GlRenderer::Stats() const {
  return impl_->stats;
}

// The name stays owned by the cache: callers must not delete it, and it is no longer valid after a
// rebuild.
unsigned GlRenderer::TextureId(const std::string& data_path) {
  return impl_->Texture(data_path);
}

}  // namespace rf
