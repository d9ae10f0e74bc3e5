/*
 * Holds the GLSL text of the scene, depth and overlay shaders and joins it into complete sources.
 * Each source is a version prefix for the target followed by a body; scene shaders get one macro
 * in between, which selects the branch compiled from a common text. The four surface-like material
 * kinds share a single program and differ only in the two values from surfaceFlags.
 */
#include "engine/gfx/ShaderSource.h"

namespace engine::gfx {
namespace {

// GLSL wants the #version line before any other code, so this comes first in each source. The ES
// fragment stage has no default float precision, and its sampler2D defaults to lowp, too coarse
// for reading depth.
std::string prefix(GlslTarget target) {
  return target == GlslTarget::Es30
             ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
             : "#version 330 core\n";
}

const char* define(SceneProgram program) {
  switch (program) {
    case SceneProgram::Surface:
      return "#define SHADER_SURFACE 1\n";
    case SceneProgram::LaserBeam:
      return "#define SHADER_LASERBEAM 1\n";
    case SceneProgram::Water:
      return "#define SHADER_WATER 1\n";
  }
  // Reached only for a value outside the enum. Leaving out a default case lets the compiler warn
  // when a new program is not handled.
  return "";
}

// Waves are computed from world x and z, so neighbouring water meshes line up. The water normal is
// the slope of that height formula: 0.32 is the amplitude 0.4 times the frequency factor 0.8, so
// changing either wave means changing its normal term too. The normal is not unit length here; the
// fragment stage normalizes it.
const char* kSceneVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv0;
layout(location = 4) in vec2 aUv1;
layout(location = 5) in vec4 aModel0;
layout(location = 6) in vec4 aModel1;
layout(location = 7) in vec4 aModel2;
layout(location = 8) in vec4 aModel3;
layout(location = 9) in vec4 aInstanceColor;

uniform mat4 uViewProj;
uniform float uTime;
uniform vec4 uWave;  // height, length, speed, unused

out vec3 vWorldPos;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;

void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vec3 normal = mat3(model) * aNormal;
#ifdef SHADER_WATER
  float k = 6.2831853 / max(uWave.y, 0.01);
  float phase = uTime * uWave.z;
  world.y += uWave.x * (sin(world.x * k + phase) * 0.6 + sin(world.z * k * 0.8 - phase * 1.3) * 0.4);
  normal = vec3(-uWave.x * k * 0.6 * cos(world.x * k + phase), 1.0,
                -uWave.x * k * 0.32 * cos(world.z * k * 0.8 - phase * 1.3));
#endif
  vWorldPos = world.xyz;
  vNormal = normal;
  vColor = aColor * aInstanceColor;
  vUv = aUv0;
  gl_Position = uViewProj * world;
}
)";

// linearDepth turns a depth value into distance: 0 gives the near plane, 1 the far one. Water
// thickness is the scene's distance minus the water's. At thickness 0 the foam is full, 60% white
// with alpha at least 0.8, and it fades out at the foam width, while the deep colour grows with
// thickness. Without a depth texture both are left out. Fog at density 0.01 and distance 100 keeps
// exp(-1), about 37%, of the surface's own colour.
const char* kSceneFragment = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;

uniform sampler2D uMainTex;
uniform vec4 uMainTexST;  // scale xy, offset zw
uniform sampler2D uNoise;
uniform vec4 uNoiseST;
uniform sampler2D uDepthTex;
uniform vec4 uDepthParams;  // near, far, 1 when the depth texture is there, unused
uniform vec2 uInvScreen;
uniform vec3 uLightDir;     // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec4 uFog;          // colour, density (0: off)
uniform float uTime;
uniform float uSpeed;
uniform vec4 uDeepColor;
uniform vec4 uWaterParams;  // depth fade, foam width, unused, unused
uniform vec2 uSurface;      // lit by the sun (1 or 0), opaque (1 or 0)

out vec4 fragColor;

