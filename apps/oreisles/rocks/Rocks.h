#pragma once
// `oreisles rocks`: the rock mesh pack (build one, read one) and a rock cluster baked to glTF.
#include <string>
#include <vector>

namespace ore {

struct RocksPackOptions {
  std::string out;
  int count = 24;
  unsigned seed = 1;
};
int runRocksPack(const RocksPackOptions& options);

struct RocksInfoOptions {
  std::string file;
  bool json = false;
};
/// Exit 3 with one "error:" line naming the file and the cause when it is no pack.
int runRocksInfo(const RocksInfoOptions& options);

struct RocksGenerateOptions {
  unsigned seed = 1;
  std::vector<std::string> sets;  // PARAMETER=VALUE, applied in order
  std::string out;                // the baked mesh (.glb)
  std::string preview;            // a PNG of the baked rock, when set
  bool json = false;
  std::string contentRoot;
};
int runRocksGenerate(const RocksGenerateOptions& options);

}  // namespace ore
