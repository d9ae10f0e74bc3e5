#pragma once
// A scene: the objects of one loaded level (or of the persistent set that survives loads),
// in creation order, and the scene-wide settings read from its file.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ValueTraits.h"

namespace engine {

struct SceneSettings {
  struct Physics {
    float fixedDeltaTime = 0.02f;
    Vec3 gravity{0, -9.81f, 0};
  } physics;
  struct Lighting {
    Vec3 direction{50, -30, 0};  // Euler degrees of the light
    Color color{1, 1, 1, 1};
    Color ambient{0.4f, 0.4f, 0.45f, 1};
  } lighting;
  struct Fog {
    bool enabled = false;
    Color color{0.6f, 0.8f, 1, 1};
    float density = 0.01f;
  } fog;
  struct Navigation {
    bool bake = false;
    float agentRadius = 0.5f;
    float agentHeight = 2;
    LayerMask layers = LayerMask::of({0});
  } navigation;
};

class Engine;
class Runtime;

class Scene {
 public:
  /// A scene of `engine`: its objects register with that engine and reach it through
  /// Object::engine() and Component::engine().
  Scene(Runtime& engine, std::string name, int buildIndex, std::string sourcePath = {});
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Runtime& engine() const { return *engine_; }
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  /// The content path of the scene file (empty for scenes built in code).
  const std::string& sourcePath() const { return sourcePath_; }
  SceneSettings settings;

  /// A new object with only a Transform. Outside an ObjectBatch its components get
  /// onCreated/onEnabled as they are added.
  Object& createObject(std::string name = "GameObject", Transform* parent = nullptr);
  /// As createObject, from the engine's free list of `key` (Object::setPoolKey): a removed
  /// object that `fits` (checked by the caller, which knows what the key stands for) is
  /// made fresh, with a new uid and new handles (those to its former life stay dead), its
  /// components made anew in their storage but not registered (Object::reattachComponent
  /// registers them, in order). Null when the list is empty or the object does not fit
  /// (it is then freed).
  Object* reuseObject(const void* key, Transform* parent, bool (*fits)(const Object&, const void* key));
  /// A new object was given the pool key `key`: its free list makes room for it now (a
  /// copy being built allocates anyway), not when it is removed.
  void notePoolCopy(const void* key);

  /// Every object (roots and children) in creation order, including ones being destroyed.
  const std::vector<std::unique_ptr<Object>>& objects() const { return objects_; }
  std::vector<Object*> roots() const;

  /// Removes the object and its children now: onDisabled, onDestroyed, handles go null.
  void destroyImmediate(Object& object);
  /// Moves an object (a root) into this scene, e.g. to make it survive scene loads.
  void adopt(Object& object);

  /// The "id"s given to objects in the scene file, for references from outside it
  /// (scenario scripts, tools).
  void setFileId(const std::string& id, Object& object) { fileIds_[id] = &object; }
  Object* objectByFileId(std::string_view id) const {
    auto it = fileIds_.find(std::string(id));
    return it == fileIds_.end() ? nullptr : it->second.get();
  }

 private:
  friend class Engine;
  friend class Object;
  void removeDestroyed();

  Runtime* engine_;
  std::string name_;
  int buildIndex_ = -1;
  std::string sourcePath_;
  std::vector<std::unique_ptr<Object>> objects_;
  std::unordered_map<std::string, Ref<Object>> fileIds_;
};

/// While one lives, objects created (in any scene of its engine) defer their components'
/// onCreated and onEnabled until the outermost batch ends, so that loaders can set every
/// field and reference first. Hooks then run per object in creation order.
class ObjectBatch {
 public:
  explicit ObjectBatch(Runtime& engine);
  ~ObjectBatch();
  ObjectBatch(const ObjectBatch&) = delete;
  ObjectBatch& operator=(const ObjectBatch&) = delete;
  /// Ends the batch early (the destructor then does nothing).
  void finish();

 private:
  Engine& engine_;
  bool open_ = true;
};

}  // namespace engine
