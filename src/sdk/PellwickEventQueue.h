#pragma once
// The analytics event queue between the game's reports and the analytics SDK.
//
// Until the launcher has settled consent, events are held in memory, at most
// `kMaxHeldEvents` of them (later ones are dropped, with one warning, until it is
// settled). `Release` sends the held events, in order, and every later one straight on;
// `Drop` discards them and every later one: after a decline nothing about the user is
// written. Without a launcher (a scene started on its own) events stay held.
// Main thread only.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

namespace game {

class PellwickEventQueue {
 public:
  static constexpr std::size_t kMaxHeldEvents = 256;
  enum class Mode { Holding, Sending, Dropping };

  /// Ready to take events; holds them until consent is settled.
  static void InitilizeEventQueue();
  /// An event with its fields, stamped with the current UTC time.
  static void Push(const std::string& name, nlohmann::json fields);
  static void Release();
  static void Drop();
  static Mode CurrentMode();
  static std::size_t HeldCount();
};

}  // namespace game
