/*
 * Makes sprites from a texture region, from JSON text or from a path. Sprite::load looks up
 * "sprite:" names in SpriteLibrary and reads other paths as text for parse, which checks the
 * document key by key and ends in region, where pixels become texture fractions. A failure returns
 * null with error filled, and load puts the path in front of a message from parse.
 */
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/content/JsonValue.h"
#include "engine/core/Assets.h"
#include "engine/gfx/Texture.h"
#include "engine/ui/SpriteLibrary.h"

namespace engine::ui {

using json = nlohmann::json;

std::shared_ptr<Sprite> Sprite::region(std::shared_ptr<gfx::Texture> texture, Vec4 r, Vec4 border) {
  auto s = std::make_shared<Sprite>();
  const float w = texture ? static_cast<float>(texture->width()) : 1;
  const float h = texture ? static_cast<float>(texture->height()) : 1;
  // The last two numbers of r are width and height: x 98 and width 96 in a texture 512 wide give u
  // from about 0.191 to 0.379.
  s->uv = {r.x / w, r.y / h, (r.x + r.z) / w, (r.y + r.w) / h};
  s->pixelSize = {r.z, r.w};
  s->border = border;
  // Moved last, because the width and height above are read through this pointer.
  s->texture = std::move(texture);
  return s;
}

namespace {
bool readFloats(const json& j, float* out, size_t n) {
  if (!j.is_array() || j.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) return false;
    out[i] = j[i].get<float>();
  }
  return true;
}
}  // namespace

std::shared_ptr<Sprite> Sprite::parse(const std::string& text, std::string& error) {
  json doc;
  if (!content::parseJson(text, doc, error)) return error = "/: " + error, nullptr;
  if (!doc.is_object()) return error = "/: expected an object", nullptr;
  if (doc.value("format", "") != "oreisles-sprite/1")
    return error = "/format: expected \"oreisles-sprite/1\"", nullptr;
  std::shared_ptr<gfx::Texture> texture;
  // A negative width marks a rect that was not given; one read from the file must have a positive
  // width, so the two cannot be confused.
  Vec4 rect{-1};
  Vec4 border{0};
  for (const auto& [key, value] : doc.items()) {
    if (key == "format") continue;
    if (key == "texture") {
      if (!value.is_string()) return error = "/texture: expected \"@path/texture.json\"", nullptr;
      std::string texError;
      texture = Assets::load<gfx::Texture>(value.get<std::string>(), texError);
      if (!texture) return error = "/texture: " + texError, nullptr;
    } else if (key == "rect") {
      // The four floats are written through &rect.x, so this relies on x, y, z and w lying next to
      // each other.
      if (!readFloats(value, &rect.x, 4) || rect.z <= 0 || rect.w <= 0)
        return error = "/rect: expected [x, y, width, height] in pixels", nullptr;
    } else if (key == "border") {
      if (!readFloats(value, &border.x, 4) || std::min({border.x, border.y, border.z, border.w}) < 0)
        return error = "/border: expected [left, bottom, right, top] in pixels", nullptr;
    } else {
      return error = "/" + key + ": unknown key (expected format, texture, rect, border)", nullptr;
    }
  }
  if (!texture) return error = "/: a sprite needs a \"texture\"", nullptr;
  // The default and the bounds test wait until the loop is over, since they need the texture's
  // size and the rect key may be visited before the texture.
  if (rect.z < 0) rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  if (rect.x < 0 || rect.y < 0 || rect.x + rect.z > static_cast<float>(texture->width()) ||
      rect.y + rect.w > static_cast<float>(texture->height()))
    return error = "/rect: lies outside the texture", nullptr;
  return region(std::move(texture), rect, border);
}

std::shared_ptr<Sprite> Sprite::load(const std::string& path, std::string& error) {
  constexpr std::string_view kBuiltIn = "sprite:";
  // Searching backward from position 0 can match only at the start, so this is a prefix test.
  if (path.rfind(kBuiltIn, 0) == 0) {
    auto s = SpriteLibrary::find(std::string_view(path).substr(kBuiltIn.size()));
    if (!s) error = "no built-in sprite \"" + path + "\" (known: " + SpriteLibrary::names() + ")";
    return s;
  }
  std::string text;
  if (!Assets::readText(path, text, error)) return nullptr;
  auto s = parse(text, error);
  if (!s) error = path + ": " + error;
  return s;
}

}  // namespace engine::ui
