/*
 * Turns the JSON text of a clip into an AnimationClip and samples its tracks at a given time.
 * Loading reads the text, checks it key by key and stops at the first problem, returning null with
 * the place and reason in the error string. Playback first maps the playing time into the clip
 * with clipTime, then asks a track for each channel at that time. Sampling relies on keys sorted
 * by time, which the reader enforces; tracks filled in by other code must keep that order too.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/anim/ContentFile.h"
#include "engine/core/Assets.h"

namespace engine::anim {
namespace {

using json = nlohmann::json;

// Returns nothing for a channel without keys, so that the caller can put its own value there.
// Otherwise it mixes the two keys around t: with keys at 0, 0.2 and 0.6, t = 0.3 lies between the
// last two and the fraction is 0.1 / 0.4 = 0.25.
template <class K, class V>
std::optional<V> sampleKeys(const std::vector<K>& keys, float t, V (*mix)(const V&, const V&, float)) {
  if (keys.empty()) return std::nullopt;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // The returns above leave t strictly between the first and last key, so the search ends neither
  // at begin() nor at end(), and both next and next - 1 can be read. Where two keys share a time,
  // the later one counts from that time on, which makes a jump.
  auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const K& k) { return x < k.time; });
  const K& b = *next;
  const K& a = *(next - 1);
  const float span = b.time - a.time;
  return mix(a.value, b.value, span > 0 ? (t - a.time) / span : 1.0f);
}

Vec3 mixVec(const Vec3& a, const Vec3& b, float f) { return a + (b - a) * f; }
// Normalising keeps rounding in the slerp from leaving a quaternion that is not of unit length.
Quat mixQuat(const Quat& a, const Quat& b, float f) { return glm::normalize(glm::slerp(a, b, f)); }

// Appends to whichever of the two lists is not null. Keys read before an error stay in the list;
// parse then drops the whole clip.
bool readKeys(const json& list, const std::string& where, std::vector<Vec3Key>* vecs,
              std::vector<QuatKey>* quats, std::string& error) {
  if (!list.is_array()) return error = where + ": expected a list of [time, x, y, z] keys", false;
  float last = -1;
  for (size_t i = 0; i < list.size(); ++i) {
    const json& k = list[i];
    const std::string at = where + "/" + std::to_string(i);
    if (!k.is_array() || k.size() != 4 ||
        !std::all_of(k.begin(), k.end(), [](const json& n) { return n.is_number(); }))
      return error = at + ": expected [time, x, y, z]", false;
    const float t = k[0].get<float>();
    // Equal times pass, falling ones do not: 0, 0.5, 0.5 is accepted, 0.5, 0.2 fails at the second
    // key.
    if (t < 0 || t < last) return error = at + ": key times must be 0 or more and in order", false;
    last = t;
    const Vec3 v{k[1].get<float>(), k[2].get<float>(), k[3].get<float>()};
    if (vecs) vecs->push_back({t, v});
    // Euler angles become a quaternion here, so sampling knows only orientations, not turns: keys
    // at 0 and 270 degrees about one axis play as 90 degrees backwards. Larger turns need keys in
    // between, less than 180 degrees apart.
    if (quats) quats->push_back({t, math::euler(v)});
  }
  return true;
}

}  // namespace

std::optional<Vec3> Track::samplePosition(float t) const {
  return sampleKeys<Vec3Key, Vec3>(position, t, mixVec);
}
std::optional<Quat> Track::sampleRotation(float t) const {
  return sampleKeys<QuatKey, Quat>(rotation, t, mixQuat);
}
std::optional<Vec3> Track::sampleScale(float t) const { return sampleKeys<Vec3Key, Vec3>(scale, t, mixVec); }

// With a length of 0.5, t = 1.25 gives 0.25 when looping and 0.5 when not. A looping clip at
// exactly its length is back at 0. The test for a length of 0 also keeps fmod from dividing by
// zero.
float AnimationClip::clipTime(double t) const {
  if (length <= 0) return 0;
  if (t <= 0) return 0;
  if (!loop) return t >= length ? length : static_cast<float>(t);
  return static_cast<float>(std::fmod(t, static_cast<double>(length)));
}

// The first track wins if a path occurs twice. The pointer leads into the tracks vector and is
// invalid once that vector changes.
const Track* AnimationClip::track(const std::string& path) const {
  for (const Track& tr : tracks)
    if (tr.path == path) return &tr;
  return nullptr;
}

std::shared_ptr<AnimationClip> AnimationClip::parse(const std::string& text, std::string& error) {
  json doc;
  if (!parseJson(text, doc, error)) return nullptr;
  if (!doc.is_object()) return error = "/: expected an object", nullptr;
  if (doc.value("format", "") != "oreisles-clip/1")
    return error = "/format: expected \"oreisles-clip/1\"", nullptr;
  auto clip = std::make_shared<AnimationClip>();
  for (const auto& [key, value] : doc.items()) {
    // A "name" is accepted but not stored.
    if (key == "format" || key == "name") continue;
    if (key == "length") {
      if (!value.is_number() || value.get<float>() < 0)
        return error = "/length: expected a number of seconds", nullptr;
      clip->length = value.get<float>();
    } else if (key == "loop") {
      if (!value.is_boolean()) return error = "/loop: expected a bool", nullptr;
      clip->loop = value.get<bool>();
    } else if (key == "tracks") {
      if (!value.is_array()) return error = "/tracks: expected a list", nullptr;
      for (size_t i = 0; i < value.size(); ++i) {
        const json& t = value[i];
        const std::string at = "/tracks/" + std::to_string(i);
        if (!t.is_object()) return error = at + ": expected an object", nullptr;
        Track track;
        for (const auto& [tk, tv] : t.items()) {
          if (tk == "path") {
            if (!tv.is_string() || tv.get<std::string>().empty())
              return error = at + "/path: expected a part path", nullptr;
            track.path = tv.get<std::string>();
          } else if (tk == "position") {
            if (!readKeys(tv, at + "/position", &track.position, nullptr, error)) return nullptr;
          } else if (tk == "rotation") {
            if (!readKeys(tv, at + "/rotation", nullptr, &track.rotation, error)) return nullptr;
          } else if (tk == "scale") {
            if (!readKeys(tv, at + "/scale", &track.scale, nullptr, error)) return nullptr;
          } else {
            return error = at + "/" + tk + ": unknown key (expected path, position, rotation, scale)",
                   nullptr;
          }
        }
        // Tested after all keys of the track are read, so the check does not depend on where
        // "path" stands.
        if (track.path.empty()) return error = at + ": a track needs a \"path\"", nullptr;
        clip->tracks.push_back(std::move(track));
      }
    } else {
      return error = "/" + key + ": unknown key (expected format, length, loop, tracks)", nullptr;
    }
  }
  return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::load(const std::string& contentPath, std::string& error) {
  std::string text;
  if (!Assets::readText(contentPath, text, error)) return nullptr;
  auto clip = parse(text, error);
  // Puts the file before the place: "/loop: expected a bool" in "@a/b.json" becomes "a/b.json:
  // /loop: expected a bool". An error from reading the file is passed on as it is.
  if (!clip) error = (contentPath[0] == '@' ? contentPath.substr(1) : contentPath) + ": " + error;
  return clip;
}

}  // namespace engine::anim
