#pragma once
// Image files as GL textures, each read once (stb_image) and kept until the
// cache goes. Scene textures are sRGB with mipmaps and repeat; UI textures
// are plain RGBA for ImGui, clamped.

#include <filesystem>
#include <map>
#include <string>
#include <utility>

namespace reach::app {

class TextureCache {
 public:
  TextureCache();  // needs a current GL context, as do all calls
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The texture of `file`, loaded on first use; 0 when the file can't be
  // read (logged once).
  unsigned Scene(const std::filesystem::path& file) { return Get(file, true); }
  unsigned Ui(const std::filesystem::path& file) { return Get(file, false); }
  // Size in pixels of a texture this cache loaded; {0, 0} for others.
  std::pair<int, int> SizeOf(unsigned texture) const;
  unsigned white() const { return white_; }  // 1 x 1 opaque white

 private:
  struct Entry {
    unsigned texture = 0;
    int width = 0, height = 0;
  };
  unsigned Get(const std::filesystem::path& file, bool scene);
  // By the file's own string, so a lookup in a frame builds none.
  std::map<std::string, Entry, std::less<>> scene_, ui_;
  unsigned white_ = 0;
};

}  // namespace reach::app
