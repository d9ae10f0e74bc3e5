// oreisles balance: the percentiles and the merge of its report library, and small sweeps of
// the real program whose report is checked against what each run printed itself.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "apps/oreisles/autoplay/AutoplayFigures.h"
#include "apps/oreisles/balance/BalanceReport.h"
#include "src/game/PlaySnapshot.h"
#include "support/Process.h"

using nlohmann::json;
using testing_support::oreislesBinary;
using testing_support::projectRoot;
using testing_support::runProcess;
namespace fs = std::filesystem;
namespace balance = ore::balance;

namespace {

std::string tempDir(const std::string& name) {
  const std::string dir =
      fs::path(::testing::TempDir() + "/oreisles-balance-" + name + "-" + std::to_string(::getpid()))
          .lexically_normal();
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string readText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<json> readLines(const fs::path& path) {
  std::vector<json> lines;
  std::ifstream in(path);
  for (std::string text; std::getline(in, text);)
    if (!text.empty()) lines.push_back(json::parse(text));
  return lines;
}

std::vector<std::string> argsOf(std::initializer_list<std::string> extra) {
  std::vector<std::string> args = {oreislesBinary(), "balance"};
  args.insert(args.end(), extra);
  return args;
}

TEST(BalancePercentile, InterpolatesBetweenTheNearestRanks) {
  const double nan = std::nan("");
  struct Case {
    std::vector<double> values;
    double p;
    double expected;
  } cases[] = {
      {{}, 50, nan},
      {{7}, 10, 7},
      {{7}, 90, 7},
      {{3, 1, 2}, 50, 2},       // unsorted, odd count: the middle one
      {{4, 1, 3, 2}, 50, 2.5},  // even count: the mean of the middle two
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 10, 2},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 90, 10},
      {{10, 20}, 10, 11},  // a tenth of the way from the first to the second
      {{10, 20}, 90, 19},
      {{5, 1, 9}, 0, 1},
      {{5, 1, 9}, 100, 9},
      {{2, 2, 2, 2}, 90, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.values) + " p" + std::to_string(c.p));
    const double got = balance::percentile(c.values, c.p);
    if (std::isnan(c.expected))
      EXPECT_TRUE(std::isnan(got));
    else
      EXPECT_NEAR(got, c.expected, 1e-9);
  }
}

// A level line as the sweep writes it.
json line(unsigned seed, int level, double time, int coinsLeft, std::vector<double> purchaseTimes = {}) {
  json purchases = json::array();
  for (double t : purchaseTimes) purchases.push_back({{"what", "BASKETmax"}, {"time", t}});
  return {{"seed", seed},           {"level", level},         {"status", "done"}, {"time", time},
          {"coinsLeft", coinsLeft}, {"purchases", purchases}, {"closeUp", 0.025}};
}

TEST(BalanceFigures, ReadFromALevelLine) {
  const json bought = line(1, 1, 90, 5, {12.5, 40});
  EXPECT_EQ(balance::figureOf(bought, "purchases"), 2);
  EXPECT_EQ(balance::figureOf(bought, "firstPurchase"), 12.5);
  EXPECT_NEAR(*balance::figureOf(bought, "closeUp"), 2.5, 1e-9);  // a percentage of frames
  const json none = line(1, 1, 90, 5);
  EXPECT_EQ(balance::figureOf(none, "purchases"), 0);
  EXPECT_FALSE(balance::figureOf(none, "firstPurchase"));  // no purchase: no time of the first
  EXPECT_FALSE(balance::figureOf(none, "deaths"));
}

balance::Runs runsOf(std::vector<json> lines, int levels = 2, std::string input = "direct") {
  balance::Runs r;
  r.sweep.levels = levels;
  r.sweep.input = std::move(input);
  r.lines = std::move(lines);
  return r;
}

