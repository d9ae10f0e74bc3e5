/*
 * Runs tweens out of a slot array. Starting one fills a slot and returns a handle of slot number
 * plus generation; each step then walks the slots in start order, reads the start value on the
 * first visit, writes the eased value and finishes those that have arrived. A map from target and
 * property to slot finds the tween that a new one replaces. Ending a tween only marks its slot
 * dead, and the slot becomes reusable when a step ends and the order list has dropped it.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

namespace engine::tween {

// Handles ---------------------------------------------------------------------------------

Tween& Tween::ease(Ease e) {
  // The lookup fails once the manager is gone or the slot holds another tween; the handle is
  // returned all the same, so chained calls work on an inert one too.
  if (auto* d = manager_.expired() ? nullptr : (*manager_.lock())->find(*this)) d->ease = e;
  return *this;
}

Tween& Tween::onComplete(std::function<void()> fn) {
  if (auto* d = manager_.expired() ? nullptr : (*manager_.lock())->find(*this)) d->onComplete = std::move(fn);
  return *this;
}

Tween& Tween::unscaled(bool on) {
  if (auto* d = manager_.expired() ? nullptr : (*manager_.lock())->find(*this)) d->unscaled = on;
  return *this;
}

void Tween::kill() {
  auto m = manager_.lock();
  if (!m) return;
  if ((*m)->find(*this)) (*m)->release(slot_);
}

bool Tween::active() const {
  auto m = manager_.lock();
  return m && (*m)->find(*this) != nullptr;
}

// The manager -----------------------------------------------------------------------------

TweenManager::TweenManager(Runtime& engine) : engine_(engine), self_(std::make_shared<TweenManager*>(this)) {
  // Room for a busy scene's tweens, so that the lists do not grow through the first ones.
  slots_.reserve(kRoom);
  free_.reserve(kRoom);
  pendingFree_.reserve(kRoom);
  order_.reserve(kRoom);
  byProperty_.reserve(kRoom);
}

// self_ goes with the manager, so the weak pointers in outstanding handles expire and their calls
// do nothing.
TweenManager::~TweenManager() = default;

TweenManager* TweenManager::current() {
  return Runtime::exists() ? Runtime::current().service<TweenManager>() : nullptr;
}

TweenManager::Data* TweenManager::find(const Tween& h) {
  if (h.slot_ >= slots_.size()) return nullptr;
  Data& d = slots_[h.slot_];
  // The generations differ once the slot has been reused: a handle made at generation 3 finds
  // nothing after the slot is filled again as generation 4.
  return d.alive && d.generation == h.generation_ ? &d : nullptr;
}

Tween TweenManager::start(Kind kind, const void* key, Property property, Data&& data) {
  auto existing = byProperty_.find({key, property});
  if (existing != byProperty_.end()) {
    // The entry is taken over below rather than erased and made anew.
    const std::uint32_t replaced = existing->second;
    // release() erases only an entry that names the slot it ends, so this placeholder keeps the
    // map node in place for the new slot number.
    existing->second = ~0u;
    release(replaced);
  }

  std::uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Data& d = slots_[slot];
  // Read before the move below overwrites the slot with data whose generation is 0; counting on
  // from the old value is what makes earlier handles stale.
  const std::uint32_t generation = d.generation + 1;
  d = std::move(data);
  d.generation = generation;
  d.alive = true;
  d.fresh = true;
  d.kind = kind;
  d.key = key;
  // A negative duration counts as zero and so arrives at the first update.
  d.duration = std::max(0.0f, d.duration);
  order_.push_back(slot);
  byProperty_[{key, property}] = slot;
  ++active_;

  Tween h;
  h.manager_ = self_;
  h.slot_ = slot;
  h.generation_ = generation;
  return h;
}

void TweenManager::release(std::uint32_t slot) {
  Data& d = slots_[slot];
  // killAll() may pass slots that are already dead; without this return they would be queued for
  // reuse twice and active_ would drop too far.
  if (!d.alive) return;
  d.alive = false;
  const Property p = d.kind == Kind::Scale   ? Property::Scale
                     : d.kind == Kind::Color ? Property::Color
                                             : Property::Position;
  auto it = byProperty_.find({d.key, p});
  if (it != byProperty_.end() && it->second == slot) byProperty_.erase(it);
  d.transform.reset();
  if (d.color) {
    // Drops the callbacks and the `hold` reference now, as the spare block may wait long for its
    // next use.
    d.color->target = {};
    spareColors_.push_back(std::move(d.color));
  }
  d.onComplete = nullptr;
  // Not straight into free_: order_ still lists this slot, and a tween started in it now would be
  // listed, and advanced, twice.
  pendingFree_.push_back(slot);
  --active_;
}

bool TweenManager::targetAlive(const Data& d) const {
  if (d.kind == Kind::Color) return d.color && !d.color->target.life.expired();
  return d.transform.get() != nullptr;
}

void TweenManager::capture(Data& d) {
  switch (d.kind) {
    case Kind::Move:
    case Kind::Jump:
      d.from = d.transform->position();
      break;
    case Kind::LocalMove:
      d.from = d.transform->localPosition();
      break;
    case Kind::Scale:
      d.from = d.transform->localScale();
      break;
    case Kind::Color:
      if (d.color->target.get) d.color->from = d.color->target.get();
      break;
  }
}

void TweenManager::apply(Data& d, float p) {
  switch (d.kind) {
    case Kind::Move:
      d.transform->setPosition(d.from + (d.to - d.from) * p);
      break;
    case Kind::LocalMove:
      d.transform->setLocalPosition(d.from + (d.to - d.from) * p);
      break;
    case Kind::Scale:
      d.transform->setLocalScale(d.from + (d.to - d.from) * p);
      break;
    case Kind::Jump: {
      Vec3 pos = d.from + (d.to - d.from) * p;
      // With 2 jumps, p = 0.25 gives u = 0.5 and f = 0.5, so the lift is the full height; at p =
      // 0.5, f is 0 again and the object is back on the line.
      const float u = p * static_cast<float>(d.jumps);
      const float f = u - std::floor(u);
      if (p < 1) pos.y += d.height * 4 * f * (1 - f);
      if (d.snapping) pos = glm::round(pos);
      d.transform->setPosition(pos);
      break;
    }
    case Kind::Color: {
      const Color& a = d.color->from;
      const Color& b = d.color->to;
      if (d.color->target.set)
        d.color->target.set({math::lerp(a.r, b.r, p), math::lerp(a.g, b.g, p), math::lerp(a.b, b.b, p),
                             math::lerp(a.a, b.a, p)});
      break;
    }
  }
}

void TweenManager::onAdvance(float dt) {
  const float real = engine_.time().unscaledDeltaTime();
  // Tweens started by completions below are appended and wait for the next step.
  const size_t n = order_.size();
  for (size_t i = 0; i < n; ++i) {
    const std::uint32_t slot = order_[i];
    if (!slots_[slot].alive) continue;
    // Checked before the target is used; release() drops the completion without running it.
    if (!targetAlive(slots_[slot])) {
      release(slot);
      continue;
    }
    const std::uint32_t generation = slots_[slot].generation;
    // Colour callbacks are caller code that may start or stop tweens (and so move `slots_`):
    // the slot is looked up again after every call out.
    auto still = [&] { return slots_[slot].alive && slots_[slot].generation == generation; };
    if (slots_[slot].fresh) {
      // The first visit adds no time, so t below is 0 unless the duration is 0.
      slots_[slot].fresh = false;
      capture(slots_[slot]);
      if (!still()) continue;
    } else {
      slots_[slot].elapsed += slots_[slot].unscaled ? real : dt;
    }
    const Data& d = slots_[slot];
    // With a duration of 0.5 and 0.2 elapsed, t is 0.4, which OutQuad turns into 0.64. A zero
    // duration goes straight to 1 instead of dividing.
    const float t = d.duration > 0 ? std::min(1.0f, d.elapsed / d.duration) : 1.0f;
    apply(slots_[slot], t >= 1 ? 1.0f : evaluate(d.ease, t));
    if (t >= 1 && still()) {
      // Moved out first because release() clears it. The tween is released before the call, so the
      // completion finds its handle inactive and can start a tween on the same property without
      // replacing this one.
      std::function<void()> done = std::move(slots_[slot].onComplete);
      release(slot);
      if (done) {
        ++completionsRun_;
        done();
      }
    }
  }
  compact();
}

void TweenManager::compact() {
  order_.erase(
      std::remove_if(order_.begin(), order_.end(), [&](std::uint32_t s) { return !slots_[s].alive; }),
      order_.end());
  free_.insert(free_.end(), pendingFree_.begin(), pendingFree_.end());
  pendingFree_.clear();
}

TweenManager::Data TweenManager::transformData(Transform& target, const Vec3& to, float duration) {
  Data d;
  d.transform = &target;
  d.to = to;
  d.duration = duration;
  return d;
}

Tween TweenManager::move(Transform& target, const Vec3& to, float duration) {
  return start(Kind::Move, &target, Property::Position, transformData(target, to, duration));
}

Tween TweenManager::localMove(Transform& target, const Vec3& to, float duration) {
  return start(Kind::LocalMove, &target, Property::Position, transformData(target, to, duration));
}

Tween TweenManager::jump(Transform& target, const Vec3& to, float height, int jumps, float duration,
                         bool snapping) {
  Data d = transformData(target, to, duration);
  d.height = height;
  // With 0 jumps u would stay 0 and the object would never leave the straight line.
  d.jumps = std::max(1, jumps);
  d.snapping = snapping;
  return start(Kind::Jump, &target, Property::Position, std::move(d));
}

Tween TweenManager::scale(Transform& target, const Vec3& to, float duration) {
  return start(Kind::Scale, &target, Property::Scale, transformData(target, to, duration));
}

Tween TweenManager::color(ColorTarget target, const Color& to, float duration) {
  Data d;
  const void* key = target.key;
  if (spareColors_.empty()) {
    d.color = std::make_unique<ColorData>(ColorData{std::move(target), Color{}, to});
  } else {
    d.color = std::move(spareColors_.back());
    spareColors_.pop_back();
    *d.color = ColorData{std::move(target), Color{}, to};
  }
  d.duration = duration;
  return start(Kind::Color, key, Property::Color, std::move(d));
}

int TweenManager::kill(const Transform& target) {
  int count = 0;
  // release() leaves order_ alone, so it can be called inside this loop; the dead entries stay
  // until the next compact().
  for (std::uint32_t slot : order_) {
    Data& d = slots_[slot];
    if (d.alive && d.kind != Kind::Color && d.transform.get() == &target) {
      release(slot);
      ++count;
    }
  }
  return count;
}

void TweenManager::killAll() {
  for (std::uint32_t slot : order_) release(slot);
}

// Shorthands ------------------------------------------------------------------------------

namespace {
TweenManager* managerOrComplain() {
  TweenManager* m = TweenManager::current();
  // Shared by all the shorthands, so the error is logged once rather than at every call.
  static bool told = false;
  if (!m && !told) {
    told = true;
    log::error("tween: no tween manager is installed; tweens do nothing");
  }
  return m;
}
}  // namespace

Tween move(Transform& target, const Vec3& to, float duration) {
  auto* m = managerOrComplain();
  return m ? m->move(target, to, duration) : Tween();
}
Tween localMove(Transform& target, const Vec3& to, float duration) {
  auto* m = managerOrComplain();
  return m ? m->localMove(target, to, duration) : Tween();
}
Tween jump(Transform& target, const Vec3& to, float height, int jumps, float duration, bool snapping) {
  auto* m = managerOrComplain();
  return m ? m->jump(target, to, height, jumps, duration, snapping) : Tween();
}
Tween scale(Transform& target, const Vec3& to, float duration) {
  auto* m = managerOrComplain();
  return m ? m->scale(target, to, duration) : Tween();
}
Tween color(ColorTarget target, const Color& to, float duration) {
  auto* m = managerOrComplain();
  return m ? m->color(std::move(target), to, duration) : Tween();
}
// The way back starts from the first part's completion, which runs only while the target
// is there (a tween dies with its target), so the pointer it holds is good.
Tween punchScale(Transform& target, const Vec3& rest, float factor, float duration,
                 std::function<void()> done) {
  Transform* t = &target;
  // A duration of 0.3 gives 0.1 out and 0.2 back. `rest` is passed in rather than read from the
  // transform, so a punch that interrupts another still returns to the caller's scale.
  return scale(target, rest * factor, duration / 3).ease(Ease::OutQuad).onComplete([t, rest, duration, done] {
    Tween back = scale(*t, rest, duration * 2 / 3).ease(Ease::InOutQuad);
    // Attached to the way back alone, so `done` does not run when the first part is replaced or
    // killed.
    if (done) back.onComplete(done);
  });
}

}  // namespace engine::tween
