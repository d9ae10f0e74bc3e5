#pragma once
// The in-game debug console: a Dear ImGui window over the game, opened and closed with the
// backquote key (the input button "Console"). It shows the engine log with its levels, an
// input line with history (up / down arrows) and the declared commands with their
// descriptions and parameter help.
//
// Commands are process-wide: `Execute` runs a typed line whether or not a console window
// exists (the scenario runner's "console" step uses it). A line is the command name, then
// its arguments separated by blanks; a command takes whole-number arguments. An unknown
// command, or arguments that do not fit, is one error line in the log and nothing else.
//
// Headless runs have no Dear ImGui context: the window is then not drawn, everything else
// works the same.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace game {

class DebugConsole final : public engine::Component {
  ORE_COMPONENT(DebugConsole)

 public:
  struct Command {
    std::string name;
    std::string description;
    std::vector<std::string> parameterHelp;
    int arity = 0;
    std::function<void(const std::vector<int>&)> run;
  };
  struct Line {
    int level;  // engine::log::Level
    std::string text;
  };
  static constexpr std::size_t kMaxLines = 500;

  /// Shown or hidden; starts hidden.
  bool visible = false;

  static const std::vector<Command>& Commands();
  static void Execute(const std::string& line);

  const std::deque<Line>& lines() const { return lines_; }
  void Toggle() { visible = !visible; }

  /// Leaves the log here rather than in onDestroyed: an engine torn down as a whole runs
  /// no onDestroyed, and a listener left behind would write into a freed console.
  ~DebugConsole() override;

  void onCreated() override;
  void onFrame() override;
  void onGui() override;

 private:
  void submit();

  int logListener_ = -1;  // none
  std::deque<Line> lines_;
  std::vector<std::string> history_;
  int historyPos_ = -1;
  char input_[256] = {};
  bool scrollToEnd_ = false;
};

}  // namespace game
