#pragma once
// A view into the scene. The renderer draws through the main camera: the first active
// camera on an object tagged "MainCamera", or else the first active camera.
//
// The camera looks along its object's forward (+Z), with its up; fieldOfView is the
// vertical angle in degrees. Screen points are in pixels with the origin at the bottom left.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::gfx {

enum class DepthTextureMode { None, Depth, DepthNormals };

struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};
};

class Camera final : public Component {
  ORE_COMPONENT(Camera)

 public:
  ~Camera() override;

  float fieldOfView = 60;
  float nearClip = 0.3f;
  float farClip = 1000;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  /// Whether the renderer keeps a depth texture of the opaque scene for this camera's
  /// frame (the "Water" shader reads it for depth-dependent colour).
  DepthTextureMode depthTextureMode = DepthTextureMode::None;

  /// The camera tagged "MainCamera" (first active one); null when none.
  static Camera* main();
  /// The camera the renderer uses: the editor's view when one is set, else main(), else the
  /// first active camera; null when none.
  static Camera* rendering();
  /// The editor's own view camera, which the renderer then uses whatever the scene holds
  /// (null: none).
  static void setEditorView(Camera* camera);

  Mat4 viewMatrix() const;
  /// Left-handed perspective for a width / height aspect ratio; depth maps to -1..1.
  Mat4 projectionMatrix(float aspect) const;
  /// Pixels from the bottom left; z is the distance in front of the camera.
  Vec3 worldToScreenPoint(const Vec3& world, Vec2 screenSize) const;
  /// The ray from the camera through a pixel (origin at the near plane).
  Ray screenPointToRay(Vec2 pixel, Vec2 screenSize) const;

 protected:
  void onEnabled() override;
  void onDisabled() override;

 private:
  int slot_ = -1;
};

}  // namespace engine::gfx

namespace engine {
template <>
struct EnumNames<gfx::DepthTextureMode> {
  static constexpr std::array<std::pair<std::string_view, gfx::DepthTextureMode>, 3> values{{
      {"none", gfx::DepthTextureMode::None},
      {"depth", gfx::DepthTextureMode::Depth},
      {"depthNormals", gfx::DepthTextureMode::DepthNormals},
  }};
};
}  // namespace engine
