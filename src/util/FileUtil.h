#pragma once
// Project paths and whole-file text input and output.
//
// A local (project-relative) path starts with "Assets/", which stands for the data folder:
// the content root in tools and tests (`DataPath()`). The path operations are pure string
// functions; each has an overload that takes the data folder explicitly. Windows drive
// paths ("C:/data/a.txt") count as absolute on every system.
#include <string>
#include <string_view>

namespace game {

class FileUtil {
 public:
  FileUtil() = delete;

  /// The current engine's content root, or "." without an engine or content root.
  static std::string DataPath();

  /// Leading '/' characters go, then "Assets/" is put in front unless already there:
  /// "//Models/rock" -> "Assets/Models/rock".
  static std::string NormalizeToLocalAssetPath(std::string_view localPath);
  /// A path inside the data folder loses that prefix first (only at a folder boundary:
  /// "/data2/a" is not inside "/data"), then is normalised as above.
  static std::string ParseToLocalAssetPath(std::string_view path, std::string_view dataPath);
  static std::string ParseToLocalAssetPath(std::string_view path);
  /// A drive path comes back unchanged; anything else is made local and then rooted at the
  /// data folder: "Models/a" and "/home/a" -> "<dataPath>/Models/a", "<dataPath>/home/a".
  static std::string ParseToAbsolutePath(std::string_view path, std::string_view dataPath);
  static std::string ParseToAbsolutePath(std::string_view path);
  /// The local form of `folderName` when `relativePath`, else the absolute one.
  static std::string CreateFolderPathString(std::string_view folderName, bool relativePath);
  /// The same for `fileName`, followed by "." and `fileExtension`.
  static std::string CreateFilePathString(std::string_view fileName, std::string_view fileExtension,
                                          bool relativePath);

  /// Replaces the file at the absolute form of `path` with `content` (UTF-8 as given, no
  /// byte-order mark), creating missing folders. The text goes to a temporary file beside
  /// it first and is renamed over the old file, so a crash leaves the old or the new
  /// content, never an empty file. A failure writes one error line and leaves any old file.
  static void WriteTextToFile(std::string_view path, std::string_view content);
  /// Reads the whole file at the absolute form of `path` into `content`. False (with an
  /// empty `content`) when there is no such file or it cannot be read.
  static bool ReadTextFromFile(std::string_view path, std::string& content);
};

}  // namespace game
