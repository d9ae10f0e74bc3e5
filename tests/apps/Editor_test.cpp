// The editor: its document (save round trip, undo and redo, the dirty marker, former field
// names, tools writing back into the scene, refused edits) and the host's screenshot.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <stb_image.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "apps/oreisles/common/Commands.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/editor/CrashRecovery.h"
#include "engine/editor/Document.h"
#include "engine/editor/EditorHost.h"
#include "engine/editor/EditorUi.h"
#include "engine/gfx/Camera.h"
#include "src/tools/ScatterSpawner.h"
#include "support/Process.h"

namespace {

namespace fs = std::filesystem;
using engine::editor::Document;
using testing_support::oreislesBinary;
using testing_support::projectRoot;
using testing_support::runProcess;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A component whose editor set-up is visible: adding it in the editor names it.
class ResetProbe final : public engine::Component {
  ORE_COMPONENT(ResetProbe)
 public:
  std::string note = "fresh";
  void onEditorReset() override { note = "set up by the editor"; }
  // A tool that runs out of memory half way.
  void exhaust() {
    note = "half done";
    throw std::bad_alloc();
  }
};
ORE_DEFINE_COMPONENT(ResetProbe)
void ResetProbe::describe(engine::TypeBuilder<ResetProbe>& t) {
  t.field("note", &ResetProbe::note);
  t.op("Exhaust", &ResetProbe::exhaust);
}

// The editor fixture copied to a folder of its own, so saves touch nothing in the tree.
struct EditorDoc : ::testing::Test {
  fs::path root = fs::path(::testing::TempDir()) / ("oreisles-editor-" + std::to_string(::getpid()));
  engine::Engine e;
  std::unique_ptr<Document> doc;

