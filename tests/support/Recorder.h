#pragma once
// Test components that record their hooks into a shared log, and other helpers for
// engine tests.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "engine/core/ValueTraits.h"

namespace testing_support {

/// The hooks every Recorder saw, as "name:hook".
std::vector<std::string>& hookLog();

class Recorder : public engine::Component {
  ORE_COMPONENT(Recorder)

 public:
  std::string label = "r";
  int frames = 0, steps = 0;

  void Ping() { hookLog().push_back(label + ":Ping"); }
  void Add(int n, std::string what) { hookLog().push_back(label + ":Add " + std::to_string(n) + " " + what); }

  void onCreated() override { hookLog().push_back(label + ":created"); }
  void onEnabled() override { hookLog().push_back(label + ":enabled"); }
  void onStarted() override { hookLog().push_back(label + ":started"); }
  void onFrame() override { ++frames; }
  void onPhysicsStep() override { ++steps; }
  void onDisabled() override { hookLog().push_back(label + ":disabled"); }
  void onDestroyed() override { hookLog().push_back(label + ":destroyed"); }
  void onEditorReset() override { hookLog().push_back(label + ":editorReset"); }
};

/// A component with every kind of reference field.
class RefHolder : public engine::Component {
  ORE_COMPONENT(RefHolder)

 public:
  engine::Ref<engine::Object> target;
  engine::Ref<Recorder> recorder;
  engine::Prefab prefab;
  std::vector<engine::Prefab> prefabs;
  /// Templates checked on first use.
  std::vector<engine::Prefab> layouts;
  engine::Color tint;
  engine::LayerMask mask;
};

void registerTestTypes();

}  // namespace testing_support
