#pragma once
// A bullet's look: its colour, taken from EX_GameManager.bulletColors by the level of the gun that
// fired it (cyclically), on the bullet's own material copy and on its trail.
#include <vector>

#include "platform/scene/node.h"

namespace rf {
class MeshRenderer;
class Trail;
}  // namespace rf

namespace rowfire {

class BulletController : public rf::Component {
 public:
  // Editor-set.
  rf::Ref<rf::Trail> _trailRenderer;  // may be empty: then only the material is coloured
  std::vector<rf::Color> _colors;     // kept for the data; the colours come from the game manager

  // Sets the level and recolours at once.
  void SetLevel(int level);
  int CurrentLevel() const { return _currentLevel; }
  // The colour of `level` among `colors` (level mod their count); white when there are none.
  static rf::Color ColorFor(int level, const std::vector<rf::Color>& colors);

  void Awake() override;
  void Start() override { Recolour(); }

 private:
  void Recolour();

  rf::Ref<rf::MeshRenderer> _renderer;  // the first renderer in the bullet's tree
  int _currentLevel = 0;
};

}  // namespace rowfire
