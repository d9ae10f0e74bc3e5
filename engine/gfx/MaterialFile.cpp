// Reads "oreisles-material/1" files:
//   { "format": "oreisles-material/1", "shader": "Standard", "color": [1, 1, 1, 1],
//     "textures": { "_MainTex": "@textures/a.json",
//                   "_Noise": { "texture": "texture:noise", "scale": [4, 1], "offset": [0, 0] } },
//     "properties": { "_Speed": 2, "_DeepColor": [0, 0.2, 0.4, 1] } }
#include <cmath>
#include <limits>

#include "engine/core/Assets.h"
#include "engine/gfx/AssetFiles.h"
#include "engine/gfx/JsonFile.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/Primitives.h"
#include "engine/gfx/Texture.h"

namespace engine::gfx {
namespace {

// A property number as a float: one past float range (1e39) is refused like a colour's
// channel would be, not read as infinity.
bool propertyFloat(const nlohmann::json& j, float& out) {
  const double v = j.get<double>();
  // The test is made on the double because converting a finite value beyond float range to float
  // is undefined.
  if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))
    return false;
  out = static_cast<float>(v);
  return true;
}

// Accepts a bare texture reference or an object with "texture" and optional "scale" and "offset".
// Scale and offset are stored before the texture is read, so a failure can leave `m` half filled;
// the loader then drops the whole material.
bool readTextureSlot(const nlohmann::json& j, Material& m, const std::string& name, const std::string& where,
                     std::string& error) {
  ValueContext ctx;
  // Points into `j` for either form, so the code after the object branch handles both alike.
  const nlohmann::json* texture = &j;
  if (j.is_object()) {
    auto t = j.find("texture");
    if (t == j.end()) return error = where + ": expected \"texture\"", false;
    texture = &*t;
    for (const char* key : {"scale", "offset"}) {
      auto v = j.find(key);
      if (v == j.end()) continue;
      Vec2 vec;
      if (!ValueTraits<Vec2>::from(detail::toValue(*v), vec, ctx, error))
        return error = where + "/" + key + ": " + error, false;
      if (std::string(key) == "scale")
        m.setTextureScale(name, vec);
      else
        m.setTextureOffset(name, vec);
    }
  }
  // An explicit null keeps the slot, with its scale and offset, but without a texture.
  if (texture->is_null()) {
    m.setTexture(name, nullptr);
    return true;
  }
  std::shared_ptr<Texture> tex;
  // The message names the spot in the file: "/textures/_Noise/texture" for the object form,
  // "/textures/_MainTex" for a bare reference.
  if (!ValueTraits<std::shared_ptr<Texture>>::from(detail::toValue(*texture), tex, ctx, error))
    return error = where + (j.is_object() ? "/texture" : "") + ": " + error, false;
  m.setTexture(name, std::move(tex));
  return true;
}

}  // namespace

std::shared_ptr<Material> loadMaterialAsset(const std::string& path, std::string& error) {
  // The built-in material comes from code and needs no file.
  if (path == "primitive:default") return defaultMaterial();
  nlohmann::json j;
  if (!detail::readJsonFile(path, j, error)) return nullptr;
  if (!detail::checkFormat(j, "oreisles-material/1", path, error)) return nullptr;
  auto m = std::make_shared<Material>();
  ValueContext ctx;
  // A failure at any key returns null, so a partly read material never reaches the caller. Keys
  // that are absent keep the defaults of a new Material.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const std::string where = path + ": /" + key;
    if (key == "format") continue;
    if (key == "shader") {
      // The type test must come first, since get<std::string>() throws on a value that is not
      // text.
      if (!it->is_string() || !m->setShader(it->get<std::string>())) {
        error = where + ": unknown shader (one of: Standard, Unlit, Transparent, LaserBeam, Water, Particle)";
        return nullptr;
      }
    } else if (key == "color") {
      Color c;
      if (!ValueTraits<Color>::from(detail::toValue(*it), c, ctx, error))
        return error = where + ": " + error, nullptr;
      m->setColor(c);
    } else if (key == "textures") {
      if (!it->is_object())
        return error = where + ": expected an object of textures by property name", nullptr;
      for (auto t = it->begin(); t != it->end(); ++t)
        if (!readTextureSlot(*t, *m, t.key(), where + "/" + t.key(), error)) return nullptr;
    } else if (key == "properties") {
      if (!it->is_object()) return error = where + ": expected an object of properties by name", nullptr;
      for (auto p = it->begin(); p != it->end(); ++p) {
        const std::string at = where + "/" + p.key();
        if (p->is_number()) {
          float f = 0;
          if (!propertyFloat(*p, f)) return error = at + ": expected a number: number out of range", nullptr;
          m->setFloat(p.key(), f);
        } else if (p->is_array() && p->size() >= 2 && p->size() <= 4) {
          // Three numbers are treated like a colour without alpha, so w becomes 1: [0, 0.2, 0.4]
          // gives (0, 0.2, 0.4, 1). Two numbers leave z and w at 0: [4, 1] gives (4, 1, 0, 0).
          Vec4 v(0, 0, 0, p->size() == 3 ? 1.0f : 0.0f);
          for (size_t i = 0; i < p->size(); ++i) {
            // get<double>() in propertyFloat throws on other types, so each entry is checked
            // before it is read.
            if (!(*p)[i].is_number()) return error = at + ": expected numbers", nullptr;
            if (!propertyFloat((*p)[i], v[static_cast<int>(i)]))
              return error = at + ": expected numbers: number out of range", nullptr;
          }
          m->setVector(p.key(), v);
        } else if (p->is_string()) {
          Color c;
          if (!ValueTraits<Color>::from(detail::toValue(*p), c, ctx, error))
            return error = at + ": " + error, nullptr;
          // Goes through setColor by name, so a string given for "_Color" or "color" sets the main
          // colour instead of adding a property.
          m->setColor(p.key(), c);
        } else {
          return error = at + ": expected a number, a list of 2 to 4 numbers or a colour", nullptr;
        }
      }
    } else {
      // Unknown keys are refused, so a misspelt one gives an error instead of being silently
      // ignored.
      error = where + ": unknown key (expected format, shader, color, textures, properties)";
      return nullptr;
    }
  }
  return m;
}

}  // namespace engine::gfx
