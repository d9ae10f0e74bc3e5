#pragma once
// `oreisles balance` and `oreisles balance merge`: the bot over many seeds, and one report
// of the figures per level.
#include <string>
#include <vector>

namespace ore {

/// `oreisles balance`: the headless bot over many seeds, each run a process of this program
/// with a fresh data folder, `jobs` at a time; writes runs.jsonl, summary.json and
/// report.html into `out` (BalanceReport.h). 0 when every run finished, 1 otherwise, 2 for
/// a bad argument (a baseline that is no report, an output folder that is the baseline).
struct BalanceOptions {
  unsigned seedFirst = 1, seedLast = 32;
  int levels = 16;
  int jobs = 0;  // 0: the machine's cores
  bool touch = false;
  std::string contentRoot;
  std::string baseline;                // an earlier report's folder, shown beside this one
  int shardIndex = 1, shardCount = 1;  // every shardCount-th seed from the shardIndex-th
  std::string out;
};
int runBalance(const BalanceOptions& options);

/// `oreisles balance merge`: one report of the shards of a sweep (folders written by
/// `balance --shard`), into `out`.
struct BalanceMergeOptions {
  std::string out;
  std::string baseline;
  std::vector<std::string> shards;
};
int runBalanceMerge(const BalanceMergeOptions& options);

}  // namespace ore
