#include "support/Process.h"

#include <gtest/gtest.h>

#include <unistd.h>

using testing_support::oreislesBinary;
using testing_support::runProcess;

TEST(Cli, HelpAndBadArguments) {
  struct Case {
    std::vector<std::string> args;
    int exit;
    const char* text;  // expected in stdout or stderr
  };
  const Case cases[] = {
      {{"--help"}, 0, "sim"},
      {{"sim", "--help"}, 0, "--frame-dt"},
      {{}, 2, "error:"},
      {{"fly"}, 2, "error:"},
      {{"sim", "0", "--seconds", "-1"}, 2, "error:"},
      {{"sim", "0", "--set-prefs", "COIN"}, 2, "expected KEY=VALUE"},
      {{"sim", "0", "--set-prefs", "COIN=99999999999"}, 2, "32-bit integer"},
      {{"sim", "0", "--script", "/nonexistent/script.json"}, 2, "cannot open the script"},
      {{"screenshot", "0", "--out", "x.png", "--size", "wide"}, 2, "expected WxH"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {oreislesBinary()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto r = runProcess(argv);
    EXPECT_EQ(r.exitCode, c.exit) << c.args.size() << " " << r.err;
    EXPECT_NE((r.out + r.err).find(c.text), std::string::npos) << r.out << r.err;
  }
}

TEST(Cli, ProgressPersistsInTheDataFolderAcrossRuns) {
  const std::string dir = ::testing::TempDir() + "/oreisles-cli-persist-" + std::to_string(::getpid());
  const auto first = runProcess({oreislesBinary(), "sim", "0", "--seconds", "0.1", "--data-dir", dir, "--set-prefs",
                                 "COIN=7", "--trace", "end"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const auto second =
      runProcess({oreislesBinary(), "sim", "0", "--seconds", "0.1", "--data-dir", dir, "--trace", "end"});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_NE(second.out.find("\"COIN\":7"), std::string::npos) << second.out;
  // Without --data-dir the runner starts from a fresh, empty folder.
  const auto fresh = runProcess({oreislesBinary(), "sim", "0", "--seconds", "0.1", "--trace", "end"});
  EXPECT_NE(fresh.out.find("\"COIN\":0"), std::string::npos) << fresh.out;
}