vec3 applyFog(vec3 c) {
  if (uFog.a <= 0.0) return c;
  float d = length(vWorldPos - uCameraPos) * uFog.a;
  return mix(uFog.rgb, c, clamp(exp(-d * d), 0.0, 1.0));
}

vec3 lit(vec3 c) {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  float diffuse = max(dot(n, -uLightDir), 0.0);
  return c * (uAmbient + uLightColor * diffuse);
}

float linearDepth(float d) {
  float z = d * 2.0 - 1.0;
  return 2.0 * uDepthParams.x * uDepthParams.y / (uDepthParams.y + uDepthParams.x - z * (uDepthParams.y - uDepthParams.x));
}

void main() {
  vec4 base = vColor * texture(uMainTex, vUv * uMainTexST.xy + uMainTexST.zw);
#if defined(SHADER_SURFACE)
  if (uSurface.x > 0.5) base.rgb = lit(base.rgb);
  base.rgb = applyFog(base.rgb);
  if (uSurface.y > 0.5) base.a = 1.0;
#elif defined(SHADER_LASERBEAM)
  vec2 noiseUv = vUv * uNoiseST.xy + uNoiseST.zw + vec2(-uTime * uSpeed, 0.0);
  base *= texture(uNoise, noiseUv);
#elif defined(SHADER_WATER)
  if (uDepthParams.z > 0.5) {
    float scene = linearDepth(texture(uDepthTex, gl_FragCoord.xy * uInvScreen).r);
    float water = linearDepth(gl_FragCoord.z);
    float thickness = max(scene - water, 0.0);
    float deep = 1.0 - exp(-thickness * uWaterParams.x);
    base = mix(base, vec4(uDeepColor.rgb, max(base.a, uDeepColor.a)), deep);
    float foam = 1.0 - smoothstep(0.0, max(uWaterParams.y, 0.001), thickness);
    base.rgb = mix(base.rgb, vec3(1.0), foam * 0.6);
    base.a = max(base.a, foam * 0.8);
  }
  base.rgb = applyFog(lit(base.rgb));
#endif
  fragColor = base;
}
)";

const char* kDepthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Maps pixels to clip space with y flipped: on a 540 x 960 screen, (270, 0) becomes (0, 1), the
// middle of the top edge.
const char* kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;  // pixels, origin top left
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// The texture multiplies the vertex colour, so a plain coloured shape needs a white texture bound.
const char* kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

}  // namespace

SceneProgram sceneProgramFor(ShaderKind kind) {
  switch (kind) {
    case ShaderKind::LaserBeam:
      return SceneProgram::LaserBeam;
    case ShaderKind::Water:
      return SceneProgram::Water;
    case ShaderKind::Standard:
    case ShaderKind::Unlit:
    case ShaderKind::Transparent:
    case ShaderKind::Particle:
      break;
  }
  return SceneProgram::Surface;
}

// Standard gives 1, 1; Unlit 0, 1; Transparent 1, 0; Particle 0, 0. LaserBeam and Water also get
// 0, 0, but their branches of the fragment shader do not read these values.
void surfaceFlags(ShaderKind kind, float& lit, float& opaque) {
  lit = kind == ShaderKind::Standard || kind == ShaderKind::Transparent ? 1.0f : 0.0f;
  opaque = kind == ShaderKind::Standard || kind == ShaderKind::Unlit ? 1.0f : 0.0f;
}

std::string sceneVertexShader(GlslTarget target, SceneProgram program) {
  return prefix(target) + define(program) + kSceneVertex;
}
std::string sceneFragmentShader(GlslTarget target, SceneProgram program) {
  return prefix(target) + define(program) + kSceneFragment;
}
std::string depthFragmentShader(GlslTarget target) { return prefix(target) + kDepthFragment; }
std::string overlayVertexShader(GlslTarget target) { return prefix(target) + kOverlayVertex; }
std::string overlayFragmentShader(GlslTarget target) { return prefix(target) + kOverlayFragment; }

}  // namespace engine::gfx
