/*
 * Draws a DrawList and an Overlay with OpenGL 3.3 or OpenGL ES 3.0 and reads pixels back. Meshes
 * and textures are uploaded when first drawn and cached by address: a uid reveals a new object at
 * an old address, a version reveals an edit. drawScene clears, fills one instance buffer, draws
 * the opaque batches, gets a depth texture if the list asks for one, then draws the blended
 * batches. endFrame advances the counter on which per-frame uniforms and the freeing of unused
 * uploads depend. The GL context must be current throughout, destruction included.
 */
#include "engine/gfx/GpuRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/Mesh.h"
#include "engine/gfx/Overlay.h"
#include "engine/gfx/ShaderSource.h"
#include "engine/gfx/Texture.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>

namespace engine::gfx {
namespace {

// Uploads unused for this many frames are freed.
constexpr std::uint64_t kFreeAfterFrames = 120;

// Vertex layout: position 3, normal 3, colour 4, uv0 2, uv1 2 floats.
constexpr int kVertexFloats = 14;
// 14 floats of 4 bytes make 56 bytes from one vertex to the next. mesh() bases both the attribute
// pointers and the interleaved data on this layout, so the two must change together.
constexpr GLsizei kVertexStride = kVertexFloats * sizeof(float);
constexpr GLsizei kInstanceStride = sizeof(InstanceData);
// bindBatch() reads an instance as five vec4 attributes, 5 * 16 = 80 bytes. A member added to
// InstanceData stops the build here instead of shifting those attributes.
static_assert(sizeof(InstanceData) == 80, "instance layout: mat4 then vec4");
// create() places the overlay attributes at bytes 0, 8 and 16, which is right only while 8 + 8 +
// 16 = 32 is the whole vertex, without padding.
static_assert(sizeof(OverlayVertex) == 32, "overlay vertex layout: vec2, vec2, vec4");

// With a buffer bound, GL takes the pointer argument of attribute and draw calls as a byte offset
// into that buffer.
const void* byteOffset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// Compiles one stage. On success the caller owns the shader in `out`; on failure the shader is
// deleted, `out` keeps its value and `error` names the stage and carries the driver's log.
bool compileShader(GLenum type, const std::string& source, GLuint& out, std::string& error) {
  const GLuint s = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // Zeroed, and offered to the driver one byte short, so the text ends in a null whatever is
    // written.
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof(log) - 1, nullptr, log);
    error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    glDeleteShader(s);
    return false;
  }
  out = s;
  return true;
}

