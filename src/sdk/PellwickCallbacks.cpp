/*
 * Keeps the one relay object and turns each displayed ad into a count, raised in memory first and
 * then offered to SaveStatsData.
 */
#include "src/sdk/PellwickCallbacks.h"

#include <memory>

#include "src/sdk/ExternalData.h"

namespace game {
namespace {
std::unique_ptr<PellwickCallbacks> g_instance;
}

void PellwickCallbacks::CreateInstance() {
  // A repeated call keeps the existing object, so pointers from Instance stay valid.
  if (!g_instance) g_instance = std::make_unique<PellwickCallbacks>();
}

PellwickCallbacks* PellwickCallbacks::Instance() { return g_instance.get(); }

void PellwickCallbacks::OnInterstitialDisplayed() {
  AnonStatisticsData::CountOne(ExternalData::StatsData().m_interCount);
  ExternalData::SaveStatsData();
}

void PellwickCallbacks::OnRewardedDisplayed() {
  AnonStatisticsData::CountOne(ExternalData::StatsData().m_rewardCount);
  ExternalData::SaveStatsData();
}

}  // namespace game
