// oreisles sim: runs a scene headless on a simulated clock under a script and prints the
// trace as JSON Lines on standard output.
#include "apps/oreisles/sim/Sim.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "apps/oreisles/common/Commands.h"
#include "apps/oreisles/common/SceneRun.h"
#include "apps/oreisles/common/ScriptRefs.h"
#include "engine/content/JsonValue.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "src/sdk/DebugConsole.h"

namespace ore {
namespace {

using json = nlohmann::json;
using ojson = nlohmann::ordered_json;
namespace fs = std::filesystem;

// The names --trace accepts. Any other name there ends the command before a scene is loaded.
const std::set<std::string> kAllKinds = {"channel", "prefs", "log",   "spawn", "destroy", "active",
                                         "contact", "text",  "scene", "watch", "end"};

// Rounds to six decimals, so a time such as 1.0 / 60.0 prints as 0.016667 and tiny floating-point
// differences stay out of the trace.
double rounded(double v) { return std::round(v * 1e6) / 1e6; }

// Prints trace lines for the kinds asked for.
class TracePrinter {
 public:
  // Keeps a reference to the engine to read its clock, so the engine must outlive the printer.
  TracePrinter(engine::Engine& e, std::set<std::string> kinds) : engine_(e), kinds_(std::move(kinds)) {}

  bool wants(std::string_view kind) const { return kinds_.count(std::string(kind)) > 0; }

  // Writes one event as one line. The kind is checked first, so an unwanted event builds no JSON.
  // The ordered object keeps t, rt, frame and ev in front, followed by the fields in the order
  // given; a field with one of those four names would overwrite it.
  void print(std::string_view ev, std::initializer_list<engine::trace::Field> fields) {
    if (!wants(ev)) return;
    ojson line;
    line["t"] = rounded(engine_.time().time());
    line["rt"] = rounded(engine_.time().realtime());
    line["frame"] = engine_.time().frameCount();
    line["ev"] = ev;
    for (const auto& [key, value] : fields) line[std::string(key)] = ojson(engine::content::toJson(value));
    // Indent -1 keeps the object on a single line, as JSON Lines needs. With the replace handler,
    // invalid UTF-8 in a value becomes a replacement character; the default handler would throw in
    // the middle of the run.
    const std::string text = line.dump(-1, ' ', false, json::error_handler_t::replace);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
  }

 private:
  engine::Engine& engine_;
  std::set<std::string> kinds_;
};

// One scripted action. `action` holds the whole step object, because an action also reads keys
// beside its own, such as "position", "args" or "id"; `pointer` is its place in the file, such as
// /steps/3, for error messages.
struct Step {
  double at = 0;
  json action;
  std::string pointer;
};

// Thrown for a fault in the script, both while reading it and while running a step; runSim prints
// the message and returns kExitBadArguments.
struct ScriptError {
  std::string message;
};

// Reads the script and checks its outline: a list of objects, each with a time and one action. The
// values of an action are checked by Runner::perform when its turn comes, so a mistake in a late
// step shows only after the earlier frames have run.
std::vector<Step> readScript(const std::string& path) {
  // A script named on the command line is no content file, but gets the same file checks: a
  // FIFO, a device or a huge file is refused, not read forever.
  std::string text, readError;
  if (!engine::Assets::readFile(path, path, text, readError)) throw ScriptError{readError};
  json root;
  if (std::string error; !engine::content::parseJson(text, root, error))
    throw ScriptError{path + ": /: " + error};
  if (!root.is_object() || !root.contains("steps") || !root["steps"].is_array())
    throw ScriptError{path + ": /steps: expected { \"steps\": [ ... ] }"};
  static const std::set<std::string> actions = {"joystick",  "click", "call",  "set",   "move",
                                                "timeScale", "key",   "prefs", "spawn", "stop",
                                                "console",   "touch", "screen"};
  std::vector<Step> steps;
  for (size_t i = 0; i < root["steps"].size(); ++i) {
    const json& s = root["steps"][i];
    // Taken from the place in the file before sorting, so an error still points to the step as it
    // was written.
    const std::string ptr = "/steps/" + std::to_string(i);
    if (!s.is_object()) throw ScriptError{path + ": " + ptr + ": expected a step object"};
    if (!s.contains("at") || !s["at"].is_number() || s["at"].get<double>() < 0)
      throw ScriptError{path + ": " + ptr + "/at: expected a time in seconds"};
    // Counts only keys that are action names; other keys are ignored here. {"at": 1, "spawn": "x",
    // "id": "y"} counts 1 and passes, while a step with both "click" and "call" counts 2 and is
    // refused.
    int count = 0;
    for (auto it = s.begin(); it != s.end(); ++it) count += actions.count(it.key()) ? 1 : 0;
    if (count != 1)
      throw ScriptError{path + ": " + ptr +
                        ": expected exactly one action of: joystick, click, call, set, move, timeScale, key, "
                        "prefs, spawn, stop, console, touch, screen"};
    steps.push_back({s["at"].get<double>(), s, ptr});
  }
  // Steps run in order of time, then of the file.
  std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.at < b.at; });
  return steps;
}

