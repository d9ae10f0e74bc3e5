// Runs every tests/scenarios/**/*.case.json through `oreisles sim` and checks its trace.
//
// A case file:
//   { "scene": "demo.json" | "scenes/demo.json" | "0",   (next to the case, in content, or an index)
//     "content": "content",                                (content root, from the project root)
//     "args": ["--seconds", "3"],                          (more sim arguments)
//     "script": { "steps": [...] },                        (optional, inline)
//     "exit": 0,                                           (expected status, default 0)
//     "stderr": "text",                                    (expected to appear in standard error)
//     "expect": [ {pattern}, ... ],                        (trace lines matching, in this order)
//     "absent": [ {pattern}, ... ],                        (no trace line matches)
//     "count":  [ { "match": {pattern}, "n": 4 }, ... ],   (exactly n lines match)
//     "env": { "NAME": "value" },                          (set for the run)
//     "data": { "sdk/identifier.uid": JSON or text },      (written into the run's data folder first)
//     "files": { "analytics/events.jsonl": false,          (after the run: absent, present,
//                "sdk/identifier.uid": {pattern} } }       or a JSON file matching the pattern)
// With "data" or "files" the run gets its own data folder (--data-dir), removed afterwards.
// A pattern matches a line when every key it has is equal (numbers within 1e-4; nested
// objects match as sub-patterns).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/Process.h"

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

bool matches(const json& pattern, const json& value) {
  if (pattern.is_object()) {
    if (!value.is_object()) return false;
    for (auto it = pattern.begin(); it != pattern.end(); ++it) {
      auto v = value.find(it.key());
      if (v == value.end() || !matches(it.value(), *v)) return false;
    }
    return true;
  }
  if (pattern.is_array()) {
    if (!value.is_array() || value.size() != pattern.size()) return false;
    for (size_t i = 0; i < pattern.size(); ++i)
      if (!matches(pattern[i], value[i])) return false;
    return true;
  }
  if (pattern.is_number() && value.is_number())
    return std::abs(pattern.get<double>() - value.get<double>()) < 1e-4;
  return pattern == value;
}

std::vector<fs::path> caseFiles() {
  std::vector<fs::path> out;
  const fs::path dir = fs::path(ORE_TEST_DIR) / "scenarios";
  if (!fs::exists(dir)) return out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (e.is_regular_file() && name.size() > 10 && name.substr(name.size() - 10) == ".case.json")
      out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

class Scenario : public ::testing::TestWithParam<fs::path> {};

TEST_P(Scenario, TraceMatches) {
  const fs::path file = GetParam();
  std::ifstream in(file);
  const json c = json::parse(in);
  const fs::path root = testing_support::projectRoot();

  std::string scene = c.at("scene").get<std::string>();
  if (fs::exists(file.parent_path() / scene)) scene = (file.parent_path() / scene).string();
  std::vector<std::string> argv = {testing_support::oreislesBinary(), "sim", scene, "--content",
                                   (root / c.value("content", "content")).string()};
  for (const auto& a : c.value("args", json::array())) argv.push_back(a.get<std::string>());
  fs::path script;
  if (c.contains("script")) {
    script = fs::temp_directory_path() /
             ("oreisles-case-" + std::to_string(::getpid()) + "-" + file.stem().string() + ".json");
    std::ofstream(script) << c["script"].dump();
    argv.push_back("--script");
    argv.push_back(script.string());
  }
  std::vector<std::string> env;
  const json envs = c.value("env", json::object()), seeded = c.value("data", json::object()),
             files = c.value("files", json::object());
  for (const auto& [k, v] : envs.items()) env.push_back(k + "=" + v.get<std::string>());
  fs::path data;
  if (c.contains("data") || c.contains("files")) {
    data = fs::temp_directory_path() /
           ("oreisles-case-data-" + std::to_string(::getpid()) + "-" + file.stem().string());
    fs::remove_all(data);
    fs::create_directories(data);
    for (const auto& [rel, content] : seeded.items()) {
      fs::create_directories((data / rel).parent_path());
      std::ofstream(data / rel) << (content.is_string() ? content.get<std::string>() : content.dump());
    }
    argv.push_back("--data-dir");
    argv.push_back(data.string());
  }
  const auto result = testing_support::runProcess(argv, env);
  if (!script.empty()) fs::remove(script);
  for (const auto& [rel, want] : files.items()) {
    const bool present = fs::exists(data / rel);
    if (want.is_boolean()) {
      EXPECT_EQ(present, want.get<bool>()) << rel << (present ? " is there" : " is missing");
      continue;
    }
    ASSERT_TRUE(present) << rel << " is missing";
    std::ifstream f(data / rel);
    const json got = json::parse(f, nullptr, false);
    EXPECT_TRUE(matches(want, got)) << rel << " holds " << got.dump() << ", expected " << want.dump();
  }
  if (!data.empty()) fs::remove_all(data);

  EXPECT_EQ(result.exitCode, c.value("exit", 0)) << result.err;
  if (c.contains("stderr")) {
    EXPECT_NE(result.err.find(c["stderr"].get<std::string>()), std::string::npos) << result.err;
  }

  std::vector<json> lines;
  std::stringstream ss(result.out);
  for (std::string line; std::getline(ss, line);) {
    try {
      lines.push_back(json::parse(line));
    } catch (const json::parse_error&) {
      ADD_FAILURE() << "not a JSON line: " << line;
    }
  }
  size_t at = 0;
  for (const auto& pattern : c.value("expect", json::array())) {
    while (at < lines.size() && !matches(pattern, lines[at])) ++at;
    EXPECT_LT(at, lines.size()) << "no line (in order) matches " << pattern.dump() << "\n"
                                << result.out.substr(0, 4000);
    if (at < lines.size()) ++at;
  }
  for (const auto& pattern : c.value("absent", json::array()))
    for (const auto& line : lines) EXPECT_FALSE(matches(pattern, line)) << "unexpected line " << line.dump();
  for (const auto& cnt : c.value("count", json::array())) {
    const long n =
        std::count_if(lines.begin(), lines.end(), [&](const json& l) { return matches(cnt.at("match"), l); });
    EXPECT_EQ(n, cnt.at("n").get<long>()) << "lines matching " << cnt.at("match").dump();
  }
}

std::string caseName(const ::testing::TestParamInfo<fs::path>& info) {
  std::string rel = fs::relative(info.param, fs::path(ORE_TEST_DIR) / "scenarios").string();
  rel = rel.substr(0, rel.size() - 10);
  for (char& ch : rel)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return rel;
}

INSTANTIATE_TEST_SUITE_P(Cases, Scenario, ::testing::ValuesIn(caseFiles()), caseName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Scenario);

}  // namespace
