#pragma once
// `oreisles palette`: a palette file loaded, generated if asked, printed and drawn.
#include <string>

namespace ore {

struct PaletteOptions {
  std::string file;       // a palette file ("oreisles-palette/1")
  bool generate = false;  // run Generate and save the file
  unsigned seed = 1;      // of the global random generator, for Generate
  bool json = false;      // print {"outputColors": [[r, g, b, a], ...]}
  std::string png;        // swatch picture to write
};
int runPalette(const PaletteOptions& options);

}  // namespace ore
