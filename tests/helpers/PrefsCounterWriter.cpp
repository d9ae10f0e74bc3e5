// Test helper: writes an increasing counter to the store at DIR as fast as it can and,
// after every completed flush, writes the flushed value (a native int32) to file
// descriptor FD. It never stops on its own; the test kills it.
//
// Usage: ore_prefs_counter_writer DIR FD
//
// Each step writes "counter" and then "counter_shadow" with the same value, so a store
// that commits whole batches always holds counter == shadow or counter == shadow + 1.
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Prefs.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DIR FD\n", argv[0]);
    return 2;
  }
  // Never outlive the test that started us.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  const int fd = std::atoi(argv[2]);
  engine::PrefsStore store;
  if (!store.open(argv[1])) return 1;
  std::int32_t counter = store.getInt("counter");
  for (;;) {
    ++counter;
    store.setInt("counter", counter);
    store.setInt("counter_shadow", counter);
    if (counter % 64 == 0) {
      store.flush();
      if (write(fd, &counter, sizeof counter) != static_cast<ssize_t>(sizeof counter)) return 1;
    }
  }
}
