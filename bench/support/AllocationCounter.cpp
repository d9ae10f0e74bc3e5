#include "support/AllocationCounter.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
std::atomic<std::uint64_t> g_allocations{0};
std::atomic<int> g_paused{0};

// Call stacks of counted allocations, kept in fixed storage (recording must not allocate).
// Only the main thread records; a stack seen again adds to its count.
constexpr int kSiteDepth = 14;
constexpr int kSiteSkip = 2;  // count() and the allocation function itself
constexpr size_t kMaxSites = 4096;
struct Site {
  void* frames[kSiteDepth];
  int depth;
  std::uint64_t count;
};
Site g_sites[kMaxSites];
size_t g_siteCount = 0;
std::uint64_t g_sitesLost = 0;
bool g_recording = false;
thread_local bool t_inRecord = false;

void record() {
  if (t_inRecord) return;
  t_inRecord = true;
  void* frames[kSiteDepth + kSiteSkip];
  const int n = backtrace(frames, kSiteDepth + kSiteSkip) - kSiteSkip;
  if (n > 0) {
    Site* found = nullptr;
    for (size_t i = 0; i < g_siteCount && !found; ++i)
      if (g_sites[i].depth == n && std::memcmp(g_sites[i].frames, frames + kSiteSkip, sizeof(void*) * n) == 0)
        found = &g_sites[i];
    if (!found && g_siteCount < kMaxSites) {
      found = &g_sites[g_siteCount++];
      std::memcpy(found->frames, frames + kSiteSkip, sizeof(void*) * n);
      found->depth = n;
      found->count = 0;
    }
    if (found)
      ++found->count;
    else
      ++g_sitesLost;
  }
  t_inRecord = false;
}

void count() {
  if (g_paused.load(std::memory_order_relaxed) != 0) return;
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (g_recording) record();
}
}  // namespace

void bench::recordAllocationSites(bool on) {
  if (on) {
    void* warm[2];
    backtrace(warm, 2);  // its first call loads the unwinder, which allocates
  }
  g_recording = on;
}

void bench::printAllocationSites(int most) {
  const bool was = g_recording;
  g_recording = false;
  Site* order[kMaxSites];
  for (size_t i = 0; i < g_siteCount; ++i) order[i] = &g_sites[i];
  std::sort(order, order + g_siteCount, [](const Site* a, const Site* b) { return a->count > b->count; });
  for (size_t i = 0; i < g_siteCount && static_cast<int>(i) < most; ++i) {
    std::fprintf(stderr, "%8llu ", static_cast<unsigned long long>(order[i]->count));
    for (int f = 0; f < order[i]->depth; ++f) {
      Dl_info info{};
      if (dladdr(order[i]->frames[f], &info) && info.dli_fname) {
        const char* slash = std::strrchr(info.dli_fname, '/');
        std::fprintf(stderr, " %s+%#lx", slash ? slash + 1 : info.dli_fname,
                     static_cast<unsigned long>(static_cast<char*>(order[i]->frames[f]) -
                                                static_cast<char*>(info.dli_fbase) - 1));
      } else {
        std::fprintf(stderr, " %p", order[i]->frames[f]);
      }
    }
    std::fputc('\n', stderr);
  }
  if (g_sitesLost)
    std::fprintf(stderr, "(%llu allocations from further stacks)\n",
                 static_cast<unsigned long long>(g_sitesLost));
  g_recording = was;
}

std::uint64_t bench::allocations() { return g_allocations.load(std::memory_order_relaxed); }
void bench::pauseCounting() { g_paused.fetch_add(1, std::memory_order_relaxed); }
void bench::resumeCounting() { g_paused.fetch_sub(1, std::memory_order_relaxed); }

// The C allocator of the whole process (libraries such as Bullet call malloc directly):
// the program's own definitions replace glibc's and forward to its implementation.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t n, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);

void* malloc(std::size_t size) {
  count();
  return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) {
  count();
  return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) {
  count();
  return __libc_realloc(p, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
  count();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  void* p = memalign(alignment, size);
  if (!p) return 12;  // ENOMEM
  *out = p;
  return 0;
}
void free(void* p) { __libc_free(p); }
}

// operator new goes through malloc above, where it is counted. A block the engine's block
// pool takes from its free lists is no allocation; a slab it makes comes from aligned_alloc
// above. Kept out of line so that the compiler never pairs an inlined free() with a call of
// operator new.
__attribute__((noinline)) void* operator new(std::size_t size) {
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
__attribute__((noinline)) void* operator new[](std::size_t size) { return ::operator new(size); }
__attribute__((noinline)) void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size ? size : 1);
}
__attribute__((noinline)) void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return ::operator new(size, tag);
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete[](void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
