#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "support/Recorder.h"

using engine::Engine;
using engine::Object;
using testing_support::hookLog;
using testing_support::Recorder;

namespace {

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { hookLog().clear(); }
  Recorder& add(Object& o, const std::string& label) {
    auto& r = o.addComponent<Recorder>();
    r.label = label;
    return r;
  }
  Engine e;
};

TEST_F(Lifecycle, CreatedAndEnabledAtOnceStartedBeforeFirstStep) {
  Object& o = e.activeScene().createObject("A");
  Recorder& r = o.addComponent<Recorder>();
  // The label is set after creation, so the first two entries carry the default label.
  EXPECT_EQ(hookLog(), (std::vector<std::string>{"r:created", "r:enabled"}));
  r.label = "a";
  e.frame(0.02);
  EXPECT_EQ(hookLog().back(), "a:started");
  EXPECT_EQ(r.steps, 1);
  EXPECT_EQ(r.frames, 1);
}

TEST_F(Lifecycle, BatchDefersHooksUntilFieldsAreSet) {
  {
    engine::ObjectBatch batch(e);
    Object& a = e.activeScene().createObject("A");
    add(a, "a");
    Object& b = e.activeScene().createObject("B", &a.transform());
    add(b, "b");
    EXPECT_TRUE(hookLog().empty());
  }
  EXPECT_EQ(hookLog(), (std::vector<std::string>{"a:created", "a:enabled", "b:created", "b:enabled"}));
}

TEST_F(Lifecycle, HierarchyActiveDrivesEnableDisableAndStart) {
  Object& parent = e.activeScene().createObject("P");
  Object& child = e.activeScene().createObject("C", &parent.transform());
  parent.setActive(false);
  Recorder& r = add(child, "c");  // created under its default label "r"...
  EXPECT_FALSE(r.isActive());
  e.frame(0.02);
  EXPECT_EQ(r.frames, 0);
  EXPECT_EQ(hookLog(), (std::vector<std::string>{"r:created"}));
  parent.setActive(true);
  e.frame(0.02);
  EXPECT_EQ(hookLog(), (std::vector<std::string>{"r:created", "c:enabled", "c:started"}));
  r.setEnabled(false);
  r.setEnabled(true);
  EXPECT_EQ(hookLog().size(), 5u);
  // Started only once.
  child.setActive(false);
  child.setActive(true);
  e.frame(0.02);
  EXPECT_EQ(std::count(hookLog().begin(), hookLog().end(), "c:started"), 1);
}

TEST_F(Lifecycle, DestroyAtFrameEndThenHandlesAreNull) {
  Object& o = e.activeScene().createObject("A");
  Recorder& r = add(o, "a");
  engine::Ref<Object> ref(&o);
  engine::Ref<Recorder> rr(&r);
  e.destroy(o);
  EXPECT_TRUE(ref);  // still there until the frame ends
  e.frame(0.02);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(rr);
  EXPECT_FALSE(rr.empty());
  EXPECT_EQ(hookLog().back(), "a:destroyed");
}

// Many objects removed in one frame go at once (handles, lookups, the scene's list) while
// the others keep their creation order; their memory is freed over the next frames.
TEST_F(Lifecycle, ManyDestroyedInOneFrameAllGoAndTheRestKeepTheirOrder) {
  std::vector<engine::Ref<Object>> doomed;
  std::vector<Object*> kept;
  for (int i = 0; i < 300; ++i) {
    Object& o = e.activeScene().createObject("O" + std::to_string(i));
    if (i % 3 == 0) {
      kept.push_back(&o);
      continue;
    }
    o.setTag("Doomed");
    add(o, "d");
    doomed.emplace_back(&o);
    Object& child = e.activeScene().createObject("Child", &o.transform());
    doomed.emplace_back(&child);
  }
  for (auto& d : doomed)
    if (!d->transform().parent()) e.destroy(*d);
  hookLog().clear();
  e.frame(0.02);
  for (auto& d : doomed) EXPECT_FALSE(d);
  EXPECT_EQ(e.findWithTag("Doomed"), nullptr);
  EXPECT_EQ(std::count(hookLog().begin(), hookLog().end(), "d:destroyed"), 200);
  std::vector<Object*> left;
  for (const auto& o : e.activeScene().objects()) left.push_back(o.get());
  EXPECT_EQ(left, kept);
  for (int i = 0; i < 10; ++i) e.frame(0.02);
  Object& later = e.activeScene().createObject("Later");
  EXPECT_EQ(e.activeScene().objects().back().get(), &later);
}

