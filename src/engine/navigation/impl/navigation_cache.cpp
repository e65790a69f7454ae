// Built navigation meshes kept by key: the last few in memory for the
// process, and optionally one file per mesh in a cache directory. Meshes
// baked ahead of play (shipped with the content) are read from a second,
// read-only directory first.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

#include "engine/core/log.h"
#include "engine/navigation/impl/navigation_build.h"

namespace reach::nav_detail {
namespace {

constexpr size_t kMemoryEntries = 8;
constexpr char kMagic[8] = {'R', 'N', 'A', 'V', 'M', 'S', 'H', '1'};

struct Entry {
  uint64_t key;
  std::shared_ptr<const NavMeshData> data;
};

// Most recently used first.
std::vector<Entry>& MemoryCache() {
  static std::vector<Entry> entries;
  return entries;
}

std::filesystem::path& DiskDirectory() {
  static std::filesystem::path directory;
  return directory;
}

std::filesystem::path& BakedDirectory() {
  static std::filesystem::path directory;
  return directory;
}

struct FileHeader {
  char magic[8];
  uint64_t key;
  uint64_t size;
  uint64_t checksum;
};

uint64_t Checksum(const NavMeshData& data) {
  uint64_t h = 0xCBF29CE484222325ull;  // FNV-1a
  for (unsigned char b : data) h = (h ^ b) * 0x100000001B3ull;
  return h;
}

std::filesystem::path FileFor(const std::filesystem::path& directory, uint64_t key) {
  char name[40];
  std::snprintf(name, sizeof name, "navmesh-%016llx.bin", static_cast<unsigned long long>(key));
  return directory / name;
}

// A file that is missing, of another key, cut short or corrupt reads as none.
bool ReadFile(const std::filesystem::path& path, uint64_t key, NavMeshData& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  FileHeader header{};
  if (!in.read(reinterpret_cast<char*>(&header), sizeof header)) return false;
  if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.key != key ||
      header.size == 0 || header.size > (1ull << 31))
    return false;
  NavMeshData data(header.size);
  if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size())))
    return false;
  if (Checksum(data) != header.checksum) return false;
  out = std::move(data);
  return true;
}

}  // namespace

std::shared_ptr<const NavMeshData> FindCached(uint64_t key) {
  auto& entries = MemoryCache();
  auto it =
      std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.key == key; });
  if (it == entries.end()) return nullptr;
  std::rotate(entries.begin(), it, it + 1);
  return entries.front().data;
}

void StoreCached(uint64_t key, std::shared_ptr<const NavMeshData> data) {
  auto& entries = MemoryCache();
  std::erase_if(entries, [&](const Entry& e) { return e.key == key; });
  entries.insert(entries.begin(), Entry{key, std::move(data)});
  if (entries.size() > kMemoryEntries) entries.resize(kMemoryEntries);
}

void ClearCached() { MemoryCache().clear(); }

void SetDiskCacheDirectory(const std::filesystem::path& directory) { DiskDirectory() = directory; }

void SetBakedDirectory(const std::filesystem::path& directory) { BakedDirectory() = directory; }

bool ReadDiskCache(uint64_t key, NavMeshData& out) {
  if (!BakedDirectory().empty() && ReadFile(FileFor(BakedDirectory(), key), key, out)) return true;
  return !DiskDirectory().empty() && ReadFile(FileFor(DiskDirectory(), key), key, out);
}

void WriteDiskCache(uint64_t key, const NavMeshData& data) {
  if (DiskDirectory().empty() || data.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(DiskDirectory(), ec);
  const std::filesystem::path target = FileFor(DiskDirectory(), key);
  // Runs in parallel may write the same mesh: each through a file of its own.
  std::filesystem::path temp = target;
  temp += "." + std::to_string(getpid()) + ".tmp";
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    FileHeader header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.key = key;
    header.size = data.size();
    header.checksum = Checksum(data);
    file.write(reinterpret_cast<const char*>(&header), sizeof header);
    file.write(reinterpret_cast<const char*>(data.data()),
               static_cast<std::streamsize>(data.size()));
    if (!file) {
      Log::EngineError("navigation: could not write the mesh cache " + temp.string());
      file.close();
      std::filesystem::remove(temp, ec);
      return;
    }
  }
  // A reader sees the old file or the whole new one, never half of it.
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    Log::EngineError("navigation: could not write the mesh cache " + target.string());
    std::filesystem::remove(temp, ec);
  }
}

}  // namespace reach::nav_detail
