#pragma once
// The publisher SDK's public enumerations and small records, with their names for content
// files, traces and log lines. Every enumeration is 32-bit and keeps its numbers: they
// reach saved files and the game's calls.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/ValueTraits.h"

namespace game {

/// The user's answer on the consent screen; `none` until one is given.
enum class ConsentValue : std::int32_t { none = 0, accepted = 1, declined = 2 };
/// How a level ended.
enum class LevelFinishedResult : std::int32_t { win = 0, lose = 1, manual_restart = 2 };
/// The kind of an SDK log line: plain, warning or error.
enum class H_LogType : std::int32_t { Message = 0, Warning = 1, Error = 2 };
/// The SDK logger's level: a line prints when the settings' level is at least its own.
enum class PellwickLogLevel : std::int32_t { Suppress = 0, Debug = 1, Verbose = 2 };
enum class InterstitialTypes : std::int32_t { game = 0, menu = 1 };
enum class ChangeCondition : std::int32_t { milestone = 0, buy = 1, ad_watch = 2 };
enum class AdRewardType : std::int32_t {
  revive,
  multiply,
  skin,
  skin_1,
  skin_2,
  skin_3,
  coins_1,
  coins_2,
  coins_3,
  bonus_level,
  upgrade_attack,
  upgrade_def,
  upgrade_speed,
  upgrade_spawn,
  upgrade_hp,
  upgrade_income,
  other,
  win_screen_coinsx2,
  lab_upgrade,
  win_screen_getSkin,
  daily_claimx3,
  daily_restore,
  daily,
  milestone
};

/// What the remote configuration delivers: the A/B group and test the user is in.
struct RemoteConfigInitResult {
  std::string m_ab_group;
  std::int32_t m_ab_test = 0;
};

/// The name of an enumeration value ("accepted"), or its number for a value without one.
template <class E>
std::string enumName(E e) {
  for (const auto& [name, value] : engine::EnumNames<E>::values)
    if (value == e) return std::string(name);
  return std::to_string(static_cast<std::int64_t>(e));
}

}  // namespace game

template <>
struct engine::EnumNames<game::ConsentValue> {
  using E = game::ConsentValue;
  static constexpr std::array<std::pair<std::string_view, E>, 3> values{
      {{"none", E::none}, {"accepted", E::accepted}, {"declined", E::declined}}};
};
template <>
struct engine::EnumNames<game::LevelFinishedResult> {
  using E = game::LevelFinishedResult;
  static constexpr std::array<std::pair<std::string_view, E>, 3> values{
      {{"win", E::win}, {"lose", E::lose}, {"manual_restart", E::manual_restart}}};
};
template <>
struct engine::EnumNames<game::H_LogType> {
  using E = game::H_LogType;
  static constexpr std::array<std::pair<std::string_view, E>, 3> values{
      {{"Message", E::Message}, {"Warning", E::Warning}, {"Error", E::Error}}};
};
template <>
struct engine::EnumNames<game::PellwickLogLevel> {
  using E = game::PellwickLogLevel;
  static constexpr std::array<std::pair<std::string_view, E>, 3> values{
      {{"Suppress", E::Suppress}, {"Debug", E::Debug}, {"Verbose", E::Verbose}}};
};
template <>
struct engine::EnumNames<game::InterstitialTypes> {
  using E = game::InterstitialTypes;
  static constexpr std::array<std::pair<std::string_view, E>, 2> values{
      {{"game", E::game}, {"menu", E::menu}}};
};
template <>
struct engine::EnumNames<game::ChangeCondition> {
  using E = game::ChangeCondition;
  static constexpr std::array<std::pair<std::string_view, E>, 3> values{
      {{"milestone", E::milestone}, {"buy", E::buy}, {"ad_watch", E::ad_watch}}};
};
template <>
struct engine::EnumNames<game::AdRewardType> {
  using E = game::AdRewardType;
  static constexpr std::array<std::pair<std::string_view, E>, 24> values{{
      {"revive", E::revive},
      {"multiply", E::multiply},
      {"skin", E::skin},
      {"skin_1", E::skin_1},
      {"skin_2", E::skin_2},
      {"skin_3", E::skin_3},
      {"coins_1", E::coins_1},
      {"coins_2", E::coins_2},
      {"coins_3", E::coins_3},
      {"bonus_level", E::bonus_level},
      {"upgrade_attack", E::upgrade_attack},
      {"upgrade_def", E::upgrade_def},
      {"upgrade_speed", E::upgrade_speed},
      {"upgrade_spawn", E::upgrade_spawn},
      {"upgrade_hp", E::upgrade_hp},
      {"upgrade_income", E::upgrade_income},
      {"other", E::other},
      {"win_screen_coinsx2", E::win_screen_coinsx2},
      {"lab_upgrade", E::lab_upgrade},
      {"win_screen_getSkin", E::win_screen_getSkin},
      {"daily_claimx3", E::daily_claimx3},
      {"daily_restore", E::daily_restore},
      {"daily", E::daily},
      {"milestone", E::milestone},
  }};
};
