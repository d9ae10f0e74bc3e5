/*
 * Runs the built command-line program as a child process and checks its exit code and what it
 * prints. Most tests walk a table of argument lists: 2 is expected for a bad argument or script, 3
 * for content that cannot be loaded, 0 for success. Refused runs are matched on a fragment of the
 * message, and most must also print exactly one line on stderr. Tests that write files put the
 * process id in the temporary path, so test processes running at the same time do not share files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/Process.h"

using testing_support::oreislesBinary;
using testing_support::runProcess;

TEST(Cli, HelpAndBadArguments) {
  struct Case {
    std::vector<std::string> args;
    int exit;
    const char* text;  // expected in stdout or stderr
  };
  // The numeric rows sit just past a limit or outside what a number can hold: COIN=99999999999 is
  // above the 32-bit maximum of 2147483647, and --levels is tried on both sides of 1 to 1000. With
  // 1e308 seconds at 1e-300 per frame the count would be 1e608, more than a double can represent,
  // yet it must still be reported as too many frames.
  const Case cases[] = {
      {{"--help"}, 0, "sim"},
      {{"sim", "--help"}, 0, "--frame-dt"},
      {{}, 2, "error:"},
      {{"fly"}, 2, "error:"},
      {{"sim", "0", "--seconds", "-1"}, 2, "error:"},
      {{"sim", "0", "--set-prefs", "COIN"}, 2, "expected KEY=VALUE"},
      {{"sim", "0", "--set-prefs", "COIN=99999999999"}, 2, "32-bit integer"},
      {{"sim", "0", "--script", "/nonexistent/script.json"},
       2,
       "/nonexistent/script.json: cannot open the file"},
      {{"screenshot", "0", "--out", "x.png", "--size", "wide"}, 2, "expected WxH"},
      {{"sim", "99999999999"}, 2, "error: SCENE: no build index 99999999999"},
      {{"sim", "0", "--seconds", "NaN"}, 2, "expected a finite number, got \"NaN\""},
      {{"sim", "0", "--frame-dt", "nan"}, 2, "expected a finite number, got \"nan\""},
      {{"sim", "0", "--seconds", "1e308", "--frame-dt", "inf"}, 2, "expected a finite number"},
      {{"sim", "0", "--frame-dt", "0"}, 2, "expected a number above 0, got \"0\""},
      {{"sim", "0", "--seconds", "1e308", "--frame-dt", "1e-300"},
       2,
       "error: --seconds 1e+308 at --frame-dt 1e-300 is more than 1e+08 frames"},
      {{"play", "--levels", "0"}, 2, "error: --levels: Value 0 not in range 1 to 1000"},
      {{"play", "--levels", "1000000"}, 2, "not in range 1 to 1000"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {oreislesBinary()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto r = runProcess(argv);
    // Streams the argument count rather than the first argument, because the row with no arguments
    // has no element 0 to read.
    EXPECT_EQ(r.exitCode, c.exit) << c.args.size() << " " << r.err;
    EXPECT_NE((r.out + r.err).find(c.text), std::string::npos) << r.out << r.err;
    // Help output is exempt, since it may run over many lines. For an error, one newline means the
    // message is terminated and no usage text follows it.
    if (c.exit == 2) {
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
  }
}

// Scripts of the wrong shape are one error line naming the script and the step, exit 2.
TEST(Cli, BadScriptsAreOneLine) {
  struct Case {
    // Owns its text because the nesting row is concatenated at run time.
    std::string script;
    const char* text;
  };
  // The third row pins only the step, leaving the wording open. The last nests 100000 arrays
  // against a limit of 200, so the parser has to give up on depth; its fault is reported at the
  // root, and the expected text stops before the column number.
  const Case cases[] = {
      {R"({ "steps": [{ "at": 0, "key": "Jump", "down": "yes" }] })", "/steps/0: down: expected a bool"},
      {R"({ "steps": [{ "at": 0, "spawn": "@templates/dollar.json", "id": 7 }] })",
       "/steps/0: id: expected a reference text"},
      {R"({ "steps": [{ "at": 0, "call": "#x/T.Op", "args": 1 }] })", "/steps/0: "},
      {"{ \"steps\": " + std::string(100000, '[') + std::string(100000, ']') + " }",
       "/: nested deeper than 200 levels (line 1, column "},
  };
  const std::string path = testing::TempDir() + "ore-bad-script-" + std::to_string(::getpid()) + ".json";
  for (const Case& c : cases) {
    // The unnamed stream closes at the end of this statement, so the script is fully on disk
    // before the child starts. Opening also truncates, so nothing of the previous case remains.
    std::ofstream(path) << c.script;
    const auto r = runProcess({oreislesBinary(), "sim", "0", "--seconds", "0.1", "--script", path});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(r.err.rfind("error: " + path + ": ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.text), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  std::remove(path.c_str());
}

// A scene the run needs that cannot be loaded ends it with the error and exit 3, rather
// than playing on in the boot scene.
TEST(Cli, BrokenContentEndsTheRun) {
  const std::string content = std::string(ORE_TEST_DIR) + "/fixtures/broken_game";
  // The same broken scene is reached through the simulator, headless play and autoplay, so all
  // three must stop with the same error.
  const std::vector<std::vector<std::string>> runs = {
      {"sim", "0", "--content", content, "--seconds", "3"},
      {"play", "--headless", "--content", content, "--seconds", "3"},
      {"play", "--headless", "--autoplay", "--content", content, "--levels", "1"},
  };
  for (const auto& args : runs) {
    std::vector<std::string> argv = {oreislesBinary()};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto r = runProcess(argv);
    EXPECT_EQ(r.exitCode, 3) << args[0] << ": " << r.err;
    EXPECT_NE(r.err.find("error: " + content +
                         "/scenes/game.json: /objects/0/position: expected [x, y, z]: number out of range"),
              std::string::npos)
        << r.err;
  }
}

TEST(Cli, ProgressPersistsInTheDataFolderAcrossRuns) {
  const std::string dir = ::testing::TempDir() + "/oreisles-cli-persist-" + std::to_string(::getpid());
  const auto first = runProcess({oreislesBinary(), "sim", "0", "--seconds", "0.1", "--data-dir", dir,
                                 "--set-prefs", "COIN=7", "--trace", "end"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  // Leaves out --set-prefs, so a 7 in this trace can only have come from the data folder the first
  // run wrote.
  const auto second =
      runProcess({oreislesBinary(), "sim", "0", "--seconds", "0.1", "--data-dir", dir, "--trace", "end"});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_NE(second.out.find("\"COIN\":7"), std::string::npos) << second.out;
  // Without --data-dir the runner starts from a fresh, empty folder.
  const auto fresh = runProcess({oreislesBinary(), "sim", "0", "--seconds", "0.1", "--trace", "end"});
  EXPECT_NE(fresh.out.find("\"COIN\":0"), std::string::npos) << fresh.out;
}

// What a command line can point at or ask for: a FIFO, a device, a folder, a missing or
// escaping path, a count or a time past its budget. Each is one error line and its exit
// code (2 for a bad value, 3 for a file that cannot be content); none hangs or aborts.
TEST(Cli, HostileFilesAndBudgetsAreOneLine) {
  const std::string dir = ::testing::TempDir() + "ore-cli-hostile-" + std::to_string(::getpid());
  const std::string fifo = dir + "/fifo.json", folder = dir + "/folder", png = dir + "/x.png";
  // Creates the parent as well, which must exist before the FIFO can be made in it.
  std::filesystem::create_directories(folder);
  // Nothing ever writes to this FIFO, so a plain blocking open for reading would wait forever; the
  // program has to find out the file type without one.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::vector<std::string> args;
    int exit;
    // A string rather than a pointer, because many rows build it from the temporary path and a
    // pointer into such a temporary would dangle.
    std::string text;
  };
  // The same FIFO gives 2 as a --script value but 3 as the input of rocks info or palette. The
  // play row passes no --seconds, and the message shows 10 in its place: 10 / 1e-9 is 1e10 frames,
  // over the 1e8 limit.
  const Case cases[] = {
      {{"sim", "0", "--script", fifo}, 2, fifo + ": not a regular file"},
      {{"sim", "0", "--script", "/dev/zero"}, 2, "/dev/zero: not a regular file"},
      {{"rocks", "info", folder}, 3, folder + ": not a regular file"},
      {{"rocks", "info", fifo}, 3, fifo + ": not a regular file"},
      {{"rocks", "info", "/dev/zero"}, 3, "/dev/zero: not a regular file"},
      {{"palette", fifo}, 3, fifo + ": not a regular file"},
      {{"palette", "/dev/zero"}, 3, "/dev/zero: not a regular file"},
      {{"sim", "/nonexistent.json"}, 3, "error: /nonexistent.json: cannot open the file"},
      {{"sim", "../nonexistent.json"}, 3, "error: ../nonexistent.json: cannot open the file"},
      {{"screenshot", "/nonexistent.json", "--out", png},
       3,
       "error: /nonexistent.json: cannot open the file"},
      {{"rocks", "pack", "--out", dir + "/p.bytes", "--count", "1000000"},
       2,
       "--count: expected 1 to 4096 meshes"},
      {{"play", "--headless", "--frame-dt", "1e-9"},
       2,
       "error: --seconds 10 at --frame-dt 1e-09 is more than 1e+08 frames"},
      {{"screenshot", "0", "--out", png, "--seconds", "1e12"}, 2, "is more than 1e+08 frames"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {oreislesBinary()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto r = runProcess(argv);
    // Reads the first two arguments, so each row added to this table needs at least two.
    EXPECT_EQ(r.exitCode, c.exit) << c.args[0] << " " << c.args[1] << ": " << r.err;
    EXPECT_NE(r.err.find(c.text), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  std::filesystem::remove_all(dir);
}

// A pack written over an old one replaces it whole; a link at the target is replaced, and
// the file it pointed at is left alone.
TEST(Cli, RockPackOutReplacesTheFileNotWhatALinkNames) {
  const std::string dir = ::testing::TempDir() + "ore-cli-pack-" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  const std::string victim = dir + "/victim.txt", out = dir + "/pack.bytes";
  std::ofstream(victim) << "keep";
  std::filesystem::create_symlink(victim, out);
  const auto r = runProcess({oreislesBinary(), "rocks", "pack", "--out", out, "--count", "2"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Looks at the path itself without following it, so it fails if the link is still there.
  EXPECT_FALSE(std::filesystem::is_symlink(out));
  std::ifstream in(victim);
  // Writing through the link would have overwritten this text.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
  // Reading the pack back shows that the replacement is a usable file, not merely that the link is
  // gone.
  const auto info = runProcess({oreislesBinary(), "rocks", "info", out});
  EXPECT_EQ(info.exitCode, 0) << info.err;
  std::filesystem::remove_all(dir);
}
