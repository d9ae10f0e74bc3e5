#pragma once
// The editor's panels, drawn with Dear ImGui over the scene view: the menu bar, the object
// tree, the inspector (drawn from the reflection descriptors), the scene view's orbit
// camera, picking, move/rotate/scale handles and the gizmos components draw, a status
// line, and panels the program adds (a palette view).
//
// The host owns the ImGui context and the window; each frame it calls ImGui::NewFrame,
// then frame(), renders the scene through the editor camera, then the ImGui draw data.
// Every change goes through the Document, so it can be undone and saved.
//
// Scene view controls: left click picks, left drag on a handle moves / turns / scales along
// that axis (W, E, R pick the handle kind), right drag orbits, middle drag (or Shift with
// right drag) pans, the wheel zooms, F frames the selection. Ctrl+Z undoes, Ctrl+Y and
// Ctrl+Shift+Z redo, Ctrl+S saves, Delete deletes the selection, Ctrl+T opens the template
// of the selected copy, Ctrl+U unlocks a tool's object (both also in the menu bar and the
// tree's right-click menu). A selection made in the view, by a search or by a script
// scrolls the tree to its row.
//
// No work is lost: closing, quitting, New and Open on a dirty document ask Save / Discard /
// Cancel first; while dirty a recovery file (FILE.recovery, "untitled.json.recovery" in the
// working folder for a scene with no file) is written every 60 s of editor time and on a
// signal (onSignal) or a crash (CrashRecovery.h); opening a file whose recovery file is
// newer asks whether to restore it. A save removes the recovery file.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Trace.h"
#include "engine/editor/Document.h"

namespace engine {
class Engine;
class Object;
struct FieldInfo;
namespace gfx {
class Camera;
}
}  // namespace engine

namespace engine::editor {

class EditorUi {
 public:
  /// A panel of the program's own (drawn inside its ImGui window each frame).
  struct Panel {
    std::string title;
    std::function<void()> draw;
    bool open = true;
  };
  /// An entry of the create-asset menu: `create` makes a new asset file `name` under the
  /// content root's `folder` and returns false (with `error`) when it cannot.
  struct AssetKind {
    std::string label;
    std::string folder;
    std::function<bool(const std::string& file, std::string& error)> create;
  };

  /// A question with buttons, drawn as a modal window; `answer` presses a button.
  struct Prompt {
    std::string text;
    std::vector<std::string> buttons;
    std::function<void(const std::string& button)> answered;
  };
  /// Receives the editor's trace events ("prompt", "saved", "recovery", "status"...).
  using TraceSink = std::function<void(std::string_view ev, std::initializer_list<trace::Field> fields)>;

  EditorUi(Engine& engine, Document& document);
  ~EditorUi();
  EditorUi(const EditorUi&) = delete;
  EditorUi& operator=(const EditorUi&) = delete;

  /// How far a long action is: the part done (0 to 1) and the step's name.
  using Progress = std::function<void(float fraction, std::string_view step)>;
  /// A tool action the program adds to a component type's inspector, as a button after
  /// the type's own operations (one of the same name is replaced). It runs on the live
  /// scene as a tool operation (Document::apply); its progress shows in the status line.
  struct Action {
    std::string type;
    std::string name;
    std::function<bool(Object& object, Component& component, const Progress& progress, std::string& error)>
        run;
  };

  void addPanel(Panel panel) { panels_.push_back(std::move(panel)); }
  void addAction(Action action) { actions_.push_back(std::move(action)); }
  /// Runs an operation by name on the index-th component of the object at `pointer`: a
  /// program action of that name, else the type's own operation without arguments.
  bool runOperation(const std::string& pointer, size_t componentIndex, const std::string& name,
                    std::string& error);
  void addAssetKind(AssetKind kind) { assetKinds_.push_back(std::move(kind)); }

  /// Builds this frame's panels for a display of `size` pixels; handles the scene view's
  /// input. Call between ImGui::NewFrame and ImGui::Render.
  void frame(Vec2 size);
  /// True once the editor is to close: asked and answered, or a signal.
  bool quitRequested() const { return quit_; }
  /// The process exit status once quitting (128 + the signal after a signal).
  int exitCode() const { return exitCode_; }
  void setTrace(TraceSink sink) { trace_ = std::move(sink); }
  /// Advances the editor clock (the recovery timer) by `seconds`.
  void advance(double seconds);

