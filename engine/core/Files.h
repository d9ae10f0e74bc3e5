#pragma once
// Whole-file input and output that outside files cannot turn against the program.
//
// Reading: a file is opened without blocking (a FIFO never hangs the reader), must be a
// regular file (not a folder, device or socket) and at most a given size, and is read no
// further than that size even if it grows meanwhile. `insideFolder` compares real paths, so
// a link inside a folder that points out of it counts as outside.
//
// Writing: `replaceFile` writes a new file beside the target, opened exclusively and
// without following links, flushes it to disk and renames it over the target, so a crash,
// a kill or a full disk leaves the old content or the new, never a cut file. `appendFile`
// refuses a target that is a link. Both report a refused write (a full disk, a file size
// limit) as an error instead of dying of SIGXFSZ once `ignoreFileSizeSignal` has run.
// Errors start with `shownName` (or the target's path).
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::files {

/// Reads the regular file `file` (at most `maxBytes`) into `bytes`.
bool readRegular(const std::string& file, const std::string& shownName, std::uintmax_t maxBytes,
                 std::string& bytes, std::string& error);
/// Whether `file` is a regular file of at most `maxBytes` (its size in `size`), without
/// opening it.
bool checkRegular(const std::string& file, const std::string& shownName, std::uintmax_t maxBytes,
                  std::uintmax_t& size, std::string& error);
/// Whether the real path of `file` (links resolved; a missing tail taken as written) lies
/// in the real path of `folder`.
bool insideFolder(const std::string& file, const std::string& folder);

/// Replaces `file` with `bytes` (see above). Creates missing folders when `makeFolders`.
bool replaceFile(const std::string& file, std::string_view bytes, std::string& error,
                 bool makeFolders = true);
/// Appends `bytes` to `file` (created when missing), refusing a link.
bool appendFile(const std::string& file, std::string_view bytes, std::string& error);
/// Makes a write past the process's file size limit fail with EFBIG instead of killing the
/// process. Idempotent; every command calls it at start.
void ignoreFileSizeSignal();

}  // namespace engine::files
