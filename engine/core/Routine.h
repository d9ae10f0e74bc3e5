#pragma once
// Timed routines: C++20 coroutines resumed by the engine's scheduler on the main thread.
//
//   engine::Routine Blink(Light& l) {
//     for (;;) { l.toggle(); co_await engine::waitSeconds(0.5f); }
//   }
//   startRoutine("blink", Blink(light));   // runs at once up to its first wait
//
// A routine may wait for game seconds (scaled by the time scale), real seconds, the next
// frame or the next physics step, and may `co_await` another Routine to run it to its end.
// Routines of an object stop (their frames are destroyed) when it is deactivated or
// destroyed, or when stopped by name.
#include <exception>
#include <utility>

#include "engine/core/Coroutine.h"

namespace engine {

enum class WaitKind { None, GameSeconds, RealSeconds, NextFrame, NextPhysicsStep };

struct WaitRequest {
  WaitKind kind = WaitKind::None;
  double seconds = 0;
};

class Routine {
 public:
  struct promise_type;
  using Handle = coro::coroutine_handle<promise_type>;

  struct promise_type {
    /// The outermost routine's promise: where the innermost pending wait is recorded.
    promise_type* root = this;
    /// The innermost running routine, the one the scheduler resumes (meaningful on root).
    coro::coroutine_handle<> leaf;
    coro::coroutine_handle<> continuation;
    WaitRequest wait;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      coro::coroutine_handle<> await_suspend(Handle h) noexcept {
        promise_type& p = h.promise();
        if (p.continuation) {
          p.root->leaf = p.continuation;
          return p.continuation;
        }
        return coro::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  bool valid() const { return static_cast<bool>(h_); }
  bool done() const { return !h_ || h_.done(); }
  /// Gives up ownership of the coroutine frame (to the scheduler).
  Handle release() { return std::exchange(h_, {}); }

  /// Awaiting a routine runs it inside the awaiting one until it ends.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  template <class P>
  coro::coroutine_handle<> await_suspend(coro::coroutine_handle<P> parent) noexcept {
    promise_type& child = h_.promise();
    child.root = parent.promise().root;
    child.continuation = parent;
    child.root->leaf = h_;
    return h_;
  }
  void await_resume() const noexcept {}

 private:
  void reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

namespace detail {
struct WaitAwaiter {
  WaitRequest request;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept { h.promise().root->wait = request; }
  void await_resume() const noexcept {}
};
}  // namespace detail

/// Waits `seconds` of game time (scaled by the time scale).
inline detail::WaitAwaiter waitSeconds(double seconds) { return {{WaitKind::GameSeconds, seconds}}; }
/// Waits `seconds` of real time (unaffected by the time scale).
inline detail::WaitAwaiter waitRealSeconds(double seconds) { return {{WaitKind::RealSeconds, seconds}}; }
/// Resumes in the next frame's routine pass.
inline detail::WaitAwaiter nextFrame() { return {{WaitKind::NextFrame, 0}}; }
/// Resumes right after the next physics step.
inline detail::WaitAwaiter nextPhysicsStep() { return {{WaitKind::NextPhysicsStep, 0}}; }

}  // namespace engine
