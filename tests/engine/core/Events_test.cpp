/*
 * Runs event lists from both sources: bindings parsed from content values and callbacks added in
 * code. ValueTraits::from() resolves a binding's target through a ValueContext, and invoke() then
 * calls the operation that describe() registered under that name. EventTarget writes down every
 * call with its argument as text, so one vector comparison covers both order and values. The
 * fixture joins these parts with one object "a" that carries the target.
 */
#include "engine/core/Events.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "support/EngineHarness.h"

using namespace engine;

namespace {

class EventTarget final : public Component {
  ORE_COMPONENT(EventTarget)

 public:
  std::vector<std::string> calls;
  void Ping() { calls.push_back("Ping"); }
  void Add(int n) { calls.push_back("Add " + std::to_string(n)); }
  void Tab(int index) { calls.push_back("Tab " + std::to_string(index)); }
};

ORE_DEFINE_COMPONENT(EventTarget)
void EventTarget::describe(TypeBuilder<EventTarget>& t) {
  // Bindings find an operation by this text, not by the C++ method name, so content breaks if the
  // text changes.
  t.op("Ping", &EventTarget::Ping);
  t.op("Add", &EventTarget::Add);
  t.op("Tab", &EventTarget::Tab);
}

// Resolves "#name" and "#name/Type" against objects by name, as a scene file's ids would.
class NamesContext : public ValueContext {
 public:
  std::map<std::string, Object*> objects;
  Object* object(const Value& v, std::string& error) override {
    if (!v.isString()) return ValueContext::object(v, error);
    // The first character is taken to be '#' and dropped without a look. "#a/EventTarget" becomes
    // "a/EventTarget", then "a"; without a slash, find() gives npos and the whole rest is the
    // name.
    std::string id = v.asString().substr(1);
    id = id.substr(0, id.find('/'));
    auto it = objects.find(id);
    if (it == objects.end()) return error = "no object \"#" + id + "\"", nullptr;
    return it->second;
  }
};

Value binding(const char* target, const char* op, std::optional<Value::Array> args = std::nullopt) {
  Value::Map m{{"target", target}, {"op", op}};
  // Without args the key is left out entirely, which is how a binding says it has no arguments of
  // its own; an empty array would still write the key.
  if (args) m.push_back({"args", Value(*args)});
  return m;
}

struct EventsTest : ::testing::Test {
  testing_support::EngineHarness e;
  // Members are initialised in declaration order, so the engine has to stay above the object and
  // the object above its component.
  Object& a = e.activeScene().createObject("a");
  EventTarget& target = a.addComponent<EventTarget>();
  NamesContext ctx;
  EventsTest() {
    EventTarget::staticType();  // registered by name, as a module's registerXTypes() does
    ctx.objects["a"] = &a;
  }
};

}  // namespace

TEST_F(EventsTest, BindingsFromContentCallTheirOperationsInOrder) {
  EventList list;
  std::string err;
  const Value v =
      Value::Array{binding("#a/EventTarget", "Ping"), binding("#a/EventTarget", "Add", Value::Array{4})};
  ASSERT_TRUE(ValueTraits<EventList>::from(v, list, ctx, err)) << err;
  int code = 0;
  list.add([&] { ++code; });
  list.invoke();
  EXPECT_EQ(target.calls, (std::vector<std::string>{"Ping", "Add 4"}));
  EXPECT_EQ(code, 1);
  // Written back (as a template copy does), the bindings survive and code callbacks do not.
  EventList copy;
  ASSERT_TRUE(ValueTraits<EventList>::from(ValueTraits<EventList>::to(list), copy, ctx, err)) << err;
  EXPECT_EQ(copy.size(), 2u);
}

TEST_F(EventsTest, BadBindingsAreLoadErrorsThatSayWhere) {
  struct Case {
    Value value;
    const char* error;
  } cases[] = {
      {Value::Array{binding("#a", "Ping")}, "[0]/target: expected \"#id/Component\", got \"#a\""},
      {Value::Array{binding("#a/Nope", "Ping")}, "[0]/target: unknown component type \"Nope\""},
      {Value::Array{binding("#b/EventTarget", "Ping")}, "[0]/target: no object \"#b\""},
      {Value::Array{binding("#a/EventTarget", "Pong")}, "[0]/op: EventTarget has no operation \"Pong\""},
      {Value::Array{binding("#a/EventTarget", "Ping"), binding("#a/EventTarget", "Add")},
       "[1]/args: EventTarget.Add takes 1 argument(s), got 0"},
      {Value::Array{Value::Map{{"target", "#a/EventTarget"}, {"op", "Ping"}, {"when", 1}}},
       "[0]: unknown key \"when\" (expected target, op, args)"},
      {Value("Ping"), "expected a list of { \"target\", \"op\", \"args\" } bindings"},
  };
  // The number in brackets is the binding's place in the list: the bad "Add" follows a good
  // "Ping", so its error starts with [1].
  for (const Case& c : cases) {
    EventList list;
    std::string err;
    EXPECT_FALSE(ValueTraits<EventList>::from(c.value, list, ctx, err));
    EXPECT_EQ(err, c.error);
  }
}

TEST_F(EventsTest, InvokeWorksOnASnapshot) {
  EventList list;
  std::vector<int> order;
  // The first callback empties and refills the list while invoke() is running. The callback for 2
  // still runs because the call works on its snapshot, and 3 has to wait for the second invoke().
  list.add([&] {
    order.push_back(1);
    list.clear();
    list.add([&] { order.push_back(3); });
  });
  list.add([&] { order.push_back(2); });
  list.invoke();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  list.invoke();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(EventsTest, BindingsToRemovedComponentsAreSkipped) {
  EventList list;
  list.addBinding(target, "Ping");
  e.destroyImmediate(a);
  list.invoke();  // nothing to call, nothing to report
  SUCCEED();
}

TEST_F(EventsTest, EventArgumentsReachBindingsWithoutTheirOwn) {
  Event<int> changed;
  std::string err;
  const Value v =
      Value::Array{binding("#a/EventTarget", "Tab"), binding("#a/EventTarget", "Tab", Value::Array{9})};
  ASSERT_TRUE(ValueTraits<Event<int>>::from(v, changed, ctx, err)) << err;
  int seen = -1;
  changed.add([&](int i) { seen = i; });
  // The first binding has no args and receives the event's 2; the second keeps its own 9. The code
  // callback gets the event's value as well.
  changed.invoke(2);
  EXPECT_EQ(target.calls, (std::vector<std::string>{"Tab 2", "Tab 9"}));
  EXPECT_EQ(seen, 2);
}

TEST_F(EventsTest, AFailingCallLogsOneError) {
  EventBinding b;
  b.target = &target;
  b.op = "Add";
  // Text where Add takes an int: a binding built by hand skips the checks made on loading, so the
  // mismatch shows up only when the call is made.
  b.args = {Value("four")};
  b.hasArgs = true;
  EventList list;
  list.addBinding(b);
  std::vector<std::string> lines;
  const int id = log::addListener([&](log::Level l, std::string_view text) {
    if (l == log::Level::Error) lines.emplace_back(text);
  });
  list.invoke();
  // The listener holds a reference to lines, so it must be gone before that vector is destroyed.
  log::removeListener(id);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "a: EventTarget.Add: argument 1: expected an integer");
}
