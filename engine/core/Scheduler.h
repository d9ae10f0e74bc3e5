#pragma once
// Timed calls of named operations and timed routines, resumed by the engine on the main
// thread (frame step 4, and right after each physics step for physics-step waits).
//
// Due entries run in order of due time, then of scheduling. An entry scheduled while the
// scheduler is running waits for the next pass, so a zero wait resumes in the next frame.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {

class Component;
struct OperationInfo;
class Time;

class Scheduler {
 public:
  ~Scheduler();

  void scheduleCall(Component& owner, const OperationInfo& op, double delay, double interval);
  void cancelCalls(const Component& owner, std::string_view op);
  bool hasCall(const Component& owner, std::string_view op) const;

  void startRoutine(Component& owner, Routine routine, std::string name, const Time& now);
  void stopRoutines(const Component& owner, std::string_view name);
  void stopAllRoutines(const Component& owner);
  bool hasRoutine(const Component& owner, std::string_view name) const;
  /// Stops every routine and drops every call of the component (it is being destroyed).
  void forget(const Component& owner);

  /// Frame step 4: calls and routines whose game or real time has come, and next-frame waits.
  void runFramePass(const Time& time);
  /// After a physics step: routines waiting for the next physics step.
  void runPhysicsPass(const Time& time);

  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::uint64_t seq = 0;
    const Component* owner = nullptr;
    Ref<Component> ownerRef;
    std::string name;
    const OperationInfo* op = nullptr;  // a timed call when set
    double interval = 0;
    Routine::Handle routine;
    WaitKind wait = WaitKind::None;
    double due = 0;
    bool dead = false;
  };
  void resume(Entry& e, const Time& time);
  void arm(Entry& e, const Time& time);
  void run(const Time& time, bool physicsPass);
  void compact();

  std::vector<Entry> entries_;
  std::vector<Entry> incoming_;
  std::uint64_t nextSeq_ = 1;
  int running_ = 0;
};

}  // namespace engine