TEST_F(Lifecycle, DelayedDestroyAndChildrenGoWithParent) {
  Object& p = e.activeScene().createObject("P");
  Object& c = e.activeScene().createObject("C", &p.transform());
  engine::Ref<Object> pr(&p), cr(&c);
  e.destroy(p, 0.1f);
  for (int i = 0; i < 5; ++i) e.frame(0.02);
  EXPECT_TRUE(pr);
  e.frame(0.02);
  EXPECT_FALSE(pr);
  EXPECT_FALSE(cr);
  EXPECT_TRUE(e.activeScene().objects().empty());
}

TEST_F(Lifecycle, FindByNameTagAndFirstActiveComponent) {
  Object& a = e.activeScene().createObject("Same");
  a.setTag("Player");
  Object& b = e.activeScene().createObject("Same");
  b.setTag("Player");
  add(a, "a");
  Recorder& rb = add(b, "b");
  a.setActive(false);
  EXPECT_EQ(e.find("Same"), &b);
  EXPECT_EQ(e.findWithTag("Player"), &b);
  EXPECT_EQ(e.findAllWithTag("Player").size(), 1u);
  EXPECT_EQ(e.findFirstActive<Recorder>(), &rb);
  EXPECT_EQ(e.find("Nobody"), nullptr);
}

// Tags are looked up in per-tag lists: the answers must stay those of a scan of the active
// scene's objects in creation order, then of the kept objects in the order they were kept.
TEST_F(Lifecycle, TagListsFollowRetagsDestructionAndKeptObjects) {
  Object& kept = e.activeScene().createObject("Kept");
  Object& first = e.activeScene().createObject("First");
  Object& second = e.activeScene().createObject("Second");
  second.setTag("Ore");
  first.setTag("Ore");  // tagged after a later object: still found first
  kept.setTag("Ore");
  e.keepAcrossLoads(kept);
  auto names = [&](std::string_view tag) {
    std::vector<std::string> out;
    for (Object* o : e.findAllWithTag(tag)) out.push_back(o->name());
    return out;
  };
  EXPECT_EQ(names("Ore"), (std::vector<std::string>{"First", "Second", "Kept"}));
  EXPECT_EQ(e.findWithTag("Ore"), &first);

  first.setTag("Rock");
  EXPECT_EQ(e.findWithTag("Ore"), &second);
  EXPECT_EQ(e.findWithTag("Rock"), &first);
  second.setTag(std::string(engine::Engine::kUntagged));
  EXPECT_EQ(e.findWithTag("Ore"), &kept);  // only the kept one is left
  EXPECT_EQ(e.findWithTag("Untagged"), &second);

  e.destroyImmediate(first);
  EXPECT_EQ(e.findWithTag("Rock"), nullptr);
  EXPECT_TRUE(names("Rock").empty());
  e.destroy(kept);
  EXPECT_EQ(e.findWithTag("Ore"), nullptr);  // being destroyed counts as gone
  e.frame(0.02);
  EXPECT_TRUE(names("Ore").empty());
}

TEST_F(Lifecycle, PhysicsStepsCatchUpWithGameTime) {
  Object& o = e.activeScene().createObject("A");
  Recorder& r = add(o, "a");
  e.frame(0.05);  // two steps of 0.02 fit
  EXPECT_EQ(r.steps, 2);
  e.frame(0.01);  // reaches 0.06: a third step
  EXPECT_EQ(r.steps, 3);
  e.time().setTimeScale(0);
  e.frame(1.0);
  EXPECT_EQ(r.steps, 3);
  EXPECT_EQ(r.frames, 3);
  EXPECT_NEAR(e.time().realtime(), 1.06, 1e-9);
}

