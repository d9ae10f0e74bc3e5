#include "engine/core/Prefs.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace engine {
namespace {
struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
}  // namespace

// In-memory part only; the SQLite writer comes with the store's persistence work.
struct PrefsStore::Impl {
  std::unordered_map<std::string, std::int32_t, StringHash, std::equal_to<>> values;
  std::function<void(std::string_view, std::int32_t)> listener;
};

PrefsStore::PrefsStore() : impl_(std::make_unique<Impl>()) {}
PrefsStore::~PrefsStore() = default;

PrefsStore& PrefsStore::global() {
  static PrefsStore store;
  return store;
}

bool PrefsStore::open(const std::filesystem::path&) { return true; }
void PrefsStore::close() {}
bool PrefsStore::isOpen() const { return false; }
std::filesystem::path PrefsStore::databasePath() const { return {}; }

std::int32_t PrefsStore::getInt(std::string_view key) const {
  auto it = impl_->values.find(key);
  return it == impl_->values.end() ? 0 : it->second;
}

void PrefsStore::setInt(std::string_view key, std::int32_t value) {
  auto it = impl_->values.find(key);
  if (it == impl_->values.end())
    impl_->values.emplace(std::string(key), value);
  else
    it->second = value;
  if (impl_->listener) impl_->listener(key, value);
}

bool PrefsStore::hasKey(std::string_view key) const { return impl_->values.find(key) != impl_->values.end(); }

std::vector<std::pair<std::string, std::int32_t>> PrefsStore::all() const {
  std::vector<std::pair<std::string, std::int32_t>> out(impl_->values.begin(), impl_->values.end());
  std::sort(out.begin(), out.end());
  return out;
}

void PrefsStore::clear() { impl_->values.clear(); }
void PrefsStore::flush() {}

void PrefsStore::setWriteListener(std::function<void(std::string_view, std::int32_t)> listener) {
  impl_->listener = std::move(listener);
}

std::filesystem::path PrefsStore::defaultDataDir() {
  if (const char* d = std::getenv("ORE_ISLES_DATA"); d && *d) return d;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "oreisles";
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/oreisles";
  return "oreisles-data";
}

}  // namespace engine
