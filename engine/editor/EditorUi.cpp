/*
 * Draws the editor with ImGui and turns what a person or a script does into edits of the Document.
 * The centre is frame: it settles the selection, handles the scene view or, during a run, the
 * finger, draws the panels and popups, and last of all runs the edits collected in pending_.
 * Objects are named by pointer strings and looked up again when an edit runs, because Object
 * addresses do not outlast a rebuild. Whatever leaves the current document passes through guard,
 * which may put up a question whose answer carries the action on. Beside the frames, advance steps
 * a running game and keeps recovery copies of unsaved work.
 */
#include "engine/editor/EditorUi.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/content/JsonValue.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Gizmos.h"
#include "engine/core/Input.h"
#include "engine/core/Layers.h"
#include "engine/core/Mesh.h"
#include "engine/core/MeshFilter.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/editor/CrashRecovery.h"
#include "engine/gfx/Camera.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine::editor {
namespace {

// Red, green and blue for x, y and z. The index is the same as in the axes of drawHandles and in
// dragAxis_.
const ImU32 kAxisColors[3] = {IM_COL32(230, 70, 60, 255), IM_COL32(90, 200, 80, 255),
                              IM_COL32(70, 120, 240, 255)};
const ImVec4 kWarning(1.0f, 0.8f, 0.3f, 1.0f);

// Clamped before scaling, since a component outside 0 to 1 would spill into its neighbours in the
// packed colour: 0.5 becomes 128 and 2.0 stays at 255.
ImU32 toImColor(const Color& c) {
  const auto byte = [](float v) { return static_cast<int>(std::lround(math::clamp01(v) * 255)); };
  return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

// The host feeds ImGui's key table with SDL scancodes (as ImGui's SDL backend does), where
// the letters run from 4 for A.
bool letterPressed(char upper) { return ImGui::IsKeyPressed(4 + (upper - 'A')); }
constexpr int kF2 = 59;  // SDL_SCANCODE_F2

// Case-insensitive "contains", for the search boxes.
bool matches(const std::string& text, const std::string& filter) {
  // An empty search box therefore shows the whole list.
  if (filter.empty()) return true;
  auto it = std::search(text.begin(), text.end(), filter.begin(), filter.end(), [](char a, char b) {
    // The cast is needed because tolower is undefined for negative values, which a plain char can
    // have outside ASCII.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
  return it != text.end();
}

std::string numberText(double v) { return content::floatJson(v).dump(); }

// Builds the JSON array text that Document::setField takes; two floats a and b give "[a, b]".
std::string floatsText(const float* f, int n) {
  std::string s = "[";
  for (int i = 0; i < n; ++i) s += (i ? ", " : "") + numberText(f[i]);
  return s + "]";
}

// The way back from floatsText. It takes exactly n numbers and answers false for anything else,
// malformed text included, so drawing code can call it without a handler. After a false, out may
// already hold the elements before the bad one.
bool readFloats(const std::string& text, float* out, int n) {
  try {
    const auto j = nlohmann::json::parse(text);
    if (!j.is_array() || static_cast<int>(j.size()) != n) return false;
    for (int i = 0; i < n; ++i) {
      if (!j[static_cast<size_t>(i)].is_number()) return false;
      out[i] = j[static_cast<size_t>(i)].get<float>();
    }
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

// Lets ImGui edit a std::string through a fixed buffer of 1023 bytes and a terminator. The result
// is true only on the frame Enter is pressed, but text is written back every time, so a search box
// can filter while it is being typed in.
bool inputText(const char* label, std::string& text, ImGuiInputTextFlags flags = 0) {
  char buffer[1024];
  const size_t n = std::min(text.size(), sizeof buffer - 1);
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), buffer);
  buffer[n] = '\0';
  const bool done =
      ImGui::InputText(label, buffer, sizeof buffer, flags | ImGuiInputTextFlags_EnterReturnsTrue);
  text = buffer;
  return done;
}

}  // namespace

// The camera sits in the persistent scene, apart from the document's objects. cameraObject_ has to
// be set before frameSelection, which ends by moving the camera.
EditorUi::EditorUi(Engine& engine, Document& document) : engine_(engine), doc_(document) {
  Object& o = engine_.persistentScene().createObject("(editor camera)");
  auto& camera = o.addComponent<gfx::Camera>();
  camera.farClip = 5000;
  camera.backgroundColor = Color(0.22f, 0.24f, 0.27f, 1);
  cameraObject_ = &o;
  gfx::Camera::setEditorView(&camera);
  frameSelection();
}

// The editor view is static state of Camera, so it is cleared before this object goes; the copy
// kept for a crash is dropped as well.
EditorUi::~EditorUi() {
  gfx::Camera::setEditorView(nullptr);
  crash::forget();
}

gfx::Camera& EditorUi::camera() const { return *cameraObject_->getComponent<gfx::Camera>(); }

// Looked up afresh on each call. Null means either that nothing is selected or that the pointer no
// longer leads to an object, so callers test for it.
Object* EditorUi::selected() const { return selection_.empty() ? nullptr : doc_.objectAt(selection_); }

// Queues a change for the end of the frame. Everything is captured by value, and the object is
// found again by its pointer at that point; if an earlier edit removed it, this one is dropped
// without a message. The change returns whether it worked and fills the error, and done is the
// status text for success.
void EditorUi::edit(const std::string& pointer, std::function<bool(Object&, std::string&)> change,
                    std::string done) {
  pending_.push_back([this, pointer, change = std::move(change), done = std::move(done)] {
    Object* o = doc_.objectAt(pointer);
    if (!o) return;
    std::string error;
    report(change(*o, error), error, done);
  });
}

void EditorUi::report(bool ok, const std::string& error, const std::string& done) {
  // A success replaces an old error even when it has nothing to say.
  const std::string next = ok ? done : "error: " + error;
  // The same message twice in a row is shown and traced once. An empty done clears the status
  // without an event.
  if (next == status_) return;
  status_ = next;
  if (!status_.empty()) emit("status", {{"text", status_}});
}

void EditorUi::emit(std::string_view ev, std::initializer_list<trace::Field> fields) {
  if (trace_) trace_(ev, fields);
}

// There is room for one question, and a new one replaces it. Clearing promptOpened_ makes
// drawPopups open the modal on its next pass, and the event tells a script which buttons it can
// answer with.
void EditorUi::ask(std::string text, std::vector<std::string> buttons,
                   std::function<void(const std::string&)> answered) {
  prompt_ = {std::move(text), std::move(buttons), std::move(answered)};
  promptOpened_ = false;
  Value::Array names;
  for (const std::string& b : prompt_.buttons) names.emplace_back(b);
  emit("prompt", {{"text", prompt_.text}, {"buttons", Value(std::move(names))}});
}

bool EditorUi::answer(const std::string& button, std::string& error) {
  if (!prompt()) return error = "no question is open", false;
  if (std::find(prompt_.buttons.begin(), prompt_.buttons.end(), button) == prompt_.buttons.end())
    return error = "the question has no button \"" + button + "\"", false;
  // Taken out and cleared before the callback runs, because the callback may ask again: answering
  // the save question can open a file, which can then offer its recovery. Clearing afterwards
  // would wipe out that second question.
  Prompt p = std::move(prompt_);
  prompt_ = {};
  emit("answer", {{"button", button}});
  if (p.answered) p.answered(button);
  return true;
}

// Runs then at once when nothing is unsaved; otherwise only after Discard or a save that worked.
// After Cancel, a failed save or a document without a name it is not run, so callers put nothing
// behind this call that relies on it.
void EditorUi::guard(const std::string& what, std::function<void()> then) {
  stop();  // leaving the document ends a run first
  if (!doc_.dirty()) {
    then();
    return;
  }
  const std::string name = doc_.file().empty() ? "the new scene" : doc_.file();
  ask("Save the changes to " + name + " before " + what + "?", {"Save", "Discard", "Cancel"},
      [this, then = std::move(then)](const std::string& b) {
        if (b == "Cancel") return;
        if (b == "Save") {
          if (doc_.file().empty()) {
            popup_ = "saveas";  // a name first; the person repeats what they were doing
            return;
          }
          if (!saveTo(doc_.file())) return;
        } else {
          std::error_code ec;
          // Without this, the work just discarded would be offered for recovery when the file is
          // opened again.
          std::filesystem::remove(recoveryFile(), ec);
          crash::forget();
        }
        then();
      });
}

// Derived from the current file on each call: "a.json" gives "a.json.recovery". The answer changes
// with doc_.file(), so code that is about to rename the document has to ask beforehand.
std::string EditorUi::recoveryFile() const {
  return (doc_.file().empty() ? std::string("untitled.json") : doc_.file()) + ".recovery";
}

bool EditorUi::writeRecovery() {
  std::string error;
  const std::string file = recoveryFile();
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << doc_.text();
  // Flushed before the test, since a full disk may show up only when the buffer is written out.
  out.flush();
  if (!out) {
    report(false, file + ": cannot write the recovery file");
    return false;
  }
  // Remembered so that advance does not write the same state again.
  recoveredRevision_ = doc_.revision();
  dirtyClock_ = 0;
  emit("recovery", {{"file", file}});
  return true;
}

// Moves the game on while it runs and looks after unsaved work in two ways: a copy is handed to
// the crash module as soon as the revision changes, and a recovery file is written at most once a
// minute.
void EditorUi::advance(double seconds) {
  if (playing_) engine_.frame(seconds);
  if (!doc_.dirty()) {
    dirtyClock_ = 0;
    // A keptRevision_ of 0 stands for nothing kept, so the copy is dropped once and not on every
    // clean frame.
    if (keptRevision_) crash::forget();
    keptRevision_ = 0;
    return;
  }
  // Compared first because doc_.text() writes out the whole document, which is too much work for
  // each frame.
  if (keptRevision_ != doc_.revision()) {
    crash::keep(recoveryFile(), doc_.text());
    keptRevision_ = doc_.revision();
  }
  dirtyClock_ += seconds;
  // One edit followed by two idle minutes gives a file at 60 seconds; at 120 the revision is the
  // same, and only the clock starts again.
  if (dirtyClock_ >= 60) {
    if (recoveredRevision_ != doc_.revision()) writeRecovery();
    dirtyClock_ = 0;
  }
}

// Looks first for an action registered with the editor under this type and name, and only then for
// the component's own operation. An action therefore takes the place of an operation of the same
// name.
bool EditorUi::runOperation(const std::string& pointer, size_t componentIndex, const std::string& name,
                            std::string& error) {
  Object* o = doc_.objectAt(pointer);
  if (!o) return error = "no object at " + pointer, false;
  // Index 0 is the Transform, which is refused here together with indices past the end.
  if (componentIndex == 0 || componentIndex >= o->components().size())
    return error = "no such component", false;
  const std::string type = o->components()[componentIndex]->typeInfo().name();
  for (const Action& a : actions_) {
    if (a.type != type || a.name != name) continue;
    // Writes the status directly and not through report, so that each step is traced as "progress"
    // and not as "status". A fraction of 0.256 shows as 26%.
    const Progress progress = [this, &type, &name](float fraction, std::string_view step) {
      status_ = type + "." + name + ": " + std::string(step) + " (" +
                std::to_string(std::lround(fraction * 100)) + "%)";
      emit("progress", {{"operation", type + "." + name},
                        {"fraction", static_cast<double>(fraction)},
                        {"step", std::string(step)}});
    };
    return doc_.apply(
        *o,
        [&](std::string& err) {
          Component& c = *o->components()[componentIndex];
          return a.run(*o, c, progress, err);
        },
        error);
  }
  return doc_.callOperation(*o, componentIndex, name, error);
}

void EditorUi::unlock(const std::string& pointer) {
  Object* o = doc_.objectAt(pointer);
  if (!o) return;
  // The tool still counts the object as its own: say so before the designer moves it.
  ask("Unlock \"" + o->name() +
          "\"? The tool that made it places it again on its next Generate or UpdateData; "
          "move it out from under the tool to keep it where you put it.",
      {"Unlock", "Cancel"}, [this, pointer](const std::string& b) {
        if (b != "Unlock") return;
        // This runs when the question is answered, possibly many frames later, which is why the
        // pointer was captured and not the object. The change itself then goes through the queue.
        edit(
            pointer, [this](Object& x, std::string& err) { return doc_.setLocked(x, false, err); },
            "unlocked");
      });
}

// On a failed install the document's scene is built again and playing_ stays false, so the editor
// goes on editing. Everything that marks a run is set only after that point.
void EditorUi::play() {
  if (playing_) return;
  std::string error;
  // The game loads its scenes and levels from the content, not from the document.
  if (!content::installContent(engine_, engine_.contentRoot(), error)) {
    report(false, error);
    doc_.rebuild();
    return;
  }
  persistentBeforePlay_.clear();
  // Taken before the game creates anything; stop treats objects whose uid is missing from this
  // list as the run's own. Uids are compared because an address can be used again.
  for (const auto& o : engine_.persistentScene().objects()) persistentBeforePlay_.push_back(o->uid());
  doc_.freeze(true);
  playing_ = true;
  gfx::Camera::setEditorView(nullptr);  // the scene's own camera
  report(true, {}, "playing (Stop: Ctrl+P)");
  emit("play", {});
}

// Does nothing when no game runs, which lets guard call it without asking. The order matters: the
// finger is lifted and the run's objects removed first, then the document is unfrozen, and only
// then rebuilt and shown through the editor camera.
void EditorUi::stop() {
  if (!playing_) return;
  // A button still held when the run ends gets its release here. Otherwise the engine's input
  // would be left with pointer 1 down.
  if (fingerDown_) {
    engine::InputEvent up;
    up.kind = engine::InputEvent::Kind::Release;
    up.pointer.id = 1;
    engine_.input().post(up);
    fingerDown_ = false;
  }
  // What the run put in the persistent scene goes; the editor's own objects stay.
  std::vector<Object*> added;
  // Collected first and destroyed in a second loop, as destroying while walking the scene's list
  // would change the list under the iteration.
  for (const auto& o : engine_.persistentScene().objects())
    if (std::find(persistentBeforePlay_.begin(), persistentBeforePlay_.end(), o->uid()) ==
        persistentBeforePlay_.end())
      added.push_back(o.get());
  for (Object* o : added)
    if (!o->isDestroying()) engine_.destroyImmediate(*o);
  playing_ = false;
  doc_.freeze(false);
  doc_.rebuild();
  gfx::Camera::setEditorView(&camera());
  report(true, {}, "stopped");
  emit("stop", {});
}

// A plain click, a click on nothing, or one with nothing selected replaces the selection. With
// Ctrl or Shift it toggles: with A leading and B beside it, adding C makes C lead with B and A
// beside it, and clicking C again takes it out, so that B leads and A stays.
void EditorUi::pick(const std::string& pointer) {
  const ImGuiIO& io = ImGui::GetIO();
  if (!(io.KeyCtrl || io.KeyShift) || pointer.empty() || selection_.empty()) {
    selection_ = pointer;
    others_.clear();
    return;
  }
  // Tells the next frame that the leading object changed on purpose, so that it keeps others_.
  multiPick_ = true;
  if (pointer == selection_) {  // taken out: the next one leads
    selection_ = others_.empty() ? std::string() : others_.front();
    if (!others_.empty()) others_.erase(others_.begin());
    return;
  }
  if (auto it = std::find(others_.begin(), others_.end(), pointer); it != others_.end()) {
    others_.erase(it);
    return;
  }
  others_.push_back(selection_);
  selection_ = pointer;
}

void EditorUi::duplicateSelection() {
  edit(
      selection_,
      [this](Object& x, std::string& err) {
        // The copy's pointer is known only once the document has made it, so the selection moves
        // from inside the edit.
        const std::string p = doc_.duplicate(x, err);
        if (!p.empty()) selection_ = p;
        return !p.empty();
      },
      "duplicated");
}

void EditorUi::copySelection() {
  Object* o = selected();
  const std::string text = o ? doc_.entryText(*o) : std::string();
  if (text.empty()) return report(false, "nothing to copy (select an object of the document)");
  // Kept here as well, for the case that the system clipboard has nothing to give back when
  // pasting.
  clipboard_ = text;
  ImGui::SetClipboardText(text.c_str());
  report(true, {}, "copied \"" + o->name() + "\"");
}

void EditorUi::pasteClipboard() {
  const char* system = ImGui::GetClipboardText();
  const std::string text = system && *system ? std::string(system) : clipboard_;
  // Beside the selection (under its parent), or at the roots.
  std::string parent;
  // A parent without a place in the document gives an empty pointer, and the paste then goes to
  // the roots.
  if (Object* o = selected(); o && o->transform().parent())
    parent = doc_.pointerOf(o->transform().parent()->object());
  // Queued directly and not through edit, because edit drops a change whose object is not found,
  // while pasting at the roots has no object to start from.
  pending_.push_back([this, parent, text] {
    std::string error;
    Object* p = parent.empty() ? nullptr : doc_.objectAt(parent);
    const std::string made = doc_.paste(p, text, error);
    report(!made.empty(), error, "pasted");
    if (!made.empty()) selection_ = made;
  });
}

void EditorUi::requestClose() {
  guard("closing", [this] { quit_ = true; });
}

// There is nobody to ask here, so unsaved work goes to the recovery file and the editor ends. The
// exit code follows the shell's convention: 130 for SIGINT, which is 2, and 143 for SIGTERM, which
// is 15.
void EditorUi::onSignal(int signal) {
  if (doc_.dirty()) writeRecovery();
  quit_ = true;
  exitCode_ = 128 + signal;
}

void EditorUi::newScene() {
  guard("starting a new scene", [this] {
    doc_.openEmpty();
    selection_.clear();
    report(true, {}, "new scene");
  });
}

// "@templates/level1.json" becomes that path under the content root. Another path is used as given
// if it exists, else under the content root if it exists there, else as given again, so that the
// error names what was typed. This is settled before guard, whose question shows the resulting
// name.
void EditorUi::openFile(const std::string& path) {
  // A path under the content root ("scenes/game.json", "@templates/level1.json") works too.
  std::string file = path.size() > 1 && path[0] == '@' ? engine_.contentRoot() + "/" + path.substr(1) : path;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec) && std::filesystem::exists(engine_.contentRoot() + "/" + file, ec))
    file = engine_.contentRoot() + "/" + file;
  guard("opening " + file, [this, file] {
    std::string error;
    const bool ok = doc_.open(file, error);
    report(ok, error, "opened " + file);
    // A file that does not open leaves the selection alone. Recovery is offered only after
    // success, because it works from the name of the document now open.
    if (!ok) return;
    selection_.clear();
    offerRecovery();
  });
}

void EditorUi::offerRecovery() {
  namespace fs = std::filesystem;
  if (doc_.file().empty()) return;
  const std::string rec = recoveryFile();
  std::error_code ec1, ec2;
  const auto recTime = fs::last_write_time(rec, ec1);
  const auto fileTime = fs::last_write_time(doc_.file(), ec2);
  // A missing recovery file makes the first lookup fail, which is the usual case and ends here
  // quietly. One no newer than the saved file holds nothing worth offering.
  if (ec1 || ec2 || recTime <= fileTime) return;
  ask(rec + " holds unsaved work newer than " + doc_.file() + ". Restore it?", {"Restore", "Discard"},
      [this, rec](const std::string& b) {
        std::error_code ec;
        if (b == "Discard") {
          fs::remove(rec, ec);
          report(true, {}, "removed " + rec);
          return;
        }
        // The recovery file stays on disk after a restore; it goes with the next save, or when the
        // restored work is discarded.
        std::ifstream in(rec, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        report(doc_.restore(text.str(), error), error, "restored " + rec + " (not saved yet)");
      });
}

bool EditorUi::saveTo(const std::string& file) {
  // Asked for before the save, which can give the document a new name and with it a new recovery
  // name. When an untitled scene is saved as "a.json", both "untitled.json.recovery" and
  // "a.json.recovery" are removed.
  const std::string oldRecovery = recoveryFile();
  std::string error;
  // Nothing is cleaned up after a failure: the recovery file and the crash copy remain, and guard
  // sees the false and keeps the document open.
  if (!doc_.saveAs(file, error)) {
    report(false, error);
    return false;
  }
  std::error_code ec;
  std::filesystem::remove(oldRecovery, ec);
  std::filesystem::remove(recoveryFile(), ec);
  crash::forget();
  // Back to nothing kept, in step with the forget above, so that the next edit is handed to the
  // crash module again.
  keptRevision_ = 0;
  report(true, {}, "saved " + file);
  emit("saved", {{"file", file}});
  return true;
}

void EditorUi::saveFile() {
  if (doc_.file().empty())
    popup_ = "saveas";
  else
    saveTo(doc_.file());
}

void EditorUi::saveFileAs(const std::string& file) {
  std::error_code ec;
  // Saving over the document's own file needs no question. Another existing file does, and the
  // save then waits for the answer.
  if (file != doc_.file() && std::filesystem::exists(file, ec)) {
    ask(file + " exists already. Replace it?", {"Replace", "Cancel"}, [this, file](const std::string& b) {
      if (b == "Replace") saveTo(file);
    });
    return;
  }
  saveTo(file);
}

void EditorUi::openTemplateOf(const std::string& pointer) {
  Object* o = doc_.objectAt(pointer);
  const std::string t = o ? doc_.templateOf(*o) : std::string();
  // Takes only a content path, an at sign with something behind it. An object that has gone gives
  // an empty string and ends here too.
  if (t.size() < 2 || t[0] != '@') {
    report(false, "the selection is no template copy");
    return;
  }
  openFile(t);
}

// Places the camera from target_, the two angles and distance_, which are the real state of the
// view; setting the camera's Transform directly would be undone on the next frame. The pitch stops
// at 89 degrees, because looking straight up or down leaves the yaw without a clear meaning.
void EditorUi::placeCamera() {
  pitch_ = std::clamp(pitch_, -89.0f, 89.0f);
  distance_ = std::clamp(distance_, 0.5f, 2000.0f);
  const Quat q = math::euler({pitch_, yaw_, 0});
  Transform& t = cameraObject_->transform();
  t.setRotation(q);
  // The camera is set back from the target against its own forward direction, so at distance 10
  // the target lies 10 units ahead in the middle of the view.
  t.setPosition(target_ - (q * math::forward()) * distance_);
}

void EditorUi::frameSelection() {
  if (Object* o = selected()) {
    target_ = o->transform().position();
    distance_ = 10;
  } else {
    Vec3 sum(0);
    int n = 0;
    for (Object* r : doc_.roots()) {
      sum += r->transform().position();
      ++n;
    }
    // Without a selection the view goes to the average of the root positions, or to the origin in
    // an empty scene, where the division would be by zero.
    target_ = n ? sum / static_cast<float>(n) : Vec3(0);
    distance_ = 25;
  }
  placeCamera();
}

// The order within a frame is fixed: the selection is settled first, then the scene view takes its
// input, then the panels are drawn, and the queued edits come last. Code called from here can hold
// an Object for the rest of its own drawing as long as its changes go through pending_.
void EditorUi::frame(Vec2 size) {
  if (!doc_.objectAt(selection_)) selection_.clear();
  // A multiple selection lasts until the selection is set some other way, or the
  // document's objects move under its pointers (anything but the handles' own moves).
  if ((selection_ != lastPrimary_ && !multiPick_) || doc_.revision() != othersRevision_) others_.clear();
  // Drops what no longer exists, and the leading object, so that a group edit does not change it
  // twice.
  std::erase_if(others_, [this](const std::string& p) { return p == selection_ || !doc_.objectAt(p); });
  // Good for one frame only; the next change of the selection has to say again that it was a
  // multiple pick.
  multiPick_ = false;
  if (selection_ != lastPrimary_) reveal_ = true;  // the tree opens down to a new selection
  lastPrimary_ = selection_;
  othersRevision_ = doc_.revision();
  placeCamera();
  if (playing_) {
    fingerInput(size);
  } else {
    sceneViewInput(size);
    drawGizmos(size);
  }
  drawMenu();

  // The menu bar takes the top and the status line the bottom; the side panels get the height
  // between them.
  const float top = ImGui::GetFrameHeight();
  const float bottom = ImGui::GetFrameHeight() + 4;
  ImGui::SetNextWindowPos(ImVec2(0, top), ImGuiCond_Always);
  ImGui::SetNextWindowSize(ImVec2(std::min(300.0f, size.x * 0.3f), size.y - top - bottom), ImGuiCond_Always);
  if (ImGui::Begin("Objects", nullptr,
                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse))
    drawTree();
  ImGui::End();

  const float width = std::min(380.0f, size.x * 0.35f);
  ImGui::SetNextWindowPos(ImVec2(size.x - width, top), ImGuiCond_Always);
  ImGui::SetNextWindowSize(ImVec2(width, size.y - top - bottom), ImGuiCond_Always);
  if (ImGui::Begin("Inspector", nullptr,
                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse))
    drawInspector();
  ImGui::End();

  // The program's panels start along the bottom of the scene view, between the tree and
  // the inspector and out of the view's middle; they are placed there again when the
  // window changes size, so that a small window has them cover neither side panel.
  const float treeWidth = std::min(300.0f, size.x * 0.3f);
  // In a window 1000 wide the tree takes 300 and the inspector 350, so left is 310, room is 330
  // and a panel becomes 330 wide. In a very small window the width stops at 120.
  const float left = treeWidth + 10, room = size.x - width - 10 - left;
  const bool resized = size.x != panelsLaidOutFor_.x || size.y != panelsLaidOutFor_.y;
  panelsLaidOutFor_ = size;
  // Each further open panel starts 30 pixels higher, so that the title bars stay visible, but not
  // above the menu bar.
  float y = size.y - bottom - 230;
  for (Panel& p : panels_) {
    if (!p.open) continue;
    const ImGuiCond cond = resized ? ImGuiCond_Always : ImGuiCond_FirstUseEver;
    ImGui::SetNextWindowPos(ImVec2(left, std::max(top, y)), cond);
    ImGui::SetNextWindowSize(ImVec2(std::max(120.0f, std::min(340.0f, room)), 220), cond);
    // ImGui clears open when the panel's close button is pressed. End is called whether or not
    // Begin returned true, as ImGui requires for windows.
    if (ImGui::Begin(p.title.c_str(), &p.open)) p.draw();
    ImGui::End();
    y -= 30;
  }

  ImGui::SetNextWindowPos(ImVec2(0, size.y - bottom), ImGuiCond_Always);
  ImGui::SetNextWindowSize(ImVec2(size.x, bottom), ImGuiCond_Always);
  ImGui::Begin("##status", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoScrollbar);
  ImGui::Text("%s%s  |  %zu objects  |  %s  |  %s", doc_.file().empty() ? "(new scene)" : doc_.file().c_str(),
              doc_.dirty() ? " *" : "", doc_.objectCount(),
              mode_ == HandleMode::Move     ? "move (W)"
              : mode_ == HandleMode::Rotate ? "rotate (E)"
                                            : "scale (R)",
              status_.c_str());
  ImGui::End();

  drawPopups();
  // Edits run once every panel is drawn: each one rebuilds the scene, and no panel may
  // still hold an object of the old one.
  std::vector<std::function<void()>> edits = std::move(pending_);
  // The edits were moved into a local list first, so one that queues another leaves it for the
  // next frame and does not grow the list being walked. The clear is there because a vector that
  // was moved from has no promised content.
  pending_.clear();
  for (auto& e : edits) e();
}

// While the game runs, the left button in the scene view is a finger (pointer 1) in the
// engine's input, in drawable pixels from the bottom left as the window gives them.
void EditorUi::fingerInput(Vec2 size) {
  const ImGuiIO& io = ImGui::GetIO();
  // The game lays its canvas out for the view it is shown in.
  engine_.input().setScreenSize(
      Vec2(size.x * io.DisplayFramebufferScale.x, size.y * io.DisplayFramebufferScale.y));
  // A press counts only if it begins outside ImGui's windows, but a finger already down stays down
  // when it slides over a panel, until the button is released.
  const bool down = ImGui::IsMouseDown(ImGuiMouseButton_Left) && (fingerDown_ || !io.WantCaptureMouse);
  if (!down && !fingerDown_) return;
  engine::InputEvent e;
  if (down) {
    e.kind = engine::InputEvent::Kind::Pointer;
    e.pointer.id = 1;
    e.pointer.down = true;
    // ImGui counts y from the top in window units. With a height of 600, a scale of 2 and the
    // mouse at y 100, the game gets (600 - 100) * 2 = 1000.
    e.pointer.position = Vec2(io.MousePos.x * io.DisplayFramebufferScale.x,
                              (size.y - io.MousePos.y) * io.DisplayFramebufferScale.y);
  } else {
    // Sent once: fingerDown_ turns false below, and the next frame leaves at the early return.
    e.kind = engine::InputEvent::Kind::Release;
    e.pointer.id = 1;
  }
  engine_.input().post(e);
  fingerDown_ = down;
}

// Lists files for a field's drop-down as content paths. The current value narrows the search to
// its own top folder: "@materials/wood.json" looks only in "materials". An empty value searches
// the whole list of folders.
std::vector<std::string> EditorUi::assetChoices(const std::string& current, bool templates) const {
  namespace fs = std::filesystem;
  std::vector<std::string> folders;
  if (templates) {
    folders = {"templates"};
  } else if (current.size() > 1 && current[0] == '@' && current.find('/') != std::string::npos) {
    folders = {current.substr(1, current.find('/') - 1)};
  } else {
    folders = {"materials", "meshes", "textures", "templates", "palettes", "animation"};
  }
  std::vector<std::string> out;
  for (const std::string& folder : folders) {
    std::error_code ec;
    // The forms with an error code are used so that a missing folder simply adds nothing instead
    // of throwing in the middle of drawing.
    for (fs::recursive_directory_iterator it(engine_.contentRoot() + "/" + folder, ec), end; !ec && it != end;
         it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      const std::string ext = it->path().extension().string();
      if (ext != ".json" && ext != ".glb" && ext != ".gltf" && ext != ".png" && ext != ".jpg") continue;
      out.push_back("@" + fs::relative(it->path(), engine_.contentRoot(), ec).generic_string());
    }
  }
  // Directory iteration has no defined order, and the list would otherwise be hard to read.
  std::sort(out.begin(), out.end());
  return out;
}

// An empty target clears the field. Both the owner and the target travel as pointers and are
// looked up when the edit runs.
void EditorUi::setReference(size_t componentIndex, const std::string& field, const std::string& target) {
  edit(
      selection_,
      [this, componentIndex, field, target](Object& x, std::string& err) {
        Object* t = target.empty() ? nullptr : doc_.objectAt(target);
        return doc_.setReference(x, componentIndex, field, t, err);
      },
      "set " + field);
}

// Menu -------------------------------------------------------------------------------------

void EditorUi::drawMenu() {
  ImGuiIO& io = ImGui::GetIO();
  std::string error;
  // The shortcuts rest while a text field takes the keys, so that Ctrl+C or Ctrl+Z works on the
  // text there, and while a question is open.
  if (!io.WantTextInput && io.KeyCtrl && !prompt()) {
    // Undo and redo run here directly, before the tree and the inspector have fetched any objects
    // for this frame.
    if (letterPressed('Z') && !io.KeyShift) report(doc_.undo(), "nothing to undo", "undone");
    if (letterPressed('Y') || (letterPressed('Z') && io.KeyShift))
      report(doc_.redo(), "nothing to redo", "redone");
    if (letterPressed('S')) saveFile();
    if (letterPressed('P')) playing_ ? stop() : play();
    // Shortcuts that change or copy document objects are left out during a run.
    if (!playing_) {
      if (letterPressed('D')) duplicateSelection();
      if (letterPressed('C')) copySelection();
      if (letterPressed('V')) pasteClipboard();
      if (letterPressed('T')) {
        if (Object* o = selected(); o && !doc_.templateOf(*o).empty())
          pending_.push_back([this, ptr = selection_] { openTemplateOf(ptr); });
        else
          report(false, "the selection is no template copy");
      }
      if (letterPressed('U')) {
        if (Object* o = selected(); o && o->editorLocked())
          unlock(selection_);
        else
          report(false, "the selection is not locked");
      }
    }
  }
  // Only asks for the focus; the inspector gives it to the name field when it is drawn later in
  // the frame.
  if (!io.WantTextInput && !io.KeyCtrl && !prompt() && !playing_ && ImGui::IsKeyPressed(kF2) && selected())
    focusName_ = true;
  if (!ImGui::BeginMainMenuBar()) return;
  if (ImGui::BeginMenu("File")) {
    if (ImGui::MenuItem("New scene")) newScene();
    if (ImGui::MenuItem("Open...")) popup_ = "open";
    {
      Object* o = selected();
      if (ImGui::MenuItem("Open template of the copy", "Ctrl+T", false, o && !doc_.templateOf(*o).empty()))
        pending_.push_back([this, ptr = selection_] { openTemplateOf(ptr); });
    }
    if (ImGui::MenuItem("Save", "Ctrl+S")) saveFile();
    if (ImGui::MenuItem("Save as...")) popup_ = "saveas";
    ImGui::Separator();
    if (ImGui::MenuItem("Quit")) requestClose();
    ImGui::EndMenu();
  }
  if (ImGui::BeginMenu("Edit")) {
    if (ImGui::MenuItem("Undo", "Ctrl+Z", false, doc_.canUndo())) report(doc_.undo(), {}, "undone");
    if (ImGui::MenuItem("Redo", "Ctrl+Y", false, doc_.canRedo())) report(doc_.redo(), {}, "redone");
    // Fetched after the undo and redo items, because either of them may have replaced the objects.
    Object* o = selected();
    if (ImGui::MenuItem("Unlock", "Ctrl+U", false, o && o->editorLocked())) unlock(selection_);
    if (ImGui::MenuItem("Delete", "Del", false, o && doc_.editable(*o))) {
      edit(
          selection_, [this](Object& x, std::string& err) { return doc_.destroyObject(x, err); }, "deleted");
      // The edit above holds its own copy of the pointer, so the selection can be cleared before
      // the object is gone.
      selection_.clear();
    }
    ImGui::EndMenu();
  }
  if (ImGui::BeginMenu("Create")) {
    Object* parent = selected();
    // A part of a template copy or a locked object cannot take children, so it counts as no parent
    // here, and "Empty child" is greyed out.
    if (parent && !doc_.editable(*parent)) parent = nullptr;
    if (ImGui::MenuItem("Empty object")) {
      const std::string p = doc_.createObject(nullptr, "GameObject", error);
      report(!p.empty(), error);
      if (!p.empty()) selection_ = p;
    }
    if (ImGui::MenuItem("Empty child", nullptr, false, parent != nullptr)) {
      const std::string p = doc_.createObject(parent, "GameObject", error);
      report(!p.empty(), error);
      if (!p.empty()) selection_ = p;
    }
    if (ImGui::MenuItem("Template copy...")) popup_ = "template";
    ImGui::EndMenu();
  }
  if (ImGui::BeginMenu("Assets")) {
    if (ImGui::BeginMenu("Create")) {
      // The index of the kind travels inside the popup's name, as in "asset:2", and drawPopups
      // reads it back from the seventh character on.
      for (size_t i = 0; i < assetKinds_.size(); ++i)
        if (ImGui::MenuItem(assetKinds_[i].label.c_str())) popup_ = "asset:" + std::to_string(i);
      ImGui::EndMenu();
    }
    ImGui::EndMenu();
  }
  if (ImGui::MenuItem(playing_ ? "Stop" : "Play", "Ctrl+P")) playing_ ? stop() : play();
  if (ImGui::BeginMenu("View")) {
    if (ImGui::MenuItem("Frame selection", "F")) frameSelection();
    for (Panel& p : panels_) ImGui::MenuItem(p.title.c_str(), nullptr, &p.open);
    ImGui::EndMenu();
  }
  ImGui::EndMainMenuBar();
}

void EditorUi::drawPopups() {
  // popup_ is a request made elsewhere and used up here. ImGui ties a popup to the place in its ID
  // stack where it is opened, so opening it from within a menu would not match the BeginPopupModal
  // below. popupKind_ remembers the purpose while the popup stays open.
  if (!popup_.empty()) {
    ImGui::OpenPopup("##input");
    if (popup_ == "open" || popup_ == "saveas") popupText_ = doc_.file();
    if (popup_ == "template") popupText_ = "@templates/";
    if (popup_.rfind("asset:", 0) == 0) popupText_ = "new";
    popupKind_ = popup_;
    popup_.clear();
  }
  if (ImGui::BeginPopupModal("##input", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
    const char* prompt = popupKind_ == "open"       ? "Scene file to open:"
                         : popupKind_ == "saveas"   ? "Save the scene as:"
                         : popupKind_ == "template" ? "Template to copy into the scene:"
                                                    : "Name of the new asset:";
    ImGui::TextUnformatted(prompt);
    ImGui::SetNextItemWidth(420);
    // Only on the first frame; asking each time would pull the focus back from the buttons.
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    const bool entered = inputText("##text", popupText_);
    if (entered || ImGui::Button("OK")) {
      std::string error;
      if (popupKind_ == "open") {
        openFile(popupText_);
      } else if (popupKind_ == "saveas") {
        saveFileAs(popupText_);
      } else if (popupKind_ == "template") {
        Object* parent = selected();
        if (parent && !doc_.editable(*parent)) parent = nullptr;
        const std::string p = doc_.addTemplateCopy(parent, popupText_, error);
        report(!p.empty(), error, "copied " + popupText_);
        if (!p.empty()) selection_ = p;
      } else {
        // Six is the length of "asset:"; what follows is the index into assetKinds_ written by the
        // menu.
        const AssetKind& kind = assetKinds_[std::stoul(popupKind_.substr(6))];
        const std::string folder = engine_.contentRoot() + "/" + kind.folder;
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        // Only the last part of what was typed is used, so "a/b" creates "b.json" and the asset
        // stays in its kind's folder. The names that are left empty or stand for a folder are
        // refused below.
        const std::string name = std::filesystem::path(popupText_).filename().string();
        const std::string file = folder + "/" + name + ".json";
        if (name.empty() || name == "." || name == "..")
          report(false, "a name is needed");
        else if (std::filesystem::exists(file, ec))
          report(false, file + " exists already");
        else
          report(kind.create(file, error), error, "created @" + kind.folder + "/" + name + ".json");
      }
      ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel")) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
  }
  if (!prompt() && promptOpened_) {
    // Answered from outside the window (a script): the modal goes too.
    if (ImGui::BeginPopupModal("Question", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
      ImGui::CloseCurrentPopup();
      ImGui::EndPopup();
    }
    promptOpened_ = false;
  }
  if (prompt()) {
    // Opened once for each question; ask resets the flag, so a new question opens again.
    if (!promptOpened_) {
      ImGui::OpenPopup("Question");
      promptOpened_ = true;
    }
    if (ImGui::BeginPopupModal("Question", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
      ImGui::TextUnformatted(prompt_.text.c_str());
      std::string pressed;
      // The order of the buttons has a meaning: Enter presses the first and Escape the last. For
      // Save, Discard and Cancel that makes Escape the cancel.
      for (size_t i = 0; i < prompt_.buttons.size(); ++i) {
        if (i) ImGui::SameLine();
        if (ImGui::Button(prompt_.buttons[i].c_str())) pressed = prompt_.buttons[i];
      }
      ImGui::TextDisabled("Enter: %s, Escape: %s", prompt_.buttons.front().c_str(),
                          prompt_.buttons.back().c_str());
      if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter))) pressed = prompt_.buttons.front();
      if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) pressed = prompt_.buttons.back();
      if (!pressed.empty()) {
        // The popup is closed from inside its own scope and before the answer runs, since the
        // answer can put up another question, which then opens on a later pass.
        ImGui::CloseCurrentPopup();
        promptOpened_ = false;
        std::string error;
        answer(pressed, error);
      }
      ImGui::EndPopup();
    }
  }
}

// Object tree ------------------------------------------------------------------------------

void EditorUi::drawTree() {
  ImGui::TextDisabled("Drag onto an object to re-parent; onto this line for the roots.");
  if (ImGui::BeginDragDropTarget()) {
    if (const ImGuiPayload* p = ImGui::AcceptDragDropPayload("ore-object")) {
      // The payload is the pointer's bytes without a terminator, so its size has to be used.
      const std::string from(static_cast<const char*>(p->Data), static_cast<size_t>(p->DataSize));
      edit(
          from, [this](Object& x, std::string& err) { return doc_.reparent(x, nullptr, err); },
          "moved to the roots");
    }
    ImGui::EndDragDropTarget();
  }
  ImGui::SetNextItemWidth(-1);
  inputText("##treesearch", treeFilter_);
  if (ImGui::IsItemHovered() && treeFilter_.empty()) ImGui::SetTooltip("Search the objects by name");
  ImGui::Separator();
  if (!treeFilter_.empty()) {
    // The matches as one flat list, each with its path from the root.
    std::vector<std::pair<std::string, std::string>> found;  // path, pointer
    // Visits the whole tree, also below objects that do not match, because a child can match where
    // its parent does not. Objects without a pointer are not listed, as they cannot be selected.
    std::function<void(Object&, const std::string&)> walk = [&](Object& o, const std::string& path) {
      const std::string here = path.empty() ? o.name() : path + "/" + o.name();
      const std::string ptr = doc_.pointerOf(o);
      if (!ptr.empty() && matches(o.name(), treeFilter_)) found.emplace_back(here, ptr);
      for (Transform* c : o.transform().children()) walk(c->object(), here);
    };
    for (Object* r : doc_.roots()) walk(*r, "");
    ImGuiListClipper list;
    list.Begin(static_cast<int>(found.size()));
    while (list.Step())
      for (int i = list.DisplayStart; i < list.DisplayEnd; ++i) {
        const auto& [path, ptr] = found[static_cast<size_t>(i)];
        // ImGui shows only what stands before the two hash signs but takes the whole text as the
        // ID, so two objects with the same path remain separate rows.
        if (ImGui::Selectable((path + "##" + ptr).c_str(), ptr == selection_)) selection_ = ptr;
      }
    return;
  }
  const std::vector<Object*> roots = doc_.roots();
  // Only the rows on screen are built: a scene of thousands of roots costs what it shows.
  ImGuiListClipper clipper;
  clipper.Begin(static_cast<int>(roots.size()));
  // A new selection's root is built wherever it is, so that its row can scroll into view.
  if (reveal_ && !selection_.empty())
    for (size_t i = 0; i < roots.size(); ++i) {
      const std::string ptr = doc_.pointerOf(*roots[i]);
      // The slash at the end keeps similar numbers apart: with "/objects/12" selected, the root
      // "/objects/1" is compared as "/objects/1/" and does not match.
      if (!ptr.empty() && (selection_ == ptr || selection_.compare(0, ptr.size() + 1, ptr + "/") == 0)) {
        clipper.ForceDisplayRangeByIndices(static_cast<int>(i), static_cast<int>(i) + 1);
        break;
      }
    }
  while (clipper.Step())
    for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
      Object& root = *roots[static_cast<size_t>(i)];
      const std::string ptr = doc_.pointerOf(root);
      drawTreeNode(root, ptr.empty() ? "/objects/" + std::to_string(i) : ptr);
    }
  // Used up only when the real tree was drawn. During a search the method has returned earlier,
  // and the reveal waits until the search box is empty again.
  reveal_ = false;
}

// Draws one row and, if it is open, the rows below it. id is unique even for parts without a
// pointer, while ptr is empty for those; actions on the document therefore test ptr or editable
// and not id.
void EditorUi::drawTreeNode(Object& o, const std::string& id) {
  const std::string ptr = doc_.pointerOf(o);
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  if (o.transform().childCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
  if (!ptr.empty() && (ptr == selection_ || std::find(others_.begin(), others_.end(), ptr) != others_.end()))
    flags |= ImGuiTreeNodeFlags_Selected;
  const bool editable = doc_.editable(o);
  if (!editable) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
  // Opens only the ancestors of the selection, and only on the frame of a reveal, so that a person
  // can close them again afterwards.
  if (reveal_ && !ptr.empty() && selection_.compare(0, ptr.size() + 1, ptr + "/") == 0)
    ImGui::SetNextItemOpen(true);
  // Keyed by the place in the document, which a rebuild keeps: what is open stays open.
  const bool open =
      ImGui::TreeNodeEx(id.c_str(), flags, "%s%s", o.name().c_str(), o.activeSelf() ? "" : " (off)");
  if (!editable) ImGui::PopStyleColor();
  // A selection made elsewhere (the view, a search, a script) scrolls into sight.
  if (reveal_ && !ptr.empty() && ptr == selection_ && !ImGui::IsItemVisible()) ImGui::SetScrollHereY(0.5f);
  // A click on the arrow only opens or closes. A click on an inner part of a template copy climbs
  // to the nearest object that has a pointer and picks that one.
  if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) {
    const Object* pick = &o;
    while (pick && doc_.pointerOf(*pick).empty())
      pick = pick->transform().parent() ? &pick->transform().parent()->object() : nullptr;
    this->pick(pick ? doc_.pointerOf(*pick) : std::string());
  }
  if (!ptr.empty() && ImGui::BeginPopupContextItem()) {
    // The row becomes the selection first, because duplicate, copy, paste and rename below work on
    // the selection and not on this row.
    selection_ = ptr;
    if (ImGui::MenuItem("Create child", nullptr, false, editable))
      edit(
          ptr,
          [this](Object& x, std::string& err) {
            const std::string p = doc_.createObject(&x, "GameObject", err);
            if (!p.empty()) selection_ = p;
            return !p.empty();
          },
          "created");
    if (ImGui::MenuItem("Rename", "F2", false, editable)) focusName_ = true;
    if (ImGui::MenuItem("Duplicate", "Ctrl+D", false, editable)) duplicateSelection();
    if (ImGui::MenuItem("Copy", "Ctrl+C")) copySelection();
    if (ImGui::MenuItem("Paste", "Ctrl+V")) pasteClipboard();
    if (!doc_.templateOf(o).empty() && ImGui::MenuItem("Open template", "Ctrl+T"))
      pending_.push_back([this, ptr] { openTemplateOf(ptr); });
    if (o.editorLocked() && ImGui::MenuItem("Unlock", "Ctrl+U")) unlock(ptr);
    if (ImGui::MenuItem("Delete", "Del", false, editable)) {
      edit(
          ptr, [this](Object& x, std::string& err) { return doc_.destroyObject(x, err); }, "deleted");
      selection_.clear();
    }
    ImGui::EndPopup();
  }
  if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left) && !ptr.empty()) {
    selection_ = ptr;
    frameSelection();
  }
  if (editable && ImGui::BeginDragDropSource()) {
    // ImGui copies the bytes, so the local string need not outlive the drag.
    ImGui::SetDragDropPayload("ore-object", ptr.data(), ptr.size());
    ImGui::Text("%s", o.name().c_str());
    ImGui::EndDragDropSource();
  }
  if (editable && ImGui::BeginDragDropTarget()) {
    if (const ImGuiPayload* p = ImGui::AcceptDragDropPayload("ore-object")) {
      const std::string from(static_cast<const char*>(p->Data), static_cast<size_t>(p->DataSize));
      edit(
          from,
          [this, to = ptr](Object& x, std::string& err) {
            Object* parent = doc_.objectAt(to);
            // The parent is looked up here and not at the drop, since an earlier edit of the same
            // frame may have rebuilt the scene.
            return parent && doc_.reparent(x, parent, err);
          },
          "re-parented");
    }
    ImGui::EndDragDropTarget();
  }
  if (open) {
    const auto& children = o.transform().children();
    for (size_t i = 0; i < children.size(); ++i) {
      Object& child = children[i]->object();
      const std::string childPtr = doc_.pointerOf(child);
      // An inner part gets an ID made from its parent's ID and its index, which stays the same
      // from frame to frame so that ImGui remembers whether it is open.
      drawTreeNode(child, childPtr.empty() ? id + "/part/" + std::to_string(i) : childPtr);
    }
    ImGui::TreePop();
  }
}

