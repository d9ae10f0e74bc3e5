/*
 * Checks how an event channel treats its listeners: they run in the order they subscribed,
 * unsubscribing takes away the last equal entry, and changes made during a raise wait for later
 * raises. Probe components and plain structs play the listeners. The components write to one
 * shared log, g_calls, which the fixture empties before a test and raised() empties again before
 * it raises. Later tests change one channel from four threads, capture the trace events that
 * raises emit, and pin the payload type, owner and name of the game's static channels.
 */
#include "src/core/Channel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "engine/core/Trace.h"
#include "src/mining/Collectibl.h"
#include "src/mining/DollarCoin.h"
#include "src/mining/LazerCollision.h"
#include "src/player/PlayerMove.h"
#include "src/ui/ButtonLaserUpgrade.h"
#include "src/ui/ButtonUpgrade.h"
#include "src/ui/UpgradeGun.h"
#include "src/ui/UpgradeResources.h"
#include "src/world/FinishLevel.h"
#include "support/EngineHarness.h"

namespace game {
namespace {

std::vector<std::string> g_calls;

// A listening component: logs "<object name>.<handler><payload>".
class ChannelProbe : public engine::Component {
  ORE_COMPONENT(ChannelProbe)

 public:
  // Null means the probe joins nothing by itself. A test that sets this after addComponent then
  // switches the component off and on, so that onEnabled runs with the channel in place.
  Channel<int>* joinOnEnable = nullptr;

  // f and g take the same payload and differ only in the letter they log, so "A.f5" tells the
  // object, the method and the value apart.
  void f(int v) { g_calls.push_back(object().name() + ".f" + std::to_string(v)); }
  void g(int v) { g_calls.push_back(object().name() + ".g" + std::to_string(v)); }
  void onEnabled() override {
    if (joinOnEnable) joinOnEnable->subscribe<&ChannelProbe::f>(this);
  }
  // Leaves through the same pointer it joined by, so joinOnEnable must not change while the probe
  // is enabled, or the entry would stay behind in the old channel.
  void onDisabled() override {
    if (joinOnEnable) joinOnEnable->unsubscribe<&ChannelProbe::f>(this);
  }
};
ORE_DEFINE_COMPONENT(ChannelProbe)
void ChannelProbe::describe(engine::TypeBuilder<ChannelProbe>&) {}

class ChannelTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
  ChannelProbe& probe(const char* name) {
    return e.activeScene().createObject(name).addComponent<ChannelProbe>();
  }
  // Clears the log first, so the result holds the calls of this one raise, and returns a copy that
  // later raises don't alter.
  std::vector<std::string> raised(Channel<int>& c, int v) {
    g_calls.clear();
    c.raise(v);
    return g_calls;
  }
  using Calls = std::vector<std::string>;

