/*
 * Owns a scene's objects and moves them through creation, reuse, adoption by another scene and
 * removal. New and reused objects take the next uid and go to the end of the list, then are
 * announced to the engine. Objects marked removed stay in the list until removeDestroyed hands
 * them to the registry, which pools or retires them.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

Scene::Scene(Runtime& engine, std::string name, int buildIndex, std::string sourcePath)
    : engine_(&engine), name_(std::move(name)), buildIndex_(buildIndex), sourcePath_(std::move(sourcePath)) {}

Scene::~Scene() {
  // Objects still here are torn down without hooks (the engine already ran them when it
  // unloaded the scene); children go before parents so transforms never dangle.
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
    Object& o = **it;
    for (auto& c : o.components_) {
      if (c.get() != o.transform_) engine_->registry().unregisterComponent(*c);
    }
  }
  // Runs after the loop so that the registry holds no pointers to the components it unregistered.
  objects_.clear();
}

Object& Scene::createObject(std::string name, Transform* parent) {
  Engine& e = Engine::of(*engine_);
  auto o = std::unique_ptr<Object>(new Object());
  Object& ref = *o;
  ref.name_ = std::move(name);
  ref.scene_ = this;
  ref.engine_ = engine_;
  ref.uid_ = e.nextUid_++;
  ref.initialized_ = e.batchDepth_ == 0;
  objects_.push_back(std::move(o));
  ref.attach(std::make_unique<Transform>());
  if (parent) ref.transform_->setParent(parent, false);
  // Comes last, when the object has its scene, uid, transform and parent.
  e.objectCreated(ref);
  return ref;
}

Object* Scene::reuseObject(const void* key, Transform* parent, bool (*fits)(const Object&, const void*)) {
  Engine& e = Engine::of(*engine_);
  std::unique_ptr<Object> o = e.registry().takePooled(key);
  if (!o) return nullptr;
  if (!fits(*o, key) || !o->renew()) {
    // Without a key, retire queues the object for deletion; with it, the object would return to
    // the same free list and be the next one taken.
    o->poolKey_ = nullptr;
    e.registry().retire(std::move(o));
    return nullptr;
  }
  Object& ref = *o;
  ref.scene_ = this;
  // A fresh uid matches the object's new place at the end of the list, keeping uid order.
  ref.uid_ = e.nextUid_++;
  ref.initialized_ = e.batchDepth_ == 0;
  objects_.push_back(std::move(o));
  if (parent) ref.transform_->setParent(parent, false);
  e.objectCreated(ref);
  return &ref;
}

void Scene::notePoolCopy(const void* key) { engine_->registry().notePoolCopy(key); }

std::vector<Object*> Scene::roots() const {
  std::vector<Object*> out;
  for (const auto& o : objects_)
    if (!o->removed_ && !o->transform().parent()) out.push_back(o.get());
  return out;
}

void Scene::destroyImmediate(Object& object) { engine_->destroyImmediate(object); }

void Scene::adopt(Object& object) {
  if (&object.scene() == this) return;
  Scene& from = object.scene();
  std::vector<Object*> tree;
  auto collect = [&](auto&& self, Object& o) -> void {
    tree.push_back(&o);
    for (Transform* c : o.transform().children()) self(self, c->object());
  };
  collect(collect, object);
  // Appends parents before their children. The objects themselves do not move in memory and keep
  // their uids, so pointers and tag lists stay valid, but this scene's order may no longer follow
  // uid.
  for (Object* o : tree) {
    auto it = std::find_if(from.objects_.begin(), from.objects_.end(), [&](auto& p) { return p.get() == o; });
    if (it == from.objects_.end()) continue;
    o->scene_ = this;
    objects_.push_back(std::move(*it));
    from.objects_.erase(it);
  }
}

void Scene::removeDestroyed() {
  size_t kept = 0;
  for (size_t i = 0; i < objects_.size(); ++i) {
    // Compacts in place and keeps the order: for A, removed B, C, C moves to slot 1 and the list
    // shrinks to 2.
    if (!objects_[i] || objects_[i]->removed_) {
      if (objects_[i]) engine_->registry().retire(std::move(objects_[i]));
      objects_[i].reset();
      continue;
    }
    if (kept != i) objects_[kept] = std::move(objects_[i]);
    ++kept;
  }
  objects_.resize(kept);
}

}  // namespace engine
