// Colour conversion, palette generation, palette files and the components that read a
// palette when they start.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/MeshRenderer.h"
#include "src/dressing/ChooseRandomMaterial.h"
#include "src/dressing/ColorConvert.h"
#include "src/dressing/CreatePaletteMaterial.h"
#include "src/dressing/MultiColorPalette.h"
#include "src/dressing/RandomColoredMaterial.h"
#include "src/dressing/WorldColors.h"
#include "support/EngineHarness.h"

namespace game {
namespace {

using engine::Color;

// Compares the four channels within an absolute tolerance, since the conversions round in float.
// The checks do not stop the test, so every differing channel is reported; callers that loop add a
// trace to identify the row.
void expectColor(const Color& got, const Color& want, float tolerance = 1e-5f) {
  EXPECT_NEAR(got.r, want.r, tolerance);
  EXPECT_NEAR(got.g, want.g, tolerance);
  EXPECT_NEAR(got.b, want.b, tolerance);
  EXPECT_NEAR(got.a, want.a, tolerance);
}

TEST(ColorConvert, HsvRowsIncludingTheWrappedOnes) {
  struct Case {
    float h, s, v;
    Color want;
  };
  // Hue is a fraction of a full turn, and h * 6 selects the row. For h = -0.01 that is -0.06, so
  // the row is -1 and the fraction within it 0.94, which gives blue 1 - 0.94 = 0.06. For h = 1.5
  // it is 9, which no row handles, so the result is black. In the last case p = 0.8 * (1 - 0.5) =
  // 0.4 becomes the blue channel.
  const Case cases[] = {
      {0, 1, 1, {1, 0, 0, 1}},
      {1.0f / 3, 1, 1, {0, 1, 0, 1}},
      {2.0f / 3, 1, 1, {0, 0, 1, 1}},
      {1, 1, 1, {1, 0, 0, 1}},           // h * 6 = 6: the second red row
      {-0.01f, 1, 1, {1, 0, 0.06f, 1}},  // row -1: (V, p, q)
      {0.5f, 0, 2, {2, 2, 2, 1}},        // grey: V in every channel, not clamped
      {0.3f, 0.5f, 0, {0, 0, 0, 1}},     // black
      {1.5f, 1, 1, {0, 0, 0, 1}},        // outside every row
      {1.0f / 6, 0.5f, 0.8f, {0.8f, 0.8f, 0.4f, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "h " << c.h << " s " << c.s << " v " << c.v);
    expectColor(ColorConvert::HSVToRGB(c.h, c.s, c.v), c.want);
  }
}

TEST(ColorConvert, RgbToHsvDominantChannelAndTies) {
  struct Case {
    Color in;
    float h, s, v;
  };
  // With red dominant the hue is (g - b) / 6 here, so magenta starts at -1/6 and becomes 5/6 after
  // adding a full turn. With green dominant the start is 1/3, and cyan adds 1/6 to reach 0.5.
  const Case cases[] = {
      {{0.5f, 0.5f, 0.5f, 1}, 0, 0, 0.5f},  // grey
      {{0, 0, 0, 1}, 0, 0, 0},              // black
      {{1, 1, 0, 1}, 1.0f / 6, 1, 1},       // red and green tie: red is dominant
      {{0, 1, 1, 1}, 0.5f, 1, 1},           // green and blue tie: green is dominant
      {{1, 0, 1, 1}, 5.0f / 6, 1, 1},       // red and blue tie: red, hue wraps below 0
      {{0, 0, 1, 0.2f}, 2.0f / 3, 1, 1},    // alpha is ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.r << " " << c.in.g << " " << c.in.b);
    // None of the expected results is -1, so an output the conversion forgets to set fails the
    // check. This matters for grey and black, where hue and saturation must still be written as 0.
    float h = -1, s = -1, v = -1;
    ColorConvert::RGBToHSV(c.in, h, s, v);
    EXPECT_NEAR(h, c.h, 1e-6f);
    EXPECT_NEAR(s, c.s, 1e-6f);
    EXPECT_NEAR(v, c.v, 1e-6f);
  }
}

// Sets only the colours, so the number of variations, the ranges and the switches keep their
// defaults.
MultiColorPalette twoInputs() {
  MultiColorPalette p;
  ProceduralColor a, b;
  a.color = {0.9f, 0.3f, 0.2f, 1};
  b.color = {0.1f, 0.5f, 0.8f, 1};
  p.inputColors = {a, b};
  return p;
}

bool isGrey(const Color& c) { return std::abs(c.r - c.g) < 1e-6f && std::abs(c.g - c.b) < 1e-6f; }

TEST(MultiColorPalette, TwoDefaultInputsGiveThirtyTwoColoursWithGreyAndBlackBlockStarts) {
  // Generation draws random numbers; a fixed seed makes a failure repeatable.
  engine::Random::seed(3);
  MultiColorPalette p = twoInputs();
  p.Generate();
  // Each input yields 8 saturation variations followed by 8 value variations, so two inputs give 2
  // * 16 = 32 and the blocks start at 0 and 16. The first saturation variation has no saturation
  // and is grey; the first value variation, 8 further on, has no brightness and is black. The
  // assertion also protects the indexing below.
  ASSERT_EQ(p.outputColors.size(), 32u);
  for (size_t block : {0u, 16u}) {
    SCOPED_TRACE(block);
    EXPECT_TRUE(isGrey(p.outputColors[block]));
    expectColor(p.outputColors[block + 8], {0, 0, 0, 1});
  }
  // Generate starts over: running it again does not append.
  p.Generate();
  EXPECT_EQ(p.outputColors.size(), 32u);
}

TEST(MultiColorPalette, SwitchesAddOneColourEachAndNothingToInvertAddsNothing) {
  struct Case {
    int n;
    bool inverted, golden;
    size_t want;
  };
  // A count of 8 gives 16 colours, and each switch adds one. With a count of 0 there is no
  // generated colour to invert, so that switch adds nothing, whereas the golden ratio colour comes
  // from the input and is still added. A negative count generates no variations, just like 0.
  const Case cases[] = {{8, true, false, 17}, {8, false, true, 17}, {8, true, true, 18},
                        {0, true, false, 0},  {0, true, true, 1},   {-2, false, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "n " << c.n << " inverted " << c.inverted << " golden " << c.golden);
    MultiColorPalette p;
    ProceduralColor in;
    in.color = {0.2f, 0.6f, 0.4f, 1};
    in.variationsToGenerate = c.n;
    p.inputColors = {in};
    p.addInvertedColor = c.inverted;
    p.addGoldenRatioColor = c.golden;
    p.Generate();
    EXPECT_EQ(p.outputColors.size(), c.want);
    // The golden ratio colour goes last, after the inverted one, and is computed from the input
    // colour.
    if (c.golden) expectColor(p.outputColors.back(), MultiColorPalette::GoldenRatioColor(in.color));
  }
}

TEST(MultiColorPalette, SublistPicksWithRepeatsAndMayBeLongerThanThePalette) {
  engine::Random::seed(5);
  MultiColorPalette p;
  p.outputColors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  const auto original = p.outputColors;
  // The sublist replaces the palette it picks from. Ten picks out of three colours must repeat
  // some, so the length asked for is met even when it exceeds the palette.
  p.GenerateRandomSublist(10);
  ASSERT_EQ(p.outputColors.size(), 10u);
  for (const Color& c : p.outputColors)
    EXPECT_NE(std::find(original.begin(), original.end(), c), original.end());
  MultiColorPalette empty;
  // With nothing to pick from, the palette stays empty instead of reaching the requested length.
  empty.GenerateRandomSublist(4);
  EXPECT_TRUE(empty.outputColors.empty());
}

TEST(MultiColorPalette, VariationsFollowTheirDraws) {
  ProceduralColor in;
  in.color = {0.8f, 0.4f, 0.2f, 1};
  // Equal minimum and maximum leave the random draw a single possible value, 1, so the variations
  // can be compared with exact colours.
  in.minSaturation = in.maxSaturation = 1;
  in.minBrightnessValue = in.maxBrightnessValue = 1;
  in.variationsToGenerate = 4;
  MultiColorPalette p;
  const auto sat = p.GenerateSaturationVariations(in, 4);
  const auto val = p.GenerateValueVariations(in, 4);
  ASSERT_EQ(sat.size(), 4u);
  ASSERT_EQ(val.size(), 4u);
  // Zero saturation keeps the value, which is the largest channel, max(0.8, 0.4, 0.2) = 0.8, and
  // puts it in every channel.
  expectColor(sat[0], {0.8f, 0.8f, 0.8f, 1});  // fully grey at the colour's value
  // Index 2 of 4 scales the value by 2 / 4, so 0.8, 0.4, 0.2 becomes 0.4, 0.2, 0.1.
  expectColor(val[2], {0.4f, 0.2f, 0.1f, 1});  // half way down
  // Each colour channel becomes 1 minus itself. Alpha is not inverted but set to 1, as it also is
  // by SetLevel below.
  expectColor(MultiColorPalette::InvertColor({0.25f, 0.5f, 1, 0}), {0.75f, 0.5f, 0, 1});
  expectColor(MultiColorPalette::SetLevel({0.5f, 1, 0.2f, 0}, 0.5f), {0.25f, 0.5f, 0.1f, 1});
}

TEST(PaletteFile, CanonicalTextReadsAndWritesBackByteForByte) {
  MultiColorPalette p = twoInputs();
  p.addGoldenRatioColor = true;
  engine::Random::seed(1);
  p.Generate();
  const std::string text = paletteText(p);
  std::string error;
  auto back = parsePaletteText(text, "p.json", error);
  ASSERT_TRUE(back) << error;
  // Comparing the text after a round trip shows that neither reading nor writing changes a number
  // or a switch on the way.
  EXPECT_EQ(paletteText(*back), text);
  EXPECT_EQ(back->outputColors.size(), p.outputColors.size());
}

TEST(PaletteFile, MissingKeysTakeDefaultsAndMistakesNameThePlace) {
  std::string error;
  // Only the format and one colour are given, the colour as a hex string; the error cases below
  // use the array form.
  auto p = parsePaletteText(R"({"format": "oreisles-palette/1", "inputColors": [{"color": "#FF0000"}]})",
                            "p.json", error);
  ASSERT_TRUE(p) << error;
  ASSERT_EQ(p->inputColors.size(), 1u);
  EXPECT_EQ(p->inputColors[0].variationsToGenerate, 8);
  EXPECT_EQ(p->inputColors[0].maxSaturation, 1);
  EXPECT_EQ(p->sublistLength, 16);
  EXPECT_FALSE(p->addInvertedColor);

  // Each text holds one mistake, and the message must give the file name, the path to the value
  // with list positions counted from 0, and the reason. Some numbers test the order of checking:
  // 4294967304 is 2^32 + 8 and would become a valid 8 if cut to 32 bits before the range check.
  // 1e39 is too large for a float, while 3e38 still fits in one but is far beyond the channel
  // limit of 1000000.
  const struct {
    const char* text;
    // Only the beginning of the error is compared, so a row may leave out the end of the message,
    // as the last one does.
    const char* message;
  } bad[] = {
      {R"({"format": "oreisles-palette/1", "inputColors": [{"colour": [1, 0, 0, 1]}]})",
       "p.json: /inputColors/0/colour: unknown key"},
      {R"({"format": "oreisles-palette/1", "sublistLength": 2.5})",
       "p.json: /sublistLength: expected a whole number from 0 to 4096"},
      {R"({"format": "oreisles-palette/1", "sublistLength": 2147483647})",
       "p.json: /sublistLength: expected a whole number from 0 to 4096"},
      {R"({"format": "oreisles-palette/1", "inputColors": [{"variationsToGenerate": 4294967304}]})",
       "p.json: /inputColors/0/variationsToGenerate: expected a whole number from 0 to 4096"},
      {R"({"format": "oreisles-palette/1", "inputColors": [{"variationsToGenerate": -1}]})",
       "p.json: /inputColors/0/variationsToGenerate: expected a whole number from 0 to 4096"},
      {R"({"format": "oreisles-palette/1", "inputColors": [{"minSaturation": 1e39}]})",
       "p.json: /inputColors/0/minSaturation: expected a number from 0 to 16"},
      {R"({"format": "oreisles-palette/1", "inputColors": [{"maxBrightnessValue": 1e30}]})",
       "p.json: /inputColors/0/maxBrightnessValue: expected a number from 0 to 16"},
      {R"({"format": "oreisles-palette/1", "inputColors": [{"color": [3e38, 1, 1, 1]}]})",
       "p.json: /inputColors/0/color: expected colour channels from -1000000 to 1000000"},
      {R"({"format": "oreisles-palette/1", "inputColors": [{"maxBrightnessValue": "bright"}]})",
       "p.json: /inputColors/0/maxBrightnessValue: expected a number"},
      {R"({"format": "oreisles-scene/1"})", "p.json: /format: expected \"oreisles-palette/1\""},
      {R"({"format": "oreisles-palette/1", "outputColors": [[1, 0]]})", "p.json: /outputColors/0: "},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.text);
    error.clear();
    EXPECT_FALSE(parsePaletteText(b.text, "p.json", error));
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(error.rfind(b.message, 0), 0u) << error;
  }
  // Nesting that would walk the parser off the stack is refused before it is parsed.
  const std::string deep = R"({"format": "oreisles-palette/1", "outputColors": )" + std::string(100000, '[') +
                           std::string(100000, ']') + "}";
  // The brackets are balanced, so the depth of 100000 is the reason for the refusal and not a
  // syntax mistake. The error still holds the last row's message and must be replaced.
  EXPECT_FALSE(parsePaletteText(deep, "p.json", error));
  EXPECT_EQ(error.rfind("p.json: /: nested deeper than 200 levels", 0), 0u) << error;
}

// Gives each component test its own scene and a list of the warnings logged while it runs. The
// listener is declared after the list it writes to, and the destructor removes it before any
// member is destroyed, so messages logged while the harness shuts down cannot reach a destroyed
// list.
struct PaletteComponents : ::testing::Test {
  testing_support::EngineHarness e;
  std::vector<std::string> warnings;
  int listener = engine::log::addListener([this](engine::log::Level l, std::string_view text) {
    if (l == engine::log::Level::Warning) warnings.emplace_back(text);
  });
  ~PaletteComponents() override { engine::log::removeListener(listener); }

