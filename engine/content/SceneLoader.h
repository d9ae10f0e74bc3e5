#pragma once
// Loading scene and template files (the JSON content format) into engine objects.
//
// Bad content never crashes: every problem is reported as one line
//   FILE: /json/pointer: what is wrong
// (the caller prints it after "error: "), and nothing of a failed load is left behind.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Scene.h"

namespace engine {
class Engine;
}

namespace engine::content {

/// What content/build.json says: scene paths by build index.
struct BuildSettings {
  std::vector<std::string> scenes;
};

/// Loads a scene file into a scene of `engine`. `path` is absolute, relative to the working
/// folder, or relative to the engine's content root (tried in that order).
std::unique_ptr<Scene> loadScene(Engine& engine, const std::string& path, int buildIndex, std::string& error);

/// Builds a scene from the text of a scene file (the editor's document). `shownName` names
/// it in errors; `sourcePath` becomes the scene's sourcePath.
std::unique_ptr<Scene> loadSceneText(Engine& engine, std::string_view text, const std::string& shownName,
                                     const std::string& sourcePath, int buildIndex, std::string& error);

/// Reads <root>/build.json.
bool loadBuildSettings(const std::string& contentRoot, BuildSettings& out, std::string& error);

/// Points the engine at a content root: its scene loader and build list.
bool installContent(Engine& engine, const std::string& contentRoot, std::string& error);

/// Drops the checked templates kept for the run, so the next load reads their files again
/// (the editor saved one).
void forgetTemplates();
/// Parses and builds a scene from text into a throw-away scene (the fuzzer's entry).
bool checkSceneText(Engine& engine, std::string_view text, const std::string& fileName, std::string& error);

}  // namespace engine::content
