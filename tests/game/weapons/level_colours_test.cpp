// The level colours a red-green colour-blind player sees: neighbouring gun levels (the pairs that
// merge and the guns beside them) must differ in more than hue. Each level's band of the shipped
// level texture, sampled where the gun's material offset puts it, is passed through the Machado
// 2009 deuteranopia matrix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/render/texture.h"
#include "weapons/weapon_level.h"

namespace rowfire::testing {
namespace {

constexpr float kDeuteranopia[3][3] = {{0.367322f, 0.860646f, -0.227968f},
                                       {0.280085f, 0.672501f, 0.047413f},
                                       {-0.011820f, 0.042940f, 0.968881f}};

float Linear(uint8_t c) {
  const float s = c / 255.0f;
  return s <= 0.04045f ? s / 12.92f : std::pow((s + 0.055f) / 1.055f, 2.4f);
}

// Relative luminance of one pixel as a deuteranope sees it.
float SeenLuminance(const uint8_t* rgba) {
  const float lin[3] = {Linear(rgba[0]), Linear(rgba[1]), Linear(rgba[2])};
  float seen[3];
  for (int i = 0; i < 3; ++i)
    seen[i] =
        kDeuteranopia[i][0] * lin[0] + kDeuteranopia[i][1] * lin[1] + kDeuteranopia[i][2] * lin[2];
  return 0.2126f * seen[0] + 0.7152f * seen[1] + 0.0722f * seen[2];
}

struct Band {
  float luminance = 0.0f;  // mean across the band
  int grooves = 0;         // dark runs across the band
};

// The picture row in the middle of the band the gun samples at `level` (texture coordinates
// start at the bottom row and wrap).
Band BandOf(const rf::Image& image, int level) {
  constexpr float kBandHeight = 0.02f;  // the gun material's texture scale y
  float v = weapon_level::TextureOffset(level).y + kBandHeight * 0.5f;
  v -= std::floor(v);
  const int y = std::clamp(static_cast<int>((1.0f - v) * image.height), 0, image.height - 1);
  std::vector<float> row;
  for (int x = 0; x < image.width; ++x)
    row.push_back(SeenLuminance(&image.rgba[(size_t(y) * image.width + x) * 4]));
  Band band;
  for (float l : row) band.luminance += l / row.size();
  std::vector<float> sorted = row;
  std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
  const float dark = sorted[sorted.size() / 2] * 0.5f;
  bool in_groove = false;
  for (float l : row) {
    if (l < dark && !in_groove) ++band.grooves;
    in_groove = l < dark;
  }
  return band;
}

TEST(LevelColours, NeighbouringLevelsDifferInBrightnessAndPatternForADeuteranope) {
  rf::Image image;
  std::string error;
  ASSERT_TRUE(rf::LoadImage("textures/gun_levels.png", image, error)) << error;
  // The levels a run meets: Lv.1 to Lv.12.
  constexpr int kRunLevels = 12;
  constexpr float kMinLuminanceStep = 0.05f;
  for (int level = 0; level + 1 < kRunLevels; ++level) {
    const Band a = BandOf(image, level), b = BandOf(image, level + 1);
    SCOPED_TRACE("Lv." + std::to_string(level + 1) + " against Lv." + std::to_string(level + 2));
    EXPECT_GE(std::fabs(a.luminance - b.luminance), kMinLuminanceStep)
        << a.luminance << " vs " << b.luminance;
    EXPECT_NE(a.grooves, b.grooves);
  }
}

}  // namespace
}  // namespace rowfire::testing
