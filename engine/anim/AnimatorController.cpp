/*
 * Turns controller JSON into a checked list of states and answers lookups on it. Loading reads the
 * text and hands it to the parser, which fetches every state's clip as it meets it, so a finished
 * controller has no state without a clip. The first problem ends the parse: the caller gets null,
 * and the error starts with the JSON path of the offending value. Names are checked for duplicates
 * while states are added, and the default state once all are known.
 */
#include "engine/anim/AnimatorController.h"

#include <nlohmann/json.hpp>

#include "engine/anim/ContentFile.h"
#include "engine/core/Assets.h"

namespace engine::anim {

using json = nlohmann::json;

// Linear search for the exact name. The pointer goes into the states vector, so adding or removing
// states can leave it dangling.
const AnimatorState* AnimatorController::state(std::string_view name) const {
  for (const AnimatorState& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

// Null when there are no states, or when defaultState names none of them; parse rejects the
// latter, but the fields are public and can be set by hand.
const AnimatorState* AnimatorController::initialState() const {
  if (!defaultState.empty()) return state(defaultState);
  return states.empty() ? nullptr : &states.front();
}

std::shared_ptr<AnimatorController> AnimatorController::parse(const std::string& text, std::string& error) {
  json doc;
  if (!parseJson(text, doc, error)) return nullptr;
  // The comma expression sets the error and yields null. This check has to come first, because
  // value() below throws on JSON that is not an object.
  if (!doc.is_object()) return error = "/: expected an object", nullptr;
  if (doc.value("format", "") != "oreisles-animator/1")
    return error = "/format: expected \"oreisles-animator/1\"", nullptr;
  auto c = std::make_shared<AnimatorController>();
  for (const auto& [key, value] : doc.items()) {
    if (key == "format") continue;
    if (key == "defaultState") {
      if (!value.is_string()) return error = "/defaultState: expected a state name", nullptr;
      c->defaultState = value.get<std::string>();
    } else if (key == "crossFade") {
      // The type test comes first, since get<float>() throws on a value that is not a number.
      if (!value.is_number() || value.get<float>() < 0)
        return error = "/crossFade: expected seconds (0 or more)", nullptr;
      c->crossFade = value.get<float>();
    } else if (key == "states") {
      if (!value.is_array()) return error = "/states: expected a list", nullptr;
      for (size_t i = 0; i < value.size(); ++i) {
        const json& s = value[i];
        const std::string at = "/states/" + std::to_string(i);
        if (!s.is_object()) return error = at + ": expected an object", nullptr;
        AnimatorState state;
        for (const auto& [sk, sv] : s.items()) {
          if (sk == "name") {
            if (!sv.is_string() || sv.get<std::string>().empty())
              return error = at + "/name: expected a name", nullptr;
            state.name = sv.get<std::string>();
          } else if (sk == "clip") {
            if (!sv.is_string()) return error = at + "/clip: expected \"@path/clip.json\"", nullptr;
            std::string clipError;
            state.clip = Assets::load<AnimationClip>(sv.get<std::string>(), clipError);
            if (!state.clip) return error = at + "/clip: " + clipError, nullptr;
          } else if (sk == "speed") {
            if (!sv.is_number()) return error = at + "/speed: expected a number", nullptr;
            state.speed = sv.get<float>();
          } else {
            return error = at + "/" + sk + ": unknown key (expected name, clip, speed)", nullptr;
          }
        }
        // Keys may be absent or come in any order, so what a state must have is checked after its
        // whole object is read.
        if (state.name.empty()) return error = at + ": a state needs a \"name\"", nullptr;
        if (!state.clip) return error = at + ": a state needs a \"clip\"", nullptr;
        // Lookups return the first match, so a second state of the same name could never be
        // reached.
        if (c->state(state.name)) return error = at + "/name: a second state \"" + state.name + "\"", nullptr;
        c->states.push_back(std::move(state));
      }
    } else {
      return error = "/" + key + ": unknown key (expected format, defaultState, crossFade, states)", nullptr;
    }
  }
  // This waits until after the loop because defaultState can be read before states. An empty name
  // passes and means the first state.
  if (!c->defaultState.empty() && !c->state(c->defaultState))
    return error = "/defaultState: no state \"" + c->defaultState + "\"", nullptr;
  return c;
}

std::shared_ptr<AnimatorController> AnimatorController::load(const std::string& contentPath,
                                                             std::string& error) {
  std::string text;
  if (!Assets::readText(contentPath, text, error)) return nullptr;
  auto c = parse(text, error);
  // Puts the file in front of the parser's message, as in "animation/miner.controller.json:
  // /states/2/clip: ...". A read error above is passed on unchanged.
  if (!c) error = (contentPath[0] == '@' ? contentPath.substr(1) : contentPath) + ": " + error;
  return c;
}

}  // namespace engine::anim
