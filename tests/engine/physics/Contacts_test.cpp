#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/core/Object.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collision.h"

namespace physics_test {

// Writes every contact callback it gets into a shared log, as "Self: what Other @step".
class ContactLog final : public engine::Component {
  ORE_COMPONENT(ContactLog)

 public:
  // Not owned. While it is null the callbacks write no lines, but collisions is still filled.
  std::vector<std::string>* log = nullptr;
  // Copies of what onCollisionEnter received, kept so that a test can look at contacts and
  // velocity after the step is over.
  std::vector<engine::Collision> collisions;

  void onTriggerEnter(engine::Collider& c) override { write("enter", c); }
  void onTriggerStay(engine::Collider& c) override { write("stay", c); }
  void onTriggerExit(engine::Collider& c) override { write("exit", c); }
  void onCollisionEnter(const engine::Collision& c) override {
    collisions.push_back(c);
    write("collision", *c.collider);
  }

 private:
  void write(const char* what, engine::Collider& other) {
    if (log)
      log->push_back(object().name() + ": " + what + " " + other.object().name() + " @" +
                     std::to_string(engine().time().frameCount()));
  }
};

ORE_DEFINE_COMPONENT(ContactLog)
void ContactLog::describe(engine::TypeBuilder<ContactLog>&) {}

// Switches off the first visitor it meets and destroys the second at once, as game code may.
class Remover final : public engine::Component {
  ORE_COMPONENT(Remover)

 public:
  void onTriggerEnter(engine::Collider& c) override {
    if (++seen_ == 1)
      c.object().setActive(false);
    else
      c.engine().destroyImmediate(c.object());
  }