  EditorDoc() {
    ore::registerAllTypes();
    ResetProbe::staticType();
    fs::remove_all(root);
    fs::copy(projectRoot() + "/tests/fixtures/editor", root, fs::copy_options::recursive);
    ore::installServices(e, false);
    std::string error;
    EXPECT_TRUE(engine::content::installContent(e, root.string(), error)) << error;
    doc = std::make_unique<Document>(e);
  }
  ~EditorDoc() override {
    doc.reset();
    fs::remove_all(root);
  }
  std::string scene(const char* name) const { return (root / "scenes" / name).string(); }
  engine::Object& at(const std::string& ptr) {
    engine::Object* o = doc->objectAt(ptr);
    EXPECT_TRUE(o) << ptr;
    return *o;
  }
};

TEST_F(EditorDoc, SavingAnUnchangedSceneChangesNoByte) {
  std::string error;
  const std::string before = readFile(scene("island.json"));
  ASSERT_TRUE(doc->open(scene("island.json"), error)) << error;
  EXPECT_FALSE(doc->dirty());
  ASSERT_TRUE(doc->save(error)) << error;
  EXPECT_EQ(readFile(scene("island.json")), before);
  // The game's own generated scene reads back to the same text as well.
  ASSERT_TRUE(engine::content::installContent(e, projectRoot() + "/content", error)) << error;
  ASSERT_TRUE(doc->open(projectRoot() + "/content/scenes/game.json", error)) << error;
  EXPECT_EQ(doc->text(), readFile(projectRoot() + "/content/scenes/game.json"));
}

TEST_F(EditorDoc, UndoRedoAndTheDirtyMarker) {
  std::string error;
  ASSERT_TRUE(doc->open(scene("island.json"), error)) << error;
  const std::string original = doc->text();
  engine::Object& ground = *doc->objectAt("/objects/2");
  ASSERT_EQ(ground.name(), "Ground");
  ASSERT_TRUE(doc->setName(ground, "Meadow", error)) << error;
  ASSERT_TRUE(doc->setTransform(at("/objects/2"), {1, -0.5f, 0}, {0, 0, 0}, {16, 1, 16}, false, error))
      << error;
  // A drag is one step however many frames it lasts.
  ASSERT_TRUE(doc->setTransform(at("/objects/2"), {2, -0.5f, 0}, {0, 0, 0}, {16, 1, 16}, true, error))
      << error;
  ASSERT_TRUE(doc->setTransform(at("/objects/2"), {3, -0.5f, 0}, {0, 0, 0}, {16, 1, 16}, true, error))
      << error;
  EXPECT_TRUE(doc->dirty());
  EXPECT_EQ(at("/objects/2").name(), "Meadow");
  EXPECT_FLOAT_EQ(at("/objects/2").transform().localPosition().x, 3);

  ASSERT_TRUE(doc->undo());
  EXPECT_FLOAT_EQ(at("/objects/2").transform().localPosition().x, 0);
  EXPECT_EQ(at("/objects/2").name(), "Meadow");
  ASSERT_TRUE(doc->undo());
  EXPECT_EQ(at("/objects/2").name(), "Ground");
  EXPECT_FALSE(doc->dirty());
  EXPECT_EQ(doc->text(), original);
  EXPECT_FALSE(doc->undo());

  ASSERT_TRUE(doc->redo());
  ASSERT_TRUE(doc->redo());
  EXPECT_FLOAT_EQ(at("/objects/2").transform().localPosition().x, 3);
  EXPECT_FALSE(doc->redo());
  ASSERT_TRUE(doc->save(error)) << error;
  EXPECT_FALSE(doc->dirty());
  ASSERT_TRUE(doc->undo());
  EXPECT_TRUE(doc->dirty());  // the saved file holds the later state

  // A new edit after an undo drops the redo steps.
  ASSERT_TRUE(doc->setName(at("/objects/2"), "Field", error)) << error;
  EXPECT_FALSE(doc->canRedo());
}

TEST_F(EditorDoc, FieldsStoredUnderAFormerNameSaveUnderTheCurrentOne) {
  std::string error;
  ASSERT_TRUE(doc->open(scene("former.json"), error)) << error;
  auto* s = at("/objects/0").getComponent<game::ScatterSpawner>();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->density, 5);
  EXPECT_NE(doc->text().find("\"density\": 5"), std::string::npos) << doc->text();
  EXPECT_EQ(doc->text().find("population"), std::string::npos);
}

TEST_F(EditorDoc, ToolOperationsAreWrittenBackAndSurviveASave) {
  std::string error;
  ASSERT_TRUE(doc->open(scene("island.json"), error)) << error;
  const std::string rockBefore = doc->text().substr(doc->text().find("\"Rock\""), 80);
  ASSERT_TRUE(doc->callOperation(at("/objects/3"), 1, "Generate", error)) << error;
  EXPECT_TRUE(doc->dirty());
  engine::Object& spawner = at("/objects/3");
  EXPECT_EQ(spawner.transform().childCount(), 9);
  // The copies are locked: the spawner owns them.
  engine::Object& copy = at("/objects/3/children/0");
  EXPECT_TRUE(copy.editorLocked());
  EXPECT_FALSE(doc->editable(copy));
  EXPECT_FALSE(doc->setName(copy, "Mine", error));
  // Roots the operation did not touch keep their entries as written (the template copy
  // "Rock" is not expanded).
  EXPECT_NE(doc->text().find(rockBefore), std::string::npos);

  ASSERT_TRUE(doc->save(error)) << error;
  ASSERT_TRUE(doc->open(scene("island.json"), error)) << error;
  auto* s = at("/objects/3").getComponent<game::ScatterSpawner>();
  ASSERT_EQ(s->positioningParams.size(), 9u);
  std::set<engine::Object*> bound;
  for (const auto& p : s->positioningParams) {
    ASSERT_TRUE(p.gameObjectBinding);
    EXPECT_EQ(p.gameObjectBinding->transform().parent(), &at("/objects/3").transform());
    bound.insert(p.gameObjectBinding.get());
  }
  EXPECT_EQ(bound.size(), 9u);
  // Saving what was just opened is stable too.
  const std::string saved = readFile(scene("island.json"));
  EXPECT_EQ(doc->text(), saved);

  ASSERT_TRUE(doc->callOperation(at("/objects/3"), 1, "Clear", error)) << error;
  EXPECT_EQ(at("/objects/3").transform().childCount(), 0);
  ASSERT_TRUE(doc->undo());
  EXPECT_EQ(at("/objects/3").transform().childCount(), 9);
}

