// Two engines in one process, side by side with different scenes: each component reaches
// the engine of its own object, whichever engine was made last.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace {

struct Seen {
  std::string what;
  const engine::Runtime* engine;
  double time;
};
std::vector<Seen>& seen() {
  static std::vector<Seen> log;
  return log;
}

// Writes down, at each hook, the engine it reaches through its object and that engine's
// game time; its timed call and its routine run on that engine's clock.
class EngineWitness final : public engine::Component {
  ORE_COMPONENT(EngineWitness)

 public:
  std::string label;

  void Tick() { note("tick"); }
  void onStarted() override {
    note("started");
    invoke("Tick", 0.25f);
  }
  void onFrame() override {
    if (engine().findFirstActive<EngineWitness>() != this && label.find("first") != std::string::npos)
      note("not first in its engine");
  }
  void onDisabled() override { note("disabled"); }
  void onDestroyed() override { note("destroyed"); }
  ~EngineWitness() override { note("gone"); }

 private:
  void note(const char* what) { seen().push_back({label + " " + what, &engine(), engine().time().time()}); }
};
ORE_DEFINE_COMPONENT(EngineWitness)
void EngineWitness::describe(engine::TypeBuilder<EngineWitness>& t) { t.op("Tick", &EngineWitness::Tick); }

EngineWitness& witness(engine::Engine& e, const std::string& name, const std::string& tag) {
  engine::Object& o = e.activeScene().createObject(name);
  o.setTag(tag);
  auto& w = o.addComponent<EngineWitness>();
  w.label = name;
  return w;
}

std::vector<std::string> whatOf(const engine::Engine* e) {
  std::vector<std::string> out;
  for (const Seen& s : seen())
    if (s.engine == e) out.push_back(s.what);
  return out;
}

TEST(TwoEngines, EachComponentReachesItsOwnEngine) {
  seen().clear();
  auto a = std::make_unique<engine::Engine>();
  a->setActiveScene(std::make_unique<engine::Scene>(*a, "Islands", 1));
  EngineWitness& alpha = witness(*a, "alpha first", "Player");
  auto b = std::make_unique<engine::Engine>();  // made last: the process's current engine
  b->setActiveScene(std::make_unique<engine::Scene>(*b, "Shop", 2));
  EngineWitness& beta = witness(*b, "beta first", "Player");
  witness(*b, "beta second", "Untagged");

  EXPECT_EQ(&alpha.engine(), a.get());
  EXPECT_EQ(&beta.engine(), b.get());
  EXPECT_EQ(a->activeScene().name(), "Islands");
  EXPECT_EQ(b->activeScene().name(), "Shop");
  EXPECT_EQ(a->findWithTag("Player"), &alpha.object());
  EXPECT_EQ(b->findWithTag("Player"), &beta.object());
  EXPECT_EQ(a->find("beta first"), nullptr);
  EXPECT_EQ(a->findAllActive<EngineWitness>().size(), 1u);
  EXPECT_EQ(b->findAllActive<EngineWitness>().size(), 2u);

  // A's clock runs twice as fast as B's; each timed call is due on its own engine's clock
  // (a quarter second after its start).
  for (int i = 0; i < 10; ++i) {
    a->frame(0.05);
    b->frame(0.025);
  }
  EXPECT_EQ(whatOf(a.get()), (std::vector<std::string>{"alpha first started", "alpha first tick"}));
  EXPECT_EQ(whatOf(b.get()), (std::vector<std::string>{"beta first started", "beta second started"}));
  for (const Seen& s : seen()) {
    if (s.what == "alpha first tick") {
      EXPECT_GE(s.time, 0.25);
    }
  }

  // Removing an object of one engine leaves the other's alone.
  b->destroy(beta.object());
  b->frame(0.025);
  EXPECT_EQ(b->findWithTag("Player"), nullptr);
  EXPECT_EQ(a->findWithTag("Player"), &alpha.object());

  // The engine made first goes first: its components are disabled and deleted in it (their
  // destructors reach it too), with no current engine put back for them, and the other
  // plays on.
  const engine::Engine* first = a.get();
  const size_t before = seen().size();
  a.reset();
  ASSERT_EQ(seen().size(), before + 2);
  EXPECT_EQ(seen()[before].what, "alpha first disabled");
  EXPECT_EQ(seen()[before].engine, first);
  EXPECT_EQ(seen()[before + 1].what, "alpha first gone");
  EXPECT_EQ(seen()[before + 1].engine, first);
  witness(*b, "beta third", "Player");
  for (int i = 0; i < 12; ++i) b->frame(0.025);
  EXPECT_EQ(b->findWithTag("Player")->name(), "beta third");
  EXPECT_EQ(whatOf(b.get()),
            (std::vector<std::string>{"beta first started", "beta second started", "beta first tick",
                                      "beta second tick", "beta first disabled", "beta first destroyed",
                                      "beta first gone", "beta third started", "beta third tick"}));
  EXPECT_EQ(&engine::Engine::current(), b.get());
  b.reset();
  EXPECT_FALSE(engine::Engine::exists());
}

}  // namespace
