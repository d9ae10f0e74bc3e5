// The immediate-mode GUI elements and the scene-overlay queue with its drawing hook.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/util/EditorUtil.h"
#include "src/util/GUIButton.h"
#include "src/util/GUIImage.h"
#include "src/util/GUILabel.h"

namespace game {
namespace {

using engine::Color;
using engine::Vec3;
using engine::ui::FontStyle;
using engine::ui::Rect;

const Color kWhite{1, 1, 1, 1};
const Color kRed{1, 0, 0, 1};

// An empty position or rect means that the element was never given one, which is different from a
// zero value.
struct Expected {
  std::string text;
  std::optional<Vec3> position;
  std::optional<Rect> rect;
  FontStyle fontStyle;
  Color color;
};

// The label passed as what names the constructor under test, since the failing line is the same
// for all of them.
void expectFields(const iGUIElement& e, const Expected& x, const char* what) {
  EXPECT_EQ(e.text(), x.text) << what;
  EXPECT_EQ(e.position(), x.position) << what;
  EXPECT_EQ(e.rect(), x.rect) << what;
  EXPECT_EQ(e.fontStyle(), x.fontStyle) << what;
  EXPECT_EQ(e.color(), x.color) << what;
}

// Goes through the constructor overloads and checks that whatever an overload doesn't take keeps
// the base value: empty text, no position, no rect, normal style, white.
TEST(GuiElementTest, ConstructorsStartFromTheDefaults) {
  const Rect r(1, 2, 3, 4);
  const Vec3 p(5, 6, 7);
  const auto N = FontStyle::Normal, B = FontStyle::Bold;
  int clicks = 0;
  const auto click = [&] { ++clicks; };

  expectFields(BaseGUIElement(), {"", {}, {}, N, kWhite}, "base");
  expectFields(GUILabel("t"), {"t", {}, {}, N, kWhite}, "label(text)");
  expectFields(GUILabel("t", r), {"t", {}, r, N, kWhite}, "label(text, rect)");
  expectFields(GUILabel("t", r, kRed), {"t", {}, r, N, kRed}, "label(text, rect, color)");
  expectFields(GUILabel("t", r, B, kRed), {"t", {}, r, B, kRed}, "label(text, rect, style, color)");
  expectFields(GUILabel("t", p), {"t", p, {}, N, kWhite}, "label(text, position)");
  expectFields(GUILabel("t", p, B), {"t", p, {}, B, kWhite}, "label(text, position, style)");
  expectFields(GUILabel("t", p, r, B, kRed), {"t", p, r, B, kRed},
               "label(text, position, rect, style, color)");

  const GUIButton buttons[] = {
      GUIButton("b", click),    GUIButton("b", r, click, kRed),    GUIButton("b", r, click, B),
      GUIButton("b", p, click), GUIButton("b", p, click, B, kRed), GUIButton("b", p, r, click, B)};
  // Matched to the buttons by index, so a new button needs its fields at the same place here.
  const Expected buttonFields[] = {{"b", {}, {}, N, kWhite}, {"b", {}, r, N, kRed}, {"b", {}, r, B, kWhite},
                                   {"b", p, {}, N, kWhite},  {"b", p, {}, B, kRed}, {"b", p, r, B, kWhite}};
  for (size_t i = 0; i < std::size(buttons); ++i) {
    expectFields(buttons[i], buttonFields[i], ("button " + std::to_string(i)).c_str());
    // Every overload must have stored the handler; the shared counter reaches 6 only if all six
    // buttons call it.
    buttons[i].onClick();
  }
  EXPECT_EQ(clicks, 6);

  // A null texture is enough here, because only the common fields are compared.
  const GUIImage images[] = {GUIImage(nullptr), GUIImage(r, nullptr, kRed), GUIImage(p, nullptr),
                             GUIImage(p, r, nullptr)};
  const Expected imageFields[] = {
      {"", {}, {}, N, kWhite}, {"", {}, r, N, kRed}, {"", p, {}, N, kWhite}, {"", p, r, N, kWhite}};
  for (size_t i = 0; i < std::size(images); ++i)
    expectFields(images[i], imageFields[i], ("image " + std::to_string(i)).c_str());
}

// The skin is shared by the whole program, so the test changes the two font sizes, takes the
// styles and puts the skin back before checking. The different sizes 13 and 21 tell which skin
// entry each style was built from.
TEST(GuiElementTest, StylesComeFromTheSkinWithRichTextAndTheFontStyle) {
  auto& skin = engine::ui::Gui::skin();
  const auto savedLabel = skin.label, savedButton = skin.button;
  skin.label.fontSize = 13;
  skin.button.fontSize = 21;
  const auto label = GUILabel("l", Vec3(0), FontStyle::Italic).guiStyle();
  const auto button = GUIButton(
                          "b", Vec3(0), [] {}, FontStyle::Bold)
                          .guiStyle();
  const auto image = GUIImage(nullptr).guiStyle();
  skin.label = savedLabel;
  skin.button = savedButton;
  EXPECT_EQ(label.fontSize, 13);
  EXPECT_EQ(label.fontStyle, FontStyle::Italic);
  EXPECT_TRUE(label.richText);
  EXPECT_EQ(button.fontSize, 21);
  EXPECT_EQ(button.fontStyle, FontStyle::Bold);
  EXPECT_TRUE(button.richText);
  // Images have no skin entry of their own in this test: they take the label's, hence 13 and not
  // 21.
  EXPECT_EQ(image.fontSize, 13);
  EXPECT_EQ(image.fontStyle, FontStyle::Normal);
}

// Centring moves the rect so that its middle is at the origin and ignores where it was: a 40 by 30
// rect starts at -20, -15, whatever its old corner of 10, 10. An element without a rect still has
// none afterwards.
TEST(GuiElementTest, CenterRectAndAutoRect) {
  GUILabel label("Hello there", Rect(10, 10, 40, 30));
  label.CenterRect();
  EXPECT_EQ(label.rect(), Rect(-20, -15, 40, 30));
  GUILabel noRect("x");
  noRect.CenterRect();
  EXPECT_EQ(noRect.rect(), std::nullopt);

  const engine::Vec2 size = label.guiStyle().calcSize("Hello there");
  // The checks below would also hold for a size of zero, so make sure first that the text was
  // really measured.
  ASSERT_GT(size.x, 0);
  ASSERT_GT(size.y, 0);
  EXPECT_EQ(label.AutoRect(false), Rect(0, 0, size.x, size.y));
  EXPECT_EQ(label.AutoRect(true), Rect(-0.5f * size.x, -0.5f * size.y, size.x, size.y));
  EXPECT_EQ(label.rect(), Rect(-20, -15, 40, 30));  // unchanged
  // A wider style measures wider: the measure is the element's own style.
  const GUIButton button("Hello there", [] {});
  EXPECT_EQ(button.AutoRect(false).size(), button.guiStyle().calcSize("Hello there"));
}

// The queue and the drawing routine are static and outlive a test. Both are reset, and the routine
// in particular must go because it refers to local variables of the test that registered it.
struct SceneQueueTest : ::testing::Test {
  SceneQueueTest() { EditorUtil::ClearSceneGUI(); }
  ~SceneQueueTest() override {
    EditorUtil::UnsubGUIDelegate();
    EditorUtil::ClearSceneGUI();
  }
};

// Pushing an element that is already queued resets its age and adds no second entry, so 20 rounds
// leave one.
TEST_F(SceneQueueTest, ARePushedElementStaysAndDropsOnTheSixthPassAfterThePushesStop) {
  const auto label = std::make_shared<GUILabel>("hi");
  for (int pass = 0; pass < 20; ++pass) {
    EditorUtil::DrawSceneElement(label);
    EditorUtil::AgeQueueIterator();
  }
  ASSERT_EQ(EditorUtil::guiQueue.Count(), 1);
  for (int pass = 1; pass <= 6; ++pass) {
    EditorUtil::AgeQueueIterator();
    // The loop above ended with an ageing pass after the last push, so that pass counts as the
    // first. The fifth pass here is therefore the sixth, and the sixth here shows that ageing an
    // empty queue is harmless.
    EXPECT_EQ(EditorUtil::guiQueue.Count(), pass < 5 ? 1 : 0) << pass;
  }
}

// Each overload changes the element itself and then pushes it. The position push leaves the rect
// from the first push alone, and the queue still has one entry because both pushes name the same
// element.
TEST_F(SceneQueueTest, OverloadsSetTheRectOrPositionFirstAndClearEmpties) {
  const auto label = std::make_shared<GUILabel>("hi");
  EditorUtil::DrawSceneElement(label, Rect(1, 2, 3, 4));
  EditorUtil::DrawSceneElement(label, Vec3(7, 8, 9));
  EXPECT_EQ(label->rect(), Rect(1, 2, 3, 4));
  EXPECT_EQ(label->position(), Vec3(7, 8, 9));
  ASSERT_EQ(EditorUtil::guiQueue.Count(), 1);
  EXPECT_EQ(EditorUtil::guiQueue[0], label);
  EditorUtil::ClearSceneGUI();
  EXPECT_EQ(EditorUtil::guiQueue.Count(), 0);
}

// Drawing must cope with a queue that grows while it is being walked. The button's handler pushes
// a third element during the pass; it is queued, but not drawn until a later pass.
TEST_F(SceneQueueTest, ARegisteredRoutineDrawsEveryQueuedElementAndButtonsCanPushFromIt) {
  std::vector<std::string> drawn;
  EditorUtil::DrawSceneGUI();  // nothing registered: nothing happens
  const auto extra = std::make_shared<GUILabel>("extra");
  const auto button = std::make_shared<GUIButton>("go", [&] { EditorUtil::DrawSceneElement(extra); });
  EditorUtil::DrawSceneElement(std::make_shared<GUILabel>("first"));
  EditorUtil::DrawSceneElement(button);
  EditorUtil::SubGUIDelegate([&](iGUIElement& e) {
    drawn.push_back(e.text());
    // The test's routine clicks each button as it is drawn, which is what triggers the push from
    // inside the walk.
    if (auto* b = dynamic_cast<GUIButton*>(&e)) b->onClick();
  });
  EXPECT_TRUE(EditorUtil::HasGUIDelegate());
  EditorUtil::DrawSceneGUI();
  EXPECT_EQ(drawn, (std::vector<std::string>{"first", "go"}));
  // Drawing doesn't remove elements: the two drawn ones are still there beside the new one.
  EXPECT_EQ(EditorUtil::guiQueue.Count(), 3);
  drawn.clear();
  // Removing the routine stops the drawing but leaves the queue as it is.
  EditorUtil::UnsubGUIDelegate();
  EditorUtil::DrawSceneGUI();
  EXPECT_TRUE(drawn.empty());
  EXPECT_EQ(EditorUtil::guiQueue.Count(), 3);
}

}  // namespace
}  // namespace game
