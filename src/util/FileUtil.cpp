/*
 * Converts path strings between local and absolute form, and reads or writes whole text files at
 * the absolute one. Absolute paths other than drive paths are built from the local form, so both
 * share the same prefix and slash handling. Overloads without a data folder ask DataPath on each
 * call.
 */
#include "src/util/FileUtil.h"

#include <filesystem>
#include <system_error>

#include "engine/core/Assets.h"
#include "engine/core/Files.h"
#include "src/util/EditorUtil.h"

namespace game {

namespace {
constexpr std::string_view kLocalRoot = "Assets/";
namespace fs = std::filesystem;

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The dot is added unconditionally, so the extension is passed without one, and a name already
// ending in it gets it twice.
std::string withExtension(std::string path, std::string_view extension) {
  path += '.';
  path += extension;
  return path;
}
}  // namespace

std::string FileUtil::DataPath() {
  std::string root = engine::Assets::contentRoot();
  return root.empty() ? "." : root;
}

std::string FileUtil::NormalizeToLocalAssetPath(std::string_view localPath) {
  const size_t first = localPath.find_first_not_of('/');
  // An empty or all-slash path has no first character to cut at, and substr would throw on npos;
  // it becomes plain "Assets/".
  localPath = first == std::string_view::npos ? std::string_view() : localPath.substr(first);
  if (startsWith(localPath, kLocalRoot)) return std::string(localPath);
  return std::string(kLocalRoot) + std::string(localPath);
}

std::string FileUtil::ParseToLocalAssetPath(std::string_view path, std::string_view dataPath) {
  if (!dataPath.empty() && startsWith(path, dataPath)) {
    const std::string_view rest = path.substr(dataPath.size());
    // With data folder "/data", "/data/a" leaves "/a" and becomes "Assets/a", while "/data2/a"
    // leaves "2/a" and is kept whole. A data folder ending in a slash already marks the boundary.
    if (rest.empty() || rest.front() == '/' || dataPath.back() == '/') path = rest;
  }
  return NormalizeToLocalAssetPath(path);
}

std::string FileUtil::ParseToLocalAssetPath(std::string_view path) {
  return ParseToLocalAssetPath(path, DataPath());
}

std::string FileUtil::ParseToAbsolutePath(std::string_view path, std::string_view dataPath) {
  // Only the colon and forward slash after the first character are tested; the length check keeps
  // substr(1) in range.
  if (path.size() > 2 && startsWith(path.substr(1), ":/")) return std::string(path);
  const std::string local = ParseToLocalAssetPath(path, dataPath);
  // The local form is sure to start with "Assets/", so cutting that length is valid:
  // "Assets/Models/a" under "/data" gives "/data/Models/a".
  return std::string(dataPath) + "/" + local.substr(kLocalRoot.size());
}

std::string FileUtil::ParseToAbsolutePath(std::string_view path) {
  return ParseToAbsolutePath(path, DataPath());
}

std::string FileUtil::CreateFolderPathString(std::string_view folderName, bool relativePath) {
  return relativePath ? ParseToLocalAssetPath(folderName) : ParseToAbsolutePath(folderName);
}

std::string FileUtil::CreateFilePathString(std::string_view fileName, std::string_view fileExtension,
                                           bool relativePath) {
  return withExtension(CreateFolderPathString(fileName, relativePath), fileExtension);
}

void FileUtil::WriteTextToFile(std::string_view path, std::string_view content) {
  const fs::path target = ParseToAbsolutePath(path);
  const auto fail = [&](const std::string& reason) {
    EditorUtil::Debug("[FileUtil.WriteTextToFile ERROR] Cannot write " + target.string() + ": " + reason,
                      DebugPreference::Error);
  };
  std::string error;
  if (!engine::files::replaceFile(target.string(), content, error)) fail(error);
}

bool FileUtil::ReadTextFromFile(std::string_view path, std::string& content) {
  const fs::path source = ParseToAbsolutePath(path);
  content.clear();
  // The reason for a failed read is dropped here; the caller learns of it only through the return
  // value.
  std::string error;
  return engine::Assets::readFile(source.string(), source.string(), content, error);
}

}  // namespace game
