#pragma once
// What start-up work produces (a baked navigation mesh), kept between runs in a cache
// folder under a key that is a hash of everything it was made from, so that changed content
// simply asks for another entry. An entry is one file: a header (magic, format, kind, key,
// size, checksum) and the payload. A read checks all of it, and anything that does not
// match (a truncated or damaged file, another key, an older format) counts as no entry: the
// caller rebuilds and writes it again. Writes go to a temporary file renamed into place, so
// a reader never sees half an entry. With no folder set (tests, the scenario runner) the
// cache is off and every read misses.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class DiskCache {
 public:
  /// The folder entries live in; empty turns the cache off (the default).
  static void setFolder(std::filesystem::path folder);
  static const std::filesystem::path& folder();
  /// $ORE_ISLES_CACHE, else $XDG_CACHE_HOME/oreisles, else ~/.cache/oreisles.
  static std::filesystem::path defaultFolder();

  /// The payload stored under `kind` ("navmesh") and `key`; false when there is none that
  /// passes every check.
  static bool read(std::string_view kind, std::uint64_t key, std::string& payload);
  /// Stores the payload; false (and nothing half written left behind) when it cannot.
  static bool write(std::string_view kind, std::uint64_t key, std::string_view payload);
  /// The file an entry lives in (for tests and tools).
  static std::filesystem::path entryPath(std::string_view kind, std::uint64_t key);

  /// 64-bit FNV-1a, chained through `seed`: keys and checksums.
  static std::uint64_t hash(const void* data, std::size_t size, std::uint64_t seed = kHashSeed);
  static constexpr std::uint64_t kHashSeed = 1469598103934665603ull;
};

}  // namespace engine
