#pragma once
// The crash-reporting stand-in. Once started with a user id, a fatal signal (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT) writes one report to crash/ in the data folder:
//   crash/crash-<unix seconds>-<pid>.txt   "signal 11\ntime 1798160000\nuser <id>\nbacktrace:\n..."
// and then lets the signal end the process as it would have without the reporter.
//
// The handler makes only async-signal-safe calls (open, write, close, clock_gettime,
// getpid, sigaction, raise; the backtrace is taken with the library warmed up at start so
// it allocates nothing). Everything it needs (folder, user id) is prepared at start in
// fixed buffers; an id or folder too long for them is cut, never overrun.
#include <string>

namespace game {

class CrashReporter {
 public:
  /// Starts reporting, or updates a started reporter's user id and folder (the data
  /// folder may have changed since).
  static void SetUserId(const std::string& id);
  static bool Started();
};

}  // namespace game