// Returns a linked program that the caller owns, or 0 with `error` set. Each failing path deletes
// what was made before it, so a failed call leaves no GL object behind.
GLuint linkProgram(const std::string& vs, const std::string& fs, std::string& error) {
  GLuint v = 0, f = 0;
  if (!compileShader(GL_VERTEX_SHADER, vs, v, error)) return 0;
  if (!compileShader(GL_FRAGMENT_SHADER, fs, f, error)) {
    glDeleteShader(v);
    return 0;
  }
  const GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // GL only marks an attached shader for deletion and drops it together with the program, so
  // nobody has to keep these two names.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof(log) - 1, nullptr, log);
    error = std::string("shader link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// A program and its uniform locations. A location is -1 when the linked program does not use that
// uniform, and glUniform calls ignore -1, so use() and setMaterial() can send the same set to
// different programs.
struct GpuProgram {
  GLuint id = 0;
  GLint viewProj = -1, time = -1, wave = -1, mainTex = -1, mainTexST = -1, noise = -1, noiseST = -1,
        depthTex = -1, depthParams = -1, invScreen = -1, lightDir = -1, lightColor = -1, ambient = -1,
        cameraPos = -1, fog = -1, speed = -1, deepColor = -1, waterParams = -1, surface = -1;
  // The frame in which use() last sent the per-frame uniforms. 0 means not yet, which works
  // because Impl::frame starts at 1.
  std::uint64_t frameSet = 0;

  // Needs `id` to be a linked program. Locations belong to one link, so this runs right after each
  // successful one.
  void locate() {
    auto at = [&](const char* n) { return glGetUniformLocation(id, n); };
    viewProj = at("uViewProj");
    time = at("uTime");
    wave = at("uWave");
    mainTex = at("uMainTex");
    mainTexST = at("uMainTexST");
    noise = at("uNoise");
    noiseST = at("uNoiseST");
    depthTex = at("uDepthTex");
    depthParams = at("uDepthParams");
    invScreen = at("uInvScreen");
    lightDir = at("uLightDir");
    lightColor = at("uLightColor");
    ambient = at("uAmbient");
    cameraPos = at("uCameraPos");
    fog = at("uFog");
    speed = at("uSpeed");
    deepColor = at("uDeepColor");
    waterParams = at("uWaterParams");
    surface = at("uSurface");
  }
};

// The GL copy of one mesh. `uid` names the source object and `version` the state of it last looked
// at; `valid` keeps the verdict of validate() for that version, so it is not asked again until the
// mesh changes.
struct GpuMesh {
  std::uint64_t uid = 0, version = 0;
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  bool valid = false;
  std::uint64_t lastUsed = 0;
};

// The GL copy of one texture. A `version` of 0 means nothing has been uploaded yet, which makes
// texture() send the whole image.
struct GpuTexture {
  std::uint64_t uid = 0, version = 0;
  GLuint id = 0;
  bool linear = false;                          // uploaded with mipmaps
  std::vector<std::vector<std::uint8_t>> mips;  // levels 1 and smaller, kept for edits in parts
  std::uint64_t lastUsed = 0;
};

}  // namespace

// Owns the GL objects of the renderer, the two upload caches and the state that carries over
// between calls; ~Impl deletes them.
struct GpuRenderer::Impl {
  bool gles = false;
  std::string description;
  std::array<GpuProgram, kSceneProgramCount> programs;
  GpuProgram depthProgram;
  GLuint overlayProgram = 0;
  GLint overlayScreen = -1, overlayTexture = -1;
  GLuint overlayVao = 0, overlayVbo = 0, overlayIbo = 0;
  GLuint instanceVbo = 0;
  GLuint white = 0;
  GLuint depthFbo = 0, depthTexture = 0;
  int depthWidth = 0, depthHeight = 0;
  // The depth texture's format follows the target's depth buffer (its bits, stencil and
  // number type), so that the main pass's depth can be copied into it.
  unsigned depthFor = ~0u;  // the target framebuffer it was made for
  // Per target framebuffer: whether copying its depth works (unknown until tried once).
  std::unordered_map<unsigned, bool> depthCopies;
  // Keyed by address. The sweep in endFrame() and the destructor use only the values, not the
  // keys, so an entry may outlast its mesh or texture until it is swept.
  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<const Texture*, GpuTexture> textures;
  std::uint64_t frame = 1;
  // The program last made current here, which lets use() skip a needless glUseProgram. drawScene()
  // sets it to 0 because other code may have changed the binding since.
  GLuint currentProgram = 0;
  std::vector<std::vector<std::uint8_t>> mipScratch;  // the smaller levels of a whole upload
  GlslTarget target = GlslTarget::Core33;
  // Scene programs are compiled when a frame first draws with them: a frame uses a few of
  // them, and a software GL spends milliseconds on each. One that fails is told once and
  // its batches are left out.
  std::array<bool, kSceneProgramCount> programFailed{};
  bool depthFailed = false;

  static const char* programName(SceneProgram program) {
    switch (program) {
      case SceneProgram::Surface:
        return "surface (Standard, Unlit, Transparent, Particle)";
      case SceneProgram::LaserBeam:
        return "LaserBeam";
      case SceneProgram::Water:
        return "Water";
    }
    return "?";
  }

  // Links the program on its first request and returns null if that fails. The failed flag keeps a
  // broken shader from being compiled and logged again for each batch; `failure` is written only
  // by the call that tried the link.
  GpuProgram* program(SceneProgram which, std::string* failure = nullptr) {
    GpuProgram& p = programs[static_cast<size_t>(which)];
    bool& failed = programFailed[static_cast<size_t>(which)];
    if (!p.id && !failed) {
      std::string error;
      p.id = linkProgram(sceneVertexShader(target, which), sceneFragmentShader(target, which), error);
      if (p.id) {
        p.locate();
      } else {
        failed = true;
        error = std::string(programName(which)) + " " + error;
        log::error("renderer: {}", error);
        if (failure) *failure = error;
      }
    }
    return p.id ? &p : nullptr;
  }
  GpuProgram* program(ShaderKind kind) { return program(sceneProgramFor(kind)); }

  // Pairs the vertex shader source of the surface program with the depth fragment shader, so both
  // passes place vertices with the same code. Null after a failed link, and drawScene() then goes
  // on without a depth texture.
  GpuProgram* depth(std::string* failure = nullptr) {
    if (!depthProgram.id && !depthFailed) {
      std::string error;
      depthProgram.id =
          linkProgram(sceneVertexShader(target, SceneProgram::Surface), depthFragmentShader(target), error);
      if (depthProgram.id) {
        depthProgram.locate();
      } else {
        depthFailed = true;
        log::error("renderer: depth {}", error);
        if (failure) *failure = "depth " + error;
      }
    }
    return depthProgram.id ? &depthProgram : nullptr;
  }

  // GL ignores the name 0 in the vertex array, buffer and texture deletes, so those need no test
  // of their own.
  ~Impl() {
    for (auto& p : programs)
      if (p.id) glDeleteProgram(p.id);
    if (depthProgram.id) glDeleteProgram(depthProgram.id);
    if (overlayProgram) glDeleteProgram(overlayProgram);
    for (auto& [m, g] : meshes) freeMesh(g);
    for (auto& [t, g] : textures) glDeleteTextures(1, &g.id);
    glDeleteVertexArrays(1, &overlayVao);
    GLuint buffers[] = {overlayVbo, overlayIbo, instanceVbo};
    glDeleteBuffers(3, buffers);
    glDeleteTextures(1, &white);
    freeDepthTarget();
  }

  // Resetting `g` also clears its uid and version, so the entry counts as holding no upload and
  // mesh() must store the new uid after this call, not before.
  static void freeMesh(GpuMesh& g) {
    glDeleteVertexArrays(1, &g.vao);
    GLuint buffers[] = {g.vbo, g.ibo};
    glDeleteBuffers(2, buffers);
    g = {};
  }

  // Size and owner are reset along with the names, so the next ensureDepthTarget() cannot match
  // the old target and builds a new one.
  void freeDepthTarget() {
    if (depthFbo) glDeleteFramebuffers(1, &depthFbo);
    if (depthTexture) glDeleteTextures(1, &depthTexture);
    depthFbo = depthTexture = 0;
    depthWidth = depthHeight = 0;
    depthFor = ~0u;
  }

  // Returns the uploaded mesh, or null when validate() refuses it. A new uid creates the GL
  // objects and attribute pointers; a new version refills the buffers. The pointers stay right
  // over refills because glBufferData replaces the storage and not the buffer name.
  const GpuMesh* mesh(const Mesh& m, bool dynamic) {
    GpuMesh& g = meshes[&m];
    if (g.uid != m.uid()) {
      if (g.vao) freeMesh(g);
      g.uid = m.uid();
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ibo);
      glBindVertexArray(g.vao);
      glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
      // Floats per attribute, in the order in which the values are written further down. The
      // offsets come out as 0, 12, 24, 40 and 48 bytes, and 48 + 8 gives the stride of 56.
      const int sizes[5] = {3, 3, 4, 2, 2};
      size_t offset = 0;
      for (GLuint loc = 0; loc < 5; ++loc) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, sizes[loc], GL_FLOAT, GL_FALSE, kVertexStride, byteOffset(offset));
        offset += static_cast<size_t>(sizes[loc]) * sizeof(float);
      }
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
      glBindVertexArray(0);
    }
    g.lastUsed = frame;
    if (g.version != m.version()) {
      // Stored before the check, so a refused mesh is reported once per version and not each time
      // it is drawn.
      g.version = m.version();
      std::string why;
      g.valid = m.validate(why);
      if (!g.valid) {
        log::error("renderer: mesh \"{}\" is not drawn: {}", m.name.empty() ? m.path() : m.name, why);
        return nullptr;
      }
      const size_t n = m.positions.size();
      std::vector<float> v(n * kVertexFloats);
      for (size_t i = 0; i < n; ++i) {
        float* o = &v[i * kVertexFloats];
        const Vec3 p = m.positions[i];
        // The attribute pointers expect all 14 floats for each vertex, so a stream the mesh lacks
        // is filled with a default: a normal pointing up the y axis, or texture coordinates 0.
        const Vec3 nr = m.normals.empty() ? Vec3(0, 1, 0) : m.normals[i];
        const Color c = m.colors.empty() ? Color{} : m.colors[i];
        const Vec2 t0 = m.uv0.empty() ? Vec2(0) : m.uv0[i];
        const Vec2 t1 = m.uv1.empty() ? Vec2(0) : m.uv1[i];
        const float values[kVertexFloats] = {p.x, p.y, p.z, nr.x, nr.y, nr.z, c.r,
                                             c.g, c.b, c.a, t0.x, t0.y, t1.x, t1.y};
        std::memcpy(o, values, sizeof(values));
      }
      // A hint to the driver about how often the data will be replaced; it does not change what is
      // drawn.
      const GLenum usage = dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
      // The index buffer binding belongs to the vertex array object.
      glBindVertexArray(g.vao);
      glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), usage);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)),
                   m.indices.data(), usage);
      glBindVertexArray(0);
      g.indexCount = static_cast<GLsizei>(m.indices.size());
    }
    return g.valid ? &g : nullptr;
  }

  // Returns the GL name for `t`, uploading first when its version has moved on. A null or empty
  // texture gives the white pixel, so the sampler still has a complete texture to read. An upload
  // binds to the active texture unit, so the caller has to choose the unit before calling.
  GLuint texture(const Texture* t) {
    if (!t || t->width() <= 0 || t->height() <= 0) return white;
    GpuTexture& g = textures[t];
    if (g.uid != t->uid()) {
      if (g.id) glDeleteTextures(1, &g.id);
      // Clears the old version as well, so the test below cannot take a new texture for an edit of
      // the old one and send only a part.
      g = {};
      g.uid = t->uid();
      glGenTextures(1, &g.id);
    }
    g.lastUsed = frame;
    if (g.version != t->version()) {
      TexelRect changed;
      // A partial upload needs an earlier whole one, unchanged filtering (the two filters use
      // different sets of levels) and a texture that can tell what changed since the uploaded
      // version. It must be worked out before g.version is overwritten, because changedSince() is
      // asked about the old version.
      const bool part = g.version != 0 && g.linear == t->linear && t->changedSince(g.version, changed);
      g.version = t->version();
      glBindTexture(GL_TEXTURE_2D, g.id);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      // Wrap modes are set only along with an upload, so a change of `repeat` takes effect when
      // the version next changes.
      const GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
      if (part)
        uploadPart(g, *t, changed);
      else
        uploadWhole(g, *t);
    }
    return g.id;
  }

  // Sends the full image to the bound texture. With a mipmap filter GL treats a texture as
  // incomplete unless its smaller levels exist, so linear textures get the chain down to 1 x 1;
  // the others have level 0 alone and use GL_NEAREST.
  void uploadWhole(GpuTexture& g, const Texture& t) {
    g.linear = t.linear;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t.pixels().data());
    // The kept levels belong to the old pixels, so they go first. Textures not edited in parts
    // build theirs in mipScratch, whose memory serves one upload after another.
    g.mips.clear();
    if (t.linear) {
      // A texture edited in parts keeps its smaller levels, which the next part is made into.
      std::vector<std::vector<std::uint8_t>>& mips = t.editedInParts() ? g.mips : mipScratch;
      makeMips(mips, t);
      for (size_t i = 0; i < mips.size(); ++i)
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i + 1), GL_RGBA8, std::max(1, t.width() >> (i + 1)),
                     std::max(1, t.height() >> (i + 1)), 0, GL_RGBA, GL_UNSIGNED_BYTE, mips[i].data());
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
  }

  // Sends the changed rectangle of level 0 and, on a mipmapped texture, the texels of each
  // smaller level that cover it, halved from the level above as a whole upload halves them.
  void uploadPart(GpuTexture& g, const Texture& t, TexelRect r) {
    if (r.empty()) return;
    subImage(0, r, t.pixels().data(), t.width());
    if (!t.linear) return;
    // Uploaded whole before without its smaller levels kept: the GL holds them as they were,
    // so the covering texels below are still all that changed.
    if (g.mips.empty()) makeMips(g.mips, t);
    const std::uint8_t* src = t.pixels().data();
    int w = t.width(), h = t.height();
    for (size_t i = 0; i < g.mips.size() && !r.empty(); ++i) {
      const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
      // The start rounds down and the end rounds up, so each smaller texel that the edit touches
      // is made again. For x = 3 and width = 2 on a 16-wide level, x0 = 1 and x1 = (3 + 2 + 1) / 2
      // = 3: texels 1 and 2, which cover columns 2 to 5.
      const int x0 = r.x / 2, y0 = r.y / 2;
      const int x1 = std::min(nw, (r.x + r.width + 1) / 2), y1 = std::min(nh, (r.y + r.height + 1) / 2);
      r = {x0, y0, x1 - x0, y1 - y0};
      // Happens when the edit lies in the last column or row of an odd side. A 7-wide level halves
      // to 3; an edit of column 6 gives x0 = 3 and x1 = min(3, 4) = 3, so no smaller texel depends
      // on it.
      if (r.empty()) break;
      halve(src, w, h, g.mips[i].data(), nw, r);
      subImage(static_cast<GLint>(i + 1), r, g.mips[i].data(), nw);
      // The next level is halved from this one, so it must already hold the new texels.
      src = g.mips[i].data();
      w = nw;
      h = nh;
    }
  }

  // `levelPixels` is the start of the whole level, so GL needs the row length to step from row to
  // row. On an 8-wide level a rectangle at x = 2, y = 3 begins at byte (3 * 8 + 2) * 4 = 104. The
  // row length goes back to 0 because whole uploads pass tightly packed rows.
  static void subImage(GLint level, const TexelRect& r, const std::uint8_t* levelPixels, int levelWidth) {
    glPixelStorei(GL_UNPACK_ROW_LENGTH, levelWidth);
    glTexSubImage2D(
        GL_TEXTURE_2D, level, r.x, r.y, r.width, r.height, GL_RGBA, GL_UNSIGNED_BYTE,
        levelPixels +
            (static_cast<size_t>(r.y) * static_cast<size_t>(levelWidth) + static_cast<size_t>(r.x)) * 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  }

  // Every smaller level of `t`, level 1 first, made here by halving level after level:
  // glGenerateMipmap compiles a blit shader on a software GL, over 100 ms on the first frame.
  static void makeMips(std::vector<std::vector<std::uint8_t>>& mips, const Texture& t) {
    const std::uint8_t* src = t.pixels().data();
    int w = t.width(), h = t.height();
    size_t level = 0;
    // Runs until both sides are 1; the side that gets there first stays at 1. An 8 x 2 image gives
    // 4 x 1, 2 x 1 and 1 x 1.
    for (; w > 1 || h > 1; ++level) {
      const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
      if (mips.size() <= level) mips.emplace_back();
      mips[level].resize(static_cast<size_t>(nw) * static_cast<size_t>(nh) * 4);
      halve(src, w, h, mips[level].data(), nw, {0, 0, nw, nh});
      src = mips[level].data();
      w = nw;
      h = nh;
    }
    // The scratch may still hold more levels from a larger texture. uploadWhole() sends as many
    // levels as the vector has, so the surplus must go.
    mips.resize(level);
  }

  // The texels of the next smaller level (`nw` wide) inside `r`, from a level `w` x `h`:
  // each the rounded mean of the 2 x 2 it covers, edges repeated on odd sizes.
  static void halve(const std::uint8_t* src, int w, int h, std::uint8_t* dst, int nw, const TexelRect& r) {
    // The clamps keep the reads inside a side that is already 1: a 4 x 1 level uses its single row
    // as both row0 and row1.
    for (int y = r.y; y < r.y + r.height; ++y) {
      const std::uint8_t* row0 =
          src + static_cast<size_t>(std::min(2 * y, h - 1)) * static_cast<size_t>(w) * 4;
      const std::uint8_t* row1 =
          src + static_cast<size_t>(std::min(2 * y + 1, h - 1)) * static_cast<size_t>(w) * 4;
      std::uint8_t* out = dst + static_cast<size_t>(y) * static_cast<size_t>(nw) * 4;
      for (int x = r.x; x < r.x + r.width; ++x) {
        const size_t a = static_cast<size_t>(std::min(2 * x, w - 1)) * 4,
                     b = static_cast<size_t>(std::min(2 * x + 1, w - 1)) * 4;
        // Adding 2 rounds the division to the nearest value: 10, 10, 11 and 11 sum to 42, and 44 /
        // 4 gives 11 where 42 / 4 would give 10. The sum is done in int, so four values of 255 do
        // not overflow.
        for (size_t c = 0; c < 4; ++c)
          out[static_cast<size_t>(x) * 4 + c] =
              static_cast<std::uint8_t>((row0[a + c] + row0[b + c] + row1[a + c] + row1[b + c] + 2) / 4);
      }
    }
  }

  // The depth buffer of a framebuffer (the window's: 0): its depth and stencil bits and
  // whether its depth is floating point.
  struct DepthFormat {
    GLint depth = 0, stencil = 0;
    bool floating = false;
  };
  // Leaves `framebuffer` bound. The attachment type is asked first because the size and component
  // queries are GL errors where nothing is attached; the bits then stay 0.
  static DepthFormat depthFormat(unsigned framebuffer) {
    DepthFormat f;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // The window's framebuffer calls its buffers GL_DEPTH and GL_STENCIL, while framebuffer
    // objects use attachment points; the wrong kind of name is a GL error.
    const GLenum depthAttachment = framebuffer == 0 ? GL_DEPTH : GL_DEPTH_ATTACHMENT;
    const GLenum stencilAttachment = framebuffer == 0 ? GL_STENCIL : GL_STENCIL_ATTACHMENT;
    GLint type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, depthAttachment,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    if (type != GL_NONE) {
      glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, depthAttachment,
                                            GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &f.depth);
      GLint component = GL_NONE;
      glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, depthAttachment,
                                            GL_FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE, &component);
      f.floating = component == GL_FLOAT;
    }
    type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, stencilAttachment,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    if (type != GL_NONE)
      glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, stencilAttachment,
                                            GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &f.stencil);
    return f;
  }

  // The depth texture format that a framebuffer's depth can be copied into (a blit needs
  // the same format on both sides); false when this GL has none (the depth is drawn then).
  bool depthTextureFormat(const DepthFormat& f, GLenum& internal, GLenum& format, GLenum& type) const {
    // Depth and stencil share one texture when the target has both. Any depth other than 24 bits
    // or 32-bit float still gets the 24-bit format here, but with false as the answer.
    if (f.stencil > 0) {
      format = GL_DEPTH_STENCIL;
      if (f.depth == 32 && f.floating) {
        internal = GL_DEPTH32F_STENCIL8;
        type = GL_FLOAT_32_UNSIGNED_INT_24_8_REV;
        return true;
      }
      internal = GL_DEPTH24_STENCIL8;
      type = GL_UNSIGNED_INT_24_8;
      return f.depth == 24;
    }
    format = GL_DEPTH_COMPONENT;
    type = GL_UNSIGNED_INT;
    switch (f.depth) {
      case 16:
        internal = GL_DEPTH_COMPONENT16;
        type = GL_UNSIGNED_SHORT;
        return true;
      case 24:
        internal = GL_DEPTH_COMPONENT24;
        return true;
      case 32:
        if (f.floating) {
          internal = GL_DEPTH_COMPONENT32F;
          type = GL_FLOAT;
          return true;
        }
#ifndef __EMSCRIPTEN__
        // 32-bit integer depth (a common window depth on desktop GL) has no ES texture.
        if (!gles) {
          internal = GL_DEPTH_COMPONENT32;
          return true;
        }
#endif
        break;
      default:
        break;
    }
    // The outputs describe a usable texture even when the answer is false, because
    // ensureDepthTarget() creates it all the same for the pass that draws the depth.
    internal = GL_DEPTH_COMPONENT24;
    return false;
  }

  // Keeps the present depth texture while size and target stay the same, and otherwise builds a
  // new one. True means it can be rendered to; whether a copy is ruled out is left in depthCopies.
  // Building binds other framebuffers, so drawScene() binds its own again afterwards.
  bool ensureDepthTarget(int w, int h, unsigned framebuffer) {
    if (depthFbo && depthWidth == w && depthHeight == h && depthFor == framebuffer) return true;
    freeDepthTarget();
    GLenum internal = GL_DEPTH_COMPONENT24, format = GL_DEPTH_COMPONENT, type = GL_UNSIGNED_INT;
    const bool copyable = depthTextureFormat(depthFormat(framebuffer), internal, format, type);
    depthFor = framebuffer;
    glGenTextures(1, &depthTexture);
    glBindTexture(GL_TEXTURE_2D, depthTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &depthFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, depthFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER,
                           format == GL_DEPTH_STENCIL ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                           GL_TEXTURE_2D, depthTexture, 0);
    if (!copyable) depthCopies[framebuffer] = false;  // no texture of its format: drawn instead
    // There is no colour attachment, and desktop GL can call the framebuffer incomplete while a
    // draw or read buffer still names one.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      log::warning("renderer: no depth texture on this GL; depth-dependent effects are off");
      freeDepthTarget();
      return false;
    }
    depthWidth = w;
    depthHeight = h;
    return true;
  }

  // Makes `p` current and, on its first use in a frame, sends the values that batches share.
  // frameSet then skips them until endFrame() moves the counter, so a program keeps the list
  // values and the `depthReady` of its first call in that frame.
  void use(GpuProgram& p, const DrawList& list, bool depthReady) {
    if (currentProgram != p.id) {
      glUseProgram(p.id);
      currentProgram = p.id;
    }
    if (p.frameSet == frame) return;
    p.frameSet = frame;
    const Mat4 viewProj = list.projection * list.view;
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform1f(p.time, list.time);
    // The texture units are fixed: setMaterial() fills 0 and 1 for each batch, and drawScene()
    // fills 2 for the scene.
    glUniform1i(p.mainTex, 0);
    glUniform1i(p.noise, 1);
    glUniform1i(p.depthTex, 2);
    glUniform4f(p.depthParams, list.nearClip, list.farClip, depthReady ? 1.0f : 0.0f, 0);
    glUniform2f(p.invScreen, 1.0f / static_cast<float>(list.width), 1.0f / static_cast<float>(list.height));
    glUniform3fv(p.lightDir, 1, glm::value_ptr(list.lightDirection));
    glUniform3f(p.lightColor, list.lightColor.r, list.lightColor.g, list.lightColor.b);
    glUniform3f(p.ambient, list.ambient.r, list.ambient.g, list.ambient.b);
    glUniform3fv(p.cameraPos, 1, glm::value_ptr(list.cameraPosition));
    glUniform4f(p.fog, list.fogColor.r, list.fogColor.g, list.fogColor.b, list.fog ? list.fogDensity : 0.0f);
  }

  // Sends what can differ from batch to batch. glUniform writes to the program in use, so use()
  // must have been called with the same `p` first.
  void setMaterial(GpuProgram& p, ShaderKind kind, const Material& m) {
    if (p.surface >= 0) {
      float lit = 0, opaque = 0;
      surfaceFlags(kind, lit, opaque);
      glUniform2f(p.surface, lit, opaque);
    }
    auto st = [&](const char* name) {
      const Vec2 s = m.textureScale(name), o = m.textureOffset(name);
      return Vec4(s, o);
    };
    const Vec4 main = st("_MainTex"), noiseSt = st("_Noise");
    glUniform4fv(p.mainTexST, 1, glm::value_ptr(main));
    glUniform4fv(p.noiseST, 1, glm::value_ptr(noiseSt));
    glUniform1f(p.speed, m.getFloat("_Speed", 1));
    glUniform4f(p.wave, m.getFloat("_WaveHeight", 0.05f), m.getFloat("_WaveLength", 4),
                m.getFloat("_WaveSpeed", 1), 0);
    const Vec4 deep = m.getVector("_DeepColor", Vec4(0.05f, 0.2f, 0.35f, 0.9f));
    glUniform4fv(p.deepColor, 1, glm::value_ptr(deep));
    glUniform4f(p.waterParams, m.getFloat("_DepthFade", 0.6f), m.getFloat("_FoamWidth", 0.3f), 0, 0);
    // The unit is chosen before texture() runs, because an upload in there binds to the active
    // unit. With unit 2 still active it would push out the depth texture.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture(m.texture("_MainTex").get()));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, texture(m.texture("_Noise").get()));
  }

  // Prepares the vertex array for one batch, and returns false when there is nothing to draw or
  // the mesh was refused. drawScene() must have filled the instance buffer already.
  bool bindBatch(const DrawBatch& b) {
    const GpuMesh* g = mesh(*b.mesh, b.dynamicMesh);
    if (!g || g->indexCount == 0 || b.instanceCount == 0) return false;
    glBindVertexArray(g->vao);
    // Comes after mesh(), which may upload and leave another buffer bound; glVertexAttribPointer
    // records whichever buffer is bound when it is called.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // Neither GL 3.3 nor ES 3.0 has a base instance for draws, so the pointers themselves are
    // moved to the batch's first instance. For firstInstance = 3 the base is 240, and k = 1 puts
    // attribute 6 at byte 256.
    const size_t base = static_cast<size_t>(b.firstInstance) * sizeof(InstanceData);
    for (GLuint k = 0; k < 5; ++k) {
      const GLuint loc = 5 + k;
      glEnableVertexAttribArray(loc);
      glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, kInstanceStride, byteOffset(base + k * 16));
      // Divisor 1 moves the attribute on once per instance instead of once per vertex.
      glVertexAttribDivisor(loc, 1);
    }
    return true;
  }

  // Returns the number of GL draw calls made, 0 or 1, for the totals in drawScene().
  int draw(const DrawBatch& b) {
    if (!bindBatch(b)) return 0;
    // The entry exists, because bindBatch() has just looked it up through mesh().
    const GpuMesh& g = meshes[b.mesh];
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(b.instanceCount));
    return 1;
  }
};

