#pragma once
// The last chance for unsaved work: when the editor dies of an uncaught exception (a
// bad_alloc from a tool, say) or a fatal signal, the document's latest text goes to its
// recovery file before the process ends.
//
// The editor keeps the text and the file name up to date after every change while the
// document is dirty (`keep`), and forgets them once it is saved (`forget`); the handlers
// then only write bytes already in memory, with async-signal-safe calls.
#include <string>

namespace engine::editor::crash {

/// Installs the terminate handler and the fatal-signal handlers (idempotent).
void arm();
void keep(const std::string& recoveryFile, const std::string& text);
void forget();
/// Writes what is kept now (what the handlers do); false when nothing is kept.
bool writeKept() noexcept;

}  // namespace engine::editor::crash
