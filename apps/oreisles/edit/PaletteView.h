#pragma once
// The editor's palette view: the palette assets of the content root's palettes/ folder,
// one of them open with its inputs and switches, its `Generate` as a button, its swatches,
// saving, and a PNG export of the swatches beside the file.
#include <memory>
#include <string>
#include <vector>

namespace game {
class MultiColorPalette;
}

namespace ore {

class PaletteView {
 public:
  explicit PaletteView(std::string contentRoot);
  ~PaletteView();
  /// Draws the view's contents (inside the host's window for it).
  void draw();
  /// A new palette file with one input colour (the create-asset menu's entry).
  static bool createPalette(const std::string& file, std::string& error);
  /// Opens a palette file of the folder by file name ("sea.json").
  bool open(const std::string& name, std::string& error);

 private:
  std::string folder_;
  std::string open_;  // file name of the open palette
  std::shared_ptr<game::MultiColorPalette> palette_;
  bool dirty_ = false;
  std::string status_;
};

}  // namespace ore