  // Outlives the channels that a test body declares. A component still subscribed to such a
  // channel must be destroyed or disabled before the body ends, or its onDisabled would reach a
  // channel that is gone.
  testing_support::EngineHarness e;
};

TEST_F(ChannelTest, CallsInSubscriptionOrderAndTwiceWhenSubscribedTwice) {
  Channel<int> c("Owner", "Ch");
  ChannelProbe& a = probe("A");
  ChannelProbe& b = probe("B");
  c.subscribe<&ChannelProbe::f>(&a);
  c.subscribe<&ChannelProbe::g>(&b);
  // An equal listener is not merged with the first: it gets an entry of its own at the end, hence
  // the third call.
  c.subscribe<&ChannelProbe::f>(&a);
  EXPECT_EQ(raised(c, 5), (Calls{"A.f5", "B.g5", "A.f5"}));
}

TEST_F(ChannelTest, UnsubscribeRemovesTheLastEqualEntry) {
  Channel<int> c("Owner", "Ch");
  ChannelProbe& a = probe("A");
  ChannelProbe& b = probe("B");
  // Entries a1 b1 a2 b2, each entry told apart by what follows it.
  c.subscribe<&ChannelProbe::f>(&a);
  c.subscribe<&ChannelProbe::f>(&b);
  c.subscribe<&ChannelProbe::f>(&a);
  c.subscribe<&ChannelProbe::g>(&b);
  c.unsubscribe<&ChannelProbe::f>(&a);  // a2 goes: a1 b1 b2, not b1 a2 b2
  EXPECT_EQ(raised(c, 1), (Calls{"A.f1", "B.f1", "B.g1"}));
  c.unsubscribe<&ChannelProbe::f>(&b);  // b.f is not b.g
  EXPECT_EQ(raised(c, 2), (Calls{"A.f2", "B.g2"}));
}

TEST_F(ChannelTest, UnsubscribingAnAbsentListenerChangesNothing) {
  Channel<int> c("Owner", "Ch");
  ChannelProbe& a = probe("A");
  ChannelProbe& b = probe("B");
  c.unsubscribe<&ChannelProbe::f>(&a);  // empty channel
  EXPECT_EQ(c.listenerCount(), 0u);
  c.subscribe<&ChannelProbe::f>(&a);
  c.unsubscribe<&ChannelProbe::g>(&a);  // same target, other method
  c.unsubscribe<&ChannelProbe::f>(&b);  // same method, other target
  // Target and method must both match for an entry to go, so A.f survives the two near misses.
  EXPECT_EQ(raised(c, 3), (Calls{"A.f3"}));
}

struct Base {
  int hits = 0;
  void h() { ++hits; }
  // A linker that folds identical functions may give these two one address, so comparing code
  // addresses alone could take them for the same handler.
  void empty1() {}
  void empty2() {}
};
// Comes first in Derived and has size of its own, so on the usual ABIs the Base part lies at an
// offset and a Derived* and a Base* to one object hold different addresses.
struct Other {
  virtual ~Other() = default;
  int pad = 0;
};
struct Derived : Other, Base {};

TEST_F(ChannelTest, ListenerEqualityIsTargetAndMethod) {
  ChannelProbe& a = probe("A");
  ChannelProbe& b = probe("B");
  using L = Listener<int>;
  EXPECT_EQ(L::of<&ChannelProbe::f>(&a), L::of<&ChannelProbe::f>(&a));
  EXPECT_FALSE(L::of<&ChannelProbe::f>(&a) == L::of<&ChannelProbe::g>(&a));
  EXPECT_FALSE(L::of<&ChannelProbe::f>(&a) == L::of<&ChannelProbe::f>(&b));

  // Handlers with identical (empty) bodies still are different methods.
  Base x;
  EXPECT_FALSE(Listener<>::of<&Base::empty1>(&x) == Listener<>::of<&Base::empty2>(&x));
  // The target is the object as the method's class, however it is reached.
  Derived d;
  Base* asBase = &d;
  EXPECT_EQ(Listener<>::of<&Base::h>(&d), Listener<>::of<&Base::h>(asBase));
  Channel<> c("Owner", "Ch");
  c.subscribe<&Base::h>(&d);
  // Subscribed through the Derived pointer and removed through the Base pointer: if the raw
  // addresses were compared, the entry would stay and the count would be 1.
  c.unsubscribe<&Base::h>(asBase);
  EXPECT_EQ(c.listenerCount(), 0u);
  c.subscribe<&Base::empty1>(&x);
  c.unsubscribe<&Base::empty2>(&x);
  EXPECT_EQ(c.listenerCount(), 1u);
}

// Changes its channel while being called.
class ChannelMeddler : public engine::Component {
  ORE_COMPONENT(ChannelMeddler)

