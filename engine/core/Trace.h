#pragma once
// The run trace: engine and game code report happenings (spawns, channel raises, label
// changes, contacts...) here; the scenario runner installs the sink that prints them.
// When no sink is installed a report costs one branch.
#include <functional>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "engine/core/Value.h"

namespace engine::trace {

using Field = std::pair<std::string_view, Value>;
using Sink = std::function<void(std::string_view ev, std::initializer_list<Field> fields)>;

namespace detail {
extern bool g_enabled;
}

void setSink(Sink sink);
/// True while a sink is installed; callers test it before building a report.
inline bool enabled() { return detail::g_enabled; }
void emit(std::string_view ev, std::initializer_list<Field> fields);

}  // namespace engine::trace
