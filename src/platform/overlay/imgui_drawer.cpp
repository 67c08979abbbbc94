/*
 * Draws the overlay through ImGui's draw lists. Each Draw() opens an ImGui frame, stores the
 * screen size, pixel scale, camera and held button in Impl, and only then calls the helpers, which
 * rely on those values. World canvases go to their own pass first; screen items go to the
 * background list, the debug panel and the notice to the foreground list, and the GL pass draws
 * the finished lists at the end. Overlay positions are framebuffer pixels with y up, while ImGui
 * uses scaled units with y down, so positions pass through ToIm().
 */
#include "platform/overlay/imgui_drawer.h"

#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "platform/core/log.h"
#include "platform/overlay/canvas.h"
#include "platform/overlay/imgui_gl_pass.h"
#include "platform/overlay/ui_button.h"
#include "platform/overlay/ui_image.h"
#include "platform/overlay/ui_rect.h"
#include "platform/overlay/ui_slider.h"
#include "platform/overlay/ui_text.h"
#include "platform/overlay/world_pass.h"
#include "platform/render/camera.h"
#include "platform/render/display.h"
#include "platform/render/gl_renderer.h"

namespace rf {
namespace {

// Text is drawn from the nearest baked size at or above its size on screen, so a glyph is
// never magnified below 160 px; above that (rare close-ups) it scales up.
constexpr float kFontSizes[] = {14, 20, 28, 40, 56, 80, 112, 160};

ImU32 ToU32(const rf::Color& c) {
  return ImGui::ColorConvertFloat4ToU32(
      ImVec4(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
             std::clamp(c.a, 0.0f, 1.0f)));
}

// An empty text still gives one empty line, so line counts are never zero. A final newline adds no
// line: "a\n" gives one, while "a\n\nb" gives three.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  if (out.empty()) out.push_back("");
  return out;
}

}  // namespace

// Holds references to the display, renderer and overlay, which must outlive the drawer. An ImGui
// context must exist before construction, since the fonts are added to it there.
struct ImGuiDrawer::Impl {
  Display& display;
  GlRenderer& renderer;
  Overlay& overlay;
  // Baked size and font, smallest first and never empty; FontFor() depends on both.
  std::vector<std::pair<float, ImFont*>> fonts;
  // Framebuffer pixels per ImGui unit, refreshed by each Draw().
  float fb_scale = 1.0f;
  Vec2 screen{0.0f};
  ImDrawList* list = nullptr;
  const Camera* camera = nullptr;
  // The button being pressed, or null; it and its descendants are drawn tinted.
  const UiButton* held = nullptr;
  WorldPass world;
  std::unique_ptr<ImGuiGlPass> gl_pass;  // made once the fonts are in the atlas
  std::chrono::steady_clock::time_point last_frame = std::chrono::steady_clock::now();
  double frame_ms = 16.7;

  Impl(Display& d, GlRenderer& r, Overlay& o) : display(d), renderer(r), overlay(o) {
    LoadFonts();
    gl_pass = std::make_unique<ImGuiGlPass>();
  }

  void LoadFonts() {
    ImGuiIO& io = ImGui::GetIO();
    // With an error code, exists() does not throw; a path that cannot be examined counts as
    // missing.
    std::error_code ec;
    if (!std::filesystem::exists(kFontFile, ec)) {
      log::Error(std::string("overlay: font ") + kFontFile +
                 " is missing (install fonts-dejavu-core); using ImGui's own font");
      fonts.push_back({13.0f, io.Fonts->AddFontDefault()});
      return;
    }
    for (float size : kFontSizes) {
      ImFontConfig config;
      // Small glyphs get extra horizontal samples for smoother subpixel placement; large ones gain
      // little and would take up more of the atlas.
      config.OversampleH = size < 40 ? 2 : 1;
      config.OversampleV = 1;
      if (ImFont* f = io.Fonts->AddFontFromFileTTF(kFontFile, size, &config))
        fonts.push_back({size, f});
    }
    // Even if no size could be loaded there must be one font, because FontFor() falls back to the
    // last entry.
    if (fonts.empty()) fonts.push_back({13.0f, io.Fonts->AddFontDefault()});
  }

  // `size` is in framebuffer pixels, not ImGui units, so dense displays get sharper glyphs. A size
  // of 30 picks the 40 font, and 200 gets the 160 one enlarged.
  ImFont* FontFor(float size) const {
    for (const auto& [s, f] : fonts)
      if (s >= size) return f;
    return fonts.back().second;
  }