TEST(BalanceMerge, ShardsMakeTheSameSummaryAsOneSweep) {
  const std::vector<json> all = {line(1, 1, 90, 2, {20}), line(1, 2, 80, 9),       line(2, 1, 94, 4, {25}),
                                 line(2, 2, 70, 1, {30}), line(3, 1, 99, 0, {22}), line(3, 2, 85, 6),
                                 line(4, 1, 91, 3, {21}), line(4, 2, 76, 5, {44})};
  // Shard 1/2 holds seeds 1 and 3, shard 2/2 seeds 2 and 4, given in any order.
  const balance::Runs odd = runsOf({all[4], all[5], all[0], all[1]}),
                      even = runsOf({all[2], all[3], all[6], all[7]});
  balance::Runs merged;
  std::string error;
  ASSERT_TRUE(balance::merge({even, odd}, {"even", "odd"}, merged, error)) << error;
  EXPECT_EQ(merged.lines, all);  // by seed, then level
  EXPECT_EQ(balance::summarise(merged), balance::summarise(runsOf(all)));
  const json level1 = balance::summarise(merged)["levels"][0]["figures"];
  EXPECT_EQ(level1["time"]["median"], 92.5);
  EXPECT_EQ(level1["firstPurchase"]["median"], 21.5);
  EXPECT_EQ(level1["coinsLeft"]["n"], 4);
}