GpuRenderer::GpuRenderer() : impl_(std::make_unique<Impl>()) {}
GpuRenderer::~GpuRenderer() = default;

// Needs a current GL context. Returns null with `error` set when the context is too old, the
// overlay shaders do not build or GL reports an error during set-up.
std::unique_ptr<GpuRenderer> GpuRenderer::create(std::string& error) {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!version) {
    error = "no current GL context";
    return nullptr;
  }
  std::unique_ptr<GpuRenderer> r(new GpuRenderer());
  Impl& s = *r->impl_;
  s.gles = std::strncmp(version, "OpenGL ES", 9) == 0;
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  s.description = std::string(version) + ", " + (renderer ? renderer : "unknown renderer");
#ifdef __EMSCRIPTEN__
  // A WebGL 2 context is OpenGL ES 3.0 by definition.
  const int glVersion = 30;
#else
  // The version comes as ten times the major number plus the minor, so 3.3 is 33.
  const int glVersion = epoxy_gl_version();
#endif
  if (!s.gles && glVersion < 33) {
    error = "OpenGL 3.3 or OpenGL ES 3.0 is needed, this context has " + std::string(version);
    return nullptr;
  }
  if (s.gles && glVersion < 30) {
    error = "OpenGL ES 3.0 is needed, this context has " + std::string(version);
    return nullptr;
  }
  const GlslTarget target = s.gles ? GlslTarget::Es30 : GlslTarget::Core33;
  s.target = target;
  // Built at once, and a failure here ends creation; a scene program that fails later only costs
  // its own batches.
  s.overlayProgram = linkProgram(overlayVertexShader(target), overlayFragmentShader(target), error);
  if (!s.overlayProgram) return nullptr;
  s.overlayScreen = glGetUniformLocation(s.overlayProgram, "uScreen");
  s.overlayTexture = glGetUniformLocation(s.overlayProgram, "uTexture");

  glGenBuffers(1, &s.instanceVbo);
  glGenVertexArrays(1, &s.overlayVao);
  glGenBuffers(1, &s.overlayVbo);
  glGenBuffers(1, &s.overlayIbo);
  glBindVertexArray(s.overlayVao);
  glBindBuffer(GL_ARRAY_BUFFER, s.overlayVbo);
  glEnableVertexAttribArray(0);
  // The pointer takes in the buffer bound at this moment and the vertex array remembers it, so
  // drawOverlay() only has to refill the buffers.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), byteOffset(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), byteOffset(8));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), byteOffset(16));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.overlayIbo);
  glBindVertexArray(0);

  const std::uint8_t whitePixel[4] = {255, 255, 255, 255};
  glGenTextures(1, &s.white);
  glBindTexture(GL_TEXTURE_2D, s.white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
  // The default minifying filter wants mipmaps; with a single level the texture would be
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // Reads the whole GL error queue, so an error left over from before create() counts here too.
  const std::string glError = r->takeError("renderer set-up");
  if (!glError.empty()) {
    error = glError;
    return nullptr;
  }
  return r;
}

