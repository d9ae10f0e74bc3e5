#pragma once
// What `oreisles balance` makes of its runs: the figures of a level line, their
// percentiles over the seeds, the merge of shards and the three files of a report folder.
//
// A report folder holds
//   runs.jsonl    one JSON object per seed and level: the bot's line (AutoplayFigures.h)
//                 plus "seed" and "status" ("done", "stuck", "crashed" or "failed"; all but
//                 "done" with a "reason"); sorted by seed, then level
//   summary.json  the sweep's parameters, per level the 10th, 50th and 90th percentile of
//                 every figure over the finished levels, and the runs that did not finish
//   report.html   one page with no outside script or font, charts as inline SVG
// Nothing here starts a process: Balance.cpp runs the sweep and hands its lines over.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ore::balance {

inline constexpr const char* kFormat = "oreisles-balance/1";

/// One figure of a level line: the key in summary.json and the table, and how it reads.
struct Figure {
  const char* key;
  const char* label;
};
/// Every figure, in the order of the report's table.
const std::vector<Figure>& figures();

/// The value of figure `key` in a level line; nullopt when the line has none (a level with
/// no purchase has no time of its first purchase). "closeUp" reads as a percentage.
std::optional<double> figureOf(const nlohmann::json& line, std::string_view key);

/// The `p`-th percentile (0 to 100) of `values`, linear between the two nearest ranks, so
/// that the 50th of an even count is the mean of the middle two; NaN for no values.
double percentile(std::vector<double> values, double p);

/// The parameters of a sweep. Shards of one sweep agree on `levels`, `input` and the
/// content's fingerprint; the content folder's path is told, not compared (other machines
/// keep it elsewhere).
struct Sweep {
  int levels = 16;
  std::string input = "direct";
  std::string content;
  /// `contentFingerprint` of the content folder; empty when unknown.
  std::string contentHash;
};

/// A fingerprint of a content folder: 16 hex digits of a hash over every file's path below
/// it and bytes, so that two folders with the same files have the same one wherever they
/// are. Empty when the folder cannot be read.
std::string contentFingerprint(const std::filesystem::path& folder);

/// A sweep's level lines (runs.jsonl) and its parameters.
struct Runs {
  Sweep sweep;
  std::vector<nlohmann::json> lines;
  /// The seeds in the lines, ascending, each once.
  std::vector<unsigned> seeds() const;
};

/// Whether a level line is of a finished level ("status": "done").
bool isDone(const nlohmann::json& line);
/// Puts level lines in the report's order: by seed, then level.
void sortLines(std::vector<nlohmann::json>& lines);

/// Reads a report folder's summary.json (for the parameters) and runs.jsonl; false with the
/// file and the line at fault in `error`.
bool readRuns(const std::filesystem::path& dir, Runs& out, std::string& error);

/// Combines the shards of one sweep into `out`; false when two shards disagree on the
/// sweep's parameters or hold the same seed.
bool merge(const std::vector<Runs>& shards, const std::vector<std::string>& names, Runs& out,
           std::string& error);

/// summary.json's content.
nlohmann::json summarise(const Runs& runs);

/// report.html's content; with a baseline every chart and table shows it beside the runs.
std::string reportHtml(const Runs& runs, const Runs* baseline);

/// Writes runs.jsonl, summary.json and report.html into `dir` (which exists).
bool writeReport(const std::filesystem::path& dir, const Runs& runs, const Runs* baseline,
                 std::string& error);

}  // namespace ore::balance
