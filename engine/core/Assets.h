#pragma once
// The asset cache: content paths ("@meshes/rock.json", "primitive:cube") to shared, loaded
// assets. Each asset type registers one loader; an asset is loaded once per path and kept
// for the run (content is small and scenes reload often).
#include "engine/core/ValueTraits.h"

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
  /// Reads a content file ("@dir/file.json" or "dir/file.json") as text. Refuses paths that
  /// would leave the content root (absolute, or with ".." parts). Errors start with the path.
  static bool readText(std::string_view contentPath, std::string& text, std::string& error);
};

}  // namespace engine
