// Feeds arbitrary bytes as a glTF file (the first byte picks text or binary): the mesh reader
// must load it or report, never crash, hang, leak or take memory without bound. External
// files it names are looked up in an empty folder that is the content root.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Mesh.h"
#include "engine/gfx/AssetFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  static const std::string folder = [] {
    engine::log::setConsole(false);
    const fs::path dir = fs::temp_directory_path() / ("ore-gltf-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    static engine::Engine e;
    e.setContentRoot(dir.string());
    return dir.string();
  }();
  if (size == 0) return 0;
  const bool binary = data[0] & 1;
  std::string error;
  engine::gfx::loadGltfMeshBytes(std::string(reinterpret_cast<const char*>(data) + 1, size - 1), binary,
                                 folder, error);
  return 0;
}