// Carries out script steps on the engine. Its ScriptRefs is shared with Watches through refs(), so
// an id given by a "spawn" step is also known to the watches.
class Runner {
 public:
  Runner(engine::Engine& e, std::string scriptPath) : engine_(e), scriptPath_(std::move(scriptPath)) {}

  // Runs one scripted action. Returns false for "stop".
  bool perform(const Step& step) {
    const json& s = step.action;
    // Does not return: it throws, so the code after a failed check can rely on the condition. The
    // message names the script, the step and the fault.
    auto fail = [&](const std::string& what) {
      throw ScriptError{scriptPath_ + ": " + step.pointer + ": " + what};
    };
    // Reads a list of exactly n numbers, so callers can index the result up to n - 1 without
    // another check.
    auto vec = [&](const json& j, size_t n, const char* key) {
      if (!j.is_array() || j.size() != n)
        fail(std::string(key) + ": expected " + std::to_string(n) + " numbers");
      std::vector<float> out;
      for (const auto& e : j) {
        if (!e.is_number()) fail(std::string(key) + ": expected numbers");
        out.push_back(e.get<float>());
      }
      return out;
    };
    // Only the presence of the key counts: "stop": false stops the run too.
    if (s.contains("stop")) return false;
    if (s.contains("touch")) {
      postTouch(s, fail, vec);
    } else if (s.contains("screen")) {
      // A resized or turned window: the next layout pass fits the UI to the new size.
      auto v = vec(s["screen"], 2, "screen");
      if (!(v[0] >= 1 && v[1] >= 1)) fail("screen: expected a width and a height of at least 1 pixel");
      engine_.input().setScreenSize(engine::Vec2(v[0], v[1]));
    } else if (s.contains("joystick")) {
      auto v = vec(s["joystick"], 2, "joystick");
      engine_.input().setJoystickOverride(engine::Vec2(v[0], v[1]));
    } else if (s.contains("timeScale")) {
      if (!s["timeScale"].is_number()) fail("timeScale: expected a number");
      engine_.time().setTimeScale(s["timeScale"].get<float>());
    } else if (s.contains("key")) {
      if (!s["key"].is_string()) fail("key: expected a button name");
      if (s.contains("down") && !s["down"].is_boolean()) fail("down: expected a bool");
      // Without "down" the button is set as pressed; letting go is a step with "down": false.
      engine_.input().setButton(s["key"].get<std::string>(), s.value("down", true));
    } else if (s.contains("prefs")) {
      if (!s["prefs"].is_object()) fail("prefs: expected { \"KEY\": value }");
      // Keys come in sorted order, not file order, since nlohmann::json keeps objects sorted. Each
      // is written as it is reached, so those before a bad value are already stored when the step
      // fails.
      for (auto it = s["prefs"].begin(); it != s["prefs"].end(); ++it) {
        if (!it->is_number_integer()) fail("prefs: " + it.key() + ": expected an integer");
        engine::prefs().setInt(it.key(), static_cast<std::int32_t>(it->get<std::int64_t>()));
      }
    } else if (s.contains("move")) {
      engine::Object* o = refs_.object(textOf(s["move"], fail, "move"), fail);
      // A missing "position" becomes an empty list, which fails the length check and gives the
      // same error as a list of the wrong length.
      auto p = vec(s.value("position", json::array()), 3, "position");
      o->transform().setPosition({p[0], p[1], p[2]});
    } else if (s.contains("click")) {
      engine::Object* o = refs_.object(textOf(s["click"], fail, "click"), fail);
      // The first component with a "Click" operation that takes no arguments gets the click, and
      // the search ends there. A "Click" that needs arguments is passed over.
      for (const auto& c : o->components()) {
        if (const engine::OperationInfo* op = c->typeInfo().operation("Click"); op && op->arity == 0) {
          engine::ValueContext ctx;
          std::string err;
          op->call(*c, {}, ctx, err);
          return true;
        }
      }
      fail("\"" + s["click"].get<std::string>() + "\" has nothing to click");
    } else if (s.contains("call")) {
      auto member = refs_.member(textOf(s["call"], fail, "call"), fail);
      const engine::OperationInfo* op = member.component->typeInfo().operation(member.name);
      if (!op) fail(member.component->typeInfo().name() + " has no operation \"" + member.name + "\"");
      std::vector<engine::Value> args;
      if (s.contains("args")) {
        if (!s["args"].is_array()) fail("args: expected a list");
        for (const auto& a : s["args"]) args.push_back(engine::content::toValue(a));
      }
      std::string err;
      if (!op->call(*member.component, args, refs_, err)) fail(member.name + ": " + err);
    } else if (s.contains("set")) {
      auto member = refs_.member(textOf(s["set"], fail, "set"), fail);
      const engine::FieldInfo* f = member.component->typeInfo().field(member.name);
      // An unknown field and a read-only one give the same error.
      if (!f || f->readOnly)
        fail(member.component->typeInfo().name() + " has no writable field \"" + member.name + "\"");
      if (!s.contains("value")) fail("set needs a \"value\"");
      std::string err;
      if (!f->set(*member.component, engine::content::toValue(s["value"]), refs_, err))
        fail(member.name + ": " + err);
    } else if (s.contains("console")) {
      // As typed into the debug console: a bad line is an error line in the log, not the end of the run.
      game::DebugConsole::Execute(textOf(s["console"], fail, "console"));
    } else if (s.contains("spawn")) {
      const std::string path = textOf(s["spawn"], fail, "spawn");
      std::string err;
      auto t = engine::Assets::load<engine::TemplateSource>(path, err);
      if (!t) fail("spawn: " + err);
      // Without a "position" the object is spawned at the origin; the quaternion (1, 0, 0, 0)
      // below means no rotation.
      engine::Vec3 pos(0);
      if (s.contains("position")) {
        auto p = vec(s["position"], 3, "position");
        pos = {p[0], p[1], p[2]};
      }
      engine::Object* o = engine::instantiate(engine::Prefab(t), pos, engine::Quat(1, 0, 0, 0));
      // Registers the new object under the given id, so later steps and watches can refer to it.
      if (s.contains("id") && o) refs_.addId(textOf(s["id"], fail, "id"), *o);
    }
    return true;
  }

