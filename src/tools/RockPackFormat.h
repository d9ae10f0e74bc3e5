#pragma once
// The rock mesh pack's bytes: one object graph in the published binary serialisation
// format MS-NRBF, read and written by this project's own code.
//
// The graph is a generic list of sMesh: a class with the members `_items` (an array of
// references to meshes whose length is the capacity), `_size` (Int32) and `_version`
// (Int32, ignored); each mesh a class with `vertices` (array of vector records),
// `triangles` (Int32 primitive array), `colors` (array of colour records, may be null)
// and `normals` (array of vector records, may be null); each vector record a value class of
// x, y, z and each colour record of r, g, b, a, all Single. Types are recognised by their
// members and member types, whatever class and library names the file records.
//
// The reader is safe on hostile input: it loads and runs nothing named by the data, never
// recurses, never reserves more than the bytes left can fill, keys object ids with a hash
// that ids chosen by the file cannot degrade, and expands shared references to at most a
// small multiple of the input's size. Anything else (other record kinds, another root,
// extra or missing members, no end marker, truncation, dangling ids, wrong roles, an empty
// list, indices outside the vertices) is a failure naming the cause and the byte offset.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "src/tools/RockRecords.h"

namespace game {

/// What a pack holds: its meshes (the first `_size` entries of the list) and the list's
/// capacity.
struct RockPackContents {
  std::vector<sMesh> meshes;
  std::int32_t listCapacity = 0;
};

/// Why a pack was refused, and the offset of the record (or field) where that showed.
struct RockPackError {
  std::string cause;
  std::size_t offset = 0;
};

/// The figures `oreisles rocks info` reports for one mesh. Sums are double-precision running
/// sums over the elements in order, components in field order; an empty array counts 0.
struct RockMeshSummary {
  std::size_t vertexCount = 0, triangleIndexCount = 0, colorCount = 0, normalCount = 0;
  std::optional<sVector3> firstVertex, lastVertex;
  double vertexSum = 0, colorSum = 0, normalSum = 0;
  std::int64_t triangleIndexSum = 0;
};
RockMeshSummary Summarize(const sMesh& mesh);

/// Decodes a pack. On failure `out` is left as it was and `error` says why.
bool ReadRockPack(std::span<const std::uint8_t> bytes, RockPackContents& out, RockPackError& error);

struct RockPackWriteOptions {
  /// Length of `_items`; below the mesh count (the default -1 among them) it grows as the
  /// list does when items are added one by one: 4, 8, 16, ...
  std::int32_t capacity = -1;
  /// The library the record types are said to live in.
  std::string libraryName = "OreIsles.RockPack, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
  /// The list's change counter.
  std::int32_t version = 1;
  /// Write arrays with equal contents once and reference them from every mesh that has them.
  bool shareEqualArrays = false;
};

/// Encodes a list of meshes as a writer of the format does: header, library, the list, its
/// item array (null runs for unused slots), every mesh, their arrays, the end marker. The
/// same record given twice is written once and referenced twice.
std::vector<std::uint8_t> WriteRockPack(std::span<const sMesh* const> meshes,
                                        const RockPackWriteOptions& options = {});
std::vector<std::uint8_t> WriteRockPack(const std::vector<sMesh>& meshes,
                                        const RockPackWriteOptions& options = {});

}  // namespace game