// Inspector ---------------------------------------------------------------------------------

void EditorUi::drawInspector() {
  Object* o = selected();
  if (!o) {
    ImGui::TextDisabled("Nothing selected.");
    return;
  }
  // One flag governs the whole panel: false greys out everything between BeginDisabled and
  // EndDisabled. The Unlock button is drawn before that range, as it has to work on exactly the
  // objects that cannot be edited.
  const bool editable = doc_.editable(*o) && !playing_;
  if (playing_) ImGui::TextColored(kWarning, "The game is running: Stop (Ctrl+P) to edit.");
  if (!editable && !playing_)
    ImGui::TextColored(kWarning,
                       o->editorLocked() ? "Locked: a tool owns this object." : "Part of a template copy.");
  if (o->editorLocked() && !doc_.pointerOf(*o).empty()) {
    ImGui::SameLine();
    if (ImGui::SmallButton("Unlock")) unlock(selection_);
  }
  ImGui::BeginDisabled(!editable);
  const std::string id = doc_.idOf(*o);
  ImGui::TextDisabled("id %s   %s", id.empty() ? "(none)" : id.c_str(), selection_.c_str());
  std::string name = o->name();
  if (focusName_) {
    // Has to come right before the name field, as ImGui gives the focus to the next item.
    ImGui::SetKeyboardFocusHere();
    focusName_ = false;
  }
  // The local copy is read from the object again each frame; ImGui holds the typed text while the
  // field is active, and the edit is queued on Enter.
  if (inputText("Name", name))
    edit(selection_, [this, name](Object& x, std::string& err) { return doc_.setName(x, name, err); });
  std::string tag = o->tag();
  if (inputText("Tag", tag))
    edit(selection_, [this, tag](Object& x, std::string& err) { return doc_.setTag(x, tag, err); });
  const auto layerName = [](int layer) {
    const std::string& n = Layers::global().name(layer);
    return std::to_string(layer) + ": " + (n.empty() ? "(unnamed)" : n);
  };
  if (ImGui::BeginCombo("Layer", layerName(o->layer()).c_str())) {
    for (int layer = 0; layer < Layers::kCount; ++layer)
      if (ImGui::Selectable(layerName(layer).c_str(), layer == o->layer()))
        edit(selection_, [this, layer](Object& x, std::string& err) { return doc_.setLayer(x, layer, err); });
    ImGui::EndCombo();
  }
  bool active = o->activeSelf();
  if (ImGui::Checkbox("Active", &active))
    edit(selection_, [this, active](Object& x, std::string& err) { return doc_.setActive(x, active, err); });

  if (ImGui::CollapsingHeader("Transform", ImGuiTreeNodeFlags_DefaultOpen)) {
    Transform& t = o->transform();
    Vec3 p = t.localPosition(), r = t.localEulerAngles(), s = t.localScale();
    bool changed = ImGui::DragFloat3("Position", &p.x, 0.05f);
    const bool first = ImGui::IsItemActivated();
    changed |= ImGui::DragFloat3("Rotation", &r.x, 0.5f);
    changed |= ImGui::DragFloat3("Scale", &s.x, 0.01f);
    if (changed)
      edit(selection_, [this, p, r, s, merge = !first](Object& x, std::string& err) {
        return doc_.setTransform(x, p, r, s, merge, err);
      });
  }
  // Index 0 is the Transform, which has been drawn above with its own controls.
  for (size_t i = 1; i < o->components().size(); ++i) drawComponent(*o, i);
  ImGui::Separator();
  if (ImGui::BeginCombo("##add", "Add component")) {
    if (ImGui::IsWindowAppearing()) {
      addFilter_.clear();
      ImGui::SetKeyboardFocusHere();
    }
    inputText("Search##addsearch", addFilter_);
    std::vector<const TypeInfo*> types = TypeRegistry::global().all();
    std::sort(types.begin(), types.end(),
              [](const TypeInfo* a, const TypeInfo* b) { return a->name() < b->name(); });
    for (const TypeInfo* type : types) {
      // An object has its Transform from the start, so it is not offered, nor are types the
      // registry cannot create.
      if (!type->creatable() || type->name() == "Transform" || !matches(type->name(), addFilter_)) continue;
      if (ImGui::Selectable(type->name().c_str()))
        edit(
            selection_,
            [this, type](Object& x, std::string& err) { return doc_.addComponent(x, *type, err); },
            "added " + type->name());
    }
    ImGui::EndCombo();
  }
  ImGui::EndDisabled();
}

