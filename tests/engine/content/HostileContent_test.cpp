// Damaged and hostile content: every case is refused with one line naming the file and the
// place, and none crashes, hangs, reads outside the content folder or asks for unbounded memory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/content/SceneLoader.h"
#include "engine/core/Assets.h"
#include "engine/core/Prefab.h"
#include "engine/gfx/GfxTypes.h"
#include "support/EngineHarness.h"

namespace {

namespace fs = std::filesystem;

// Balanced brackets, so that depth is the only thing wrong: nested(2) is [[]].
std::string nested(int depth) {
  return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

// The settings block is left out altogether when empty. The exact text matters, since the depth
// cases expect column numbers that count these characters; changing a space here moves them.
std::string scene(const std::string& objects, const std::string& settings = "") {
  return R"({ "format": "oreisles-scene/1", )" +
         (settings.empty() ? "" : R"("settings": )" + settings + ", ") + R"("objects": [)" + objects + "] }";
}

// The body brings its own leading comma, so an empty one still gives a valid template.
std::string templ(const std::string& body) { return R"({ "format": "oreisles-template/1")" + body + " }"; }

// Templates w0 ... w(n-1), each with `width` children that include the next: few small files
// that multiply to width^n objects.
std::map<std::string, std::string> wide(int n, int width) {
  // With wide(12, 8) a w6 expands to 1 + 8 + 64 + 512 + 4096 + 32768 = 37449 objects. Two of them
  // inside a w5 make 74898, still below the limit of 100000, and the third goes past it, which is
  // why that case expects the error at /children/2 of w5.json.
  std::map<std::string, std::string> files;
  for (int i = 0; i < n; ++i) {
    std::string children;
    // The last file gets no children, which ends the multiplication: wide(2, 2) is a w0 with two
    // children from w1, and an empty w1.
    for (int k = 0; k < width && i + 1 < n; ++k)
      children +=
          std::string(k ? ", " : "") + R"({ "template": "@w/w)" + std::to_string(i + 1) + R"(.json" })";
    files["w/w" + std::to_string(i) + ".json"] = templ(R"(, "children": [)" + children + "]");
  }
  return files;
}

// Templates t0 ... t(n-1), each with a child that includes the next.
std::map<std::string, std::string> chain(int n) {
  // With chain(40) the templates t0 to t31 are the 32 that may nest, so the error falls on the
  // child in t31 that names t32. The chain only has to be longer than the limit.
  std::map<std::string, std::string> files;
  for (int i = 0; i < n; ++i)
    files["t/t" + std::to_string(i) + ".json"] =
        i + 1 < n ? templ(R"(, "children": [{ "template": "@t/t)" + std::to_string(i + 1) + R"(.json" }])")
                  : templ("");
  return files;
}

// One refused load: what to put on disk, and the exact message that must come back. The scene is
// written as s.json, and the other files go below the same content folder.
struct Case {
  const char* name;
  std::string scene;
  std::map<std::string, std::string> files;  // content path -> text
  std::string expected;                      // the error, after the file's name
  // Differs from s.json only when the fault lies in a template reached from the scene, since the
  // message then begins with that template's path.
  const char* file = "s.json";               // the file the error names
  // Links and special files the case needs: the content folder and a folder outside it.
  void (*prepare)(const fs::path& root, const fs::path& outside) = nullptr;
};

class HostileContent : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    engine::gfx::registerGfxTypes();
    // The process id keeps test processes that run at the same time out of each other's folders.
    // The outside folder is a sibling and not a child, so a path that reaches it has really left
    // the content folder.
    root_ = fs::temp_directory_path() / ("ore-hostile-" + std::to_string(::getpid()));
    outside_ = fs::path(root_.string() + "-outside");
    fs::create_directories(root_);
    fs::create_directories(outside_);
    // A valid template, so a case that reaches it through a link can only be refused for where it
    // lies, not for what it holds.
    std::ofstream(outside_ / "t.json") << templ("");
    std::string err;
    ASSERT_TRUE(engine::content::installContent(e_, root_.string(), err)) << err;
    // Cases reuse content paths such as t.json for different files, so nothing an earlier test
    // loaded may answer for them.
    engine::Assets::clearCache();
  }
  void TearDown() override {
    engine::Assets::clearCache();
    // With an error code remove_all reports a failure instead of throwing. It also removes links
    // themselves without following them, so the links to the outside folder and to /dev/zero do
    // not lead it away from the test's folders.
    std::error_code ec;
    fs::remove_all(root_, ec);
    fs::remove_all(outside_, ec);
  }
  void write(const std::string& name, const std::string& text) {
    // An output stream does not create folders. This also lets a case turn a name into a folder:
    // writing d.json/keep makes d.json a directory.
    fs::create_directories((root_ / name).parent_path());
    std::ofstream(root_ / name) << text;
  }

  testing_support::EngineHarness e_;
  fs::path root_, outside_;
};

