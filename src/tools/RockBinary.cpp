/*
 * Holds one process-wide list of rock meshes, absent until a load succeeds, and gives out copies
 * of its entries. Initialize turns the resource into bytes; InitializeFrom decodes them with
 * ReadRockPack, converts each record to an engine mesh named by its index and swaps in the
 * finished list. GetRandomMesh and the callback set by RegisterMeshSource load on demand when the
 * list is absent, then copy an entry picked by chance or by name.
 */
#include "src/tools/RockBinary.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/gfx/AssetFiles.h"
#include "src/tools/RockPackFormat.h"

namespace game {

namespace {

std::optional<std::vector<std::shared_ptr<engine::Mesh>>>& meshes() {
  static std::optional<std::vector<std::shared_ptr<engine::Mesh>>> list;
  return list;
}

}  // namespace

const std::optional<std::vector<std::shared_ptr<engine::Mesh>>>& RockBinary::PredefinedMeshes() {
  return meshes();
}

bool RockBinary::InitializeFrom(std::span<const std::uint8_t> bytes, const std::string& source) {
  RockPackContents pack;
  RockPackError error;
  if (!ReadRockPack(bytes, pack, error)) {
    engine::log::error(kLoadError);
    engine::log::debug("{}: byte {}: {}", source, error.offset, error.cause);
    return false;
  }
  std::vector<std::shared_ptr<engine::Mesh>> list;
  list.reserve(pack.meshes.size());
  for (const sMesh& m : pack.meshes) {
    list.push_back(m.ToMesh());
    // Copies keep the name, so a scene that saves a rock names its pack mesh.
    list.back()->setPath(std::string(kMeshPrefix) + ":" + std::to_string(list.size() - 1));
  }
  // Replaced only after the whole pack is converted, so a refused pack leaves the earlier list in
  // place.
  meshes() = std::move(list);
  return true;
}

void RockBinary::Initialize() {
  const std::optional<std::string> path = engine::Resources::find(kResourceName);
  const std::optional<std::vector<std::uint8_t>> bytes =
      path ? engine::Resources::loadBytes(kResourceName) : std::nullopt;
  if (!bytes) {
    engine::log::error(kLoadError);
    engine::log::debug("{}: no resource \"{}\" in the resources folder",
                       path.value_or("Resources/RockBinary.bytes"), kResourceName);
    return;
  }
  InitializeFrom(*bytes, *path);
}

std::shared_ptr<engine::Mesh> RockBinary::SelectRandomMesh() {
  const auto& list = *meshes();
  // Needs a loaded, non-empty list; GetRandomMesh checks both before it calls here.
  return list[static_cast<std::size_t>(engine::Random::index(static_cast<int>(list.size())))];
}

std::shared_ptr<engine::Mesh> RockBinary::GetRandomMesh() {
  // A failed load leaves the list absent, so the next call tries, and logs, again.
  if (!meshes()) Initialize();
  if (!meshes() || meshes()->empty()) return nullptr;
  return std::make_shared<engine::Mesh>(*SelectRandomMesh());
}

void RockBinary::Unload() { meshes().reset(); }

void RockBinary::RegisterMeshSource() {
  engine::gfx::registerMeshSource(
      kMeshPrefix, [](std::string_view name, std::string& error) -> std::shared_ptr<engine::Mesh> {
        if (!meshes()) Initialize();
        if (!meshes()) return error = "the rock mesh pack cannot be loaded", nullptr;
        size_t index = 0;
        const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), index);
        // The number must fill the whole name: "7" is accepted, while "7x", "-1" and an empty name
        // are not.
        if (ec != std::errc() || end != name.data() + name.size() || index >= meshes()->size())
          return error = "the rock pack has meshes 0 to " + std::to_string(meshes()->size() - 1), nullptr;
        return std::make_shared<engine::Mesh>(*(*meshes())[index]);
      });
}

}  // namespace game
