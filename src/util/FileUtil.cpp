#include "src/util/FileUtil.h"

#include "engine/core/Assets.h"
#include "src/util/EditorUtil.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace game {

namespace {
constexpr std::string_view kLocalRoot = "Assets/";
namespace fs = std::filesystem;

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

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
  localPath = first == std::string_view::npos ? std::string_view() : localPath.substr(first);
  if (startsWith(localPath, kLocalRoot)) return std::string(localPath);
  return std::string(kLocalRoot) + std::string(localPath);
}

std::string FileUtil::ParseToLocalAssetPath(std::string_view path, std::string_view dataPath) {
  if (!dataPath.empty() && startsWith(path, dataPath)) {
    const std::string_view rest = path.substr(dataPath.size());
    if (rest.empty() || rest.front() == '/' || dataPath.back() == '/') path = rest;
  }
  return NormalizeToLocalAssetPath(path);
}

std::string FileUtil::ParseToLocalAssetPath(std::string_view path) {
  return ParseToLocalAssetPath(path, DataPath());
}

std::string FileUtil::ParseToAbsolutePath(std::string_view path, std::string_view dataPath) {
  if (path.size() > 2 && startsWith(path.substr(1), ":/")) return std::string(path);
  const std::string local = ParseToLocalAssetPath(path, dataPath);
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
  const fs::path temporary = fs::path(target).concat(".tmp");
  const auto fail = [&](const std::string& reason) {
    EditorUtil::Debug("[FileUtil.WriteTextToFile ERROR] Cannot write " + target.string() + ": " + reason,
                      DebugPreference::Error);
  };
  std::error_code ec;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  if (ec) return fail(ec.message());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.flush();
    if (!out) {
      out.close();
      fs::remove(temporary, ec);
      return fail("the temporary file " + temporary.string() + " could not be written");
    }
  }
  fs::rename(temporary, target, ec);
  if (ec) {
    const std::string reason = ec.message();
    fs::remove(temporary, ec);
    fail(reason);
  }
}

bool FileUtil::ReadTextFromFile(std::string_view path, std::string& content) {
  const fs::path source = ParseToAbsolutePath(path);
  content.clear();
  std::error_code ec;
  if (!fs::is_regular_file(source, ec)) return false;
  std::ifstream in(source, std::ios::binary);
  if (!in) return false;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  content = std::move(text);
  return true;
}

}  // namespace game