TEST_F(EditorDoc, AddingAComponentRunsItsEditorSetUp) {
  std::string error;
  ASSERT_TRUE(doc->open(scene("island.json"), error)) << error;
  ASSERT_TRUE(doc->addComponent(at("/objects/5"), ResetProbe::staticType(), error)) << error;
  auto* probe = at("/objects/5").getComponent<ResetProbe>();
  ASSERT_TRUE(probe);
  EXPECT_EQ(probe->note, "set up by the editor");
  EXPECT_NE(doc->text().find("\"note\": \"set up by the editor\""), std::string::npos);
  ASSERT_TRUE(doc->removeComponent(at("/objects/5"), 1, error)) << error;
  EXPECT_FALSE(at("/objects/5").getComponent<ResetProbe>());
}

TEST_F(EditorDoc, StructureEditsAndTheOnesThatAreRefused) {
  std::string error;
  ASSERT_TRUE(doc->open(scene("island.json"), error)) << error;
  // A template copy's own parts cannot be edited; its root takes overrides in "fields".
  engine::Object& rock = at("/objects/4");
  EXPECT_TRUE(doc->editable(rock));
  ASSERT_TRUE(doc->setField(rock, 3, "size", "[1, 2, 3]", false, error)) << error;
  EXPECT_NE(doc->text().find("\"BoxCollider.size\""), std::string::npos);

  // Fields check their values through the loader: a bad one changes nothing.
  const std::string before = doc->text();
  EXPECT_FALSE(doc->setField(at("/objects/3"), 1, "density", "\"many\"", false, error));
  EXPECT_NE(error.find("/density"), std::string::npos) << error;
  EXPECT_EQ(doc->text(), before);

  // Re-parenting keeps references; an object cannot go under its own child.
  EXPECT_FALSE(doc->reparent(at("/objects/5"), &at("/objects/5/children/0"), error));
  ASSERT_TRUE(doc->reparent(at("/objects/5/children/0"), nullptr, error)) << error;
  EXPECT_EQ(at("/objects/6").name(), "Leaf");
  const std::string child = doc->createObject(&at("/objects/6"), "Bud", error);
  ASSERT_EQ(child, "/objects/6/children/0") << error;
  EXPECT_EQ(at(child).transform().parent(), &at("/objects/6").transform());
  const std::string copy = doc->addTemplateCopy(nullptr, "@templates/pebble.json", error);
  ASSERT_FALSE(copy.empty()) << error;
  EXPECT_EQ(at(copy).name(), "Pebble");

  // The camera is referenced by WorldColors: deleting it would break the file.
  EXPECT_FALSE(doc->destroyObject(at("/objects/0"), error));
  EXPECT_NE(error.find("camera"), std::string::npos) << error;
  ASSERT_TRUE(doc->destroyObject(at("/objects/5"), error)) << error;
  EXPECT_EQ(at("/objects/5").name(), "Leaf");
}

