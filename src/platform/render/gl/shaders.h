#pragma once
// GLSL 3.30 sources of the renderer's programs.
namespace rf::gl::shaders {

// Lit meshes, instanced: soft wrapped Lambert, hemispheric ambient, emission, fog.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// Unlit textured quads (sprites), instanced, with fog.
extern const char* const kSpriteFragment;
// Soft round blob shadows on the ground, instanced over a plane.
extern const char* const kShadowFragment;
// The sky gradient behind everything.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// Camera-facing soft particles, instanced.
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
// Trail ribbons: coloured triangles with fog.
extern const char* const kTrailVertex;
extern const char* const kTrailFragment;

}  // namespace rf::gl::shaders
