// The page's view of the running game (web build only): one JSON snapshot of what a
// player sees, for the browser checks. Nothing here changes the game.
//
//   { "player": [x, y, z] | null, "level": n,
//     "buttons": [{ "name": ..., "label": ..., "rect": [x, y, w, h] }],   (canvas pixels, top left)
//     "prefs": { KEY: value, ... } }
#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Prefs.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "src/game/PlaySnapshot.h"

extern "C" EMSCRIPTEN_KEEPALIVE const char* ore_web_state() {
  static std::string out;
  using nlohmann::json;
  json j;
  engine::Engine& e = engine::Engine::current();
  game::PlaySnapshot view;
  game::PlaySnapshotTaker().take(e, view);
  j["player"] = nullptr;
  if (view.hasPlayer)
    if (engine::Object* p = view.player.get()) {
      const engine::Vec3 at = p->transform().position();
      j["player"] = {at.x, at.y, at.z};
    }
  j["level"] = view.level;
  j["buttons"] = json::array();
  if (engine::ui::UiSystem* ui = engine::ui::UiSystem::current()) {
    const float height = e.input().screenSize().y;
    for (engine::ui::Button* b : e.findAllActive<engine::ui::Button>()) {
      auto r = ui->screenRect(b->object());
      if (!r || !b->interactable) continue;
      const auto* label = b->object().getComponentInChildren<engine::ui::Text>();
      j["buttons"].push_back({{"name", b->object().name()},
                              {"label", label ? label->text() : ""},
                              {"rect", {r->x, height - r->y - r->height, r->width, r->height}}});
    }
  }
  j["prefs"] = json::object();
  for (const auto& [key, value] : engine::prefs().all()) j["prefs"][key] = value;
  out = j.dump();
  return out.c_str();
}
