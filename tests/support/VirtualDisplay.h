#pragma once
// What the tests that drive a real window need: an X display of their own (Xvfb), real X
// input on it (xdotool, and the close message a window manager sends), and a child program
// whose standard output is read line by line as it comes. Every wait has a deadline: the
// tests poll what the program prints, never sleep.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

/// The full path of `name` on PATH, or "" when it is not installed.
std::string findProgram(const std::string& name);

/// A program started with its standard output on a pipe (standard error into a file).
class Child {
 public:
  Child() = default;
  ~Child();  // kills the program if it still runs
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool start(const std::vector<std::string>& argv, const std::vector<std::string>& env, std::string& error);
  /// Reads standard output until a line `match` takes (the line is returned) or the
  /// deadline; false when the time runs out or the program closes its output first.
  bool waitForLine(const std::function<bool(const std::string&)>& match, double seconds,
                   std::string* line = nullptr);
  /// Waits for the exit (reading the rest of the output); the exit status, -1 when the
  /// program did not exit by itself within `seconds` (it is killed then).
  int wait(double seconds);
  /// Every line read so far, and what the program wrote on standard error.
  const std::vector<std::string>& lines() const { return lines_; }
  std::string errors() const;
  pid_t pid() const { return pid_; }

 private:
  bool readSome(int timeoutMs);  // false at the end of the output
  pid_t pid_ = -1;
  int out_ = -1;
  std::string errFile_;
  std::string partial_;
  std::vector<std::string> lines_;
  size_t seen_ = 0;  // lines waitForLine has looked at
};

/// An Xvfb server on a free display number, for as long as the object lives.
class VirtualDisplay {
 public:
  VirtualDisplay() = default;
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  /// Starts the server (a screen of width x height, 24 bits) and waits until it takes
  /// clients; false with `error` when it cannot.
  bool start(int width, int height, std::string& error);
  /// "DISPLAY=:N", for a child's environment.
  std::string env() const { return "DISPLAY=" + display_; }
  /// Runs xdotool on this display; true when it succeeds, with its output in `out`.
  bool xdotool(const std::vector<std::string>& args, std::string* out = nullptr) const;
  /// The window manager's part when a person presses a window's close button: the
  /// WM_DELETE_WINDOW message to the window `id` (a decimal X window id).
  bool closeWindow(const std::string& id, std::string& error) const;

 private:
  Child server_;
  std::string display_;
};

}  // namespace testing_support
