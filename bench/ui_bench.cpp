// The HUD's per-frame CPU cost (layout and overlay triangles for 40 UI elements) and the
// tween step with 2000 tweens running.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/gfx/Overlay.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace engine;
using namespace engine::ui;

namespace {

// A game HUD: three stat bars (frame, fill, icon, label), coin and level labels, two
// buttons with labels, a tab bar of four tabs, a panel of six rows with icons and labels,
// a hint with its text and two markers: 40 objects.
struct Hud {
  // The engine is declared first because the three members below are initialised from it: members
  // are built in declaration order, so moving it down would use it before it exists.
  Engine e;
  UiSystem& ui = e.addService<UiSystem>(e);
  Object& canvas = e.activeScene().createObject("CanvasGame");
  std::vector<Text*> labels;
  // Counts what add() makes: 12 for the bars, 2 for the coin and level labels, 4 for the buttons,
  // 5 for the tabs, 13 for the panel, 2 for the hint and 2 markers give 40. The canvas is made
  // without add() and is not in the figure.
  int count = 0;

  Object& add(const char* name, Object& parent, Vec2 amin, Vec2 amax, Vec2 pivot, Vec2 pos, Vec2 size) {
    Object& o = e.activeScene().createObject(name, &parent.transform());
    auto& r = o.addComponent<RectLayout>();
    r.anchorMin = amin;
    r.anchorMax = amax;
    r.pivot = pivot;
    r.position = pos;
    r.size = size;
    ++count;
    return o;
  }
  Image& image(Object& o, const char* sprite, Color c = {1, 1, 1, 1}) {
    auto& img = o.addComponent<Image>();
    img.sprite = sprite ? SpriteLibrary::find(sprite) : nullptr;
    img.color = c;
    return img;
  }
  // Keeps a pointer to each text in order of creation, and BM_HudLayoutAndDrawChangingLabels picks
  // labels by that index: 0 to 2 are the bar texts and 3 is the coin text. A label added before
  // them shifts what that benchmark changes.
  Text& label(Object& o, const char* text, int size, TextAnchor a = TextAnchor::MiddleCenter) {
    auto& t = o.addComponent<Text>();
    t.fontSize = size;
    t.alignment = a;
    t.setText(text);
    labels.push_back(&t);
    return t;
  }

  Hud() {
    e.input().setScreenSize({1080, 2340});
    canvas.addComponent<Canvas>();
    const char* icons[] = {"Heart", "Bolt", "Coin"};
    for (int i = 0; i < 3; ++i) {
      // Bars step by 90 units: y is -40, -130 and -220. With a height of 60 this leaves 30 between
      // two bars.
      const float y = -40 - 90.0f * static_cast<float>(i);
      Object& frame = add("BarFrame", canvas, {0, 1}, {0, 1}, {0, 1}, {110, y}, {420, 60});
      image(frame, "RoundedRect", {0.1f, 0.1f, 0.12f, 0.8f});
      Object& fill = add("BarFill", frame, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-12, -12});
      image(fill, "RoundedRect", {0.3f, 0.8f, 0.3f, 1}).setFillAmount(0.6f);
      Object& icon = add("Icon", canvas, {0, 1}, {0, 1}, {0, 1}, {30, y}, {64, 64});
      image(icon, icons[i]);
      Object& text = add("BarText", frame, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
      label(text, "60/100", 40);
    }
    label(add("CoinText", canvas, {1, 1}, {1, 1}, {1, 1}, {-40, -40}, {300, 80}), "1250", 64,
          TextAnchor::UpperRight);
    label(add("LevelText", canvas, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -40}, {400, 80}), "<b>LEVEL 7</b>",
          56);
    for (int i = 0; i < 2; ++i) {
      // x is -220 for the first button and 220 for the second: 440 apart at a width of 400, so 40
      // stay free between them.
      Object& b = add("Button", canvas, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {-220.0f + 440 * i, 80}, {400, 140});
      image(b, i ? "ButtonGreen" : "ButtonOrange");
      b.addComponent<Button>();
      label(add("Label", b, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}), i ? "UPGRADE" : "NOT ENOUGH", 44);
    }
    Object& tabs = add("Tabs", canvas, {0, 0}, {1, 0}, {0.5f, 0}, {0, 300}, {-80, 120});
    tabs.addComponent<HorizontalLayoutGroup>().spacing = 8;
    for (int i = 0; i < 4; ++i) {
      Object& t = add("Tab", tabs, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {240, 100});
      image(t, "RoundedRect", {0.2f, 0.5f, 0.9f, 1});
      // The first tab prefers 120 and the others 100, so the layout group is given children of
      // unequal height.
      t.addComponent<LayoutElement>().preferredHeight = i == 0 ? 120 : 100;
    }
    Object& panel = add("Panel", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 700});
    image(panel, "RoundedRect", {0.95f, 0.95f, 0.97f, 1});
    for (int i = 0; i < 6; ++i) {
      Object& row = add("Row", panel, {0, 1}, {1, 1}, {0.5f, 1}, {0, -30.0f - 110 * i}, {-60, 100});
      // Rows differ on purpose of the two tests: 0 and 2 carry outline and label, 1 only a label,
      // 4 only an outline, 3 and 5 neither. All six have an icon.
      if (i % 2 == 0) image(row, "RoundedRectOutline", {0.6f, 0.6f, 0.7f, 1});
      if (i < 3) label(row, "Basket capacity +10", 40, TextAnchor::MiddleLeft);
      image(add("RowIcon", row, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-20, 0}, {72, 72}), "Coin");
    }
    Object& hint = add("Hint", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}, {0, 420}, {700, 120});
    image(hint, "RoundedRect", {0, 0, 0, 0.6f});
    label(add("HintText", hint, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, 0}),
          "Walk to the <color=#F5C518>ore</color>!", 44);
    image(add("BasketFull", canvas, {1, 1}, {1, 1}, {1, 1}, {-40, -140}, {200, 60}), "ButtonRed");
    image(add("Check", canvas, {1, 1}, {1, 1}, {1, 1}, {-250, -140}, {60, 60}), "Check");
    // Runs one frame before a benchmark starts its loop, so work done only in the first frame
    // stays out of the timing.
    e.frame(1.0 / 60);
  }
};