TEST(BalanceMerge, RefusesShardsOfAnotherSweepOrTheSameSeedTwice) {
  const balance::Runs a = runsOf({line(1, 1, 90, 2)}), b = runsOf({line(2, 1, 90, 2)});
  balance::Runs otherContent = b;
  otherContent.sweep.contentHash = "00000000000000ff";
  struct Case {
    const char* name;
    std::vector<balance::Runs> shards;
    std::string error;
  } cases[] = {
      {"same seed", {a, b, a}, "seed 1 is in both A and C"},
      {"other levels",
       {a, runsOf({line(2, 1, 90, 2)}, 3)},
       "B: another sweep (3 levels, direct input) than A"},
      {"other input",
       {a, runsOf({line(2, 1, 90, 2)}, 2, "touch")},
       "B: another sweep (2 levels, touch input)"},
      {"other content", {a, otherContent}, "B: played on other content (00000000000000ff) than A ()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    balance::Runs merged;
    std::string error;
    EXPECT_FALSE(balance::merge(c.shards, {"A", "B", "C"}, merged, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// What the bot's figures make of the frames of a level: coins up and down, pieces given up
// in the delivery area only, a death per fall, times from the level's start.
TEST(BalanceFigures, TheBotCountsWhatItSees) {
  game::PlaySnapshot v;
  v.delivery = game::Place{{}, {10, 0}, {2, 2}};
  v.basket.known = true;
  auto frame = [&](ore::AutoplayFigures& f, double t, int coins, int basket, engine::Vec2 at,
                   bool dead = false) {
    v.coins = coins;
    v.basket.value = basket;
    v.position = at;
    v.dead = dead;
    f.frame(v, t);
  };
  ore::AutoplayFigures f;
  f.start(100);
  frame(f, 100.0, 30, 0, {0, 0});
  frame(f, 101.0, 30, 5, {0, 0});
  frame(f, 102.0, 30, 0, {0, 0});  // a purchase redraws the bar away from the area: no delivery
  frame(f, 103.0, 30, 5, {10, 1});
  frame(f, 103.5, 33, 2, {10, 1});  // three pieces thrown out, three coins
  frame(f, 103.7, 35, 0, {10, 1});
  frame(f, 110.0, 15, 0, {0, 0});  // twenty spent
  f.purchase("BASKETmax", 110.0);
  frame(f, 111.0, 15, 0, {0, 0}, true);
  frame(f, 112.0, 15, 0, {0, 0}, true);
  frame(f, 113.0, 15, 0, {0, 0});
  frame(f, 114.0, 15, 0, {0, 0}, true);
  std::FILE* out = std::tmpfile();
  f.write(out, 4, 120.0, 15, {2, 40, 0.25}, "");
  std::rewind(out);
  char text[4096] = {};
  ASSERT_GT(std::fread(text, 1, sizeof text - 1, out), 0u);
  std::fclose(out);
  const json line = json::parse(text);
  EXPECT_EQ(line["level"], 4);
  EXPECT_EQ(line["time"], 20.0);
  EXPECT_EQ(line["coinsEarned"], 5);
  EXPECT_EQ(line["coinsSpent"], 20);
  EXPECT_EQ(line["coinsLeft"], 15);
  EXPECT_EQ(line["delivered"], 5);
  EXPECT_EQ(line["deaths"], 2);
  EXPECT_EQ(line["refills"], 2);
  EXPECT_EQ(line["healthLost"], 40);
  EXPECT_EQ(line["closeUp"], 0.25);
  EXPECT_EQ(line["purchases"], json::parse(R"([{"what": "BASKETmax", "time": 10.0}])"));
  // A point a second at most, each holding the balance the last change in it left.
  EXPECT_EQ(line["coins"], json::parse("[[0.0, 30], [3.5, 35], [10.0, 15], [20.0, 15]]"));
  EXPECT_FALSE(line.contains("stuck"));
}

// A sweep's content is known by its files, wherever the folder is.
TEST(BalanceFigures, ContentFingerprintFollowsTheFilesNotTheFolder) {
  const std::string root = tempDir("fingerprint");
  auto folder = [&](const std::string& name, const std::map<std::string, std::string>& files) {
    for (const auto& [path, text] : files) {
      fs::create_directories(fs::path(root + "/" + name + "/" + path).parent_path());
      std::ofstream(root + "/" + name + "/" + path) << text;
    }
    return balance::contentFingerprint(root + "/" + name);
  };
  const std::map<std::string, std::string> shipped = {{"build.json", "{}"},
                                                      {"templates/panel.json", "[20, 45]"}};
  const std::string here = folder("a", shipped);
  EXPECT_EQ(here.size(), 16u);
  EXPECT_EQ(folder("elsewhere/b", shipped), here);
  EXPECT_NE(folder("c", {{"build.json", "{}"}, {"templates/panel.json", "[40, 45]"}}), here);
  EXPECT_NE(folder("d", {{"build.json", "{}"}, {"templates/other.json", "[20, 45]"}}), here);
  EXPECT_EQ(balance::contentFingerprint(root + "/missing"), "");
  fs::remove_all(root);
}

// A reason is the bot's text and tells object names from the content: the page shows it as
// text, whatever it holds.
TEST(BalanceReport, ShowsReasonsAndNamesAsText) {
  json stuck = {
      {"seed", 7}, {"level", 1}, {"status", "stuck"}, {"reason", "goal Mine (<img src=x onerror=alert(1)>)"}};
  balance::Runs runs = runsOf({stuck}, 1);
  runs.sweep.content = "/tmp/\"><script>alert(2)</script>";
  const std::string html = balance::reportHtml(runs, &runs);
  EXPECT_EQ(html.find("<img"), std::string::npos);
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_NE(html.find("goal Mine (&lt;img src=x onerror=alert(1)&gt;)"), std::string::npos);
  EXPECT_NE(html.find("/tmp/&quot;&gt;&lt;script&gt;"), std::string::npos);
  // Nothing finished: the charts are empty and say so, the table shows no figure.
  EXPECT_NE(html.find("no run finished every level"), std::string::npos);
  EXPECT_EQ(html.find("nan"), std::string::npos);
}

// What a run printed on its own standard output: "level L  time T s  coins C  purchases P
// refills R  health lost H  close-up X %", by level.
struct Printed {
  double time, closeUp;
  int coins, purchases, refills, healthLost;
};
std::map<int, Printed> printedLevels(const fs::path& out) {
  std::map<int, Printed> levels;
  static const std::regex re(
      "level ([0-9]+)  time ([0-9.]+) s  coins (-?[0-9]+)  purchases ([0-9]+)  refills ([0-9]+)  health lost "
      "([0-9]+)  close-up ([0-9.]+) %");
  const std::string text = readText(out);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    levels[std::stoi(m[1])] = {std::stod(m[2]), std::stod(m[7]), std::stoi(m[3]),
                               std::stoi(m[4]), std::stoi(m[5]), std::stoi(m[6])};
  }
  return levels;
}

// The attribute values of every element of `cls` in chart `name` of a report page.
std::vector<std::map<std::string, std::string>> marksOf(const std::string& html, const std::string& name,
                                                        const std::string& cls) {
  std::vector<std::map<std::string, std::string>> marks;
  const auto start = html.find("data-chart=\"" + name + "\"");
  if (start == std::string::npos) return marks;
  const std::string chart = html.substr(start, html.find("</svg>", start) - start);
  static const std::regex element("<[a-z]+ class=\"([^\"]*)\"([^>]*)>"),
      attribute("(data-[a-z]+)=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(chart.begin(), chart.end(), element); it != std::sregex_iterator();
       ++it) {
    if (((*it)[1].str() + " ").find(cls + " ") == std::string::npos) continue;
    std::map<std::string, std::string> attrs;
    const std::string rest = (*it)[2];
    for (auto a = std::sregex_iterator(rest.begin(), rest.end(), attribute); a != std::sregex_iterator(); ++a)
      attrs[(*a)[1]] = (*a)[2];
    marks.push_back(attrs);
  }
  return marks;
}

// One sweep of four seeds and two levels of the game, shared by the checks of its report.
class BalanceSweep : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new std::string(tempDir("sweep"));
    result_ = new testing_support::ProcessResult(
        runProcess(argsOf({"--seeds", "1-4", "--levels", "2", "--jobs", "4", "--out", *dir_})));
  }
  static void TearDownTestSuite() {
    fs::remove_all(*dir_);
    delete dir_;
    delete result_;
  }
  static std::string* dir_;
  static testing_support::ProcessResult* result_;
};
std::string* BalanceSweep::dir_ = nullptr;
testing_support::ProcessResult* BalanceSweep::result_ = nullptr;

TEST_F(BalanceSweep, EveryLevelOfEveryRunIsALineWithTheFiguresTheRunPrinted) {
  ASSERT_EQ(result_->exitCode, 0) << result_->err << result_->out;
  // Not on a terminal: one line per finished run, then the sweep's line.
  for (int seed = 1; seed <= 4; ++seed)
    EXPECT_NE(result_->out.find("seed " + std::to_string(seed) + ": 2 levels, "), std::string::npos)
        << result_->out;
  EXPECT_NE(result_->out.find("balance: 4 runs of 2 levels in "), std::string::npos) << result_->out;

  const std::vector<json> lines = readLines(fs::path(*dir_) / "runs.jsonl");
  ASSERT_EQ(lines.size(), 8u);
  std::map<unsigned, int> coinsBefore;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const json& l = lines[i];
    const unsigned seed = l["seed"];
    const int level = l["level"];
    SCOPED_TRACE("seed " + std::to_string(seed) + " level " + std::to_string(level));
    EXPECT_EQ(seed, i / 2 + 1);
    EXPECT_EQ(level, int(i % 2) + 1);
    EXPECT_EQ(l["status"], "done");
    const Printed p =
        printedLevels(fs::path(*dir_) / "runs" / ("seed-" + std::to_string(seed)) / "out.txt").at(level);
    EXPECT_NEAR(l["time"].get<double>(), p.time, 0.051);
    EXPECT_EQ(l["coinsLeft"], p.coins);
    EXPECT_EQ(l["purchases"].size(), std::size_t(p.purchases));
    EXPECT_EQ(l["refills"], p.refills);
    EXPECT_EQ(l["healthLost"], p.healthLost);
    EXPECT_NEAR(l["closeUp"].get<double>() * 100, p.closeUp, 0.051);
    // The coins add up: what the level started with, earned, spent, left.
    EXPECT_EQ(coinsBefore[seed] + l["coinsEarned"].get<int>() - l["coinsSpent"].get<int>(), p.coins);
    coinsBefore[seed] = p.coins;
    EXPECT_GT(l["delivered"].get<int>(), 0);
    EXPECT_EQ(l["deaths"], 0);
    // Purchases in the order they were made, within the level; the timeline ends with the
    // coins left.
    double before = 0;
    for (const json& bought : l["purchases"]) {
      EXPECT_FALSE(bought["what"].get<std::string>().empty());
      EXPECT_GE(bought["time"].get<double>(), before);
      before = bought["time"];
    }
    EXPECT_LE(before, p.time + 0.05);
    EXPECT_EQ(l["coins"].back()[1], p.coins);
  }
}

TEST_F(BalanceSweep, TheReportShowsEverySeedsFigureAndTheMedians) {
  ASSERT_EQ(result_->exitCode, 0) << result_->err;
  const std::string html = readText(fs::path(*dir_) / "report.html");
  // One page, nothing from outside.
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("http"), std::string::npos);
  EXPECT_EQ(html.find("<link"), std::string::npos);
  EXPECT_NE(html.find("Every run finished: 4 seeds × 2 levels."), std::string::npos);

  std::map<std::string, std::map<int, std::vector<double>>> printed;  // figure, level: values over the seeds
  for (int seed = 1; seed <= 4; ++seed)
    for (const auto& [level, p] :
         printedLevels(fs::path(*dir_) / "runs" / ("seed-" + std::to_string(seed)) / "out.txt")) {
      printed["time"][level].push_back(p.time);
      printed["coinsLeft"][level].push_back(p.coins);
      printed["purchases"][level].push_back(p.purchases);
      printed["refills"][level].push_back(p.refills);
      printed["healthLost"][level].push_back(p.healthLost);
    }
  for (const auto& [figure, perLevel] : printed) {
    SCOPED_TRACE(figure);
    // A dot per seed and level, at the value the run printed.
    const auto dots = marksOf(html, figure, "dot");
    ASSERT_EQ(dots.size(), 8u);
    for (const auto& dot : dots) {
      const auto& values = perLevel.at(std::stoi(dot.at("data-level")));
      const double v = std::stod(dot.at("data-value"));
      EXPECT_TRUE(std::any_of(values.begin(), values.end(), [&](double p) {
        return std::abs(p - v) < 0.051;
      })) << v;
    }
    // The median bar and the table's cell of each level.
    for (const auto& [level, values] : perLevel) {
      std::vector<double> sorted = values;
      std::sort(sorted.begin(), sorted.end());
      const double median = (sorted[1] + sorted[2]) / 2;
      const auto bars = marksOf(html, figure, "median");
      // (A named copy: clang 14, the web build's, cannot capture a structured binding.)
      const std::string levelText = std::to_string(level);
      const auto bar = std::find_if(bars.begin(), bars.end(),
                                    [&](const auto& b) { return b.at("data-level") == levelText; });
      ASSERT_NE(bar, bars.end());
      EXPECT_NEAR(std::stod(bar->at("data-value")), median, 0.051);
      std::smatch m;
      const std::regex cell("data-level=\"" + std::to_string(level) + "\" data-figure=\"" + figure +
                            "\" data-median=\"([-0-9.e]+)\"");
      ASSERT_TRUE(std::regex_search(html, m, cell));
      EXPECT_NEAR(std::stod(m[1]), median, 0.051);
    }
  }
  // A dot tells its seed when pointed at.
  EXPECT_NE(html.find("data-seed=\"3\" data-value="), std::string::npos);
  EXPECT_NE(html.find("<title>seed 3: "), std::string::npos);
  // The coin timeline of one whole run.
  const auto line = marksOf(html, "timeline", "line");
  ASSERT_EQ(line.size(), 1u);
  EXPECT_GE(std::stoi(line[0].at("data-seed")), 1);
  EXPECT_LE(std::stoi(line[0].at("data-seed")), 4);
}

