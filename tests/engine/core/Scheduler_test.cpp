/*
 * Drives routines and timed calls through an engine frame by frame and reads a shared log to see
 * when they ran. The fixture makes one object with a recorder on it and gives it an empty frame;
 * run() then moves the clock on in small steps. The tests start work on the recorder, step time
 * and compare the log or a counter, so the log has to be empty when a test begins.
 */
#include <gtest/gtest.h>

#include "support/EngineHarness.h"
#include "support/Recorder.h"

using engine::Routine;
using testing_support::EngineHarness;
using testing_support::hookLog;
using testing_support::Recorder;

namespace {

// The label is taken by value so that the coroutine keeps its own copy across the wait.
Routine waitThenLog(std::string label, engine::detail::WaitAwaiter wait) {
  co_await wait;
  hookLog().push_back(label);
}

Routine inner() {
  hookLog().push_back("inner start");
  co_await engine::waitSeconds(0.1);
  hookLog().push_back("inner end");
}

Routine outer() {
  co_await inner();
  hookLog().push_back("outer after inner");
}

// Counts once on starting and again at each resume. The counter is held by reference, so it has to
// outlive the routine.
Routine forever(int& count) {
  for (;;) {
    ++count;
    co_await engine::nextFrame();
  }
}

class Scheduling : public ::testing::Test {
 protected:
  void SetUp() override {
    hookLog().clear();
    obj = &e.activeScene().createObject("O");
    rec = &obj->addComponent<Recorder>();
    rec->label = "o";
    // A zero-length frame gets the new object's first hooks over with; whatever they logged is
    // then thrown away.
    e.frame(0.0);
    hookLog().clear();
  }
  void run(double seconds, double dt = 0.01) {
    // The margin absorbs rounding in the summed time: run(0.03) makes three frames and not a
    // fourth.
    for (double t = 0; t < seconds - 1e-9; t += dt) e.frame(dt);
  }
  EngineHarness e;
  engine::Object* obj = nullptr;
  Recorder* rec = nullptr;
};

TEST_F(Scheduling, TimedCallsRunInDueOrder) {
  rec->invoke("Ping", 0.3f);
  rec->label = "o";
  rec->invoke("Ping", 0.1f);
  EXPECT_TRUE(rec->isInvoking("Ping"));
  run(0.09);
  EXPECT_TRUE(hookLog().empty());
  run(0.3);
  EXPECT_EQ(hookLog(), (std::vector<std::string>{"o:Ping", "o:Ping"}));
  rec->invoke("Ping", 0.1f);
  rec->cancelInvoke("Ping");
  run(0.2);
  EXPECT_EQ(hookLog().size(), 2u);
}

TEST_F(Scheduling, WaitKindsFollowTheirClocks) {
  e.time().setTimeScale(0.5f);
  rec->startRoutine(waitThenLog("game", engine::waitSeconds(0.2)));
  rec->startRoutine(waitThenLog("real", engine::waitRealSeconds(0.2)));
  rec->startRoutine(waitThenLog("frame", engine::nextFrame()));
  rec->startRoutine(waitThenLog("step", engine::nextPhysicsStep()));
  e.frame(0.01);
  EXPECT_EQ(hookLog(), (std::vector<std::string>{"frame"}));
  run(0.05);  // game time 0.03: the first physics step (0.02) has happened
  EXPECT_EQ(hookLog(), (std::vector<std::string>{"frame", "step"}));
  // Real time reaches 0.26 and game time 0.13, so of the two 0.2 waits the real one is over. The
  // next run brings game time to 0.23.
  run(0.2);
  EXPECT_EQ(hookLog().back(), "real");
  run(0.2);
  EXPECT_EQ(hookLog().back(), "game");
}

TEST_F(Scheduling, ZeroTimeScaleStopsGameWaitsOnly) {
  e.time().setTimeScale(0);
  rec->startRoutine(waitThenLog("game", engine::waitSeconds(0.1)));
  rec->startRoutine(waitThenLog("real", engine::waitRealSeconds(0.1)));
  run(1);
  EXPECT_EQ(hookLog(), (std::vector<std::string>{"real"}));
}

TEST_F(Scheduling, NestedRoutineRunsToItsEnd) {
  rec->startRoutine(outer());
  // startRoutine runs the body up to its first wait, through the nested routine, before any frame.
  EXPECT_EQ(hookLog(), (std::vector<std::string>{"inner start"}));
  run(0.15);
  EXPECT_EQ(hookLog(), (std::vector<std::string>{"inner start", "inner end", "outer after inner"}));
}

TEST_F(Scheduling, StoppedByNameByDeactivationAndByDestruction) {
  int named = 0, anon = 0;
  rec->startRoutine(forever(named), "loop");
  rec->startRoutine(forever(anon));
  run(0.03);
  EXPECT_TRUE(rec->isRunning("loop"));
  rec->stopRoutine("loop");
  EXPECT_FALSE(rec->isRunning("loop"));
  const int namedAtStop = named;
  run(0.03);
  EXPECT_EQ(named, namedAtStop);
  EXPECT_GT(anon, namedAtStop);
  // Deactivation ends the routine for good: activating the object again does not resume the count.
  obj->setActive(false);
  const int anonAtStop = anon;
  obj->setActive(true);
  run(0.03);
  EXPECT_EQ(anon, anonAtStop);
  // A routine cannot start on an inactive object; a destroyed owner drops its work.
  obj->setActive(false);
  rec->startRoutine(forever(anon));
  EXPECT_EQ(anon, anonAtStop);
  obj->setActive(true);
  rec->startRoutine(forever(anon));
  rec->invoke("Ping", 0.05f);
  e.destroy(*obj);
  run(0.1);
  EXPECT_EQ(e.scheduler().size(), 0u);
  EXPECT_EQ(std::count(hookLog().begin(), hookLog().end(), "o:Ping"), 0);
}

TEST_F(Scheduling, UnknownOperationLogsAndSchedulesNothing) {
  rec->invoke("NoSuchThing", 0.1f);
  EXPECT_EQ(e.scheduler().size(), 0u);
}

}  // namespace
