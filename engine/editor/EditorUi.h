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
// right drag) pans, the wheel zooms, F frames the selection. Ctrl+Z / Ctrl+Y undo and redo,
// Ctrl+S saves, Delete deletes the selection.
#include "engine/core/Math.h"
#include "engine/editor/Document.h"

#include <functional>
#include <string>
#include <vector>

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

  EditorUi(Engine& engine, Document& document);
  ~EditorUi();
  EditorUi(const EditorUi&) = delete;
  EditorUi& operator=(const EditorUi&) = delete;

  void addPanel(Panel panel) { panels_.push_back(std::move(panel)); }
  void addAssetKind(AssetKind kind) { assetKinds_.push_back(std::move(kind)); }

  /// Builds this frame's panels for a display of `size` pixels; handles the scene view's
  /// input. Call between ImGui::NewFrame and ImGui::Render.
  void frame(Vec2 size);
  /// True once the person asked to quit (and agreed to lose unsaved changes).
  bool quitRequested() const { return quit_; }

  /// The selected object's pointer in the document ("" for none).
  const std::string& selection() const { return selection_; }
  void select(const std::string& pointer) { selection_ = pointer; }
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
  void drawTreeNode(Object& object);
  void drawInspector();
  void drawComponent(Object& object, size_t index);
  void drawField(Object& object, size_t index, const FieldInfo& field);
  void drawPopups();
  void sceneViewInput(Vec2 size);
  void drawGizmos(Vec2 size);
  bool drawHandles(Vec2 size);
  void placeCamera();
  void report(bool ok, const std::string& error, const std::string& done = {});
  /// Queues an edit of the object at `pointer` for the end of the frame.
  void edit(const std::string& pointer, std::function<bool(Object&, std::string&)> change, std::string done = {});
  Object* selected() const;

  Engine& engine_;
  Document& doc_;
  std::vector<Panel> panels_;
  std::vector<AssetKind> assetKinds_;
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
  bool confirmQuit_ = false;
  std::string popup_;  // the text-input popup being shown: "open", "saveas", "template", "asset:N"
  std::string popupText_;
  std::string popupKind_;
  std::vector<std::function<void()>> pending_;
};

}  // namespace engine::editor
