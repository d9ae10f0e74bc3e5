#pragma once
// The renderer's GLSL, written once for OpenGL 3.3 core and OpenGL ES 3.0: a version line
// (with highp defaults on ES) goes in front, then one "#define SHADER_<PROGRAM>" selecting
// the program, then the shared body.
//
// The material shaders that differ only in a step or two share one program, told apart by
// a uniform: every program a frame first draws with costs a GL driver its compile (tens of
// milliseconds each on a software GL, paid again for each blend state it is drawn with).
#include <string>

#include "engine/gfx/Material.h"

namespace engine::gfx {

enum class GlslTarget { Core33, Es30 };

/// The scene programs. `Surface` draws Standard, Unlit, Transparent and Particle, with
/// `uSurface` = (lit by the sun, opaque) as `surfaceFlags` gives; the others draw the shader
/// of their name. The water's waves and depth, and the beam's scrolling noise, stay in
/// programs of their own: a software GL runs both sides of a branch, and every surface
/// would pay for them.
enum class SceneProgram { Surface, LaserBeam, Water };
inline constexpr int kSceneProgramCount = 3;

SceneProgram sceneProgramFor(ShaderKind kind);
/// `uSurface` for a kind that the surface program draws: x 1 when the sun lights it, y 1
/// when its alpha is written as 1 (an opaque shader).
void surfaceFlags(ShaderKind kind, float& lit, float& opaque);

std::string sceneVertexShader(GlslTarget target, SceneProgram program);
std::string sceneFragmentShader(GlslTarget target, SceneProgram program);
/// Writes depth only (the camera depth texture pass).
std::string depthFragmentShader(GlslTarget target);
std::string overlayVertexShader(GlslTarget target);
std::string overlayFragmentShader(GlslTarget target);

}  // namespace engine::gfx
