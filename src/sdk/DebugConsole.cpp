/*
 * Parses and runs typed command lines, and draws the console window. A line entered in the window
 * goes through submit to Execute, which looks the command up in the shared registry and runs it.
 * Results and errors are not returned: they go to the engine log, whose listener, added in
 * onCreated, copies them into lines_, and onGui draws them from there. Execute and the registry
 * are static and need no console object.
 */
#include "src/sdk/DebugConsole.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "src/sdk/CustomConsoleCommands.h"
#include "src/sdk/PlatformSdks.h"

#ifndef ORE_NO_IMGUI
#include <imgui.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace game {
namespace {

std::vector<DebugConsole::Command>& registry() {
  // Built on the first call and shared from then on, so the table does not depend on the order in
  // which static objects are initialised.
  static std::vector<DebugConsole::Command> commands = [] {
    std::vector<DebugConsole::Command> c;
    CustomConsoleCommands::Declare(c);
    return c;
  }();
  return commands;
}

bool parseInt(const std::string& word, int& out) {
  // strtol sets errno on overflow but does not clear it on success, so a stale ERANGE would reject
  // a good number.
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(word.c_str(), &end, 10);
  // The whole word must be a number: "12x" stops at the x and fails. 3000000000 fits a 64-bit long
  // but fails the INT32_MAX test; where long has 32 bits, ERANGE catches it. On failure out is
  // left untouched.
  if (word.empty() || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

#ifndef ORE_NO_IMGUI
ImVec4 colourOf(int level) {
  switch (static_cast<engine::log::Level>(level)) {
    case engine::log::Level::Warning:
      return ImVec4(1.0f, 0.85f, 0.3f, 1);
    case engine::log::Level::Error:
      return ImVec4(1.0f, 0.4f, 0.4f, 1);
    case engine::log::Level::Debug:
    case engine::log::Level::Info:
      break;
  }
  return ImVec4(0.9f, 0.9f, 0.9f, 1);
}
#endif

}  // namespace

ORE_DEFINE_COMPONENT(DebugConsole)

void DebugConsole::describe(engine::TypeBuilder<DebugConsole>& t) {
  t.field("visible", &DebugConsole::visible).tooltip("Shown; the backquote key toggles it");
  t.op("Toggle", &DebugConsole::Toggle);
}

const std::vector<DebugConsole::Command>& DebugConsole::Commands() { return registry(); }

void DebugConsole::Execute(const std::string& line) {
  std::istringstream in(line);
  std::string name;
  in >> name;
  if (name.empty()) return;
  const Command* command = nullptr;
  // The search does not stop at a match, so of two commands with the same name the later one would
  // run.
  for (const Command& c : registry())
    if (c.name == name) command = &c;
  if (!command) return engine::log::error("Console: unknown command \"{}\"", name);
  std::vector<int> args;
  // Words are converted before they are counted, so "Debug.Stats x" is reported as a bad number,
  // while "Debug.LogLevel 1 2" is reported as taking 1 argument, got 2.
  for (std::string word; in >> word;) {
    int v = 0;
    if (!parseInt(word, v))
      return engine::log::error("Console: {}: \"{}\" is not a whole number", name, word);
    args.push_back(v);
  }
  if (static_cast<int>(args.size()) != command->arity)
    return engine::log::error("Console: {} takes {} argument{}, got {}", name, command->arity,
                              command->arity == 1 ? "" : "s", args.size());
  command->run(args);
}

void DebugConsole::onCreated() {
  // The listener captures this, so it must be removed before the console's memory goes; the
  // destructor does that with the id kept here.
  logListener_ = engine::log::addListener([this](engine::log::Level level, std::string_view text) {
    lines_.push_back({static_cast<int>(level), std::string(text)});
    // One line comes in and at most one goes out, which holds the log at kMaxLines.
    if (lines_.size() > kMaxLines) lines_.pop_front();
    scrollToEnd_ = true;
  });
}

DebugConsole::~DebugConsole() {
  // Still -1 if onCreated did not run, and then there is nothing to remove.
  if (logListener_ >= 0) engine::log::removeListener(logListener_);
}

void DebugConsole::onFrame() {
  if (engine().input().buttonDown("Console")) Toggle();
}

void DebugConsole::submit() {
  // Copied first, because the next step empties the buffer.
  const std::string line = input_;
  input_[0] = '\0';
  historyPos_ = -1;
  if (line.find_first_not_of(' ') == std::string::npos) return;
  history_.push_back(line);
  // Echoed before running, so the command's own output follows it in the log.
  engine::log::info("> {}", line);
  Execute(line);
}

void DebugConsole::onGui() {
  // Comes before the visibility check, so it is called even while the console is hidden.
  MediationSdk::DrawDebugger();
#ifndef ORE_NO_IMGUI
  if (!visible || !ImGui::GetCurrentContext()) return;
  ImGui::SetNextWindowSize(ImVec2(640, 420), ImGuiCond_FirstUseEver);
  if (!ImGui::Begin("Console", &visible)) {
    // Dear ImGui needs End after every Begin, even one that returns false for a collapsed window.
    ImGui::End();
    return;
  }
  if (ImGui::CollapsingHeader("Commands")) {
    for (const Command& c : registry()) {
      ImGui::BulletText("%s - %s", c.name.c_str(), c.description.c_str());
      for (const std::string& help : c.parameterHelp) ImGui::TextDisabled("      %s", help.c_str());
    }
  }
  // Height kept free below the log for the input line; the negative child height means "up to this
  // far from the bottom".
  const float footer = ImGui::GetStyle().ItemSpacing.y + ImGui::GetFrameHeightWithSpacing();
  ImGui::BeginChild("Log", ImVec2(0, -footer), false, ImGuiWindowFlags_HorizontalScrollbar);
  // Log text goes through "%s" so that a percent sign in it is not taken as a format.
  for (const Line& l : lines_) ImGui::TextColored(colourOf(l.level), "%s", l.text.c_str());
  // Scrolls only after a new line has arrived, so the user can read further up in between.
  if (scrollToEnd_) ImGui::SetScrollHereY(1.0f);
  scrollToEnd_ = false;
  ImGui::EndChild();
  // Captures nothing, since Dear ImGui takes a plain function pointer; the console arrives through
  // UserData.
  auto history = [](ImGuiInputTextCallbackData* data) -> int {
    auto* self = static_cast<DebugConsole*>(data->UserData);
    if (self->history_.empty()) return 0;
    const int last = static_cast<int>(self->history_.size()) - 1;
    int& pos = self->historyPos_;
    // With three entries, Up from -1 (nothing picked) goes to 2, 1, 0 and stays at 0. Down from 1
    // goes to 2, and from 2 back to -1, which leaves the input line empty.
    if (data->EventKey == ImGuiKey_UpArrow) pos = pos < 0 ? last : (pos > 0 ? pos - 1 : 0);
    if (data->EventKey == ImGuiKey_DownArrow) pos = pos < 0 || pos >= last ? -1 : pos + 1;
    data->DeleteChars(0, data->BufTextLen);
    if (pos >= 0) data->InsertChars(0, self->history_[static_cast<size_t>(pos)].c_str());
    return 0;
  };
  if (ImGui::InputText("##line", input_, sizeof input_,
                       ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackHistory, history,
                       this)) {
    // The loop over lines_ has ended by now, so the log lines a command adds cannot disturb it.
    submit();
    // Puts the focus back on the input field, so the next command can be typed straight away.
    ImGui::SetKeyboardFocusHere(-1);
  }
  ImGui::End();
#endif
}

}  // namespace game
