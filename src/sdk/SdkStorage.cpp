#include "src/sdk/SdkStorage.h"

#include "engine/content/JsonValue.h"
#include "engine/core/Assets.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

namespace game::sdk {

namespace fs = std::filesystem;

fs::path dataFolder() {
  // Asked anew on each call, so the answer follows the store as it opens and closes.
  fs::path dir = engine::prefs().dataDir();
  if (dir.empty()) dir = engine::PrefsStore::defaultDataDir();
  return dir;
}

bool writeFileAtomically(const fs::path& path, std::string_view text, std::string& error) {
  // A folder link inside the data folder (sdk/ pointing elsewhere) would carry the write out.
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  if (!engine::files::insideFolder(path.string(), dataFolder().string()))
    return error = path.string() + ": lies outside the data folder through a link; not written", false;
  return engine::files::replaceFile(path.string(), text, error);
}

std::optional<nlohmann::json> readJsonFile(const fs::path& path, std::string_view what) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(path, ec))) return std::nullopt;
  // A settings file that is no regular file (a FIFO, a device) or is far too large for one
  // is damaged like one that does not parse; nesting is bounded like any content.
  std::string text, error;
  nlohmann::json value;
  if (engine::Assets::readFile(path.string(), path.string(), text, error,
                               engine::Assets::kMaxSettingsBytes) &&
      engine::content::parseJson(text, value, error))
    return value;
  if (error.rfind(path.string() + ": ", 0) == 0) error.erase(0, path.string().size() + 2);
  int n = 1;
  while (fs::exists(path.string() + ".damaged-" + std::to_string(n), ec)) ++n;
  const fs::path aside = path.string() + ".damaged-" + std::to_string(n);
  fs::rename(path, aside, ec);
  if (ec)
    engine::log::error("{}: the {} is damaged and cannot be moved aside ({}; {}); starting afresh",
                       path.string(), what, error, ec.message());
  else
    engine::log::error("{}: the {} is damaged ({}); kept as {}, starting afresh", path.string(), what, error,
                       aside.filename().string());
  return std::nullopt;
}

}  // namespace game::sdk
