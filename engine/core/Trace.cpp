/*
 * Holds the process-wide sink and a flag that spares emit() the call when there is none.
 */
#include "engine/core/Trace.h"

namespace engine::trace {
namespace {
Sink& sink() {
  static Sink s;
  return s;
}
}  // namespace

namespace detail {
bool g_enabled = false;
}
using detail::g_enabled;

void setSink(Sink s) {
  sink() = std::move(s);
  // An empty function turns tracing off.
  g_enabled = static_cast<bool>(sink());
}

void emit(std::string_view ev, std::initializer_list<Field> fields) {
  if (g_enabled) sink()(ev, fields);
}

}  // namespace engine::trace