TEST_F(BalanceSweep, ShardsRunElsewhereMergeIntoTheSameRuns) {
  ASSERT_EQ(result_->exitCode, 0) << result_->err;
  const std::string root = tempDir("shards");
  for (const char* shard : {"1/2", "2/2"}) {
    const std::string out = root + "/" + std::string(1, shard[0]);
    const auto r = runProcess(
        argsOf({"--seeds", "1-4", "--levels", "2", "--jobs", "2", "--shard", shard, "--out", out}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  EXPECT_EQ(readLines(root + "/1/runs.jsonl").front()["seed"], 1);
  EXPECT_EQ(readLines(root + "/2/runs.jsonl").front()["seed"], 2);
  const auto merged = runProcess({oreislesBinary(), "balance", "merge", "--out", root + "/all", "--baseline",
                                  *dir_, root + "/2", root + "/1"});
  ASSERT_EQ(merged.exitCode, 0) << merged.err;
  // A seed plays the same wherever it runs.
  EXPECT_EQ(readLines(root + "/all/runs.jsonl"), readLines(fs::path(*dir_) / "runs.jsonl"));
  json a = json::parse(readText(root + "/all/summary.json")),
       b = json::parse(readText(fs::path(*dir_) / "summary.json"));
  EXPECT_EQ(a, b);
  // Beside the baseline: a strip for before and after, and no change of any median.
  const std::string html = readText(root + "/all/report.html");
  EXPECT_EQ(marksOf(html, "time", "dot before").size(), 8u);
  EXPECT_EQ(marksOf(html, "time", "dot after").size(), 8u);
  EXPECT_NE(html.find("class=\"delta\" data-level=\"2\""), std::string::npos);
  EXPECT_EQ(html.find("(+"), std::string::npos);
  fs::remove_all(root);
}

// The page in a real browser: every chart drawn, nothing logged as an error, nothing asked
// for outside the file. Skips without chromium or playwright-core (scripts/web.sh installs
// both).
TEST_F(BalanceSweep, TheReportDrawsInChromium) {
  ASSERT_EQ(result_->exitCode, 0) << result_->err;
  const char* dirEnv = std::getenv("ORE_PLAYWRIGHT_DIR");
  const std::string playwright = dirEnv ? dirEnv : projectRoot() + "/build/web-tools";
  const auto chromium =
      runProcess({"/bin/sh", "-c", "command -v \"${ORE_CHROMIUM:-chromium}\" && command -v node"});
  if (chromium.exitCode != 0 || !fs::exists(playwright + "/node_modules/playwright-core"))
    GTEST_SKIP() << "no chromium, node or playwright-core (" << playwright << ")";
  const auto r = runProcess({"/bin/sh", "-c", "exec node \"$0\" \"$1\"",
                             projectRoot() + "/web/check-report.mjs", *dir_ + "/report.html"},
                            {"ORE_PLAYWRIGHT_DIR=" + playwright});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("ok   chart timeline drawn"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("FAIL"), std::string::npos) << r.out;
}

TEST(BalanceCommand, RunsThatStickCrashOrFailAreReportedAndTheSweepGoesOn) {
  const std::string root = tempDir("failures");
  fs::create_directories(root + "/broken");
  std::ofstream(root + "/broken/build.json") << "{}";
  const std::string out = root + "/out";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* status;
    std::string reason;
  } cases[] = {
      {"stuck",
       argsOf({"--seeds", "1-3", "--levels", "1", "--content",
               projectRoot() + "/tests/fixtures/autoplay_stuck", "--out", out}),
       "stuck", "stuck on level 1: no progress for 120 s"},
      {"content error",
       argsOf({"--seeds", "1-3", "--levels", "1", "--content", root + "/broken", "--out", out}), "failed",
       "exit status 3: error: " + root + "/broken/build.json"},
      // A second of CPU time each, far less than sixteen levels take: every run is killed
      // by a signal part of the way (the sweep itself needs only a little).
      {"crash",
       {"/bin/sh", "-c", "ulimit -t 1; exec \"$0\" balance --seeds 1-3 --levels 16 --out \"$1\"",
        oreislesBinary(), out},
       "crashed",
       "killed by signal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = runProcess(c.args);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    // Every seed ran: the levels it finished, then the one it did not.
    std::map<unsigned, std::vector<json>> perSeed;
    for (json& l : readLines(out + "/runs.jsonl")) perSeed[l["seed"].get<unsigned>()].push_back(std::move(l));
    ASSERT_EQ(perSeed.size(), 3u);
    for (const auto& [seed, lines] : perSeed) {
      SCOPED_TRACE("seed " + std::to_string(seed));
      for (std::size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i]["status"], "done");
      EXPECT_EQ(lines.back()["status"], c.status);
      EXPECT_EQ(lines.back()["level"], int(lines.size()));
      EXPECT_NE(lines.back()["reason"].get<std::string>().find(c.reason), std::string::npos) << lines.back();
      EXPECT_NE(r.out.find("seed " + std::to_string(seed) + ": "), std::string::npos) << r.out;
    }
    const json summary = json::parse(readText(out + "/summary.json"));
    EXPECT_EQ(summary["failed"], 3);
    EXPECT_EQ(summary["stuck"].size(), 3u);
    const std::string html = readText(out + "/report.html");
    const auto top = html.find("Runs that did not finish (3)");
    ASSERT_NE(top, std::string::npos);
    EXPECT_LT(top, html.find("<svg"));  // before any chart
    EXPECT_NE(html.find(c.reason), std::string::npos);
  }
  fs::remove_all(root);
}

// The figures only watch: the bot plays the same, goal for goal, with them as without.
TEST(BalanceCommand, TheBotPlaysTheSameWhileItWritesFigures) {
  const std::string root = tempDir("figures");
  std::string played[2][2];
  for (int with = 0; with < 2; ++with) {
    const std::string data = root + "/data" + std::to_string(with);
    std::vector<std::string> args = {
        oreislesBinary(), "play",     "--headless", "--autoplay", "--narrate", "--input",
        "touch",          "--levels", "3",          "--data-dir", data};
    if (with) args.insert(args.end(), {"--figures", root + "/figures.jsonl"});
    const auto r = runProcess(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    played[with][0] = std::regex_replace(r.out, std::regex("\\([0-9.]+ s wall\\)"), "");
    std::istringstream err(r.err);
    for (std::string line; std::getline(err, line);)
      if (line.rfind("autoplay:", 0) == 0) played[with][1] += line + "\n";
  }
  EXPECT_EQ(played[1][0], played[0][0]);
  EXPECT_EQ(played[1][1], played[0][1]);
  EXPECT_GT(played[0][1].size(), 1000u);  // the goals and purchases were told
  EXPECT_EQ(readLines(root + "/figures.jsonl").size(), 3u);
  fs::remove_all(root);
}

// On a terminal: a bar redrawn in place with the runs done, failed and the time left; a line
// per run where standard output goes to a file instead.
TEST(BalanceCommand, ShowsAProgressBarOnATerminal) {
  const std::string root = tempDir("terminal");
  for (const bool toFile : {false, true}) {
    SCOPED_TRACE(toFile ? "standard output to a file" : "all on the terminal");
    const std::string log = root + "/log.txt", out = root + "/out";
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (toFile) {
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, STDOUT_FILENO);
      }
      const std::string binary = oreislesBinary();
      ::execl(binary.c_str(), binary.c_str(), "balance", "--seeds", "1-3", "--levels", "1", "--jobs", "2",
              "--out", out.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    std::string screen;
    char buf[4096];
    for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;)
      screen.append(buf, static_cast<std::size_t>(n));
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(master);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << screen;
    EXPECT_NE(screen.find("\r\033[Kbalance ["), std::string::npos) << screen;
    EXPECT_NE(screen.find("] 3/3 runs, 0 failed, 0:00 left (2 at a time)"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("seed 1: "), std::string::npos) << screen;  // the bar, not a line per run
    const std::string lines = toFile ? readText(log) : screen;
    EXPECT_NE(lines.find("balance: 3 runs of 1 levels"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("seed 2: 1 levels, ") != std::string::npos, toFile) << lines;
  }
  fs::remove_all(root);
}

TEST(BalanceCommand, BadArgumentsGetOneLineAndStatusTwo) {
  const std::string root = tempDir("arguments");
  const std::string out = root + "/out";
  fs::create_directories(root + "/notareport");
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"balance", "--seeds", "5-2", "--out", out}, "--seeds"},
      {{"balance", "--seeds", "x", "--out", out}, "--seeds"},
      {{"balance", "--shard", "3/2", "--out", out}, "--shard"},
      {{"balance", "--shard", "0/2", "--out", out}, "--shard"},
      {{"balance", "--seeds", "1-2", "--shard", "3/4", "--out", out}, "takes no seed"},
      {{"balance", "--jobs", "0", "--out", out}, "--jobs"},
      {{"balance", "--levels", "17", "--out", out}, "--levels"},
      {{"balance", "--input", "feet", "--out", out}, "--input"},
      {{"balance", "--seeds", "1-2"}, "--out"},
      {{"balance", "--baseline", root + "/notareport", "--out", out}, "--baseline"},
      {{"balance", "--content", root + "/notareport", "--out", out}, "--content"},
      {{"balance", "merge", "--out", out, root + "/notareport"}, "notareport"},
      {{"balance", "merge", "--out", out}, "SHARD_DIR"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {oreislesBinary()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const auto r = runProcess(args);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(out + "/runs.jsonl"));
  }
  fs::remove_all(root);
}

}  // namespace
