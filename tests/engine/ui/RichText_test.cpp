#include "engine/ui/RichText.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;
using namespace engine::ui;

namespace {
TextRun run(const char* text, bool bold = false, bool italic = false,
            std::optional<Color> color = std::nullopt, float size = 0) {
  return {text, bold, italic, color, size};
}
const Color kRed{1, 0, 0, 1};
}  // namespace

TEST(RichText, TagsSplitTextIntoStyledRuns) {
  struct Case {
    const char* text;
    std::vector<TextRun> runs;
  } cases[] = {
      {"plain", {run("plain")}},
      {"", {}},
      {"a<b>b</b>c", {run("a"), run("b", true), run("c")}},
      {"<i>x</i>", {run("x", false, true)}},
      {"<b><i>both</i></b>", {run("both", true, true)}},
      {"<color=#FF0000>red</color>", {run("red", false, false, kRed)}},
      {"<color=#ff000080>half</color>", {run("half", false, false, Color(1, 0, 0, 128.0f / 255))}},
      {"<size=40>big</size>small", {run("big", false, false, std::nullopt, 40), run("small")}},
      {"<color=#FF0000>r<color=#0000FF>b</color>r</color>",
       {run("r", false, false, kRed), run("b", false, false, Color(0, 0, 1, 1)),
        run("r", false, false, kRed)}},
      // Tags left open run to the end; adjacent runs of one style merge.
      {"<b>open", {run("open", true)}},
      {"<b>a</b><b>b</b>", {run("ab", true)}},
      // Not our tags, or malformed: literal text.
      {"a < b > c", {run("a < b > c")}},
      {"<u>x</u>", {run("<u>x</u>")}},
      {"<color=red>x</color>", {run("<color=red>x</color>")}},
      {"<size=-3>x", {run("<size=-3>x")}},
      {"</b>x", {run("</b>x")}},
      {"<b", {run("<b")}},
      // A closing tag ends the innermost open tag of its kind, even out of order.
      {"<b><i>x</b>y</i>", {run("x", true, true), run("y", false, true)}},
  };
  for (const Case& c : cases) EXPECT_EQ(parseRichText(c.text), c.runs) << c.text;
}
