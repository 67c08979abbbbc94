/*
 * Turns world texts and world canvas items into one list of coloured, textured triangles per Draw.
 * Draw takes the camera's axes from the view matrix, Gather picks and sorts what lies beyond the
 * near plane, and the item methods append through Quad, which cuts the vertices into runs of one
 * texture. Submit uploads the list once and issues one GL draw per run. The methods of Impl share
 * the inputs pointer, which is set only while Draw runs, so those that read it cannot be called
 * outside it.
 */
#include "platform/overlay/world_pass.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/core/log.h"
#include "platform/overlay/canvas.h"
#include "platform/overlay/ui_image.h"
#include "platform/overlay/ui_rect.h"
#include "platform/overlay/ui_slider.h"
#include "platform/overlay/ui_text.h"
#include "platform/render/camera.h"
#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/gl_util.h"

namespace rf {
namespace {

// The attribute locations must agree with gl::kPosition, gl::kUv and gl::kColor, which the vertex
// array set up in Impl uses. Positions arrive in world space, so there is no model matrix.
const char* const kVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 7) in vec4 a_color;
uniform mat4 u_view_proj;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_view_proj * vec4(a_position, 1.0);
}
)";

const char* const kFragment = R"(#version 330 core
uniform sampler2D u_texture;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() {
  vec4 c = v_color * texture(u_texture, v_uv);
  if (c.a < 0.004) discard;
  o_color = c;
}
)";

struct Vertex {
  Vec3 position;
  Vec2 uv;
  Vec4 color;
};

// A run of vertices drawn with one texture.
struct Segment {
  unsigned texture = 0;
  size_t first = 0;
  size_t count = 0;
};

// A text block to lay out: its centre, the world vectors of one text unit along the lines and
// up, its line height in those units, and its box (for alignment) in the same units.
struct TextPlacement {
  // The lengths of right and up carry the scale from text units to world units: unit vectors for a
  // world text, the canvas matrix's columns for a canvas text.
  Vec3 centre{0.0f};
  Vec3 right{1, 0, 0};
  Vec3 up{0, 1, 0};
  float line = 1.0f;
  float box_width = 0.0f;  // 0: aligned about the centre
  float pixels = 0.0f;     // drawn line height
};

// What is drawn, far ones first: a world text or one world canvas (a range of items).
struct Drawable {
  float distance = 0.0f;
  // Null means a canvas, and then first and last (exclusive) index the input items.
  const WorldText* text = nullptr;
  size_t first = 0, last = 0;
};

}  // namespace

struct WorldPass::Impl {
  GLuint program = 0, vao = 0, vbo = 0;
  GLint view_proj = -1, sampler = -1;
  std::vector<Vertex> vertices;
  std::vector<Segment> segments;
  const WorldPassInputs* in = nullptr;
  Vec3 eye{0.0f}, forward{0, 0, 1}, cam_right{1, 0, 0}, cam_up{0, 1, 0};

