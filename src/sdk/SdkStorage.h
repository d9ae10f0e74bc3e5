#pragma once
// Where the publisher SDK keeps its files, and how it writes and reads them.
//
// - Everything lies under the game's data folder: the folder of the open progress store,
//   or the default data folder while the store is closed.
// - A write goes to a temporary file beside the target, is flushed to the disk and then
//   renamed over the target, so a crash leaves the old file or the new one, never half.
// - A read of a file that is missing gives nothing; a file that is not valid JSON is moved
//   aside as FILE.damaged-N (N after every one already there) with one log line, and also
//   gives nothing, so the caller starts afresh beside it.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace game::sdk {

std::filesystem::path dataFolder();

/// Writes `text` to `path` atomically (creating its folder). False, with `error` filled,
/// when it cannot; the old file is then left as it was.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view text, std::string& error);

/// The JSON value in `path`; `what` names the file's role in the damaged-file log line.
std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& path, std::string_view what);

}  // namespace game::sdk
