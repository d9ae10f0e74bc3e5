/*
 * Keeps timed calls and coroutine routines as entries and resumes the ones that are due on each
 * pass. New entries go to entries_, or to incoming_ while running_ is above zero, so the list
 * being walked does not grow under the pass. Stopping or cancelling only marks an entry dead;
 * compact later erases it and destroys its coroutine frame. Since entries move between and within
 * the lists, code that resumes a routine finds its entry again by seq, not by reference.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
// Due times within this of "now" count as due, so that sums of frame steps that land on
// a wait's end do not slip a frame.
constexpr double kEpsilon = 1e-7;

struct NoContext : ValueContext {};
}  // namespace

// The scheduler owns the coroutine frames it was given, so frames still suspended in either list
// are destroyed here.
Scheduler::~Scheduler() {
  for (auto* list : {&entries_, &incoming_})
    for (Entry& e : *list)
      if (e.routine) e.routine.destroy();
}

// `due` is a point on the game clock, since run compares it with time.time(). An interval of zero
// or less means a single call. The entry keeps a pointer to `op`, which must outlive it.
void Scheduler::scheduleCall(Component& owner, const OperationInfo& op, double due, double interval) {
  Entry e;
  e.seq = nextSeq_++;
  // The raw pointer serves only for matching by address; ownerRef is what tells whether the
  // component still exists before anything runs.
  e.owner = &owner;
  e.ownerRef = &owner;
  e.name = op.name;
  e.op = &op;
  e.interval = interval;
  e.wait = WaitKind::GameSeconds;
  e.due = due;
  (running_ ? incoming_ : entries_).push_back(std::move(e));
}

// An empty `op` matches every call of the owner. Routines are left alone because their entries
// have no op.
void Scheduler::cancelCalls(const Component& owner, std::string_view op) {
  for (auto* list : {&entries_, &incoming_})
    for (Entry& e : *list)
      if (e.op && e.owner == &owner && (op.empty() || e.name == op)) e.dead = true;
}

bool Scheduler::hasCall(const Component& owner, std::string_view op) const {
  for (auto* list : {&entries_, &incoming_})
    for (const Entry& e : *list)
      if (!e.dead && e.op && e.owner == &owner && (op.empty() || e.name == op)) return true;
  return false;
}

void Scheduler::startRoutine(Component& owner, Routine routine, std::string name, const Time& time) {
  Routine::Handle h = routine.release();
  // An empty routine has no frame to run or own.
  if (!h) return;
  h.promise().root = &h.promise();
  // Passes resume the leaf but ask the outer handle whether the whole routine is done; at the
  // start both are the same frame.
  h.promise().leaf = h;
  Entry e;
  e.seq = nextSeq_++;
  e.owner = &owner;
  e.ownerRef = &owner;
  e.name = std::move(name);
  e.routine = h;
  // Runs at once up to its first wait. It may start or stop routines meanwhile, so it
  // is parked in the incoming list while it runs.
  ++running_;
  incoming_.push_back(std::move(e));
  const std::uint64_t seq = incoming_.back().seq;
  h.resume();
  --running_;
  // The routine may have pushed more entries and reallocated incoming_, so the entry is looked up
  // afresh. It is still there, because compact is held back while running_ is above zero.
  auto it = std::find_if(incoming_.begin(), incoming_.end(), [&](const Entry& x) { return x.seq == seq; });
  Entry& self = *it;
  if (self.dead || h.done()) {
    h.destroy();
    incoming_.erase(it);
  } else {
    arm(self, time);
  }
  // Only the outermost start merges the lists. If a routine starts another, the inner call returns
  // with running_ at 1 and leaves both entries for the outer one.
  if (!running_) {
    for (Entry& x : incoming_) entries_.push_back(std::move(x));
    incoming_.clear();
  }
}

// Unlike in cancelCalls, an empty name matches nothing here; stopAllRoutines is the way to stop
// them all.
void Scheduler::stopRoutines(const Component& owner, std::string_view name) {
  for (auto* list : {&entries_, &incoming_})
    for (Entry& e : *list)
      if (e.routine && e.owner == &owner && e.name == name && !name.empty()) e.dead = true;
  // While something runs, the stopped frame may be the one executing, so its destruction has to
  // wait.
  if (!running_) compact();
}

void Scheduler::stopAllRoutines(const Component& owner) {
  for (auto* list : {&entries_, &incoming_})
    for (Entry& e : *list)
      if (e.routine && e.owner == &owner) e.dead = true;
  if (!running_) compact();
}

bool Scheduler::hasRoutine(const Component& owner, std::string_view name) const {
  for (auto* list : {&entries_, &incoming_})
    for (const Entry& e : *list)
      if (!e.dead && e.routine && e.owner == &owner && e.name == name) return true;
  return false;
}

void Scheduler::forget(const Component& owner) {
  for (auto* list : {&entries_, &incoming_})
    for (Entry& e : *list)
      if (e.owner == &owner) e.dead = true;
  if (!running_) compact();
}

// Turns the wait the routine asked for into a due time on the matching clock, then clears the
// request so that it is not read again at the next suspension.
void Scheduler::arm(Entry& e, const Time& time) {
  WaitRequest& w = e.routine.promise().wait;
  e.wait = w.kind;
  switch (w.kind) {
    case WaitKind::GameSeconds:
      e.due = time.time() + w.seconds;
      break;
    case WaitKind::RealSeconds:
      e.due = time.realtime() + w.seconds;
      break;
    case WaitKind::NextFrame:
    case WaitKind::NextPhysicsStep:
    case WaitKind::None:
      e.due = time.time();
      break;
  }
  w = {};
}

void Scheduler::resume(Entry& e, const Time& time) {
  if (e.op) {
    Component* owner = e.ownerRef.get();
    if (!owner) {
      e.dead = true;
      return;
    }
    // The entry is updated before the call, so the operation sees its own state settled: a
    // one-shot no longer shows in hasCall. Repeats count from the previous due time, not from now:
    // due 1.0 with interval 0.5, run at 1.02, is next due at 1.5.
    if (e.interval > 0)
      e.due += e.interval;
    else
      e.dead = true;
    NoContext ctx;
    std::string err;
    e.op->call(*owner, {}, ctx, err);
    return;
  }
  if (!e.ownerRef) {
    e.dead = true;
    return;
  }
  Routine::Handle h = e.routine;
  const std::uint64_t seq = e.seq;
  h.promise().leaf.resume();
  // `e` may have moved if the routine scheduled work; find it again by sequence.
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& x) { return x.seq == seq; });
  if (it == entries_.end()) return;
  if (h.done())
    it->dead = true;
  else if (!it->dead)
    arm(*it, time);
}

void Scheduler::run(const Time& time, bool physicsPass) {
  ++running_;
  // Due entries are collected first and looked up again one by one, so an entry can cancel a later
  // one of the same pass, and a re-armed routine does not run twice in it.
  std::vector<std::pair<double, std::uint64_t>> due;
  for (const Entry& e : entries_) {
    if (e.dead) continue;
    bool ready = false;
    if (physicsPass) {
      ready = e.wait == WaitKind::NextPhysicsStep;
    } else {
      switch (e.wait) {
        case WaitKind::GameSeconds:
          ready = e.due <= time.time() + kEpsilon;
          break;
        case WaitKind::RealSeconds:
          ready = e.due <= time.realtime() + kEpsilon;
          break;
        case WaitKind::NextFrame:
        case WaitKind::None:
          ready = true;
          break;
        case WaitKind::NextPhysicsStep:
          ready = false;
          break;
      }
    }
    if (ready) due.emplace_back(e.due, e.seq);
  }
  std::sort(due.begin(), due.end());
  for (const auto& entry : due) {
    const std::uint64_t seq = entry.second;
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& x) { return x.seq == seq; });
    if (it == entries_.end() || it->dead) continue;
    resume(*it, time);
  }
  --running_;
  for (Entry& x : incoming_) entries_.push_back(std::move(x));
  incoming_.clear();
  compact();
}

void Scheduler::runFramePass(const Time& time) { run(time, false); }
void Scheduler::runPhysicsPass(const Time& time) { run(time, true); }

// Must not be called while a routine is executing, since it destroys the frames of dead entries.
void Scheduler::compact() {
  auto dead = [](Entry& e) {
    if (!e.dead) return false;
    if (e.routine) e.routine.destroy();
    e.routine = {};
    return true;
  };
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), dead), entries_.end());
  incoming_.erase(std::remove_if(incoming_.begin(), incoming_.end(), dead), incoming_.end());
}

}  // namespace engine