 public:
  // Must be set before the first raise, as onRaise uses it unchecked; joiner and leaver may stay
  // null.
  Channel<int>* channel = nullptr;
  ChannelProbe* joiner = nullptr;
  ChannelProbe* leaver = nullptr;
  void onRaise(int v) {
    g_calls.push_back("M" + std::to_string(v));
    // Removes itself too, so it meddles in one raise only and the second raise logs no "M2".
    channel->unsubscribe<&ChannelMeddler::onRaise>(this);
    if (leaver) channel->unsubscribe<&ChannelProbe::f>(leaver);
    if (joiner) channel->subscribe<&ChannelProbe::g>(joiner);
  }
};
ORE_DEFINE_COMPONENT(ChannelMeddler)
void ChannelMeddler::describe(engine::TypeBuilder<ChannelMeddler>&) {}

TEST_F(ChannelTest, ChangesDuringARaiseApplyToLaterRaisesOnly) {
  Channel<int> c("Owner", "Ch");
  ChannelProbe& a = probe("A");
  ChannelProbe& b = probe("B");
  auto& m = e.activeScene().createObject("M").addComponent<ChannelMeddler>();
  m.channel = &c;
  m.joiner = &a;
  m.leaver = &b;
  c.subscribe<&ChannelProbe::f>(&a);
  c.subscribe<&ChannelMeddler::onRaise>(&m);
  c.subscribe<&ChannelProbe::f>(&b);  // removed by the meddler, but this raise still calls it
  EXPECT_EQ(raised(c, 1), (Calls{"A.f1", "M1", "B.f1"}));
  // The list is now A.f, A.g: the meddler and B.f have left, and A.g, appended during the first
  // raise, gets its first call here.
  EXPECT_EQ(raised(c, 2), (Calls{"A.f2", "A.g2"}));
}

// Raises its channel again from inside a handler, and empties it on the way.
struct Nester {
  Channel<int>* channel = nullptr;
  std::vector<int> seen;
  void onRaise(int v) {
    seen.push_back(v);
    if (v > 0) {
      // Empties the channel while the outer raise is still going through its listeners, so what
      // that raise iterates over must stay valid until it returns. Subscribing again gives the
      // nested raise a listener to call.
      channel->unsubscribe<&Nester::onRaise>(this);
      channel->subscribe<&Nester::onRaise>(this);
      channel->raise(v - 1);
    }
  }
};

TEST_F(ChannelTest, NestedRaisesWithChangesInBetweenStaySound) {
  Channel<int> c("Owner", "Ch");
  Nester n;
  n.channel = &c;
  c.subscribe<&Nester::onRaise>(&n);
  c.raise(3);
  EXPECT_EQ(n.seen, (std::vector<int>{3, 2, 1, 0}));
  // The calls with 3, 2 and 1 each remove one entry and add one; the call with 0 changes nothing
  // and ends the nesting.
  EXPECT_EQ(c.listenerCount(), 1u);
}

TEST_F(ChannelTest, ComponentDisabledAndEnabledAgainIsCalledOncePerRaise) {
  Channel<int> c("Owner", "Ch");
  auto& obj = e.activeScene().createObject("P");
  auto& p = obj.addComponent<ChannelProbe>();
  p.joinOnEnable = &c;
  // The probe isn't subscribed yet, so the unsubscribe in onDisabled finds nothing; switching it
  // on again is what joins the channel.
  p.setEnabled(false);
  p.setEnabled(true);
  obj.setActive(false);
  obj.setActive(true);
  EXPECT_EQ(raised(c, 4), (Calls{"P.f4"}));
  obj.setActive(false);
  EXPECT_EQ(raised(c, 5), Calls{});
  obj.setActive(true);
  // Destroying an active object has to run onDisabled as well, otherwise the channel would keep a
  // pointer to a dead probe.
  e.destroyImmediate(obj);
  EXPECT_EQ(c.listenerCount(), 0u);
}

// A component that holds its subscriptions: they leave when it is disabled or destroyed.
class ScopedProbe : public engine::Component {
  ORE_COMPONENT(ScopedProbe)

 public:
  // onEnabled dereferences both channel pointers without a check, so they must be set before the
  // component is first enabled.
  Channel<int>* ints = nullptr;
  Channel<>* plain = nullptr;
  int plainCalls = 0;

  void f(int v) { g_calls.push_back(object().name() + ".f" + std::to_string(v)); }
  void hit() { ++plainCalls; }
  void onEnabled() override {
    subs_.add<&ScopedProbe::f>(*ints, this);
    subs_.add<&ScopedProbe::hit>(*plain, this);
  }
  void onDisabled() override { subs_.clear(); }

