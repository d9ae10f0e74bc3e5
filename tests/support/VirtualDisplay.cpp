/*
 * Runs child programs with their output on a pipe and builds a private X display on top of that.
 * Child::start forks the program, and readSome cuts the arriving bytes into lines_, driven by both
 * waitForLine and wait. VirtualDisplay owns the Xvfb child and learns the display number from its
 * output; xdotool and closeWindow need that number, so start must succeed before them.
 */
#include "support/VirtualDisplay.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/Process.h"

#if !defined(__EMSCRIPTEN__) && __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#define ORE_HAVE_XLIB 1
#endif

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;

// Never negative: poll takes a negative timeout as waiting forever, while 0 makes it return at
// once.
int msLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

Clock::time_point after(double seconds) {
  return Clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
}

}  // namespace

std::string findProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    // An empty PATH entry means the current folder, so "/usr/bin::/bin" tries "./name" second.
    const std::string file = (dir.empty() ? "." : dir) + "/" + name;
    if (::access(file.c_str(), X_OK) == 0) return file;
  }
  return {};
}

// A killed child is also waited for, or it would stay as a zombie. wait sets pid_ to -1 once it
// has reaped the child, so a number the system may have reused is not signalled here.
Child::~Child() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (out_ >= 0) ::close(out_);
  if (!errFile_.empty()) ::unlink(errFile_.c_str());
}

bool Child::start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                  std::string& error) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return error = "cannot make a pipe", false;
  char errName[] = "/tmp/ore-child-err-XXXXXX";
  const int errFd = ::mkstemp(errName);
  if (errFd < 0) return error = "cannot make a file for standard error", false;
  errFile_ = errName;
  pid_ = ::fork();
  if (pid_ < 0) return error = "cannot fork", false;
  if (pid_ == 0) {
    ::dup2(pipeFds[1], 1);
    ::dup2(errFd, 2);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    ::close(errFd);
    // putenv keeps the pointer instead of copying; the strings live in the child's copy of memory
    // until execv replaces it.
    for (const std::string& kv : env) ::putenv(const_cast<char*>(kv.c_str()));
    // execv needs a null at the end of the list and does not search PATH, so argv[0] must be a
    // path. If it fails, the child exits with 127, which wait then returns.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  ::close(errFd);
  out_ = pipeFds[0];
  return true;
}

bool Child::readSome(int timeoutMs) {
  if (out_ < 0) return false;
  pollfd fd = {out_, POLLIN, 0};
  if (::poll(&fd, 1, timeoutMs) <= 0) return true;  // nothing yet
  char buf[65536];
  const ssize_t n = ::read(out_, buf, sizeof buf);
  if (n <= 0) {
    ::close(out_);
    out_ = -1;
    // A last line without a newline still counts as a line once the output ends.
    if (!partial_.empty()) lines_.push_back(partial_);
    partial_.clear();
    return false;
  }
  partial_.append(buf, static_cast<size_t>(n));
  // A read can end in the middle of a line: "ab\ncd" adds "ab" to lines_ and keeps "cd" in
  // partial_ for the next read to complete.
  for (size_t end; (end = partial_.find('\n')) != std::string::npos;) {
    lines_.push_back(partial_.substr(0, end));
    partial_.erase(0, end + 1);
  }
  return true;
}

// seen_ carries over between calls, so a line is offered to one call only: those passed over while
// looking for a match are not looked at again, and the next call starts after the matched one.
bool Child::waitForLine(const std::function<bool(const std::string&)>& match, double seconds,
                        std::string* line) {
  const auto deadline = after(seconds);
  for (;;) {
    for (; seen_ < lines_.size(); ++seen_)
      if (match(lines_[seen_])) {
        if (line) *line = lines_[seen_];
        ++seen_;
        return true;
      }
    if (msLeft(deadline) == 0 || !readSome(msLeft(deadline))) {
      for (; seen_ < lines_.size(); ++seen_)  // the last lines before the output closed
        if (match(lines_[seen_])) {
          if (line) *line = lines_[seen_];
          ++seen_;
          return true;
        }
      return false;
    }
  }
}

