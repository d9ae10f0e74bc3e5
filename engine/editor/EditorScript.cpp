/*
 * Replays a list of JSON steps against the editor and prints what happens as JSON lines on
 * standard output. The list is checked in full by load before any of it is stored; run then takes
 * the due steps in order, where a command acts directly on the EditorUi or the Document and any
 * other kind becomes raw input. A queue that still holds events keeps the next step back, so input
 * has been consumed before a later command looks at the state. Failures travel as exceptions up to
 * run, which counts and traces them and carries on with the following step. After each step
 * observe compares the revision and the selection with the values it last saw and traces the
 * differences.
 */
#include "engine/editor/EditorScript.h"

#include <cmath>
#include <csignal>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/content/JsonValue.h"
#include "engine/core/Assets.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/editor/Document.h"
#include "engine/editor/EditorInput.h"
#include "engine/editor/EditorUi.h"

namespace engine::editor {
namespace {

using json = nlohmann::json;
using ojson = nlohmann::ordered_json;

// Must agree with the branches in Impl::command. A name missing here is refused by load; a name
// listed here without a branch there would run as a step that does nothing and still counts as a
// success.
const std::set<std::string> kCommands = {"select", "set",    "add-component", "call", "save", "save-as",
                                         "new",    "open",   "open-template", "undo", "redo", "answer",
                                         "get",    "unlock", "play",          "stop"};

// Six decimals are kept, so the noise of adding up frame times stays out of the trace:
// 0.30000000000000004 is printed as 0.3.
double rounded(double v) { return std::round(v * 1e6) / 1e6; }

// Thrown by the helpers below and by Impl, and caught in run. It does not derive from
// std::exception, so a handler for that type would let it pass.
struct StepError {
  std::string message;
};

// The result refers to the string inside the step, so it is valid only while that step stays alive
// and unchanged.
const std::string& stringAt(const json& step, const char* key) {
  auto it = step.find(key);
  if (it == step.end() || !it->is_string())
    throw StepError{std::string("\"") + key + "\": expected a string"};
  return it->get_ref<const std::string&>();
}

// The shape is checked in full before anything is read, because indexing a const json array out of
// range or converting a wrong type is not a usable error path.
Vec2 positionOf(const json& step) {
  auto p = step.find("position");
  if (p == step.end() || !p->is_array() || p->size() != 2 || !(*p)[0].is_number() || !(*p)[1].is_number())
    throw StepError{"\"position\": expected [x, y]"};
  return Vec2((*p)[0].get<float>(), (*p)[1].get<float>());
}

// A missing button means left. A value that is not a string makes step.value throw a json
// exception, which run reports like any other failed step. Note that right is 1 and middle is 2.
int buttonOf(const json& step) {
  const std::string b = step.value("button", "left");
  if (b == "left") return 0;
  if (b == "right") return 1;
  if (b == "middle") return 2;
  throw StepError{"\"button\": expected left, right or middle, got \"" + b + "\""};
}

int signalOf(const std::string& name) {
  if (name == "INT") return SIGINT;
  if (name == "TERM") return SIGTERM;
  if (name == "HUP") return SIGHUP;
  throw StepError{"\"signal\": expected INT, TERM or HUP, got \"" + name + "\""};
}

// The names from a root down to the object ("World/Ground").
std::string namePath(const Object& o) {
  // Built from the object upwards by putting each parent's name in front: "Ground" becomes
  // "World/Ground".
  std::string path = o.name();
  for (const Transform* p = o.transform().parent(); p; p = p->parent())
    path = p->object().name() + "/" + path;
  return path;
}

}  // namespace

// What has to last between calls of run: the script and the place in it, the failure count, and
// the state observe compares with.
struct EditorScript::Impl {
  explicit Impl(EditorScript& s) : self(s) {}
  EditorScript& self;
  // The time of the step being run. It is set before the step starts, so that emitValue can stamp
  // its line without being passed the time.
  double now = 0;
  std::string file;
  std::vector<json> steps;
  // Index of the first step not yet taken; equal to steps.size() once the script is through.
  size_t next = 0;
  int failures = 0;
  std::string lastSelection;
  std::vector<std::string> lastOthers;
  std::uint64_t lastRevision = 0;
  // False until the first observe. That first call traces the selection as a starting point but no
  // edit, since there is no earlier revision to differ from.
  bool observed = false;

