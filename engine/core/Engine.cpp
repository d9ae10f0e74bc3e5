/*
 * Drives objects, components, services and scenes through their lives. frame() applies input,
 * advances the game clock, runs the fixed physics steps that have come due, then the frame,
 * drawing and GUI passes, and near its end removes what was destroyed and performs a requested
 * scene load. Creation and removal come in two stages: objects made in a batch wait for
 * finishBatch() to get their hooks, and destroy() only marks what removeDestroyed() later takes
 * out. Hooks may create or destroy while a list is being walked, so such loops go by index or hold
 * handles.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <typeinfo>

#include "engine/core/BlockPool.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Trace.h"

namespace engine {
namespace {
Engine* g_current = nullptr;

void reportSpawn(const Object& o) {
  const Vec3 pos = o.transform().position();
  trace::emit("spawn", {{"uid", static_cast<std::int64_t>(o.uid())},
                        {"name", o.name()},
                        {"tag", o.tag()},
                        {"pos", Value::Array{pos.x, pos.y, pos.z}}});
}
}  // namespace

Runtime::Runtime() = default;
Runtime::~Runtime() = default;

Runtime& Runtime::current() { return Engine::current(); }
bool Runtime::exists() { return Engine::exists(); }

Engine::Engine() {
  active_ = std::make_unique<Scene>(*this, "Untitled", -1);
  persistent_ = std::make_unique<Scene>(*this, "Persistent", -1);
  previous_ = g_current;
  g_current = this;
  flush_ = [] { PrefsStore::global().flush(); };
}

// The order matters: the services are told while the scene still exists, the scenes are deleted
// before the services, and the engine leaves the chain last, so that as the newest one it is still
// current() for destructors run here.
Engine::~Engine() {
  registry_.deleteRetired(registry_.retired_.size());
  registry_.pools_.clear();
  for (auto& [type, s] : services_) s->onEngineClosing();
  // Active components are disabled first, newest first, so that what they joined in
  // onEnabled and outlives the engine (process-wide event slots) is left again.
  for (size_t i = registry_.components_.size(); i-- > 0;)
    if (Component* c = registry_.components_[i]; c && c->active_) {
      c->active_ = false;
      c->onDisabled();
    }
  for (auto& [type, s] : services_) s->onSceneUnloading(*active_);
  active_.reset();
  persistent_.reset();
  services_.clear();
  // Out of the chain of live engines, wherever it stands in it.
  if (g_current == this) {
    g_current = previous_;
  } else {
    for (Engine* e = g_current; e; e = e->previous_)
      if (e->previous_ == this) {
        // An older engine that closes first is bridged: with A, B and C created in turn, closing B
        // makes C follow A.
        e->previous_ = previous_;
        break;
      }
  }
}

Engine& Engine::current() {
  assert(g_current && "no engine::Engine exists: construct one before creating objects");
  return *g_current;
}

bool Engine::exists() { return g_current != nullptr; }

// Components ------------------------------------------------------------------------------

void Engine::refreshActive(Component& c) {
  if (&c == &c.object().transform()) return;
  const bool want = c.enabled_ && c.created_ && !c.destroyed_ && c.object().activeInHierarchy();
  if (want == c.active_) return;
  // Set before the hook runs, so a hook that changes the state again makes a nested call that
  // compares with the new value.
  c.active_ = want;
  if (want) {
    // A component switched off and on before its first start stays in the queue once, and after
    // its start it does not enter again.
    if (!c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      pendingStart_.emplace_back(&c);
    }
    c.onEnabled();
  } else {
    c.onDisabled();
  }
}

void Engine::objectCreated(Object& o) {
  if (batchDepth_ > 0) {
    batchObjects_.emplace_back(&o);
    return;
  }
  const Transform* p = o.transform().parent();
  if (trace::enabled() && (!p || !p->object().isDestroying())) reportSpawn(o);
}

ObjectBatch::ObjectBatch(Runtime& engine) : engine_(Engine::of(engine)) { ++engine_.batchDepth_; }
ObjectBatch::~ObjectBatch() { finish(); }
void ObjectBatch::finish() {
  // Calling finish() early makes the destructor's call do nothing. Batches nest: only the one that
  // brings the depth from 1 to 0 wakes the objects.
  if (!open_) return;
  open_ = false;
  if (--engine_.batchDepth_ == 0) engine_.finishBatch();
}

void Engine::finishBatch() {
  // The batch's list is handed over to a spare one (hooks may open batches of their own),
  // and the lists keep their room for the next batches: a copy made in play allocates none.
  std::vector<Ref<Object>> objects;
  if (!spareBatchLists_.empty()) {
    objects.swap(spareBatchLists_.back());
    spareBatchLists_.pop_back();
  }
  objects.swap(batchObjects_);
  // Done for the whole batch before the first hook, so no hook meets a live object of this batch
  // that is not yet initialized.
  for (auto& r : objects)
    if (Object* o = r.get()) o->initialized_ = true;
  // Spawn reports describe each copy's root once its fields are in place.
  if (trace::enabled() && !loadingScene_) {
    std::vector<Object*> live;
    for (auto& r : objects)
      if (Object* o = r.get()) live.push_back(o);
    for (Object* o : live) {
      const Transform* p = o->transform().parent();
      bool rootOfCopy = !p || std::find(live.begin(), live.end(), &p->object()) == live.end();
      if (rootOfCopy) reportSpawn(*o);
    }
  }
  for (auto& r : objects) {
    Object* o = r.get();
    if (!o) continue;
    // The size is read anew each time, because onCreated may add components to this very object.
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (&c == o->transform_ || c.created_ || c.destroyed_) continue;
      c.created_ = true;
      c.onCreated();
      // onCreated may have removed the object, which empties the handle; then nothing may be
      // enabled on it. onEnabled thus follows onCreated component by component, not after all of
      // them.
      if (r.get()) refreshActive(c);
    }
  }
  objects.clear();
  spareBatchLists_.push_back(std::move(objects));
}

void Engine::runPendingStarts() {
  // onStarted may activate further components; they join the end of the list and start in this
  // same pass.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i].get();
    if (!c || c->started_ || c->destroyed_) continue;
    if (!c->active_) continue;
    c->started_ = true;
    c->onStarted();
  }
  pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(),
                                     [](const Ref<Component>& r) {
                                       Component* c = r.get();
                                       if (!c || c->started_ || c->destroyed_) {
                                         if (c) c->startQueued_ = false;
                                         return true;
                                       }
                                       return false;
                                     }),
                      pendingStart_.end());
}

void Engine::dispatch(void (Component::*hook)()) {
  const std::vector<Component*>& all = registry_.components_;
  // A component added by a hook may be reached here but is passed over, as it has not started yet.
  // Null places are passed over too.
  for (size_t i = 0; i < all.size(); ++i) {
    Component* c = all[i];
    if (c && c->active_ && c->started_) (c->*hook)();
  }
}

void Engine::dispatch(int hookList, void (Component::*hook)()) {
  const std::vector<Component*>& list = registry_.hookLists_[hookList].items;
  for (size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    if (c && c->active_ && c->started_) (c->*hook)();
  }
}

// Objects ---------------------------------------------------------------------------------

void Engine::destroy(Object& object, float delay) {
  if (delay > 0) {
    delayedDestroy_.push_back({&object, time_.time() + delay});
    return;
  }
  // The whole subtree is marked, which lets removeDestroyed() tell the top of a doomed branch from
  // its children. Active components on marked objects still get their hooks until then.
  auto mark = [&](auto&& self, Object& o) -> void {
    o.destroying_ = true;
    for (Transform* c : o.transform().children()) self(self, c->object());
  };
  mark(mark, object);
  destroyPending_ = true;
}

void Engine::destroy(Component& component) {
  if (&component == &component.object().transform()) return;  // a transform goes with its object
  // Its onDisabled and onDestroyed follow in removeDestroyed(); until then refreshActive() can
  // turn it off but not on.
  component.destroyed_ = true;
  destroyPending_ = true;
}

void Engine::destroyImmediate(Object& object) {
  Scene& scene = object.scene();
  removeObject(object);
  scene.removeDestroyed();
}

void Engine::removeObject(Object& object) {
  // Children first, in reverse order, so that each object leaves a consistent parent.
  while (!object.transform().children().empty()) removeObject(object.transform().children().back()->object());
  // The active components are all disabled before any of them gets onDestroyed here, so an
  // onDisabled still finds its siblings in place.
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (&c == object.transform_) continue;
    if (c.active_) {
      c.active_ = false;
      c.onDisabled();
    }
  }
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (&c == object.transform_) continue;
    if (c.created_) c.onDestroyed();
    c.destroyed_ = true;
    // After the hook, so calls or routines that onDestroyed started are dropped as well.
    scheduler_.forget(c);
    registry_.unregisterComponent(c);
  }
  for (auto& [type, s] : services_) s->onObjectRemoved(object);
  if (trace::enabled())
    trace::emit("destroy", {{"uid", static_cast<std::int64_t>(object.uid())}, {"name", object.name()}});
  // Leaving the parent shortens its child list, which is what ends the loop over children in the
  // parent's own call.
  object.transform().setParent(nullptr, false);
  // Gone from here on, as if deleted now: the scene hands it over when it next closes up
  // its list (once for every object removed in one go), and the engine deletes it within
  // the next frames (retire).
  for (const auto& c : object.components_) c->expireHandles();
  object.expireHandles();
  object.transform().leaveMovedList();
  if (object.taggedIn_) registry_.untag(object);
  object.destroying_ = true;  // lookups pass it by until then
  object.removed_ = true;
}

void Engine::removeDestroyed() {
  for (size_t i = 0; i < delayedDestroy_.size();) {
    if (!delayedDestroy_[i].object) {
      delayedDestroy_.erase(delayedDestroy_.begin() + static_cast<long>(i));
    } else if (delayedDestroy_[i].due <= time_.time() + 1e-9) {
      Object* o = delayedDestroy_[i].object.get();
      delayedDestroy_.erase(delayedDestroy_.begin() + static_cast<long>(i));
      // Only marks it; the pass below removes it in this same call.
      destroy(*o);
    } else {
      ++i;
    }
  }
  if (destroyPending_) {
    // Cleared first: a destroy() made by a hook during the pass sets it again and is met by the
    // next call at the latest.
    destroyPending_ = false;
    for (Scene* scene : {active_.get(), persistent_.get()}) {
      // Only the tops of doomed branches are listed, since removeObject() takes the children
      // along. A hook may remove another listed object, whose handle is then empty.
      std::vector<Ref<Object>> doomed;
      for (const auto& o : scene->objects())
        if (o->destroying_ && (!o->transform().parent() || !o->transform().parent()->object().destroying_))
          doomed.emplace_back(o.get());
      for (auto& r : doomed)
        if (Object* o = r.get()) removeObject(*o);
      if (!doomed.empty()) scene->removeDestroyed();
      // Single components destroyed on their own.
      for (const auto& o : scene->objects()) {
        auto& comps = o->components_;
        for (size_t i = 0; i < comps.size();) {
          Component& c = *comps[i];
          if (!c.destroyed_) {
            ++i;
            continue;
          }
          if (c.active_) {
            c.active_ = false;
            c.onDisabled();
          }
          if (c.created_) c.onDestroyed();
          scheduler_.forget(c);
          registry_.unregisterComponent(c);
          comps.erase(comps.begin() + static_cast<long>(i));
        }
      }
    }
  }
  registry_.closeUp();
}

void Engine::keepAcrossLoads(Object& object) {
  // The whole tree moves, so parents and siblings of the object are kept as well.
  Object& root = object.transform().root()->object();
  persistent_->adopt(root);
}

// Scenes ----------------------------------------------------------------------------------

void Engine::unloadActive() {
  for (auto& [type, s] : services_) s->onSceneUnloading(*active_);
  auto roots = active_->roots();
  std::vector<Ref<Object>> refs(roots.begin(), roots.end());
  for (auto& r : refs)
    if (Object* o = r.get()) removeObject(*o);
  registry_.unloading_ = true;
  active_->removeDestroyed();
  registry_.unloading_ = false;
}

bool Engine::loadSceneNow(int buildIndex, std::string& error) {
  if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= buildList_.size()) {
    error = "no scene with build index " + std::to_string(buildIndex);
    return false;
  }
  return loadSceneNow(buildList_[static_cast<size_t>(buildIndex)], buildIndex, error);
}

bool Engine::loadSceneNow(const std::string& path, int buildIndex, std::string& error) {
  if (!sceneLoader_) {
    error = "no scene loader installed";
    return false;
  }
  if (flush_) flush_();
  std::unique_ptr<Scene> scene;
  {
    // The new scene is built with every hook held back, so that a failed load leaves the
    // old scene untouched and a good one only wakes up once the old one is gone.
    ++batchDepth_;
    loadingScene_ = true;
    scene = sceneLoader_(*this, path, buildIndex, error);
    --batchDepth_;
    if (!scene) {
      loadingScene_ = false;
      batchObjects_.clear();
      return false;
    }
  }
  unloadActive();
  active_ = std::move(scene);
  time_.setFixedDeltaTime(active_->settings.physics.fixedDeltaTime);
  time_.sceneLoadTime_ = time_.time();
  // By now active_ is the new scene with its time step set, so onCreated and onEnabled find both.
  // onStarted waits for the next physics step or frame.
  finishBatch();
  loadingScene_ = false;
  for (auto& [type, s] : services_) s->onSceneLoaded(*active_);
  if (trace::enabled())
    trace::emit("scene",
                {{"name", active_->name()}, {"index", static_cast<std::int64_t>(active_->buildIndex())}});
  // A copy, so listeners may add or remove listeners; one removed during the loop is still called
  // this time.
  auto listeners = sceneLoadedListeners_;
  for (auto& [id, fn] : listeners) fn(*active_);
  // The new scene took blocks that its templates' copies are to find in play.
  blocks::refill();
  return true;
}

// Takes over a finished, non-null scene: there is no loader, no flush and no batch to wake here.
void Engine::setActiveScene(std::unique_ptr<Scene> scene) {
  assert(&scene->engine() == this && "a scene goes to the engine it was made for");
  unloadActive();
  active_ = std::move(scene);
  time_.setFixedDeltaTime(active_->settings.physics.fixedDeltaTime);
  time_.sceneLoadTime_ = time_.time();
  for (auto& [type, s] : services_) s->onSceneLoaded(*active_);
  auto listeners = sceneLoadedListeners_;
  for (auto& [id, fn] : listeners) fn(*active_);
}

// Only noted; frame() loads near its end, and a later request replaces an earlier one.
void Engine::requestSceneLoad(int buildIndex) { loadRequest_ = {true, buildIndex, {}}; }

void Engine::requestSceneLoad(std::string_view nameOrPath) {
  for (size_t i = 0; i < buildList_.size(); ++i) {
    const std::string& p = buildList_[i];
    const size_t slash = p.find_last_of('/');
    std::string stem = p.substr(slash == std::string::npos ? 0 : slash + 1);
    // Cut at the first dot: "scenes/mine.scene.json" answers to "mine". The first match in the
    // build list wins.
    stem = stem.substr(0, stem.find('.'));
    if (p == nameOrPath || stem == nameOrPath) {
      loadRequest_ = {true, static_cast<int>(i), {}};
      return;
    }
  }
  // The active scene by the name in its file (which need not match its file name).
  if (nameOrPath == active_->name()) return reloadActiveScene();
  loadRequest_ = {true, -1, std::string(nameOrPath)};
}

void Engine::reloadActiveScene() {
  if (active_->buildIndex() >= 0)
    loadRequest_ = {true, active_->buildIndex(), {}};
  else
    loadRequest_ = {true, -1, active_->sourcePath()};
}

void Engine::reportContentFailure(const std::string& error) {
  if (!loadFailure_.empty()) return;
  log::error("{}", error);
  loadFailure_ = error;
}

void Engine::performSceneLoad() {
  LoadRequest req = std::move(loadRequest_);
  // Emptied before loading, so a request made by the new scene's hooks is kept for the next frame.
  loadRequest_ = {};
  std::string error;
  const bool ok = req.index >= 0 ? loadSceneNow(req.index, error) : loadSceneNow(req.path, -1, error);
  if (!ok) {
    log::error("scene load failed: {}", error);
    loadFailure_ = error;
  }
}

int Engine::addSceneLoadedListener(std::function<void(Scene&)> fn) {
  // Listeners and step observers draw ids from one counter, so an id is not shared between the two
  // lists.
  sceneLoadedListeners_.emplace_back(nextListenerId_, std::move(fn));
  return nextListenerId_++;
}

void Engine::removeSceneLoadedListener(int id) {
  sceneLoadedListeners_.erase(std::remove_if(sceneLoadedListeners_.begin(), sceneLoadedListeners_.end(),
                                             [&](auto& p) { return p.first == id; }),
                              sceneLoadedListeners_.end());
}

// The frame -------------------------------------------------------------------------------

void Engine::physicsStep() {
  runPendingStarts();
  // Advanced first: hooks see the time at the end of the step.
  time_.fixedTime_ += time_.fixedDeltaTime_;
  time_.inPhysicsStep_ = true;
  dispatch(Registry::kPhysicsStepList, &Component::onPhysicsStep);
  // Services step after the components, so they work with what onPhysicsStep has just set.
  for (auto& [type, s] : services_) s->onPhysicsStep(time_.fixedDeltaTime_);
  scheduler_.runPhysicsPass(time_);
  time_.inPhysicsStep_ = false;
  notifyObservers();
}

void Engine::frame(double realDelta) {
  // Negative, NaN and infinite deltas count as no time; the negated comparison is what catches
  // NaN.
  if (!(realDelta >= 0) || !std::isfinite(realDelta)) realDelta = 0;
  ++time_.frameCount_;
  input_.applyPosted();
  for (auto& [type, s] : services_) s->onInput();

  time_.unscaledDeltaTime_ = static_cast<float>(realDelta);
  time_.realtime_ += realDelta;
  // Caps the game time one frame may add: were the limit 5 steps of 0.02 s, a 1 s stall would add
  // 0.1 s, while realtime_ takes the full second.
  const double gameDelta =
      std::min(realDelta * time_.timeScale_,
               static_cast<double>(Time::kMaxPhysicsStepsPerFrame) * time_.fixedDeltaTime_);
  time_.deltaTime_ = static_cast<float>(gameDelta);
  time_.time_ += gameDelta;

  // A tiny tolerance keeps steps from slipping a frame through rounding of the sums. The
  // capped delta leaves at most one step of lag besides, and the count bounds it for good.
  for (int steps = 0; steps <= Time::kMaxPhysicsStepsPerFrame &&
                      time_.fixedTime_ + time_.fixedDeltaTime_ <= time_.time_ + 1e-7;
       ++steps)
    physicsStep();

  // Again, for what the steps created and for frames in which no step was due.
  runPendingStarts();
  dispatch(Registry::kFrameList, &Component::onFrame);
  scheduler_.runFramePass(time_);
  for (auto& [type, s] : services_) s->onAdvance(time_.deltaTime_);
  for (auto& [type, s] : services_) s->onRender();
  dispatch(Registry::kGuiList, &Component::onGui);
  for (auto& [type, s] : services_) s->onPresent();
  // After the last component pass, so objects marked during the passes took part to the end. The
  // load waits too: no hook loop is then walking the old scene.
  removeDestroyed();
  if (loadRequest_.pending) performSceneLoad();
  for (auto& [type, s] : services_) s->onFrameEnd();
  // Observers hear once per step and once per frame: a frame with two steps calls them three
  // times.
  notifyObservers();
  // Edges are cleared once a frame has seen them, so input given between two frames
  // (script actions) reaches the next frame with its edges, as does input given in onInput.
  input_.beginFrame();
}

void Engine::appPaused() {
  // A second pause would otherwise store 0 as the scale to go back to.
  if (appPaused_) return;
  appPaused_ = true;
  scaleBeforePause_ = time_.timeScale();
  time_.setTimeScale(0);
  dispatch(&Component::onAppPaused);
  for (auto& [type, s] : services_) s->onAppPaused();
  if (flush_) flush_();
}

void Engine::appResumed() {
  if (!appPaused_) return;
  appPaused_ = false;
  // A nonzero scale set while paused is kept; a game that stood at 0 before the pause stays at 0.
  if (time_.timeScale() == 0) time_.setTimeScale(scaleBeforePause_);
  dispatch(&Component::onAppResumed);
  for (auto& [type, s] : services_) s->onAppResumed();
}

void Engine::appQuit() {
  dispatch(&Component::onAppQuit);
  // After the hooks, so that preferences they set are saved too.
  if (flush_) flush_();
}

int Engine::addStepObserver(std::function<void()> fn) {
  stepObservers_.emplace_back(nextListenerId_, std::move(fn));
  return nextListenerId_++;
}

void Engine::removeStepObserver(int id) {
  stepObservers_.erase(
      std::remove_if(stepObservers_.begin(), stepObservers_.end(), [&](auto& p) { return p.first == id; }),
      stepObservers_.end());
}

void Engine::notifyObservers() {
  for (size_t i = 0; i < stepObservers_.size(); ++i) stepObservers_[i].second();
}

}  // namespace engine