  // What a person does through the menus, each guarded against losing work --------------
  /// The window's close button and File > Quit.
  void requestClose();
  /// SIGINT, SIGTERM, SIGHUP: the recovery file when dirty, then quit.
  void onSignal(int signal);
  void newScene();
  /// Opens a file: a path, a path under the content root or "@dir/x.json" (asks first when
  /// dirty; offers a newer recovery file once open).
  void openFile(const std::string& path);
  /// Opens the newer recovery file's offer for the document just opened, if any.
  void offerRecovery();
  void saveFile();
  /// Save As; asks before replacing another existing file.
  void saveFileAs(const std::string& file);
  /// Opens the template of the copy at `pointer` (asks first when dirty).
  void openTemplateOf(const std::string& pointer);
  /// Ctrl+D, Ctrl+C, Ctrl+V: a copy of the selection beside it (new ids), the selection's
  /// entry to the clipboard, the clipboard's entry beside the selection.
  void duplicateSelection();
  void copySelection();
  void pasteClipboard();
  /// Unlocks a tool's object after saying what the tool will still do with it.
  void unlock(const std::string& pointer);
  // Play in the editor ---------------------------------------------------------------------
  /// Runs the open scene with the game's own rules in the scene view, through its own
  /// camera, the mouse standing in for a finger. The document is frozen meanwhile; Stop
  /// builds the scene from it again, so nothing of the run is left in it.
  void play();
  void stop();
  bool playing() const { return playing_; }
  /// The prompt being shown, or null.
  const Prompt* prompt() const { return prompt_.text.empty() ? nullptr : &prompt_; }
  /// Presses a button of the prompt; false when there is no prompt or no such button.
  bool answer(const std::string& button, std::string& error);
  /// The recovery file of the open document.
  std::string recoveryFile() const;
  /// Writes the recovery file now (false with the status set on failure).
  bool writeRecovery();

  Document* document() const { return &doc_; }
  /// The selected object's pointer in the document ("" for none).
  const std::string& selection() const { return selection_; }
  void select(const std::string& pointer) { selection_ = pointer; }
  /// The other selected objects' pointers (Ctrl or Shift click), besides selection().
  const std::vector<std::string>& alsoSelected() const { return others_; }
  /// Points the view at the selection (or at the scene's objects when none).
  void frameSelection();
  gfx::Camera& camera() const;
  /// The last status or error line.
  const std::string& status() const { return status_; }
  void setStatus(std::string s) { status_ = std::move(s); }

 private:
  enum class HandleMode { Move, Rotate, Scale };
  void drawMenu();
  void drawTree();
  /// `id` names the row for ImGui across rebuilds (the document pointer, or the parent's
  /// with the part's index).
  void drawTreeNode(Object& object, const std::string& id);
  void drawInspector();
  void drawComponent(Object& object, size_t index);
  void drawField(Object& object, size_t index, const FieldInfo& field);
  void drawPopups();
  void sceneViewInput(Vec2 size);
  void fingerInput(Vec2 size);
  /// The document object under the pointer (a copy's part gives the copy), or null.
  const Object* pickAt(Vec2 size) const;
  void drawGizmos(Vec2 size);
  void drawEditorGizmos(Vec2 size);
  std::vector<std::string> assetChoices(const std::string& current, bool templates) const;
  /// Points a reference field of the selection at the document object at `target`.
  void setReference(size_t componentIndex, const std::string& field, const std::string& target);
  bool drawHandles(Vec2 size);
  void placeCamera();
  void report(bool ok, const std::string& error, const std::string& done = {});
  void ask(std::string text, std::vector<std::string> buttons,
           std::function<void(const std::string&)> answered);
  /// Runs `then` once the document's changes are saved or discarded; Cancel drops it.
  void guard(const std::string& what, std::function<void()> then);
  bool saveTo(const std::string& file);
  void emit(std::string_view ev, std::initializer_list<trace::Field> fields);
  /// Queues an edit of the object at `pointer` for the end of the frame.
  void edit(const std::string& pointer, std::function<bool(Object&, std::string&)> change,
            std::string done = {});
  Object* selected() const;

  Engine& engine_;
  Document& doc_;
  std::vector<Panel> panels_;
  std::vector<AssetKind> assetKinds_;
  std::vector<Action> actions_;
  std::string selection_;
  std::string status_;
  Object* cameraObject_ = nullptr;
  Vec3 target_{0};
  float yaw_ = 45, pitch_ = 30, distance_ = 20;
  HandleMode mode_ = HandleMode::Move;
  int dragAxis_ = -1;
  Vec2 dragLast_{0};
  bool dragStarted_ = false;
  bool quit_ = false;
  int exitCode_ = 0;
  TraceSink trace_;
  Prompt prompt_;
  bool promptOpened_ = false;
  bool playing_ = false;
  bool focusName_ = false;
  std::vector<std::string> others_;  // the rest of a multiple selection
  std::string lastPrimary_;
  bool multiPick_ = false;
  bool reveal_ = false;  // open the tree down to the selection this frame           // the selection changed
                         // by a Ctrl/Shift click this frame
  std::uint64_t othersRevision_ = 0;  // the document revision others_ point into
  /// A click on `pointer`: the selection alone, or with Ctrl/Shift added to or taken from it.
  void pick(const std::string& pointer);  // F2: the inspector's name field takes the keys next frame
  std::string clipboard_;                 // what Copy took, when the system has no clipboard
  std::string treeFilter_, addFilter_, pickFilter_;
  bool fingerDown_ = false;
  std::vector<std::uint64_t> persistentBeforePlay_;  // uids of the persistent scene's objects
  double dirtyClock_ = 0;                // editor seconds since the last recovery write while dirty
  std::uint64_t recoveredRevision_ = 0;  // the revision the recovery file holds
  std::uint64_t keptRevision_ = 0;       // the revision the crash handler holds
  std::string popup_;  // the text-input popup being shown: "open", "saveas", "template", "asset:N"
  std::string popupText_;
  std::string popupKind_;
  std::vector<std::function<void()>> pending_;
  Vec2 panelsLaidOutFor_{0};  // the display size the program's panels were placed for
};

}  // namespace engine::editor