  // Flips y and scales: on a screen 1920 high at scale 2, (100, 1900) becomes (50, 10). Because of
  // the flip, a box's top-left corner is built from min.x and max.y.
  ImVec2 ToIm(Vec2 px) const { return ImVec2(px.x / fb_scale, (screen.y - px.y) / fb_scale); }

  ImTextureID Texture(const TextureRef& t) {
    // The GL texture name itself travels in the pointer-sized id; it points to nothing.
    return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(renderer.TextureId(t.path)));
  }

  bool UnderHeld(const Node* n) const {
    if (!held) return false;
    // Climbs through the ancestors, so a button's label and icon change together with its
    // background.
    for (; n; n = n->Parent())
      if (n == held->GetNode()) return true;
    return false;
  }

  // --- text ---------------------------------------------------------------------------------

  Vec2 MeasureAtOne(const TextLabel& label) const {
    // Text size per unit of font size, measured once with the 40 pixel font. Two lines, the wider
    // 200 pixels long, give (5, 2).
    ImFont* f = FontFor(kFontSizes[3]);
    Vec2 size(0.0f);
    const auto lines = Lines(label.text);
    for (const auto& line : lines) {
      const ImVec2 s = f->CalcTextSizeA(kFontSizes[3], FLT_MAX, 0.0f, line.c_str());
      size.x = std::max(size.x, s.x);
    }
    size.y = kFontSizes[3] * lines.size();
    return size / kFontSizes[3];
  }

  // Draws `label` in the pixel box [min, max] at `px` pixels per font-size unit.
  void DrawText(const TextLabel& label, Vec2 min, Vec2 max, float px_per_unit, rf::Color tint) {
    if (label.text.empty() || label.color.a * tint.a <= 0.003f) return;
    // Fitting is done in layout units, so the box is converted first and the fitted size is turned
    // back into pixels below. The lower bound avoids a division by zero.
    const Vec2 box = (max - min) / std::max(px_per_unit, 1e-6f);
    const float size_px = FittedFontSize(label, MeasureAtOne(label), box) * px_per_unit;
    if (size_px < 1.0f) return;
    const float size = size_px / fb_scale;  // ImGui units
    // The font is chosen by real pixels but drawn at `size`: 48 pixels at scale 2 use the 56 font
    // at 24 units.
    ImFont* font = FontFor(size_px);
    const auto lines = Lines(label.text);
    const ImVec2 top_left = ToIm(Vec2(min.x, max.y)), bottom_right = ToIm(Vec2(max.x, min.y));
    const float height = size * lines.size();
    // The block is centred vertically whatever the alignment; text taller than the box sticks out
    // equally above and below.
    float y = (top_left.y + bottom_right.y - height) * 0.5f;
    const rf::Color fill = label.color * tint;
    // The outline grows with the text: a width of 2 is 2 pixels at size 40 and 4 pixels at size
    // 80.
    const float outline = label.outlineWidth * size_px / 40.0f / fb_scale;
    for (const auto& line : lines) {
      const float w = font->CalcTextSizeA(size, FLT_MAX, 0.0f, line.c_str()).x;
      float x = top_left.x;
      if (label.alignment == TextAlign::Center) x = (top_left.x + bottom_right.x - w) * 0.5f;
      if (label.alignment == TextAlign::Right) x = bottom_right.x - w;
      DrawLine(font, size, ImVec2(x, y), line, label, fill, outline);
      // One font size per line, the same spacing MeasureAtOne() assumes; a change in one needs the
      // other, or fitted text no longer fills its box as measured.
      y += size;
    }
  }

  // Draws from back to front, as later text covers earlier: shadow, outline, then fill.
  void DrawLine(ImFont* font, float size, ImVec2 at, const std::string& line,
                const TextLabel& label, const rf::Color& fill, float outline) {
    if (label.shadow) {
      rf::Color shade(0, 0, 0, 0.45f * fill.a);
      // The shadow moves right and down by 6% of the size but at least one unit, so it still shows
      // on small text: size 50 gives 3.
      const float d = std::max(1.0f, size * 0.06f);
      list->AddText(font, size, ImVec2(at.x + d, at.y + d), ToU32(shade), line.c_str());
    }
    if (outline > 0.0f) {
      rf::Color edge = label.outlineColor;
      // The outline fades together with the fill, so a tinted or half-transparent label does not
      // leave a solid edge behind.
      edge.a *= fill.a;
      const ImU32 c = ToU32(edge);
      // Eight copies, 45 degrees apart on a circle of the outline's width, form the edge around
      // the fill.
      for (int i = 0; i < 8; ++i) {
        const float a = float(i) * 0.785398f;
        list->AddText(font, size,
                      ImVec2(at.x + std::cos(a) * outline, at.y + std::sin(a) * outline), c,
                      line.c_str());
      }
    }
    list->AddText(font, size, at, ToU32(fill), line.c_str());
  }

  // --- screen elements ----------------------------------------------------------------------

  void DrawImage(const UiImage& image, Vec2 min, Vec2 max, float rounding, rf::Color tint) {
    const rf::Color c = image.color * tint;
    if (c.a <= 0.003f || image.fillAmount <= 0.0f) return;
    const float f = std::clamp(image.fillAmount, 0.0f, 1.0f);
    // A partial radial fill is a plain coloured pie without sprite or rounding; a full one goes on
    // as an ordinary box.
    if (image.fillMethod == FillMethod::Radial && f < 1.0f)
      return DrawPie(min, max, f, c, image.fillFromEnd);
    Vec2 uv0(0, 0), uv1(1, 1);  // uv0 at the bottom-left
    if (f < 1.0f && image.fillMethod == FillMethod::Horizontal) {
      // Box and texture range are cut by the same share, so the sprite is uncovered and not
      // squeezed. For a box from 100 to 300 filled to 0.25, the start side keeps 100..150 with u
      // 0..0.25, the end side 250..300 with u 0.75..1.
      if (image.fillFromEnd) {
        min.x = max.x - (max.x - min.x) * f;
        uv0.x = 1.0f - f;
      } else {
        max.x = min.x + (max.x - min.x) * f;
        uv1.x = f;
      }
    } else if (f < 1.0f) {
      // With y up, the fill normally rises from the bottom edge; from the end it hangs down from
      // the top.
      if (image.fillFromEnd) {
        min.y = max.y - (max.y - min.y) * f;
        uv0.y = 1.0f - f;
      } else {
        max.y = min.y + (max.y - min.y) * f;
        uv1.y = f;
      }
    }
    const ImVec2 a = ToIm(Vec2(min.x, max.y)), b = ToIm(Vec2(max.x, min.y));
    // Applied after the cut, since a nearly empty bar may be narrower than its corners.
    rounding = std::min(rounding, std::min(b.x - a.x, b.y - a.y) * 0.5f);
    if (!image.sprite) {
      list->AddRectFilled(a, b, ToU32(c), rounding);
      return;
    }
    // Textures are stored bottom row first: the top of the box samples v = 1.
    list->AddImageRounded(Texture(image.sprite), a, b, ImVec2(uv0.x, uv1.y), ImVec2(uv1.x, uv0.y),
                          ToU32(c), rounding);
  }

  void DrawPie(Vec2 min, Vec2 max, float f, const rf::Color& c, bool clockwise_from_end) {
    const ImVec2 a = ToIm(Vec2(min.x, max.y)), b = ToIm(Vec2(max.x, min.y));
    const ImVec2 centre((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    const float r = std::min(b.x - a.x, b.y - a.y) * 0.5f;
    // Starts at the top. As ImGui's y points down, a positive sweep runs clockwise on screen, and
    // setting the flag turns it anticlockwise.
    const float start = -1.5707963f, sweep = 6.2831853f * f * (clockwise_from_end ? -1.0f : 1.0f);
    // PathFillConvex() needs convex shapes, which a wedge over half a circle is not. A fill of
    // 0.75 sweeps about 4.71 radians and is split into 4 slices of 67.5 degrees.
    const int pieces = std::max(1, int(std::ceil(std::abs(sweep) / 1.5f)));
    for (int i = 0; i < pieces; ++i) {  // convex slices of at most ~86 degrees
      list->PathLineTo(centre);
      list->PathArcTo(centre, r, start + sweep * i / pieces, start + sweep * (i + 1) / pieces);
      // Filling also clears the path, so the next slice starts afresh from the centre.
      list->PathFillConvex(ToU32(c));
    }
  }

  void DrawSlider(const UiSlider& s, Vec2 min, Vec2 max, float rounding, rf::Color tint) {
    const ImVec2 a = ToIm(Vec2(min.x, max.y)), b = ToIm(Vec2(max.x, min.y));
    rounding = std::min(rounding, (b.y - a.y) * 0.5f);
    list->AddRectFilled(a, b, ToU32(s.backgroundColor * tint), rounding);
    const float t = s.NormalizedValue();
    // An empty slider shows its background alone. Otherwise the fill covers that share of the
    // width: 0.25 of a bar from 20 to 220 ends at 70.
    if (t <= 0.0f) return;
    list->AddRectFilled(a, ImVec2(a.x + (b.x - a.x) * t, b.y), ToU32(s.fillColor * tint), rounding);
  }

  void DrawScreenItem(const OverlayItem& item) {
    const Node& n = *item.node;
    if (!n.ActiveInHierarchy()) return;
    const rf::Color tint = UnderHeld(&n) ? held->pressedTint : rf::Color(1.0f);
    // A node may carry several elements; image, slider and text are drawn in that order, so text
    // ends up on top. Corner radii are converted from layout units to ImGui units here, while
    // DrawText() takes pixels per unit and converts by itself.
    if (const UiImage* image = n.GetComponent<UiImage>(); image && image->Enabled())
      DrawImage(*image, item.min, item.max, image->cornerRadius * item.scale.y / fb_scale, tint);
    if (const UiSlider* slider = n.GetComponent<UiSlider>(); slider && slider->Enabled())
      DrawSlider(*slider, item.min, item.max, slider->cornerRadius * item.scale.y / fb_scale, tint);
    if (const UiText* text = n.GetComponent<UiText>(); text && text->Enabled())
      DrawText(*text, item.min, item.max, item.scale.y, tint);
  }

  bool Project(const Vec3& world, Vec3& out) const {
    // Without a main camera nothing projects, and callers skip the point.
    return camera && camera->WorldToScreen(world, screen, out);
  }

  // The inputs point at the caller's items and at this object, so they are good only for the
  // duration of this call.
  void DrawWorld(const std::vector<OverlayItem>& items) {
    WorldPassInputs in;
    in.scene = &Host::Current().GetScene();
    in.camera = camera;
    in.screen = screen;
    in.items = &items;
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    in.font_atlas = static_cast<unsigned>(reinterpret_cast<intptr_t>(atlas->TexID));
    // A texel known to be white lets plain coloured shapes be drawn with the font texture bound.
    in.white_uv = Vec2(atlas->TexUvWhitePixel.x, atlas->TexUvWhitePixel.y);
    in.font_for = [this](float px) { return FontFor(px); };
    in.texture = [this](const std::string& path) { return renderer.TextureId(path); };
    world.Draw(in);
  }

  // A wrapped block along the bottom edge, in front of everything, so it cannot be missed.
  void DrawNotice(const std::string& text) {
    ImDrawList* fg = ImGui::GetForegroundDrawList();
    // The font is picked for 20 units but drawn at 15, so its glyphs are shrunk and stay crisp.
    ImFont* font = FontFor(20.0f * fb_scale);
    const float size = 15.0f, margin = 6.0f;
    // Leaves one margin outside the box and one inside it on each side: 400 units across give a
    // box from 6 to 394 and text from 12 to 388.
    const float width = std::max(40.0f, screen.x / fb_scale - 4.0f * margin);
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, width, text.c_str());
    const float bottom = screen.y / fb_scale - margin;
    // The box is anchored at its bottom, so a longer notice grows upwards.
    const ImVec2 at(2.0f * margin, bottom - margin - extent.y);
    fg->AddRectFilled(ImVec2(margin, at.y - margin), ImVec2(3.0f * margin + width, bottom),
                      IM_COL32(150, 20, 20, 220), 6.0f);
    fg->AddText(font, size, at, IM_COL32(255, 255, 255, 255), text.c_str(), nullptr, width);
  }

  // --- debug panel --------------------------------------------------------------------------

  void DrawDebug(int overlay_calls) {
    // `overlay_calls` is the previous frame's count, because this frame's is known only after
    // ImGui::Render().
    Host& host = Host::Current();
    const RenderStats& s = renderer.Stats();
    const FrameCounters& c = s.counters;
    char text[640];
    // snprintf() cuts the text at the buffer's size and still terminates it.
    std::snprintf(
        text, sizeof(text),
        "frame %.2f ms (%.0f fps)\nphysics %.2f ms\nrender %.2f ms (list %.2f ms)\n"
        "draw calls %d (+%d overlay)\nbatches %d, instances %d\n"
        "triangles %lld, culled %d, coarser %d\nuploaded %.1f KB\nparticles %d\n"
        "live objects %zu\nnodes %zu, components %zu",
        frame_ms, 1000.0 / std::max(frame_ms, 0.01), host.LastPhysicsMs(), s.cpu_ms, s.build_ms,
        s.draw_calls, overlay_calls, s.batches, s.instances, static_cast<long long>(c.triangles),
        c.culled, c.coarser, static_cast<double>(c.bytes_uploaded) / 1024.0, s.particles,
        host.Objects().LiveCount(), host.GetScene().NodeCount(), host.GetScene().ComponentCount());
    // Whether progress is being saved is what a tester most needs to know when it is not.
    const std::string panel = std::string(text) + "\n" + host.Prefs().Status().Line();
    ImDrawList* fg = ImGui::GetForegroundDrawList();
    ImFont* font = FontFor(20.0f * fb_scale);
    const float size = 16.0f;
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, panel.c_str());
    fg->AddRectFilled(ImVec2(6, 6), ImVec2(18 + extent.x, 18 + extent.y), IM_COL32(0, 0, 0, 170),
                      6.0f);
    fg->AddText(font, size, ImVec2(12, 12), IM_COL32(255, 255, 255, 255), panel.c_str());
    if (!overlay.ColliderLines()) return;
    std::vector<Vec3> lines;
    overlay.ColliderLines()(lines);
    // Points come in pairs, and an odd last one is ignored. A line is dropped whole if either end
    // does not project.
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
      Vec3 a, b;
      if (Project(lines[i], a) && Project(lines[i + 1], b))
        fg->AddLine(ToIm(Vec2(a)), ToIm(Vec2(b)), IM_COL32(80, 255, 120, 220), 1.0f);
    }
  }
};

