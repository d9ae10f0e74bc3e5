#pragma once
// How the editor puts a document on disk without ever leaving half a file behind.
//
// writeAtomically writes a temporary file beside the target, flushes it to the disk
// (fsync), gives it the permissions the old file had (0644 less the umask for a new one),
// renames it over the target and flushes the folder. Any failure leaves the target as it
// was and removes the temporary file; the error names the file and the cause.
//
// writeRaw is for the crash path: no allocation, only async-signal-safe calls, best effort.
#include <string>

namespace engine::editor {

bool writeAtomically(const std::string& file, const std::string& text, std::string& error);
/// True when `file` exists and has no write permission bit, or this process may not write it.
bool readOnly(const std::string& file);
/// Writes `size` bytes to `path` (created or truncated); false on any failure.
bool writeRaw(const char* path, const char* data, unsigned long size) noexcept;

}  // namespace engine::editor
