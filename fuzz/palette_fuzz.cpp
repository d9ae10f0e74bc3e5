// Feeds arbitrary text as a palette file: it must load or report, never crash; a palette it
// loads generates within its budgets and saves as text that loads again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "src/dressing/MultiColorPalette.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    engine::log::setConsole(false);
    return true;
  }();
  (void)quiet;
  std::string error;
  auto palette =
      game::parsePaletteText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", error);
  if (!palette) return 0;
  engine::Random::seed(1);
  palette->Generate();
  const std::string saved = game::paletteText(*palette);
  if (!game::parsePaletteText(saved, "saved.json", error)) {
    std::fprintf(stderr, "a loaded palette saved as text that does not load: %s\n%s\n", error.c_str(),
                 saved.c_str());
    std::abort();
  }
  return 0;
}
