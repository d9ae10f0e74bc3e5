#pragma once
// The asset cache: content paths ("@meshes/rock.json", "primitive:cube") to shared, loaded
// assets. Each asset type registers one loader; an asset is loaded once per path and kept
// for the run (content is small and scenes reload often).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/core/ValueTraits.h"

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
  /// The largest file a content reader takes by default (scenes, templates, materials,
  /// images, palettes, scripts, settings): far above any real content, it keeps one bad
  /// reference (a device, a huge file) from exhausting memory.
  static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t(16) << 20;
  /// glTF files and their buffers hold whole meshes: larger than text, still bounded.
  static constexpr std::uintmax_t kMaxMeshFileBytes = std::uintmax_t(64) << 20;
  /// A font file: the largest shipped face is under 1 MiB; whole-script faces reach ~20 MiB.
  static constexpr std::uintmax_t kMaxFontBytes = std::uintmax_t(32) << 20;
  /// Small settings files the game keeps beside its progress (identifiers, counters,
  /// remote configuration): kilobytes at most when sound.
  static constexpr std::uintmax_t kMaxSettingsBytes = std::uintmax_t(1) << 20;
  /// The file system path of a content path ("@dir/file.json" or "dir/file.json"). Refuses
  /// paths that would leave the content root with "PATH: content paths stay inside the
  /// content folder": absolute ones, ones with ".." parts, and ones whose real path (links
  /// inside the content folder resolved) lies outside it. Errors start with the path.
  static bool contentFile(std::string_view contentPath, std::string& file, std::string& error);
  /// Reads a content file as bytes (contentFile, then readFile).
  static bool readText(std::string_view contentPath, std::string& text, std::string& error,
                       std::uintmax_t maxBytes = kMaxFileBytes);
  /// Whether a file system file may be read as content: a regular file (not a device, FIFO
  /// or folder) of at most `maxBytes`. Fills `size`; errors start with `shownName`.
  static bool checkFile(const std::string& file, const std::string& shownName, std::uintmax_t& size,
                        std::string& error, std::uintmax_t maxBytes = kMaxFileBytes);
  /// Reads a file that passes checkFile as bytes, never past `maxBytes` and never waiting
  /// on a FIFO. Also the reader for files a user names on the command line (scripts,
  /// packs, palettes). Errors start with `shownName`.
  static bool readFile(const std::string& file, const std::string& shownName, std::string& text,
                       std::string& error, std::uintmax_t maxBytes = kMaxFileBytes);
};

}  // namespace engine