  // Builds a palette from ready-made colours without generating, so tests know exactly what a
  // component can pick.
  std::shared_ptr<MultiColorPalette> palette(std::vector<Color> colors) {
    auto p = std::make_shared<MultiColorPalette>();
    p->outputColors = std::move(colors);
    return p;
  }
};

TEST_F(PaletteComponents, CreatePaletteMaterialGivesEveryRendererOneNewMaterial) {
  engine::Object& a = e.activeScene().createObject("A");
  engine::Object& b = e.activeScene().createObject("B");
  auto& ra = a.addComponent<engine::gfx::MeshRenderer>();
  auto& rb = b.addComponent<engine::gfx::MeshRenderer>();
  auto& c = a.addComponent<CreatePaletteMaterial>();
  // A palette of one colour makes the random pick certain.
  c.colorPalette = palette({{0.1f, 0.2f, 0.3f, 1}});
  c.renderers = {&ra, &rb};
  // The components do their work during the first frame, so their fields must be filled in before
  // it.
  e.frame(1.0 / 60);
  ASSERT_TRUE(ra.sharedMaterial());
  // The same pointer on both shows that one material is shared and not created once per renderer.
  EXPECT_EQ(ra.sharedMaterial(), rb.sharedMaterial());
  EXPECT_TRUE(ra.ownsMaterial());
  EXPECT_EQ(ra.sharedMaterial()->shader(), engine::gfx::ShaderKind::Standard);
  expectColor(ra.sharedMaterial()->getColor("_Color"), {0.1f, 0.2f, 0.3f, 1});
  EXPECT_TRUE(warnings.empty());
}

TEST_F(PaletteComponents, WorldColorsColoursCameraAndFogWithinTheReversedBounds) {
  // The fog density is drawn at random, so several seeds are tried against the bounds; the single
  // palette colour keeps the camera and fog colours certain.
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    engine::Random::seed(seed);
    engine::Object& o = e.activeScene().createObject("World");
    auto& camera = o.addComponent<engine::gfx::Camera>();
    auto& w = o.addComponent<WorldColors>();
    w.colorPalette = palette({{0.7f, 0.1f, 0.4f, 1}});
    w.myCamera = &camera;
    e.frame(1.0 / 60);
    expectColor(camera.backgroundColor, {0.7f, 0.1f, 0.4f, 1});
    expectColor(e.activeScene().settings.fog.color, {0.7f, 0.1f, 0.4f, 1});
    EXPECT_GE(e.activeScene().settings.fog.density, 0.04f);
    EXPECT_LE(e.activeScene().settings.fog.density, 0.05f);
    // The palette is read when a component starts, so every seed needs a new object. Removing the
    // old one keeps earlier cameras and components out of the next pass.
    e.destroyImmediate(o);
  }
}

TEST_F(PaletteComponents, AnEmptyPaletteChangesNothingAndWarnsOnceNamingTheObject) {
  engine::Object& o = e.activeScene().createObject("Rock");
  auto& r = o.addComponent<engine::gfx::MeshRenderer>();
  auto& camera = o.addComponent<engine::gfx::Camera>();
  // The starting values are saved before any component runs, so the later checks compare against
  // the real defaults.
  const Color sky = camera.backgroundColor;
  const float density = e.activeScene().settings.fog.density;
  auto& c = o.addComponent<CreatePaletteMaterial>();
  // The two components lack colours in different ways: this palette exists but is empty, while
  // WorldColors below has no palette set. Both must be handled without touching the scene.
  c.colorPalette = palette({});
  c.renderers = {&r};
  auto& w = o.addComponent<WorldColors>();
  w.myCamera = &camera;  // no palette at all
  e.frame(1.0 / 60);
  // A second frame would reveal a warning that is repeated on every update.
  e.frame(1.0 / 60);
  EXPECT_FALSE(r.sharedMaterial());
  expectColor(camera.backgroundColor, sky);
  EXPECT_EQ(e.activeScene().settings.fog.density, density);
  // One warning for each of the two components, in the order they were added. The assertion must
  // come first because the list is indexed next.
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("CreatePaletteMaterial on \"Rock\""), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[1].find("WorldColors on \"Rock\""), std::string::npos) << warnings[1];
}