bool GpuRenderer::isGles() const { return impl_->gles; }
std::string GpuRenderer::description() const { return impl_->description; }

// Returns the number of draw calls, those of a separate depth pass included. Without a camera the
// target is still cleared and nothing is drawn. The list must hold the whole scene's instances, as
// batches refer to them by index.
int GpuRenderer::drawScene(const DrawList& list, unsigned framebuffer) {
  Impl& s = *impl_;
  int calls = 0;
  s.currentProgram = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, list.width, list.height);
  // glClear obeys the scissor and the write masks, so they are reset before it; otherwise state
  // left by earlier drawing could leave part of the target uncleared.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(list.background.r, list.background.g, list.background.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!list.hasCamera) return 0;

  // One upload serves all batches of the scene, each starting at its own firstInstance.
  glBindBuffer(GL_ARRAY_BUFFER, s.instanceVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.instances.size() * sizeof(InstanceData)),
               list.instances.empty() ? nullptr : list.instances.data(), GL_STREAM_DRAW);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // The engine is left-handed and its front faces run clockwise, the reverse of GL's default.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);

  // The camera's depth texture (DrawList::depthPass): the main pass's depth, copied after
  // the opaque batches; where the copy does not work (another depth format, a GL that
  // refuses it), the depth of what can lie behind the water, drawn first into its own
  // target.
  bool depthReady = false;
  const bool wantDepth = list.depthPass && s.ensureDepthTarget(list.width, list.height, framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  // Looked up after ensureDepthTarget(), which enters false for a target whose depth format has no
  // matching texture. A target with no entry is tried with a copy.
  const auto copies = s.depthCopies.find(framebuffer);
  const bool copyDepth = wantDepth && (copies == s.depthCopies.end() || copies->second);
  GpuProgram* depth = wantDepth && !copyDepth ? s.depth() : nullptr;
  // The drawn route: only batches marked inDepthPass are rendered into the separate target, before
  // the main pass, so the depth is ready from the first batch on.
  if (depth) {
    glBindFramebuffer(GL_FRAMEBUFFER, s.depthFbo);
    glClear(GL_DEPTH_BUFFER_BIT);
    s.use(*depth, list, false);
    for (const DrawBatch& b : list.opaque) {
      if (!b.inDepthPass) continue;
      if (b.cullBackFaces)
        glEnable(GL_CULL_FACE);
      else
        glDisable(GL_CULL_FACE);
      calls += s.draw(b);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    depthReady = true;
  }
  glActiveTexture(GL_TEXTURE2);
  // White stands in until there is a depth texture, so unit 2 has a complete texture bound;
  // depthParams tells the shader whether the depth is real.
  glBindTexture(GL_TEXTURE_2D, depthReady ? s.depthTexture : s.white);

  for (const DrawBatch& b : list.opaque) {
    GpuProgram* p = s.program(b.shader);
    if (!p) continue;
    s.use(*p, list, depthReady);
    s.setMaterial(*p, b.shader, *b.material);
    if (b.cullBackFaces)
      glEnable(GL_CULL_FACE);
    else
      glDisable(GL_CULL_FACE);
    calls += s.draw(b);
  }
  if (copyDepth) {
    // Only water reads it, and only blended batches come after: none of them writes depth.
    // The first copy to a target tells whether copying works there.
    if (copies == s.depthCopies.end())
      while (glGetError() != GL_NO_ERROR) {
      }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.depthFbo);
    // Depth can be blitted with GL_NEAREST only.
    glBlitFramebuffer(0, 0, list.width, list.height, 0, 0, list.width, list.height, GL_DEPTH_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // The error queue was emptied before the blit, so an error found now comes from the copy. The
    // result is kept for this target, and later frames ask GL no more.
    if (copies == s.depthCopies.end()) {
      const bool worked = glGetError() == GL_NO_ERROR;
      s.depthCopies[framebuffer] = worked;
      if (!worked)
        log::warning("renderer: the depth buffer cannot be copied here; the depth texture is drawn");
    }
    // Looked up again by name, because the insertion above may have made the iterator `copies`
    // invalid.
    depthReady = s.depthCopies[framebuffer];
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, depthReady ? s.depthTexture : s.white);
  }
  // The depth test stays on while depth writing is off: opaque surfaces still hide blended ones,
  // but blended ones do not hide each other, so the order of the list decides how they mix.
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  for (const DrawBatch& b : list.blended) {
    GpuProgram* p = s.program(b.shader);
    if (!p) continue;
    s.use(*p, list, depthReady);
    s.setMaterial(*p, b.shader, *b.material);
    // A laser adds light and leaves the target's alpha alone: colour 0.8 at alpha 0.5 over 0.4
    // gives 0.4 + 0.4 = 0.8. The others mix, 0.4 + 0.4 * 0.5 = 0.6, and alpha builds up as 0.5 + 1
    // * 0.5 = 1 over an opaque target.
    if (b.shader == ShaderKind::LaserBeam)
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (b.cullBackFaces)
      glEnable(GL_CULL_FACE);
    else
      glDisable(GL_CULL_FACE);
    calls += s.draw(b);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
  return calls;
}

// Draws the sorted commands over what the framebuffer already holds, without clearing, and returns
// the number of draw calls. All commands share one vertex and one index upload.
int GpuRenderer::drawOverlay(const Overlay& overlay, unsigned framebuffer, int width, int height) {
  Impl& s = *impl_;
  const auto commands = overlay.sortedCommands();
  if (commands.empty() || overlay.vertices().empty()) return 0;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(s.overlayProgram);
  s.currentProgram = s.overlayProgram;
  // An overlay without a screen size is taken to be laid out in target pixels, which also keeps
  // the divisions for sx and sy away from zero.
  const Vec2 screen = overlay.screenSize().x > 0 && overlay.screenSize().y > 0
                          ? overlay.screenSize()
                          : Vec2(static_cast<float>(width), static_cast<float>(height));
  glUniform2f(s.overlayScreen, screen.x, screen.y);
  glUniform1i(s.overlayTexture, 0);
  glBindVertexArray(s.overlayVao);
  glBindBuffer(GL_ARRAY_BUFFER, s.overlayVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(overlay.vertices().size() * sizeof(OverlayVertex)),
               overlay.vertices().data(), GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(overlay.indices().size() * sizeof(std::uint32_t)),
               overlay.indices().data(), GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);
  const float sx = static_cast<float>(width) / screen.x, sy = static_cast<float>(height) / screen.y;
  int calls = 0;
  for (const OverlayCommand& c : commands) {
    if (c.indexCount == 0) continue;
    glBindTexture(GL_TEXTURE_2D, s.texture(c.texture));
    // A clip without a positive width and height means no clipping, not an empty area.
    if (c.clip.z > 0 && c.clip.w > 0) {
      glEnable(GL_SCISSOR_TEST);
      // Clip rectangles count y from the top and glScissor from the bottom. With a target 600
      // high, an overlay 300 high, y = 10 and height 50: sy = 2, so the scissor starts at 600 - 60
      // * 2 = 480 and is 100 high.
      glScissor(static_cast<GLint>(c.clip.x * sx),
                static_cast<GLint>(static_cast<float>(height) - (c.clip.y + c.clip.w) * sy),
                static_cast<GLsizei>(c.clip.z * sx), static_cast<GLsizei>(c.clip.w * sy));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                   byteOffset(static_cast<size_t>(c.firstIndex) * sizeof(std::uint32_t)));
    ++calls;
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  return calls;
}

// Uploads the texture if needed and reads one level back through a temporary framebuffer. Rows
// come in the order they were uploaded, so nothing is flipped. `level` must exist on the GPU: a
// texture that is not linear has level 0 alone. Leaves framebuffer 0 bound.
std::vector<std::uint8_t> GpuRenderer::readTexture(const Texture& texture, int level) {
  Impl& s = *impl_;
  const GLuint id = s.texture(&texture);
  const int w = std::max(1, texture.width() >> level), h = std::max(1, texture.height() >> level);
  std::vector<std::uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, id, level);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  return px;
}

// Returns RGBA rows from the top down, 4 bytes a pixel, and leaves `framebuffer` bound.
std::vector<std::uint8_t> GpuRenderer::readPixels(unsigned framebuffer, int width, int height) {
  std::vector<std::uint8_t> px(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // GL rows run from the bottom.
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<std::uint8_t> tmp(row);
  // Swaps rows from both ends towards the middle. With height 5, rows 0 and 4 and rows 1 and 3
  // change places, and row 2 stays.
  for (int y = 0; y < height / 2; ++y) {
    std::uint8_t* a = px.data() + static_cast<size_t>(y) * row;
    std::uint8_t* b = px.data() + static_cast<size_t>(height - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  // The alpha left by drawing is replaced, so the returned image is fully opaque.
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  return px;
}

// Call once after each frame. Until then use() regards a program's per-frame uniforms as already
// sent.
void GpuRenderer::endFrame() {
  Impl& s = *impl_;
  ++s.frame;
  // The sweep runs every 60th frame. An upload last used in frame 10 can go once the counter is
  // above 130, which the sweep at 180 is the first to see.
  if (s.frame % 60 != 0) return;
  for (auto it = s.meshes.begin(); it != s.meshes.end();) {
    if (it->second.lastUsed + kFreeAfterFrames < s.frame) {
      Impl::freeMesh(it->second);
      it = s.meshes.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = s.textures.begin(); it != s.textures.end();) {
    if (it->second.lastUsed + kFreeAfterFrames < s.frame) {
      glDeleteTextures(1, &it->second.id);
      it = s.textures.erase(it);
    } else {
      ++it;
    }
  }
}

// Blocks until GL has carried out the commands issued so far.
void GpuRenderer::finish() { glFinish(); }

// Forces the compiles that drawing would otherwise do on first use, the depth program last, and
// stops at the first failure. The cast relies on SceneProgram values running from 0 to
// kSceneProgramCount - 1.
bool GpuRenderer::compileAllShaders(std::string& error) {
  for (int k = 0; k < kSceneProgramCount; ++k)
    if (!impl_->program(static_cast<SceneProgram>(k), &error)) return false;
  return impl_->depth(&error) != nullptr;
}

// Returns the oldest pending error as text, or an empty string. The queue is read to its end, so a
// later call does not report errors from before this one.
std::string GpuRenderer::takeError(const char* where) {
  GLenum first = GL_NO_ERROR;
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
    if (first == GL_NO_ERROR) first = e;
  if (first == GL_NO_ERROR) return {};
  char buf[64];
  std::snprintf(buf, sizeof(buf), "GL error 0x%04x", first);
  return std::string(where) + ": " + buf;
}

// Makes an offscreen framebuffer with an RGBA8 colour buffer and the requested depth buffer. On a
// failure after this object exists, its destructor frees the buffers made so far.
std::unique_ptr<RenderTarget> RenderTarget::create(int width, int height, std::string& error,
                                                   DepthBuffer depth) {
  if (width <= 0 || height <= 0) {
    error = "render target size must be positive";
    return nullptr;
  }
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
  // Checked before any GL object is made, so the caller gets a message with the numbers instead of
  // a bare GL error.
  if (width > maxSize || height > maxSize) {
    error = "render target " + std::to_string(width) + "x" + std::to_string(height) +
            " exceeds this GL's limit of " + std::to_string(maxSize);
    return nullptr;
  }
  std::unique_ptr<RenderTarget> t(new RenderTarget());
  t->width_ = width;
  t->height_ = height;
  glGenRenderbuffers(1, &t->color_);
  glBindRenderbuffer(GL_RENDERBUFFER, t->color_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glGenRenderbuffers(1, &t->depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, t->depth_);
  GLenum format = GL_DEPTH_COMPONENT24;
  switch (depth) {
    case DepthBuffer::Depth24:
      break;
    case DepthBuffer::Depth16:
      format = GL_DEPTH_COMPONENT16;
      break;
    case DepthBuffer::Depth32:
#ifdef __EMSCRIPTEN__
      error = "32-bit integer depth needs desktop OpenGL";
      return nullptr;
#else
      // OpenGL ES has no 32-bit integer depth renderbuffer, so this is turned down at run time on
      // an ES context.
      if (std::strncmp(reinterpret_cast<const char*>(glGetString(GL_VERSION)), "OpenGL ES", 9) == 0) {
        error = "32-bit integer depth needs desktop OpenGL";
        return nullptr;
      }
      format = GL_DEPTH_COMPONENT32;
      break;
#endif
    case DepthBuffer::Depth32F:
      format = GL_DEPTH_COMPONENT32F;
      break;
    case DepthBuffer::Depth24Stencil8:
      format = GL_DEPTH24_STENCIL8;
      break;
    case DepthBuffer::Depth32FStencil8:
      format = GL_DEPTH32F_STENCIL8;
      break;
  }
  const bool stencil = depth == DepthBuffer::Depth24Stencil8 || depth == DepthBuffer::Depth32FStencil8;
  glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
  glGenFramebuffers(1, &t->fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, t->fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t->color_);
  // A combined format has to go to the depth-stencil attachment point for both parts to be used.
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                            GL_RENDERBUFFER, t->depth_);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  // Unbound before the status is judged, so the window's framebuffer is current again on success
  // and on failure.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    error = "offscreen framebuffer is incomplete";
    return nullptr;
  }
  return t;
}

// Needs the GL context. The framebuffer goes before the renderbuffers attached to it, and the name
// 0 of a buffer never made is ignored.
RenderTarget::~RenderTarget() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  GLuint rb[] = {color_, depth_};
  glDeleteRenderbuffers(2, rb);
}

}  // namespace engine::gfx
