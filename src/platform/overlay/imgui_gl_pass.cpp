/*
 * Turns ImGui's finished draw lists into GL calls with one small textured, vertex-coloured
 * program. The constructor makes the GL objects and registers the font atlas texture with ImGui,
 * so an ImGui context must exist first. Each Draw sets the state once, then uploads and draws list
 * after list through one shared pair of buffers. Texture ids travel through ImGui: the GL name
 * stored there at upload comes back in the draw commands.
 */
#include "platform/overlay/imgui_gl_pass.h"

#include <imgui.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/log.h"
#include "platform/render/gl/gl_util.h"

namespace rf {
namespace {

constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 7) in vec4 a_color;
uniform mat4 u_projection;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
}
)";

constexpr const char* kFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 frag_color;
void main() {
  frag_color = v_color * texture(u_texture, v_uv);
}
)";

}  // namespace

struct ImGuiGlPass::Impl {
  GLuint program = 0, vao = 0, vbo = 0, ibo = 0, font_texture = 0;
  GLint projection = -1, sampler = -1;

  Impl() {
    std::string error;
    program = gl::BuildProgram(kVertex, kFragment, error);
    if (!program) log::Error("overlay: the screen overlay program does not build: " + error);
    projection = glGetUniformLocation(program, "u_projection");
    sampler = glGetUniformLocation(program, "u_texture");
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);  // kept by the VAO
    const auto at = [](size_t offset) { return reinterpret_cast<void*>(offset); };
    glEnableVertexAttribArray(gl::kPosition);
    glVertexAttribPointer(gl::kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          at(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(gl::kUv);
    glVertexAttribPointer(gl::kUv, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          at(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(gl::kColor);
    // Four bytes per colour, normalised so that 255 reaches the shader as 1.0.
    glVertexAttribPointer(gl::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                          at(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);
    UploadFont();
  }

  ~Impl() {
    glDeleteTextures(1, &font_texture);
    glDeleteBuffers(1, &ibo);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    if (program) glDeleteProgram(program);
  }

  void UploadFont() {
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    glGenTextures(1, &font_texture);
    glBindTexture(GL_TEXTURE_2D, font_texture);
    // No mipmaps are uploaded, and with GL's default minifying filter the texture would count as
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(font_texture)));
  }

  void SetState(const ImDrawData& data, int fb_width, int fb_height) {
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own factors so that an opaque target stays opaque: source 0.5 over 1.0 gives
    // 0.5 + 1.0 * 0.5 = 1.0, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, fb_width, fb_height);
    const float l = data.DisplayPos.x, r = data.DisplayPos.x + data.DisplaySize.x;
    const float t = data.DisplayPos.y, b = data.DisplayPos.y + data.DisplaySize.y;
    // Column-major, mapping ImGui's y-down display rectangle to clip space: for a 540 by 960
    // display at the origin, y = 0 becomes 1 (top) and y = 960 becomes -2 + 1 = -1 (bottom).
    const float ortho[16] = {
        2.0f / (r - l), 0.0f, 0.0f, 0.0f,  0.0f, 2.0f / (t - b),    0.0f,
        0.0f,           0.0f, 0.0f, -1.0f, 0.0f, (r + l) / (l - r), (t + b) / (b - t),
        0.0f,           1.0f};
    glUseProgram(program);
    glUniformMatrix4fv(projection, 1, GL_FALSE, ortho);
    glUniform1i(sampler, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao);
  }

  void DrawList(const ImDrawList& list, const ImDrawData& data, int fb_height) {
    // The array buffer binding is not VAO state, so it is bound again for the upload; the index
    // buffer comes with the VAO that SetState left bound.
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.VtxBuffer.Size) * sizeof(ImDrawVert),
                 list.VtxBuffer.Data, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list.IdxBuffer.Size) * sizeof(ImDrawIdx),
                 list.IdxBuffer.Data, GL_STREAM_DRAW);
    const ImVec2 origin = data.DisplayPos, scale = data.FramebufferScale;
    const GLenum index_type = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.UserCallback) {
        // ResetRenderState is a marker value, not a callable function, so it is skipped.
        if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(&list, &cmd);
        continue;
      }
      const float x0 = (cmd.ClipRect.x - origin.x) * scale.x;
      const float y0 = (cmd.ClipRect.y - origin.y) * scale.y;
      const float x1 = (cmd.ClipRect.z - origin.x) * scale.x;
      const float y1 = (cmd.ClipRect.w - origin.y) * scale.y;
      // glScissor rejects negative sizes, and an empty clip rectangle would show nothing.
      if (x1 <= x0 || y1 <= y0) continue;
      // Clip rectangles count y downwards, GL from the bottom edge: with a height of 960, y from
      // 100 to 300 gives a scissor box starting at 660, 200 high.
      glScissor(GLint(x0), GLint(float(fb_height) - y1), GLsizei(x1 - x0), GLsizei(y1 - y0));
      glBindTexture(GL_TEXTURE_2D, GLuint(reinterpret_cast<intptr_t>(cmd.GetTexID())));
      // IdxOffset counts indices, while GL wants a byte offset into the bound index buffer: 300
      // becomes 600 with 16-bit indices.
      const void* first = reinterpret_cast<void*>(size_t(cmd.IdxOffset) * sizeof(ImDrawIdx));
#ifdef __EMSCRIPTEN__
      // WebGL 2 has no base vertex; ImGui keeps each list's indices within 16 bits there.
      glDrawElements(GL_TRIANGLES, GLsizei(cmd.ElemCount), index_type, first);
#else
      glDrawElementsBaseVertex(GL_TRIANGLES, GLsizei(cmd.ElemCount), index_type, first,
                               GLint(cmd.VtxOffset));
#endif
    }
  }
};

ImGuiGlPass::ImGuiGlPass() : impl_(std::make_unique<Impl>()) {
#ifndef __EMSCRIPTEN__
  // Lets ImGui give commands their own VtxOffset, which the base vertex draw adds to each index,
  // so 16-bit indices can reach past 65,536 vertices in one list.
  ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
#endif
}

ImGuiGlPass::~ImGuiGlPass() = default;

void ImGuiGlPass::RebuildGpuObjects() {
  // The old objects go first: new ones made before the deletes could get the same GL names, and
  // the deletes would then destroy them.
  impl_.reset();
  impl_ = std::make_unique<Impl>();
}

void ImGuiGlPass::Draw(const ImDrawData& data) {
  const int fb_width = int(data.DisplaySize.x * data.FramebufferScale.x);
  const int fb_height = int(data.DisplaySize.y * data.FramebufferScale.y);
  // Also keeps SetState from dividing by a zero display size; GL state stays untouched on this
  // path.
  if (fb_width <= 0 || fb_height <= 0 || data.CmdListsCount == 0) return;
  impl_->SetState(data, fb_width, fb_height);
  for (int i = 0; i < data.CmdListsCount; ++i) impl_->DrawList(*data.CmdLists[i], data, fb_height);
  // What the 3D renderer does not set itself at the start of a frame.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  glUseProgram(0);
}

}  // namespace rf