TEST_P(HostileContent, IsOneContentError) {
#ifdef __EMSCRIPTEN__
  if (GetParam().prepare) GTEST_SKIP() << "the page's file system has no FIFOs and links of its own";
#endif
  // The listed files come first, then the links and special files, and the scene last, so
  // everything the scene names is in place when it is loaded.
  for (const auto& [path, text] : GetParam().files) write(path, text);
  if (GetParam().prepare) GetParam().prepare(root_, outside_);
  write("s.json", GetParam().scene);
  std::string err;
  EXPECT_EQ(engine::content::loadScene(e_, (root_ / "s.json").string(), -1, err), nullptr);
  const std::string file = (root_ / GetParam().file).string() + ": ";
  // Stops here when the prefix is missing, because the substr below relies on it.
  ASSERT_EQ(err.rfind(file, 0), 0u) << err;
  // The whole rest of the message is compared, so a second line or a further error would fail the
  // case too.
  EXPECT_EQ(err.substr(file.size()), GetParam().expected);
}

// The opening text of scene() is 44 characters and two levels deep. In DeepChildren the 201st
// level is therefore the 199th brace, in column 243, and the message gives the column after it,
// 244. In DeepFieldValue 99 characters and five levels come before the brackets, so the 196th
// bracket is in column 295 and the message says 296.
const std::string kDeep = "nested deeper than 200 levels (line 1, column ";

