#include "src/sdk/CrashReporter.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "src/sdk/SdkStorage.h"

#ifndef __EMSCRIPTEN__
#include <execinfo.h>
#endif
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

namespace game {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Static storage, because the handler must not allocate or touch a std::string.
char g_folder[1024];
char g_userId[128];
volatile sig_atomic_t g_started = 0;

void copyCut(char* to, size_t size, const std::string& from) {
  // One byte is kept for the terminator: a buffer of 128 takes at most 127 bytes of the id.
  const size_t n = from.size() < size - 1 ? from.size() : size - 1;
  std::memcpy(to, from.data(), n);
  to[n] = '\0';
}

// Appends text or a decimal number to a fixed buffer; async-signal-safe.
struct Out {
  char* buf;
  size_t size;
  size_t len = 0;
  void text(const char* s) {
    while (*s && len + 1 < size) buf[len++] = *s++;
    buf[len] = '\0';
  }
  void number(long long v) {
    char digits[24];
    int n = 0;
    const bool negative = v < 0;
    unsigned long long u =
        negative ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    do {
      digits[n++] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u && n < 23);
    if (negative) text("-");
    while (n > 0 && len + 1 < size) buf[len++] = digits[--n];
    buf[len] = '\0';
  }
};

// write may accept only part of the data, so the rest is offered again; an error or a zero result
// ends the attempt.
void writeAll(int fd, const char* s, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, s, n);
    if (w <= 0) return;
    s += w;
    n -= static_cast<size_t>(w);
  }
}

void onFatalSignal(int sig) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  char path[1200];
  Out p{path, sizeof path};
  p.text(g_folder);
  p.text("/crash-");
  p.number(now.tv_sec);
  p.text("-");
  p.number(getpid());
  p.text(".txt");
  // No folder: the data folder's crash/ was refused after the reporter had started.
  const int fd = g_folder[0] ? ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644) : -1;
  if (fd >= 0) {
    char head[512];
    Out h{head, sizeof head};
    h.text("signal ");
    h.number(sig);
    h.text("\ntime ");
    h.number(now.tv_sec);
    h.text("\nuser ");
    h.text(g_userId);
    h.text("\nbacktrace:\n");
    writeAll(fd, head, h.len);
#ifndef __EMSCRIPTEN__  // wasm has no native stack to walk
    void* frames[64];
    const int n = backtrace(frames, 64);
    backtrace_symbols_fd(frames, n, fd);
#endif
    ::fsync(fd);
    ::close(fd);
  }
  // The handler was installed to run once (SA_RESETHAND): raising again ends the process
  // the way the signal would have.
  raise(sig);
}

}  // namespace

void CrashReporter::SetUserId(const std::string& id) {
  copyCut(g_userId, sizeof g_userId, id);
  const std::filesystem::path folder = sdk::dataFolder() / "crash";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    engine::log::warning("CrashReporter: cannot create {}: {}; crashes are not reported", folder.string(),
                         ec.message());
    return;
  }
  // A crash/ link out of the data folder would carry the reports elsewhere.
  if (!engine::files::insideFolder(folder.string(), sdk::dataFolder().string())) {
    engine::log::warning(
        "CrashReporter: {} lies outside the data folder through a link; crashes are not reported",
        folder.string());
    g_folder[0] = '\0';
    return;
  }
  copyCut(g_folder, sizeof g_folder, folder.string());
  if (g_started) return;
    // The first backtrace loads the unwinder, which may allocate: do it here, not in the handler.
#ifndef __EMSCRIPTEN__
  void* warm[4];
  backtrace(warm, 4);
#endif
  struct sigaction sa {};
  sa.sa_handler = onFatalSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int s : kSignals) sigaction(s, &sa, nullptr);
  g_started = 1;
}

bool CrashReporter::Started() { return g_started != 0; }

}  // namespace game
