/*
 * Checks which hooks run, and in what order, when a component is added or reset through the editor
 * calls. Recorder's hooks write into the shared hookLog(), so each test clears it just before the
 * step it measures.
 */
#include "engine/core/Editor.h"

#include <gtest/gtest.h>

#include "support/EngineHarness.h"
#include "support/Recorder.h"

using testing_support::hookLog;
using testing_support::Recorder;

namespace {

TEST(EditorHooks, AddingInTheEditorRunsTheHookAfterCreation) {
  testing_support::EngineHarness e;
  hookLog().clear();
  engine::Object& o = e.activeScene().createObject("A");
  o.addComponent<Recorder>();
  EXPECT_EQ(hookLog(), (std::vector<std::string>{"r:created", "r:enabled"}));
  hookLog().clear();
  Recorder& r = engine::addComponentInEditor<Recorder>(o);
  EXPECT_EQ(hookLog(), (std::vector<std::string>{"r:created", "r:enabled", "r:editorReset"}));
  EXPECT_EQ(o.getComponents<Recorder>().back(), &r);
}

TEST(EditorHooks, ResetWritesTheDefaultsBackBeforeTheHook) {
  testing_support::EngineHarness e;
  engine::Object& o = e.activeScene().createObject("A");
  Recorder& r = o.addComponent<Recorder>();
  // The changed label makes the order visible: had the hook run before the defaults were restored,
  // the entry would read "changed:editorReset".
  r.label = "changed";
  hookLog().clear();
  std::string error;
  EXPECT_TRUE(engine::resetComponentInEditor(r, error)) << error;
  EXPECT_EQ(r.label, "r");
  EXPECT_EQ(hookLog(), (std::vector<std::string>{"r:editorReset"}));
}

}  // namespace
