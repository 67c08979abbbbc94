/*
 * Decodes pictures from the data folder, writes PNG files and reads texture references, which are
 * checked for an existing file but not decoded.
 */
#include "platform/render/texture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <filesystem>

#include "platform/core/resources.h"
#include "platform/render/texture_codec.h"

namespace rf {

bool LoadImage(const std::string& data_path, Image& out, std::string& error) {
  std::string bytes;
  if (!resources::ReadText(data_path, bytes, error)) {
    error = data_path + ": " + error;
    return false;
  }
  int w = 0, h = 0, channels = 0;
  // The final 4 makes stb_image return RGBA whatever the file holds; channels receives the file's
  // own count and is not used.
  stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!pixels) {
    error = data_path + ": not a picture (" + stbi_failure_reason() + ")";
    return false;
  }
  out.width = w;
  out.height = h;
  // Copied so that the stb buffer can be freed at once; 2 x 3 pixels take 24 bytes.
  out.rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
  stbi_image_free(pixels);
  return true;
}

bool WritePng(const std::string& file, const Image& image, std::string& error) {
  // The PNG writer reads width x height x 4 bytes, so a shorter buffer would be read past its end.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != size_t(image.width) * size_t(image.height) * 4) {
    error = file + ": no picture to write";
    return false;
  }
  if (!stbi_write_png(file.c_str(), image.width, image.height, 4, image.rgba.data(),
                      image.width * 4)) {
    error = file + ": cannot be written";
    return false;
  }
  return true;
}

}  // namespace rf

namespace rf::reflect {

void Codec<TextureRef>::Read(TextureRef& v, const Json& j, ReadContext& ctx) {
  if (j.is_null()) {
    v = {};
    return;
  }
  if (!j.is_string()) return ctx.Error("expected a texture path (string) or null");
  const std::string path = j.get<std::string>();
  std::string why;
  const auto file = resources::Resolve(path, &why);
  if (!file) return ctx.Error("texture \"" + path + "\": " + why);
  // With an error code the check does not throw; a failure counts as not found.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(*file, ec))
    return ctx.Error("texture \"" + path + "\": file not found");
  // Keeps the path as written in the data, not the resolved file.
  v.path = path;
}

}  // namespace rf::reflect
