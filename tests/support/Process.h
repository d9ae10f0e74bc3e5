#pragma once
// Runs a program with arguments (no shell) and collects its exit status and output.
#include <string>
#include <vector>

namespace testing_support {

struct ProcessResult {
  int exitCode = -1;  // -1 when it did not exit normally
  std::string out;
  std::string err;
};

ProcessResult runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});

/// The oreisles binary of this build.
std::string oreislesBinary();
/// The project's root folder.
std::string projectRoot();

}  // namespace testing_support
