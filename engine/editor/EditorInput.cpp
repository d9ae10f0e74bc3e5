/*
 * Turns key chords written as text into input events and passes queued events on to ImGui's input
 * state. A chord's name is looked up as an SDL scancode, the same number that window events carry,
 * so both kinds of event index ImGui's key array alike. The key map must be set on the current
 * ImGui context before fed keys mean anything to its widgets. Feeding comes before ImGui's new
 * frame and may leave events queued, so a caller has to keep making frames until the queue is
 * empty.
 */
#include "engine/editor/EditorInput.h"

#include <SDL_scancode.h>
#include <imgui.h>

#include <cctype>
#include <map>
#include <sstream>

#include "engine/editor/EditorUi.h"

namespace engine::editor {
namespace {

// Built once, on the first call. The names are lower case, which is why chordEvents lowers its
// input before looking here.
const std::map<std::string, int>& keyNames() {
  static const std::map<std::string, int> names = [] {
    std::map<std::string, int> m = {{"enter", SDL_SCANCODE_RETURN},  {"return", SDL_SCANCODE_RETURN},
                                    {"escape", SDL_SCANCODE_ESCAPE}, {"backspace", SDL_SCANCODE_BACKSPACE},
                                    {"tab", SDL_SCANCODE_TAB},       {"space", SDL_SCANCODE_SPACE},
                                    {"delete", SDL_SCANCODE_DELETE}, {"insert", SDL_SCANCODE_INSERT},
                                    {"home", SDL_SCANCODE_HOME},     {"end", SDL_SCANCODE_END},
                                    {"pageup", SDL_SCANCODE_PAGEUP}, {"pagedown", SDL_SCANCODE_PAGEDOWN},
                                    {"left", SDL_SCANCODE_LEFT},     {"right", SDL_SCANCODE_RIGHT},
                                    {"up", SDL_SCANCODE_UP},         {"down", SDL_SCANCODE_DOWN}};
    // SDL numbers the letters in a row, so "z" becomes SDL_SCANCODE_A + 25.
    for (char c = 'a'; c <= 'z'; ++c) m[std::string(1, c)] = SDL_SCANCODE_A + (c - 'a');
    for (char c = '1'; c <= '9'; ++c) m[std::string(1, c)] = SDL_SCANCODE_1 + (c - '1');
    // SDL puts 0 after 9, as on the keyboard's number row, so it can't join the loop above.
    m["0"] = SDL_SCANCODE_0;
    for (int i = 1; i <= 12; ++i) m["f" + std::to_string(i)] = SDL_SCANCODE_F1 + (i - 1);
    return m;
  }();
  return names;
}

}  // namespace

bool chordEvents(const std::string& chord, InputEvent& down, InputEvent& up, std::string& error) {
  down = InputEvent{};
  down.kind = InputEvent::Kind::KeyDown;
  std::stringstream parts(chord);
  std::string part, key;
  while (std::getline(parts, part, '+')) {
    // tolower is undefined for negative values, which a plain char can hold in UTF-8 text, hence
    // the cast.
    for (char& c : part) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Once a key is found any further part is refused, a modifier too: "ctrl+z" passes, "z+ctrl"
    // fails.
    if (!key.empty()) return error = "key \"" + chord + "\": the key must come last", false;
    if (part == "ctrl")
      down.ctrl = true;
    else if (part == "shift")
      down.shift = true;
    else if (part == "alt")
      down.alt = true;
    else
      key = part;
  }
  // A chord of modifiers alone, or an empty one, leaves the key empty and fails here as unknown.
  auto it = keyNames().find(key);
  if (it == keyNames().end()) return error = "key \"" + chord + "\": unknown key \"" + key + "\"", false;
  down.key = it->second;
  // The release carries no modifiers; feed copies that state, so ctrl, shift and alt go up
  // together with the key.
  up = InputEvent{};
  up.kind = InputEvent::Kind::KeyUp;
  up.key = down.key;
  return true;
}

void mapImGuiKeys() {
  ImGuiIO& io = ImGui::GetIO();
  const std::pair<ImGuiKey_, int> table[] = {{ImGuiKey_Tab, SDL_SCANCODE_TAB},
                                             {ImGuiKey_LeftArrow, SDL_SCANCODE_LEFT},
                                             {ImGuiKey_RightArrow, SDL_SCANCODE_RIGHT},
                                             {ImGuiKey_UpArrow, SDL_SCANCODE_UP},
                                             {ImGuiKey_DownArrow, SDL_SCANCODE_DOWN},
                                             {ImGuiKey_PageUp, SDL_SCANCODE_PAGEUP},
                                             {ImGuiKey_PageDown, SDL_SCANCODE_PAGEDOWN},
                                             {ImGuiKey_Home, SDL_SCANCODE_HOME},
                                             {ImGuiKey_End, SDL_SCANCODE_END},
                                             {ImGuiKey_Insert, SDL_SCANCODE_INSERT},
                                             {ImGuiKey_Delete, SDL_SCANCODE_DELETE},
                                             {ImGuiKey_Backspace, SDL_SCANCODE_BACKSPACE},
                                             {ImGuiKey_Space, SDL_SCANCODE_SPACE},
                                             {ImGuiKey_Enter, SDL_SCANCODE_RETURN},
                                             {ImGuiKey_Escape, SDL_SCANCODE_ESCAPE},
                                             {ImGuiKey_KeyPadEnter, SDL_SCANCODE_KP_ENTER},
                                             {ImGuiKey_A, SDL_SCANCODE_A},
                                             {ImGuiKey_C, SDL_SCANCODE_C},
                                             {ImGuiKey_V, SDL_SCANCODE_V},
                                             {ImGuiKey_X, SDL_SCANCODE_X},
                                             {ImGuiKey_Y, SDL_SCANCODE_Y},
                                             {ImGuiKey_Z, SDL_SCANCODE_Z}};
  // ImGui finds a named key by using its KeyMap entry as an index into KeysDown, which feed fills
  // by scancode.
  for (const auto& [key, code] : table) io.KeyMap[key] = code;
}

void InputQueue::feed(EditorUi& ui) {
  ImGuiIO& io = ImGui::GetIO();
  while (!events_.empty()) {
    InputEvent e = std::move(events_.front());
    events_.pop_front();
    // Set by events that must end this frame's share. A queued move, press and release take two
    // calls: the move and press, then the release.
    bool change = false;
    switch (e.kind) {
      case InputEvent::Kind::MouseMove:
        io.MousePos = ImVec2(e.position.x, e.position.y);
        break;
      case InputEvent::Kind::MouseDown:
      case InputEvent::Kind::MouseUp:
        io.MousePos = ImVec2(e.position.x, e.position.y);
        // Without this flag the modifiers stay as the last key event left them.
        if (e.withModifiers) {
          io.KeyCtrl = e.ctrl;
          io.KeyShift = e.shift;
          io.KeyAlt = e.alt;
        }
        if (e.button >= 0 && e.button < 5) io.MouseDown[e.button] = e.kind == InputEvent::Kind::MouseDown;
        change = true;
        break;
      case InputEvent::Kind::Wheel:
        // Added up, since several wheel events can arrive in one frame.
        io.MouseWheel += e.wheel;
        break;
      case InputEvent::Kind::KeyDown:
      case InputEvent::Kind::KeyUp:
        io.KeyCtrl = e.ctrl;
        io.KeyShift = e.shift;
        io.KeyAlt = e.alt;
        // Scancode 0 is SDL's unknown key. A key outside the array still updates the modifiers and
        // ends the frame.
        if (e.key > 0 && e.key < static_cast<int>(IM_ARRAYSIZE(io.KeysDown)))
          io.KeysDown[e.key] = e.kind == InputEvent::Kind::KeyDown;
        change = true;
        break;
      case InputEvent::Kind::Text:
        io.AddInputCharactersUTF8(e.text.c_str());
        break;
      case InputEvent::Kind::Close:
        ui.requestClose();
        change = true;
        break;
      case InputEvent::Kind::Signal:
        ui.onSignal(e.signal);
        change = true;
        break;
    }
    if (change) return;
  }
}

}  // namespace engine::editor