// The index serves as ImGui ID, so that two components with equal labels, such as their "##on"
// boxes, do not share one. The header allows overlap because the checkbox and the remove button
// lie on top of it and need their own clicks.
void EditorUi::drawComponent(Object& o, size_t index) {
  Component& c = *o.components()[index];
  const TypeInfo& type = c.typeInfo();
  ImGui::PushID(static_cast<int>(index));
  const bool open = ImGui::CollapsingHeader(
      type.name().c_str(), ImGuiTreeNodeFlags_DefaultOpen | ImGuiTreeNodeFlags_AllowItemOverlap);
  ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - 70);
  bool enabled = c.enabled();
  if (ImGui::Checkbox("##on", &enabled))
    edit(selection_, [this, index, enabled](Object& x, std::string& err) {
      return doc_.setComponentEnabled(x, index, enabled, err);
    });
  ImGui::SameLine();
  if (ImGui::SmallButton("x"))
    edit(
        selection_,
        [this, index](Object& x, std::string& err) { return doc_.removeComponent(x, index, err); },
        "removed " + type.name());
  if (open) {
    // Hidden fields are skipped in the first pass and drawn in a second one under "Tool settings",
    // which appears only if there are any.
    bool hiddenOnes = false;
    for (const FieldInfo& f : type.fields()) {
      if (f.hints.hidden) {
        hiddenOnes = true;
        continue;
      }
      drawField(o, index, f);
    }
    if (hiddenOnes && ImGui::TreeNode("Tool settings")) {
      for (const FieldInfo& f : type.fields())
        if (f.hints.hidden) drawField(o, index, f);
      ImGui::TreePop();
    }
    std::vector<std::string> names;
    // A button has no way to give arguments, so only operations without parameters get one. An
    // action whose name is already listed adds no second button; runOperation would choose the
    // action for that name in either case.
    for (const OperationInfo& op : type.operations())
      if (op.arity == 0) names.push_back(op.name);
    for (const Action& a : actions_)
      if (a.type == type.name() && std::find(names.begin(), names.end(), a.name) == names.end())
        names.push_back(a.name);
    for (const std::string& name : names) {
      if (ImGui::Button(name.c_str()))
        edit(
            selection_,
            [this, index, name](Object& x, std::string& err) {
              return runOperation(doc_.pointerOf(x), index, name, err);
            },
            type.name() + "." + name + " done");
      ImGui::SameLine();
    }
    // Ends the row, since each button asked for the next item to stay on its line.
    ImGui::NewLine();
  }
  ImGui::PopID();
}