  ScriptRefs& refs() { return refs_; }

 private:
  // A finger goes down, moves or lifts through the input queue the window's fingers use,
  // so it reaches the buttons and the floating joystick as a person's finger does.
  template <class Fail, class Vec>
  void postTouch(const json& s, Fail& fail, Vec& vec) {
    const json& kind = s["touch"];
    if (!kind.is_string() || (kind != "down" && kind != "move" && kind != "up"))
      fail("touch: expected \"down\", \"move\" or \"up\"");
    // A script with a single finger can leave "finger" out; several fingers at once need different
    // numbers.
    const json finger = s.value("finger", json(1));
    if (!finger.is_number_integer() || finger.get<std::int64_t>() < 1 || finger.get<std::int64_t>() > 10)
      fail("finger: expected a whole number from 1 to 10");
    engine::InputEvent e;
    e.pointer.id = static_cast<int>(finger.get<std::int64_t>());
    // A lift without a position is posted as a Release event. A lift with one, such as "up" at
    // [10, 20], keeps the event's default kind and sends that position with down = false. "down"
    // and "move" build the same event, with down = true.
    if (kind == "up" && !s.contains("position")) {
      e.kind = engine::InputEvent::Kind::Release;
    } else {
      if (!s.contains("position")) fail("touch: needs a \"position\" [x, y] in pixels");
      auto p = vec(s["position"], 2, "position");
      e.pointer.position = {p[0], p[1]};
      e.pointer.down = kind != "up";
    }
    engine_.input().post(std::move(e));
  }

  template <class Fail>
  static std::string textOf(const json& j, Fail& fail, const char* key) {
    if (!j.is_string()) fail(std::string(key) + ": expected a reference text");
    return j.get<std::string>();
  }

  engine::Engine& engine_;
  std::string scriptPath_;
  ScriptRefs refs_;
};