 private:
  // Holds one record per add, so clear() takes out as many entries as this component put in and
  // leaves equal ones subscribed elsewhere.
  Subscriptions subs_;
};
ORE_DEFINE_COMPONENT(ScopedProbe)
void ScopedProbe::describe(engine::TypeBuilder<ScopedProbe>&) {}

TEST_F(ChannelTest, ScopedSubscriptionsLeaveWhenDisabledOrDestroyed) {
  Channel<int> ints("Owner", "Ints");
  Channel<> plain("Owner", "Plain");
  auto& obj = e.activeScene().createObject("P");
  // Inactive before the component is added, so onEnabled can't run while the channel pointers are
  // still null.
  obj.setActive(false);
  auto& p = obj.addComponent<ScopedProbe>();
  p.ints = &ints;
  p.plain = &plain;
  // The same listener subscribed by hand stays when the scoped one leaves.
  ints.subscribe<&ScopedProbe::f>(&p);
  obj.setActive(true);
  EXPECT_EQ(raised(ints, 1), (Calls{"P.f1", "P.f1"}));
  plain.raise();
  EXPECT_EQ(p.plainCalls, 1);
  obj.setActive(false);
  // Two equal entries were in the channel and clear() removed one, so the one subscribed by hand
  // still answers.
  EXPECT_EQ(raised(ints, 2), (Calls{"P.f2"}));
  EXPECT_EQ(plain.listenerCount(), 0u);
  // Takes the hand-made entry out, so the count of 1 below is the scoped subscription alone.
  ints.unsubscribe<&ScopedProbe::f>(&p);
  obj.setActive(true);
  EXPECT_EQ(ints.listenerCount(), 1u);
  e.destroyImmediate(obj);
  EXPECT_EQ(ints.listenerCount(), 0u);
  EXPECT_EQ(plain.listenerCount(), 0u);
}

TEST(ChannelTeardown, DestroyingTheEngineLeavesTheChannels) {
  Channel<int> c("Owner", "Ch");
  {
    // Declared inside the block, after the channel, so the engine goes first and its components
    // must leave a channel that is still alive.
    testing_support::EngineHarness e;
    auto& p = e.activeScene().createObject("P").addComponent<ChannelProbe>();
    p.joinOnEnable = &c;
    p.setEnabled(false);
    p.setEnabled(true);
    EXPECT_EQ(c.listenerCount(), 1u);
  }
  EXPECT_EQ(c.listenerCount(), 0u);
}

TEST_F(ChannelTest, RaisingWithoutListenersDoesNothing) {
  Channel<int> c("Owner", "Ch");
  EXPECT_EQ(raised(c, 1), Calls{});
  // A channel emptied again has to behave like one that never had a listener.
  ChannelProbe& a = probe("A");
  c.subscribe<&ChannelProbe::f>(&a);
  c.unsubscribe<&ChannelProbe::f>(&a);
  EXPECT_EQ(c.listenerCount(), 0u);
  EXPECT_EQ(raised(c, 2), Calls{});
}

struct Counter {
  // A plain int is enough even in the threaded test: there only the main thread raises, so only it
  // runs hit().
  int calls = 0;
  void hit() { ++calls; }
};

TEST(ChannelSubscriptions, LeaveAtTheEndOfTheirHoldersScope) {
  Channel<> c("Owner", "Ch");
  Counter n;
  {
    Subscriptions subs;
    subs.add<&Counter::hit>(c, &n);
    // Adding the same listener twice gives two entries and two records, and the end of the block
    // must remove both.
    subs.add<&Counter::hit>(c, &n);
    c.raise();
    EXPECT_EQ(n.calls, 2);
    EXPECT_EQ(subs.size(), 2u);
  }
  c.raise();
  EXPECT_EQ(n.calls, 2);
  EXPECT_EQ(c.listenerCount(), 0u);
}

TEST(ChannelConcurrency, ChangesFromFourThreadsAreAllKept) {
  Channel<> c("Owner", "Ch");
  constexpr int kThreads = 4, kRounds = 3000;
  Counter targets[kThreads];
  // Holds the threads back until all are created, so their changes overlap.
  std::atomic<bool> go{false};
  std::atomic<int> done{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < kRounds; ++i) {
        c.subscribe<&Counter::hit>(&targets[t]);
        // Odd rounds take back one entry, so two rounds leave one. Each thread uses its own target
        // and can't remove another thread's entries.
        if (i % 2) c.unsubscribe<&Counter::hit>(&targets[t]);
      }
      ++done;
    });
  go = true;
  // The main thread keeps raising (and freeing replaced lists) while the others change them.
  while (done < kThreads) c.raise();
  for (auto& th : threads) th.join();

  // 3000 subscriptions less 1500 removals leave 1500 per target, 6000 in all. Subtracting the
  // rounded-down half also fits an odd count: 3 rounds leave 2.
  const int perTarget = kRounds - kRounds / 2;
  EXPECT_EQ(c.listenerCount(), static_cast<size_t>(kThreads * perTarget));
  // How many calls the raises during the run made depends on timing, so counting restarts for one
  // raise over the final list.
  for (auto& t : targets) t.calls = 0;
  c.raise();
  for (auto& t : targets) EXPECT_EQ(t.calls, perTarget);
}