// Several numbers are chosen to look harmless once they are cut down. The layer 4294967304 is 2^32
// + 8 and would become layer 8 in 32 bits, and the vertex index 4294967296 would become 0, both
// within range. 1e39 is a fine double but beyond the largest float, about 3.4e38. The checks
// therefore have to look at the value before it is narrowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileContent,
    ::testing::Values(
        Case{"DeepFieldValue",
             scene(R"({ "components": [{ "type": "ParticleSystem", "bursts": )" + nested(30000) + " }] }"),
             {},
             "/: " + kDeep + "296)"},
        Case{
            "DeepChildren", scene(std::string(300, '{') + std::string(300, '}')), {}, "/: " + kDeep + "244)"},
        Case{"LongTemplateChain", scene(R"({ "template": "@t/t0.json" })"), chain(40),
             "/children/0/template: templates name templates more than 32 deep", "t/t31.json"},
        Case{"TemplatesEightWideTwelveDeep", scene(R"({ "template": "@w/w0.json" })"), wide(12, 8),
             "/children/2/template: this load builds more than 100000 objects (the budget of one load)",
             "w/w5.json"},
        Case{"TooManyParticles",
             scene(R"({ "components": [{ "type": "ParticleSystem", "maxParticles": 2000000000 }] })"),
             {},
             "/objects/0/components/0/maxParticles: expected 0 to 100000"},
        Case{"TooFastEmission",
             scene(R"({ "components": [{ "type": "ParticleSystem", "emissionRate": 1e9 }] })"),
             {},
             "/objects/0/components/0/emissionRate: expected 0 to 100000"},
        Case{"HugeBurst",
             scene(R"({ "components": [{ "type": "ParticleSystem", "bursts": [[0, 1000000]] }] })"),
             {},
             "/objects/0/components/0/bursts: [0]: a burst count is 0 to 100000"},
        Case{"MaterialFromADevice",
             scene(R"({ "components": [{ "type": "MeshRenderer", "material": "@/dev/zero" }] })"),
             {},
             "/objects/0/components/0/material: /dev/zero: content paths stay inside the content folder"},
        Case{
            "MaterialAboveTheRoot",
            scene(R"({ "components": [{ "type": "MeshRenderer", "material": "@m/../../x.json" }] })"),
            {},
            "/objects/0/components/0/material: m/../../x.json: content paths stay inside the content folder"},
        Case{"TemplateFromAnAbsolutePath",
             scene(R"({ "template": "@/etc/passwd" })"),
             {},
             "/objects/0/template: /etc/passwd: content paths stay inside the content folder"},
        Case{"MeshAboveTheRoot",
             scene(R"({ "components": [{ "type": "MeshFilter", "mesh": "@../m.json" }] })"),
             {},
             "/objects/0/components/0/mesh: ../m.json: content paths stay inside the content folder"},
        Case{"FolderAsMesh",
             scene(R"({ "components": [{ "type": "MeshFilter", "mesh": "@d.json" }] })"),
             {{"d.json/keep", ""}},
             "/objects/0/components/0/mesh: d.json: not a regular file"},
        Case{"TemplateThroughALinkedFolder",
             scene(R"({ "template": "@out/t.json" })"),
             {},
             "/objects/0/template: out/t.json: content paths stay inside the content folder",
             "s.json",
             [](const fs::path& root, const fs::path& outside) {
               // The path out/t.json has no dots and no leading slash, so its text looks harmless;
               // only following the link shows that it leaves the folder.
               fs::create_directory_symlink(outside, root / "out");
             }},
        Case{"TemplateThroughALinkedFile",
             scene(R"({ "template": "@t.json" })"),
             {},
             "/objects/0/template: t.json: content paths stay inside the content folder",
             "s.json",
             [](const fs::path& root, const fs::path& outside) {
               // Here the last part of the path is the link, so checking the parent folders alone
               // would not catch it.
               fs::create_symlink(outside / "t.json", root / "t.json");
             }},
        Case{"MaterialIsAFifo",
             scene(R"({ "components": [{ "type": "MeshRenderer", "material": "@f.json" }] })"),
             {},
             "/objects/0/components/0/material: f.json: not a regular file",
             "s.json",
             [](const fs::path& root, const fs::path&) {
               // Opening a FIFO for reading normally waits for a writer, and none ever comes here,
               // so a loader that simply opened the file would hang.
               ASSERT_EQ(::mkfifo((root / "f.json").c_str(), 0600), 0);
             }},
        Case{"MeshIsADeviceThroughALink",
             scene(R"({ "components": [{ "type": "MeshFilter", "mesh": "@z.json" }] })"),
             {},
             "/objects/0/components/0/mesh: z.json: content paths stay inside the content folder",
             "s.json",
             [](const fs::path& root, const fs::path&) { fs::create_symlink("/dev/zero", root / "z.json"); }},
        Case{"PositionPastFloat",
             scene(R"({ "position": [1e39, 0, 0] })"),
             {},
             "/objects/0/position: expected [x, y, z]: number out of range"},
        Case{"LayerPast32Bits",
             scene(R"({ "layer": 4294967304 })"),
             {},
             "/objects/0/layer: expected a layer number 0 to 31"},
        Case{
            "MeshIndexPast32Bits",
            scene(R"({ "components": [{ "type": "MeshFilter", "mesh": "@m.json" }] })"),
            {{"m.json",
              R"({ "format": "oreisles-mesh/1", "positions": [0,0,0, 1,0,0, 0,1,0], "indices": [0, 1, 4294967296] })"}},
            "/objects/0/components/0/mesh: m.json: /indices/2: expected a vertex index (0 to 4294967295)"},
        Case{"TinyFixedStep",
             scene("", R"({ "physics": { "fixedDeltaTime": 1e-6 } })"),
             {},
             "/settings/physics/fixedDeltaTime: expected a step from 0.001 to 0.1 seconds"},
        Case{"TinierFixedStep",
             scene("", R"({ "physics": { "fixedDeltaTime": 1e-30 } })"),
             {},
             "/settings/physics/fixedDeltaTime: expected a step from 0.001 to 0.1 seconds"},
        Case{"TypeNameWithANewline",
             scene(R"({ "components": [{ "type": "Ship\nYard" }] })"),
             {},
             "/objects/0/components/0/type: unknown component type \"Ship\\nYard\""}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A's field names B and B includes A: no template includes itself, so both load.
TEST_F(HostileContent, AFieldOnTheWayIsNoInclusionCycle) {
  // Loading a.json makes the ring a, b, a, but only the step from b back to a is an inclusion. A
  // check that counted the prefab field as one too would refuse the load.
  write("a.json", templ(R"(, "components": [{ "type": "RefHolder", "prefab": "@b.json" }])"));
  write("b.json", templ(R"(, "children": [{ "template": "@a.json" }])"));
  std::string err;
  EXPECT_NE(engine::Assets::load<engine::TemplateSource>("@a.json", err), nullptr) << err;
}

// A load refused past its budget leaves nothing half read: the next load, from another
// content folder, builds only what it names.
TEST_F(HostileContent, ALoadRefusedByItsBudgetLeavesTheNextLoadAlone) {
  for (const auto& [path, text] : wide(12, 8)) write(path, text);
  write("s.json", scene(R"({ "template": "@w/w0.json" })"));
  std::string err;
  // The rest of the test means something only after a refusal, so it stops here if the load
  // succeeds.
  ASSERT_EQ(engine::content::loadScene(e_, (root_ / "s.json").string(), -1, err), nullptr);
  // This folder lies beside root_ and not in it, so TearDown does not remove it and the test does
  // so itself.
  const fs::path other = fs::path(root_.string() + "-other");
  fs::create_directories(other / "t");
  std::ofstream(other / "t" / "one.json") << templ(R"(, "name": "One")");
  std::ofstream(other / "s.json") << scene(R"({ "template": "@t/one.json" })");
  // The same engine moves to the new folder and the asset cache is not cleared in between, so
  // anything left over from the refused load would still be there to disturb the next one.
  ASSERT_TRUE(engine::content::installContent(e_, other.string(), err)) << err;
  // The text of the expected refusal is dropped, so a message printed below belongs to the second
  // load.
  err.clear();
  EXPECT_NE(engine::content::loadScene(e_, (other / "s.json").string(), -1, err), nullptr) << err;
  std::error_code ec;
  fs::remove_all(other, ec);
}

}  // namespace
