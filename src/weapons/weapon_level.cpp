/*
 * Turns a level into a model, attachments, a texture row and a label by integer division and
 * remainder. Nothing is stored, so equal inputs give equal results. A model count of zero or less
 * gives 0 instead of a division by zero.
 */
#include "weapons/weapon_level.h"

#include <algorithm>

namespace rowfire::weapon_level {

int FloorMod(int value, int divisor) {
  if (divisor <= 0) return 0;
  // The remainder takes the sign of `value`: -1 % 36 is -1, which becomes row 35.
  const int r = value % divisor;
  return r < 0 ? r + divisor : r;
}

int Bounded(long long level) {
  return static_cast<int>(std::clamp<long long>(level, -kMaxLevel, kMaxLevel));
}

// With six models, level 11 is step 1, and level -1 is -((1 + 5) / 6) = -1.
int ModelStep(int level, int models) {
  if (models <= 0) return 0;
  // Floor, not truncation, so that a negative level stays below model 0.
  return level >= 0 ? level / models : -((-level + models - 1) / models);
}

int ModelIndex(int level, int models) {
  if (models <= 0) return 0;
  return std::clamp(ModelStep(level, models), 0, models - 1);
}

int AttachmentCount(int level, int models) {
  return FloorMod(level, models);
}

int AttachmentAddedBy(int level, int models) {
  const int a = FloorMod(level, models);
  return a < kAttachments ? a : -1;
}

int TextureRow(int level) {
  return FloorMod(level, kTextureRows);
}

rf::Vec2 TextureOffset(int level) {
  return {0.0f, static_cast<float>(TextureRow(level)) * kTextureRowStep};
}

std::string LabelText(int level) {
  return "Lv." + std::to_string(level + 1);
}

}  // namespace rowfire::weapon_level