// Reports watched values whenever they differ from the last report.
class Watches {
 public:
  Watches(TracePrinter& printer, ScriptRefs& refs, std::vector<std::string> list)
      : printer_(printer), refs_(refs) {
    // Each entry starts as not yet reported, so the first check prints the starting value of every
    // watch.
    for (auto& w : list) entries_.push_back({std::move(w), {}, false});
  }
  // Runs as a step observer of the engine. A value that changes and returns between two checks
  // leaves no line, since only the last printed value is compared.
  void check() {
    for (Entry& e : entries_) {
      engine::Value now = refs_.read(e.ref);
      if (e.reported && now == e.last) continue;
      e.last = now;
      e.reported = true;
      printer_.print("watch", {{"ref", e.ref}, {"value", now}});
    }
  }

 private:
  // `reported` tells "never printed" from "printed with a default value"; without it, a first
  // reading equal to an empty Value would be skipped.
  struct Entry {
    std::string ref;
    engine::Value last;
    bool reported;
  };
  TracePrinter& printer_;
  ScriptRefs& refs_;
  std::vector<Entry> entries_;
};

// mkdtemp creates the directory and writes the chosen name over the X's in tmpl itself. The result
// is empty when it fails.
std::string makeTempDataDir() {
  std::string tmpl = (fs::temp_directory_path() / "oreisles-sim-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return {};
  return tmpl;
}

}  // namespace

