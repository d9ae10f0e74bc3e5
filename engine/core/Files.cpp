#include "engine/core/Files.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine::files {
namespace {
namespace fs = std::filesystem;

std::string sizeText(std::uintmax_t bytes) {
  if (bytes >= (std::uintmax_t(1) << 20)) return fmt::format("{} MiB", bytes >> 20);
  return fmt::format("{} KiB", bytes >> 10);
}

bool tooLarge(std::uintmax_t size, std::uintmax_t maxBytes, const std::string& shownName,
              std::string& error) {
  if (size <= maxBytes) return false;
  error = fmt::format("{}: {} bytes is more than this kind of file may hold ({})", shownName, size,
                      sizeText(maxBytes));
  return true;
}

bool writeAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string reason(int err) {
  // A refused write past the size limit is, to the player, the same as a full disk.
  if (err == EFBIG || err == ENOSPC || err == EDQUOT)
    return "the disk is full or the file size limit is reached";
  return std::strerror(err);
}

void syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
}  // namespace

bool checkRegular(const std::string& file, const std::string& shownName, std::uintmax_t maxBytes,
                  std::uintmax_t& size, std::string& error) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return error = shownName + ": cannot open the file", false;
  if (!S_ISREG(st.st_mode)) return error = shownName + ": not a regular file", false;
  size = static_cast<std::uintmax_t>(st.st_size);
  return !tooLarge(size, maxBytes, shownName, error);
}

bool readRegular(const std::string& file, const std::string& shownName, std::uintmax_t maxBytes,
                 std::string& bytes, std::string& error) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer forever.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return error = shownName + ": cannot open the file", false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  if (!ok) error = shownName + ": cannot open the file";
  if (ok && !S_ISREG(st.st_mode)) ok = false, error = shownName + ": not a regular file";
  const auto size = static_cast<std::uintmax_t>(st.st_size);
  if (ok && tooLarge(size, maxBytes, shownName, error)) ok = false;
  if (ok) {
    // The size read above bounds the read: a file that grows meanwhile is cut, not followed.
    bytes.assign(static_cast<size_t>(size), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        ok = false;
        error = shownName + ": cannot read the file (" + std::strerror(errno) + ")";
        break;
      }
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    bytes.resize(done);
  }
  ::close(fd);
  if (!ok) bytes.clear();
  return ok;
}

bool insideFolder(const std::string& file, const std::string& folder) {
  std::error_code ec;
  const fs::path real = fs::weakly_canonical(fs::absolute(file, ec), ec);
  if (ec) return false;
  const fs::path root = fs::weakly_canonical(fs::absolute(folder.empty() ? "." : folder, ec), ec);
  if (ec) return false;
  auto r = root.begin(), f = real.begin();
  for (; r != root.end(); ++r, ++f) {
    if (r->empty() && std::next(r) == root.end()) break;  // a trailing separator
    if (f == real.end() || *r != *f) return false;
  }
  return true;
}

bool replaceFile(const std::string& file, std::string_view bytes, std::string& error, bool makeFolders) {
  const fs::path target(file);
  const fs::path folder = target.parent_path();
  std::error_code ec;
  if (makeFolders && !folder.empty()) fs::create_directories(folder, ec);
  if (ec) return error = file + ": cannot create the folder (" + ec.message() + ")", false;
  // A fresh name in the target's folder (rename stays on one file system), created here and
  // now: a link or a file someone left under that name is never written through.
  static std::atomic<unsigned> counter{0};
  fs::path temp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temp = target;
    temp += fmt::format(".tmp-{}-{}", ::getpid(), counter++);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return error = file + ": cannot write the file (" + reason(errno) + ")", false;
  const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
  const int savedErrno = errno;
  ::close(fd);
  if (!written) {
    fs::remove(temp, ec);
    return error = file + ": cannot write the file (" + reason(savedErrno) + ")", false;
  }
  fs::rename(temp, target, ec);
  if (ec) {
    error = file + ": cannot replace the file (" + ec.message() + ")";
    fs::remove(temp, ec);
    return false;
  }
  syncFolder(folder);
  return true;
}

bool appendFile(const std::string& file, std::string_view bytes, std::string& error) {
  // O_NONBLOCK: a FIFO put there must not hang the writer; it is then refused below.
  const int fd =
      ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == ELOOP) return error = file + ": is a link; not written through", false;
    return error = file + ": cannot write the file (" + reason(errno) + ")", false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return error = file + ": not a regular file; not written", false;
  }
  const bool written = writeAll(fd, bytes);
  const int savedErrno = errno;
  // A line cut by a full disk would make the next one unreadable: take the part back.
  if (!written) {
    const int cut = ::ftruncate(fd, st.st_size);
    static_cast<void>(cut);  // nothing more to do if even that fails
  }
  ::close(fd);
  if (!written) return error = file + ": cannot write the file (" + reason(savedErrno) + ")", false;
  return true;
}

void ignoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace engine::files