ImGuiDrawer::ImGuiDrawer(Display& display, GlRenderer& renderer, Overlay& overlay)
    : impl_(std::make_unique<Impl>(display, renderer, overlay)) {}

// Defined here because destroying the unique_ptr needs the complete Impl.
ImGuiDrawer::~ImGuiDrawer() = default;

// Renews both passes' GPU objects; the font list and the rest of the state are kept.
void ImGuiDrawer::RebuildGpuObjects() {
  impl_->gl_pass->RebuildGpuObjects();
  impl_->world.RebuildGpuObjects();
}

void ImGuiDrawer::Draw(const std::vector<OverlayItem>& items, Vec2 screen) {
  Impl& d = *impl_;
  const auto now = std::chrono::steady_clock::now();
  const double ms = std::chrono::duration<double, std::milli>(now - d.last_frame).count();
  // A running average, so the figure stays readable: one 50 ms frame after a steady 16.7 moves it
  // to about 20.
  d.frame_ms = d.frame_ms * 0.9 + ms * 0.1;
  d.last_frame = now;
  // The SDL backend supplies the display size and elapsed time that ImGui::NewFrame() then uses,
  // so it goes first.
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  d.screen = screen;
  d.fb_scale = std::max(1e-3f, d.display.PixelScale());
  // Fetched after NewFrame(), which resets this list for the new frame.
  d.list = ImGui::GetBackgroundDrawList();
  d.camera = Camera::Main();
  d.held = d.overlay.HeldButton();
  d.DrawWorld(items);
  // Items are drawn in the order given, so later ones cover earlier ones.
  for (const OverlayItem& item : items)
    if (!item.canvas->worldSpace) d.DrawScreenItem(item);
  if (d.overlay.DebugVisible()) d.DrawDebug(draw_calls_);
  if (!d.overlay.Notice().empty()) d.DrawNotice(d.overlay.Notice());
  ImGui::Render();
  ImDrawData* data = ImGui::GetDrawData();
  int calls = 0;
  for (int i = 0; i < data->CmdListsCount; ++i) calls += data->CmdLists[i]->CmdBuffer.Size;
  // Kept for the debug panel of the next frame.
  draw_calls_ = calls;
  d.gl_pass->Draw(*data);
}

}  // namespace rf