// A tool that throws (a bad_alloc) is refused and leaves the document and the live scene as
// they were; a crash past that still leaves the latest unsaved text in the recovery file.
TEST_F(EditorDoc, AToolThatThrowsIsRefusedAndACrashKeepsTheWork) {
  std::string error;
  ASSERT_TRUE(doc->open(scene("island.json"), error)) << error;
  ASSERT_TRUE(doc->addComponent(at("/objects/2"), ResetProbe::staticType(), error)) << error;
  const std::string before = doc->text();
  const size_t probe = at("/objects/2").components().size() - 1;
  EXPECT_FALSE(doc->callOperation(at("/objects/2"), probe, "Exhaust", error));
  EXPECT_EQ(error, "the tool failed: std::bad_alloc");
  EXPECT_EQ(doc->text(), before);
  EXPECT_EQ(doc->fieldText(*at("/objects/2").components()[probe], "note"), "\"set up by the editor\"");

  engine::editor::EditorUi ui(e, *doc);
  engine::editor::headlessEditorFrame(ui, {640, 360}, 1.0f / 60);  // keeps the dirty text for a crash
  const std::string recovery = ui.recoveryFile();
  EXPECT_EQ(recovery, scene("island.json") + ".recovery");
#if GTEST_HAS_DEATH_TEST  // not in the web build's node tests: a wasm program cannot fork to die
  EXPECT_DEATH(
      {
        engine::editor::crash::arm();
        std::terminate();
      },
      "written to its recovery file");
  EXPECT_EQ(readFile(recovery), doc->text());
  EXPECT_NE(readFile(scene("island.json")), doc->text());
#endif
}

// A reference picked from the tree names its target by id, giving it one first when it has
// none: one undo step for both.
TEST_F(EditorDoc, AReferencePickedFromTheSceneGivesItsTargetAnId) {
  std::string error;
  ASSERT_TRUE(doc->open(scene("island.json"), error)) << error;
  const std::string eye = doc->createObject(nullptr, "Second Eye", error);
  ASSERT_TRUE(doc->addComponent(at(eye), *engine::TypeRegistry::global().find("Camera"), error)) << error;
  const std::string before = doc->text();
  ASSERT_TRUE(doc->setReference(at("/objects/1"), 1, "myCamera", &at(eye), error)) << error;
  const auto saved = nlohmann::json::parse(doc->text());
  EXPECT_EQ(saved["objects"][6]["id"], "second-eye");
  EXPECT_EQ(saved["objects"][1]["components"][0]["myCamera"], "#second-eye");
  ASSERT_TRUE(doc->undo());
  EXPECT_EQ(doc->text(), before);
  // A target of the wrong kind is refused with the loader's word, and changes nothing.
  EXPECT_FALSE(doc->setReference(at("/objects/1"), 1, "myCamera", &at("/objects/5"), error));
  EXPECT_NE(error.find("has no Camera"), std::string::npos) << error;
  EXPECT_EQ(doc->text(), before);
}

TEST_F(EditorDoc, AnEditorFrameDrawsWithoutARenderer) {
  std::string error;
  ASSERT_TRUE(doc->open(scene("island.json"), error)) << error;
  engine::editor::EditorUi ui(e, *doc);
  ui.select("/objects/3");
  for (int i = 0; i < 3; ++i) engine::editor::headlessEditorFrame(ui, {1280, 720}, 1.0f / 60);
  EXPECT_EQ(ui.selection(), "/objects/3");
  EXPECT_EQ(ui.status(), "");
}

// The program's panels open between the tree and the inspector, and go back there when the
// window shrinks: in a small window they cover neither.
TEST_F(EditorDoc, ThePanelsKeepClearOfTheTreeAndTheInspector) {
  std::string error;
  ASSERT_TRUE(doc->open(scene("island.json"), error)) << error;
  engine::editor::EditorUi ui(e, *doc);
  ui.addPanel({"Palettes", [] { ImGui::TextUnformatted("swatches"); }});
  for (const engine::Vec2 size : {engine::Vec2(1280, 720), engine::Vec2(800, 600), engine::Vec2(640, 480)}) {
    SCOPED_TRACE(size.x);
    for (int i = 0; i < 3; ++i) engine::editor::headlessEditorFrame(ui, size, 1.0f / 60);
    const ImGuiWindow* panel = ImGui::FindWindowByName("Palettes");
    const ImGuiWindow* tree = ImGui::FindWindowByName("Objects");
    const ImGuiWindow* inspector = ImGui::FindWindowByName("Inspector");
    ASSERT_TRUE(panel && tree && inspector);
    EXPECT_GE(panel->Pos.x, tree->Pos.x + tree->Size.x);
    EXPECT_LE(panel->Pos.x + panel->Size.x, inspector->Pos.x);
    EXPECT_LE(panel->Pos.y + panel->Size.y, size.y);
  }
}

