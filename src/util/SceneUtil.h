#pragma once
// Creating scene objects from templates and destroying them without checking first.
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"

namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace game {

class SceneUtil {
 public:
  SceneUtil() = delete;

  /// A copy of `templ` in `scene` (the active one, for the game's callers), a root (no
  /// parent) at `position` with `rotation`. An empty template (or a template object that is gone) gives a new
  /// empty object named "GameObject" at the origin instead: position and rotation are not applied then. Never
  /// null.
  static engine::Object& CreateCopy(engine::Scene& scene, const engine::Prefab& templ,
                                    const engine::Vec3& position, const engine::Quat& rotation);
  /// As above with no rotation.
  static engine::Object& CreateCopy(engine::Scene& scene, const engine::Prefab& templ,
                                    const engine::Vec3& position);
  /// As above at the world origin with no rotation.
  static engine::Object& CreateCopy(engine::Scene& scene, const engine::Prefab& templ);

  /// Hands the object (with its children) to the engine, which removes it at the end of
  /// the frame. A null or expired instance only writes "[SmartDestroy ERROR] Target
  /// instance is NULL.".
  static void SmartDestroy(engine::Object* instance);
  static void SmartDestroy(const engine::Ref<engine::Object>& instance);
};

}  // namespace game