void BM_HudLayoutAndDraw(benchmark::State& state) {
  Hud hud;
  gfx::Overlay& overlay = gfx::Overlay::current();
  for (auto _ : state) {
    // The overlay must be emptied in each pass, or the triangles of all passes would pile up.
    // Clearing at the start rather than the end also leaves the last pass in place for the
    // counters read after the loop.
    overlay.clear();
    hud.ui.layout();
    hud.ui.draw(overlay);
    benchmark::DoNotOptimize(overlay.vertices().data());
  }
  state.counters["elements"] = hud.count;
  state.counters["triangles"] = static_cast<double>(overlay.indices().size() / 3);
  state.counters["commands"] = static_cast<double>(overlay.commands().size());
}
BENCHMARK(BM_HudLayoutAndDraw);

// As above with four labels changing every frame (counters ticking), so their text is laid
// out again.
void BM_HudLayoutAndDrawChangingLabels(benchmark::State& state) {
  Hud hud;
  gfx::Overlay& overlay = gfx::Overlay::current();
  int n = 0;
  for (auto _ : state) {
    ++n;
    // n grows by one per pass, so each label gets a text that differs from its last one: "1/100"
    // to "4/100" in the first pass, "2/100" to "5/100" in the second. Building these strings is
    // part of the measured time.
    for (int i = 0; i < 4; ++i) hud.labels[static_cast<size_t>(i)]->setText(std::to_string(n + i) + "/100");
    overlay.clear();
    hud.ui.layout();
    hud.ui.draw(overlay);
    benchmark::DoNotOptimize(overlay.vertices().data());
  }
}
BENCHMARK(BM_HudLayoutAndDrawChangingLabels);

// A whole headless engine frame with the HUD (three layout passes, pointer routing, draw).
void BM_HudEngineFrame(benchmark::State& state) {
  Hud hud;
  for (auto _ : state) hud.e.frame(1.0 / 60);
}
BENCHMARK(BM_HudEngineFrame);

// 2000 tweens at once: moves, local moves, jumps and scales on 2000 objects.
void BM_Tweens2000(benchmark::State& state) {
  Engine e;
  auto& tweens = e.addService<tween::TweenManager>(e);
  for (int i = 0; i < 2000; ++i) {
    Transform& t = e.activeScene().createObject("Piece").transform();
    // Spreads the targets over a grid of 50 by 40: i = 123 goes to (23, 0, 2).
    const Vec3 to(static_cast<float>(i % 50), 0, static_cast<float>(i / 50));
    switch (i % 4) {
      case 0:
        // At 1/60 per step, a duration of 1e6 takes about 60 million steps. The tweens therefore
        // keep running while the loop measures them; a short duration would let them end and the
        // load shrink.
        tweens.move(t, to, 1e6f);
        break;
      case 1:
        tweens.localMove(t, to, 1e6f).ease(tween::Ease::Linear);
        break;
      case 2:
        tweens.jump(t, to, 3, 1, 1e6f);
        break;
      default:
        tweens.scale(t, Vec3(2), 1e6f).ease(tween::Ease::OutBack);
        break;
    }
  }
  // One step ahead of the loop keeps anything a tween does only on its first step out of the
  // measurement.
  tweens.onAdvance(1.0f / 60);
  for (auto _ : state) tweens.onAdvance(1.0f / 60);
  // Read after the loop, so a value below 2000 would show that tweens ended during the run.
  state.counters["tweens"] = static_cast<double>(tweens.activeCount());
}
BENCHMARK(BM_Tweens2000);

}  // namespace