// A person's clicks and keys, through ImGui's input as the window feeds it.
TEST_F(EditorDoc, ClickingTheViewPicksAndCtrlZUndoes) {
  std::string error;
  ASSERT_TRUE(doc->open(scene("island.json"), error)) << error;
  engine::editor::EditorUi ui(e, *doc);
  const engine::Vec2 size(1280, 720);
  engine::editor::headlessEditorFrame(ui, size, 1.0f / 60);
  ImGuiIO& io = ImGui::GetIO();
  const auto frame = [&] { engine::editor::headlessEditorFrame(ui, size, 1.0f / 60); };

  const engine::Vec3 at = ui.camera().worldToScreenPoint({-5, 0, 0}, size);  // a spot of open ground
  ASSERT_GT(at.x, 320);
  ASSERT_LT(at.x, 880);
  io.MousePos = ImVec2(at.x, size.y - at.y);
  frame();
  io.MouseDown[0] = true;
  frame();
  io.MouseDown[0] = false;
  frame();
  EXPECT_EQ(ui.selection(), "/objects/2");
  EXPECT_EQ(doc->objectAt(ui.selection())->name(), "Ground");

  ASSERT_TRUE(doc->setName(*doc->objectAt("/objects/2"), "Meadow", error)) << error;
  io.KeyCtrl = true;
  io.KeysDown[4 + ('Z' - 'A')] = true;  // the SDL scancode of Z
  frame();
  io.KeysDown[4 + ('Z' - 'A')] = false;
  io.KeyCtrl = false;
  frame();
  EXPECT_EQ(doc->objectAt("/objects/2")->name(), "Ground");
  EXPECT_FALSE(doc->dirty());
}

TEST(EditCommand, ScreenshotShowsTheSceneViewAndTheInspector) {
  const std::string out = ::testing::TempDir() + "/oreisles-edit-" + std::to_string(::getpid()) + ".png";
  const std::string fixture = projectRoot() + "/tests/fixtures/editor";
  std::vector<std::string> argv = {oreislesBinary(),
                                   "edit",
                                   fixture + "/scenes/island.json",
                                   "--content",
                                   fixture,
                                   "--screenshot",
                                   out,
                                   "--seconds",
                                   "0.1",
                                   "--size",
                                   "800x480"};
  // A real X server when one can be started: the editor's window path, as people run it.
  if (fs::exists("/usr/bin/xvfb-run"))
    argv.insert(argv.begin(), {"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 800x480x24"});
  const auto r = runProcess(argv);
  if (r.exitCode == 1 && r.err.find("no GL available") != std::string::npos) GTEST_SKIP() << r.err;
  ASSERT_EQ(r.exitCode, 0) << r.err;
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(out.c_str(), &w, &h, &n, 4);
  ASSERT_TRUE(px);
  ASSERT_EQ(w, 800);
  ASSERT_EQ(h, 480);
  const auto pixel = [&](int x, int y) {
    const unsigned char* p =
        px + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
    return (p[0] << 16) | (p[1] << 8) | p[2];
  };
  // The inspector (right) holds text and widgets: many colours. The scene view (middle)
  // shows the lit green ground under the editor camera.
  std::set<int> inspector;
  for (int y = 30; y < 200; ++y)
    for (int x = 540; x < 800; ++x) inspector.insert(pixel(x, y));
  EXPECT_GT(inspector.size(), 20u);
  int green = 0;
  for (int y = 150; y < 450; y += 5)
    for (int x = 250; x < 520; x += 5) {
      const int c = pixel(x, y);
      green += ((c >> 8) & 255) > ((c >> 16) & 255) + 30 && ((c >> 8) & 255) > (c & 255) + 30;
    }
  EXPECT_GT(green, 50);
  stbi_image_free(px);
  fs::remove(out);
}

}  // namespace

