// Recast build of one navigation mesh over the whole input (a single Detour
// tile), and the key it is cached under.

#include "engine/navigation/impl/navigation_build.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include "engine/core/bit_cast.h"
#include "engine/core/log.h"

namespace reach::nav_detail {
namespace {

// Bumped whenever the build steps or constants below change.
constexpr uint64_t kFormatVersion = 1;

// Fixed build constants, in world units where they have any.
constexpr float kMinRegionArea = 2.0f;           // m²: smaller islands are dropped
constexpr float kMergeRegionArea = 20.0f;        // m²: smaller regions merge into neighbours
constexpr float kMaxEdgeLength = 12.0f;          // m, along the mesh border
constexpr float kMaxSimplificationError = 1.3f;  // cells
constexpr float kDetailSampleCells = 6.0f;
constexpr float kDetailMaxErrorCells = 1.0f;
// Reached by a 4000 x 4000 grid, which at a cell size of 0.25 is a level 1000 m on a side.
constexpr long long kMaxCells = 16'000'000;  // grid cells; beyond this, refuse
constexpr unsigned short kWalkableFlag = 1;  // the default query filter needs a non-zero flag

// Forwards Recast's errors to the engine log.
class BuildContext final : public rcContext {
 public:
  // The base constructor turns on both logging and timers; only logging is wanted here.
  BuildContext() : rcContext(true) { enableTimer(false); }

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR) Log::EngineError("navigation: " + std::string(msg, len));
  }
};

// These deleters let unique_ptr return each Recast object to Recast's own allocator, so every
// early return in the build frees what it holds.
struct HeightfieldFree {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactFree {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursFree {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshFree {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailFree {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Order-dependent 64-bit hash: the same words in another order give another state. Changing any
// constant changes every key.
class Hasher {
 public:
  void Add(uint64_t word) {
    h_ ^= word * 0x9E3779B97F4A7C15ull;
    h_ = std::rotl(h_, 29) * 0xBF58476D1CE4E5B9ull;
  }
  void Add(float f) {
    if (f == 0) f = 0;  // -0 and +0 are the same input
    Add(static_cast<uint64_t>(BitCast<uint32_t>(f)));
  }
  // Mixes a copy of the state, so reading the value doesn't disturb later Add calls.
  uint64_t value() const {
    uint64_t x = h_;
    x ^= x >> 31;
    x *= 0x94D049BB133111EBull;
    return x ^ (x >> 29);
  }

