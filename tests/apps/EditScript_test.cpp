// `oreisles edit --script`: the editor driven as a person drives it (keys, the close button,
// a terminal's signals) and by named commands, judged by its trace and by the files on disk.
// Every run works on a copy of the editor fixture in a folder of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/Process.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using testing_support::oreislesBinary;
using testing_support::projectRoot;
using testing_support::runProcess;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct EditRun {
  int code = 0;
  std::vector<json> events;
  std::string err;
  // The events of one kind, in order.
  std::vector<json> of(const std::string& ev) const {
    std::vector<json> out;
    for (const json& e : events)
      if (e.value("ev", "") == ev) out.push_back(e);
    return out;
  }
};

struct EditScript : ::testing::Test {
  fs::path root = fs::path(::testing::TempDir()) / ("oreisles-editscript-" + std::to_string(::getpid()));
  fs::path island = root / "scenes" / "island.json";
  std::string original;

  EditScript() {
    fs::remove_all(root);
    fs::copy(projectRoot() + "/tests/fixtures/editor", root, fs::copy_options::recursive);
    original = readFile(island);
  }
  ~EditScript() override {
    std::error_code ec;
    fs::permissions(island, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root);
  }

  // Runs the editor on `file` (no --content: the root is found from the file) with `steps`.
  EditRun edit(const json& steps, const fs::path& file = {}) {
    const fs::path script = root / "steps.json";
    std::ofstream(script) << steps.dump(1);
    auto r = runProcess(
        {oreislesBinary(), "edit", (file.empty() ? island : file).string(), "--script", script.string()});
    EditRun run{r.exitCode, {}, r.err};
    std::stringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
      EXPECT_NO_THROW(run.events.push_back(json::parse(line))) << line;
    }
    EXPECT_TRUE(run.of("error").empty()) << r.out;
    return run;
  }
};

json rename(double at, const std::string& name, const std::string& from = "Ground") {
  return {{"at", at}, {"command", "set"}, {"path", from}, {"field", "name"}, {"value", name}};
}

