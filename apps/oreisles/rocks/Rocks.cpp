// oreisles rocks: build the rock mesh pack, tell what a pack holds, and generate and bake
// one rock cluster as the editor would, to a glTF file (with a picture when asked).
#include "apps/oreisles/rocks/Rocks.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "apps/oreisles/common/Commands.h"
#include "engine/app/GlContext.h"
#include "engine/app/Png.h"
#include "engine/content/JsonValue.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Assets.h"
#include "engine/core/Editor.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/MeshFilter.h"
#include "engine/core/Random.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/GpuRenderer.h"
#include "engine/gfx/Overlay.h"
#include "engine/gfx/RenderService.h"
#include "src/tools/RockBinary.h"
#include "src/tools/RockGenerator.h"
#include "src/tools/RockPackFormat.h"
#include "src/tools/RockShapes.h"

namespace ore {

namespace {

// The most meshes one pack may hold: the game ships 24 and picks among them; a million
// would take minutes and gigabytes to make for nothing.
constexpr int kMaxRockPackCount = 4096;
// A pack of kMaxRockPackCount rocks is about 6 MiB: a larger file is no pack of ours.
constexpr std::uintmax_t kMaxRockPackBytes = std::uintmax_t(64) << 20;

// A float as the shortest decimal that reads back as the same float (0.1f is 0.1, not
// 0.10000000149011612).
double shortest(float f) { return std::stod(fmt::format("{}", f)); }

// An absent vector becomes JSON null, so a reader can tell it from a vector at the origin. The
// numbers go through shortest() because a float widened to double would otherwise print its
// rounding error.
nlohmann::json vectorJson(const std::optional<game::sVector3>& v) {
  if (!v) return nullptr;
  return nlohmann::json::array({shortest(v->x), shortest(v->y), shortest(v->z)});
}

// A one-line bar on standard error, redrawn in place; only on a terminal.
class ProgressBar {
 public:
  // Asked once, when the bar is made. With standard error sent to a file or a pipe, show() and the
  // destructor write nothing, so logs hold no carriage returns.
  ProgressBar() : on_(isatty(fileno(stderr)) != 0) {}
  // The bar leaves the cursor on its own line. The newline lets the next message start on a fresh
  // one, and is left out when no bar was drawn.
  ~ProgressBar() {
    if (on_ && drawn_) std::fputc('\n', stderr);
  }
  // A copy would end the bar's line a second time when it is destroyed.
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;
  // An empty step keeps the name shown before, so a caller may report progress within a step
  // without repeating it.
  void show(float fraction, std::string_view step) {
    if (!on_) return;
    if (!step.empty()) step_ = std::string(step);
    // The bar is 30 cells wide: 0.5 fills 15 and leaves 15 blank. The clamp keeps both counts
    // within 0 to 30, which matters because they serve as string precisions below, and a negative
    // precision would print the whole string.
    const int filled = static_cast<int>(std::lround(std::clamp(fraction, 0.0f, 1.0f) * 30));
    // The carriage return goes back to the start of the line, so each call overwrites the last.
    // Padding the step name to 22 columns wipes the tail of a longer name drawn before.
    std::fprintf(stderr, "\rbake [%.*s%.*s] %3d%% %-22s", filled, "##############################",
                 30 - filled, "                              ", static_cast<int>(std::lround(fraction * 100)),
                 step_.c_str());
    std::fflush(stderr);
    drawn_ = true;
  }

