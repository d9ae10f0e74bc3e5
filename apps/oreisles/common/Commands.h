#pragma once
// What the oreisles program's commands share. main.cpp parses the command line (CLI11 lives
// there only) and runs one command of its table (each room's own header: play/Play.h,
// sim/Sim.h, ...); every command returns the process exit status:
// 0 success, 2 bad arguments, 3 content error, 1 any other failure.
namespace engine {
class Engine;
}

#include <string>

namespace ore {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitBadArguments = 2;
inline constexpr int kExitContentError = 3;

/// The content folder when no --content is given: the nearest "content" folder holding a
/// build.json in the executable's folder or one of its parents (a build tree lies inside the
/// source tree), else "content" in the working folder. Nothing of the build machine is
/// baked into the program.
std::string defaultContentRoot();
/// The same search from a given executable path.
std::string contentRootNear(const std::string& executable);

/// Registers every engine and game component type (idempotent).
void registerAllTypes();
/// Adds the engine services (physics, navigation, rendering, UI, tweens) to a new engine.
/// `withRenderer` is false for headless runs that draw nothing.
void installServices(engine::Engine& engine, bool withRenderer);
/// For a headless run: prepare frames (draw lists, UI triangles, statistics) only when
/// `prepare`; otherwise the render step builds nothing at all.
void headlessDrawing(engine::Engine& engine, bool prepare);

}  // namespace ore