  // Turns the step's target into a JSON pointer. There are three cases: no "path" takes the
  // selection, a leading slash is taken as a pointer and checked, and anything else is walked by
  // names.
  std::string pointerOf(const json& step, EditorUi& ui, Document& doc) const {
    auto it = step.find("path");
    if (it == step.end()) {
      if (ui.selection().empty()) throw StepError{"nothing is selected and the step names no \"path\""};
      return ui.selection();
    }
    const std::string path = stringAt(step, "path");
    if (!path.empty() && path[0] == '/') {
      if (!doc.objectAt(path)) throw StepError{"no object at " + path};
      return path;
    }
    // Goes down one level per name: for "World/Ground" it finds the root "World", then looks for
    // "Ground" among its children. The first object of a name wins and there is no way back, so
    // with two roots called "World" the children of the second are not searched.
    std::vector<Object*> level = doc.roots();
    Object* found = nullptr;
    std::stringstream parts(path);
    std::string name;
    while (std::getline(parts, name, '/')) {
      found = nullptr;
      for (Object* o : level)
        if (o->name() == name) {
          found = o;
          break;
        }
      if (!found) throw StepError{"no object \"" + path + "\" (\"" + name + "\" not found)"};
      level.clear();
      for (Transform* c : found->transform().children()) level.push_back(&c->object());
    }
    // getline yields no part for an empty path, so the loop never ran and found is still null.
    if (!found) throw StepError{"an empty path"};
    // An object can be in the scene without a place of its own in the document; its pointer is
    // then empty and an edit would have nothing to change.
    const std::string ptr = doc.pointerOf(*found);
    if (ptr.empty())
      throw StepError{"\"" + path + "\" is part of a template copy: open the template to edit it"};
    return ptr;
  }

  // Slot 0 belongs to the Transform, so the search for any other type starts at 1. With several
  // components of one type the first is taken.
  static size_t componentIndex(Object& o, const std::string& type) {
    const auto& comps = o.components();
    for (size_t i = type == "Transform" ? 0 : 1; i < comps.size(); ++i)
      if (comps[i]->typeInfo().name() == type) return i;
    throw StepError{"\"" + o.name() + "\" has no " + type};
  }

