// The ageing list: refresh instead of duplicates, one expiry per pass, empty references.
#include "src/util/ManagedList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/EngineHarness.h"

namespace game {
namespace {

using Item = std::shared_ptr<int>;

std::vector<int> lives(const ManagedList<Item>& list) {
  std::vector<int> out;
  for (const auto& e : list.elements) out.push_back(e.life);
  return out;
}

// Each step pushes or ages and then compares the whole list. Ageing adds 1 to each life and takes
// out an entry whose life would go past 5, so one that is not pushed again leaves on the sixth
// pass. At most one expires per pass: when a and b are both due, a leaves first, b reaches 6, and
// b goes on the pass after.
TEST(ManagedListTest, AgeingSequences) {
  const Item a = std::make_shared<int>(1), b = std::make_shared<int>(2);
  struct Step {
    enum { PushA, PushB, Age } what;
    std::vector<int> livesAfter;  // a first when both are there
    std::vector<const Item*> present;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const auto A = Step::PushA, B = Step::PushB, G = Step::Age;
  const Case cases[] = {
      {"pushed twice", {{A, {0}, {&a}}, {A, {0}, {&a}}}},
      {"one entry",
       {{A, {0}, {&a}},
        {G, {1}, {&a}},
        {G, {2}, {&a}},
        {G, {3}, {&a}},
        {G, {4}, {&a}},
        {G, {5}, {&a}},
        {G, {}, {}}}},
      {"two entries expire one per pass",
       {{A, {0}, {&a}},
        {B, {0, 0}, {&a, &b}},
        {G, {1, 1}, {&a, &b}},
        {G, {2, 2}, {&a, &b}},
        {G, {3, 3}, {&a, &b}},
        {G, {4, 4}, {&a, &b}},
        {G, {5, 5}, {&a, &b}},
        {G, {6}, {&b}},
        {G, {}, {}}}},
      {"refresh resets life",
       {{A, {0}, {&a}}, {G, {1}, {&a}}, {G, {2}, {&a}}, {G, {3}, {&a}}, {G, {4}, {&a}}, {A, {0}, {&a}}}},
  };
  for (const Case& c : cases) {
    ManagedList<Item> list;
    int n = 0;
    for (const Step& s : c.steps) {
      if (s.what == Step::PushA) list.SmartPush(a);
      if (s.what == Step::PushB) list.SmartPush(b);
      if (s.what == Step::Age) list.Age();
      ++n;
      EXPECT_EQ(lives(list), s.livesAfter) << c.name << ", step " << n;
      // Stops the test on a wrong count, since the loop below would otherwise index past the end
      // of the list.
      ASSERT_EQ(list.Count(), static_cast<int>(s.present.size())) << c.name << ", step " << n;
      for (size_t i = 0; i < s.present.size(); ++i)
        EXPECT_EQ(list[static_cast<int>(i)], *s.present[i]) << c.name;
    }
  }
}

// Each round sets the life back to 0 and then ages it to 1, so it stays far from the limit however
// many rounds follow.
TEST(ManagedListTest, PushingOnEveryPassKeepsAnEntryForever) {
  const Item a = std::make_shared<int>(1);
  ManagedList<Item> list;
  for (int pass = 0; pass < 50; ++pass) {
    list.SmartPush(a);
    list.Age();
  }
  EXPECT_EQ(lives(list), std::vector<int>{1});
}

// An empty reference is accepted and counted when pushed. The next ageing pass takes it out at
// once, without waiting for its life to run out.
TEST(ManagedListTest, EmptyReferencesLeaveOnTheNextPass) {
  ManagedList<Item> list;
  const Item a = std::make_shared<int>(1);
  list.SmartPush(a);
  list.SmartPush(nullptr);
  EXPECT_EQ(list.Count(), 2);
  list.Age();
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0], a);

  // Weak handles count as empty once their target is gone.
  testing_support::EngineHarness e;
  ManagedList<engine::Ref<engine::Object>> objects;
  engine::Object& kept = e.activeScene().createObject("Kept");
  engine::Object& gone = e.activeScene().createObject("Gone");
  objects.SmartPush(&kept);
  objects.SmartPush(&gone);
  // A second push of the same target is recognised through the weak handle as well, so the count
  // stays at 2.
  objects.SmartPush(&gone);
  EXPECT_EQ(objects.Count(), 2);
  // From here on the reference gone must not be used; the list notices the loss only when it ages.
  e.destroyImmediate(gone);
  objects.Age();
  ASSERT_EQ(objects.Count(), 1);
  EXPECT_EQ(objects[0].get(), &kept);
}

// Despite its name Pop removes nothing, so the count is still 2 afterwards, and an empty list
// gives null. Pushing x again refreshes it in place and doesn't move it to the end, so y is still
// last.
TEST(ManagedListTest, PopPeeksAtTheLastEntry) {
  ManagedList<int*> list;
  EXPECT_EQ(list.Pop(), nullptr);
  int x = 0, y = 0;
  list.SmartPush(&x);
  list.SmartPush(&y);
  list.SmartPush(&x);
  EXPECT_EQ(list.Pop(), &y);
  EXPECT_EQ(list.Count(), 2);
}

}  // namespace
}  // namespace game
