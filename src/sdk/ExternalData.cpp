/*
 * Caches the user record and the statistics of the current data folder, and reads and writes their
 * files. The accessors for the loaded data go through loaded(), which fills the cache on first use
 * and again when the folder changes. Callers change the records in place through the pointer or
 * reference they get, then call a Save method to write them. The Read...FromFile methods go round
 * the cache and leave it as it is.
 */
#include "src/sdk/ExternalData.h"

#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "engine/core/Log.h"
#include "src/sdk/PellwickEventQueue.h"
#include "src/sdk/SdkStorage.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// The cached state. The folder tells which data folder it belongs to, and user is empty when no
// record was read and no id could be made.
struct Loaded {
  fs::path folder;
  std::optional<AnonymusUserData> user;
  AnonStatisticsData stats;
  bool firstLaunch = false;
};

// The + 1 skips the leading slash: appending "/identifier.uid" to a path would replace the folder,
// while "identifier.uid" lands inside it.
fs::path userFile() { return ExternalData::Folder() / (ExternalData::USER_DATA_PATH + 1); }
fs::path statsFile() { return ExternalData::Folder() / (ExternalData::STATS_DATA_PATH + 1); }

// Gives nothing unless m_uuid is present and a string; loaded() deals with an empty one. The
// consent is optional: a 7, for example, fails the range test and leaves the default none.
std::optional<AnonymusUserData> userFrom(const json& j) {
  if (!j.is_object() || !j.contains("m_uuid") || !j["m_uuid"].is_string()) return std::nullopt;
  AnonymusUserData d;
  d.m_uuid = j["m_uuid"].get<std::string>();
  // An answer of another kind or out of range is no answer (asked again), never a throw.
  const auto consent = j.find("m_consentSatus");
  const std::int64_t c =
      consent != j.end() && consent->is_number_integer() ? consent->get<std::int64_t>() : 0;
  if (c >= 0 && c <= 2) d.m_consentSatus = static_cast<ConsentValue>(c);
  return d;
}

AnonStatisticsData statsFrom(const json& j) {
  AnonStatisticsData s;
  if (!j.is_object()) return s;
  // A count is 0 to INT32_MAX: one past it (a hand-edited 2^40) is held at the largest
  // count, a negative one or one of another kind read as 0, each with a warning.
  auto count = [&](const char* key) -> std::int32_t {
    const auto it = j.find(key);
    if (it == j.end()) return 0;
    // Tested as unsigned first: a value beyond the int64_t range would turn negative in the signed
    // read below and come out as 0 rather than the largest count. So 3000000000 is read as
    // 2147483647, and what gets past both tests fits the final cast.
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(INT32_MAX)) {
      engine::log::warning("{}: {}: {} is past the largest count; read as {}", statsFile().string(), key,
                           it->get<std::uint64_t>(), INT32_MAX);
      return INT32_MAX;
    }
    if (!it->is_number_integer() || it->get<std::int64_t>() < 0) {
      engine::log::warning("{}: {}: expected a count of 0 or more; read as 0", statsFile().string(), key);
      return 0;
    }
    return static_cast<std::int32_t>(it->get<std::int64_t>());
  };
  s.m_levelCount = count("m_levelCount");
  s.m_interCount = count("m_interCount");
  s.m_rewardCount = count("m_rewardCount");
  return s;
}

// The records of the current data folder, read when first asked for there.
Loaded& loaded() {
  static Loaded l;
  const fs::path folder = ExternalData::Folder();
  // A cache without a user does not count as filled, so each call then starts over and tries the
  // random source again.
  if (l.folder == folder && l.user) return l;
  // Clears everything before reading, so no counts or first-launch flag of the previous folder
  // carry over.
  l = Loaded{folder, std::nullopt, {}, false};
  if (auto j = sdk::readJsonFile(userFile(), "SDK user record")) {
    l.user = userFrom(*j);
    if (!l.user)
      engine::log::error("{}: the SDK user record has no \"m_uuid\"; a new one is made", userFile().string());
  }
  if (l.user && l.user->m_uuid.empty()) {
    // A stored decline keeps no id: this run gets one that is never written.
    if (auto id = ExternalData::NewUuid()) l.user->m_uuid = *id;
  }
  if (!l.user) {
    if (auto id = ExternalData::NewUuid()) {
      l.user = AnonymusUserData{*id, ConsentValue::none};
      // If the file exists but gave no usable record, a new id is made without this counting as a
      // first launch.
      l.firstLaunch = !ExternalData::IsAnonUserDataFileExist();
    }
  }
  if (auto j = sdk::readJsonFile(statsFile(), "SDK statistics")) l.stats = statsFrom(*j);
  return l;
}