// Picks a control by the field's type name together with the kind of its current value; if the two
// do not fit, the field falls through to plain text at the end. A branch leaves the new value as
// JSON text and sets commit, and the last lines queue the edit for all of them.
void EditorUi::drawField(Object& o, size_t index, const FieldInfo& f) {
  Component& c = *o.components()[index];
  if (!f.hints.heading.empty()) {
    ImGui::Spacing();
    ImGui::TextDisabled("%s", f.hints.heading.c_str());
    ImGui::Separator();
  }
  const Value v = f.get(c);
  const char* label = f.name.c_str();
  std::string text;
  bool commit = false, merge = false;
  if (f.readOnly) {
    // A string is shown without the quotes its JSON text would have. A warning field takes up
    // space only when it has something to say.
    const std::string shown = v.isString() ? v.asString() : doc_.fieldText(c, f.name);
    if (f.hints.warning) {
      if (!shown.empty()) ImGui::TextColored(kWarning, "%s", shown.c_str());
    } else {
      ImGui::Text("%s: %s", label, shown.c_str());
    }
    return;
  }
  if (f.typeName == "bool" && v.isBool()) {
    bool b = v.asBool();
    if ((commit = ImGui::Checkbox(label, &b))) text = b ? "true" : "false";
  } else if (f.typeName == "integer" && v.isNumber()) {
    int i = static_cast<int>(v.asInt());
    if (f.hints.hasRange)
      commit =
          ImGui::SliderInt(label, &i, static_cast<int>(f.hints.rangeMin), static_cast<int>(f.hints.rangeMax));
    else
      commit = ImGui::InputInt(label, &i);
    // merge is false on the frame the control becomes active and true on later commits, and the
    // document receives it with the edit. The number and vector controls below do the same.
    merge = commit && !ImGui::IsItemActivated();
    text = std::to_string(i);
  } else if (f.typeName == "number" && v.isNumber()) {
    float x = static_cast<float>(v.asDouble());
    if (f.hints.hasRange)
      commit = ImGui::SliderFloat(label, &x, f.hints.rangeMin, f.hints.rangeMax);
    else
      commit = ImGui::DragFloat(label, &x, 0.01f);
    merge = commit && !ImGui::IsItemActivated();
    text = numberText(x);
  } else if ((f.typeName == "vector2" || f.typeName == "vector3" || f.typeName == "vector4" ||
              f.typeName == "colour") &&
             v.isArray()) {
    const int n = f.typeName == "vector2" ? 2 : f.typeName == "vector3" ? 3 : 4;
    float x[4] = {0, 0, 0, 0};
    // Read from the field's content text. If that is not n numbers no control is drawn and nothing
    // can be committed, so the zeros in x are not written back.
    if (readFloats(doc_.fieldText(c, f.name), x, n)) {
      if (f.typeName == "colour")
        commit = ImGui::ColorEdit4(label, x);
      else if (n == 2)
        commit = ImGui::DragFloat2(label, x, 0.01f);
      else if (n == 3)
        commit = ImGui::DragFloat3(label, x, 0.01f);
      else
        commit = ImGui::DragFloat4(label, x, 0.01f);
      merge = commit && !ImGui::IsItemActivated();
      text = floatsText(x, n);
    }
  } else if ((f.typeName == "asset" || f.typeName == "template") && (v.isString() || v.isNull())) {
    // The content files of the current value's folder (every asset folder when empty), or typed.
    const std::string current = v.isString() ? v.asString() : std::string();
    if (ImGui::BeginCombo(label, current.empty() ? "(none)" : current.c_str())) {
      // The filter is shared by the asset and the reference lists, so it is emptied each time one
      // opens.
      if (ImGui::IsWindowAppearing()) pickFilter_.clear();
      inputText("Search##asset", pickFilter_);
      if (ImGui::Selectable("(none)", current.empty())) {
        commit = true;
        text = "null";
      }
      // The folders are read only while the drop-down is open.
      for (const std::string& path : assetChoices(current, f.typeName == "template"))
        if (matches(path, pickFilter_) && ImGui::Selectable(path.c_str(), path == current)) {
          commit = true;
          // Dumped as JSON, so that the path gets its quotes and any special characters are
          // escaped.
          text = nlohmann::json(path).dump();
        }
      ImGui::EndCombo();
    }
  } else if ((f.typeName == "object reference" || f.typeName == "component reference") &&
             (v.isNull() || v.kind() == Value::Kind::Object || v.kind() == Value::Kind::Component)) {
    // The scene's objects with an id or a place in the document; an object dragged from
    // the tree onto the field sets it too.
    const std::string shown = doc_.fieldText(c, f.name);
    if (ImGui::BeginCombo(label, shown == "null" ? "(none)" : shown.c_str())) {
      if (ImGui::IsWindowAppearing()) pickFilter_.clear();
      inputText("Search##ref", pickFilter_);
      if (ImGui::Selectable("(none)", shown == "null")) {
        commit = true;
        text = "null";
      }
      // A choice here goes through setReference, which queues its own edit, so commit stays false
      // and the common ending is not used. Only "(none)" takes that way, with null.
      std::function<void(Object&)> list = [&](Object& x) {
        const std::string ptr = doc_.pointerOf(x);
        if (!ptr.empty() && matches(x.name(), pickFilter_) &&
            ImGui::Selectable((x.name() + "##" + ptr).c_str()))
          setReference(index, f.name, ptr);
        for (Transform* ch : x.transform().children()) list(ch->object());
      };
      for (Object* r : doc_.roots()) list(*r);
      ImGui::EndCombo();
    }
    if (ImGui::BeginDragDropTarget()) {
      if (const ImGuiPayload* p = ImGui::AcceptDragDropPayload("ore-object")) {
        const std::string from(static_cast<const char*>(p->Data), static_cast<size_t>(p->DataSize));
        setReference(index, f.name, from);
      }
      ImGui::EndDragDropTarget();
    }
  } else if (f.typeName == "layer mask" && v.isNumber()) {
    // The named layers as checkboxes (with the others that are set), in a drop-down.
    const auto bits = static_cast<std::uint32_t>(v.asInt());
    std::string shown;
    // Builds the closed box's label from the bits: for 5, which is bits 0 and 2, it shows the
    // names of layers 0 and 2, with the number standing in for a missing name.
    for (int layer = 0; layer < Layers::kCount; ++layer)
      if (bits & (1u << layer)) {
        const std::string& n = Layers::global().name(layer);
        shown += (shown.empty() ? "" : ", ") + (n.empty() ? std::to_string(layer) : n);
      }
    if (ImGui::BeginCombo(label, shown.empty()         ? "Nothing"
                                 : bits == 0xffffffffu ? "Everything"
                                                       : shown.c_str())) {
      std::uint32_t next = bits;
      for (int layer = 0; layer < Layers::kCount; ++layer) {
        const std::string& n = Layers::global().name(layer);
        // An unnamed layer appears only if its bit is set, so that it can be cleared.
        if (n.empty() && !(bits & (1u << layer))) continue;
        bool on = (bits & (1u << layer)) != 0;
        const std::string item = std::to_string(layer) + ": " + (n.empty() ? "(unnamed)" : n);
        // Works on next and leaves bits alone, so the comparison below notices a change. Unticking
        // layer 2 in a mask of 5 gives 5 & ~4 = 1.
        if (ImGui::Checkbox(item.c_str(), &on)) next = on ? next | (1u << layer) : next & ~(1u << layer);
      }
      if (ImGui::SmallButton("Nothing")) next = 0;
      ImGui::SameLine();
      if (ImGui::SmallButton("Everything")) next = 0xffffffffu;
      if (next != bits) {
        commit = true;
        text = std::to_string(next);
      }
      ImGui::EndCombo();
    }
  } else if (!f.enumNames.empty() && v.isString()) {
    if (ImGui::BeginCombo(label, v.asString().c_str())) {
      for (const std::string& name : f.enumNames)
        if (ImGui::Selectable(name.c_str(), name == v.asString())) {
          commit = true;
          text = "\"" + name + "\"";
        }
      ImGui::EndCombo();
    }
  } else {
    // Everything else (references, assets, lists, masks) as its content text.
    text = doc_.fieldText(c, f.name);
    // The edit waits for Enter, so half-typed JSON does not reach the document.
    commit = inputText(label, text);
  }
  if (!f.hints.tooltip.empty() && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", f.hints.tooltip.c_str());
  if (!commit) return;
  // Captured by value, because the edit runs after this method and its locals are gone.
  edit(selection_, [this, index, name = f.name, text, merge](Object& x, std::string& err) {
    return doc_.setField(x, index, name, text, merge, err);
  });
}

// Scene view --------------------------------------------------------------------------------

namespace {

// Screen position (top-left origin) of a world point; false when behind the camera.
bool project(const gfx::Camera& cam, const Vec3& world, Vec2 size, ImVec2& out) {
  const Vec3 s = cam.worldToScreenPoint(world, size);
  // Points nearer than the near plane are refused, as their projection would land somewhere
  // meaningless on screen.
  if (s.z <= cam.nearClip) return false;
  out = ImVec2(s.x, size.y - s.y);
  return true;
}

// Projects p on the segment and clamps to its ends. For a = (0, 0), b = (10, 0) and p = (13, 4), t
// would be 1.3 and becomes 1, so the nearest point is b and the distance is 5. A segment of no
// length counts as the point a.
float distanceToSegment(ImVec2 p, ImVec2 a, ImVec2 b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float len2 = dx * dx + dy * dy;
  float t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  const float ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

// Input is offered in a fixed order: keys, a double click on a template copy, the handles, the
// camera, and last the picking. Each of the mouse stages can keep the click from those behind it.
void EditorUi::sceneViewInput(Vec2 size) {
  ImGuiIO& io = ImGui::GetIO();
  if (!io.WantTextInput) {
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Delete)) && selected()) {
      edit(
          selection_,
          [this, others = others_](Object& x, std::string& err) {
            std::vector<Object*> all = {&x};
            for (const std::string& p : others)
              if (Object* o = doc_.objectAt(p)) all.push_back(o);
            return doc_.destroyObjects(all, err);
          },
          "deleted");
      selection_.clear();
    }
    // With Ctrl held the letters belong to the menu's shortcuts.
    if (!io.KeyCtrl) {
      if (letterPressed('W')) mode_ = HandleMode::Move;
      if (letterPressed('E')) mode_ = HandleMode::Rotate;
      if (letterPressed('R')) mode_ = HandleMode::Scale;
      if (letterPressed('F')) frameSelection();
    }
  }
  // A double click on a template copy opens its template, where its parts are editable
  // (before the handles, which would take the click at the copy's origin).
  if (!io.WantCaptureMouse && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
    const Object* hit = pickAt(size);
    if (hit && !doc_.templateOf(*hit).empty()) {
      selection_ = doc_.pointerOf(*hit);
      pending_.push_back([this, ptr = selection_] { openTemplateOf(ptr); });
      return;
    }
  }
  if (drawHandles(size)) return;
  if (io.WantCaptureMouse) return;
  const ImVec2 d = io.MouseDelta;
  if (ImGui::IsMouseDown(ImGuiMouseButton_Middle) ||
      (ImGui::IsMouseDown(ImGuiMouseButton_Right) && io.KeyShift)) {
    const Transform& t = cameraObject_->transform();
    // Scaled with the distance, so that the scene keeps up with the pointer near and far: at
    // distance 10 a drag of 100 pixels moves the target 2 units.
    const float k = distance_ * 0.002f;
    target_ += (-t.right() * d.x + t.up() * d.y) * k;
  } else if (ImGui::IsMouseDown(ImGuiMouseButton_Right)) {
    yaw_ += d.x * 0.3f;
    pitch_ += d.y * 0.3f;
  }
  // Each notch multiplies the distance by 0.9, so two notches take 10 to 8.1 and turning back
  // enlarges it again. placeCamera keeps the result within its limits.
  if (io.MouseWheel != 0) distance_ *= std::pow(0.9f, io.MouseWheel);
  // Done before the picking below, so that a click is tested against the view as it now stands.
  placeCamera();
  if (!ImGui::IsMouseClicked(ImGuiMouseButton_Left)) return;

  const Object* hit = pickAt(size);
  pick(hit ? doc_.pointerOf(*hit) : std::string());
}

