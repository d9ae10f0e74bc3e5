// The array, list, set and flag helpers, and the messages they write instead of failing.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Random.h"
#include "src/util/ArrUtil.h"
#include "src/util/ArrayExtend.h"
#include "src/util/EnumExtend.h"
#include "src/util/HashSetExtend.h"
#include "src/util/ListExtend.h"
#include "tests/src/util/MessageCapture.h"

namespace game {
namespace {

using Ints = std::vector<int>;
// Shared by the plain and the optional form of Resize, which must report the same text.
const std::string kNegative = "[ArrUtil.Resize ERROR] Cannot resize to a negative number!";

// The second argument is a change in length, not the new length. Added elements are zero, and the
// result is the length after the call.
TEST(ArrUtilTest, ResizeKeepsLeadingElementsAndRefusesNegativeLengths) {
  struct Case {
    Ints before;
    int addSize;
    Ints after;
    std::vector<std::string> messages;
  };
  // Shrinking 2 by 2 reaches exactly 0 and is allowed without a message. Shrinking 2 by 5 would
  // give -3, so the array stays as it was, the old length 2 is returned and one message is
  // written.
  const Case cases[] = {
      {{1, 2}, 0, {1, 2}, {}}, {{1, 2}, 2, {1, 2, 0, 0}, {}},     {{1, 2, 3}, -2, {1}, {}},
      {{1, 2}, -2, {}, {}},    {{1, 2}, -5, {1, 2}, {kNegative}},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case keeps one case's messages out of the next comparison.
    MessageCapture log;
    Ints arr = c.before;
    EXPECT_EQ(ArrUtil::Resize(arr, c.addSize), static_cast<int>(c.after.size())) << c.addSize;
    EXPECT_EQ(arr, c.after) << c.addSize;
    EXPECT_EQ(log.lines, c.messages) << c.addSize;
  }
}

// An empty optional stands for a missing array. It holds an array after the call in all three
// cases, even when the resize itself is refused: 0 - 1 is negative, so a message is written, but
// the optional still ends up with an empty array.
TEST(ArrUtilTest, ResizeOfAnAbsentArrayStartsFromAnEmptyOne) {
  MessageCapture log;
  std::optional<Ints> none;
  EXPECT_EQ(ArrUtil::Resize(none, 0), 0);
  EXPECT_EQ(none, Ints{});
  std::optional<Ints> grown;
  EXPECT_EQ(ArrUtil::Resize(grown, 3), 3);
  EXPECT_EQ(grown, (Ints{0, 0, 0}));
  std::optional<Ints> negative;
  EXPECT_EQ(ArrUtil::Resize(negative, -1), 0);
  EXPECT_EQ(negative, Ints{});
  // One capture spans all three calls, so this also shows that the first two wrote nothing.
  EXPECT_EQ(log.lines, std::vector<std::string>{kNegative});
}

// Here the argument is an index, and true means that the array had to grow. With 3 elements index
// 2 is already valid; index 5 needs length 6. Index 6 then equals the length, the first invalid
// index, and grows the array by one.
TEST(ArrUtilTest, AutoResizeMakesTheIndexValid) {
  Ints arr{7, 8, 9};
  EXPECT_FALSE(ArrUtil::AutoResize(arr, 2));
  EXPECT_EQ(arr.size(), 3u);
  EXPECT_TRUE(ArrUtil::AutoResize(arr, 5));
  EXPECT_EQ(arr, (Ints{7, 8, 9, 0, 0, 0}));
  EXPECT_TRUE(ArrUtil::AutoResize(arr, 6));
  EXPECT_EQ(arr.size(), 7u);
}

// AddElement hands back the added element, and combining with an empty list changes nothing.
TEST(ArrUtilTest, AddElementAndCombineAppendInOrder) {
  std::vector<std::string> arr{"a"};
  EXPECT_EQ(ArrUtil::AddElement(arr, std::string("b")), "b");
  ArrUtil::Combine(arr, {"c", "d"});
  ArrUtil::Combine(arr, {});
  EXPECT_EQ(arr, (std::vector<std::string>{"a", "b", "c", "d"}));
}

// Leaving the id out means the last element. On an empty array that works out as 0 - 1, which is
// why the message names id -1. An explicit -1 is not a shorthand for the last element; it is
// reported and nothing is removed.
TEST(ArrUtilTest, RemoveElementByIdOrLastAndReportsBadIds) {
  struct Case {
    Ints before;
    std::optional<int> id;
    Ints after;
    std::vector<std::string> messages;
  };
  const auto outside = [](int id) {
    return std::vector<std::string>{"[ArrUtil.RemoveElement ERROR] id " + std::to_string(id) +
                                    " outside array bounds!"};
  };
  const Case cases[] = {
      {{1, 2, 3}, 1, {1, 3}, {}},
      {{1, 2, 3}, 0, {2, 3}, {}},
      {{1, 2, 3}, std::nullopt, {1, 2}, {}},
      {{}, std::nullopt, {}, outside(-1)},
      {{1, 2, 3}, 3, {1, 2, 3}, outside(3)},
      {{1, 2, 3}, -1, {1, 2, 3}, outside(-1)},
  };
  for (const Case& c : cases) {
    MessageCapture log;
    Ints arr = c.before;
    ArrUtil::RemoveElement(arr, c.id);
    // -99 only marks a missing id in the failure text; -1 would be confused with the case that
    // really passes -1.
    EXPECT_EQ(arr, c.after) << c.id.value_or(-99);
    EXPECT_EQ(log.lines, c.messages) << c.id.value_or(-99);
  }
}

// Both indices are checked before anything moves, so a bad one leaves the array whole. The message
// is the same whichever index is wrong; its 3 is the array length, and index 3 itself is refused.
// Swapping an element with itself is valid and silent.
TEST(ArrUtilTest, SwapExchangesInPlaceOrReportsEitherIndexOutOfRange) {
  const std::string outOfRange = "[Varnel.ArrUtil.Swap ERROR] Array index out of range 0 - 3, aborting.";
  struct Case {
    int a, b;
    Ints after;
    bool reported;
  };
  const Case cases[] = {
      {0, 2, {3, 2, 1}, false}, {1, 1, {1, 2, 3}, false}, {0, 3, {1, 2, 3}, true},
      {3, 0, {1, 2, 3}, true},  {-1, 0, {1, 2, 3}, true}, {0, -1, {1, 2, 3}, true},
  };
  for (const Case& c : cases) {
    MessageCapture log;
    Ints arr{1, 2, 3};
    ArrUtil::Swap(arr, c.a, c.b);
    EXPECT_EQ(arr, c.after) << c.a << "," << c.b;
    EXPECT_EQ(log.lines, c.reported ? std::vector<std::string>{outOfRange} : std::vector<std::string>{})
        << c.a << "," << c.b;
  }
}

// 9 stands at positions 1 and 3. Two predicate calls, for 4 and 9, show that the search ends at
// the first match. No match, or an empty list, gives -1.
TEST(IndexOfTest, FirstMatchStopsThePredicate) {
  const Ints values{4, 9, 16, 9};
  int calls = 0;
  const auto isNine = [&](int v) {
    ++calls;
    return v == 9;
  };
  EXPECT_EQ(ListExtend::IndexOf(values, isNine), 1);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(ArrayExtend::IndexOf(values, [](int v) { return v > 100; }), -1);
  EXPECT_EQ(ArrayExtend::IndexOf(std::array<int, 2>{5, 6}, [](int v) { return v == 6; }), 1);
  EXPECT_EQ(ListExtend::IndexOf(Ints{}, [](int) { return true; }), -1);
}

// Draws 40 indices directly, then seeds again with the same number so that SelectRandom must
// follow the same sequence. An extra draw per pick, or a different range, would put the two out of
// step.
TEST(ListExtendTest, SelectRandomDrawsOneIndexFromTheGlobalGenerator) {
  const std::vector<std::string> names{"a", "b", "c", "d", "e"};
  engine::Random::seed(11);
  std::vector<int> expected;
  for (int i = 0; i < 40; ++i) expected.push_back(engine::Random::index(5));
  engine::Random::seed(11);
  std::set<std::string> seen;
  for (int i = 0; i < 40; ++i) {
    const std::string* picked = ListExtend::SelectRandom(names);
    ASSERT_NE(picked, nullptr);
    // Compares addresses, not text: the result points into the caller's list and is not a copy.
    EXPECT_EQ(picked, &names[static_cast<size_t>(expected[static_cast<size_t>(i)])]);
    seen.insert(*picked);
  }
  // With this seed the 40 picks reach all five names, including the first and the last.
  EXPECT_EQ(seen.size(), names.size());
}

// Takes the first number after seeding, seeds again and makes the failing call. If that call had
// used up a number, the next one would no longer equal the first.
TEST(ListExtendTest, SelectRandomOnAnEmptyListGivesNullAndOneMessageWithoutDrawing) {
  MessageCapture log;
  engine::Random::seed(5);
  const std::uint32_t first = engine::Random::next();
  engine::Random::seed(5);
  std::vector<int> empty;
  EXPECT_EQ(ListExtend::SelectRandom(empty), nullptr);
  EXPECT_EQ(log.lines, std::vector<std::string>{"[ListExtend.SelectRandom ERROR] List is empty!"});
  EXPECT_EQ(engine::Random::next(), first);
}

// 2 is already in the set and 3 comes twice in the range; neither is an error. The helper takes
// hashed and ordered sets alike.
TEST(HashSetExtendTest, AddRangeKeepsExistingElements) {
  std::unordered_set<int> set{1, 2};
  HashSetExtend::AddRange(set, Ints{2, 3, 3, 4});
  EXPECT_EQ(set, (std::unordered_set<int>{1, 2, 3, 4}));
  std::set<std::string> ordered;
  HashSetExtend::AddRange(ordered, std::vector<std::string>{"b", "a"});
  EXPECT_EQ(ordered, (std::set<std::string>{"a", "b"}));
}

enum class Flags : int { None = 0, A = 1, B = 2, C = 4, All = 7 };

// The rule is (lhs & flag) == flag, not merely a shared bit: 6 & 3 is 2, which differs from 3, so
// the answer is false. A flag of 0 is contained in any value, even in 0.
TEST(EnumExtendTest, ContainsFlagNeedsEveryBitOfTheFlag) {
  struct Case {
    int lhs, flag;
    bool contains;
  };
  const Case cases[] = {{6, 2, true},  {6, 3, false},  {6, 0, true},  {0, 0, true},
                        {0, 1, false}, {-1, -1, true}, {1, -1, false}};
  for (const Case& c : cases)
    EXPECT_EQ(EnumExtend::ContainsFlag(c.lhs, c.flag), c.contains) << c.lhs << "/" << c.flag;
  EXPECT_TRUE(EnumExtend::ContainsFlag(Flags::All, Flags::C));
  EXPECT_FALSE(EnumExtend::ContainsFlag(Flags::B, Flags::All));
  EXPECT_TRUE(EnumExtend::ContainsFlag(Flags::A, Flags::None));
  // Layer 31 is the top bit of a 32-bit mask, hence the unsigned 1u in the shift; a signed 1 would
  // run into the sign bit.
  const engine::LayerMask avoid = engine::LayerMask::of({3, 31});
  EXPECT_TRUE(EnumExtend::ContainsFlag(avoid, engine::LayerMask{1u << 31}));
  EXPECT_FALSE(EnumExtend::ContainsFlag(avoid, engine::LayerMask{1u << 4}));
}

}  // namespace
}  // namespace game
