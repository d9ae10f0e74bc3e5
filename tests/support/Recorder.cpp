/*
 * Gives the test components their names, fields and operations for the engine's type system, and
 * holds the one log that every Recorder appends to.
 */
#include "support/Recorder.h"

namespace testing_support {

std::vector<std::string>& hookLog() {
  // Made on first call, so it is ready even for static initialisers; entries stay until a test
  // clears them.
  static std::vector<std::string> log;
  return log;
}

ORE_DEFINE_COMPONENT(Recorder)
void Recorder::describe(engine::TypeBuilder<Recorder>& t) {
  t.field("label", &Recorder::label);
  t.op("Ping", &Recorder::Ping);
  t.op("Add", &Recorder::Add);
}

ORE_DEFINE_COMPONENT(RefHolder)
void RefHolder::describe(engine::TypeBuilder<RefHolder>& t) {
  t.field("target", &RefHolder::target);
  t.field("recorder", &RefHolder::recorder);
  t.field("prefab", &RefHolder::prefab);
  t.field("prefabs", &RefHolder::prefabs);
  t.field("layouts", &RefHolder::layouts).templatesOnFirstUse();
  t.field("tint", &RefHolder::tint);
  t.field("mask", &RefHolder::mask);
}

void registerTestTypes() {
  Recorder::staticType();
  RefHolder::staticType();
}

}  // namespace testing_support