// Frames that would need many physics steps (a stall, a huge time scale, a tiny step) take
// at most kMaxPhysicsStepsPerFrame and advance game time by that much: the game slows down
// and every frame ends.
TEST_F(Lifecycle, CatchUpIsCappedPerFrame) {
  struct Case {
    const char* what;
    float fixedDt, timeScale;
    double frameDt;
    int steps;        // in the one frame
    double gameTime;  // after it
  };
  const double cap = engine::Time::kMaxPhysicsStepsPerFrame;
  const Case cases[] = {
      {"a frame of 1e308 s", 0.02f, 1, 1e308, 16, cap * 0.02},
      {"time scale 1e30 runs at 100", 0.02f, 1e30f, 0.1, 16, cap * 0.02},
      {"time scale 100 in a short frame", 0.02f, 100, 0.001, 5, 0.1},
      {"a step below the range is held at 1 ms", 1e-30f, 1, 1.0, 16, cap * 0.001},
      {"not a number as frame time is none", 0.02f, 1, std::nan(""), 0, 0},
      {"a negative time scale stops time", 0.02f, -5, 1.0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine fresh;
    Recorder& r = fresh.activeScene().createObject("A").addComponent<Recorder>();
    fresh.time().setFixedDeltaTime(c.fixedDt);
    fresh.time().setTimeScale(c.timeScale);
    fresh.frame(c.frameDt);
    EXPECT_EQ(r.steps, c.steps);
    EXPECT_NEAR(fresh.time().time(), c.gameTime, 1e-6);
  }
}

TEST_F(Lifecycle, ObjectsKeptAcrossLoadsSurviveSceneReplacement) {
  Object& keep = e.activeScene().createObject("Keep");
  add(keep, "keep");
  Object& lose = e.activeScene().createObject("Lose");
  add(lose, "lose");
  e.keepAcrossLoads(keep);
  e.setActiveScene(std::make_unique<engine::Scene>(e, "Next", 1));
  EXPECT_NE(e.find("Keep"), nullptr);
  EXPECT_EQ(e.find("Lose"), nullptr);
  EXPECT_NE(std::find(hookLog().begin(), hookLog().end(), "lose:destroyed"), hookLog().end());
  EXPECT_EQ(std::find(hookLog().begin(), hookLog().end(), "keep:destroyed"), hookLog().end());
}

TEST_F(Lifecycle, TraceReportsSpawnActiveAndDestroy) {
  std::vector<std::string> events;
  engine::trace::setSink([&](std::string_view ev, std::initializer_list<engine::trace::Field> f) {
    std::string line(ev);
    for (const auto& [k, v] : f)
      if (k == "name") line += " " + v.asString();
    events.push_back(line);
  });
  Object& o = e.activeScene().createObject("A");
  o.setActive(false);
  e.destroy(o);
  e.frame(0.02);
  engine::trace::setSink(nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"spawn A", "active A", "destroy A"}));
}

}  // namespace

// Lookups by type and hook calls go by the exact type's descriptor: a class derived without
// a descriptor of its own shares its base's, and still gets its own hooks and is found as
// what it is.
class Quiet : public engine::Component {
  ORE_COMPONENT(Quiet)
};
ORE_DEFINE_COMPONENT(Quiet)
void Quiet::describe(engine::TypeBuilder<Quiet>&) {}

class LoudQuiet final : public Quiet {
 public:
  int frames = 0;
  void onFrame() override { ++frames; }
};

class Other final : public engine::Component {
  ORE_COMPONENT(Other)
};
ORE_DEFINE_COMPONENT(Other)
void Other::describe(engine::TypeBuilder<Other>&) {}

TEST_F(Lifecycle, TypeLookupsAndHooksFollowTheExactClass) {
  Object& a = e.activeScene().createObject("A");
  Quiet& plain = a.addComponent<Quiet>();
  Object& b = e.activeScene().createObject("B");
  Other& other = b.addComponent<Other>();
  LoudQuiet& loud = b.addComponent<LoudQuiet>();
  Recorder& rec = add(a, "a");
  e.frame(0.02);
  EXPECT_EQ(loud.frames, 1);
  EXPECT_EQ(rec.frames, 1);
  EXPECT_EQ(a.getComponent<LoudQuiet>(), nullptr);
  EXPECT_EQ(b.getComponent<LoudQuiet>(), &loud);
  EXPECT_EQ(b.getComponent<Quiet>(), &loud);
  EXPECT_EQ(e.findAllActive<Quiet>(), (std::vector<Quiet*>{&plain, &loud}));
  EXPECT_EQ(e.findAllActive<LoudQuiet>(), (std::vector<LoudQuiet*>{&loud}));
  // Creation order across types, and a disabled one left out.
  EXPECT_EQ(e.findAllActive<engine::Component>(),
            (std::vector<engine::Component*>{&plain, &other, &loud, &rec}));
  plain.setEnabled(false);
  EXPECT_EQ(e.findFirstActive<Quiet>(), &loud);
  EXPECT_EQ(e.findFirstActive<engine::Component>(), &other);
  e.destroy(b);
  e.frame(0.02);
  EXPECT_EQ(e.findFirstActive<Quiet>(), nullptr);
  EXPECT_TRUE(e.findAllActive<Other>().empty());
}