namespace {

TEST(PaletteCommand, GeneratesSavesPrintsAndDrawsThePalette) {
  const fs::path dir = fs::path(::testing::TempDir()) / ("oreisles-palette-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string file = (dir / "p.json").string(), png = (dir / "p.png").string();
  std::ofstream(file) << R"({"format": "oreisles-palette/1", "inputColors": [{"color": [0.2, 0.5, 0.8, 1]},
    {"color": [0.9, 0.7, 0.3, 1], "variationsToGenerate": 4}], "addGoldenRatioColor": true})";
  auto r =
      runProcess({oreislesBinary(), "palette", file, "--generate", "--seed", "1", "--json", "--png", png});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto printed = nlohmann::json::parse(r.out);
  ASSERT_EQ(printed.at("outputColors").size(), 26u);  // 2 x 8 + 1, then 2 x 4 + 1
  EXPECT_EQ(printed["outputColors"][8],
            nlohmann::json({0.0, 0.0, 0.0, 1.0}));  // the value block starts black
  // Saved: the same seed reproduces the fixture's stored colours.
  EXPECT_EQ(
      readFile(file).substr(readFile(file).find("\"outputColors\"")),
      readFile(projectRoot() + "/tests/fixtures/editor/palettes/sea.json")
          .substr(
              readFile(projectRoot() + "/tests/fixtures/editor/palettes/sea.json").find("\"outputColors\"")));
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 4);
  ASSERT_TRUE(px);
  EXPECT_EQ(w, 8 * 32);
  EXPECT_EQ(h, 4 * 32);
  EXPECT_EQ(px[0], 204);  // the first swatch: the first input fully grey at its value 0.8
  stbi_image_free(px);

  // Without --generate nothing is written; a listing is printed.
  const std::string saved = readFile(file);
  r = runProcess({oreislesBinary(), "palette", file});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("26 output colours"), std::string::npos) << r.out;
  EXPECT_EQ(readFile(file), saved);

  r = runProcess({oreislesBinary(), "palette", (dir / "none.json").string()});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.err.rfind("error: ", 0), 0u) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  fs::remove_all(dir);
}

}  // namespace

namespace {

// Text from outside the document (a typed field value, the clipboard) is read under the
// content files' nesting limit: a refusal names the place and changes nothing.
TEST_F(EditorDoc, TypedAndPastedTextIsNestedNoDeeperThanContent) {
  std::string error;
  ASSERT_TRUE(doc->open(scene("island.json"), error)) << error;
  const std::string before = doc->text();
  const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  const struct {
    const char* name;
    std::string text;
    std::string error;
  } fields[] = {
      {"201 levels", nested(201), "size: nested deeper than 200 levels (line 1, column 202)"},
      {"a million levels", nested(1000000), "size: nested deeper than 200 levels (line 1, column 202)"},
      {"cut short", "[1, 2", "size: not valid JSON (line 1, column 6)"},
  };
  for (const auto& c : fields) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(doc->setField(at("/objects/4"), 3, "size", c.text, false, error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(doc->text(), before);
  }
  // Within the limit (the document's own levels above the value included) the loader
  // refuses the value for what it is, not for its depth.
  EXPECT_FALSE(doc->setField(at("/objects/4"), 3, "size", nested(190), false, error));
  EXPECT_EQ(error.find("nested"), std::string::npos) << error;
  EXPECT_EQ(doc->text(), before);

  EXPECT_EQ(doc->paste(nullptr, R"({"name": "Deep", "components": )" + nested(300) + "}", error), "");
  EXPECT_EQ(error, "the clipboard holds no object (nested deeper than 200 levels (line 1, column 232))");
  EXPECT_EQ(doc->text(), before);
}

}  // namespace