 private:
  bool on_;
  bool drawn_ = false;
  std::string step_;
};

}  // namespace

int runRocksPack(const RocksPackOptions& o) {
  // Checked before any mesh is made, so a bad count costs no work and leaves an existing pack
  // alone.
  if (o.count < 1 || o.count > kMaxRockPackCount) {
    std::fprintf(stderr, "error: rocks pack: --count: expected 1 to %d meshes, got %d\n", kMaxRockPackCount,
                 o.count);
    return kExitBadArguments;
  }
  const std::vector<game::sMesh> meshes = game::GenerateRockMeshes(o.count, o.seed);
  const std::vector<std::uint8_t> bytes = game::WriteRockPack(meshes);
  // A new file renamed over the old: a kill or a full disk leaves the old pack whole.
  std::string writeError;
  if (!engine::files::replaceFile(o.out,
                                  std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                  writeError, false)) {
    std::fprintf(stderr, "error: rocks pack: %s\n", writeError.c_str());
    return kExitFailure;
  }
  size_t triangles = 0;
  // Three indices make one triangle: a mesh with 36 indices adds 12.
  for (const game::sMesh& m : meshes) triangles += m.triangles.size() / 3;
  std::printf("rocks pack: %s: %d meshes, %zu triangles, %zu bytes\n", o.out.c_str(), o.count, triangles,
              bytes.size());
  return kExitOk;
}

int runRocksInfo(const RocksInfoOptions& o) {
  std::string text, readError;
  if (!engine::Assets::readFile(o.file, o.file, text, readError, kMaxRockPackBytes)) {
    std::fprintf(stderr, "error: %s\n", readError.c_str());
    return kExitContentError;
  }
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  text.clear();
  game::RockPackContents pack;
  game::RockPackError error;
  // The error carries the byte offset where reading failed, which the message passes on to help
  // find the damage.
  if (!game::ReadRockPack(bytes, pack, error)) {
    std::fprintf(stderr, "error: %s: byte %zu: %s\n", o.file.c_str(), error.offset, error.cause.c_str());
    return kExitContentError;
  }
  if (o.json) {
    nlohmann::json meshes = nlohmann::json::array();
    for (const game::sMesh& m : pack.meshes) {
      const game::RockMeshSummary s = game::Summarize(m);
      // The JSON gives the raw index count, where the text form below divides it by three: 36 here
      // is 12 triangles there.
      meshes.push_back({{"vertexCount", s.vertexCount},
                        {"triangleIndexCount", s.triangleIndexCount},
                        {"colorCount", s.colorCount},
                        {"normalCount", s.normalCount},
                        {"firstVertex", vectorJson(s.firstVertex)},
                        {"lastVertex", vectorJson(s.lastVertex)},
                        {"vertexSum", s.vertexSum},
                        {"colorSum", s.colorSum},
                        {"normalSum", s.normalSum},
                        {"triangleIndexSum", s.triangleIndexSum}});
    }
    const nlohmann::json out = {
        {"meshCount", pack.meshes.size()}, {"listCapacity", pack.listCapacity}, {"meshes", meshes}};
    std::printf("%s\n", out.dump().c_str());
    return kExitOk;
  }
  std::printf("%s: %zu meshes (list capacity %d)\n", o.file.c_str(), pack.meshes.size(), pack.listCapacity);
  for (size_t i = 0; i < pack.meshes.size(); ++i) {
    const game::RockMeshSummary s = game::Summarize(pack.meshes[i]);
    std::printf("  mesh %zu: %zu vertices, %zu triangles, %zu colours, %zu normals\n", i, s.vertexCount,
                s.triangleIndexCount / 3, s.colorCount, s.normalCount);
  }
  return kExitOk;
}

namespace {

// Renders the baked rock alone, lit, on a plain background, framed by its bounds.
bool renderPreview(engine::Engine& engine, engine::Object& generator, const engine::Mesh& mesh,
                   const engine::Vec3& at, const std::string& out, std::string& error) {
  constexpr int kSize = 512;
  auto* render = engine.service<engine::gfx::RenderService>();
  auto gpu = engine::gfx::GpuRenderer::create(error);
  // Tried only when the renderer exists, so that error still holds the first failure.
  auto target = gpu ? engine::gfx::RenderTarget::create(kSize, kSize, error) : nullptr;
  if (!gpu || !target) return false;
  // The service takes over the renderer, while the target stays owned here. Both are let go at the
  // end of this function.
  render->setGpu(std::move(gpu));
  render->setTarget(target->framebuffer(), kSize, kSize);
  engine::gfx::Overlay::current().setScreenSize({kSize, kSize});
  // The source cluster is hidden so that it does not show along with the baked rock.
  generator.setActive(false);
  const engine::Bounds b = mesh.bounds();
  // The mesh's bounds are relative to its object, so the object's position moves their centre into
  // the scene.
  const engine::Vec3 centre = at + b.center();
  // The floor of 0.5 keeps the camera away from the centre when the mesh is tiny; at zero distance
  // lookAt would have no direction.
  const float size = std::max(0.5f, glm::length(b.size()));
  engine::Object& cam = engine.activeScene().createObject("Preview Camera");
  auto& camera = cam.addComponent<engine::gfx::Camera>();
  camera.backgroundColor = {0.82f, 0.86f, 0.9f, 1};
  camera.farClip = 10 * size + 100;
  // The direction is normalised, so only size sets the distance: a diagonal of 4 puts the eye 3.4
  // from the centre, well inside the far clip of 140.
  const engine::Vec3 eye = centre + glm::normalize(engine::Vec3(0.9f, 0.75f, -1.1f)) * size * 0.85f;
  cam.transform().setPosition(eye);
  cam.transform().lookAt(centre);
  render->setEnabled(true);
  // This one frame draws the picture, so the renderer, target and camera must all be in place
  // before it.
  engine.frame(1.0 / 60);
  const auto pixels = render->readPixels();
  const bool ok = engine::app::writePng(out, kSize, kSize, pixels, error);
  // The GPU objects go here, while the caller's GL context is still alive.
  render->setGpu(nullptr);
  target.reset();
  return ok;
}

}  // namespace

int runRocksGenerate(const RocksGenerateOptions& o) {
  registerAllTypes();
  std::string error;
  // Declared before the engine, so it is destroyed after it and the context outlives whatever the
  // engine still holds.
  std::unique_ptr<engine::app::HeadlessGl> gl;
  if (!o.preview.empty()) {
    gl = engine::app::HeadlessGl::create(engine::app::GlApi::Core33, error);
    if (!gl) {
      std::fprintf(stderr, "error: rocks generate: --preview: %s\n", error.c_str());
      return kExitFailure;
    }
  }
  engine::Engine engine;
  installServices(engine, false);
  const std::string contentRoot = o.contentRoot.empty() ? defaultContentRoot() : o.contentRoot;
  if (!engine::content::installContent(engine, contentRoot, error)) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return kExitContentError;
  }
  game::RockBinary::Unload();
  // Seeded before the generator is added, so random numbers drawn from there on start from the
  // given seed, whatever the set-up above used.
  engine::Random::seed(o.seed);
  engine::Object& holder = engine.activeScene().createObject("Rock Cluster");
  auto& generator = engine::addComponentInEditor<game::RockGenerator>(holder);
  if (!game::RockBinary::PredefinedMeshes()) {
    std::fprintf(stderr, "error: rocks generate: %s: the rock mesh pack cannot be loaded\n",
                 (contentRoot + "/Resources/RockBinary.bytes").c_str());
    return kExitContentError;
  }
  for (const std::string& kv : o.sets) {
    // Split at the first equals sign, so a value may contain more of them: "a=b=c" sets a to
    // "b=c".
    const size_t eq = kv.find('=');
    const std::string field = eq == std::string::npos ? kv : kv.substr(0, eq);
    const engine::FieldInfo* info = generator.typeInfo().field(field);
    // Hidden and read-only fields are refused just like unknown ones.
    if (eq == std::string::npos || !info || info->hints.hidden || info->readOnly) {
      std::fprintf(stderr,
                   "error: --set: expected PARAMETER=VALUE with a parameter of RockGenerator, got \"%s\"\n",
                   kv.c_str());
      return kExitBadArguments;
    }
    const std::string text = kv.substr(eq + 1);
    // A bare word is a string (a material path); nesting stays within the content limit.
    nlohmann::json value;
    // 1.5 arrives as a number and true as a boolean; text that does not parse is kept whole as a
    // string.
    if (std::string why; !engine::content::parseJson(text, value, why)) value = text;
    engine::ValueContext ctx;
    std::string setError;
    if (!info->set(generator, engine::content::toValue(value), ctx, setError)) {
      std::fprintf(stderr, "error: --set %s: %s\n", field.c_str(), setError.c_str());
      return kExitBadArguments;
    }
    // Called after each assignment, not once at the end, so the generator hears of one change
    // before the next is made.
    generator.OnFieldChanged(field);
  }

