// Feeds arbitrary bytes as the saved-progress database: the store must read good keys, set a
// bad file aside or refuse it, and never crash or leak.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  static const fs::path dir = [] {
    engine::log::setConsole(false);
    return fs::temp_directory_path() / ("ore-store-fuzz-" + std::to_string(::getpid()));
  }();
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir, ec);
  std::ofstream(dir / "progress.db", std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  engine::PrefsStore store;
  store.open(dir);
  for (const auto& [key, value] : store.all()) store.setInt(key, value == INT32_MAX ? value : value + 1);
  store.close();
  return 0;
}
