/*
 * Tints a road section's walls once, at start. The section's place among its siblings picks a
 * color from the list, and each FinWall below it gets that color, darkened on its first renderer
 * and unchanged on its second.
 */
#include "level_end/wall_palette.h"

#include "level_end/fin_wall.h"
#include "platform/render/mesh_renderer.h"

namespace rowfire {
namespace {

constexpr float kBaseShade = 0.78f;  // the base block a little darker than the upper one

// Siblings without a WallPalette are not counted, so they never shift the colors.
size_t IndexAmongPalettes(const rf::Node& section) {
  const rf::Node* parent = section.Parent();
  if (!parent) return 0;
  size_t index = 0;
  for (const auto& sibling : parent->Children()) {
    if (sibling.get() == &section) break;
    if (sibling->GetComponent<WallPalette>()) ++index;
  }
  return index;
}

void Tint(rf::MeshRenderer* renderer, const rf::Color& color) {
  if (!renderer) return;
  if (rf::Material* m = renderer->MutableMaterial()) m->SetColor(color);
}

}  // namespace

// The list repeats: with 3 colors, index 4 gives 4 % 3 = 1, the second color. The pointer leads
// into `colors`, so changing the vector can invalidate it.
const rf::Color* WallPalette::ColorAt(size_t index) const {
  return colors.empty() ? nullptr : &colors[index % colors.size()];
}

void WallPalette::Start() {
  const rf::Color* color = ColorAt(IndexAmongPalettes(*GetNode()));
  if (!color) return;
  std::vector<FinWall*> walls;
  GetNode()->GetComponentsInChildren(walls, /*include_inactive=*/true);
  const rf::Color base(color->r * kBaseShade, color->g * kBaseShade, color->b * kBaseShade,
                       color->a);
  for (FinWall* wall : walls) {
    if (wall->WallRenderers.size() > 0) Tint(wall->WallRenderers[0].Get(), base);
    if (wall->WallRenderers.size() > 1) Tint(wall->WallRenderers[1].Get(), *color);
  }
}

}  // namespace rowfire