  // Stays empty until the bake reports back, which tells a bake that never finished from one that
  // failed.
  std::optional<game::RockBaker::Result> result;
  {
    // The inner scope ends the bar, and its line, before any result or error is printed.
    ProgressBar bar;
    generator.BakeWith(
        o.out, [&](const game::RockBaker::Result& r) { result = r; },
        [&](float f, std::string_view step) { bar.show(f, step); });
    // Frames move the bake along. The limit of 600 is 10 seconds of game time, not of real time,
    // and the loop stops as soon as a result is there.
    for (int i = 0; !result && i < 600; ++i) engine.frame(1.0 / 60);
  }
  if (!result || !result->ok) {
    std::fprintf(stderr, "error: rocks generate: %s\n",
                 result ? result->error.c_str() : "the bake never finished");
    return kExitFailure;
  }
  // Read only after the check for ok above, since a failed bake need not have a mesh.
  const engine::Mesh& mesh = *result->mesh;
  const engine::Bounds b = mesh.bounds();
  if (o.json) {
    const nlohmann::json out = {{"vertexCount", mesh.vertexCount()},
                                {"triangleCount", mesh.triangleCount()},
                                {"bounds",
                                 {{"min", {shortest(b.min.x), shortest(b.min.y), shortest(b.min.z)}},
                                  {"max", {shortest(b.max.x), shortest(b.max.y), shortest(b.max.z)}}}}};
    std::printf("%s\n", out.dump().c_str());
  } else {
    std::printf("rocks generate: %s: %zu vertices, %zu triangles, %.2f x %.2f x %.2f\n", o.out.c_str(),
                mesh.vertexCount(), mesh.triangleCount(), static_cast<double>(b.size().x),
                static_cast<double>(b.size().y), static_cast<double>(b.size().z));
  }
  if (!o.preview.empty()) {
    // The baked object is looked up by name for its position, which the mesh alone does not give.
    // The bake's figures are already printed, so a failed preview changes only the exit status and
    // adds an error line.
    engine::Object* baked = engine.find("Baked-Rock");
    if (!baked || !renderPreview(engine, holder, mesh, baked->transform().position(), o.preview, error)) {
      std::fprintf(stderr, "error: rocks generate: --preview: %s\n", error.c_str());
      return kExitFailure;
    }
  }
  return kExitOk;
}

}  // namespace ore
