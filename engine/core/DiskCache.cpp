#include "engine/core/DiskCache.h"

#include <cstring>
#include <system_error>

#include "engine/core/Files.h"

namespace engine {
namespace {

// Built on first use, so a call made during static initialisation already finds it.
std::filesystem::path& currentFolder() {
  static std::filesystem::path f;
  return f;
}

// Raise when the header or a payload's layout changes: older entries then never match.
constexpr std::uint32_t kFormat = 1;
constexpr char kMagic[8] = {'O', 'R', 'E', 'C', 'A', 'C', 'H', 'E'};
// An entry is one baked navigation mesh or glyph atlas: a few MiB at most. Anything larger
// in the cache folder is not ours, and is not read.
constexpr std::uintmax_t kMaxEntryBytes = std::uintmax_t(64) << 20;

// Written and read back as raw bytes, in the machine's own byte order. The members add up to 40
// bytes without padding.
struct Header {
  char magic[8];
  std::uint32_t format;
  std::uint32_t kindHash;
  std::uint64_t key;
  std::uint64_t size;
  std::uint64_t checksum;
};

Header headerFor(std::string_view kind, std::uint64_t key, std::string_view payload) {
  Header h{};
  std::memcpy(h.magic, kMagic, sizeof(kMagic));
  h.format = kFormat;
  h.kindHash = static_cast<std::uint32_t>(DiskCache::hash(kind.data(), kind.size()));
  h.key = key;
  h.size = payload.size();
  h.checksum = DiskCache::hash(payload.data(), payload.size());
  return h;
}

std::string hex(std::uint64_t v) {
  static const char digits[] = "0123456789abcdef";
  std::string s(16, '0');
  for (int i = 15; i >= 0; --i, v >>= 4) s[static_cast<size_t>(i)] = digits[v & 15];
  return s;
}

}  // namespace

void DiskCache::setFolder(std::filesystem::path folder) { currentFolder() = std::move(folder); }
const std::filesystem::path& DiskCache::folder() { return currentFolder(); }

// A variable set to an empty string counts as unset.
std::filesystem::path DiskCache::defaultFolder() {
  if (const char* d = std::getenv("ORE_ISLES_CACHE"); d && *d) return d;
  if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x) return std::filesystem::path(x) / "oreisles";
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".cache/oreisles";
  return {};
}

std::filesystem::path DiskCache::entryPath(std::string_view kind, std::uint64_t key) {
  return folder() / (std::string(kind) + "-" + hex(key) + ".bin");
}

// The seed carries the state, so hashing "ab" and then "c" with the first result as seed equals
// hashing "abc" in one go. Size 0 returns the seed.
std::uint64_t DiskCache::hash(const void* data, std::size_t size, std::uint64_t seed) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) seed = (seed ^ p[i]) * 1099511628211ull;
  return seed;
}

bool DiskCache::read(std::string_view kind, std::uint64_t key, std::string& payload) {
  if (folder().empty()) return false;
  // Read like any file from outside: a FIFO or device there is refused, never waited on.
  std::string bytes, error;
  if (!files::readRegular(entryPath(kind, key).string(), "cache entry", kMaxEntryBytes, bytes, error))
    return false;
  Header h{};
  if (bytes.size() < sizeof(h)) return false;
  std::memcpy(&h, bytes.data(), sizeof(h));
  const Header want = headerFor(kind, key, {});
  if (std::memcmp(h.magic, want.magic, sizeof(h.magic)) != 0 || h.format != want.format ||
      h.kindHash != want.kindHash || h.key != key || h.size != bytes.size() - sizeof(h))
    return false;
  payload.assign(bytes, sizeof(h), std::string::npos);
  return hash(payload.data(), payload.size()) == h.checksum;
}

bool DiskCache::write(std::string_view kind, std::uint64_t key, std::string_view payload) {
  if (folder().empty()) return false;
  // A fresh file per write renamed into place: two games starting at once each write their
  // own, and a link left in the folder is never written through.
  const Header h = headerFor(kind, key, payload);
  std::string bytes(reinterpret_cast<const char*>(&h), sizeof(h));
  bytes.append(payload);
  std::string error;
  return files::replaceFile(entryPath(kind, key).string(), bytes, error);
}

}  // namespace engine
