#pragma once
// What one frame draws, prepared on the CPU by FrameBuilder and executed by the GPU
// renderer: the camera, the light and fog, one array of per-instance data and the batches
// that index into it. Every batch is one instanced draw of one mesh with one material
// state; the per-instance colour carries the material colour, so renderers whose
// materials differ only in colour share a batch.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Material.h"

namespace engine {
class Mesh;
}

namespace engine::gfx {

struct InstanceData {
  Mat4 model{1};
  Vec4 color{1};
};

struct DrawBatch {
  const Mesh* mesh = nullptr;
  /// Supplies the shader, textures and properties; its colour is in the instances.
  const Material* material = nullptr;
  ShaderKind shader = ShaderKind::Standard;
  std::uint32_t firstInstance = 0;
  std::uint32_t instanceCount = 0;
  /// Distance along the view of the batch's farthest part (blended batches draw far first).
  float depth = 0;
  bool cullBackFaces = true;
  /// Rebuilt every frame (line ribbons): uploaded as a stream.
  bool dynamicMesh = false;
  /// The lowest and highest world height of its instances (by their bounds).
  float bottom = 0, top = 0;
  /// Opaque batches: drawn into the camera's depth texture too (see DrawList::depthPass).
  bool inDepthPass = false;
};

struct RenderStats {
  int drawCalls = 0;
  long long triangles = 0;
  int batches = 0;
  int instances = 0;
  int staticBatches = 0;
  int culled = 0;
  /// Opaque batches the camera's depth texture needs: drawn a second time into it only
  /// where the main pass's depth cannot be copied there (not in drawCalls headless).
  int depthPassDraws = 0;
  /// CPU time of the last frame's preparation, in milliseconds.
  double prepareMs = 0;
};

struct DrawList {
  bool hasCamera = false;
  int width = 1, height = 1;
  Mat4 view{1}, projection{1};
  Vec3 cameraPosition{0};
  Color background{0, 0, 0, 1};
  float nearClip = 0.3f, farClip = 1000;
  DepthTextureMode depthMode = DepthTextureMode::None;
  /// The camera's depth texture is made this frame: the camera asks for it and water, the
  /// one thing that reads it, is in view. The renderer copies the main pass's depth into
  /// it; where it cannot, it draws the opaque batches marked `inDepthPass` into it: those
  /// that can lie behind the water.
  bool depthPass = false;

  Vec3 lightDirection{0, -1, 0};  // the way the light travels
  Color lightColor{1, 1, 1, 1};
  Color ambient{0.4f, 0.4f, 0.45f, 1};
  bool fog = false;
  Color fogColor{0.6f, 0.8f, 1, 1};
  float fogDensity = 0.01f;
  float time = 0;

  std::vector<InstanceData> instances;
  std::vector<DrawBatch> opaque;
  std::vector<DrawBatch> blended;
  RenderStats stats;

  void clear();
};

}  // namespace engine::gfx
