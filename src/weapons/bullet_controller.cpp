/*
 * Colours a bullet and its trail by level. SetLevel stores the level and recolours at once, and
 * Start recolours again with the stored level. Both use the renderer that Awake looks up, so a
 * call before Awake reaches only the trail.
 */
#include "weapons/bullet_controller.h"

#include "framework/ex_game_manager.h"
#include "platform/core/once_log.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/trail.h"
#include "weapons/weapon_level.h"

namespace rowfire {

void BulletController::Awake() {
  _renderer = GetNode()->GetComponentInChildren<rf::MeshRenderer>();
  // Pooled bullets are created up front: their own material copy is made now, not at the
  // first shot, so firing never allocates.
  if (rf::MeshRenderer* renderer = _renderer.Get()) renderer->MutableMaterial(0);
}

void BulletController::SetLevel(int level) {
  _currentLevel = level;
  Recolour();
}

rf::Color BulletController::ColorFor(int level, const std::vector<rf::Color>& colors) {
  if (colors.empty()) return rf::Color(1.0f);
  // With 4 colours, level 5 gives index 1, so levels past the table start over.
  return colors[static_cast<size_t>(
      weapon_level::FloorMod(level, static_cast<int>(colors.size())))];
}

void BulletController::Recolour() {
  const EX_GameManager* game = EX_GameManager::Instance();
  // Without a game manager the bullet keeps its present colours.
  if (!game) return;
  if (game->bulletColors.empty())
    rf::OnceLog::ForHost().Error("EX_GameManager.bulletColors is empty; bullets stay white");
  const rf::Color c = ColorFor(_currentLevel, game->bulletColors);
  if (rf::MeshRenderer* renderer = _renderer.Get())
    if (rf::Material* own = renderer->MutableMaterial(0)) own->SetColor(c);
  if (rf::Trail* trail = _trailRenderer.Get()) {
    trail->SetStartColor(c);
    // The trail's end keeps the hue, but its alpha is fixed at 0.5 whatever the table holds.
    trail->SetEndColor(rf::Color(c.r, c.g, c.b, 0.5f));
  }
}

}  // namespace rowfire
