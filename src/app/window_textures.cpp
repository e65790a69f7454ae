/*
 * Decodes image files into GL textures on demand and hands out their names. Get looks a path up in
 * one of two maps and, on a miss, loads and uploads the file and keeps its name and size there
 * until the destructor deletes them. The white texture is made up front and belongs to neither
 * map, so SizeOf doesn't find it.
 */
#include "app/window_textures.h"

#include <epoxy/gl.h>
#include <stb/stb_image.h>

#include "engine/core/log.h"

namespace reach::app {

TextureCache::TextureCache() {
  const unsigned char white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter wants mipmaps, and this texture has just one level.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
}

TextureCache::~TextureCache() {
  for (auto* loaded : {&scene_, &ui_})
    for (auto& [file, e] : *loaded)
      if (e.texture) glDeleteTextures(1, &e.texture);
  glDeleteTextures(1, &white_);
}

std::pair<int, int> TextureCache::SizeOf(unsigned texture) const {
  for (const auto* loaded : {&scene_, &ui_})
    for (const auto& [file, e] : *loaded)
      if (e.texture == texture && texture != 0) return {e.width, e.height};
  return {0, 0};
}

unsigned TextureCache::Get(const std::filesystem::path& file, bool scene) {
  if (file.empty()) return 0;
  // A file asked for in both ways is loaded twice, as colour format and wrapping differ.
  auto& loaded = scene ? scene_ : ui_;
  if (auto it = loaded.find(file.native()); it != loaded.end()) return it->second.texture;
  // The entry exists before the read: after a failure it stays with texture 0, and later calls
  // return that without trying again.
  Entry& e = loaded[file.native()];
  int channels = 0;
  unsigned char* pixels = stbi_load(file.string().c_str(), &e.width, &e.height, &channels, 4);
  if (!pixels) {
    Log::EngineError("window: cannot read texture " + file.string() + ": " + stbi_failure_reason());
    return 0;
  }
  glGenTextures(1, &e.texture);
  glBindTexture(GL_TEXTURE_2D, e.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, scene ? GL_SRGB8_ALPHA8 : GL_RGBA8, e.width, e.height, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, pixels);
  stbi_image_free(pixels);
  glGenerateMipmap(GL_TEXTURE_2D);
  const GLint wrap = scene ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glBindTexture(GL_TEXTURE_2D, 0);
  return e.texture;
}

}  // namespace reach::app
