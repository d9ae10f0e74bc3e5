/*
 * Stores a material's shader, main colour, texture slots and named values, and lets callers see
 * when they change and which materials can share a draw. Numbers, vectors and all colours but the
 * main one end up in one map through setVector, while texture edits go through slot(). An edit
 * that changes a value ends with touch(), which raises the version. sameStateAs and stateHash read
 * the shader and both maps but leave out the main colour, so that colour may differ between
 * materials drawn together.
 */
#include "engine/gfx/Material.h"

#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <utility>

#include "engine/gfx/Texture.h"

namespace engine::gfx {
namespace {

// Counting starts at 1, so 0 is never a live material's id; the atomic keeps ids distinct when
// materials are made on several threads.
std::uint64_t nextMaterialUid() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

// Both lookups scan this table, so a new shader needs a row here and a higher kShaderKindCount.
// shaderName hands out data() as a C string, which works because the names are literals ending in
// a null.
constexpr std::array<std::pair<std::string_view, ShaderKind>, kShaderKindCount> kShaders{{
    {"Standard", ShaderKind::Standard},
    {"Unlit", ShaderKind::Unlit},
    {"Transparent", ShaderKind::Transparent},
    {"LaserBeam", ShaderKind::LaserBeam},
    {"Water", ShaderKind::Water},
    {"Particle", ShaderKind::Particle},
}};

bool isMainColor(std::string_view name) { return name == "_Color" || name == "color"; }

}  // namespace

// Names match exactly, case included, and `out` keeps its old value when nothing matches.
bool shaderKindFromName(std::string_view name, ShaderKind& out) {
  for (const auto& [n, k] : kShaders)
    if (n == name) return out = k, true;
  return false;
}

const char* shaderName(ShaderKind kind) {
  for (const auto& [n, k] : kShaders)
    if (k == kind) return n.data();
  return "Standard";
}

bool isBlended(ShaderKind kind) {
  return kind == ShaderKind::Transparent || kind == ShaderKind::LaserBeam || kind == ShaderKind::Water ||
         kind == ShaderKind::Particle;
}

Material::Material() : uid_(nextMaterialUid()) {}
Material::Material(ShaderKind shader) : shader_(shader), uid_(nextMaterialUid()) {}
// The copy takes a fresh uid and its version starts again at 1, so a cache must look at uid and
// version together. Textures are shared with the source, not duplicated.
Material::Material(const Material& other)
    : Asset(other),
      shader_(other.shader_),
      color_(other.color_),
      textures_(other.textures_),
      vectors_(other.vectors_),
      uid_(nextMaterialUid()) {}

std::shared_ptr<Material> Material::clone() const {
  auto m = std::make_shared<Material>(*this);
  // A material without a path keeps an empty one, so the suffix appears only on copies of named
  // materials.
  m->setPath(path().empty() ? std::string() : path() + " (Instance)");
  return m;
}

bool Material::setShader(std::string_view name) {
  ShaderKind k;
  if (!shaderKindFromName(name, k)) return false;
  setShader(k);
  return true;
}

Color Material::getColor(std::string_view name) const {
  if (isMainColor(name)) return color_;
  // A colour that was never set reads as opaque black, since the fallback has alpha 1.
  return Color::fromVec(getVector(name, Vec4(0, 0, 0, 1)));
}

void Material::setColor(std::string_view name, const Color& c) {
  if (isMainColor(name)) return setColor(c);
  setVector(name, c.vec());
}

float Material::getFloat(std::string_view name, float fallback) const {
  auto it = vectors_.find(name);
  return it == vectors_.end() ? fallback : it->second.x;
}

// Replaces the whole vector: setting 2 over (1, 5, 5, 5) leaves (2, 0, 0, 0).
void Material::setFloat(std::string_view name, float value) { setVector(name, Vec4(value, 0, 0, 0)); }

Vec4 Material::getVector(std::string_view name, Vec4 fallback) const {
  auto it = vectors_.find(name);
  return it == vectors_.end() ? fallback : it->second;
}

void Material::setVector(std::string_view name, const Vec4& value) {
  // Looking up by string_view first means a std::string is built only for a new name.
  auto it = vectors_.find(name);
  if (it == vectors_.end())
    vectors_.emplace(std::string(name), value);
  else
    it->second = value;
  touch();
}

bool Material::hasProperty(std::string_view name) const {
  return isMainColor(name) || vectors_.find(name) != vectors_.end() ||
         textures_.find(name) != textures_.end();
}

bool Material::sameStateAs(const Material& o) const {
  if (shader_ != o.shader_ || vectors_ != o.vectors_ || textures_.size() != o.textures_.size()) return false;
  // Both maps are sorted by name, so equal sets of slots line up pair by pair; the size check
  // above keeps b from running past its end. Textures compare by pointer, not by content.
  for (auto a = textures_.begin(), b = o.textures_.begin(); a != textures_.end(); ++a, ++b)
    if (a->first != b->first || a->second.texture != b->second.texture ||
        a->second.scale != b->second.scale || a->second.offset != b->second.offset)
      return false;
  return true;
}

std::uint64_t Material::stateHash() const {
  std::uint64_t h = 1469598103934665603ull;
  // Each step xors and then multiplies, so the result depends on the order of the values; the
  // sorted maps give a fixed order whatever order the properties were set in.
  auto mix = [&](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  auto mixFloat = [&](float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    mix(bits);
  };
  mix(static_cast<std::uint64_t>(shader_));
  for (const auto& [name, slot] : textures_) {
    mix(std::hash<std::string>{}(name));
    // The texture's address goes into the hash, so the value means something only within this run
    // and must not be saved.
    mix(reinterpret_cast<std::uintptr_t>(slot.texture.get()));
    mixFloat(slot.scale.x);
    mixFloat(slot.scale.y);
    mixFloat(slot.offset.x);
    mixFloat(slot.offset.y);
  }
  for (const auto& [name, v] : vectors_) {
    mix(std::hash<std::string>{}(name));
    for (int i = 0; i < 4; ++i) mixFloat(v[i]);
  }
  return h;
}

// Adds a default slot for a new name. The reference stays valid when other slots are added, as map
// nodes do not move. The caller has to call touch().
TextureSlot& Material::slot(std::string_view name) {
  auto it = textures_.find(name);
  if (it == textures_.end()) it = textures_.emplace(std::string(name), TextureSlot{}).first;
  return it->second;
}

std::shared_ptr<Texture> Material::texture(std::string_view name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second.texture;
}

void Material::setTexture(std::string_view name, std::shared_ptr<Texture> texture) {
  slot(name).texture = std::move(texture);
  touch();
}

Vec2 Material::textureScale(std::string_view name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? Vec2(1) : it->second.scale;
}

void Material::setTextureScale(std::string_view name, Vec2 scale) {
  TextureSlot& s = slot(name);
  // An unchanged scale leaves the version alone, so draw data is not refreshed for nothing.
  if (s.scale == scale) return;
  s.scale = scale;
  touch();
}

Vec2 Material::textureOffset(std::string_view name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? Vec2(0) : it->second.offset;
}

void Material::setTextureOffset(std::string_view name, Vec2 offset) {
  TextureSlot& s = slot(name);
  if (s.offset == offset) return;
  s.offset = offset;
  touch();
}

}  // namespace engine::gfx