// Every way to lose work while the document is dirty asks first, and until the question is
// answered with Save the file on disk keeps every byte.
TEST_F(EditScript, LeavingADirtyDocumentAsksFirst) {
  struct Case {
    const char* what;
    json leave;
  };
  const Case cases[] = {
      {"the close button", {{"at", 0.2}, {"window", "close"}}},
      {"File > New", {{"at", 0.2}, {"command", "new"}}},
      {"File > Open", {{"at", 0.2}, {"command", "open"}, {"file", island.string()}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditRun r = edit(json::array(
        {rename(0.1, "Meadow"), c.leave, {{"at", 0.3}, {"command", "answer"}, {"button", "Cancel"}}}));
    EXPECT_EQ(r.code, 0) << r.err;
    const auto prompts = r.of("prompt");
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_NE(prompts[0]["text"].get<std::string>().find("Save the changes to " + island.string()),
              std::string::npos);
    EXPECT_EQ(prompts[0]["buttons"], json({"Save", "Discard", "Cancel"}));
    EXPECT_TRUE(r.of("saved").empty());
    EXPECT_EQ(readFile(island), original);
    // Cancel kept the document as it was: still dirty, still the edited name.
    EXPECT_TRUE(r.of("edit").back()["dirty"].get<bool>());
  }
}

// The same through keys: Escape cancels the close, Enter saves and closes; Ctrl+S saves and
// a later close asks nothing.
TEST_F(EditScript, KeysAnswerThePromptAndSave) {
  EditRun r = edit(json::array({rename(0.1, "Meadow"),
                                {{"at", 0.2}, {"window", "close"}},
                                {{"at", 0.3}, {"key", "escape"}},
                                {{"at", 0.4}, {"window", "close"}},
                                {{"at", 0.5}, {"key", "enter"}}}));
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.of("prompt").size(), 2u);
  EXPECT_EQ(r.of("answer")[0]["button"], "Cancel");
  EXPECT_EQ(r.of("answer")[1]["button"], "Save");
  ASSERT_EQ(r.of("saved").size(), 1u);
  EXPECT_EQ(r.of("saved")[0]["file"], island.string());
  EXPECT_NE(readFile(island).find("\"Meadow\""), std::string::npos);
  EXPECT_EQ(r.events.back()["ev"], "exit");

  r = edit(json::array({rename(0.1, "Field", "Meadow"),
                        {{"at", 0.2}, {"key", "ctrl+s"}},
                        {{"at", 0.3}, {"window", "close"}}}));
  EXPECT_TRUE(r.of("prompt").empty());
  EXPECT_EQ(r.of("saved").size(), 1u);
  EXPECT_NE(readFile(island).find("\"Field\""), std::string::npos);
}

// A terminal's signal while dirty leaves the work in FILE.recovery and the file as it was;
// opening the file again offers the recovery, and Restore brings the work back unsaved.
TEST_F(EditScript, SignalsWriteTheRecoveryFileAndOpeningOffersIt) {
  const fs::path recovery = island.string() + ".recovery";
  for (const char* sig : {"INT", "TERM", "HUP"}) {
    SCOPED_TRACE(sig);
    fs::remove(recovery);
    EditRun r = edit(json::array(
        {rename(0.1, "Meadow"), {{"at", 0.2}, {"signal", sig}}, {{"at", 5}, {"command", "save"}}}));
    const int number = std::string(sig) == "INT" ? 2 : std::string(sig) == "TERM" ? 15 : 1;
    EXPECT_EQ(r.code, 128 + number);
    ASSERT_EQ(r.of("recovery").size(), 1u);
    EXPECT_EQ(r.of("recovery")[0]["file"], recovery.string());
    EXPECT_EQ(r.events.back(), json({{"t", r.events.back()["t"]}, {"ev", "exit"}, {"code", 128 + number}}));
    EXPECT_EQ(readFile(island), original);
    EXPECT_NE(readFile(recovery).find("\"Meadow\""), std::string::npos);
  }
  EditRun r = edit(json::array({{{"at", 0.1}, {"command", "answer"}, {"button", "Restore"}}}));
  ASSERT_EQ(r.of("prompt").size(), 1u);
  EXPECT_EQ(r.of("prompt")[0]["buttons"], json({"Restore", "Discard"}));
  ASSERT_FALSE(r.of("edit").empty());
  EXPECT_TRUE(r.of("edit").back()["dirty"].get<bool>());
  EXPECT_EQ(readFile(island), original);

  // A signal with nothing unsaved writes nothing.
  fs::remove(recovery);
  r = edit(json::array({{{"at", 0.2}, {"signal", "TERM"}}}));
  EXPECT_EQ(r.code, 143);
  EXPECT_FALSE(fs::exists(recovery));
}

// While dirty, the recovery file is written every 60 s of editor time when there is
// something new to write, and a save removes it.
TEST_F(EditScript, RecoveryEveryMinuteWhileDirty) {
  const fs::path recovery = island.string() + ".recovery";
  EditRun r = edit(
      json::array({rename(1, "Meadow"), rename(90, "Field", "Meadow"), {{"at", 200}, {"command", "save"}}}));
  const auto written = r.of("recovery");
  ASSERT_EQ(written.size(), 2u);
  EXPECT_NEAR(written[0]["t"].get<double>(), 61, 0.05);
  EXPECT_NEAR(written[1]["t"].get<double>(), 121, 0.05);
  EXPECT_EQ(r.of("saved").size(), 1u);
  EXPECT_FALSE(fs::exists(recovery));
}

// Save over a read-only file refuses with one clear message and the document stays dirty;
// Save As over another file asks first; saves keep the old file's permissions.
TEST_F(EditScript, ReadOnlyFilesAndReplacingAsk) {
  fs::permissions(island, fs::perms::owner_read | fs::perms::group_read);
  EditRun r = edit(json::array({rename(0.1, "Meadow"), {{"at", 0.2}, {"key", "ctrl+s"}}}));
  ASSERT_EQ(r.of("status").size(), 1u);
  EXPECT_EQ(r.of("status")[0]["text"],
            "error: " + island.string() + " is read-only: nothing was saved (Save As writes another file)");
  EXPECT_TRUE(r.of("saved").empty());
  EXPECT_TRUE(r.of("edit").back()["dirty"].get<bool>());
  EXPECT_EQ(readFile(island), original);
  EXPECT_EQ(fs::status(island).permissions() & fs::perms::owner_write, fs::perms::none);
}

TEST_F(EditScript, SaveAsAsksBeforeReplacingAndKeepsPermissions) {
  const fs::path other = root / "scenes" / "former.json";
  fs::permissions(other, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                  fs::perm_options::replace);
  const std::string before = readFile(other);
  EditRun r = edit(json::array({rename(0.1, "Meadow"),
                                {{"at", 0.2}, {"command", "save-as"}, {"file", other.string()}},
                                {{"at", 0.3}, {"command", "answer"}, {"button", "Cancel"}},
                                {{"at", 0.4}, {"command", "save-as"}, {"file", other.string()}},
                                {{"at", 0.5}, {"command", "answer"}, {"button", "Replace"}}}));
  ASSERT_EQ(r.of("prompt").size(), 2u);
  EXPECT_EQ(r.of("prompt")[0]["text"], other.string() + " exists already. Replace it?");
  ASSERT_EQ(r.of("saved").size(), 1u);
  EXPECT_NE(readFile(other), before);
  EXPECT_NE(readFile(other).find("\"Meadow\""), std::string::npos);
  EXPECT_EQ(fs::status(other).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(readFile(island), original);
  EXPECT_FALSE(fs::exists(other.string() + ".saving"));
}

// Named commands and their trace: select by path, undo and redo, add a component, a bad step.
TEST_F(EditScript, CommandsAndTheTrace) {
  EditRun r = edit(json::array({{{"at", 0}, {"command", "select"}, {"path", "Group/Leaf"}},
                                rename(0.1, "Meadow"),
                                {{"at", 0.2}, {"key", "ctrl+z"}},
                                {{"at", 0.3}, {"key", "ctrl+shift+z"}},
                                {{"at", 0.4}, {"key", "ctrl+z"}},
                                {{"at", 0.5}, {"key", "ctrl+y"}},
                                {{"at", 0.6}, {"command", "undo"}}}));
  EXPECT_EQ(r.code, 0) << r.err;
  const auto selections = r.of("selection");
  ASSERT_GE(selections.size(), 2u);
  EXPECT_EQ(selections[1]["path"], "Group/Leaf");
  EXPECT_EQ(selections[1]["pointer"], "/objects/5/children/0");
  std::vector<bool> dirty;
  for (const json& e : r.of("edit")) dirty.push_back(e["dirty"].get<bool>());
  EXPECT_EQ(dirty, std::vector<bool>({true, false, true, false, true, false}));
  EXPECT_EQ(readFile(island), original);

  // A step that fails is traced with its index, and the run goes on.
  const fs::path script = root / "bad.json";
  std::ofstream(script)
      << R"([{"at": 0, "command": "select", "path": "Nowhere"}, {"at": 0.1, "command": "save"}])";
  auto p = runProcess({oreislesBinary(), "edit", island.string(), "--script", script.string()});
  EXPECT_NE(
      p.out.find(R"x("ev":"error","step":0,"message":"no object \"Nowhere\" (\"Nowhere\" not found)")x"),
      std::string::npos)
      << p.out;
  EXPECT_NE(p.out.find(R"("ev":"saved")"), std::string::npos);
  // A script that does not read as steps is refused before anything runs.
  std::ofstream(script) << R"([{"at": 0, "command": "dance"}])";
  p = runProcess({oreislesBinary(), "edit", island.string(), "--script", script.string()});
  EXPECT_EQ(p.exitCode, 2);
  EXPECT_EQ(p.err, "error: " + script.string() + ": /0/command: unknown command \"dance\"\n");
}

}  // namespace

namespace {

// A template file is a document of its own: opened from a copy in a scene (a double click
// on the copy in the view), edited, saved; the scene opened again builds its copy from
// the new template. The scene's own file is not touched by any of it.
TEST_F(EditScript, TemplatesAreDocumentsAndTheirCopiesFollow) {
  const fs::path pebble = root / "templates" / "pebble.json";
  EditRun r = edit(json::array({
      {{"at", 0}, {"command", "get"}, {"path", "Rock"}, {"component", "BoxCollider"}, {"field", "size"}},
      {{"at", 0.1}, {"command", "open-template"}, {"path", "Rock"}},
      {{"at", 0.2},
       {"command", "set"},
       {"path", "Pebble"},
       {"component", "BoxCollider"},
       {"field", "size"},
       {"value", {1, 2, 3}}},
      {{"at", 0.3}, {"key", "ctrl+s"}},
      {{"at", 0.4}, {"command", "open"}, {"file", island.string()}},
      {{"at", 0.5}, {"command", "get"}, {"path", "Rock"}, {"component", "BoxCollider"}, {"field", "size"}},
  }));
  EXPECT_EQ(r.code, 0) << r.err;
  const auto values = r.of("value");
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0]["value"], json({0.4, 0.4, 0.4}));
  EXPECT_EQ(values[1]["value"], json({1, 2, 3}));
  ASSERT_EQ(r.of("saved").size(), 1u);
  EXPECT_EQ(r.of("saved")[0]["file"], pebble.string());
  const json saved = json::parse(readFile(pebble));
  EXPECT_EQ(saved["format"], "oreisles-template/1");
  EXPECT_EQ(saved["components"][2]["size"], json({1, 2, 3}));
  EXPECT_EQ(readFile(island), original);

  // A person's double click on the copy in the scene view opens the template too: F frames
  // the selected copy in the middle of the view, where the clicks go.
  const json click = json::array({{{"at", 0.3}, {"mouse", "down"}, {"position", {640, 360}}},
                                  {{"at", 0.3}, {"mouse", "up"}, {"position", {640, 360}}}});
  r = edit(json::array({{{"at", 0}, {"command", "select"}, {"path", "Rock"}},
                        {{"at", 0.1}, {"key", "f"}},
                        click[0],
                        click[1],
                        click[0],
                        click[1],
                        {{"at", 0.5},
                         {"command", "get"},
                         {"path", "Pebble"},
                         {"component", "BoxCollider"},
                         {"field", "size"}}}));
  ASSERT_EQ(r.of("value").size(), 1u);
  EXPECT_EQ(r.of("value")[0]["value"], json({1, 2, 3}));
  EXPECT_EQ(r.of("edit").back()["file"], pebble.string());
}