const Object* EditorUi::pickAt(Vec2 size) const {
  // Picking: the collider under the pointer, else the object whose origin is nearest the
  // pointer on screen; a template copy's inner part picks the copy.
  const ImGuiIO& io = ImGui::GetIO();
  const gfx::Camera& cam = camera();
  // The camera counts y from the bottom, ImGui from the top.
  const Vec2 pixel(io.MousePos.x, size.y - io.MousePos.y);
  const gfx::Ray ray = cam.screenPointToRay(pixel, size);
  const Object* hit = nullptr;
  if (PhysicsWorld* world = PhysicsWorld::find()) {
    RaycastHit h;
    // Tests every layer at any distance, so that an object can be picked whatever its layer is.
    if (world->raycast(ray.origin, ray.direction, h, std::numeric_limits<float>::infinity(), kAllLayers))
      hit = &h.collider->object();
  }
  if (!hit) {
    // Nothing farther than 12 pixels from the pointer is taken, and best shrinks to the nearest
    // origin found so far. Objects without a collider can be picked only this way.
    float best = 12;
    for (const auto& obj : engine_.activeScene().objects()) {
      if (obj->isDestroying() || !obj->activeInHierarchy()) continue;
      ImVec2 s;
      if (!project(cam, obj->transform().position(), size, s)) continue;
      const float dist = std::hypot(s.x - io.MousePos.x, s.y - io.MousePos.y);
      if (dist < best) {
        best = dist;
        hit = obj.get();
      }
    }
  }
  // Climbs until an object has a place in the document; if none has, the result is null and the
  // click counts as one on empty space.
  while (hit && doc_.pointerOf(*hit).empty())
    hit = hit->transform().parent() ? &hit->transform().parent()->object() : nullptr;
  return hit;
}

