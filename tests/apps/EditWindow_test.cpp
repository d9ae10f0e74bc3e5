// `oreisles edit` in a real window on a virtual display, driven by real X input (xdotool's
// pointer and keys, and the message a window manager sends for the close button), as a
// designer drives it. The window's trace (--trace) is the sync point: each step waits,
// with a deadline, for the line that says the editor has taken it.
//
// Skipped, with the reason, where Xvfb or xdotool is missing (scripts/setup.sh installs
// both). The layout is the 1280 x 720 window's: the tree's rows from y 97, 17 pixels a row.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/Process.h"
#include "support/VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using testing_support::Child;
using testing_support::findProgram;
using testing_support::oreislesBinary;
using testing_support::projectRoot;
using testing_support::VirtualDisplay;

constexpr double kDeadline = 60;  // seconds for any one step: a loaded machine is slow, never this slow

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct EditWindow : ::testing::Test {
  fs::path root = fs::path(::testing::TempDir()) / ("oreisles-editwindow-" + std::to_string(::getpid()));
  fs::path island = root / "scenes" / "island.json";
  std::string original;
  VirtualDisplay display;
  Child editor;
  std::string window;  // the X window id

  void SetUp() override {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "no X display in the browser build";
#endif
    if (findProgram("Xvfb").empty() || findProgram("xdotool").empty())
      GTEST_SKIP() << "needs Xvfb and xdotool (scripts/setup.sh installs them)";
    fs::remove_all(root);
    fs::copy(projectRoot() + "/tests/fixtures/editor", root, fs::copy_options::recursive);
    original = readFile(island);
    std::string error;
    ASSERT_TRUE(display.start(1280, 720, error)) << error;
    ASSERT_TRUE(editor.start({oreislesBinary(), "edit", island.string(), "--trace"}, {display.env()}, error))
        << error;
    ASSERT_FALSE(waitFor("ready").is_null()) << editor.errors();
    // The title names the file; a screen as large as the window puts it at the top left.
    ASSERT_TRUE(display.xdotool({"search", "--name", "^island\\.json - Ore Isles editor$"}, &window));
    ASSERT_FALSE(window.empty());
    ASSERT_EQ(window.find('\n'), std::string::npos) << "more than one editor window: " << window;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  // Waits for the trace event `ev` for which `match` holds; returns it (null on a timeout).
  json waitFor(const std::string& ev, const std::function<bool(const json&)>& match = {}) {
    std::string line;
    const bool found = editor.waitForLine(
        [&](const std::string& l) {
          const json e = json::parse(l, nullptr, false);
          return !e.is_discarded() && e.value("ev", "") == ev && (!match || match(e));
        },
        kDeadline, &line);
    return found ? json::parse(line) : json();
  }
  void xdo(const std::vector<std::string>& args) { ASSERT_TRUE(display.xdotool(args)) << "xdotool failed"; }
  void click(int x, int y, const std::string& button = "1") {
    xdo({"mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", button});
  }
  // The window's title once it is `expected`, or the last one read when the deadline passes.
  std::string titleOnce(const std::string& expected) {
    std::string name;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(static_cast<int>(kDeadline));
    while (display.xdotool({"getwindowname", window}, &name) && name != expected &&
           std::chrono::steady_clock::now() < deadline) {
    }
    return name;
  }
  // F2 goes to the selection's name, Ctrl+A takes the old one, Enter applies the typed one.
  void renameByKeys(const std::string& name) {
    xdo({"key", "F2", "ctrl+a"});
    xdo({"type", name});
    xdo({"key", "Return"});
    ASSERT_FALSE(waitFor("edit", [](const json& e) { return e["dirty"].get<bool>(); }).is_null())
        << editor.errors();
  }
  // The centre of a button of the question: the prompt is centred in the window, its text
  // in ImGui's default font (7 pixels a character) and its buttons in a row under it.
  static std::pair<int, int> promptButton(const json& prompt, const std::string& button) {
    const int width = 7 * static_cast<int>(prompt["text"].get<std::string>().size()) + 16;
    int x = 640 - width / 2 + 8;
    for (const json& b : prompt["buttons"]) {
      const int w = 7 * static_cast<int>(b.get<std::string>().size()) + 8;
      if (b == button) return {x + w / 2, 369};
      x += w + 8;
    }
    return {-1, -1};
  }
};

// A click in the tree selects, F2 and typing rename, the title shows the unsaved change,
// Ctrl+S saves it and the title's "*" goes.
TEST_F(EditWindow, ClickRenameAndSaveByMouseAndKeys) {
  click(60, 131);  // Ground
  const json selected = waitFor("selection");
  ASSERT_FALSE(selected.is_null()) << editor.errors();
  EXPECT_EQ(selected["path"], "Ground");
  renameByKeys("Meadow");
  EXPECT_EQ(titleOnce("island.json * - Ore Isles editor"), "island.json * - Ore Isles editor");
  EXPECT_EQ(readFile(island), original);  // nothing on disk until the save
  xdo({"key", "ctrl+s"});
  const json saved = waitFor("saved");
  ASSERT_FALSE(saved.is_null()) << editor.errors();
  EXPECT_EQ(saved["file"], island.string());
  const json written = json::parse(readFile(island));
  EXPECT_EQ(written["objects"][2]["name"], "Meadow");
  EXPECT_EQ(titleOnce("island.json - Ore Isles editor"), "island.json - Ore Isles editor");
}

// The close button on unsaved work asks first: Cancel (clicked) keeps the window and the
// file as they were; asked again, Save (clicked) writes the work and the editor exits 0.
TEST_F(EditWindow, TheCloseButtonAsksAndAClickAnswers) {
  click(60, 165);  // Rock
  ASSERT_FALSE(waitFor("selection").is_null()) << editor.errors();
  renameByKeys("Boulder");
  std::string error;
  for (const char* button : {"Cancel", "Save"}) {
    SCOPED_TRACE(button);
    ASSERT_TRUE(display.closeWindow(window, error)) << error;
    const json prompt = waitFor("prompt");
    ASSERT_FALSE(prompt.is_null()) << editor.errors();
    EXPECT_EQ(prompt["text"], "Save the changes to " + island.string() + " before closing?");
    ASSERT_FALSE(waitFor("idle").is_null());  // the question is on screen
    const auto [x, y] = promptButton(prompt, button);
    click(x, y);
    const json answer = waitFor("answer");
    ASSERT_FALSE(answer.is_null()) << "the click at (" << x << ", " << y << ") pressed no button";
    EXPECT_EQ(answer["button"], button);
    if (std::string(button) == "Cancel") {
      EXPECT_EQ(readFile(island), original);
    }
  }
  EXPECT_EQ(editor.wait(kDeadline), 0) << editor.errors();
  EXPECT_EQ(json::parse(readFile(island))["objects"][4]["name"], "Boulder");
  EXPECT_FALSE(fs::exists(island.string() + ".recovery"));
}

// The right mouse button on a template copy's row opens the tree's menu; its Open template
// (the menu at the pointer, the item 100 pixels under it) opens the template, and the title
// says so.
TEST_F(EditWindow, TheRightClickMenuOpensATemplate) {
  click(60, 165, "3");  // Rock, a copy of templates/pebble.json
  ASSERT_FALSE(waitFor("selection", [](const json& e) { return e["path"] == "Rock"; }).is_null())
      << editor.errors();
  ASSERT_FALSE(waitFor("idle").is_null());  // the menu is on screen
  click(90, 265);
  const json opened = waitFor("edit");
  ASSERT_FALSE(opened.is_null()) << editor.errors();
  EXPECT_EQ(opened["file"], (root / "templates" / "pebble.json").string());
  EXPECT_EQ(titleOnce("pebble.json - Ore Isles editor"), "pebble.json - Ore Isles editor");
}

}  // namespace
