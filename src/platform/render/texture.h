#pragma once
// Pictures used by materials, sprites and overlay images, named by their data path
// ("textures/coin.png"). Pixels are read on demand (by the GL renderer only), so headless runs
// never decode an image.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/reflect/codec_fwd.h"
#include "platform/scene/node.h"

namespace rf {

// A picture by data path; empty means none (a plain white picture where one is drawn).
struct TextureRef {
  std::string path;
  explicit operator bool() const { return !path.empty(); }
  bool operator==(const TextureRef&) const = default;
};

// Decoded RGBA pixels, rows from the top.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// Decodes a PNG (or any format stb_image reads) from the data folder. False with `error` set
// (naming the file) when it is refused, missing or not a picture.
bool LoadImage(const std::string& data_path, Image& out, std::string& error);

// Writes RGBA pixels (rows from the top) as a PNG at a file system path.
bool WritePng(const std::string& file, const Image& image, std::string& error);

}  // namespace rf

template <>
struct rf::reflect::Codec<rf::TextureRef>;  // texture_codec.h
