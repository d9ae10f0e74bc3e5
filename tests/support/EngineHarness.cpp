/*
 * Forwards each call to a real engine that the harness owns, so the engine's header is needed only
 * here; frame and steps drive it by hand, with no window or clock of their own.
 */
#include "support/EngineHarness.h"

#include "engine/core/Engine.h"

namespace testing_support {

// The engine is made first because runtime_ points into it; this relies on engine_ being declared
// before runtime_.
EngineHarness::EngineHarness() : engine_(std::make_unique<engine::Engine>()), runtime_(engine_.get()) {}
EngineHarness::~EngineHarness() = default;

void EngineHarness::setContentRoot(std::string root) { engine_->setContentRoot(std::move(root)); }
// The stored lambda takes the Engine reference the engine passes and hands it on as its Runtime,
// which callers can use without the engine's header.
void EngineHarness::setSceneLoader(SceneLoader loader) {
  engine_->setSceneLoader(
      [loader = std::move(loader)](engine::Engine& engine, const std::string& path, int buildIndex,
                                   std::string& error) { return loader(engine, path, buildIndex, error); });
}
bool EngineHarness::loadSceneNow(const std::string& path, int buildIndex, std::string& error) {
  return engine_->loadSceneNow(path, buildIndex, error);
}
bool EngineHarness::loadSceneNow(int buildIndex, std::string& error) {
  return engine_->loadSceneNow(buildIndex, error);
}
void EngineHarness::setActiveScene(std::unique_ptr<engine::Scene> scene) {
  engine_->setActiveScene(std::move(scene));
}
const std::string& EngineHarness::sceneLoadFailure() const { return engine_->sceneLoadFailure(); }
void EngineHarness::frame(double realDelta) { engine_->frame(realDelta); }
void EngineHarness::steps(int n) {
  for (int i = 0; i < n; ++i) engine_->frame(engine_->time().fixedDeltaTime());
}
void EngineHarness::appPaused() { engine_->appPaused(); }
void EngineHarness::appResumed() { engine_->appResumed(); }
void EngineHarness::setFlushHandler(std::function<void()> fn) { engine_->setFlushHandler(std::move(fn)); }

}  // namespace testing_support