// Owns copies of the event and its fields, because the views handed to the sink need not outlive
// the call.
struct TraceLine {
  std::string ev;
  engine::Value::Map fields;
};

class ChannelTraceTest : public ChannelTest {
 protected:
  void SetUp() override {
    ChannelTest::SetUp();
    engine::trace::setSink([this](std::string_view ev, std::initializer_list<engine::trace::Field> fields) {
      // Other engine events arrive at the same sink and would upset the line count.
      if (ev != "channel") return;
      TraceLine line{std::string(ev), {}};
      for (const auto& [k, v] : fields) line.fields.push_back({std::string(k), v});
      lines.push_back(std::move(line));
    });
  }
  // The sink captures this fixture, so it must be removed before the fixture is destroyed.
  void TearDown() override { engine::trace::setSink(nullptr); }
  std::vector<TraceLine> lines;
};

TEST_F(ChannelTraceTest, EveryRaiseIsReportedWithOwnerNameAndPayload) {
  // These first three raises have no listener from this test: the report doesn't depend on anyone
  // listening.
  PlayerMove::OnTutorialStart.raise();
  PlayerMove::BasketChanqed.raise(3);
  LazerCollision::EnergyNull.raise(true);
  ChannelProbe& a = probe("A");
  Collectibl::OnCoinCollect.subscribe<&ChannelProbe::f>(&a);
  Collectibl::OnCoinCollect.raise(-1);
  // The channel is static and outlives the test, so an entry left here would point to a destroyed
  // probe.
  Collectibl::OnCoinCollect.unsubscribe<&ChannelProbe::f>(&a);

  ASSERT_EQ(lines.size(), 4u);
  using M = engine::Value::Map;
  EXPECT_EQ(engine::Value(lines[0].fields),
            engine::Value(M{{"owner", "PlayerMove"}, {"name", "OnTutorialStart"}}));
  EXPECT_EQ(engine::Value(lines[1].fields),
            engine::Value(M{{"owner", "PlayerMove"}, {"name", "BasketChanqed"}, {"value", 3}}));
  EXPECT_EQ(engine::Value(lines[2].fields),
            engine::Value(M{{"owner", "LazerCollision"}, {"name", "EnergyNull"}, {"value", true}}));
  // Field 2 follows owner and name. This pins the payload as a bool, not a number that stands for
  // one.
  EXPECT_TRUE(lines[2].fields[2].value.isBool());
  EXPECT_EQ(engine::Value(lines[3].fields),
            engine::Value(M{{"owner", "Collectibl"}, {"name", "OnCoinCollect"}, {"value", -1}}));
  EXPECT_EQ(g_calls, (std::vector<std::string>{"A.f-1"}));
}