 private:
  // Enters met so far. The first one switches its visitor off, later ones destroy theirs, so the
  // order in which visitors arrive decides which gets which.
  int seen_ = 0;
};

ORE_DEFINE_COMPONENT(Remover)
void Remover::describe(engine::TypeBuilder<Remover>&) {}

namespace {

using engine::Vec3;

class ContactsTest : public PhysicsFixture {
 protected:
  // May be called several times on one object; each call adds another ContactLog, and all of them
  // share the fixture's log.
  ContactLog& listen(engine::Object& o) {
    auto& l = o.addComponent<ContactLog>();
    l.log = &log;
    return l;
  }
  /// The log lines without their step numbers.
  std::vector<std::string> plain() const {
    std::vector<std::string> out;
    // Cuts at the first " @", so an object name in these tests must not contain that pair of
    // characters.
    for (const auto& l : log) out.push_back(l.substr(0, l.find(" @")));
    return out;
  }
  // Compares whole lines without the step number, so "Zone: enter Ball" does not match a line
  // about another object whose name merely starts the same way.
  size_t count(const std::string& line) const {
    size_t n = 0;
    for (const auto& l : plain()) n += l == line;
    return n;
  }
  std::vector<std::string> log;
};

// The zone reaches 1 m from its centre and the ball has a radius of 0.5 m, which gives the 1.5 m
// used below. In each pair of lines the zone comes first, as it was created first.
TEST_F(ContactsTest, TriggerReportsEnterThenStaysThenExitToBothSides) {
  engine::BoxCollider& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
  listen(zone.object());
  engine::Object& ball = make("Ball", {-3, 0, 0});
  ball.addComponent<engine::SphereCollider>();
  auto& rb = ball.addComponent<engine::RigidBody>();
  rb.setUseGravity(false);
  rb.setVelocity({5, 0, 0});
  listen(ball);
  steps(80);  // from x = -3 to x = 5: in from x = -1.5 to 1.5

  const auto lines = plain();
  // Guards the indexing below: two enters, two exits and at least one pair of stays.
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "Zone: enter Ball");
  EXPECT_EQ(lines[1], "Ball: enter Zone");
  EXPECT_EQ(lines[lines.size() - 2], "Zone: exit Ball");
  EXPECT_EQ(lines.back(), "Ball: exit Zone");
  EXPECT_EQ(count("Zone: enter Ball"), 1u);
  EXPECT_EQ(count("Zone: exit Ball"), 1u);
  // 3 m inside at 5 m/s is 30 steps; the first stay comes the step after the enter.
  const size_t stays = count("Zone: stay Ball");
  EXPECT_GE(stays, 28u);
  EXPECT_LE(stays, 31u);
  EXPECT_EQ(count("Ball: stay Zone"), stays);
  // Compares the parts from '@' on: log[0] is the first enter and log[2] the first stay, and they
  // must not carry the same step number.
  EXPECT_NE(log[0].substr(log[0].find('@')), log[2].substr(log[2].find('@')));
}

TEST_F(ContactsTest, CollisionEnterOncePerNewContact) {
  engine::BoxCollider& ground = box("Ground", {0, -0.5f, 0}, {10, 1, 10});
  listen(ground.object());
  engine::RigidBody& cubeBody = cube("Cube", {0, 3, 0});
  ContactLog& cubeLog = listen(cubeBody.object());
  steps(150);
  EXPECT_EQ(count("Cube: collision Ground"), 1u);
  EXPECT_EQ(count("Ground: collision Cube"), 1u);
  ASSERT_EQ(cubeLog.collisions.size(), 1u);
  const engine::Collision& hit = cubeLog.collisions[0];
  EXPECT_EQ(hit.collider, &ground);
  EXPECT_EQ(hit.rigidbody(), nullptr);
  ASSERT_FALSE(hit.contacts.empty());
  for (const auto& p : hit.contacts) {
    EXPECT_GT(p.normal.y, 0.99f);        // away from the ground, toward the cube
    EXPECT_NEAR(p.point.y, 0.0f, 0.1f);  // within the step's penetration
  }
  EXPECT_LT(hit.relativeVelocity.y, -6.0f);  // fell 2.5 m: about 7 m/s
  EXPECT_NEAR(hit.relativeVelocity.x, 0.0f, 1e-4f);

  // Lifted off and dropped again: a new contact, a new enter.
  cubeBody.transform().setPosition({0, 3, 0});
  steps(150);
  EXPECT_EQ(count("Cube: collision Ground"), 2u);
}

TEST_F(ContactsTest, KinematicBodyMovedIntoATriggerFiresIt) {
  engine::BoxCollider& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
  listen(zone.object());
  engine::Object& mover = make("Mover", {-4, 0, 0});
  mover.addComponent<engine::BoxCollider>();
  auto& rb = mover.addComponent<engine::RigidBody>();
  rb.setIsKinematic(true);
  listen(mover);
  // Ends in the very step that logs something, so no stay can follow the enters. The limit of 30
  // steps, 6 m of travel, keeps the loop finite if the trigger stays silent.
  for (int i = 0; i < 30 && log.empty(); ++i) {
    rb.movePosition(rb.position() + Vec3(0.2f, 0, 0));
    steps(1);
  }
  ASSERT_EQ(plain().size(), 2u);
  EXPECT_EQ(plain()[0], "Zone: enter Mover");
  EXPECT_EQ(plain()[1], "Mover: enter Zone");
  // The mover advances 0.2 m a step, from -1.6 to -1.4 across the meeting point, so the tolerance
  // is one step's travel.
  EXPECT_NEAR(rb.position().x, -1.5f, 0.2f);  // the faces meet with the mover at x = -1.5
}

TEST_F(ContactsTest, ExitsComeBeforeEntersAndEachGroupGoesByCreationOrder) {
  // B is made before A on purpose: by creation order alone B's enter would come ahead of A's exit,
  // so the expected list shows that exits go first.
  engine::BoxCollider& b = box("B", {10, 0, 0}, {2, 2, 2}, true);
  engine::BoxCollider& a = box("A", {0, 0, 0}, {2, 2, 2}, true);
  engine::BoxCollider& c = box("C", {10, 0, 0}, {2, 2, 2}, true);
  for (engine::Collider* z : {static_cast<engine::Collider*>(&a), static_cast<engine::Collider*>(&b),
                              static_cast<engine::Collider*>(&c)})
    listen(z->object());
  engine::RigidBody& rb = cube("Visitor", {0, 0, 0}, false);
  steps(2);
  // Drops A's enter and stay from the two settling steps, leaving just the step under test.
  log.clear();
  rb.transform().setPosition({10, 0, 0});  // leaves A, enters B and C in one step
  steps(1);
  EXPECT_EQ(plain(), (std::vector<std::string>{"A: exit Visitor", "B: enter Visitor", "C: enter Visitor"}));
}

// Part has a collider but no body of its own; it belongs to the body on its parent. Messages name
// the collider's object, so the zone reads "Part", while the Body object, which has no collider,
// still hears about the zone after Part has.
TEST_F(ContactsTest, EveryActiveComponentOfBothObjectsAndOfTheBodyObjectHearsIt) {
  engine::BoxCollider& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
  listen(zone.object());
  // The middle one of three logs is disabled, so the zone must write two lines and not three.
  listen(zone.object()).setEnabled(false);
  listen(zone.object());
  engine::Object& body = make("Body", {0, 0, 0});
  auto& rb = body.addComponent<engine::RigidBody>();
  rb.setUseGravity(false);
  listen(body);
  engine::Object& part = e.activeScene().createObject("Part", &body.transform());
  part.addComponent<engine::SphereCollider>();
  listen(part);
  steps(1);
  EXPECT_EQ(plain(), (std::vector<std::string>{"Zone: enter Part", "Zone: enter Part", "Part: enter Zone",
                                               "Body: enter Zone"}));
}

TEST_F(ContactsTest, ADisabledColliderLeavesWithoutAnExitAndEntersAgainWhenEnabled) {
  engine::BoxCollider& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
  listen(zone.object());
  engine::RigidBody& rb = cube("Visitor", {0, 0, 0}, false);
  steps(2);
  auto* collider = rb.object().getComponent<engine::Collider>();
  collider->setEnabled(false);
  steps(2);
  collider->setEnabled(true);
  steps(1);
  EXPECT_EQ(plain(),
            (std::vector<std::string>{"Zone: enter Visitor", "Zone: stay Visitor", "Zone: enter Visitor"}));
}

TEST_F(ContactsTest, CallbacksMaySwitchOffAndDestroyWhatTheyMeet) {
  engine::BoxCollider& zone = box("Zone", {0, 0, 0}, {4, 2, 2}, true);
  // Added before the zone's ContactLog, so Remover has already acted on a visitor by the time that
  // log would be called. Both visitors lie inside the 4 m wide zone from the start, and First,
  // created earlier, is the one switched off.
  zone.object().addComponent<Remover>();
  listen(zone.object());
  listen(cube("First", {-1, 0, 0}, false).object());
  listen(cube("Second", {1, 0, 0}, false).object());
  steps(3);
  // A switched-off visitor is still named to the zone's later components, but its own hear
  // nothing; once a visitor is destroyed nobody hears of it any more. No exit follows.
  EXPECT_EQ(plain(), (std::vector<std::string>{"Zone: enter First"}));
  EXPECT_EQ(e.find("Second"), nullptr);
  // The zone's own collider is left: First still exists but is inactive and is not counted.
  EXPECT_EQ(world->colliderCount(), 1u);
}

TEST_F(ContactsTest, NoContactsWithoutABodyOrBetweenSolidsWithoutADynamicOne) {
  // All four objects overlap around the origin, so silence between a pair comes from the rules on
  // bodies and triggers and not from distance.
  box("Zone", {0, 0, 0}, {2, 2, 2}, true);
  listen(box("StaticBox", {0, 0, 0}, {1, 1, 1}).object());
  listen(box("StaticTrigger", {0.5f, 0, 0}, {1, 1, 1}, true).object());
  engine::Object& k = make("Kinematic", {0, 0, 0});
  k.addComponent<engine::BoxCollider>();
  k.addComponent<engine::RigidBody>().setIsKinematic(true);
  listen(k);
  steps(3);
  // Only the kinematic body meets the two triggers; the two solids without a dynamic body
  // and the static pairs stay silent.
  EXPECT_EQ(count("StaticBox: collision Kinematic"), 0u);
  EXPECT_EQ(count("Kinematic: enter Zone"), 1u);
  EXPECT_EQ(count("Kinematic: enter StaticTrigger"), 1u);
  EXPECT_EQ(count("StaticTrigger: enter StaticBox"), 0u);
}

TEST_F(ContactsTest, TraceReportsEntersAndExitsOfBothKinds) {
  std::vector<std::string> lines;
  // The sink holds a reference to the local vector, so it must be taken out again before the test
  // returns. It passes over events other than contacts.
  engine::trace::setSink([&](std::string_view ev, std::initializer_list<engine::trace::Field> fields) {
    if (ev != "contact") return;
    std::string line;
    // Each field ends with a space, the last one too, which is why the expected strings have a
    // trailing space.
    for (const auto& [k, v] : fields) line += std::string(k) + "=" + v.asString() + " ";
    lines.push_back(line);
  });
  box("Ground", {0, -0.5f, 0}, {10, 1, 10});
  box("Zone", {0, 3, 0}, {1, 1, 1}, true);
  // Starts inside the zone, leaves it after falling 1 m and lands on the ground after 2.5 m, which
  // gives the three events in order. No listener is attached: the trace does not depend on one.
  cube("Cube", {0, 3, 0});
  steps(100);
  engine::trace::setSink(nullptr);
  EXPECT_EQ(lines, (std::vector<std::string>{"kind=trigger phase=enter a=Zone b=Cube ",
                                             "kind=trigger phase=exit a=Zone b=Cube ",
                                             "kind=collision phase=enter a=Ground b=Cube "}));
}

// A scene unloading takes the overlapping pairs of its objects with it in one pass; the
// pairs of what stays (the persistent scene's zone and the ball moving through it) are
// kept, so the zone goes on hearing the ball.
TEST_F(ContactsTest, AnUnloadedPileLeavesThePairsOfWhatStays) {
  const auto persistent = [&](const std::string& name, Vec3 position) -> engine::Object& {
    engine::Object& o = e.persistentScene().createObject(name);
    o.transform().setPosition(position);
    return o;
  };
  auto& zone = persistent("Zone", {0, 0, 0}).addComponent<engine::BoxCollider>();
  zone.setSize({4, 4, 4});
  zone.setIsTrigger(true);
  listen(zone.object());
  engine::Object& ball = persistent("Ball", {-1, 0, 0});
  ball.addComponent<engine::SphereCollider>();
  auto& rb = ball.addComponent<engine::RigidBody>();
  rb.setUseGravity(false);
  rb.setVelocity({1, 0, 0});
  for (int i = 0; i < 60; ++i) cube("Coin" + std::to_string(i), {10, 0, 0}, false);
  steps(5);
  ASSERT_EQ(count("Zone: enter Ball"), 1u);

  e.setSceneLoader([](engine::Engine& en, const std::string&, int, std::string&) {
    return std::make_unique<engine::Scene>(en, "Empty", -1);
  });
  std::string error;
  ASSERT_TRUE(e.loadSceneNow("empty.json", -1, error)) << error;
  log.clear();
  steps(10);
  EXPECT_EQ(count("Zone: stay Ball"), 10u);
  EXPECT_EQ(count("Zone: exit Ball"), 0u);
}

// A kinematic body made only of triggers rests in Bullet while it stands still; whatever
// comes to it, or wherever it is brought, is met as when it was awake.
TEST_F(ContactsTest, AKinematicTriggerAtRestMeetsWhatComesAndWhereItGoes) {
  enum class Act { MoveStaticIn, MakeStaticInside, SwitchStaticOnInside, MoveZoneOnto, PutZoneOnto };
  const std::pair<Act, const char*> cases[] = {
      {Act::MoveStaticIn, "a static collider moved in by code"},
      {Act::MakeStaticInside, "a static collider made inside"},
      {Act::SwitchStaticOnInside, "a static collider switched on inside"},
      {Act::MoveZoneOnto, "the zone moved onto a static collider"},
      {Act::PutZoneOnto, "the zone put onto a static collider by code"},
  };
  for (const auto& [act, name] : cases) {
    SCOPED_TRACE(name);
    log.clear();
    engine::Object& zone = make("Zone", {0, 0, 0});
    zone.addComponent<engine::BoxCollider>().setIsTrigger(true);
    auto& body = zone.addComponent<engine::RigidBody>();
    body.setIsKinematic(true);
    listen(zone);
    if (act != Act::MakeStaticInside) box("Visitor", {8, 0, 0}, {1, 1, 1});
    steps(5);
    ASSERT_TRUE(log.empty());
    switch (act) {
      case Act::MoveStaticIn:
        e.find("Visitor")->transform().setPosition({0, 0, 0});
        break;
      case Act::MakeStaticInside:
        box("Visitor", {0.5f, 0, 0}, {1, 1, 1});
        break;
      case Act::SwitchStaticOnInside: {
        engine::Object& v = *e.find("Visitor");
        v.getComponent<engine::BoxCollider>()->setEnabled(false);
        steps(3);
        v.transform().setPosition({0, 0, 0});
        steps(3);
        v.getComponent<engine::BoxCollider>()->setEnabled(true);
        break;
      }
      case Act::MoveZoneOnto:
        body.movePosition({8, 0, 0});
        break;
      case Act::PutZoneOnto:
        zone.transform().setPosition({8, 0, 0});
        break;
    }
    steps(3);
    // A moved body's triggers follow it after its step: they meet what is there a step later.
    EXPECT_EQ(count("Zone: enter Visitor"), 1u);
    EXPECT_EQ(count("Zone: stay Visitor"), act == Act::MoveZoneOnto ? 1u : 2u);
    e.find("Visitor")->transform().setPosition({-8, 0, 0});
    zone.transform().setPosition({0, 0, 0});
    steps(2);
    EXPECT_EQ(count("Zone: exit Visitor"), 1u);
    e.destroyImmediate(*e.find("Visitor"));
    e.destroyImmediate(zone);
  }
}

// A dynamic body asleep in a resting zone stays asleep and in it: neither is looked at,
// the contact is kept. (A zone that never rests wakes it every step.)
TEST_F(ContactsTest, ASleepingBodyInAZoneAtRestStaysInIt) {
  engine::Object& zone = make("Zone", {0, 0, 0});
  zone.addComponent<engine::BoxCollider>().setIsTrigger(true);
  zone.addComponent<engine::RigidBody>().setIsKinematic(true);
  listen(zone);
  engine::RigidBody& visitor = cube("Visitor", {0, 0, 0}, false);
  steps(3);
  visitor.sleep();
  log.clear();
  steps(10);
  EXPECT_TRUE(visitor.isSleeping());
  EXPECT_EQ(count("Zone: stay Visitor"), 10u);
  EXPECT_EQ(plain().size(), 10u);
}

}  // namespace
}  // namespace physics_test
