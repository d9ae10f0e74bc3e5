#pragma once
// A headless engine with the UI service and one canvas, and helpers to build UI objects.
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/gfx/Overlay.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiSystem.h"
#include "support/EngineHarness.h"

namespace uitest {

struct UiFixture : ::testing::Test {
  testing_support::EngineHarness e;
  engine::ui::UiSystem& ui = e.addService<engine::ui::UiSystem>(e);
  engine::Object& canvasObject = e.activeScene().createObject("CanvasGame");
  engine::ui::Canvas& canvas = canvasObject.addComponent<engine::ui::Canvas>();

  UiFixture() { e.input().setScreenSize({1080, 1920}); }
  ~UiFixture() override { engine::gfx::Overlay::current().clear(); }

  /// A UI object under `parent` (the canvas by default) with a rect.
  engine::Object& element(const char* name, engine::Vec2 anchorMin, engine::Vec2 anchorMax,
                          engine::Vec2 pivot, engine::Vec2 position, engine::Vec2 size,
                          engine::Object* parent = nullptr) {
    engine::Object& o = e.activeScene().createObject(name, &(parent ? *parent : canvasObject).transform());
    auto& r = o.addComponent<engine::ui::RectLayout>();
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.pivot = pivot;
    r.position = position;
    r.size = size;
    return o;
  }
  /// A centred box of `size` at `position` from the parent's centre.
  engine::Object& box(const char* name, engine::Vec2 position, engine::Vec2 size,
                      engine::Object* parent = nullptr) {
    return element(name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size, parent);
  }

  void frame() { e.frame(1.0 / 60); }
  void pointer(engine::Vec2 at, bool down, int id = 0) {
    engine::Pointer p;
    p.id = id;
    p.position = at;
    p.down = down;
    e.input().setPointer(p);
  }
  /// Presses and releases at a screen point over two frames.
  void tap(engine::Vec2 at) {
    pointer(at, true);
    frame();
    pointer(at, false);
    frame();
  }
};

}  // namespace uitest