// The shipped levels open as templates; their content root is found from the file.
TEST(EditCommand, OpensAShippedLevelTemplate) {
  const auto r =
      runProcess({oreislesBinary(), "edit", projectRoot() + "/content/templates/level1.json", "--seconds",
                  "0.05", "--script", projectRoot() + "/tests/fixtures/editor-scripts/empty.json"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find(R"("path":"Level1")"), std::string::npos) << r.out;
}

}  // namespace

namespace {

// A rock generator added to any object of any scene: Randomize shows a cluster whose rocks
// save as rock pack meshes, Bake writes meshes/NAME.glb under the content root with its
// progress traced, and the saved scene names the baked mesh.
TEST_F(EditScript, RockGeneratorRandomizesAndBakesIntoTheContent) {
  fs::create_directories(root / "Resources");
  fs::copy_file(projectRoot() + "/content/Resources/RockBinary.bytes",
                root / "Resources" / "RockBinary.bytes");
  const auto call = [](double at, const char* op) {
    return json{{"at", at},
                {"command", "call"},
                {"path", "Group"},
                {"component", "RockGenerator"},
                {"operation", op}};
  };
  EditRun r = edit(
      json::array({{{"at", 0}, {"command", "add-component"}, {"path", "Group"}, {"type", "RockGenerator"}},
                   call(0.1, "Randomize"),
                   call(0.2, "Bake"),
                   {{"at", 0.3}, {"key", "ctrl+s"}},
                   {{"at", 0.4}, {"command", "open"}, {"file", island.string()}},
                   {{"at", 0.5},
                    {"command", "get"},
                    {"path", "Baked-Rock"},
                    {"component", "MeshFilter"},
                    {"field", "mesh"}},
                   {{"at", 0.5},
                    {"command", "get"},
                    {"path", "Group/root/Rock-000"},
                    {"component", "MeshFilter"},
                    {"field", "mesh"}}}));
  EXPECT_EQ(r.code, 0) << r.err;
  const auto progress = r.of("progress");
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front()["step"], "combining");
  EXPECT_EQ(progress.back()["fraction"], 1.0);
  const auto values = r.of("value");
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0]["value"], "@meshes/group.glb");
  EXPECT_EQ(values[1]["value"].get<std::string>().rfind("rockpack:", 0), 0u);
  EXPECT_GT(fs::file_size(root / "meshes" / "group.glb"), 1000u);
  const json saved = json::parse(readFile(island));
  EXPECT_EQ(saved["objects"][5]["components"][0]["material"], "primitive:default");
}

}  // namespace