// Returns true while a handle is being dragged (the view ignores the mouse then).
bool EditorUi::drawHandles(Vec2 size) {
  Object* o = selected();
  ImGuiIO& io = ImGui::GetIO();
  if (!o || !doc_.editable(*o)) {
    // Ends a drag whose object went away or became locked, so that it does not carry on with the
    // next selection.
    dragAxis_ = -1;
    return false;
  }
  const gfx::Camera& cam = camera();
  Transform& t = o->transform();
  const Vec3 p = t.position();
  // The length is 15% of the distance to the camera, so the handles keep about the same size on
  // screen: 10 units away they are 1.5 long.
  const float length = std::max(0.2f, glm::length(p - cameraObject_->transform().position()) * 0.15f);
  // Moving goes along the world's axes, turning and scaling along the object's own.
  const Vec3 axes[3] = {mode_ == HandleMode::Move ? math::right() : t.right(),
                        mode_ == HandleMode::Move ? math::up() : t.up(),
                        mode_ == HandleMode::Move ? math::forward() : t.forward()};
  ImVec2 origin, ends[3];
  if (!project(cam, p, size, origin)) return false;
  ImDrawList* draw = ImGui::GetBackgroundDrawList();
  bool visible[3];
  for (int i = 0; i < 3; ++i) {
    visible[i] = project(cam, p + axes[i] * length, size, ends[i]);
    if (!visible[i]) continue;
    const float thickness = dragAxis_ == i ? 5.0f : 3.0f;
    draw->AddLine(origin, ends[i], kAxisColors[i], thickness);
    if (mode_ == HandleMode::Scale)
      draw->AddRectFilled(ImVec2(ends[i].x - 4, ends[i].y - 4), ImVec2(ends[i].x + 4, ends[i].y + 4),
                          kAxisColors[i]);
    else if (mode_ == HandleMode::Rotate)
      draw->AddCircle(ends[i], 6, kAxisColors[i], 12, 2);
    else
      draw->AddCircleFilled(ends[i], 5, kAxisColors[i]);
  }
  if (dragAxis_ < 0) {
    if (io.WantCaptureMouse || !ImGui::IsMouseClicked(ImGuiMouseButton_Left)) return false;
    // The first axis within 7 pixels wins, so where handles overlap x comes before y and y before
    // z.
    for (int i = 0; i < 3; ++i)
      if (visible[i] && distanceToSegment(io.MousePos, origin, ends[i]) < 7) {
        dragAxis_ = i;
        dragLast_ = Vec2(io.MousePos.x, io.MousePos.y);
        // Marks the first change of this drag; it is sent with merge off and those after it with
        // merge on.
        dragStarted_ = true;
        return true;
      }
    return false;
  }
  if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
    dragAxis_ = -1;
    // Still true on the frame of the release, so that the view does not use the mouse then.
    return true;
  }
  const int i = dragAxis_;
  const Vec2 screenAxis(ends[i].x - origin.x, ends[i].y - origin.y);
  const float pixels = glm::length(screenAxis);
  const Vec2 mouse(io.MousePos.x, io.MousePos.y);
  // The part of the mouse movement that runs along the handle on screen. An axis pointing almost
  // at the viewer is a pixel long or less and gives no usable direction, so it counts as no
  // movement.
  const float along = pixels > 1 ? glm::dot(mouse - dragLast_, screenAxis / pixels) : 0;
  if (along == 0) return true;
  dragLast_ = mouse;
  Vec3 position = t.localPosition(), euler = t.localEulerAngles(), scale = t.localScale();
  switch (mode_) {
    case HandleMode::Move: {
      // The handle's pixels stand for its length in the world: with 100 pixels for 1.5 units, 10
      // pixels along it move the object 0.15. The document stores local positions, hence the
      // conversion through the parent.
      const Vec3 world = p + axes[i] * (along / pixels * length);
      position = t.parent() ? t.parent()->inverseTransformPoint(world) : world;
      break;
    }
    case HandleMode::Rotate:
      // Half a degree for each pixel, so 20 pixels turn it by 10 degrees.
      euler[i] += along * 0.5f;
      break;
    case HandleMode::Scale:
      // Relative to the handle's length: 10 of 100 pixels multiply the scale by 1.1. It stops at
      // 0.001, because a scale of zero could not be enlarged again by multiplying.
      scale[i] = std::max(0.001f, scale[i] * (1 + along / pixels));
      break;
  }
  // The others follow the same move, turn or stretch, each about its own origin.
  const Vec3 worldDelta = mode_ == HandleMode::Move ? axes[i] * (along / pixels * length) : Vec3(0);
  const Vec3 turn = euler - t.localEulerAngles();
  // A factor and not a difference, so objects of different sizes grow in proportion. The lower
  // bound avoids a division by zero.
  const Vec3 stretch = scale / glm::max(t.localScale(), Vec3(0.001f));
  // By pointer: the objects are looked up again when the edit runs.
  std::vector<std::pair<std::string, Document::Placement>> moves = {
      {selection_, {nullptr, position, euler, scale}}};
  for (const std::string& ptr : others_) {
    Object* x = doc_.objectAt(ptr);
    if (!x || !doc_.editable(*x)) continue;
    Transform& xt = x->transform();
    // The shift is worked out in world space and then converted for each parent, so that objects
    // under differently turned parents still move the same way. For turning and scaling it is
    // zero.
    const Vec3 world = xt.position() + worldDelta;
    moves.push_back({ptr,
                     {nullptr, xt.parent() ? xt.parent()->inverseTransformPoint(world) : world,
                      xt.localEulerAngles() + turn, xt.localScale() * stretch}});
  }
  pending_.push_back([this, moves, merge = !dragStarted_] {
    std::string err;
    std::vector<Document::Placement> placements;
    for (auto [ptr, p] : moves) {
      // If one object is missing the whole move is dropped, so the group does not come apart.
      if (!(p.object = doc_.objectAt(ptr))) return;  // gone since the frame began
      placements.push_back(p);
    }
    report(doc_.setTransforms(placements, merge, err), err);
    othersRevision_ = doc_.revision();  // the handles' own move keeps the selection
  });
  // Cleared after the edit above has captured it, so exactly the first change of a drag goes in
  // unmerged.
  dragStarted_ = false;
  return true;
}

