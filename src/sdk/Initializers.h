#pragma once
// The launcher's initialisers: each brings up one platform SDK for a user id as a timed
// routine the launcher awaits. `IInitilizable<>` completes with no value; `IInitilizable<T>`
// fills a result the launcher reads once the routine has ended.
#include <optional>
#include <string>

#include "engine/core/Routine.h"
#include "src/sdk/PellwickTypes.h"
#include "src/sdk/PlatformSdks.h"

namespace game {

template <class T = void>
class IInitilizable {
 public:
  virtual ~IInitilizable() = default;
  virtual engine::Routine Initilize(std::string uuid, T& result) = 0;
};

template <>
class IInitilizable<void> {
 public:
  virtual ~IInitilizable() = default;
  virtual engine::Routine Initilize(std::string uuid) = 0;
};

/// Starts the mediation SDK; the result carries the user's country code.
class MediationInitializer final : public IInitilizable<MediationSdkConfiguration> {
 public:
  engine::Routine Initilize(std::string uuid, MediationSdkConfiguration& result) override;
};

/// Fetches the remote configuration; nothing when none arrived.
class RemoteConfigInitializer final : public IInitilizable<std::optional<RemoteConfigInitResult>> {
 public:
  engine::Routine Initilize(std::string uuid, std::optional<RemoteConfigInitResult>& result) override;
};

/// Starts install attribution.
class AttributionInitializer final : public IInitilizable<> {
 public:
  engine::Routine Initilize(std::string uuid) override;
};

}  // namespace game