// Every channel by owner, name and payload, as they appear in traces and in handler types.
TEST(ChannelTable, TwentyChannelsOnTheirOwners) {
  using I = Channel<std::int32_t>;
  using B = Channel<bool>;
  using N = Channel<>;
  // Checked while compiling: a changed payload type stops the build before any test runs.
  static_assert(std::is_same_v<decltype(PlayerMove::OnTutorialStart), N>);
  static_assert(std::is_same_v<decltype(PlayerMove::BasketChanqed), I>);
  static_assert(std::is_same_v<decltype(PlayerMove::OnPlayLazer), B>);
  static_assert(std::is_same_v<decltype(PlayerMove::OnGameRestart), N>);
  static_assert(std::is_same_v<decltype(PlayerMove::EnergyRestart), N>);
  static_assert(std::is_same_v<decltype(PlayerMove::HealthRegeneration), N>);
  static_assert(std::is_same_v<decltype(PlayerMove::HealthMinus), I>);
  static_assert(std::is_same_v<decltype(PlayerMove::OnBilUpgrade), N>);
  static_assert(std::is_same_v<decltype(PlayerMove::OnBilHealth), N>);
  static_assert(std::is_same_v<decltype(LazerCollision::EnergyChanqed), I>);
  static_assert(std::is_same_v<decltype(LazerCollision::EnergyNull), B>);
  static_assert(std::is_same_v<decltype(Collectibl::OnCoinCollect), I>);
  static_assert(std::is_same_v<decltype(DollarCoin::OnDollarCollect), I>);
  static_assert(std::is_same_v<decltype(FinishLevel::OnGameOver), N>);
  static_assert(std::is_same_v<decltype(ButtonUpgrade::OnUpgrade), N>);
  static_assert(std::is_same_v<decltype(ButtonUpgrade::OnButtonRestart), N>);
  static_assert(std::is_same_v<decltype(ButtonLaserUpgrade::OnUpgradeLaser), N>);
  static_assert(std::is_same_v<decltype(ButtonLaserUpgrade::OnButtonLaserRestart), N>);
  static_assert(std::is_same_v<decltype(UpgradeGun::UpgradeOpenGun), N>);
  static_assert(std::is_same_v<decltype(UpgradeResources::UpgradeOpenResources), N>);
  // A plain flag among the channels of PlayerMove, so it has no row in the table below.
  static_assert(std::is_same_v<decltype(PlayerMove::fullBasket), bool>);

  struct Row {
    const char* owner;
    const char* name;
    const char* actualOwner;
    const char* actualName;
  };
  // Takes any channel type, since payloads differ, and reduces it to four strings that fit one
  // array.
  auto row = [](const char* owner, const char* name, const auto& c) {
    return Row{owner, name, c.owner(), c.name()};
  };
  // Written by hand: a new channel is checked only once it has a row here and an assertion above.
  const Row rows[] = {
      row("PlayerMove", "OnTutorialStart", PlayerMove::OnTutorialStart),
      row("PlayerMove", "BasketChanqed", PlayerMove::BasketChanqed),
      row("PlayerMove", "OnPlayLazer", PlayerMove::OnPlayLazer),
      row("PlayerMove", "OnGameRestart", PlayerMove::OnGameRestart),
      row("PlayerMove", "EnergyRestart", PlayerMove::EnergyRestart),
      row("PlayerMove", "HealthRegeneration", PlayerMove::HealthRegeneration),
      row("PlayerMove", "HealthMinus", PlayerMove::HealthMinus),
      row("PlayerMove", "OnBilUpgrade", PlayerMove::OnBilUpgrade),
      row("PlayerMove", "OnBilHealth", PlayerMove::OnBilHealth),
      row("LazerCollision", "EnergyChanqed", LazerCollision::EnergyChanqed),
      row("LazerCollision", "EnergyNull", LazerCollision::EnergyNull),
      row("Collectibl", "OnCoinCollect", Collectibl::OnCoinCollect),
      row("DollarCoin", "OnDollarCollect", DollarCoin::OnDollarCollect),
      row("FinishLevel", "OnGameOver", FinishLevel::OnGameOver),
      row("ButtonUpgrade", "OnUpgrade", ButtonUpgrade::OnUpgrade),
      row("ButtonUpgrade", "OnButtonRestart", ButtonUpgrade::OnButtonRestart),
      row("ButtonLaserUpgrade", "OnUpgradeLaser", ButtonLaserUpgrade::OnUpgradeLaser),
      row("ButtonLaserUpgrade", "OnButtonLaserRestart", ButtonLaserUpgrade::OnButtonLaserRestart),
      row("UpgradeGun", "UpgradeOpenGun", UpgradeGun::UpgradeOpenGun),
      row("UpgradeResources", "UpgradeOpenResources", UpgradeResources::UpgradeOpenResources),
  };
  for (const Row& r : rows) {
    // Compares the text, not the pointers; the name printed on failure tells which row is wrong.
    EXPECT_STREQ(r.actualOwner, r.owner) << r.name;
    EXPECT_STREQ(r.actualName, r.name) << r.name;
  }
}

}  // namespace
}  // namespace game
