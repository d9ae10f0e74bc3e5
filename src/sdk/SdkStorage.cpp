/*
 * Finds the folder for the SDK's files, replaces a file there in one step, and reads JSON back.
 * The functions share no state: a caller gets the folder, builds a path in it and passes that to
 * the writer or the reader. The writer reports failure through its result and `error`, while the
 * reader logs damage itself and returns nothing.
 */
#include "src/sdk/SdkStorage.h"

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace game::sdk {

namespace fs = std::filesystem;

fs::path dataFolder() {
  // Asked anew on each call, so the answer follows the store as it opens and closes.
  fs::path dir = engine::prefs().dataDir();
  if (dir.empty()) dir = engine::PrefsStore::defaultDataDir();
  return dir;
}

bool writeFileAtomically(const fs::path& path, std::string_view text, std::string& error) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  if (ec) return error = "cannot create " + path.parent_path().string() + ": " + ec.message(), false;
  // Beside the target, so the rename stays within one file system.
  const fs::path temp = path.string() + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return error = "cannot write " + temp.string() + ": " + std::strerror(errno), false;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    // A signal before any byte was written is no failure, so the same write is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // The flush must come before the rename, or a crash could leave the new name on incomplete data.
  const bool written = done == text.size() && ::fsync(fd) == 0;
  // Saved at once because close and remove may change errno before the message is built.
  const int savedErrno = errno;
  ::close(fd);
  if (!written) {
    fs::remove(temp, ec);
    return error = "cannot write " + temp.string() + ": " + std::strerror(savedErrno), false;
  }
  fs::rename(temp, path, ec);
  if (ec) {
    fs::remove(temp, ec);
    return error = "cannot replace " + path.string() + ": " + ec.message(), false;
  }
  return true;
}

std::optional<nlohmann::json> readJsonFile(const fs::path& path, std::string_view what) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  in.close();
  // With exceptions off, bad input gives a discarded value; an empty file counts as bad, while a
  // literal null is a valid value.
  nlohmann::json value = nlohmann::json::parse(ss.str(), nullptr, false);
  if (!value.is_discarded()) return value;
  std::error_code ec;
  // Counts up to the first free name, since a rename would replace an existing file: with
  // .damaged-1 and .damaged-2 present, N is 3.
  int n = 1;
  while (fs::exists(path.string() + ".damaged-" + std::to_string(n), ec)) ++n;
  const fs::path aside = path.string() + ".damaged-" + std::to_string(n);
  fs::rename(path, aside, ec);
  if (ec)
    engine::log::error("{}: the {} is damaged and cannot be moved aside ({}); starting afresh", path.string(), what,
                       ec.message());
  else
    engine::log::error("{}: the {} is damaged; kept as {}, starting afresh", path.string(), what,
                       aside.filename().string());
  return std::nullopt;
}

}  // namespace game::sdk
