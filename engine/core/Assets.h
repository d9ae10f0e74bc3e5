#pragma once
// The asset cache: content paths ("@meshes/rock.json", "primitive:cube") to shared, loaded
// assets. Each asset type registers one loader; an asset is loaded once per path and kept
// for the run (content is small and scenes reload often).
#include "engine/core/ValueTraits.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace engine {

class Assets {
 public:
  /// Loads the asset of `type` at `path` (the text after '@', or a built-in name). Fills
  /// `error` and returns null when it cannot.
  using Loader = std::function<std::shared_ptr<Asset>(const std::string& path, std::string& error)>;

  static void registerLoader(std::type_index type, Loader loader);
  static std::shared_ptr<Asset> load(std::string_view path, std::type_index type, std::string& error);
  template <class T>
  static std::shared_ptr<T> load(std::string_view path, std::string& error) {
    return std::static_pointer_cast<T>(load(path, typeid(T), error));
  }
  /// Drops every cached asset (tests; a content root change).
  static void clearCache();
  /// The file system path of a content path, under the engine's content root.
  static std::string resolvePath(std::string_view contentPath);
  /// The running engine's content root; empty when none is set or no engine runs.
  static std::string contentRoot();
  /// The largest file a content reader takes: far above any real content, it keeps one bad
  /// reference (a device, a huge file) from exhausting memory.
  static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t(16) << 20;
  /// The file system path of a content path ("@dir/file.json" or "dir/file.json"). Refuses
  /// paths that would leave the content root (absolute, or with ".." parts) with
  /// "PATH: content paths stay inside the content folder". Errors start with the path.
  static bool contentFile(std::string_view contentPath, std::string& file, std::string& error);
  /// Reads a content file as text (contentFile, then readFile).
  static bool readText(std::string_view contentPath, std::string& text, std::string& error);
  /// Whether a file system file may be read as content: a regular file (not a device or a
  /// folder) of at most kMaxFileBytes. Fills `size`; errors start with `shownName`.
  static bool checkFile(const std::string& file, const std::string& shownName, std::uintmax_t& size, std::string& error);
  /// Reads a file that passes checkFile as bytes. Errors start with `shownName`.
  static bool readFile(const std::string& file, const std::string& shownName, std::string& text, std::string& error);
};

}  // namespace engine
