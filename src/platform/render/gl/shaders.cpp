/*
 * Holds the shader text for every pass, one string per stage. Meshes, sprites and shadows share
 * one vertex stage and differ in the fragment stage, so their fragment inputs must match its
 * outputs. All but the sky paste in the same fog function, which needs the eye position, fog
 * colour and fog range set on each program. Attribute locations are written as numbers and must
 * agree with the slot enum in gl_util.h.
 */
#include "platform/render/gl/shaders.h"

namespace rf::gl::shaders {

#define RF_FOG                                                                                     \
  "uniform vec3 u_eye;\n"                                                                          \
  "uniform vec3 u_fog_color;\n"                                                                    \
  "uniform vec2 u_fog;\n"                                                                          \
  "float FogAt(vec3 p) {\n"                                                                        \
  "  float f = clamp((distance(u_eye, p) - u_fog.x) / max(u_fog.y - u_fog.x, 0.001), 0.0, 1.0);\n" \
  "  return f * f * (3.0 - 2.0 * f);\n"                                                            \
  "}\n"

// The inverse transpose keeps normals perpendicular to the surface under uneven scale; their
// length is left for the fragment stage to fix. Texture coordinates are scaled before the offset:
// 0.5 with scale 2 and offset 0.25 becomes 1.25.
const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 i_m0;
layout(location = 4) in vec4 i_m1;
layout(location = 5) in vec4 i_m2;
layout(location = 6) in vec4 i_m3;
layout(location = 7) in vec4 i_color;
layout(location = 8) in vec4 i_uv;
layout(location = 9) in vec4 i_params;
uniform mat4 u_view_proj;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out float v_emission;
void main() {
  mat4 model = mat4(i_m0, i_m1, i_m2, i_m3);
  vec4 world = model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_normal = transpose(inverse(mat3(model))) * a_normal;
  v_uv = a_uv * i_uv.zw + i_uv.xy;
  v_color = i_color;
  v_emission = i_params.x;
  gl_Position = u_view_proj * world;
}
)";

// Back faces flip the normal, so thin meshes are lit from both sides; this relies on the
// renderer's winding setting. A surface edge-on to the light still gets 0.45 / 1.45, about 0.31,
// of the wrap term. Emission 1 replaces the lighting with slightly brightened albedo, but fog
// still covers it.
const char* const kMeshFragment = "#version 330 core\n" RF_FOG R"(
uniform sampler2D u_texture;
uniform vec3 u_light_dir;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in float v_emission;
out vec4 o_color;
void main() {
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  vec4 albedo = texture(u_texture, v_uv) * v_color;
  // Wrapped Lambert keeps the shadow side soft; the ambient leans to the sky above.
  float wrap = clamp((dot(n, -u_light_dir) + 0.45) / 1.45, 0.0, 1.0);
  vec3 ambient = u_ambient * mix(0.78, 1.08, n.y * 0.5 + 0.5);
  vec3 lit = albedo.rgb * (ambient + u_light_color * wrap * 0.72);
  vec3 color = mix(lit, albedo.rgb * 1.05, clamp(v_emission, 0.0, 1.0));
  color = mix(color, u_fog_color, FogAt(v_world));
  o_color = vec4(color, albedo.a);
}
)";

const char* const kSpriteFragment = "#version 330 core\n" RF_FOG R"(
uniform sampler2D u_texture;
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in float v_emission;
out vec4 o_color;
void main() {
  vec4 c = texture(u_texture, v_uv) * v_color;
  if (c.a < 0.01) discard;
  o_color = vec4(mix(c.rgb, u_fog_color, FogAt(v_world)), c.a);
}
)";

// The radius is 0 at the quad's centre and 1 at the middle of each edge, so the corners are fully
// clear. Fog lowers the alpha instead of tinting, which lets a distant shadow vanish into ground
// that is already fogged.
const char* const kShadowFragment = "#version 330 core\n" RF_FOG R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in float v_emission;
out vec4 o_color;
void main() {
  float r = length(v_uv - vec2(0.5)) * 2.0;
  float a = v_color.a * (1.0 - smoothstep(0.15, 1.0, r));
  o_color = vec4(v_color.rgb, a * (1.0 - FogAt(v_world)));
}
)";

// Vertex ids 0, 1 and 2 give (-1, -1), (3, -1) and (-1, 3), one triangle that covers the screen
// without any vertex buffer. With z equal to w the depth is exactly the far plane.
const char* const kSkyVertex = R"(#version 330 core
out vec2 v_ndc;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
  v_ndc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Unprojects the pixel at the near and far planes and takes the direction between them, so no eye
// position is needed.
const char* const kSkyFragment = R"(#version 330 core
uniform mat4 u_inverse_view_proj;
uniform vec3 u_horizon;
uniform vec3 u_sky;
in vec2 v_ndc;
out vec4 o_color;
void main() {
  vec4 a = u_inverse_view_proj * vec4(v_ndc, -1.0, 1.0);
  vec4 b = u_inverse_view_proj * vec4(v_ndc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  float up = dir.y;
  vec3 color = mix(u_horizon, u_sky, smoothstep(-0.02, 0.3, up));
  color = mix(color, u_horizon * 0.93, smoothstep(0.0, -0.4, up));
  o_color = vec4(color, 1.0);
}
)";

// Corners run from -0.5 to 0.5, so w is the full width: size 2 reaches 1 unit to each side of the
// centre. Doubling the corner gives the fragment stage a radius of 1 at the edge middles.
const char* const kParticleVertex = R"(#version 330 core
layout(location = 0) in vec2 a_corner;
layout(location = 3) in vec4 i_position_size;
layout(location = 7) in vec4 i_color;
uniform mat4 u_view_proj;
uniform vec3 u_right;
uniform vec3 u_up;
out vec2 v_corner;
out vec4 v_color;
out vec3 v_world;
void main() {
  vec3 world = i_position_size.xyz + (u_right * a_corner.x + u_up * a_corner.y) * i_position_size.w;
  v_corner = a_corner * 2.0;
  v_color = i_color;
  v_world = world;
  gl_Position = u_view_proj * vec4(world, 1.0);
}
)";

const char* const kParticleFragment = "#version 330 core\n" RF_FOG R"(
in vec2 v_corner;
in vec4 v_color;
in vec3 v_world;
out vec4 o_color;
void main() {
  float r = length(v_corner);
  float a = v_color.a * (1.0 - smoothstep(0.55, 1.0, r));
  if (a < 0.01) discard;
  o_color = vec4(mix(v_color.rgb, u_fog_color, FogAt(v_world)), a);
}
)";

// Trail vertices arrive in world space, so there is no model matrix.
const char* const kTrailVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 7) in vec4 a_color;
uniform mat4 u_view_proj;
out vec4 v_color;
out vec3 v_world;
void main() {
  v_color = a_color;
  v_world = a_position;
  gl_Position = u_view_proj * vec4(a_position, 1.0);
}
)";

const char* const kTrailFragment = "#version 330 core\n" RF_FOG R"(
in vec4 v_color;
in vec3 v_world;
out vec4 o_color;
void main() {
  o_color = vec4(mix(v_color.rgb, u_fog_color, FogAt(v_world)), v_color.a);
}
)";

#undef RF_FOG

}  // namespace rf::gl::shaders