// The editor's own drawings: the selection's outline (the bounds of its meshes, orange),
// its colliders' shapes (green, triggers yellow) and every scene camera's view (white).
void EditorUi::drawEditorGizmos(Vec2 size) {
  const gfx::Camera& cam = camera();
  ImDrawList* draw = ImGui::GetBackgroundDrawList();
  // A budget of lines: a selected island with hundreds of colliders still draws in one
  // list (ImGui's 16-bit indices), its first shapes in full.
  int budget = 6000;
  // Draws a line only if both ends are in front of the camera, and only such lines count against
  // the budget.
  const auto line = [&](const Vec3& a, const Vec3& b, ImU32 color, float width) {
    ImVec2 pa, pb;
    if (budget > 0 && project(cam, a, size, pa) && project(cam, b, size, pb)) {
      draw->AddLine(pa, pb, color, width);
      --budget;
    }
  };
  const auto box = [&](const Mat4& m, const Vec3& min, const Vec3& max, ImU32 color, float width) {
    Vec3 c[8];
    // The bits of k choose the corner: 1 for x, 2 for y, 4 for z. Corner 5 has the largest x and z
    // and the smallest y.
    for (int k = 0; k < 8; ++k)
      c[k] = Vec3(m * Vec4((k & 1) ? max.x : min.x, (k & 2) ? max.y : min.y, (k & 4) ? max.z : min.z, 1));
    // Joins each corner to those with one more bit set, which gives each of the 12 edges once.
    for (int a = 0; a < 8; ++a)
      for (int bit : {1, 2, 4})
        if (!(a & bit)) line(c[a], c[a | bit], color, width);
  };
  if (Object* o = selected()) {
    for (MeshFilter* f : o->getComponentsInChildren<MeshFilter>())
      if (f->mesh && f->mesh->vertexCount() > 0) {
        const Bounds b = f->mesh->bounds();
        // The bounds are the mesh's own and go through its matrix, so the box turns and scales
        // with the object.
        box(f->transform().localToWorld(), b.min, b.max, IM_COL32(255, 150, 40, 255), 2.0f);
      }
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> indices;
    for (Collider* c : o->getComponentsInChildren<Collider>()) {
      vertices.clear();
      indices.clear();
      c->appendWorldTriangles(vertices, indices);
      const ImU32 color = c->isTrigger() ? IM_COL32(240, 220, 60, 200) : IM_COL32(90, 230, 110, 200);
      // Indices come in threes, and the test for i + 2 leaves out an incomplete last triangle. The
      // budget is tested here as well, to stop early on large colliders.
      for (size_t i = 0; i + 2 < indices.size() && budget > 0; i += 3)
        for (int e = 0; e < 3; ++e)
          line(vertices[indices[i + e]], vertices[indices[i + (e + 1) % 3]], color, 1.0f);
    }
  }
  for (const auto& obj : engine_.activeScene().objects()) {
    if (obj->isDestroying() || !obj->activeInHierarchy()) continue;
    const gfx::Camera* c = obj->getComponent<gfx::Camera>();
    if (!c) continue;
    const Transform& t = obj->transform();
    // The view is drawn 2 units deep. A field of view of 90 degrees gives h = 2, and in a window
    // of 1600 by 900 w is about 3.56. The window's own shape is used for the width.
    const float d = 2, h = d * std::tan(glm::radians(c->fieldOfView) / 2),
                w = h * size.x / std::max(1.0f, size.y);
    const Vec3 eye = t.position();
    Vec3 corner[4];
    for (int k = 0; k < 4; ++k)
      corner[k] = eye + t.forward() * d + t.right() * ((k & 1) ? w : -w) + t.up() * ((k & 2) ? h : -h);
    const ImU32 white = IM_COL32(235, 235, 235, 220);
    for (int k = 0; k < 4; ++k) line(eye, corner[k], white, 1.0f);
    // The corners are numbered by bits, so the way round is 0, 1, 3, 2; going from 1 to 2 would
    // cross the middle.
    line(corner[0], corner[1], white, 1.0f);
    line(corner[1], corner[3], white, 1.0f);
    line(corner[3], corner[2], white, 1.0f);
    line(corner[2], corner[0], white, 1.0f);
  }
}

