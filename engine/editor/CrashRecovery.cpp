/*
 * Holds one copy of the unsaved text in memory and writes it out when the process is dying. `keep`
 * fills the buffer that is not current and only then points g_current at it; -1 means that nothing
 * is kept. Both handlers call writeKept first and then let the process end.
 */
#include "engine/editor/CrashRecovery.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "engine/editor/SafeWrite.h"

namespace engine::editor::crash {
namespace {

// Two buffers, swapped under a flag, so a handler never reads one half-assigned.
struct Kept {
  std::string file, text;
};
Kept g_kept[2];
volatile std::sig_atomic_t g_current = -1;
std::terminate_handler g_previousTerminate = nullptr;
bool g_armed = false;

void onFatalSignal(int sig) {
  writeKept();
  // The default action comes back first, so the raised signal ends the process instead of entering
  // this handler again.
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void onTerminate() {
  if (writeKept()) {
    static const char note[] = "editor: the unsaved work was written to its recovery file\n";
    [[maybe_unused]] const ssize_t n = ::write(2, note, sizeof note - 1);
  }
  if (g_previousTerminate) g_previousTerminate();
  std::abort();
}

}  // namespace

void arm() {
  if (g_armed) return;
  g_armed = true;
  g_previousTerminate = std::set_terminate(onTerminate);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) std::signal(sig, onFatalSignal);
}

void keep(const std::string& recoveryFile, const std::string& text) {
  const int next = g_current == 0 ? 1 : 0;
  g_kept[next].file = recoveryFile;
  g_kept[next].text = text;
  g_current = next;
}

void forget() { g_current = -1; }

bool writeKept() noexcept {
  const int i = g_current;
  if (i < 0) return false;
  return writeRaw(g_kept[i].file.c_str(), g_kept[i].text.data(), g_kept[i].text.size());
}

}  // namespace engine::editor::crash