  // Document edits are made directly, without the UI's queue of pending edits. Save, open, new,
  // play and stop return nothing here: when they fail they show it in the editor's status, and the
  // step does not count as failed.
  void command(const json& step, EditorUi& ui, Document& doc) {
    const std::string& cmd = stringAt(step, "command");
    std::string error;
    // Holds error by reference. The call given as the argument finishes first and fills it, so the
    // text is there when check throws.
    const auto check = [&](bool ok) {
      if (!ok) throw StepError{error};
    };
    if (cmd == "select") {
      ui.select(pointerOf(step, ui, doc));
    } else if (cmd == "set") {
      Object& o = *doc.objectAt(pointerOf(step, ui, doc));
      const std::string& field = stringAt(step, "field");
      if (!step.contains("value")) throw StepError{"\"value\": missing"};
      const json& value = step["value"];
      if (step.contains("component")) {
        // setField takes JSON text, so the value is dumped: the string a goes in as "a" with its
        // quotes, the number 5 as 5. The false is the merge flag, which script steps leave off.
        check(doc.setField(o, componentIndex(o, stringAt(step, "component")), field, value.dump(), false,
                           error));
      } else if (field == "name" && value.is_string()) {
        check(doc.setName(o, value.get<std::string>(), error));
      } else if (field == "tag" && value.is_string()) {
        check(doc.setTag(o, value.get<std::string>(), error));
      } else if (field == "layer" && value.is_number_integer()) {
        check(doc.setLayer(o, value.get<int>(), error));
      } else if (field == "active" && value.is_boolean()) {
        check(doc.setActive(o, value.get<bool>(), error));
      } else if ((field == "position" || field == "rotation" || field == "scale") && value.is_array() &&
                 value.size() == 3) {
        const Transform& t = o.transform();
        // setTransform takes all three parts at once, so the current ones are read first and only
        // the named one is overwritten through v. An element that is not a number throws a json
        // exception before the document is touched.
        Vec3 p = t.localPosition(), r = t.localEulerAngles(), s = t.localScale();
        Vec3& v = field == "position" ? p : field == "rotation" ? r : s;
        for (int i = 0; i < 3; ++i) v[i] = value[static_cast<size_t>(i)].get<float>();
        check(doc.setTransform(o, p, r, s, false, error));
      } else {
        throw StepError{"\"" + field +
                        "\": not an object property (name, tag, layer, active, position, "
                        "rotation, scale) with a value of its kind; a component field needs \"component\""};
      }
    } else if (cmd == "add-component") {
      Object& o = *doc.objectAt(pointerOf(step, ui, doc));
      const TypeInfo* type = TypeRegistry::global().find(stringAt(step, "type"));
      if (!type) throw StepError{"no component type \"" + stringAt(step, "type") + "\""};
      check(doc.addComponent(o, *type, error));
    } else if (cmd == "call") {
      const std::string ptr = pointerOf(step, ui, doc);
      Object& o = *doc.objectAt(ptr);
      check(ui.runOperation(ptr, componentIndex(o, stringAt(step, "component")), stringAt(step, "operation"),
                            error));
    } else if (cmd == "save") {
      ui.saveFile();
    } else if (cmd == "save-as") {
      ui.saveFileAs(stringAt(step, "file"));
    } else if (cmd == "new") {
      ui.newScene();
    } else if (cmd == "open") {
      ui.openFile(stringAt(step, "file"));
    } else if (cmd == "play") {
      ui.play();
    } else if (cmd == "stop") {
      ui.stop();
    } else if (cmd == "unlock") {
      ui.unlock(pointerOf(step, ui, doc));
    } else if (cmd == "open-template") {
      ui.openTemplateOf(pointerOf(step, ui, doc));
    } else if (cmd == "undo") {
      if (!doc.undo()) throw StepError{"nothing to undo"};
    } else if (cmd == "redo") {
      if (!doc.redo()) throw StepError{"nothing to redo"};
    } else if (cmd == "get") {
      Object& o = *doc.objectAt(pointerOf(step, ui, doc));
      const Component& c = *o.components()[componentIndex(o, stringAt(step, "component"))];
      const std::string& field = stringAt(step, "field");
      // Checked before the read, so that a misspelt field is reported as a failed step.
      if (!c.typeInfo().field(field))
        throw StepError{c.typeInfo().name() + " has no field \"" + field + "\""};
      emitValue(o, c, field, doc.fieldText(c, field));
    } else if (cmd == "answer") {
      check(ui.answer(stringAt(step, "button"), error));
    }
  }

  // The field arrives as JSON text and is parsed back, so the trace holds a number or a list as
  // such and not as a quoted string.
  void emitValue(const Object& o, const Component& c, const std::string& field, const std::string& text) {
    self.emit(now, "value",
              {{"path", namePath(o)},
               {"component", c.typeInfo().name()},
               {"field", field},
               {"value", content::toValue(json::parse(text))}});
  }