TEST_F(PaletteComponents, RandomColourAndRandomMaterial) {
  engine::Random::seed(9);
  engine::Object& o = e.activeScene().createObject("Crate");
  auto& r = o.addComponent<engine::gfx::MeshRenderer>();
  auto& rc = o.addComponent<RandomColoredMaterial>();
  rc.renderers = {&r};
  // The two materials are told apart by pointer, so their contents do not matter.
  auto m1 = std::make_shared<engine::gfx::Material>(), m2 = std::make_shared<engine::gfx::Material>();
  engine::Object& p = e.activeScene().createObject("Post");
  auto& pr = p.addComponent<engine::gfx::MeshRenderer>();
  auto& choose = p.addComponent<ChooseRandomMaterial>();
  choose.materialsToChooseFrom = {m1, m2};
  choose.thisRenderer = &pr;
  e.frame(1.0 / 60);
  // Stops the test if no material was assigned, since the pointer is used right after.
  ASSERT_TRUE(r.sharedMaterial());
  float h, s, v;
  ColorConvert::RGBToHSV(r.sharedMaterial()->getColor("_Color"), h, s, v);
  // The colour is stored as RGB and converted back to hue and saturation here, so the limits allow
  // a little rounding.
  EXPECT_LE(h, 0.25f + 1e-5f);
  EXPECT_GE(s, 0.4f - 1e-5f);
  EXPECT_TRUE(pr.sharedMaterial() == m1 || pr.sharedMaterial() == m2);
}

}  // namespace
}  // namespace game