// The output is drained first, since a child blocked on a full pipe would never exit. One deadline
// covers both the reading and the wait for the exit.
int Child::wait(double seconds) {
  const auto deadline = after(seconds);
  while (out_ >= 0 && msLeft(deadline) > 0) readSome(msLeft(deadline));
  if (pid_ <= 0) return -1;
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) break;
    if (msLeft(deadline) == 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      pid_ = -1;
      return -1;
    }
    // The output is closed but the process has not gone yet: wait on it in short steps.
    ::poll(nullptr, 0, 5);
  }
  pid_ = -1;
  // A program ended by a signal has no exit status and gives -1 as well.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Child::errors() const {
  std::ifstream in(errFile_);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

VirtualDisplay::~VirtualDisplay() {
  // SIGTERM lets the server shut down by itself and remove its lock file; wait kills it if that
  // takes over 10 seconds.
  if (server_.pid() > 0) {
    ::kill(server_.pid(), SIGTERM);
    server_.wait(10);
  }
}

bool VirtualDisplay::start(int width, int height, std::string& error) {
  const std::string xvfb = findProgram("Xvfb");
  if (xvfb.empty()) return error = "Xvfb is not installed", false;
  // -displayfd: the server picks a free display and prints its number once it takes clients.
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  if (!server_.start({xvfb, "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"}, {}, error))
    return false;
  std::string line;
  // The first line that is not empty is the display number, so "99" becomes ":99".
  if (!server_.waitForLine([](const std::string& l) { return !l.empty(); }, 30, &line))
    return error = "Xvfb did not start: " + server_.errors(), false;
  display_ = ":" + line;
  return true;
}

bool VirtualDisplay::xdotool(const std::vector<std::string>& args, std::string* out) const {
  std::vector<std::string> argv = {findProgram("xdotool")};
  argv.insert(argv.end(), args.begin(), args.end());
  const ProcessResult r = runProcess(argv, {env()});
  if (out) {
    *out = r.out;
    while (!out->empty() && (out->back() == '\n' || out->back() == ' ')) out->pop_back();
  }
  return r.exitCode == 0;
}

bool VirtualDisplay::closeWindow(const std::string& id, std::string& error) const {
#ifdef ORE_HAVE_XLIB
  // libX11 is loaded here, not linked: only these tests need it, and only on X.
  void* lib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!lib) return error = "libX11 cannot be loaded", false;
  const auto sym = [lib](const char* name) { return ::dlsym(lib, name); };
  auto openDisplay = reinterpret_cast<Display* (*)(const char*)>(sym("XOpenDisplay"));
  auto internAtom = reinterpret_cast<Atom (*)(Display*, const char*, int)>(sym("XInternAtom"));
  auto sendEvent = reinterpret_cast<int (*)(Display*, Window, int, long, XEvent*)>(sym("XSendEvent"));
  auto flush = reinterpret_cast<int (*)(Display*)>(sym("XFlush"));
  auto closeDisplay = reinterpret_cast<int (*)(Display*)>(sym("XCloseDisplay"));
  bool ok = false;
  // dlsym gives null for a name it cannot find, so nothing is called unless all five were found.
  if (openDisplay && internAtom && sendEvent && flush && closeDisplay) {
    if (Display* d = openDisplay(display_.c_str())) {
      XEvent e{};
      e.xclient.type = ClientMessage;
      e.xclient.window = static_cast<Window>(std::stoul(id));
      e.xclient.message_type = internAtom(d, "WM_PROTOCOLS", 0);
      e.xclient.format = 32;
      e.xclient.data.l[0] = static_cast<long>(internAtom(d, "WM_DELETE_WINDOW", 0));
      e.xclient.data.l[1] = CurrentTime;
      // With an empty event mask, X delivers the event to the client that created the window.
      // Success means the message was sent, not that the program has closed.
      ok = sendEvent(d, e.xclient.window, 0, NoEventMask, &e) != 0;
      flush(d);
      closeDisplay(d);
    }
  }
  ::dlclose(lib);
  if (!ok) error = "cannot send the close message on " + display_;
  return ok;
#else
  (void)id;
  return error = "no X11 headers in this build", false;
#endif
}

}  // namespace testing_support
