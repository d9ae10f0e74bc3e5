// A writer killed with SIGKILL at random points never leaves the store unopenable, never
// goes back in time and never loses a completed flush.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

namespace {

namespace fs = std::filesystem;

// The helper program, running with its reports arriving on `reports`.
class CounterWriter {
 public:
  explicit CounterWriter(const fs::path& dir) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    const std::string dirText = dir.string();
    pid_ = fork();
    if (pid_ == 0) {
      // Only async-signal-safe calls until exec.
      if (fds[1] == 3)
        fcntl(3, F_SETFD, 0);
      else
        dup2(fds[1], 3);
      const char* argv[] = {ORE_PREFS_COUNTER_WRITER, dirText.c_str(), "3", nullptr};
      execv(argv[0], const_cast<char* const*>(argv));
      _exit(127);
    }
    close(fds[1]);
    reports_ = fds[0];
  }
  ~CounterWriter() {
    kill();
    if (reports_ >= 0) close(reports_);
  }

  bool running() const { return pid_ > 0 && reports_ >= 0; }

  // Reads reports until `count` more have arrived (any number when negative) or `wait` has
  // passed; false at end of file.
  bool read(std::chrono::milliseconds wait, int count = -1) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (count != 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd p{reports_, POLLIN, 0};
      const int ready = poll(&p, 1, std::max<int>(0, static_cast<int>(left.count())));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return true;
      std::int32_t values[256];
      const ssize_t n = ::read(reports_, values, sizeof values);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      // Reports are single 4-byte writes, so a pipe never splits one.
      for (ssize_t i = 0; i < n / 4; ++i) {
        lastFlushed = values[i];
        if (count > 0) --count;
      }
    }
    return true;
  }

  // Reads everything left, up to end of file.
  void drain() {
    std::int32_t values[256];
    ssize_t n;
    while ((n = ::read(reports_, values, sizeof values)) != 0) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return;
      for (ssize_t i = 0; i < n / 4; ++i) lastFlushed = values[i];
    }
  }

  // SIGKILL, then collect every report the writer completed before it died.
  int kill() {
    if (pid_ <= 0) return 0;
    ::kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = 0;
    drain();
    return status;
  }

  std::int32_t lastFlushed = 0;

 private:
  pid_t pid_ = -1;
  int reports_ = -1;
};

TEST(PrefsKill, KilledWriterNeverLosesAFlushOrGoesBack) {
  std::string pattern = (fs::temp_directory_path() / "ore-prefs-kill-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  std::vector<std::string> errors;
  const int listener = engine::log::addListener([&](engine::log::Level level, std::string_view text) {
    if (level != engine::log::Level::Info) errors.emplace_back(text);
  });

  std::mt19937 rng(20240611);
  std::int32_t previous = 0;
  for (int trial = 0; trial < 20; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    CounterWriter child(dir);
    ASSERT_TRUE(child.running());
    // Let it complete a few flushes, then kill it somewhere in its loop.
    const int flushes = std::uniform_int_distribution<int>(1, 8)(rng);
    const int extraMs = std::uniform_int_distribution<int>(0, 15)(rng);
    ASSERT_TRUE(child.read(std::chrono::seconds(10), flushes)) << "the writer died on its own";
    ASSERT_TRUE(child.read(std::chrono::milliseconds(extraMs)));
    const int status = child.kill();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    ASSERT_GT(child.lastFlushed, previous);

    engine::PrefsStore store;
    ASSERT_TRUE(store.open(dir));
    const std::int32_t counter = store.getInt("counter");
    const std::int32_t shadow = store.getInt("counter_shadow");
    EXPECT_GE(counter, child.lastFlushed) << "a completed flush was lost";
    EXPECT_GT(counter, previous) << "the store went back";
    EXPECT_TRUE(counter == shadow || counter == shadow + 1)
        << "a batch was committed in part: counter " << counter << ", shadow " << shadow;
    previous = counter;
  }

  engine::log::removeListener(listener);
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_FALSE(fs::exists(dir / "progress.db.damaged-1"));
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