namespace {

// Scatter over a trigger box (a build spot): no instance stands on it unless triggerMask
// asks; instances save as template references with their placement only; the seed makes
// Generate give the same layout again, after a save and an open too.
TEST_F(EditScript, ScatterLooksThroughTriggersAndSavesTemplateReferences) {
  const fs::path scene = root / "scenes" / "triggers.json";
  const auto generate = [](double at) {
    return json{{"at", at},
                {"command", "call"},
                {"path", "Spawner"},
                {"component", "ScatterSpawner"},
                {"operation", "Generate"}};
  };
  const fs::path again = root / "scenes" / "again.json";
  EditRun r = edit(json::array({generate(0),
                                {{"at", 0.1}, {"command", "save"}},
                                {{"at", 0.2}, {"command", "open"}, {"file", scene.string()}},
                                generate(0.3),
                                {{"at", 0.4}, {"command", "save-as"}, {"file", again.string()}},
                                {{"at", 0.5},
                                 {"command", "get"},
                                 {"path", "Spawner"},
                                 {"component", "ScatterSpawner"},
                                 {"field", "seed"}}}),
                   scene);
  EXPECT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.of("value").size(), 1u);
  EXPECT_EQ(r.of("value")[0]["value"], 7);
  const json saved = json::parse(readFile(scene));
  const json& instances = saved["objects"][2]["children"];
  ASSERT_EQ(instances.size(), 30u);
  int overSpot = 0;
  for (const json& i : instances) {
    EXPECT_EQ(i["template"], "@templates/pebble.json");
    EXPECT_EQ(i["locked"], true);
    EXPECT_FALSE(i.contains("components")) << i.dump();
    EXPECT_FALSE(i.contains("name")) << i.dump();
    // Local to the spawner 6 up: the ground's top is -6, the build spot's top -5.
    const double x = i["position"][0], y = i["position"][1], z = i["position"][2];
    EXPECT_NEAR(y, -6, 1e-3) << i.dump();
    overSpot += std::abs(x) < 3 && std::abs(z) < 3;
  }
  EXPECT_GT(overSpot, 0);                       // the layout does cover the spot: the rays went through it
  EXPECT_EQ(readFile(again), readFile(scene));  // the same seed, the same layout

  // With the trigger's layer (0) in triggerMask, instances over the spot stand on it.
  r = edit(json::array({{{"at", 0},
                         {"command", "set"},
                         {"path", "Spawner"},
                         {"component", "ScatterSpawner"},
                         {"field", "triggerMask"},
                         {"value", 1}},
                        generate(0.1),
                        {{"at", 0.2}, {"command", "save"}}}),
           scene);
  const json second = json::parse(readFile(scene));
  int onSpot = 0;
  for (const json& i : second["objects"][2]["children"])
    onSpot += std::abs(i["position"][1].get<double>() + 5) < 1e-3;
  EXPECT_EQ(onSpot, overSpot);

  // One instance unlocked (the editor says what Generate will still do) and moved by hand.
  r = edit(json::array({{{"at", 0}, {"command", "unlock"}, {"path", "Spawner/Pebble"}},
                        {{"at", 0.1}, {"command", "answer"}, {"button", "Unlock"}},
                        {{"at", 0.2},
                         {"command", "set"},
                         {"path", "Spawner/Pebble"},
                         {"field", "position"},
                         {"value", {1, 2, 3}}},
                        {{"at", 0.3}, {"command", "save"}}}),
           scene);
  ASSERT_EQ(r.of("prompt").size(), 1u);
  EXPECT_NE(r.of("prompt")[0]["text"].get<std::string>().find("places it again on its next Generate"),
            std::string::npos);
  const json moved = json::parse(readFile(scene))["objects"][2]["children"][0];
  EXPECT_FALSE(moved.contains("locked"));
  EXPECT_EQ(moved["position"], json({1, 2, 3}));
  EXPECT_EQ(moved["template"], "@templates/pebble.json");
}

}  // namespace

