/*
 * Wraps engine instantiation and destruction so that callers get an object back even when the
 * template yields none, and may pass a null instance to destroy. The shorter overloads fill in
 * defaults and forward to the full one.
 */
#include "src/util/SceneUtil.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "src/util/EditorUtil.h"

namespace game {

namespace {
constexpr const char* kNullInstance = "[SmartDestroy ERROR] Target instance is NULL.";
}

engine::Object& SceneUtil::CreateCopy(engine::Scene& scene, const engine::Prefab& templ,
                                      const engine::Vec3& position, const engine::Quat& rotation) {
  if (engine::Object* copy = engine::instantiate(templ, scene, position, rotation)) return *copy;
  return scene.createObject();
}

engine::Object& SceneUtil::CreateCopy(engine::Scene& scene, const engine::Prefab& templ,
                                      const engine::Vec3& position) {
  // The quaternion takes w first, so (1, 0, 0, 0) is the identity.
  return CreateCopy(scene, templ, position, engine::Quat(1, 0, 0, 0));
}

engine::Object& SceneUtil::CreateCopy(engine::Scene& scene, const engine::Prefab& templ) {
  return CreateCopy(scene, templ, engine::Vec3(0), engine::Quat(1, 0, 0, 0));
}

void SceneUtil::SmartDestroy(engine::Object* instance) {
  // Must come first, since the engine is reached through the instance itself.
  if (!instance) {
    EditorUtil::Debug(kNullInstance, DebugPreference::Message);
    return;
  }
  instance->engine().destroy(*instance);
}

void SceneUtil::SmartDestroy(const engine::Ref<engine::Object>& instance) { SmartDestroy(instance.get()); }

}  // namespace game