// A failed write is logged and not reported to the caller; the records in memory stay as they are.
void save(const fs::path& file, const json& j, const char* what) {
  std::string err;
  if (!sdk::writeFileAtomically(file, j.dump(1) + "\n", err))
    engine::log::error("ExternalData: the {} is not saved: {}", what, err);
}

}  // namespace

void AnonymusUserData::UpdateConsentStatus(ConsentValue value) { m_consentSatus = value; }

fs::path ExternalData::Folder() { return sdk::dataFolder() / "sdk"; }

std::optional<std::string> ExternalData::NewUuid() {
  unsigned char b[16];
#ifdef __EMSCRIPTEN__
  // No getrandom in this libc; getentropy reads the browser's (or node's) secure source.
  if (getentropy(b, sizeof b) != 0) {
    engine::log::error("ExternalData: the system's random source failed; no user id");
    return std::nullopt;
  }
#else
  size_t got = 0;
  // getrandom may return fewer bytes than asked: after 10 of 16, the next round asks for the
  // remaining 6. An interrupted call (EINTR) is repeated, and other failures give up.
  while (got < sizeof b) {
    const ssize_t n = getrandom(b + got, sizeof b - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      engine::log::error("ExternalData: the system's random source failed; no user id");
      return std::nullopt;
    }
    got += static_cast<size_t>(n);
  }
#endif
  // Sets the UUID's version digit to 4 and keeps the low four bits: 0xab becomes 0x4b.
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
  // Sets the variant, the top two bits, to binary 10: 0xff becomes 0xbf, so this digit is 8, 9, a
  // or b.
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
  // 32 hex digits, 4 dashes and the terminating zero.
  char out[37];
  std::snprintf(out, sizeof out, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0],
                b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                b[15]);
  return std::string(out);
}

AnonymusUserData* ExternalData::AnonUserData() {
  Loaded& l = loaded();
  // Points into the cache, whose content is replaced when the data folder changes, so ask again
  // rather than keep the pointer.
  return l.user ? &*l.user : nullptr;
}

AnonStatisticsData& ExternalData::StatsData() { return loaded().stats; }

bool ExternalData::IsFirstLaunch() { return loaded().firstLaunch; }

AnonymusUserData* ExternalData::CreateUserDataWithCustomID(const std::string& uuid) {
  Loaded& l = loaded();
  // Without a random source there is no record yet; the given id then fills one, and loaded()
  // accepts the cache from there on. The change is in memory until SaveAnonUserData.
  if (!l.user) l.user = AnonymusUserData{};
  l.user->m_uuid = uuid;
  return &*l.user;
}

void ExternalData::SaveAnonUserData() {
  const AnonymusUserData* d = AnonUserData();
  if (!d) return;
  // Only a decline blanks the id; a record still without an answer is written with its id.
  const bool keepId = d->m_consentSatus != ConsentValue::declined;
  save(userFile(),
       {{"m_uuid", keepId ? d->m_uuid : std::string()},
        {"m_consentSatus", static_cast<int>(d->m_consentSatus)}},
       "user record");
}

void ExternalData::SaveStatsData() {
  // Counting goes on in memory while nothing is written. Starting from 0, two levels finished
  // while events are held and one after Release are saved together as 3.
  if (PellwickEventQueue::CurrentMode() != PellwickEventQueue::Mode::Sending) return;
  const AnonStatisticsData& s = StatsData();
  save(statsFile(),
       {{"m_levelCount", s.m_levelCount},
        {"m_interCount", s.m_interCount},
        {"m_rewardCount", s.m_rewardCount}},
       "statistics");
}

void ExternalData::CountLevelFinished() {
  AnonStatisticsData::CountOne(StatsData().m_levelCount);
  SaveStatsData();
}

bool ExternalData::IsAnonUserDataFileExist() {
  // With an error code, a file system error reads as "no file" instead of throwing.
  std::error_code ec;
  return fs::is_regular_file(userFile(), ec);
}

AnonymusUserData ExternalData::ReadAnonUserDataFromFile() {
  // Unlike loaded(), this makes no new id when the file is missing or unusable.
  if (auto j = sdk::readJsonFile(userFile(), "SDK user record"))
    if (auto d = userFrom(*j)) return *d;
  return {};
}

bool ExternalData::IsStatsFileExist() {
  std::error_code ec;
  return fs::is_regular_file(statsFile(), ec);
}

AnonStatisticsData ExternalData::ReadStatsDataFromFile() {
  if (auto j = sdk::readJsonFile(statsFile(), "SDK statistics")) return statsFrom(*j);
  return {};
}

}  // namespace game