// Draws the editor's shapes first, then those the enabled components give through onDrawGizmos.
// The shared list is emptied beforehand, or the shapes of earlier frames would pile up.
void EditorUi::drawGizmos(Vec2 size) {
  drawEditorGizmos(size);
  Gizmos& g = Gizmos::current();
  g.clear();
  for (const auto& obj : engine_.activeScene().objects())
    if (!obj->isDestroying() && obj->activeInHierarchy())
      for (const auto& c : obj->components())
        if (c->enabled()) c->onDrawGizmos();
  const gfx::Camera& cam = camera();
  ImDrawList* draw = ImGui::GetBackgroundDrawList();
  for (const GizmoShape& s : g.shapes()) {
    // Shapes keep the matrix they were made with, so each point goes through it before it is
    // projected.
    const auto world = [&](const Vec3& local) { return Vec3(s.matrix * Vec4(local, 1)); };
    const ImU32 color = toImColor(s.color);
    if (s.kind == GizmoShape::Kind::Line) {
      ImVec2 a, b;
      if (project(cam, world(s.a), size, a) && project(cam, world(s.b), size, b))
        draw->AddLine(a, b, color, 1.5f);
      continue;
    }
    ImVec2 corner[8];
    bool ok[8];
    for (int k = 0; k < 8; ++k) {
      const Vec3 sign((k & 1) ? 0.5f : -0.5f, (k & 2) ? 0.5f : -0.5f, (k & 4) ? 0.5f : -0.5f);
      // Here a is the centre of the box and b its full size: with a centre of (0, 1, 0) and a size
      // of 2 each way, x runs from -1 to 1 and y from 0 to 2.
      ok[k] = project(cam, world(s.a + sign * s.b), size, corner[k]);
    }
    if (s.kind == GizmoShape::Kind::WireBox) {
      for (int a = 0; a < 8; ++a)
        for (int bit : {1, 2, 4})
          if (!(a & bit) && ok[a] && ok[a | bit]) draw->AddLine(corner[a], corner[a | bit], color, 1.5f);
    } else {
      // Corner numbers in the order round each face, since the polygon fill needs its points along
      // the outline and not crosswise.
      static const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                      {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
      for (const auto& f : faces) {
        // A face with a corner behind the camera is left out as a whole; nothing is cut at the
        // near plane.
        if (!(ok[f[0]] && ok[f[1]] && ok[f[2]] && ok[f[3]])) continue;
        const ImVec2 quad[4] = {corner[f[0]], corner[f[1]], corner[f[2]], corner[f[3]]};
        draw->AddConvexPolyFilled(quad, 4, color);
      }
    }
  }
}

}  // namespace engine::editor
