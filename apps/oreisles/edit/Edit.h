#pragma once
// `oreisles edit`: the content editor on a scene or template file, in a window or under a
// script with none.
#include <string>

namespace ore {

struct EditOptions {
  std::string scene;        // a scene or template file to open (empty: a new scene)
  std::string contentRoot;  // empty: the nearest folder above the file with a build.json
  std::string script;       // steps to run with no window (engine/editor/EditorScript.h)
  std::string screenshot;   // render the editor's last frame to this PNG and exit
  double seconds = 0;       // without a window: seconds of editor time (at least the script's)
  int width = 1280, height = 720;
  std::string dataDir;
  bool trace = false;  // in a window: print the trace of what changed (and "ready", "idle")
};
/// Exit status: as above, or the editor's own (128 + a signal that closed it).
int runEdit(const EditOptions& options);
/// The content root for a file: the nearest folder above it holding a build.json; empty
/// when there is none.
std::string contentRootOf(const std::string& file);

}  // namespace ore