namespace {

// A shipped level edited as a designer does it (a copy of the content: the committed files
// stay as they are): opened and saved unchanged it keeps every byte; a deposit selected and
// deleted with the Delete key, saved with Ctrl+S, and `oreisles play` runs the changed
// island: the bot's level 1 reads differently.
TEST(EditLevel, AnEditedLevelIsWhatTheGamePlays) {
  const fs::path content =
      fs::path(::testing::TempDir()) / ("oreisles-editlevel-" + std::to_string(::getpid()));
  fs::remove_all(content);
  fs::copy(projectRoot() + "/content", content, fs::copy_options::recursive);
  const fs::path level = content / "templates" / "level1.json";
  const std::string shipped = readFile(level);
  int runs = 0;
  const auto play = [&] {
    const fs::path data = content / ("data" + std::to_string(++runs));  // a fresh player each time
    auto r = runProcess({oreislesBinary(), "play", "--headless", "--autoplay", "--levels", "1", "--content",
                         content.string(), "--data-dir", data.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out.substr(0, r.out.find('\n'));
  };
  const std::string before = play();
  ASSERT_EQ(before.rfind("level 1  time ", 0), 0u) << before;

  const fs::path script = content / "steps.json";
  std::ofstream(script) << json::array({{{"at", 0}, {"key", "ctrl+s"}}}).dump();
  auto r = runProcess({oreislesBinary(), "edit", level.string(), "--script", script.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(readFile(level), shipped);

  std::ofstream(script) << json::array(
                               {{{"at", 0}, {"command", "select"}, {"path", "Level1/Deposits/Deposit01"}},
                                {{"at", 0.1}, {"key", "delete"}},
                                {{"at", 0.2}, {"key", "ctrl+s"}}})
                               .dump();
  r = runProcess({oreislesBinary(), "edit", level.string(), "--script", script.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find(R"("ev":"saved")"), std::string::npos) << r.out;
  const json saved = json::parse(readFile(level));
  for (const json& c : saved["children"])
    if (c["name"] == "Deposits") {
      EXPECT_EQ(c["children"].size(), 13u);
    }
  const std::string after = play();
  EXPECT_NE(after, before);
  fs::remove_all(content);
}

}  // namespace

namespace {

// Play runs the game scene in the editor with the mouse as a finger (a drag on the stick
// walks the miner, and the camera follows); Stop gives the document back exactly: a save
// after Stop is byte for byte the save before Play, and the scene is as it was.
TEST(EditPlay, StopGivesBackTheDocumentByteForByte) {
  const fs::path dir = fs::path(::testing::TempDir()) / ("oreisles-editplay-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string before = (dir / "before.json").string(), after = (dir / "after.json").string();
  const json camera = {
      {"command", "get"}, {"path", "Main Camera"}, {"component", "Transform"}, {"field", "position"}};
  const auto at = [](double t, json step) {
    step["at"] = t;
    return step;
  };
  const json steps = json::array(
      {at(0, camera),
       {{"at", 0}, {"command", "save-as"}, {"file", before}},
       {{"at", 0.1}, {"key", "ctrl+p"}},
       {{"at", 4}, {"mouse", "down"}, {"position", {640, 400}}},
       {{"at", 4.1}, {"mouse", "move"}, {"position", {640, 480}}},
       {{"at", 5}, {"mouse", "up"}, {"position", {640, 480}}},
       {{"at", 11.5}, {"mouse", "down"}, {"position", {640, 400}}},
       {{"at", 11.6}, {"mouse", "move"}, {"position", {640, 300}}},
       at(14, camera),
       {{"at", 14}, {"mouse", "up"}, {"position", {640, 300}}},
       {{"at", 14.1}, {"command", "set"}, {"path", "GamePrefs"}, {"field", "name"}, {"value", "x"}},
       {{"at", 14.2}, {"key", "ctrl+p"}},
       at(14.3, camera),
       {{"at", 14.4}, {"command", "save-as"}, {"file", after}}});
  std::ofstream(dir / "steps.json") << steps.dump();
  const auto r = runProcess({oreislesBinary(), "edit", projectRoot() + "/content/scenes/game.json",
                             "--script", (dir / "steps.json").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<json> values, errors;
  std::vector<std::string> kinds;
  std::stringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    const json e = json::parse(line);
    if (e["ev"] == "value") values.push_back(e["value"]);
    if (e["ev"] == "error") errors.push_back(e);
    if (e["ev"] == "play" || e["ev"] == "stop") kinds.push_back(e["ev"]);
  }
  EXPECT_EQ(kinds, std::vector<std::string>({"play", "stop"}));
  ASSERT_EQ(values.size(), 3u);
  EXPECT_GT(values[1][2].get<double>() - values[0][2].get<double>(), 5) << "the miner walked up the island";
  EXPECT_EQ(values[2], values[0]);
  // An edit while the game runs is refused.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0]["message"], "the game is running in the editor: stop it first");
  EXPECT_EQ(readFile(after), readFile(before));
  EXPECT_EQ(readFile(before), readFile(projectRoot() + "/content/scenes/game.json"));
  fs::remove_all(dir);
}

}  // namespace

namespace {

// The keys a designer reaches for: Ctrl+D duplicates (new ids), Ctrl+C and Ctrl+V copy
// beside the selection, F2 and typing rename, Ctrl+Z undoes the rename; all through input.
TEST_F(EditScript, DuplicateCopyPasteAndRenameFromTheKeyboard) {
  EditRun r = edit(json::array({{{"at", 0}, {"command", "select"}, {"path", "Group/Leaf"}},
                                {{"at", 0.1}, {"key", "ctrl+d"}},
                                {{"at", 0.2}, {"key", "ctrl+c"}},
                                {{"at", 0.3}, {"command", "select"}, {"path", "Ground"}},
                                {{"at", 0.4}, {"key", "ctrl+v"}},
                                {{"at", 0.5}, {"key", "f2"}},
                                {{"at", 0.6}, {"key", "ctrl+a"}},
                                {{"at", 0.7}, {"text", "Meadow"}},
                                {{"at", 0.8}, {"key", "enter"}},
                                {{"at", 0.9}, {"key", "escape"}},
                                {{"at", 1.0}, {"key", "ctrl+s"}}}));
  EXPECT_EQ(r.code, 0) << r.err;
  const json saved = json::parse(readFile(island));
  const json& leaves = saved["objects"][5]["children"];
  ASSERT_EQ(leaves.size(), 2u);
  EXPECT_EQ(leaves[1]["id"], "leaf-2");
  EXPECT_EQ(leaves[1]["name"], "Leaf");
  ASSERT_EQ(saved["objects"].size(), 7u);
  EXPECT_EQ(saved["objects"][6]["id"], "leaf-3");
  EXPECT_EQ(saved["objects"][6]["name"], "Meadow");
  EXPECT_EQ(r.of("selection").back()["pointer"], "/objects/6");  // the pasted copy

  // A new session has nothing to undo, and says so; the next success clears the error.
  r = edit(json::array({{{"at", 0}, {"key", "ctrl+z"}}, {{"at", 0.1}, {"key", "ctrl+s"}}}));
  ASSERT_EQ(r.of("status").size(), 2u);
  EXPECT_EQ(r.of("status")[0]["text"], "error: nothing to undo");
  EXPECT_EQ(r.of("status")[1]["text"], "saved " + island.string());
}

}  // namespace

namespace {

// Ctrl+click in the tree adds to the selection (the rows of the 1280 x 720 layout: Main
// Camera at y 97, Ground at 131, Rock at 165), Shift+click too, a second Ctrl+click takes
// one out again, and Delete deletes every selected object as one step.
TEST_F(EditScript, CtrlClickSelectsManyAndDeleteTakesThemAll) {
  const auto click = [](double at, double y, const char* with) {
    json down = {{"at", at}, {"mouse", "down"}, {"position", {60, y}}};
    json up = {{"at", at}, {"mouse", "up"}, {"position", {60, y}}};
    if (*with) down["with"] = up["with"] = with;
    return std::vector<json>{down, up};
  };
  json steps = json::array();
  for (const auto& part :
       {click(0.1, 131, ""), click(0.2, 165, "ctrl"), click(0.3, 97, "shift"), click(0.8, 97, "ctrl")})
    for (const json& s : part) steps.push_back(s);
  steps.push_back({{"at", 0.9}, {"key", "delete"}});
  steps.push_back({{"at", 1.0}, {"key", "ctrl+s"}});
  EditRun r = edit(steps);
  EXPECT_EQ(r.code, 0) << r.err;
  const auto selections = r.of("selection");
  ASSERT_GE(selections.size(), 4u);
  EXPECT_EQ(selections[1]["path"], "Ground");
  EXPECT_EQ(selections[2]["path"], "Rock");
  EXPECT_EQ(selections[2]["also"], json({"/objects/2"}));
  EXPECT_EQ(selections[3]["path"], "Main Camera");
  EXPECT_EQ(selections[3]["also"], json({"/objects/2", "/objects/4"}));
  EXPECT_EQ(selections[4]["path"], "Ground");  // Main Camera taken out: the first of the others leads
  EXPECT_EQ(selections[4]["also"], json({"/objects/4"}));
  const json saved = json::parse(readFile(island));
  std::vector<std::string> names;
  for (const json& o : saved["objects"]) names.push_back(o.value("name", ""));
  EXPECT_EQ(names, std::vector<std::string>({"Main Camera", "World", "Spawner", "Group"}));
}

}  // namespace

namespace {

// The menus and the Add component list by the mouse and keys alone (the 1280 x 720 layout:
// File at (25, 9), its New scene, Open... and Save as... rows at y 33, 50 and 101; Add
// component at (1030, 415) for the camera, its first match at y 463).
TEST_F(EditScript, MenusAndAddComponentByMouseAndKeys) {
  const fs::path other = root / "scenes" / "other.json";
  const auto click = [](double at, double x, double y) {
    return std::vector<json>{{{"at", at}, {"mouse", "down"}, {"position", {x, y}}},
                             {{"at", at}, {"mouse", "up"}, {"position", {x, y}}}};
  };
  json steps = json::array();
  const auto add = [&](std::vector<json> more) {
    for (json& s : more) steps.push_back(std::move(s));
  };
  add(click(0.1, 1030, 415));
  add({{{"at", 0.2}, {"text", "Blob"}}});
  add(click(0.3, 950, 463));
  add(click(0.4, 25, 9));
  add(click(0.5, 40, 101));  // Save as...
  add({{{"at", 0.6}, {"key", "ctrl+a"}},
       {{"at", 0.7}, {"text", other.string()}},
       {{"at", 0.8}, {"key", "enter"}}});
  add({{{"at", 0.9}, {"key", "f2"}},
       {{"at", 0.95}, {"key", "ctrl+a"}},
       {{"at", 1.0}, {"text", "Eye"}},
       {{"at", 1.05}, {"key", "enter"}}});
  add(click(1.1, 25, 9));
  add(click(1.2, 40, 33));  // New scene: asks first
  add({{{"at", 1.3}, {"key", "escape"}}});
  add(click(1.4, 25, 9));
  add(click(1.5, 40, 50));  // Open...
  add({{{"at", 1.6}, {"key", "ctrl+a"}},
       {{"at", 1.7}, {"text", island.string()}},
       {{"at", 1.8}, {"key", "enter"}}});
  add({{{"at", 1.9}, {"key", "enter"}}});  // Save, then open
  EditRun r = edit(steps);
  EXPECT_EQ(r.code, 0) << r.err;
  const auto saved = r.of("saved");
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[0]["file"], other.string());
  EXPECT_EQ(saved[1]["file"], other.string());
  const auto prompts = r.of("prompt");
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_NE(prompts[0]["text"].get<std::string>().find("before starting a new scene"), std::string::npos);
  EXPECT_NE(prompts[1]["text"].get<std::string>().find("before opening " + island.string()),
            std::string::npos);
  EXPECT_EQ(r.of("edit").back()["file"], island.string());
  const json written = json::parse(readFile(other));
  EXPECT_EQ(written["objects"][0]["name"], "Eye");
  EXPECT_EQ(written["objects"][0]["components"].back()["type"], "BlobShadow");
  EXPECT_EQ(readFile(island), original);
}

}  // namespace

namespace {

// An inspector button pressed by the mouse (the spawner's Generate at (940, 600) in the
// 1280 x 720 layout) runs the tool and says so in the status line.
TEST_F(EditScript, AnInspectorButtonRunsItsTool) {
  EditRun r = edit(json::array({{{"at", 0}, {"command", "select"}, {"path", "Spawner"}},
                                {{"at", 0.2}, {"mouse", "down"}, {"position", {940, 600}}},
                                {{"at", 0.2}, {"mouse", "up"}, {"position", {940, 600}}},
                                {{"at", 0.3}, {"key", "ctrl+s"}}}));
  EXPECT_EQ(r.code, 0) << r.err;
  ASSERT_FALSE(r.of("status").empty());
  EXPECT_EQ(r.of("status")[0]["text"], "ScatterSpawner.Generate done");
  EXPECT_EQ(json::parse(readFile(island))["objects"][3]["children"].size(), 9u);
}

// A value typed into an inspector field (the spawner's positioningParams list at (1050, 645)
// once its Tool settings at (960, 580) are open) is read under the content nesting limit:
// the status line names the field and the place, and the document keeps every byte.
TEST_F(EditScript, AValueTypedNestedTooDeepIsRefusedByItsField) {
  const std::string deep = std::string(300, '[') + std::string(300, ']');
  EditRun r =
      edit(json::array({{{"at", 0}, {"command", "select"}, {"path", "Spawner"}},
                        {{"at", 0.1}, {"mouse", "down"}, {"position", {960, 580}}},
                        {{"at", 0.1}, {"mouse", "up"}, {"position", {960, 580}}},
                        {{"at", 0.2}, {"mouse", "down"}, {"position", {1050, 645}}},
                        {{"at", 0.2}, {"mouse", "up"}, {"position", {1050, 645}}},
                        {{"at", 0.3}, {"key", "ctrl+a"}},
                        {{"at", 0.4}, {"text", deep}},
                        {{"at", 0.5}, {"key", "enter"}},
                        {{"at", 0.6}, {"command", "save-as"}, {"file", (root / "after.json").string()}}}));
  EXPECT_EQ(r.code, 0) << r.err;
  ASSERT_FALSE(r.of("status").empty());
  EXPECT_EQ(r.of("status")[0]["text"],
            "error: positioningParams: nested deeper than 200 levels (line 1, column 202)");
  EXPECT_EQ(readFile(root / "after.json"), original);
}

}  // namespace

namespace {

// With two objects selected, a drag on the handles (F frames the leading one in the middle
// of the view, where its handles start) moves both by the same step, as one undo step.
TEST_F(EditScript, TheHandlesMoveEverySelectedObject) {
  EditRun r =
      edit(json::array({{{"at", 0}, {"command", "select"}, {"path", "Ground"}},
                        {{"at", 0.2}, {"mouse", "down"}, {"position", {60, 165}}, {"with", "ctrl"}},
                        {{"at", 0.2}, {"mouse", "up"}, {"position", {60, 165}}, {"with", "ctrl"}},
                        {{"at", 0.3}, {"key", "f"}},
                        {{"at", 0.4}, {"mouse", "down"}, {"position", {640, 360}}},
                        {{"at", 0.5}, {"mouse", "move"}, {"position", {670, 360}}},
                        {{"at", 0.6}, {"mouse", "move"}, {"position", {700, 360}}},
                        {{"at", 0.7}, {"mouse", "up"}, {"position", {700, 360}}},
                        {{"at", 0.8}, {"key", "ctrl+s"}},
                        {{"at", 0.9}, {"key", "ctrl+z"}},
                        {{"at", 1.0}, {"command", "save-as"}, {"file", (root / "undone.json").string()}}}));
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(readFile(root / "undone.json"), original);  // one Ctrl+Z took the whole drag back
  const json saved = json::parse(readFile(island));
  const json before = json::parse(original);
  const double rockMoved =
      saved["objects"][4]["position"][0].get<double>() - before["objects"][4]["position"][0].get<double>();
  const double groundMoved =
      saved["objects"][2]["position"][0].get<double>() - before["objects"][2]["position"][0].get<double>();
  EXPECT_GT(std::abs(rockMoved), 0.1);
  EXPECT_NEAR(groundMoved, rockMoved, 1e-3);
  EXPECT_EQ(saved["objects"][4]["position"][1], before["objects"][4]["position"][1]);
}

}  // namespace

namespace {

json clickAt(double at, double x, double y, const char* button = "left") {
  return json::array({{{"at", at}, {"mouse", "down"}, {"position", {x, y}}, {"button", button}},
                      {{"at", at}, {"mouse", "up"}, {"position", {x, y}}, {"button", button}}});
}

json joined(std::initializer_list<json> parts) {
  json steps = json::array();
  for (const json& part : parts)
    for (const json& s : part.is_array() ? part : json::array({part})) steps.push_back(s);
  return steps;
}

// The panels are there before the first step: a click at 0 s lands in the tree.
TEST_F(EditScript, AClickAtTheStartFindsThePanels) {
  EditRun r = edit(clickAt(0, 60, 131));
  ASSERT_EQ(r.of("selection").size(), 2u);
  EXPECT_EQ(r.of("selection")[1]["path"], "Ground");
  EXPECT_LT(r.of("selection")[1]["t"].get<double>(), 0.05);  // the frames of the press and release
}

// Unlock and Open template without the inspector's button or a double click: the tree's
// right-click menu, the menu bar and their shortcuts (the 1280 x 720 layout: a right click
// on the row at y 165 opens the menu with Open template at y 265 and Unlock at 282; the
// Edit menu at (69, 9) has Unlock at y 67, the File menu Open template of the copy at 67).
TEST_F(EditScript, UnlockAndOpenTemplateFromTheMenusAndKeys) {
  struct Case {
    const char* how;
    json steps;
  };
  // The spawner's instances are locked; the first one's row is under its parent's.
  const json locked = json::array({{{"at", 0},
                                    {"command", "call"},
                                    {"path", "Spawner"},
                                    {"component", "ScatterSpawner"},
                                    {"operation", "Generate"}},
                                   {{"at", 0}, {"command", "select"}, {"path", "/objects/3/children/0"}}});
  const Case unlocks[] = {
      {"the right-click menu", joined({clickAt(0.1, 60, 165, "right"), clickAt(0.2, 90, 282)})},
      {"the Edit menu", joined({clickAt(0.1, 69, 9), clickAt(0.2, 90, 67)})},
      {"Ctrl+U", json::array({{{"at", 0.1}, {"key", "ctrl+u"}}})},
  };
  for (const Case& c : unlocks) {
    SCOPED_TRACE(c.how);
    EditRun r =
        edit(joined({locked, c.steps, {{"at", 0.3}, {"key", "enter"}}, {{"at", 0.4}, {"key", "ctrl+s"}}}));
    EXPECT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.of("prompt").size(), 1u);
    EXPECT_EQ(r.of("prompt")[0]["text"].get<std::string>().rfind("Unlock \"Pebble\"?", 0), 0u);
    EXPECT_EQ(r.of("answer")[0]["button"], "Unlock");
    const json instances = json::parse(readFile(island))["objects"][3]["children"];
    ASSERT_GE(instances.size(), 2u);
    EXPECT_FALSE(instances[0].contains("locked"));
    EXPECT_EQ(instances[1]["locked"], true);  // only the one asked for
    std::ofstream(island, std::ios::binary | std::ios::trunc) << original;
  }

  // Rock, the row at y 165, is a copy of templates/pebble.json.
  const Case opens[] = {
      {"the right-click menu", joined({clickAt(0.1, 60, 165, "right"), clickAt(0.2, 90, 265)})},
      {"the File menu", joined({clickAt(0.1, 60, 165), clickAt(0.2, 25, 9), clickAt(0.3, 90, 67)})},
      {"Ctrl+T", joined({clickAt(0.1, 60, 165), {{"at", 0.2}, {"key", "ctrl+t"}}})},
  };
  for (const Case& c : opens) {
    SCOPED_TRACE(c.how);
    EditRun r = edit(c.steps);
    EXPECT_EQ(r.code, 0) << r.err;
    ASSERT_FALSE(r.of("edit").empty());
    EXPECT_EQ(r.of("edit").back()["file"], (root / "templates" / "pebble.json").string());
    EXPECT_TRUE(r.of("prompt").empty());  // nothing was changed: nothing to ask
  }
  // On an object that is neither, the keys say why nothing happened.
  EditRun r = edit(json::array({{{"at", 0}, {"command", "select"}, {"path", "Ground"}},
                                {{"at", 0.1}, {"key", "ctrl+t"}},
                                {{"at", 0.2}, {"key", "ctrl+u"}}}));
  ASSERT_EQ(r.of("status").size(), 2u);
  EXPECT_EQ(r.of("status")[0]["text"], "error: the selection is no template copy");
  EXPECT_EQ(r.of("status")[1]["text"], "error: the selection is not locked");
}

// A selection made away from the tree brings its row into sight: 200 roots, one far down
// selected by a script, clicked in the view or picked from a search; the tree scrolls it to the middle of the
// panel (y 369 at 1280 x 720), where a click, F2 and typing rename that very object.
TEST_F(EditScript, TheTreeScrollsToASelectionOffScreen) {
  const fs::path many = root / "scenes" / "many.json";
  json scene = {{"format", "oreisles-scene/1"}, {"name", "Many"}, {"objects", json::array()}};
  for (int i = 0; i < 200; ++i) scene["objects"].push_back({{"name", "Row " + std::to_string(i)}});
  // Row 150 is a box in the middle of the view, all the others points at its centre.
  scene["objects"][150]["scale"] = {4, 4, 4};
  scene["objects"][150]["components"] = json::array({{{"type", "BoxCollider"}}});
  std::ofstream(many) << scene.dump(1);
  struct Case {
    const char* how;
    json steps;
    int row;
  };
  const Case cases[] = {
      {"by a script", json::array({{{"at", 0}, {"command", "select"}, {"path", "Row 150"}}}), 150},
      // Below the first row's handles, which start at the view's centre.
      {"in the view", clickAt(0, 640, 390), 150},
      // The search box at (150, 72); "Row 12" lists Row 12 first, then Row 120 at y 114.
      {"by a search",
       joined({clickAt(0, 150, 72),
               {{"at", 0.1}, {"text", "Row 12"}},
               clickAt(0.2, 60, 114),
               clickAt(0.3, 150, 72),
               {{"at", 0.35}, {"key", "ctrl+a"}},
               {{"at", 0.4}, {"key", "backspace"}},
               {{"at", 0.45}, {"key", "enter"}}}),
       120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    EditRun r = edit(joined({c.steps,
                             clickAt(0.5, 60, 369),
                             {{"at", 0.6}, {"key", "f2"}},
                             {{"at", 0.65}, {"key", "ctrl+a"}},
                             {{"at", 0.7}, {"text", "Found"}},
                             {{"at", 0.75}, {"key", "enter"}},
                             {{"at", 0.8}, {"key", "ctrl+s"}}}),
                     many);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.of("selection").back()["pointer"], "/objects/" + std::to_string(c.row));
    const json saved = json::parse(readFile(many));
    EXPECT_EQ(saved["objects"][static_cast<size_t>(c.row)]["name"], "Found");
    std::ofstream(many) << scene.dump(1);
  }
}

}  // namespace

// A script the editor cannot trust is refused with one line naming it, before anything runs:
// a FIFO is not waited on, a folder is not read, a deep file does not reach the parser's stack.
TEST_F(EditScript, AScriptThatIsNoPlainShallowFileIsRefused) {
  const fs::path fifo = root / "steps.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path folder = root / "steps.d";
  fs::create_directory(folder);
  const fs::path deep = root / "deep.json";
  std::ofstream(deep) << std::string(100000, '[') << std::string(100000, ']');
  struct Case {
    fs::path script;
    std::string says;
  };
  for (const Case& c : {Case{fifo, "regular file"}, Case{folder, "regular file"},
                        Case{deep, "nested deeper than 200 levels"}}) {
    SCOPED_TRACE(c.script.string());
    auto r = runProcess({oreislesBinary(), "edit", island.string(), "--script", c.script.string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(c.script.string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(readFile(island), original);
  }
}