// Checks the options and the script outline before it touches the preference store or builds the
// engine, so a bad argument leaves no data behind. Option and script faults give
// kExitBadArguments; content and scene faults give kExitContentError.
int runSim(const SimOptions& o) {
  std::set<std::string> kinds;
  if (o.trace) {
    std::stringstream ss(*o.trace);
    std::string k;
    while (std::getline(ss, k, ',')) {
      // Empty parts are skipped: "log,,end" asks for log and end.
      if (k.empty()) continue;
      if (!kAllKinds.count(k)) {
        std::fprintf(stderr, "error: --trace: unknown kind \"%s\"\n", k.c_str());
        return kExitBadArguments;
      }
      kinds.insert(k);
    }
  } else {
    kinds = kAllKinds;
    kinds.erase("watch");
  }
  // Watches turn on their own kind only when --trace is absent. With an explicit list, "watch"
  // must be in it or the watched values are not printed.
  if (!o.watches.empty() && !o.trace) kinds.insert("watch");
  // This pass only checks the pairs; they are written later, once the store is open and the
  // content installed. The key ends at the first '=', so "A=B=3" is refused for its value "B=3".
  for (const std::string& kv : o.setPrefs) {
    const size_t eq = kv.find('=');
    char* end = nullptr;
    if (eq == std::string::npos || eq == 0) {
      std::fprintf(stderr, "error: --set-prefs: expected KEY=VALUE, got \"%s\"\n", kv.c_str());
      return kExitBadArguments;
    }
    const long long v = std::strtoll(kv.c_str() + eq + 1, &end, 10);
    // `end` catches an empty value ("LEVEL=") and trailing text ("LEVEL=3x"). A number too big for
    // long long is clamped by strtoll and then fails the 32-bit range check.
    if (*end != '\0' || end == kv.c_str() + eq + 1 || v < INT32_MIN || v > INT32_MAX) {
      std::fprintf(stderr, "error: --set-prefs: \"%s\": the value must be a 32-bit integer\n", kv.c_str());
      return kExitBadArguments;
    }
  }
  std::vector<Step> steps;
  try {
    if (!o.scriptPath.empty()) steps = readScript(o.scriptPath);
  } catch (const ScriptError& e) {
    std::fprintf(stderr, "error: %s\n", e.message.c_str());
    return kExitBadArguments;
  }

  const std::string contentRoot = o.contentRoot.empty() ? defaultContentRoot() : o.contentRoot;
  // Decided by the option alone, so a directory named by the user is never deleted at the end.
  const bool tempData = o.dataDir.empty();
  const std::string dataDir = tempData ? makeTempDataDir() : o.dataDir;

  registerAllTypes();
  // Log text reaches the output as "log" events through the listener added below, not through the
  // console.
  engine::log::setConsole(false);
  auto& store = engine::prefs();
  store.open(dataDir);

  int status = kExitOk;
  {
    // The engine lives in this inner block so that it is destroyed before the store is closed.
    engine::Engine engine;
    engine.input().setScreenSize(engine::Vec2(static_cast<float>(o.width), static_cast<float>(o.height)));
    installServices(engine, false);
    TracePrinter printer(engine, kinds);
    // The sink and both listeners hold `printer` by reference, so they must be taken off before
    // this block ends. They are set before content is installed, so events from loading are traced
    // too.
    engine::trace::setSink(
        [&](std::string_view ev, std::initializer_list<engine::trace::Field> f) { printer.print(ev, f); });
    store.setWriteListener([&](std::string_view key, std::int32_t value) {
      printer.print("prefs", {{"key", std::string(key)}, {"value", value}});
    });
    const int logId = engine::log::addListener([&](engine::log::Level level, std::string_view text) {
      printer.print("log", {{"level", engine::log::levelName(level)}, {"text", std::string(text)}});
    });

    std::string error;
    if (!engine::content::installContent(engine, contentRoot, error)) {
      std::fprintf(stderr, "error: %s\n", error.c_str());
      status = kExitContentError;
    }
    if (status == kExitOk) {
      // Written before the first scene loads, so the scene starts with these values.
      for (const std::string& kv : o.setPrefs) {
        const size_t eq = kv.find('=');
        store.setInt(kv.substr(0, eq),
                     static_cast<std::int32_t>(std::strtoll(kv.c_str() + eq + 1, nullptr, 10)));
      }
      // Seeded just before the load, so random choices made while the scene loads also follow the
      // seed.
      engine::Random::seed(o.seed);
      if (!loadFirstScene(engine, o.scene, error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        status = kExitContentError;
      }
    }
    if (status == kExitOk) {
      Runner runner(engine, o.scriptPath);
      Watches watches(printer, runner.refs(), o.watches);
      const int observer = engine.addStepObserver([&] { watches.check(); });
      try {
        size_t next = 0;
        bool stopped = false;
        // Frame k starts at real time (k - 1) * dt; an action runs at the start of the first
        // frame at or after its time.
        for (long frame = 0;; ++frame) {
          // Multiplied rather than summed, so rounding errors do not build up over a long run.
          const double start = static_cast<double>(frame) * o.frameDt;
          // The small margin keeps rounding from adding a frame: 5 s at 1/60 s gives 300 frames,
          // the last starting at about 4.983 s. A step timed after that start is never run.
          if (start >= o.seconds - 1e-9) break;
          // With 1/60 s frames a step at 0.04 waits for the frame at 0.05, as the one before
          // starts at 0.033. Several steps can run before the same frame.
          while (next < steps.size() && steps[next].at <= start + 1e-9) {
            const Step& step = steps[next++];
            try {
              stopped = !runner.perform(step);
            } catch (const json::exception& e) {
              // A value of a type no check above foresaw: still the script's fault.
              throw ScriptError{o.scriptPath + ": " + step.pointer + ": a value of the wrong type (" +
                                e.what() + ")"};
            }
            if (stopped) break;
          }
          // The break above leaves only the step loop; this one ends the run. The frame in which
          // "stop" falls is not simulated, and later steps of the same time are dropped.
          if (stopped) break;
          engine.frame(o.frameDt);
          // A scene that fails to load during a frame is reported by this text, not by an
          // exception, so it is looked at after each frame.
          if (!engine.sceneLoadFailure().empty()) {
            std::fprintf(stderr, "error: %s\n", engine.sceneLoadFailure().c_str());
            status = kExitContentError;
            break;
          }
        }
      } catch (const ScriptError& e) {
        std::fprintf(stderr, "error: %s\n", e.message.c_str());
        status = kExitBadArguments;
      }
      // The observer refers to `watches`, which ends with this block, so it is removed here on
      // every way out of the loop, errors included. Taking it off before appQuit also keeps watch
      // lines out of the quitting.
      engine.removeStepObserver(observer);
      engine.appQuit();
    }
    if (status == kExitOk) {
      // Collected after appQuit, so values written while quitting are included. After an error
      // there is no "end" line.
      engine::Value::Map all;
      for (const auto& [k, v] : store.all()) all.push_back({k, engine::Value(v)});
      printer.print("end", {{"prefs", engine::Value(std::move(all))}});
    }
    std::fflush(stdout);
    // Taken off while the printer still exists; the engine's own teardown after this prints
    // nothing to the trace.
    engine::log::removeListener(logId);
    store.setWriteListener(nullptr);
    engine::trace::setSink(nullptr);
  }
  store.close();
  if (tempData && !dataDir.empty()) {
    // With an error_code, a directory that cannot be removed raises no filesystem exception and
    // leaves the exit status as it is.
    std::error_code ec;
    fs::remove_all(dataDir, ec);
  }
  return status;
}

}  // namespace ore
