// The page's program (web build only): it only plays, so it reads the few arguments the
// page passes by hand instead of carrying the full command line of apps/oreisles/main.cpp
// (its parser alone is about a tenth of the download).
//   play [--content DIR] [--data-dir DIR] [--autoplay] [--narrate] [--seed N] [--levels N]
// Anything else is a bad argument: one error line and exit code 2, as on the desktop.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "apps/oreisles/common/Commands.h"
#include "apps/oreisles/play/Play.h"

namespace {

int bad(const char* what, const char* value = "") {
  std::fprintf(stderr, "error: %s%s\n", what, value);
  return ore::kExitBadArguments;
}

// A whole number in [lo, hi], the whole text (64 bits: a page's long is 32, too short for a
// seed's range).
bool number(const char* text, long long lo, long long hi, long long& out) {
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  if (end == text || *end != '\0' || errno == ERANGE || v < lo || v > hi) return false;
  out = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::string_view(argv[1]) != "play") return bad("the page runs only the play command");
  ore::PlayOptions play;
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    long long n = 0;
    if (arg == "--autoplay") {
      play.autoplay = true;
    } else if (arg == "--narrate") {
      play.narrate = true;
    } else if (arg == "--content" || arg == "--data-dir") {
      if (!value) return bad("missing the folder after ", argv[i]);
      (arg == "--content" ? play.contentRoot : play.dataDir) = value;
      ++i;
    } else if (arg == "--seed") {
      if (!value || !number(value, 0, 4294967295LL, n))
        return bad("--seed: expected a whole number from 0, got ", value ? value : "nothing");
      play.seed = static_cast<unsigned>(n);
      ++i;
    } else if (arg == "--levels") {
      if (!value || !number(value, 1, ore::kMaxLevels, n))
        return bad("--levels: expected 1 to 1000, got ", value ? value : "nothing");
      play.levels = static_cast<int>(n);
      ++i;
    } else {
      return bad("the page's play takes no argument ", argv[i]);
    }
  }
  return ore::runPlay(play);
}
