#pragma once
// The navigation mesh build and its cache, shared by the navigation files.
// Engine-internal: the data is Detour tile data, opaque outside them.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/navigation/navigation.h"

namespace reach::nav_detail {

using NavMeshData = std::vector<unsigned char>;

// Key of a build: its triangles, its settings and the data format.
uint64_t BuildKey(const std::vector<Vector3>& vertices, const std::vector<int>& triangles,
                  const NavMeshBuildSettings& settings);

// Detour tile data of one mesh over the whole input; empty when nothing is
// walkable or the build failed (logged). `progress` hears the fraction done
// after each of Recast's passes.
NavMeshData BuildNavMeshData(const std::vector<Vector3>& vertices,
                             const std::vector<int>& triangles,
                             const NavMeshBuildSettings& settings,
                             const std::function<void(float)>& progress = {});

// In-process cache of recent builds, by key; null when absent.
std::shared_ptr<const NavMeshData> FindCached(uint64_t key);
void StoreCached(uint64_t key, std::shared_ptr<const NavMeshData> data);
void ClearCached();

// The disk cache, when a directory is set. Reads check the stored key and a
// checksum, so a damaged file is a miss, never a crash.
void SetDiskCacheDirectory(const std::filesystem::path& directory);
void SetBakedDirectory(const std::filesystem::path& directory);
bool ReadDiskCache(uint64_t key, NavMeshData& out);
void WriteDiskCache(uint64_t key, const NavMeshData& data);

}  // namespace reach::nav_detail
