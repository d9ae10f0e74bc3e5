#include "apps/oreisles/autoplay/AutoplayHands.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/UiSystem.h"

namespace ore {
namespace {

constexpr int kThumb = 1;
constexpr int kTapFinger = 2;
// A thumb that no stick took within this many frames lifts and goes down again.
constexpr int kThumbRetryFrames = 3;
// The stick's radius on screen before one has been seen, as a share of the screen width.
constexpr float kDefaultRadiusShare = 0.14f;

engine::Object* stickBackground(engine::ui::FloatingJoystick& j) {
  if (engine::Object* o = j.background.get()) return o;
  const engine::Transform& t = j.transform();
  return t.childCount() > 0 ? &t.child(0)->object() : nullptr;
}

}  // namespace

void AutoplayHands::post(int finger, engine::Vec2 at, bool down) {
  engine::InputEvent e;
  e.pointer.id = finger;
  e.pointer.position = at;
  e.pointer.down = down;
  engine_.input().post(std::move(e));
}

void AutoplayHands::reset() {
  if (thumbDown_) post(kThumb, thumbAt_, false);
  thumbDown_ = false;
}

engine::Vec2 AutoplayHands::thumbPoint() const {
  const engine::Vec2 screen = engine_.input().screenSize();
  const engine::Vec2 fallback(screen.x * 0.5f, screen.y * 0.25f);
  auto* ui = engine_.service<engine::ui::UiSystem>();
  auto* stick = engine_.findFirstActive<engine::ui::FloatingJoystick>();
  if (!ui || !stick) return fallback;
  const auto area = ui->screenRect(stick->object());
  if (!area) return fallback;
  // Low and central in the stick's area, where a thumb rests, and nothing in front of it.
  static const float shares[][2] = {{0.5f, 0.3f}, {0.5f, 0.45f}, {0.35f, 0.3f}, {0.65f, 0.3f}, {0.5f, 0.6f}};
  for (const auto& s : shares) {
    const engine::Vec2 p(area->x + area->width * s[0], area->y + area->height * s[1]);
    if (ui->pressHandler(p) == stick) return p;
  }
  return fallback;
}

void AutoplayHands::stick(engine::Vec2 direction) {
  if (mode_ == Mode::Direct) {
    engine_.input().setJoystickOverride(direction);
    return;
  }
  // No stick on screen (before the run, while a panel is open): a thumb put down anyway
  // would land on whatever shows there.
  if (std::hypot(direction.x, direction.y) < 1e-4f ||
      !engine_.findFirstActive<engine::ui::FloatingJoystick>()) {
    reset();
    return;
  }
  if (!thumbDown_) {
    thumbAt_ = thumbPoint();
    post(kThumb, thumbAt_, true);
    thumbDown_ = true;
    thumbFrames_ = 0;
    return;
  }
  ++thumbFrames_;
  auto* ui = engine_.service<engine::ui::UiSystem>();
  auto* stick = engine_.findFirstActive<engine::ui::FloatingJoystick>();
  if (!ui || !stick || !stick->dragging()) {
    if (thumbFrames_ >= kThumbRetryFrames) reset();
    return;
  }
  if (engine::Object* bg = stickBackground(*stick))
    if (const auto r = ui->screenRect(*bg); r && r->width > 0) radius_ = r->width * 0.5f;
  const float radius = radius_ > 0 ? radius_ : engine_.input().screenSize().x * kDefaultRadiusShare;
  post(kThumb, thumbAt_ + direction * radius, true);
}

bool AutoplayHands::press(engine::ui::Button& button) {
  if (mode_ == Mode::Direct) {
    const engine::OperationInfo* op = button.typeInfo().operation("Click");
    if (!op) return false;
    engine::ValueContext context;
    std::string error;
    return op->call(button, {}, context, error);
  }
  auto* ui = engine_.service<engine::ui::UiSystem>();
  if (!ui) return false;
  const auto rect = ui->screenRect(button.object());
  if (!rect) return false;
  const engine::Vec2 at = rect->center();
  if (ui->pressHandler(at) != &button) return false;
  post(kTapFinger, at, true);
  post(kTapFinger, at, false);
  return true;
}

}  // namespace ore
