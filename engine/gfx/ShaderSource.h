#pragma once
// The renderer's GLSL, written once for OpenGL 3.3 core and OpenGL ES 3.0: a version line
// (with highp defaults on ES) goes in front, then one "#define SHADER_<KIND>" selecting the
// variant, then the shared body.
#include <string>

#include "engine/gfx/Material.h"

namespace engine::gfx {

enum class GlslTarget { Core33, Es30 };

std::string sceneVertexShader(GlslTarget target, ShaderKind kind);
std::string sceneFragmentShader(GlslTarget target, ShaderKind kind);
/// Writes depth only (the camera depth texture pass).
std::string depthFragmentShader(GlslTarget target);
std::string overlayVertexShader(GlslTarget target);
std::string overlayFragmentShader(GlslTarget target);

}  // namespace engine::gfx