  // Raw input into the queue.
  void input(const json& step, InputQueue& queue) {
    InputEvent e;
    if (auto m = step.find("mouse"); m != step.end()) {
      const std::string kind = m->is_string() ? m->get<std::string>() : "";
      // Anything that is not a string was turned into an empty kind above and ends in the throw at
      // the end of this chain.
      e.kind = kind == "down"   ? InputEvent::Kind::MouseDown
               : kind == "up"   ? InputEvent::Kind::MouseUp
               : kind == "move" ? InputEvent::Kind::MouseMove
                                : throw StepError{"\"mouse\": expected down, move or up"};
      e.position = positionOf(step);
      e.button = buttonOf(step);
      // The modifiers held with the button ("with": "ctrl", "shift", "ctrl+shift"); none
      // when not given.
      e.withModifiers = true;
      // Split at each plus sign: "ctrl+shift" gives ctrl and then shift. An empty string gives no
      // part at all, and the flags stay as they were.
      const std::string with = step.value("with", "");
      std::stringstream mods(with);
      for (std::string m; std::getline(mods, m, '+');) {
        if (m == "ctrl")
          e.ctrl = true;
        else if (m == "shift")
          e.shift = true;
        else if (m == "alt")
          e.alt = true;
        else
          throw StepError{"\"with\": expected ctrl, shift or alt, got \"" + m + "\""};
      }
      if (e.kind != InputEvent::Kind::MouseMove) {
        InputEvent move;
        move.position = e.position;
        queue.push(move);  // the pointer is there before the button changes
      }
      queue.push(e);
    } else if (auto w = step.find("wheel"); w != step.end()) {
      if (!w->is_number()) throw StepError{"\"wheel\": expected a number"};
      // The wheel event carries no position here, so the pointer is moved first.
      InputEvent move;
      move.position = positionOf(step);
      queue.push(move);
      e.kind = InputEvent::Kind::Wheel;
      e.wheel = w->get<float>();
      queue.push(e);
    } else if (step.contains("key")) {
      InputEvent down, up;
      std::string error;
      // Both events are pushed only after the chord was understood, so a bad one leaves nothing
      // half-pressed in the queue.
      if (!chordEvents(stringAt(step, "key"), down, up, error)) throw StepError{error};
      queue.push(down);
      queue.push(up);
    } else if (step.contains("text")) {
      e.kind = InputEvent::Kind::Text;
      e.text = stringAt(step, "text");
      queue.push(e);
    } else if (step.contains("window")) {
      if (stringAt(step, "window") != "close") throw StepError{"\"window\": expected \"close\""};
      e.kind = InputEvent::Kind::Close;
      queue.push(e);
    } else if (step.contains("signal")) {
      // Raised for real: the handler the editor installed turns it into the queue's event.
      std::raise(signalOf(stringAt(step, "signal")));
    }
  }
};

EditorScript::EditorScript() : impl_(std::make_unique<Impl>(*this)) {}
EditorScript::~EditorScript() = default;

bool EditorScript::load(const std::string& file, std::string& error) {
  // The same file checks and nesting limit as a content file: a FIFO or device named as the
  // script is refused instead of waited on, and a deep file cannot exhaust the stack.
  std::string text;
  // impl_ is written only at the very end, so a load that fails at any check leaves a script
  // loaded earlier as it was.
  if (!Assets::readFile(file, file, text, error)) return false;
  json root;
  if (std::string parseError; !content::parseJson(text, root, parseError))
    return error = file + ": /: " + parseError, false;
  std::string base;
  if (root.is_object() && root.contains("steps")) {
    // json assigns from a copy, so taking a part of root as the new root is fine. base then makes
    // the messages fit the file: "/steps/3" for the object form, "/3" for a plain list.
    root = root["steps"];
    base = "/steps";
  }
  if (!root.is_array()) return error = file + ": expected a list of steps", false;
  const char* kinds[] = {"mouse", "wheel", "key", "text", "window", "signal", "command"};
  double last = 0;
  for (size_t i = 0; i < root.size(); ++i) {
    const json& s = root[i];
    const std::string where = file + ": " + base + "/" + std::to_string(i);
    if (!s.is_object()) return error = where + ": expected an object", false;
    // Times may repeat but not fall: 1, 1, 2 passes and 2, 1 is refused, as is a negative first
    // time. A step without "at" does not move last; run treats it as due as soon as its turn
    // comes.
    if (auto at = s.find("at"); at != s.end()) {
      if (!at->is_number() || at->get<double>() < last)
        return error = where + "/at: expected seconds, not before the step before", false;
      last = at->get<double>();
    }
    int n = 0;
    // Each contains adds 0 or 1, so a step with both "mouse" and "key" gives 2 and one with
    // neither gives 0. Impl::input depends on there being exactly one.
    for (const char* k : kinds) n += s.contains(k);
    if (n != 1)
      return error = where + ": expected one of mouse, wheel, key, text, window, signal, command", false;
    if (s.contains("command") &&
        (!s["command"].is_string() || !kCommands.count(s["command"].get<std::string>())))
      return error = where + "/command: unknown command " + s["command"].dump(), false;
  }
  impl_->file = file;
  impl_->steps = root.get<std::vector<json>>();
  impl_->next = 0;
  return true;
}

// Steps run strictly in order, and one that is not yet due holds back those behind it. A step that
// queues input also ends the loop, since the queue is no longer empty.
void EditorScript::run(double now, EditorUi& ui, Document& doc, InputQueue& input) {
  while (impl_->next < impl_->steps.size() && input.empty()) {
    const json& step = impl_->steps[impl_->next];
    // The small allowance is for rounding: sixty frames of 1/60 may add up to just under 1, and a
    // step at 1 should still run on that frame.
    if (step.value("at", 0.0) > now + 1e-9) return;
    // next moves on before the step runs, so a step that throws is passed over and not tried again
    // on the next call.
    const size_t index = impl_->next++;
    impl_->now = now;
    try {
      if (step.contains("command"))
        impl_->command(step, ui, doc);
      else
        impl_->input(step, input);
    } catch (const StepError& e) {
      ++impl_->failures;
      emit(now, "error", {{"step", static_cast<int>(index)}, {"message", e.message}});
    } catch (const json::exception& e) {
      ++impl_->failures;
      emit(now, "error", {{"step", static_cast<int>(index)}, {"message", std::string(e.what())}});
    }
    // A command's effects are traced before the next step runs.
    observe(now, ui, doc);
  }
}

// Called by run after each step, besides the call after a frame that the header asks for.
// Comparing with stored values keeps the two from tracing one change twice.
void EditorScript::observe(double now, EditorUi& ui, Document& doc) {
  if (!impl_->observed || doc.revision() != impl_->lastRevision) {
    if (impl_->observed)
      emit(now, "edit",
           {{"dirty", doc.dirty()},
            {"objects", static_cast<std::int64_t>(doc.objectCount())},
            {"file", doc.file()}});
    impl_->lastRevision = doc.revision();
  }
  if (!impl_->observed || ui.selection() != impl_->lastSelection || ui.alsoSelected() != impl_->lastOthers) {
    impl_->lastSelection = ui.selection();
    impl_->lastOthers = ui.alsoSelected();
    // The selection may name an object that is no longer there; the event then carries the pointer
    // with an empty path.
    Object* o = ui.selection().empty() ? nullptr : doc.objectAt(ui.selection());
    Value::Array others;
    for (const std::string& p : ui.alsoSelected()) others.emplace_back(p);
    emit(now, "selection",
         {{"pointer", ui.selection()},
          {"path", o ? namePath(*o) : std::string()},
          {"also", Value(std::move(others))}});
  }
  impl_->observed = true;
}

// True once the last step has been taken, even if the input it queued has not been consumed yet.
bool EditorScript::finished() const { return impl_->next >= impl_->steps.size(); }
int EditorScript::failures() const { return impl_->failures; }

void EditorScript::emit(double now, std::string_view ev, std::initializer_list<trace::Field> fields) const {
  // The ordered kind of json keeps the keys as they are added, so each line starts with "t" and
  // "ev".
  ojson line;
  line["t"] = rounded(now);
  line["ev"] = ev;
  for (const auto& [key, value] : fields) line[std::string(key)] = ojson(content::toJson(value));
  // With the replace handler, bytes that are not valid UTF-8, as in a file name, are substituted;
  // the default would throw out of the trace.
  const std::string text = line.dump(-1, ' ', false, json::error_handler_t::replace);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  // Flushed line by line, so that a program reading through a pipe sees each event as it happens
  // and not when a buffer fills.
  std::fflush(stdout);
}

}  // namespace engine::editor