  Impl() {
    std::string error;
    program = gl::BuildProgram(kVertex, kFragment, error);
    // A failed build leaves program at 0, which Draw tests before it does anything else, so the
    // pass draws nothing.
    if (!program) log::Error("overlay: the world overlay program does not build: " + error);
    view_proj = glGetUniformLocation(program, "u_view_proj");
    sampler = glGetUniformLocation(program, "u_texture");
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glEnableVertexAttribArray(gl::kPosition);
    glVertexAttribPointer(gl::kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(gl::kUv);
    glVertexAttribPointer(gl::kUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(gl::kColor);
    glVertexAttribPointer(gl::kColor, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
  }
  ~Impl() {
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    if (program) glDeleteProgram(program);
  }

  // Labels fade out well before the objects they sit on, so far rows do not clutter the horizon.
  float Fade(float distance) const {
    // A smoothstep from 1 down to 0. With fog from 100 to 200 the fade starts at 60 and ends at
    // 110; at 85, f is 0.5 and the result is 0.5. The floor of 1e-3 avoids dividing by zero when
    // fogStart equals fogEnd.
    const Camera& c = *in->camera;
    const float start = c.fogStart * 0.6f, end = start + (c.fogEnd - c.fogStart) * 0.5f;
    const float f = std::clamp((distance - start) / std::max(end - start, 1e-3f), 0.0f, 1.0f);
    return 1.0f - f * f * (3.0f - 2.0f * f);
  }

  float PixelsPerMetre(const Vec3& at) const {
    // Uses the depth along the view direction, not the straight distance, and keeps it above zero
    // for a point level with the eye or behind it.
    return in->camera->PixelsPerUnit(std::max(glm::dot(at - eye, forward), 1e-3f), in->screen.y);
  }

  void Quad(unsigned texture, const Vec3 (&p)[4], const Vec2 (&uv)[4], const Vec4& color) {
    // Extends just the last run, because joining an earlier run of the same texture would break
    // the back-to-front order. Quads with textures A, A, B, A give three runs.
    if (segments.empty() || segments.back().texture != texture)
      segments.push_back({texture, vertices.size(), 0});
    // The corners go round the quad, so two triangles share the diagonal from 0 to 2.
    for (int i : {0, 1, 2, 0, 2, 3}) vertices.push_back({p[i], uv[i], color});
    segments.back().count += 6;
  }

  // Lays the label out line by line, centred vertically on the placement, and adds one quad per
  // visible glyph. The shift moves the whole block in text units, which is how Text makes shadows
  // and outlines from the same glyphs.
  void Glyphs(const TextPlacement& t, const TextLabel& label, ImFont* font, Vec2 shift,
              const Vec4& color) {
    const float s = t.line / font->FontSize;  // text units per font pixel
    std::vector<std::pair<const char*, const char*>> lines;
    const char* begin = label.text.c_str();
    for (const char* c = begin;; ++c)
      if (*c == '\n' || *c == 0) {
        // Lines are pointer pairs into label.text, without the newline. An empty line keeps its
        // place and still moves the next one down.
        lines.push_back({begin, c});
        if (*c == 0) break;
        begin = c + 1;
      }
    const Vec3 origin = t.centre + t.right * shift.x + t.up * shift.y;
    float top = t.line * float(lines.size()) * 0.5f;
    for (const auto& [from, to] : lines) {
      const float width = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, from, to).x * s;
      float x = -width * 0.5f;
      if (label.alignment == TextAlign::Left) x = t.box_width > 0 ? -t.box_width * 0.5f : 0.0f;
      if (label.alignment == TextAlign::Right)
        x = t.box_width > 0 ? t.box_width * 0.5f - width : -width;
      for (const char* c = from; c < to;) {
        unsigned int code = 0;
        // Advances at least one byte, so a decoder result of 0 cannot stall the loop.
        c += std::max(1, ImTextCharFromUtf8(&code, c, to));
        const ImFontGlyph* g = font->FindGlyph(static_cast<ImWchar>(code));
        if (!g) continue;
        if (g->Visible) {
          auto at = [&](float gx, float gy) {
            // Glyph y grows downwards from the top of the line while the up vector points up,
            // hence the subtraction.
            return origin + t.right * (x + gx * s) + t.up * (top - gy * s);
          };
          const Vec3 p[4] = {at(g->X0, g->Y0), at(g->X1, g->Y0), at(g->X1, g->Y1),
                             at(g->X0, g->Y1)};
          const Vec2 uv[4] = {{g->U0, g->V0}, {g->U1, g->V0}, {g->U1, g->V1}, {g->U0, g->V1}};
          Quad(in->font_atlas, p, uv, color);
        }
        // Invisible glyphs such as spaces add no quad but still advance.
        x += g->AdvanceX * s;
      }
      top -= t.line;
    }
  }

  // Draws shadow, outline and fill in that order; depth writes are off, so each layer paints over
  // the one before. Text under 3 pixels tall or almost transparent is skipped before any layout
  // work.
  void Text(const TextPlacement& t, const TextLabel& label, float fade) {
    if (label.text.empty() || t.pixels < 3.0f) return;
    ImFont* font = in->font_for(t.pixels);
    const Vec4 fill(Vec3(label.color), label.color.a * fade);
    if (fill.a <= 0.003f) return;
    const float units_per_px = t.line / t.pixels;
    if (label.shadow) {
      // The offset is 6% of the line height but at least one pixel: 3 pixels for a 50-pixel line,
      // 1 for a 10-pixel one. units_per_px turns it back into text units.
      const float d = std::max(1.0f, t.pixels * 0.06f) * units_per_px;
      Glyphs(t, label, font, {d, -d}, Vec4(0, 0, 0, 0.45f * fill.a));
    }
    if (label.outlineWidth > 0.0f) {
      // The outline width is scaled as if given for a 40-pixel line, so a width of 4 on a 20-pixel
      // line gives a radius of 2 pixels. Eight copies, 45 degrees apart, form the edge.
      const float r = label.outlineWidth * t.pixels / 40.0f * units_per_px;
      const Vec4 edge(Vec3(label.outlineColor), label.outlineColor.a * fill.a);
      for (int i = 0; i < 8; ++i) {
        const float a = float(i) * 0.785398f;
        Glyphs(t, label, font, {std::cos(a) * r, std::sin(a) * r}, edge);
      }
    }
    Glyphs(t, label, font, {0, 0}, fill);
  }

  float FitLine(const TextLabel& label, Vec2 box) const {
    if (!label.autoSize) return label.fontSize;
    ImFont* probe = in->font_for(40.0f);
    // Measures the text's width at font size 1, whatever size the probe font really has: 200
    // pixels wide at size 40 gives 5.
    const Vec2 at_one(probe->CalcTextSizeA(probe->FontSize, FLT_MAX, 0.0f, label.text.c_str()).x /
                          probe->FontSize,
                      1.0f);
    return FittedFontSize(label, at_one, box);
  }

  void WorldTextItem(const WorldText& w, float distance) {
    TextPlacement t;
    t.centre = w.GetNode()->Position();
    t.right = cam_right;
    t.up = cam_up;
    const float scale = std::abs(w.GetNode()->LossyScale().y);
    const UiRect* box = w.GetNode()->GetComponent<UiRect>();
    // The box and font size are in local units, so the text is fitted first and scaled to world
    // units afterwards.
    t.line = (box ? FitLine(w, box->sizeDelta) : w.fontSize) * scale;
    t.box_width = box ? box->sizeDelta.x * scale : 0.0f;
    t.pixels = t.line * PixelsPerMetre(t.centre);
    Text(t, w, Fade(distance));
  }

  // Adds the filled part of a rectangle given in the canvas plane, with m taking it to the world.
  // Min and max are copies, so cutting them leaves the layout item as it was.
  void Image(const UiImage& image, const Mat4& m, Vec2 min, Vec2 max, float fade) {
    Vec4 color = image.color;
    color.a *= fade;
    if (color.a <= 0.003f || image.fillAmount <= 0.0f) return;
    const float f = std::clamp(image.fillAmount, 0.0f, 1.0f);
    Vec2 uv0(0, 0), uv1(1, 1);
    const bool vertical = image.fillMethod == FillMethod::Vertical;
    const int axis = vertical ? 1 : 0;  // radial fills show as horizontal in the world
    if (f < 1.0f) {
      // Cuts the rectangle and its texture range by the same fraction, so a picture is cropped
      // rather than squeezed. From 0 to 200 at 0.25, max becomes 50 and uv1 0.25; from the end,
      // min becomes 150 and uv0 0.75.
      const float span = (max[axis] - min[axis]) * f;
      if (image.fillFromEnd) {
        min[axis] = max[axis] - span;
        uv0[axis] = 1.0f - f;
      } else {
        max[axis] = min[axis] + span;
        uv1[axis] = f;
      }
    }
    auto world = [&](float x, float y) { return Vec3(m * Vec4(x, y, 0.0f, 1.0f)); };
    const Vec3 p[4] = {world(min.x, max.y), world(max.x, max.y), world(max.x, min.y),
                       world(min.x, min.y)};
    if (!image.sprite) {
      // All four corners sample one white texel of the font atlas, which gives a flat colour and
      // lets plain rectangles share a run with glyphs.
      const Vec2 w = in->white_uv;
      const Vec2 uv[4] = {w, w, w, w};
      Quad(in->font_atlas, p, uv, color);
      return;
    }
    // Pictures are stored bottom row first.
    const Vec2 uv[4] = {{uv0.x, uv1.y}, {uv1.x, uv1.y}, {uv1.x, uv0.y}, {uv0.x, uv0.y}};
    Quad(in->texture(image.sprite.path), p, uv, color);
  }

  void Slider(const UiSlider& s, const Mat4& m, Vec2 min, Vec2 max, float fade) {
    // Two temporary images without a sprite stand for the track and the filled part. The track
    // goes first so that the fill covers it.
    UiImage back;
    back.color = s.backgroundColor;
    Image(back, m, min, max, fade);
    UiImage fill;
    fill.color = s.fillColor;
    fill.fillAmount = s.NormalizedValue();
    Image(fill, m, min, max, fade);
  }

  void CanvasItem(const OverlayItem& item, float fade) {
    const Node& n = *item.node;
    if (!n.ActiveInHierarchy()) return;
    // The item's rectangle is already in the canvas plane, so the canvas node's matrix applies,
    // not the item node's own.
    const Mat4 m = item.canvas->GetNode()->WorldMatrix();
    if (const UiImage* image = n.GetComponent<UiImage>(); image && image->Enabled())
      Image(*image, m, item.min, item.max, fade);
    if (const UiSlider* slider = n.GetComponent<UiSlider>(); slider && slider->Enabled())
      Slider(*slider, m, item.min, item.max, fade);
    const UiText* text = n.GetComponent<UiText>();
    if (!text || !text->Enabled()) return;
    TextPlacement t;
    const Vec2 centre = (item.min + item.max) * 0.5f;
    t.centre = Vec3(m * Vec4(centre, 0.0f, 1.0f));
    t.right = Vec3(m[0]);
    t.up = Vec3(m[1]);
    // Dividing by the item's scale gives the box in layout units, where the font size is fitted;
    // multiplying by scale.y brings the line height back to canvas units. The floor guards against
    // a zero scale.
    const Vec2 box = (item.max - item.min) / glm::max(item.scale, Vec2(1e-6f));
    t.line = FitLine(*text, box) * item.scale.y;
    t.box_width = item.max.x - item.min.x;
    t.pixels = t.line * glm::length(t.up) * PixelsPerMetre(t.centre);
    Text(t, *text, fade);
  }

  void Gather(std::vector<Drawable>& out) const {
    for (const WorldText* w : in->scene->FindComponents<WorldText>()) {
      const Vec3 at = w->GetNode()->Position();
      if (glm::dot(at - eye, forward) > in->camera->nearClip)
        out.push_back({glm::distance(at, eye), w, 0, 0});
    }
    const auto& items = *in->items;
    // Relies on world canvases coming first and on each canvas's items being adjacent: the loop
    // stops at the first other canvas, and each range i to j becomes one drawable. Items within a
    // range keep their order.
    for (size_t i = 0; i < items.size() && items[i].canvas->worldSpace;) {
      size_t j = i;
      while (j < items.size() && items[j].canvas == items[i].canvas) ++j;
      const Vec3 at = items[i].canvas->GetNode()->Position();
      if (glm::dot(at - eye, forward) > in->camera->nearClip)
        out.push_back({glm::distance(at, eye), nullptr, i, j});
      i = j;
    }
    // A stable sort keeps the gathering order for equal distances, so such drawables do not swap
    // between frames.
    std::stable_sort(out.begin(), out.end(),
                     [](const Drawable& a, const Drawable& b) { return a.distance > b.distance; });
  }

  int Submit() {
    const Mat4 vp = in->camera->ProjectionMatrix(in->screen.x / std::max(1.0f, in->screen.y)) *
                    in->camera->ViewMatrix();
    glViewport(0, 0, GLsizei(in->screen.x), GLsizei(in->screen.y));
    glUseProgram(program);
    glUniformMatrix4fv(view_proj, 1, GL_FALSE, &vp[0][0]);
    glUniform1i(sampler, 0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Blended quads test against the scene's depth but do not write it, so those in one plane,
    // such as a label on its panel, cannot hide each other. Order alone decides what is on top.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(Vertex), vertices.data(),
                 GL_STREAM_DRAW);
    for (const Segment& s : segments) {
      glBindTexture(GL_TEXTURE_2D, s.texture);
      glDrawArrays(GL_TRIANGLES, GLint(s.first), GLsizei(s.count));
    }
    glBindVertexArray(0);
    // Depth writes must be back on before the next depth clear, since glClear obeys the depth
    // mask.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glDisable(GL_DEPTH_TEST);
    return static_cast<int>(segments.size());
  }
};

WorldPass::WorldPass() : impl_(std::make_unique<Impl>()) {}
WorldPass::~WorldPass() = default;

void WorldPass::RebuildGpuObjects() {
  // The old objects go first. Their destructor deletes by GL name, and run after the new ones were
  // made it could delete fresh objects that received the same names.
  impl_.reset();
  impl_ = std::make_unique<Impl>();
}

void WorldPass::Draw(const WorldPassInputs& in) {
  Impl& d = *impl_;
  draw_calls_ = 0;
  if (!in.camera || !in.scene || !in.items || !d.program) return;
  d.in = &in;
  d.vertices.clear();
  d.segments.clear();
  // The columns of the inverse view matrix are the camera's right, up, backward and position in
  // world space, so the third is negated.
  const Mat4 inverse = glm::inverse(in.camera->ViewMatrix());
  d.cam_right = Vec3(inverse[0]);
  d.cam_up = Vec3(inverse[1]);
  d.forward = -Vec3(inverse[2]);
  d.eye = Vec3(inverse[3]);
  std::vector<Drawable> drawables;
  d.Gather(drawables);
  for (const Drawable& w : drawables) {
    if (w.text) {
      d.WorldTextItem(*w.text, w.distance);
      continue;
    }
    const float fade = d.Fade(w.distance);
    for (size_t i = w.first; i < w.last; ++i) d.CanvasItem((*in.items)[i], fade);
  }
  if (!d.vertices.empty()) draw_calls_ = d.Submit();
  // The inputs belong to the caller, so the pointer is not kept past this call.
  d.in = nullptr;
}

}  // namespace rf
