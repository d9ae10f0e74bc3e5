/*
 * Turns world-space triangles into a Detour navigation mesh and converts such a mesh to bytes and
 * back. build() runs Recast's chain, in which each stage reads the one before: voxels, walkable
 * regions, contours, polygons, then one tile of Detour data. load() starts from saved bytes
 * instead and has checkTileData() compare their counts and indices before Detour sees them. Both
 * paths end in open(), which passes the tile to Detour and creates the query. Failures come back
 * as a null mesh with a message in `error`.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshImpl.h"

namespace engine {
namespace {

// Recast reports its own failures here; they reach the engine log as one line each.
class BuildContext final : public rcContext {
 public:
  // The base constructor switches on both logging and timers; only logging is wanted, so the
  // timers go off again.
  BuildContext() : rcContext(true) { enableTimer(false); }

 protected:
  // Progress and warning messages are dropped. The text is taken by `len`, not by looking for a
  // terminator.
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR)
      log::error("navigation bake: {}", std::string_view(msg, static_cast<size_t>(len)));
  }
};

// Owners of Recast's intermediate results.
struct Heightfield {
  // Each of these owners frees its object on whichever return build() takes, so the error paths
  // there need no cleanup.
  rcHeightfield* p = rcAllocHeightfield();
  ~Heightfield() { rcFreeHeightField(p); }
};
struct CompactHeightfield {
  rcCompactHeightfield* p = rcAllocCompactHeightfield();
  ~CompactHeightfield() { rcFreeCompactHeightfield(p); }
};
struct ContourSet {
  rcContourSet* p = rcAllocContourSet();
  ~ContourSet() { rcFreeContourSet(p); }
};
struct PolyMesh {
  rcPolyMesh* p = rcAllocPolyMesh();
  ~PolyMesh() { rcFreePolyMesh(p); }
};
struct PolyMeshDetail {
  rcPolyMeshDetail* p = rcAllocPolyMeshDetail();
  ~PolyMeshDetail() { rcFreePolyMeshDetail(p); }
};

// Detour's default query filter rejects a polygon whose flags are 0, so walkable ones need at
// least one bit set.
constexpr unsigned short kWalkableFlag = 1;

}  // namespace

std::shared_ptr<NavMesh> NavMeshBuilder::build(const std::vector<Vec3>& vertices,
                                               const std::vector<std::uint32_t>& indices,
                                               const NavBuildSettings& s, std::string& error) {
  // Recast takes signed indices, so the triangles are copied and filtered on the way. A trailing
  // incomplete triangle is dropped: 7 indices give two triangles.
  std::vector<int> tris;
  tris.reserve(indices.size());
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    // One bad index discards its triangle, not the whole bake.
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
    tris.insert(tris.end(), {static_cast<int>(a), static_cast<int>(b), static_cast<int>(c)});
  }
  if (tris.empty()) {
    error = "no geometry to bake";
    return nullptr;
  }
  // Must stay below the empty check: a surviving triangle proves that `vertices` has a first
  // element. The Vec3 array is then read as one run of floats, three per vertex.
  const float* verts = &vertices[0].x;
  const int nv = static_cast<int>(vertices.size());
  const int nt = static_cast<int>(tris.size() / 3);

  rcConfig cfg;
  std::memset(&cfg, 0, sizeof(cfg));
  // An agent radius of 0.5 gives cells of about 0.167; a radius of 0.12 would give 0.04 and is
  // raised to 0.05.
  cfg.cs = s.cellSize > 0 ? s.cellSize : std::max(0.05f, s.agentRadius / 3);
  cfg.ch = cfg.cs / 2;
  cfg.walkableSlopeAngle = s.maxSlope;
  // Heights and radii become voxel counts, rounded against the agent: height and radius up, climb
  // down. With cellSize 0.25 and the default agent, `ch` is 0.125, so height is 16 voxels, climb
  // 0.4 / 0.125 = 3.2 becomes 3, and radius is 2 cells.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Region areas are counted in cells, so their real size follows the cell size: at 0.25 an
  // isolated patch below 64 cells, or 4 square units, is dropped.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  // Six is also the limit of Detour's polygon format; a larger value would make
  // dtCreateNavMeshData fail.
  cfg.maxVertsPerPoly = 6;
  // Unlike the edge length and region areas above, the two detail values are in world units.
  cfg.detailSampleDist = cfg.cs * 6;
  cfg.detailSampleMaxError = cfg.ch;
  rcCalcBounds(verts, nv, cfg.bmin, cfg.bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  BuildContext ctx;
  Heightfield solid;
  if (!rcCreateHeightfield(&ctx, *solid.p, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    error = "cannot allocate the voxel grid";
    return nullptr;
  }
  // Zero is Recast's unwalkable area. Marking changes only the triangles within the slope limit;
  // the steep ones keep 0 but are still rasterised, which is how they block.
  std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, tris.data(), nt, areas.data());
  if (!rcRasterizeTriangles(&ctx, verts, nv, tris.data(), areas.data(), nt, *solid.p, cfg.walkableClimb)) {
    error = "cannot rasterise the triangles";
    return nullptr;
  }
  // The filters edit the solid heightfield, so they run before the compact one is made from it.
  // The first makes low obstacles walkable again and would undo the ledge filter if it ran after
  // it.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid.p);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid.p);

  CompactHeightfield chf;
  // The order matters: erosion pulls the walkable area back from walls by the agent radius, the
  // distance field measures what is left, and the regions grow from that field. The first failure
  // skips the rest.
  if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p, *chf.p) ||
      !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf.p) || !rcBuildDistanceField(&ctx, *chf.p) ||
      !rcBuildRegions(&ctx, *chf.p, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    error = "cannot build the walkable regions";
    return nullptr;
  }
  ContourSet contours;
  PolyMesh pmesh;
  PolyMeshDetail dmesh;
  // The detail mesh needs both the polygons and the compact heightfield, from which it samples
  // surface heights.
  if (!rcBuildContours(&ctx, *chf.p, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours.p) ||
      !rcBuildPolyMesh(&ctx, *contours.p, cfg.maxVertsPerPoly, *pmesh.p) ||
      !rcBuildPolyMeshDetail(&ctx, *pmesh.p, *chf.p, cfg.detailSampleDist, cfg.detailSampleMaxError,
                             *dmesh.p)) {
    error = "cannot build the polygons";
    return nullptr;
  }
  // Recast treats an empty result as success, so it is caught here to give a more useful message
  // than the Detour step could.
  if (pmesh.p->npolys == 0) {
    error = "nothing walkable (no upward faces with room for the agent)";
    return nullptr;
  }
  for (int i = 0; i < pmesh.p->npolys; ++i)
    pmesh.p->flags[i] = pmesh.p->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

  // The zeroed fields mean no off-mesh connections and a single tile at grid position 0, 0. The
  // pointers set below borrow from `pmesh` and `dmesh`; Detour copies what they point to.
  dtNavMeshCreateParams params;
  std::memset(&params, 0, sizeof(params));
  params.verts = pmesh.p->verts;
  params.vertCount = pmesh.p->nverts;
  params.polys = pmesh.p->polys;
  params.polyAreas = pmesh.p->areas;
  params.polyFlags = pmesh.p->flags;
  params.polyCount = pmesh.p->npolys;
  params.nvp = pmesh.p->nvp;
  params.detailMeshes = dmesh.p->meshes;
  params.detailVerts = dmesh.p->verts;
  params.detailVertsCount = dmesh.p->nverts;
  params.detailTris = dmesh.p->tris;
  params.detailTriCount = dmesh.p->ntris;
  // Agent sizes are given here in world units, not in the voxel counts used by `cfg`.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.maxClimb;
  rcVcopy(params.bmin, pmesh.p->bmin);
  rcVcopy(params.bmax, pmesh.p->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  // Detour stores vertex indices in 16 bits, so a very large bake can fail here although each
  // Recast stage succeeded. On success `data` belongs to this function until open() takes it.
  if (!dtCreateNavMeshData(&params, &data, &size)) {
    error = "cannot create the navigation data (too many vertices for one mesh?)";
    return nullptr;
  }

  std::shared_ptr<NavMesh> result(new NavMesh());
  NavMesh::Impl& impl = result->impl();
  // save() writes this count in front of the tile, and checkTileData() later compares it with the
  // count in Detour's own header.
  impl.polygons = pmesh.p->npolys;
  impl.bounds.min = Vec3(pmesh.p->bmin[0], pmesh.p->bmin[1], pmesh.p->bmin[2]);
  impl.bounds.max = Vec3(pmesh.p->bmax[0], pmesh.p->bmax[1], pmesh.p->bmax[2]);
  return open(result, data, size, error) ? result : nullptr;
}

// What save() writes in front of Detour's tile data.
struct SavedHeader {
  // Seven four-byte fields, 28 bytes, written and read back as raw memory, so save() and load()
  // must agree on this exact layout.
  std::int32_t polygons;
  float boundsMin[3], boundsMax[3];
};

std::string NavMeshBuilder::save(const NavMesh& mesh) {
  const NavMesh::Impl& impl = mesh.impl();
  // The cast to const selects the public getTile() overload. open() sets up a single-tile mesh, so
  // index 0 is the whole of it.
  const dtMeshTile* tile = static_cast<const dtNavMesh*>(impl.mesh)->getTile(0);
  SavedHeader h{impl.polygons,
                {impl.bounds.min.x, impl.bounds.min.y, impl.bounds.min.z},
                {impl.bounds.max.x, impl.bounds.max.y, impl.bounds.max.z}};
  std::string out(reinterpret_cast<const char*>(&h), sizeof(h));
  // Without tile data the result is the bare header, which load() rejects as too short.
  if (tile && tile->data)
    out.append(reinterpret_cast<const char*>(tile->data), static_cast<size_t>(tile->dataSize));
  return out;
}

namespace {

// Rounds up to a multiple of four, as Detour pads each section: 5 becomes 8, 8 stays 8.
std::uint64_t align4(std::uint64_t n) { return (n + 3) & ~std::uint64_t(3); }

// Detour trusts its tile data: every count sizes an array inside the data and every index
// is used as given. A cache entry cut short or changed (its checksum made to match) would
// send Detour past the end, so the data is checked here the way Detour lays it out: the
// header's counts add up to the size, and each index names something that exists.
bool checkTileData(const unsigned char* data, std::uint64_t size, std::int32_t polygons, std::string& error) {
  // The failing returns use the comma operator: they set `error`, then yield false. Structures are
  // copied out with memcpy because the bytes may not be aligned for them.
  if (size < sizeof(dtMeshHeader)) return error = "saved navigation data too short", false;
  dtMeshHeader h;
  std::memcpy(&h, data, sizeof(h));
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION)
    return error = "not navigation data of this version", false;
  // Negative counts must be refused before u() widens them, where they would turn into huge values
  // and could wrap the sum below.
  for (int n : {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                h.detailTriCount, h.bvNodeCount, h.offMeshConCount, h.offMeshBase})
    if (n < 0) return error = "saved navigation data with a negative count", false;
  const auto u = [](int n) { return static_cast<std::uint64_t>(n); };
  const std::uint64_t expected =
      align4(sizeof(dtMeshHeader)) + align4(12 * u(h.vertCount)) + align4(sizeof(dtPoly) * u(h.polyCount)) +
      align4(sizeof(dtLink) * u(h.maxLinkCount)) + align4(sizeof(dtPolyDetail) * u(h.detailMeshCount)) +
      align4(12 * u(h.detailVertCount)) + align4(4 * u(h.detailTriCount)) +
      align4(sizeof(dtBVNode) * u(h.bvNodeCount)) +
      align4(sizeof(dtOffMeshConnection) * u(h.offMeshConCount));
  // An exact match is required, so extra bytes fail too. From here on the section offsets lie
  // inside the data, and the vectors sized by its counts cannot outgrow it.
  if (expected != size) return error = "saved navigation data of the wrong size", false;
  // Off-mesh polygons start at offMeshBase and must fit within polyCount; the ground polygons
  // before them each need a detail mesh.
  if (h.polyCount != polygons || u(h.offMeshBase) + u(h.offMeshConCount) > u(h.polyCount) ||
      h.detailMeshCount < h.offMeshBase)
    return error = "saved navigation data with inconsistent counts", false;
  const unsigned char* at = data + align4(sizeof(dtMeshHeader)) + align4(12 * u(h.vertCount));
  std::vector<dtPoly> polys(u(h.polyCount));
  if (!polys.empty()) std::memcpy(polys.data(), at, sizeof(dtPoly) * polys.size());
  // The links are stepped over unread, because Detour rebuilds them when the tile is added.
  at += align4(sizeof(dtPoly) * u(h.polyCount)) + align4(sizeof(dtLink) * u(h.maxLinkCount));
  std::vector<dtPolyDetail> details(u(h.detailMeshCount));
  if (!details.empty()) std::memcpy(details.data(), at, sizeof(dtPolyDetail) * details.size());
  at += align4(sizeof(dtPolyDetail) * u(h.detailMeshCount)) + align4(12 * u(h.detailVertCount));
  const unsigned char* tris = at;
  at += align4(4 * u(h.detailTriCount));
  const auto bad = [&] { return error = "saved navigation data with an index out of range", false; };
  for (size_t ip = 0; ip < polys.size(); ++ip) {
    const dtPoly& p = polys[ip];
    // A ground polygon needs three corners; an off-mesh connection has two, so the lower limit
    // applies to ground only.
    if (p.vertCount > DT_VERTS_PER_POLYGON || (p.getType() == DT_POLYTYPE_GROUND && p.vertCount < 3))
      return bad();
    for (int j = 0; j < p.vertCount; ++j) {
      if (p.verts[j] >= h.vertCount) return bad();
      // A neighbour is stored as its index plus one, with 0 for none: 5 means polygon 4. Values
      // with the external bit set name a tile side instead and are skipped.
      if (p.neis[j] && !(p.neis[j] & DT_EXT_LINK) && p.neis[j] - 1 >= h.polyCount) return bad();
    }
    if (p.getType() != DT_POLYTYPE_GROUND) continue;
    if (ip >= details.size()) return bad();
    const dtPolyDetail& d = details[ip];
    // The sums are made in 64 bits, so a large base cannot wrap round to a small, valid-looking
    // end.
    if (u(d.vertBase) + d.vertCount > u(h.detailVertCount) || u(d.triBase) + d.triCount > u(h.detailTriCount))
      return bad();
    for (unsigned t = 0; t < d.triCount; ++t)
      for (int k = 0; k < 3; ++k) {
        // Corners number the polygon's own vertices first, then its detail vertices: with 5 and 2
        // of them, 0 to 6 are valid. The fourth byte of each triangle is not an index.
        const unsigned char v = tris[(u(d.triBase) + t) * 4 + static_cast<unsigned>(k)];
        if (v >= p.vertCount + d.vertCount) return bad();
      }
  }
  // An inner node stores its skip as a negative number: node 3 with -4 leads to node 7, which is
  // fine with 7 or more nodes. Widening before negating keeps the smallest int from overflowing.
  for (int n = 0; n < h.bvNodeCount; ++n) {
    dtBVNode node;
    std::memcpy(&node, at + sizeof(dtBVNode) * u(n), sizeof(node));
    // A leaf names a polygon; an inner node skips its subtree, which must end in the tree.
    if (node.i >= 0 ? node.i >= h.polyCount : u(n) + u(-static_cast<std::int64_t>(node.i)) > u(h.bvNodeCount))
      return bad();
  }
  at += align4(sizeof(dtBVNode) * u(h.bvNodeCount));
  for (int n = 0; n < h.offMeshConCount; ++n) {
    dtOffMeshConnection con;
    std::memcpy(&con, at + sizeof(dtOffMeshConnection) * u(n), sizeof(con));
    if (con.poly >= h.polyCount) return bad();
  }
  return true;
}

}  // namespace

std::shared_ptr<NavMesh> NavMeshBuilder::load(std::string_view bytes, std::string& error) {
  SavedHeader h{};
  // A header with nothing after it is refused as well, hence `<=`.
  if (bytes.size() <= sizeof(h)) return error = "saved navigation data too short", nullptr;
  std::memcpy(&h, bytes.data(), sizeof(h));
  const size_t size = bytes.size() - sizeof(h);
  if (!checkTileData(reinterpret_cast<const unsigned char*>(bytes.data()) + sizeof(h), size, h.polygons,
                     error))
    return nullptr;
  // Detour takes sizes as int, so this has to come before the casts below.
  if (size > static_cast<size_t>(std::numeric_limits<int>::max()))
    return error = "saved navigation data too large", nullptr;
  // Detour keeps (and frees) the tile data it is given.
  auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(size), DT_ALLOC_PERM));
  if (!data) return error = "out of memory", nullptr;
  std::memcpy(data, bytes.data() + sizeof(h), size);
  std::shared_ptr<NavMesh> result(new NavMesh());
  NavMesh::Impl& impl = result->impl();
  impl.polygons = h.polygons;
  impl.bounds.min = Vec3(h.boundsMin[0], h.boundsMin[1], h.boundsMin[2]);
  impl.bounds.max = Vec3(h.boundsMax[0], h.boundsMax[1], h.boundsMax[2]);
  // If open() fails, `result` goes out of scope here and its Impl frees whatever Detour objects
  // were already made.
  return open(result, data, static_cast<int>(size), error) ? result : nullptr;
}

bool NavMeshBuilder::open(const std::shared_ptr<NavMesh>& mesh, unsigned char* data, int size,
                          std::string& error) {
  NavMesh::Impl& impl = mesh->impl();
  impl.mesh = dtAllocNavMesh();
  // Until init() succeeds the block is still ours, so both failures free it. After success the
  // mesh frees it because of DT_TILE_FREE_DATA, and the query failure below must leave it alone.
  if (!impl.mesh || dtStatusFailed(impl.mesh->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    error = "cannot load the navigation data";
    return false;
  }
  impl.query = dtAllocNavMeshQuery();
  // 2048 limits how many nodes one path search may use.
  if (!impl.query || dtStatusFailed(impl.query->init(impl.mesh, 2048))) {
    error = "cannot create the navigation query";
    return false;
  }
  return true;
}

}  // namespace engine