 private:
  uint64_t h_ = 0x243F6A8885A308D3ull;
};

// Walkable when either face is no steeper than the limit: meshes from
// content don't agree on a winding, and a downward face only ever adds
// walkable area where a solid span's top already is.
void MarkAreas(const std::vector<Vector3>& vertices, const std::vector<int>& triangles,
               float max_slope, std::vector<unsigned char>& areas) {
  // The smallest upward share of a unit normal that still counts as walkable: a 45 degree limit
  // gives about 0.707, so a flat floor (1) passes and a wall (0) fails. Capping the angle at 89.9
  // keeps this above 0, so vertical faces never pass.
  const float min_up = std::cos(std::clamp(max_slope, 0.0f, 89.9f) * kDegToRad);
  const size_t count = triangles.size() / 3;
  areas.assign(count, RC_NULL_AREA);
  for (size_t i = 0; i < count; ++i) {
    const Vector3& a = vertices[triangles[3 * i]];
    const Vector3 n =
        glm::cross(vertices[triangles[3 * i + 1]] - a, vertices[triangles[3 * i + 2]] - a);
    const float length = glm::length(n);
    // Triangles with almost no area have no usable normal; they stay unwalkable, and the division
    // by a zero length is avoided.
    if (length > 1e-12f && std::fabs(n.y) / length >= min_up) areas[i] = RC_WALKABLE_AREA;
  }
}

}  // namespace

uint64_t BuildKey(const std::vector<Vector3>& vertices, const std::vector<int>& triangles,
                  const NavMeshBuildSettings& s) {
  Hasher h;
  h.Add(kFormatVersion);
  h.Add(static_cast<uint64_t>(DT_NAVMESH_VERSION));
  // The raw settings are hashed, before the build clamps them, so cell sizes 0 and 0.01 get
  // different keys though they build the same mesh.
  for (float f : {s.agent_radius, s.agent_height, s.agent_max_climb, s.agent_max_slope, s.cell_size,
                  s.cell_height})
    h.Add(f);
  h.Add(static_cast<uint64_t>(s.layers.value));
  // Hashing each count ahead of its data keeps vertex words and index words from running into each
  // other.
  h.Add(static_cast<uint64_t>(vertices.size()));
  for (const Vector3& v : vertices) {
    h.Add(v.x);
    h.Add(v.y);
    h.Add(v.z);
  }
  h.Add(static_cast<uint64_t>(triangles.size()));
  // Packs two indices into each word, so 1 and 2 become 0x0000000100000002. Going through uint32_t
  // stops sign extension from spilling into the upper half; an odd last index is added on its own
  // below.
  for (size_t i = 0; i + 1 < triangles.size(); i += 2)
    h.Add((static_cast<uint64_t>(static_cast<uint32_t>(triangles[i])) << 32) |
          static_cast<uint32_t>(triangles[i + 1]));
  if (triangles.size() % 2) h.Add(static_cast<uint64_t>(static_cast<uint32_t>(triangles.back())));
  return h.value();
}

// Runs the Recast stages in order, each feeding the next, and packs the result for Detour. Every
// failure returns empty data, as does input without walkable ground. The optional progress
// callback gets rising fractions up to 0.95, never 1, so the caller has to report completion
// itself.
NavMeshData BuildNavMeshData(const std::vector<Vector3>& vertices,
                             const std::vector<int>& triangles, const NavMeshBuildSettings& s,
                             const std::function<void(float)>& progress) {
  auto step = [&progress](float fraction) {
    if (progress) progress(fraction);
  };
  if (vertices.empty() || triangles.size() < 3) return {};
  static_assert(sizeof(Vector3) == 3 * sizeof(float));
  // Recast reads the vertices as one flat x, y, z array, which the size check above guarantees;
  // taking the first element needs the list to be non-empty.
  const float* verts = &vertices[0].x;
  const int vertex_count = static_cast<int>(vertices.size());
  const int triangle_count = static_cast<int>(triangles.size() / 3);

  rcConfig cfg{};
  // The lower limits keep the divisions below away from zero.
  cfg.cs = std::max(s.cell_size, 0.01f);
  cfg.ch = std::max(s.cell_height, 0.01f);
  cfg.walkableSlopeAngle = std::clamp(s.agent_max_slope, 0.0f, 89.9f);
  // Height and radius round up and climb rounds down, so the grid is never more permissive than
  // the settings. With 0.2 high cells, a height of 1.9 takes 10 cells and a climb of 0.5 only 2.
  // Recast needs at least 3 cells of height.
  cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.agent_height / cfg.ch)));
  cfg.walkableClimb = std::max(0, static_cast<int>(std::floor(s.agent_max_climb / cfg.ch)));
  cfg.walkableRadius = std::max(0, static_cast<int>(std::ceil(s.agent_radius / cfg.cs)));
  cfg.maxEdgeLen = static_cast<int>(kMaxEdgeLength / cfg.cs);
  cfg.maxSimplificationError = kMaxSimplificationError;
  // Recast counts area in cells: at a cell size of 0.5, 2 m² is 8 cells and 20 m² is 80.
  cfg.minRegionArea = static_cast<int>(kMinRegionArea / (cfg.cs * cfg.cs));
  cfg.mergeRegionArea = static_cast<int>(kMergeRegionArea / (cfg.cs * cfg.cs));
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleDist = cfg.cs * kDetailSampleCells;
  cfg.detailSampleMaxError = cfg.ch * kDetailMaxErrorCells;
  rcCalcBounds(verts, vertex_count, cfg.bmin, cfg.bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // Widened before multiplying, since the product can overflow an int. The check comes before the
  // heightfield is allocated.
  if (static_cast<long long>(cfg.width) * cfg.height > kMaxCells) {
    Log::EngineError("navigation: the level spans " + std::to_string(cfg.width) + " x " +
                     std::to_string(cfg.height) +
                     " cells, too many for one mesh; use a larger cell size");
    return {};
  }

  BuildContext ctx;
  std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
  if (!solid ||
      !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return {};
  std::vector<unsigned char> areas;
  MarkAreas(vertices, triangles, cfg.walkableSlopeAngle, areas);
  if (!rcRasterizeTriangles(&ctx, verts, vertex_count, triangles.data(), areas.data(),
                            triangle_count, *solid, cfg.walkableClimb))
    return {};
  step(0.2f);
  // This filter can make spans walkable again, so it has to run before the ledge filter, whose
  // result it would otherwise override.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
  step(0.3f);

  std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return {};
  // Later stages read only the compact form, so the larger heightfield is freed early to lower
  // peak memory.
  solid.reset();
  step(0.4f);
  // Pulls the walkable area back from walls and edges by the agent's radius, so a path for the
  // agent's centre leaves room for its body. It precedes the distance field, which must describe
  // the shrunken area.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return {};
  if (!rcBuildDistanceField(&ctx, *chf)) return {};
  step(0.5f);
  // Region building needs the distance field from the step above. The border size is 0 because a
  // single tile has no neighbours to overlap.
  if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return {};
  step(0.65f);

  std::unique_ptr<rcContourSet, ContoursFree> contours(rcAllocContourSet());
  if (!contours ||
      !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
    return {};
  step(0.75f);
  std::unique_ptr<rcPolyMesh, PolyMeshFree> mesh(rcAllocPolyMesh());
  if (!mesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *mesh)) return {};
  step(0.85f);
  std::unique_ptr<rcPolyMeshDetail, DetailFree> detail(rcAllocPolyMeshDetail());
  // Samples heights from the compact heightfield again, so that one has to live until here.
  if (!detail || !rcBuildPolyMeshDetail(&ctx, *mesh, *chf, cfg.detailSampleDist,
                                        cfg.detailSampleMaxError, *detail))
    return {};
  step(0.95f);
  // Nothing walkable is a valid outcome, so it is not logged as an error.
  if (mesh->npolys == 0) return {};
  // Detour indexes vertices with 16 bits and would refuse this mesh too; checking first gives a
  // message that names the remedy.
  if (mesh->nverts >= 0xffff) {
    Log::EngineError(
        "navigation: the mesh has too many vertices for one tile; use a larger "
        "cell size");
    return {};
  }
  for (int i = 0; i < mesh->npolys; ++i)
    mesh->flags[i] = mesh->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;
  // Recast's surface lies up to one cell height above the ground it was
  // built from; half a cell down centres the error on the geometry.
  const float lower = cfg.ch * 0.5f;
  // Offset 1 in each triple is y. A cell height of 0.2 lowers the surface by 0.1.
  for (int i = 0; i < detail->nverts; ++i) detail->verts[i * 3 + 1] -= lower;

  dtNavMeshCreateParams params{};
  params.verts = mesh->verts;
  params.vertCount = mesh->nverts;
  params.polys = mesh->polys;
  params.polyAreas = mesh->areas;
  params.polyFlags = mesh->flags;
  params.polyCount = mesh->npolys;
  params.nvp = mesh->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  // These three are in world units, unlike the cell counts in cfg.
  params.walkableHeight = s.agent_height;
  params.walkableRadius = s.agent_radius;
  params.walkableClimb = s.agent_max_climb;
  rcVcopy(params.bmin, mesh->bmin);
  rcVcopy(params.bmax, mesh->bmax);
  // Polygon vertices are stored as cell offsets from bmin, so lowering the bounds moves them
  // together with the detail vertices, which were lowered directly.
  params.bmin[1] -= lower;
  params.bmax[1] -= lower;
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  // The bounding volume tree lets Detour find the polygons near a point without testing them all.
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) {
    Log::EngineError("navigation: could not make the mesh data");
    return {};
  }
  // Copied out because Detour allocated the buffer and it has to go back through dtFree.
  NavMeshData out(data, data + size);
  dtFree(data);
  return out;
}

}  // namespace reach::nav_detail
