#pragma once
// Prepares a frame on the CPU: walks the active renderers, cameras, lines, particle systems
// and blob shadows, culls what the camera cannot see and groups the rest into instanced
// batches (see DrawList.h). No GL here, so the same preparation runs headless (statistics,
// benchmarks) and before every real draw.
//
// Grouping:
//   - mesh renderers: one batch per mesh and material state (materials that differ only
//     in colour share one); static ones are first merged per material into combined meshes;
//   - each line renderer: one batch with its ribbon, rebuilt to face the camera;
//   - each particle system: one batch of quads facing the camera (or cubes);
//   - blob shadows: one batch.
// Opaque batches are ordered by shader; blended ones far to near, their instances too.
#include <memory>

#include "engine/gfx/DrawList.h"

namespace engine::gfx {

class FrameBuilder {
 public:
  FrameBuilder();
  ~FrameBuilder();
  FrameBuilder(const FrameBuilder&) = delete;
  FrameBuilder& operator=(const FrameBuilder&) = delete;

  /// Fills `out` for a target of `width` x `height` pixels. Pointers in `out` stay valid
  /// until the scene changes or the next build.
  void build(int width, int height, DrawList& out);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::gfx
