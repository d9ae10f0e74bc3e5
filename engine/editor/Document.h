#pragma once
// The editor's document: the scene file being edited, as JSON in its own key order, and
// the live scene built from it in the current engine's active scene.
//
// The JSON is what gets saved; the live scene is what the editor shows and what tools run
// on. Contract:
//   - every edit changes the JSON and then the live scene, so what is shown is always
//     what a load of the saved file gives: a transform, name, tag or plain field (number,
//     flag, string, vector, colour, enumeration) of an object's own component in place
//     (the setter, then the component switched off and on), everything else by building
//     the scene from the JSON again;
//   - a tool operation (a component's public operation, adding a component, which runs
//     its onEditorReset, a program's action through apply) runs on the live scene;
//     afterwards every root object whose state changed is written back into the JSON
//     ("#id" references; template copies as template references with their own settings),
//     the others keep their JSON as it was; a tool that throws changes nothing;
//   - objects are addressed by their JSON pointer ("/objects/2/children/0"); objects made
//     by a template copy have none and cannot be edited, nor can locked objects;
//   - a template file ("oreisles-template/1") opens as a document of one root object, its
//     own root; it saves back as a template file, and copies loaded after that save (in any
//     scene opened afterwards) are built from the new text;
//   - saving writes the content layout (engine/content/JsonValue.h): opening and saving an
//     unchanged file in that layout changes no byte. A save is atomic (SafeWrite.h) and
//     refuses a read-only file, leaving the document dirty. Fields stored under a former
//     name (the descriptor's formerly()) are renamed to the current name when the file opens;
//   - every edit is one undo step (a run of `merge` edits of the same target is one);
//     `dirty()` is true when the JSON differs from the last save.
// The live scene never runs by the document's doing: no start, frame or physics hooks.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Value.h"

namespace engine {
class Engine;
class TypeInfo;
}  // namespace engine

namespace engine::editor {

class Document {
 public:
  explicit Document(Engine& engine);
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  /// Opens a scene file (a file system path). On failure the old document stays.
  bool open(const std::string& file, std::string& error);
  /// An empty scene with no file yet.
  void openEmpty(const std::string& name = "Scene");
  bool save(std::string& error);
  bool saveAs(const std::string& file, std::string& error);
  /// Replaces the content with `text` (a recovery file's) as one undoable, unsaved edit;
  /// the document keeps its file.
  bool restore(const std::string& text, std::string& error);
  const std::string& file() const { return file_; }
  bool dirty() const;
  /// The text a save would write.
  std::string text() const;
  /// True for a template file's document.
  bool isTemplate() const;
  /// Changes with every edit, undo and redo (equal revisions: the same text).
  std::uint64_t revision() const;
  /// The revision last saved or opened.
  std::uint64_t savedRevision() const;

  // Addressing --------------------------------------------------------------------------
  /// The JSON pointer of a live object; empty when it has none (part of a template copy).
  std::string pointerOf(const Object& object) const;
  /// The live object at a pointer; null when gone.
  Object* objectAt(const std::string& pointer) const;
  /// The template ("@templates/x.json") of a copy's root entry; empty for other objects.
  std::string templateOf(const Object& object) const;
  /// In the document and not locked.
  bool editable(const Object& object) const;
  /// The root objects of the live scene, in order.
  std::vector<Object*> roots() const;
  /// The live scene's object count (for the tree and the benchmarks).
  size_t objectCount() const;

  // Edits (each returns false and fills `error` when refused) ------------------------------
  /// Writes a field of the index-th component (index into object.components()) from JSON
  /// text as a content file holds it ("[1, 2]", "\"#id\"", "true").
  bool setField(Object& object, size_t componentIndex, const std::string& field, const std::string& jsonText,
                bool merge, std::string& error);
  /// Points a reference field at `target` (null: none) as one edit, giving the target an
  /// id in the document when it has none.
  bool setReference(Object& object, size_t componentIndex, const std::string& field, Object* target,
                    std::string& error);
  bool setComponentEnabled(Object& object, size_t componentIndex, bool enabled, std::string& error);
  /// Local position, Euler degrees and scale.
  bool setTransform(Object& object, const Vec3& position, const Vec3& euler, const Vec3& scale, bool merge,
                    std::string& error);
  bool setName(Object& object, const std::string& name, std::string& error);
  bool setTag(Object& object, const std::string& tag, std::string& error);
  bool setLayer(Object& object, int layer, std::string& error);
  bool setActive(Object& object, bool active, std::string& error);
  /// Unlocks (or locks again) a tool's object, which then is editable like any other.
  bool setLocked(Object& object, bool locked, std::string& error);
  /// A new empty object under `parent` (null: a root); returns its pointer.
  std::string createObject(Object* parent, const std::string& name, std::string& error);
  /// A copy of a template file ("@templates/x.json") under `parent`; returns its pointer.
  std::string addTemplateCopy(Object* parent, const std::string& templatePath, std::string& error);
  bool destroyObject(Object& object, std::string& error);
  /// Deletes several objects as one edit (an object under another of them goes with it).
  bool destroyObjects(const std::vector<Object*>& objects, std::string& error);
  /// Several objects' transforms as one edit (a drag of the handles with many selected).
  struct Placement {
    Object* object = nullptr;
    Vec3 position{0}, euler{0}, scale{1};
  };
  bool setTransforms(const std::vector<Placement>& placements, bool merge, std::string& error);
  /// A copy of the object's entry (its whole tree) right after it; ids in the copy are new
  /// and its references into itself follow them. Returns the copy's pointer.
  std::string duplicate(Object& object, std::string& error);
  /// The object's entry as text, for the clipboard.
  std::string entryText(const Object& object) const;
  /// An entry's text (entryText) as a new last child of `parent` (null: a root), with new
  /// ids as for duplicate. Returns its pointer.
  std::string paste(Object* parent, const std::string& text, std::string& error);
  /// The object's "id" in the document; empty when it has none.
  std::string idOf(const Object& object) const;
  /// Moves an object under `parent` (null: to the roots), last among its siblings.
  bool reparent(Object& object, Object* parent, std::string& error);
  /// Adds a component with its defaults and runs its onEditorReset (the tool's set-up).
  bool addComponent(Object& object, const TypeInfo& type, std::string& error);
  bool removeComponent(Object& object, size_t componentIndex, std::string& error);
  /// Calls a public operation without arguments on the index-th component.
  bool callOperation(Object& object, size_t componentIndex, const std::string& op, std::string& error);
  /// Runs a tool action of the program's on the live scene, as a tool operation: what it
  /// changes is written back as one undo step; false (and nothing changed) when it fails.
  bool apply(Object& object, const std::function<bool(std::string& error)>& action, std::string& error);

  /// While frozen (the game runs in the editor) every edit, undo, redo and open is refused
  /// and the JSON stays as it is; `rebuild` then builds the live scene from it anew.
  void freeze(bool frozen);
  bool frozen() const;
  void rebuild();

  bool canUndo() const;
  bool canRedo() const;
  bool undo();
  bool redo();

  /// The live value of a field as content JSON text (references as "#id").
  std::string fieldText(const Component& component, const std::string& field) const;

  /// The implementation (Document.cpp only).
  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  std::string file_;
};

}  // namespace engine::editor
