/*
 * Puts text on disk in two ways that share one write loop. The atomic way fills a sibling file and
 * renames it over the target, so a reader sees either the old content or the new; the raw way
 * truncates the target itself and can leave it partial on failure.
 */
#include "engine/editor/SafeWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine::editor {
namespace {

// "a/b.json" gives "a", "/b.json" gives "/", and a bare "b.json" gives ".".
std::string folderOf(const std::string& file) {
  const size_t slash = file.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : file.substr(0, slash);
}

bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    // A write may take fewer bytes than asked, so the loop advances by n; an interrupted call is
    // simply retried.
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool readOnly(const std::string& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return false;
  // A file with no write bit is read-only to a person even where this process (root) could
  // write it anyway.
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(file.c_str(), W_OK) != 0;
}

bool writeAtomically(const std::string& file, const std::string& text, std::string& error) {
  struct stat old {};
  const bool existed = ::stat(file.c_str(), &old) == 0;
  // The rename would put a plain file in place of a device or pipe.
  if (existed && !S_ISREG(old.st_mode)) return error = file + ": not a regular file", false;
  const std::string temporary = file + ".saving";
  const mode_t mode = existed ? (old.st_mode & 07777) : 0666;  // a new file: 0666 less the umask
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return error = file + ": cannot write the file (" + std::strerror(errno) + ")", false;
  bool ok = writeAll(fd, text.data(), text.size()) && ::fsync(fd) == 0;
  if (ok) {
    if (existed) {
      ok = ::fchmod(fd, mode) == 0;
    } else {
      // The umask can only be read by setting it, so it is put straight back; 022 turns 0666 into
      // 0644.
      const mode_t mask = ::umask(0);
      ::umask(mask);
      ok = ::fchmod(fd, mode & ~mask) == 0;
    }
  }
  // Kept before close, which may overwrite errno.
  const int saved = errno;
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    ::unlink(temporary.c_str());
    return error = file + ": cannot write the file (" + std::strerror(saved ? saved : errno) + ")", false;
  }
  if (::rename(temporary.c_str(), file.c_str()) != 0) {
    error = file + ": cannot replace the file (" + std::strerror(errno) + ")";
    ::unlink(temporary.c_str());
    return false;
  }
  // The rename itself reaches the disk with its folder.
  const int dir = ::open(folderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The target is already replaced here, so a failed folder flush does not change the result.
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

bool writeRaw(const char* path, const char* data, unsigned long size) noexcept {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool ok = writeAll(fd, data, size) && ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

}  // namespace engine::editor
