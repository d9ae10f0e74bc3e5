#pragma once
// Materials: a shader, a main colour, textures by shader property name (each with its own
// scale and offset) and named number, vector and colour properties.
//
// A material is an asset shared by every renderer that names it: changing a shared
// material changes all of them. A renderer's own copy comes from Renderer::material()
// (see Renderer.h). `version()` changes with every edit, so draw data built from a
// material can tell when to refresh.
//
// Shaders:
//   "Standard"     vertex colour x colour x _MainTex, one directional light plus ambient, fog
//   "Unlit"        vertex colour x colour x _MainTex, fog, no lighting
//   "Transparent"  as Standard, alpha blended, drawn after opaque geometry
//   "LaserBeam"    additive: colour x _MainTex x _Noise (the noise scrolls with _Speed)
//   "Water"        alpha blended, lit, gentle waves (_WaveHeight, _WaveLength, _WaveSpeed);
//                  toward _DeepColor where deep, with light foam at the shore (both need the
//                  camera's depth texture, see Camera::depthTextureMode; else just the colour)
//   "Particle"     alpha blended: vertex colour x colour x _MainTex, fog, no lighting
// "_Color" names the main colour in the property calls.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/ValueTraits.h"

namespace engine::gfx {

class Texture;

enum class ShaderKind { Standard, Unlit, Transparent, LaserBeam, Water, Particle };
inline constexpr int kShaderKindCount = 6;

/// The shader a name selects; false for a name no shader has.
bool shaderKindFromName(std::string_view name, ShaderKind& out);
const char* shaderName(ShaderKind kind);
/// Blended shaders are drawn after the opaque ones, back to front, without depth writes.
bool isBlended(ShaderKind kind);

struct TextureSlot {
  std::shared_ptr<Texture> texture;
  Vec2 scale{1, 1};
  Vec2 offset{0, 0};
};

class Material : public Asset {
 public:
  Material();
  explicit Material(ShaderKind shader);
  Material(const Material& other);
  Material& operator=(const Material&) = delete;

  /// A copy with its own identity (not the asset; "(Instance)" after the path).
  std::shared_ptr<Material> clone() const;

  ShaderKind shader() const { return shader_; }
  void setShader(ShaderKind shader) {
    shader_ = shader;
    touch();
  }
  /// False (and no change) for an unknown shader name.
  bool setShader(std::string_view name);

  Color color() const { return color_; }
  void setColor(const Color& c) {
    color_ = c;
    touch();
  }

  // Properties by name ------------------------------------------------------------------
  Color getColor(std::string_view name) const;
  void setColor(std::string_view name, const Color& c);
  float getFloat(std::string_view name, float fallback = 0) const;
  void setFloat(std::string_view name, float value);
  Vec4 getVector(std::string_view name, Vec4 fallback = Vec4(0)) const;
  void setVector(std::string_view name, const Vec4& value);
  bool hasProperty(std::string_view name) const;
  /// Every number, vector and colour property but the main colour (numbers in x).
  const std::map<std::string, Vec4, std::less<>>& properties() const { return vectors_; }
  /// True when everything but the main colour is the same (the renderer draws such
  /// materials together).
  bool sameStateAs(const Material& other) const;
  /// A hash of what sameStateAs compares.
  std::uint64_t stateHash() const;

  // Textures by property name ("_MainTex", "_Noise") ------------------------------------
  std::shared_ptr<Texture> texture(std::string_view name = "_MainTex") const;
  void setTexture(std::string_view name, std::shared_ptr<Texture> texture);
  Vec2 textureScale(std::string_view name = "_MainTex") const;
  void setTextureScale(std::string_view name, Vec2 scale);
  Vec2 textureOffset(std::string_view name = "_MainTex") const;
  void setTextureOffset(std::string_view name, Vec2 offset);
  const std::map<std::string, TextureSlot, std::less<>>& textures() const { return textures_; }

  std::uint64_t version() const { return version_; }
  /// Unique per material object in this process.
  std::uint64_t uid() const { return uid_; }

 private:
  void touch() { ++version_; }
  TextureSlot& slot(std::string_view name);

  ShaderKind shader_ = ShaderKind::Standard;
  Color color_{1, 1, 1, 1};
  std::map<std::string, TextureSlot, std::less<>> textures_;
  std::map<std::string, Vec4, std::less<>> vectors_;  // floats live in x
  std::uint64_t version_ = 1;
  std::uint64_t uid_ = 0;
};

}  // namespace engine::gfx
